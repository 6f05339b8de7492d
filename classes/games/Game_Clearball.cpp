/*
 * Drops labelled balls into a Box2D box and lets the player clear them by selecting balls whose
 * values balance. onEnter() builds the box once and starts the timers: one drops the balls of one
 * question per tick until all are in, the other steps the world and copies each body's place to
 * its sprite. Touches edit selection, a flat list of tag and value pairs, and each release lets
 * judge() compare the first value with the sum of the rest. A match removes the balls through
 * removeBall(), and enough matches end the game.
 */
#include "Game_Clearball.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GameKit.h"
#include "MiniGameFrame.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"
#include "gb2shapecache-x.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

// Five circles, five rectangles and five squares, each group in the same colour order, so i % 5, 5
// + i % 5 and 10 + j % 5 pick a shape by group. Each name serves twice: with ".png" as the picture
// and bare as the key in the shape cache.
const char* const clearBallImageNames[15] = {
    "game_clearballs_circle_blue",      "game_clearballs_circle_green",  "game_clearballs_circle_red",
    "game_clearballs_circle_violet",    "game_clearballs_circle_yellow", "game_clearballs_rectangle_blue",
    "game_clearballs_rectangle_green",  "game_clearballs_rectangle_red", "game_clearballs_rectangle_violet",
    "game_clearballs_rectangle_yellow", "game_clearballs_square_blue",   "game_clearballs_square_green",
    "game_clearballs_square_red",       "game_clearballs_square_violet", "game_clearballs_square_yellow"};

namespace {
const char* const kShapeFile = "game_clearballs_box2d_zero.plist";
const char* const kFairy = "game_clearballs_fairy.mp3";
const char* const kCircleMask = "game_clearballs_circle_mask.png";

// Bodies hold a raw sprite pointer and do not own it, so a body must be destroyed before its
// sprite is released.
CCSprite* spriteOf(b2Body* body) { return reinterpret_cast<CCSprite*>(body->GetUserData().pointer); }

// The number at the start of a text, as the C library reads it.
double leading(const std::string& text) { return std::atof(text.c_str()); }
}  // namespace

CCScene* Game_Clearball::scene(Json::Value questions, int)
{
    MiniGame::rememberLaunch(11, questions);
    CCScene* scene = CCScene::create();
    Game_Clearball* layer = Game_Clearball::create();
    if (!layer) return nullptr;
    layer->rightCount = 0;
    layer->dropCount = 0;
    layer->questions = questions.isArray() ? questions : Json::Value(Json::arrayValue);
    // Set before the layer enters the stage, because build() already reads toPlay and the first
    // question there.
    layer->toPlay = MiniGame::questionsToPlay(layer->questions);
    scene->addChild(layer);
    return scene;
}

// The world goes before the sprites its bodies point at are released.
Game_Clearball::~Game_Clearball() { world.reset(); }

// These three edges repeat in points what build() sets up in metres: its −10.625 is −340 points at
// 32 points per metre. Change both together.
float Game_Clearball::floorY() const { return screenHeight / 2 - 340; }
float Game_Clearball::leftWallX() const { return screenWidth / 2 - 510 * wideScreenScale; }
float Game_Clearball::rightWallX() const { return screenWidth / 2 + 510 * wideScreenScale; }

void Game_Clearball::onEnter()
{
    CCLayer::onEnter();
    // A layer can enter the stage again (after a pushed scene): build once.
    if (built) return;
    built = true;
    ShapeCache::sharedShapeCache()->addShapesWithFile(kShapeFile);
    setTouchEnabled(true);
    build();
}

void Game_Clearball::onExit()
{
    CCLayer::onExit();
    stopAllEffectsHelper();
}

void Game_Clearball::build()
{
    CCSprite* background = GameKit::addBackground(this, "game_clearballs_background.png");

    CCSprite* panel = CCSprite::create("game_clearballs_score.png");
    panel->setPosition(ccp(screenWidth / 9 + 30, screenHeight - 70));
    addChild(panel, 0, kTagScorePanel);
    CCLabelTTF* score = CCLabelTTF::create("0", "Arial", 50);
    score->setPosition(ccp(180, 30));
    panel->addChild(score, 1, kTagScoreLabel);

    CCMenuItemImage* back = CCMenuItemImage::create("game_clearballs_back.png", "game_clearballs_back_press.png", this,
                                                    menu_selector(Game_Clearball::onBack));
    back->setPosition(ccp(screenWidth - 70, screenHeight - 50));
    CCMenu* menu = CCMenu::create(back, nullptr);
    menu->setPosition(CCPointZero);
    addChild(menu, 0);

    world = std::make_unique<b2World>(b2Vec2(0, -6));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);

    // The open box: a floor and two walls on one static body at the centre.
    b2BodyDef boxDef;
    boxDef.position.Set(screenWidth / 2 / kPointsPerMetre, screenHeight / 2 / kPointsPerMetre);
    // The box carries the background as its sprite, so stepWorld() keeps placing that picture at
    // the screen centre, where this body stands.
    boxDef.userData.pointer = reinterpret_cast<uintptr_t>(background);
    b2Body* box = world->CreateBody(&boxDef);
    b2PolygonShape side;
    side.SetAsBox(screenWidth / 64, 0, b2Vec2(0, -10.625f), 0);
    // Box2D copies the shape into the fixture, so side can be reused for the walls.
    box->CreateFixture(&side, 0);
    side.SetAsBox(0, screenHeight / 32, b2Vec2(-510 * wideScreenScale / kPointsPerMetre, 0), 0);
    box->CreateFixture(&side, 0);
    side.SetAsBox(0, screenHeight / 32, b2Vec2(510 * wideScreenScale / kPointsPerMetre, 0), 0);
    box->CreateFixture(&side, 0);

    // A practice without questions has nothing to clear and earns nothing.
    if (toPlay == 0) {
        // Leaves before any timer is scheduled, so nothing drops, and ended makes the touch
        // handlers return at once.
        ended = true;
        endMiniGameWithoutPlay(this);
        return;
    }
    // The first question alone decides the mode for the whole game.
    tokenMode = textToIntClamped(MiniGame::questionText(MiniGame::questionAt(questions, 0), "text")) == 1;
    if (tokenMode)
        schedule(schedule_selector(Game_Clearball::dropTokenBalls), 0.05f);
    else
        schedule(schedule_selector(Game_Clearball::dropQuestionBalls), 0.05f);
    schedule(schedule_selector(Game_Clearball::stepWorld));
    preloadSoundHelper(kFairy, false);
}

// Creates the sprite, its label and its body together; x and y are in points and become metres for
// the body. The anchor comes from the shape cache, so that the sprite's position and the body's
// origin mean the same spot. If the picture can't be loaded, no body is made and the result is
// null.
CCSprite* Game_Clearball::addBall(const char* image, int tag, int labelTag, const std::string& text, float x, float y)
{
    CCSprite* ball = CCSprite::create((std::string(image) + ".png").c_str());
    if (!ball) return nullptr;
    ball->setAnchorPoint(ShapeCache::sharedShapeCache()->anchorPointForShape(image));
    ball->setPosition(ccp(x, y));
    addChild(ball, 0, tag);
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 40);
    label->setColor(ccc3(40, 40, 60));
    label->setPosition(ccp(ball->getContentSize().width / 2, ball->getContentSize().height / 2));
    ball->addChild(label, 1, labelTag);

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(x / kPointsPerMetre, y / kPointsPerMetre);
    def.userData.pointer = reinterpret_cast<uintptr_t>(ball);
    b2Body* body = world->CreateBody(&def);
    ShapeCache::sharedShapeCache()->addFixturesToBody(body, image);
    return ball;
}

// Drops one question per tick as a pair, an answer ball and an expression ball. Ball tag and label
// tag both count up with i, because ccTouchesBegan() works out the label's tag from the ball's.
void Game_Clearball::dropQuestionBalls(float)
{
    if (dropCount >= MiniGame::kQuestionsPerGame || dropCount >= toPlay) {
        unschedule(schedule_selector(Game_Clearball::dropQuestionBalls));
        return;
    }
    const int i = dropCount++;
    const Json::Value& question = MiniGame::questionAt(questions, i);
    const std::string content = MiniGame::questionText(question, "content");
    // "3+4=7" becomes "3+4"; without an equals sign the whole content stays, since substr accepts
    // npos.
    const std::string expression = content.substr(0, content.find('='));
    // For i = 7 the answer starts at x offset 500 and y 1100, and the expression at x offset 1000
    // and y 950.
    addBall(clearBallImageNames[i % 5], kTagAnswerBase + i, 100 + i, MiniGame::questionText(question, "answer"),
            designOffsetX + 100 + 200 * (i % 5), 800 + 100 * (i / 2));
    addBall(clearBallImageNames[5 + i % 5], kTagExpressionBase + i, 200 + i, expression,
            designOffsetX + 400 + 200 * (i % 4), 800 + 150 * (i / 4));
}

// Splits at + = _ and | and drops empty pieces: "3+_=7" gives "3" and "7". The separators are
// ASCII, so going byte by byte never cuts a UTF-8 character.
std::vector<std::string> Game_Clearball::tokenPieces(const std::string& content)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : content) {
        if (std::strchr("+=_|", c)) {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

void Game_Clearball::dropTokenBalls(float)
{
    if (dropCount >= MiniGame::kQuestionsPerGame || dropCount >= toPlay) {
        unschedule(schedule_selector(Game_Clearball::dropTokenBalls));
        return;
    }
    const int i = dropCount++;
    const Json::Value& question = MiniGame::questionAt(questions, i);
    const std::string content = MiniGame::questionText(question, "content");
    // Measured from the box's left edge, so that on a wide screen no ball
    // falls outside the box.
    CCSprite* answer = addBall(clearBallImageNames[i % 5], kTagTokenAnswerBase + i, i,
                               MiniGame::questionText(question, "answer"), designOffsetX + 100 + 90 * (i % 10),
                               800 + 50 * (i % 5));
    const std::vector<std::string> pieces = tokenPieces(content);
    // Piece tags restart at j = 0 for every question, so balls of different questions can share a
    // tag. ballAt(), the deselection and removeBall() all allow for that.
    for (size_t j = 0; j < pieces.size(); ++j)
        addBall(clearBallImageNames[10 + j % 5], kTagPieceBase + static_cast<int>(j), 300 + static_cast<int>(j),
                pieces[j], designOffsetX + 100 + 90 * (j % 10), 900 + 50 * (j % 5));
    // The first answer ball is selected in advance as the target, with the question's content as
    // its value instead of its label.
    if (i == 0 && answer) select(answer, content, kCircleMask);
}

void Game_Clearball::stepWorld(float)
{
    if (!world) return;
    // A fixed step whatever the frame took: the play speed follows the frame rate.
    world->Step(1.f / 15, 1, 1);
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        CCSprite* sprite = spriteOf(body);
        if (!sprite) continue;
        const b2Vec2 p = body->GetPosition();
        sprite->setPosition(ccp(p.x * kPointsPerMetre, p.y * kPointsPerMetre));
        // Box2D counts angles in radians counterclockwise, cocos2d in degrees clockwise, hence the
        // minus sign.
        sprite->setRotation(-CC_RADIANS_TO_DEGREES(body->GetAngle()));
    }
}

// The mark of a selected ball is a child with the ball's own tag: the ring that select() adds.
bool Game_Clearball::isSelected(CCNode* ball) const { return ball && ball->getChildByTag(ball->getTag()); }

CCSprite* Game_Clearball::ballAt(const CCPoint& point)
{
    // Every ball counts, also when balls of several questions share a tag.
    CCSprite* best = nullptr;
    float bestDistance = 0;
    CCArray* children = getChildren();
    const unsigned count = children ? children->count() : 0;
    for (int k = 0; k < 300; ++k) {
        for (unsigned c = 0; c < count; ++c) {
            CCSprite* ball = dynamic_cast<CCSprite*>(children->objectAtIndex(c));
            if (!ball || ball->getTag() != kTagAnswerBase + k) continue;
            if (!ball->boundingBox().containsPoint(point)) continue;
            // Bounding boxes of piled balls overlap, so the ball whose position is nearest to the
            // touch wins.
            const float distance = ccpDistance(ball->getPosition(), point);
            if (!best || distance < bestDistance) {
                best = ball;
                bestDistance = distance;
            }
        }
    }
    return best;
}

// Appends the ball's tag as text and then its value, so even places in selection hold tags and odd
// places values. The first pair is the target that judge() measures the others against.
void Game_Clearball::select(CCSprite* ball, const std::string& value, const char* mask)
{
    char tag[16];
    std::snprintf(tag, sizeof tag, "%d", ball->getTag());
    selection.push_back(tag);
    selection.push_back(value);
    ball->setOpacity(100);
    CCSprite* ring = CCSprite::create(mask);
    if (!ring) return;
    ring->setPosition(ccp(ball->getContentSize().width / 2, ball->getContentSize().height / 2));
    ball->addChild(ring, -1, ball->getTag());
}

void Game_Clearball::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    if (ended || !world) return;
    CCSprite* ball = ballAt(GameKit::firstTouchPoint(touches));
    if (!ball) return;
    // Offsets 0–99 are circles, 100–199 rectangles and higher ones squares. The label's tag is the
    // offset plus 100: offset 103 takes the rectangle mask and label 203.
    const int best = ball->getTag() - kTagAnswerBase;
    if (!isSelected(ball)) {
        const char* mask = best < 100   ? kCircleMask
                           : best < 200 ? "game_clearballs_rectangle_mask.png"
                                        : "game_clearballs_square_mask.png";
        CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(ball->getChildByTag(best + 100));
        select(ball, label ? label->getString() : std::string(), mask);
        return;
    }
    // The ring goes first, so this ball no longer counts as selected in the search below.
    ball->removeChildByTag(ball->getTag(), true);
    ball->setOpacity(255);
    // When another selected ball shares the tag (pieces of two questions),
    // only this ball's one pair goes: the one with its value.
    bool another = false;
    for (unsigned c = 0; getChildren() && c < getChildren()->count(); ++c) {
        CCNode* other = static_cast<CCNode*>(getChildren()->objectAtIndex(c));
        if (other != ball && other->getTag() == ball->getTag() && isSelected(other)) another = true;
    }
    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(ball->getChildByTag(best + 100));
    const std::string value = label ? label->getString() : "";
    // Erasing moves the next pair to k, so k advances only past a pair that stays. If two selected
    // balls share a tag and hold "3" and "5", deselecting the "5" leaves the pair of the "3".
    for (size_t k = 0; k + 1 < selection.size();) {
        const bool mine = textToIntClamped(selection[k]) == ball->getTag() && (!another || selection[k + 1] == value);
        if (mine) {
            selection.erase(selection.begin() + k, selection.begin() + k + 2);
            if (another) break;
        } else {
            k += 2;
        }
    }
}

// Judging waits for the release, when ccTouchesBegan() has already updated the selection; a
// release away from the balls judges too.
void Game_Clearball::ccTouchesEnded(CCSet*, CCEvent*)
{
    if (ended) return;
    judge();
}

// Handles one kind of operation, looked for in the order + − × ÷; a text without any is read as a
// plain number. A sum may have several terms, and each is read up to its first character that
// isn't part of a number: "3+4=7" gives 3 + 4 = 7.
double Game_Clearball::evaluateExpression(const std::string& text)
{
    if (text.find('+') != std::string::npos) {
        double sum = 0;
        std::string piece;
        for (char c : text) {
            if (c == '+') {
                if (!piece.empty()) sum += leading(piece);
                piece.clear();
            } else {
                piece += c;
            }
        }
        if (!piece.empty()) sum += leading(piece);
        return sum;
    }
    size_t at = text.find('-');
    // A leading minus works as well: "-5" is read as 0 − 5, because an empty text counts as 0.
    if (at != std::string::npos) return leading(text.substr(0, at)) - leading(text.substr(at + 1));
    static const char times[] = "\xC3\x97";   // ×
    static const char divide[] = "\xC3\xB7";  // ÷
    at = text.find(times);
    // The sign takes two bytes in UTF-8, so the right operand starts at at + 2.
    if (at != std::string::npos) return leading(text.substr(0, at)) * leading(text.substr(at + 2));
    at = text.find(divide);
    if (at != std::string::npos) return leading(text.substr(0, at)) / leading(text.substr(at + 2));
    return leading(text);
}

void Game_Clearball::judge()
{
    // Fewer than two pairs leave nothing to compare. With the values "7" and "3+4" the target is 7
    // and the sum 7. Only values count, so balls of different questions may match.
    if (selection.size() < 3) return;
    const float target = static_cast<float>(evaluateExpression(selection[1]));
    float sum = 0;
    for (size_t k = 3; k < selection.size(); k += 2) sum += static_cast<float>(evaluateExpression(selection[k]));
    // Written as a negated "less than" so that a NaN or an infinity from a division by zero is no
    // match.
    if (!(std::fabs(target - sum) < 1e-6f)) return;

    const std::vector<std::string> matched = selection;
    // Emptied before the next target is selected below, which must become the first pair.
    selection.clear();
    for (size_t k = 0; k < matched.size(); k += 2) removeBall(textToIntClamped(matched[k]));
    ++rightCount;
    if (CCNode* panel = getChildByTag(kTagScorePanel))
        if (CCLabelTTF* score = dynamic_cast<CCLabelTTF*>(panel->getChildByTag(kTagScoreLabel))) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", rightCount * 10);
            score->setString(text);
        }
    CCLog("%d+++++++++", rightCount);
    if (rightCount >= MiniGame::kQuestionsPerGame || rightCount >= toPlay) {
        ended = true;
        endMiniGame(this, 10, true);
        return;
    }
    // rightCount is now the index of the next question, whose answer ball becomes the new target.
    // Only dropTokenBalls() gives out tags from this base.
    if (CCSprite* next = dynamic_cast<CCSprite*>(getChildByTag(kTagTokenAnswerBase + rightCount)))
        select(next, MiniGame::questionText(MiniGame::questionAt(questions, rightCount), "content"), kCircleMask);
}

void Game_Clearball::removeBall(int tag)
{
    playEffectHelper(kFairy, false);
    // The selected ball with this tag (pieces of several questions share tags).
    CCNode* ball = nullptr;
    for (unsigned c = 0; getChildren() && c < getChildren()->count(); ++c) {
        CCNode* child = static_cast<CCNode*>(getChildren()->objectAtIndex(c));
        if (child->getTag() != tag) continue;
        // The first ball with the tag is only a fallback; a selected one takes precedence.
        if (!ball) ball = child;
        if (isSelected(child)) {
            ball = child;
            break;
        }
    }
    if (!ball) return;
    if (world)
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
            if (spriteOf(body) == ball) {
                // The loop must stop here, because GetNext() can't be called on a destroyed body.
                world->DestroyBody(body);
                break;
            }
    removeChild(ball, true);
}

void Game_Clearball::onBack(CCObject*) { leaveMiniGame(); }
