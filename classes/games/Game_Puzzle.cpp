/*
 * Drops picture pieces into a small physics world, one at a time, for the player to drag onto a
 * three by three board of labels. Two shuffled orders of question numbers tie it together: one
 * says which question each cell shows, the other which answer each piece carries, and a piece's
 * part of the picture is cut for the cell of the same question. A loose piece has a body, and
 * stepWorld() copies the body's position to the sprite. Placing it destroys the body and releases
 * the next piece, and checkSolved() runs after each placement.
 */
#include "Game_Puzzle.h"

#include <algorithm>
#include <cstdio>

#include "GameKit.h"
#include "ShuffleSource.h"
#include "MiniGameFrame.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"

using namespace cocos2d;

// Indexed by cell: the question whose content is shown there. The order below is indexed by piece,
// in the sequence of dropping, and holds the question whose answer the piece carries.
int puzzleCellOrder[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
int puzzlePieceOrder[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

namespace {
const char* const kTurn = "game_memory_turn.mp3";
}  // namespace

// Shuffles both orders and returns a picture number from 1 to 20, which loadQuestions() writes
// with two digits, so 7 gives "07".
int Game_Puzzle::dealOrders()
{
    std::mt19937& source = ShuffleSource::source();
    std::shuffle(puzzleCellOrder, puzzleCellOrder + 9, source);
    std::shuffle(puzzlePieceOrder, puzzlePieceOrder + 9, source);
    return static_cast<int>(source() % 20) + 1;
}

CCScene* Game_Puzzle::scene(Json::Value questions, int)
{
    MiniGame::rememberLaunch(15, questions);
    CCScene* scene = CCScene::create();
    Game_Puzzle* layer = Game_Puzzle::create();
    if (!layer) return nullptr;
    scene->addChild(layer);
    layer->questions = questions.isArray() ? questions : Json::Value(Json::arrayValue);
    // The order matters: loading deals the orders and fills the texts that the labels and the
    // first piece are made from. The physics world already exists, made by init() inside create().
    layer->loadQuestions();
    layer->placeLabels();
    layer->dropNextPiece();
    return scene;
}

// The world goes before the pieces its bodies point at are released.
Game_Puzzle::~Game_Puzzle() { world.reset(); }

bool Game_Puzzle::init()
{
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    piecesDropped = 0;
    finished = false;
    GameKit::addBackground(this, "game_puzzle_bg.png");
    CCMenuItemImage* back = CCMenuItemImage::create("game_memory_bt_back_N.png", "game_memory_bt_back_S.png", this,
                                                    menu_selector(Game_Puzzle::onBack));
    back->setPosition(ccp(70, 700));
    CCMenu* menu = CCMenu::create(back, nullptr);
    menu->setPosition(CCPointZero);
    addChild(menu, 0);
    setupPhysics();
    schedule(schedule_selector(Game_Puzzle::stepWorld));
    preloadSoundHelper(kTurn, false);
    return true;
}

void Game_Puzzle::onExit()
{
    CCLayer::onExit();
    stopAllEffectsHelper();
}

void Game_Puzzle::setupPhysics()
{
    world = std::make_unique<b2World>(b2Vec2(0, -10));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
    // A body definition is static by default, so the box never falls. It gets a floor and two side
    // walls but no lid, because pieces come in at the top edge; the offsets are measured from the
    // screen's centre.
    b2BodyDef boxDef;
    boxDef.position.Set(screenWidth / 2 / kPointsPerMetre, screenHeight / 2 / kPointsPerMetre);
    b2Body* box = world->CreateBody(&boxDef);
    b2PolygonShape side;
    side.SetAsBox(screenWidth / 64, 0, b2Vec2(0, -screenHeight / 64), 0);
    box->CreateFixture(&side, 0);
    side.SetAsBox(0, screenWidth / 64, b2Vec2(-screenHeight / 64, 0), 0);
    box->CreateFixture(&side, 0);
    side.SetAsBox(0, screenWidth / 64, b2Vec2(screenHeight / 64, 0), 0);
    box->CreateFixture(&side, 0);
}

void Game_Puzzle::loadQuestions()
{
    char name[64];
    std::snprintf(name, sizeof name, "game_puzzle_picture_%02d.png", dealOrders());
    picture = name;
    contents.clear();
    answers.clear();
    // With eight questions or fewer both lists stay empty, and then neither labels nor pieces are
    // made. Of a longer set only the first kPieces questions are used.
    if (questions.size() > 8)
        for (int i = 0; i < kPieces; ++i) {
            const Json::Value& question = MiniGame::questionAt(questions, i);
            contents.push_back(MiniGame::questionText(question, "content"));
            answers.push_back(MiniGame::questionText(question, "answer"));
        }
    CCLog("Game_Puzzle: %d pieces of %s", static_cast<int>(answers.size()), picture.c_str());
}

CCPoint Game_Puzzle::cellPoint(int k)
{
    // Cells count from the bottom left, row by row upwards. Cell 5 is column 2, row 1: 193 points
    // right of the centre and about 0.55 of the screen height up.
    return ccp(screenWidth / 2 - 193 + 193 * (k % 3), 0.35f * screenHeight + (0.59f * screenHeight / 3) * (k / 3));
}

int Game_Puzzle::cellOfPiece(int n)
{
    if (n < 0 || n >= kPieces) return -1;
    // With cell order 4, 0, 7, ... and a piece that carries question 7, the result is cell 2, the
    // place where the piece belongs.
    for (int k = 0; k < kPieces; ++k)
        if (puzzleCellOrder[k] == puzzlePieceOrder[n]) return k;
    return -1;
}

CCRect Game_Puzzle::cellRect(int d, const CCSize& size)
{
    const float w = size.width / 3, h = size.height / 3;
    // Texture rows count from the top but cells from the bottom, so the row is turned over: cell 0
    // takes the lower left part at 2 * h, cell 7 the upper middle part at 0.
    return CCRect(w * (d % 3), h * (2 - d / 3), w, h);
}

void Game_Puzzle::placeLabels()
{
    for (size_t k = 0; k < contents.size() && k < static_cast<size_t>(kPieces); ++k) {
        // The tag holds the cell and the text comes from the question dealt to that cell, so
        // checkSolved() can find a label by cell alone.
        CCLabelTTF* label = CCLabelTTF::create(contents[puzzleCellOrder[k]].c_str(), "Verdana", 32);
        label->setColor(ccc3(0, 0, 0));
        label->setPosition(cellPoint(static_cast<int>(k)));
        addChild(label, 1, kTagLabelBase + static_cast<int>(k));
    }
}

void Game_Puzzle::dropNextPiece()
{
    // Eight or fewer questions make no board and no pieces.
    const int n = piecesDropped;
    if (n >= kPieces || static_cast<int>(answers.size()) < kPieces) return;
    const int d = cellOfPiece(n);
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(picture.c_str());
    // Leaving here does not count the piece, since piecesDropped grows only at the very end.
    if (!texture || d < 0) return;
    CCSprite* piece = CCSprite::createWithTexture(texture, cellRect(d, texture->getContentSize()));
    const CCSize size = piece->getContentSize();
    CCLabelTTF* label = CCLabelTTF::create(answers[puzzlePieceOrder[n]].c_str(), "Verdana", 42);
    label->setColor(ccc3(0, 0, 0));
    label->setPosition(ccp(size.width / 2, size.height / 2));
    piece->addChild(label, 1);
    if (CCSprite* frame = CCSprite::create("game_puzzle_frame.png")) {
        frame->setPosition(ccp(size.width / 2, size.height / 2));
        piece->addChild(frame, 2);
    }
    piece->setPosition(ccp(screenWidth / 2, screenHeight));
    piece->setScaleX(wideScreenScale);
    addChild(piece, 1, kTagPieceBase + n);

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(piece->getPositionX() / kPointsPerMetre, piece->getPositionY() / kPointsPerMetre);
    // Pieces fall and collide without tipping over, so answers stay upright and the parts fit the
    // board.
    def.fixedRotation = true;
    // Body and sprite point at each other: the body's pointer serves stepWorld(), the sprite's
    // user data serves bodyOf(). When the body goes, the sprite's side must be cleared as well.
    def.userData.pointer = reinterpret_cast<uintptr_t>(piece);
    b2Body* body = world->CreateBody(&def);
    piece->setUserData(body);
    b2PolygonShape shape;
    // SetAsBox takes half extents, hence the division by two. The shape may be a local, because
    // CreateFixture makes its own copy.
    shape.SetAsBox(size.width / 2 / kPointsPerMetre, size.height / 2 / kPointsPerMetre);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 5;
    fixture.friction = 0.1f;
    fixture.restitution = 0.3f;
    body->CreateFixture(&fixture);
    ++piecesDropped;
}

b2Body* Game_Puzzle::bodyOf(CCNode* piece) const
{
    return piece ? static_cast<b2Body*>(piece->getUserData()) : nullptr;
}

void Game_Puzzle::stepWorld(float dt)
{
    if (!world) return;
    world->Step(dt, 8, 1);
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        CCNode* piece = reinterpret_cast<CCNode*>(body->GetUserData().pointer);
        // The box has no sprite and is skipped. So is a sleeping body, which lets a piece under
        // the finger stay where the drag puts it.
        if (!piece || !body->IsAwake()) continue;
        const b2Vec2 p = body->GetPosition();
        piece->setPosition(ccp(p.x * kPointsPerMetre, p.y * kPointsPerMetre));
        // Box2D counts angles counterclockwise in radians, cocos2d clockwise in degrees.
        piece->setRotation(-CC_RADIANS_TO_DEGREES(body->GetAngle()));
    }
}

void Game_Puzzle::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    if (finished) return;
    dragged = nullptr;
    const CCPoint point = GameKit::firstTouchPoint(touches);
    // Later pieces are drawn over earlier ones at the same z order, so searching downwards finds
    // the upper one where two overlap.
    for (int m = static_cast<int>(answers.size()); m >= 0; --m) {
        CCNode* piece = getChildByTag(kTagPieceBase + m);
        if (!piece || !piece->boundingBox().containsPoint(point)) continue;
        dragged = piece;
        // Put to sleep so that stepWorld() does not move it back during the drag. A piece that was
        // already placed has no body and can simply be picked up again.
        if (b2Body* body = bodyOf(piece)) body->SetAwake(false);
        return;
    }
}

void Game_Puzzle::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    if (!dragged || finished || !touches || touches->count() == 0) return;
    CCTouch* touch = static_cast<CCTouch*>(*touches->begin());
    const CCPoint delta = ccpSub(touch->getLocation(), touch->getPreviousLocation());
    // Moves by the finger's step instead of jumping to the finger, so the piece keeps the point
    // where it was gripped.
    dragged->setPosition(ccpAdd(dragged->getPosition(), delta));
}

void Game_Puzzle::ccTouchesEnded(CCSet*, CCEvent*)
{
    if (!dragged || finished) return;
    CCNode* piece = dragged;
    dragged = nullptr;
    for (int k = 0; k < kPieces; ++k) {
        CCNode* label = getChildByTag(kTagLabelBase + k);
        if (!label || !piece->boundingBox().containsPoint(label->getPosition())) continue;
        bool taken = false;
        for (int n = 0; n < kPieces; ++n) {
            CCNode* other = getChildByTag(kTagPieceBase + n);
            // A placed piece ends its move on the label's position, so a piece standing there
            // means the cell is occupied.
            if (other && other != piece && other->getPosition().equals(label->getPosition())) taken = true;
        }
        // No other cell is tried: the piece stays unplaced, and if it still has a body it falls
        // again from where it was let go.
        if (taken) break;
        // Only a first placement finds a body. It is destroyed so physics no longer moves the
        // piece, and the next piece drops; moving a placed piece to another cell releases no
        // further one. A wrong cell is accepted too.
        if (b2Body* body = bodyOf(piece)) {
            world->DestroyBody(body);
            piece->setUserData(nullptr);
            if (piecesDropped < kPieces) dropNextPiece();
        }
        playEffectHelper(kTurn, false);
        // The check waits for the end of the move because it goes by the positions of the pieces.
        piece->runAction(CCSequence::create(CCMoveTo::create(0.2f, label->getPosition()),
                                            CCCallFunc::create(this, callfunc_selector(Game_Puzzle::checkSolved)),
                                            nullptr));
        return;
    }
    if (b2Body* body = bodyOf(piece)) {
        // The drag moved only the sprite. Without this the next step would put the piece back
        // where its body was left.
        body->SetTransform(b2Vec2(piece->getPositionX() / kPointsPerMetre, piece->getPositionY() / kPointsPerMetre), 0);
        body->SetAwake(true);
    }
}

void Game_Puzzle::checkSolved()
{
    if (finished) return;
    if (!getChildByTag(kTagPieceBase) || !getChildByTag(kTagLabelBase)) return;
    for (int n = 0; n < kPieces; ++n) {
        CCNode* piece = getChildByTag(kTagPieceBase + n);
        CCNode* label = getChildByTag(kTagLabelBase + cellOfPiece(n));
        // A piece not yet dropped, or one that does not cover the label of its own cell, means the
        // puzzle is not solved; the pieces stay and play goes on.
        if (!piece || !label || !piece->boundingBox().containsPoint(label->getPosition())) return;
    }
    if (CCSprite* whole = CCSprite::create(picture.c_str())) {
        whole->setPosition(ccp(screenWidth / 2, 0.55f * screenHeight));
        addChild(whole, 10);
    }
    // Set before the delay, so that in the second while the whole picture shows no piece can be
    // moved and the ending is not started again.
    finished = true;
    CCLog("Game_Puzzle: solved");
    runAction(CCSequence::create(CCDelayTime::create(1.0f),
                                 CCCallFunc::create(this, callfunc_selector(Game_Puzzle::endGame)), nullptr));
}

void Game_Puzzle::endGame() { endMiniGame(this, 10, true); }

void Game_Puzzle::onBack(CCObject*) { leaveMiniGame(); }
