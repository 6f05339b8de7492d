/*
 * Runs a pairing game on a four by four grid of cards, from building the scene to clearing the
 * last pair. scene() creates the layer, loads the texts and lays out the cards; after that an
 * accepted tap starts one action sequence that turns the card, swaps its face at the half turn and
 * then compares what lies open. A card's state sits on its sprite: the tag leads to its place in
 * the global memoryCardOrder, and the user data marks it face up. The busy flag, with the counters
 * removing and turningBack, keeps new taps out until a comparison has played out.
 */
#include "Game_Memory.h"

#include <algorithm>

#include "GameKit.h"
#include "ShuffleSource.h"
#include "MiniGameFrame.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"

using namespace cocos2d;

// The remainder by ten is the question and the tens give the side, so 3 and 13 belong together.
// The array is global and shuffled in place, so a new game starts from the order the last one
// left.
int memoryCardOrder[16] = {0, 10, 1, 11, 2, 12, 3, 13, 4, 14, 5, 15, 6, 16, 7, 17};

namespace {
const char* const kTurn = "game_memory_turn.mp3";
const char* const kFaceDown = "game_memory_default.png";
const char* const kFaceUp = "game_memory_open.png";
// Any non-null value marks a card face up.
void* const kFaceUpMark = reinterpret_cast<void*>(1);

// Leaves the card as it was when the image cannot be loaded. The rect is set along with the
// texture because setTexture alone would keep the old image's rect and size.
void showTexture(CCSprite* card, const char* file)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!texture) return;
    card->setTexture(texture);
    card->setTextureRect(CCRect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}
}  // namespace

void Game_Memory::deal() { std::shuffle(memoryCardOrder, memoryCardOrder + kCards, ShuffleSource::source()); }

CCScene* Game_Memory::scene(Json::Value questions, int)
{
    MiniGame::rememberLaunch(16, questions);
    CCScene* scene = CCScene::create();
    Game_Memory* layer = Game_Memory::create();
    if (!layer) return nullptr;
    scene->addChild(layer);
    // Anything but an array becomes an empty one, so it takes the same early way out as a set
    // without questions.
    layer->questions = questions.isArray() ? questions : Json::Value(Json::arrayValue);
    if (layer->questions.empty()) {
        // Sixteen blank cards would pair up for a full score: nothing to play.
        layer->ended = true;
        endMiniGameWithoutPlay(layer);
        return scene;
    }
    layer->loadQuestions();
    layer->layoutCards();
    return scene;
}

// Runs inside create(), before scene() hands over the questions, so nothing in here may depend on
// them.
bool Game_Memory::init()
{
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    GameKit::addBackground(this, "game_memory_bg.png");
    CCMenuItemImage* back = CCMenuItemImage::create("game_memory_bt_back_N.png", "game_memory_bt_back_S.png", this,
                                                    menu_selector(Game_Memory::onBack));
    back->setPosition(ccp(70, 700));
    CCMenu* menu = CCMenu::create(back, nullptr);
    menu->setPosition(CCPointZero);
    addChild(menu, 0);
    currentCard = 0;
    busy = false;
    pictureMode = 0;
    cardsLeft = kCards;
    preloadSoundHelper(kTurn, false);
    return true;
}

void Game_Memory::onExit()
{
    CCLayer::onExit();
    stopAllEffectsHelper();
}

void Game_Memory::loadQuestions()
{
    deal();
    std::string order;
    for (int v : memoryCardOrder) order += " " + std::to_string(v);
    CCLog("Game_Memory: cards%s", order.c_str());
    const Json::Value& first = MiniGame::questionAt(questions, 0);
    // The first question decides the mode for the whole set. In picture mode secondList stays
    // empty, which is why faceText() and compareOpenCards() ask for the mode before they read it.
    pictureMode = MiniGame::questionText(first, "images").empty() ? 0 : 1;
    firstList.clear();
    secondList.clear();
    for (Json::ArrayIndex i = 0; i < questions.size(); ++i) {
        const Json::Value& question = MiniGame::questionAt(questions, static_cast<int>(i));
        if (pictureMode) {
            firstList.push_back(MiniGame::questionText(question, "images"));
        } else {
            firstList.push_back(MiniGame::questionText(question, "content"));
            secondList.push_back(MiniGame::questionText(question, "answer"));
        }
    }
    CCLabelTTF* caption = CCLabelTTF::create(MiniGame::questionText(first, "caption").c_str(), "Arial", 29,
                                             CCSize(designOffsetX * 1.7f + 625, screenHeight * 0.2f),
                                             kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
    caption->setColor(ccc3(0, 0, 0));
    caption->setAnchorPoint(ccp(0, 1));
    caption->setPosition(ccp(175, screenHeight * 0.95f));
    addChild(caption, 10);
}

void Game_Memory::layoutCards()
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            CCSprite* card = CCSprite::create(kFaceDown);
            if (!card) return;
            const CCSize size = card->getContentSize();
            // Columns run to the right from 256 points left of the centre, rows run downwards. Row
            // 2, column 1 gets tag 50 + 8 + 1 = 59, which makes it card 9, the one that shows
            // memoryCardOrder[9].
            card->setPosition(ccp(screenWidth * 0.5f - 256 + column * (size.width + 3),
                                  screenHeight * 0.7f - row * (size.height + 1)));
            card->setUserData(nullptr);
            addChild(card, 1, kTagCardBase + 4 * row + column);
        }
}

std::string Game_Memory::entry(const std::vector<std::string>& list, int index) const
{
    // With fewer than eight questions some card values point past the end of the lists; they give
    // an empty text here instead of an invalid access.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : std::string();
}

std::string Game_Memory::faceText(int k) const
{
    if (k < 0 || k >= kCards) return "";
    // A value of 13 shows secondList[3] in text mode but firstList[3] in picture mode, where both
    // cards of a pair carry the same picture. A value of 3 shows firstList[3] in either mode.
    const int v = memoryCardOrder[k];
    if (pictureMode || v < 10) return entry(firstList, v % 10);
    return entry(secondList, v % 10);
}

void Game_Memory::ccTouchesBegan(CCSet*, CCEvent*) {}

void Game_Memory::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    // This is the gate that the turning, removing and ending code relies on: while busy is set, no
    // second sequence can start.
    if (busy || ended) return;
    const CCPoint point = GameKit::firstTouchPoint(touches);
    for (int k = 0; k < kCards; ++k) {
        // Removed cards are no longer children, so their tags find nothing and the spot no longer
        // reacts. A tap on a single open card is accepted and turns it face down again.
        CCNode* card = getChildByTag(kTagCardBase + k);
        if (!card || !card->boundingBox().containsPoint(point)) continue;
        currentCard = k;
        flipCard(card);
    }
}

void Game_Memory::flipCard(CCNode* card)
{
    busy = true;
    playEffectHelper(kTurn, false);
    // The card turns from 0 to 90 degrees, where it is edge-on and the face can change unseen,
    // then from 270 to 360. compareOpenCards must come before clearBusy: it sets removing or
    // turningBack, and clearBusy then sees that the game has to stay busy.
    card->runAction(CCSequence::create(CCOrbitCamera::create(0.5f, 1, 0, 0, 90, 0, 0),
                                       CCCallFuncN::create(this, callfuncN_selector(Game_Memory::toggleFace)),
                                       CCOrbitCamera::create(0.5f, 1, 0, 270, 90, 0, 0),
                                       CCCallFunc::create(this, callfunc_selector(Game_Memory::compareOpenCards)),
                                       CCCallFunc::create(this, callfunc_selector(Game_Memory::clearBusy)), nullptr));
}

void Game_Memory::toggleFace(CCNode* node)
{
    CCSprite* card = dynamic_cast<CCSprite*>(node);
    if (!card) return;
    // The same callback serves both directions, for a tap as well as for flipBack(), and the mark
    // in the user data decides which. The text or picture is a child of the card and has to go
    // when the card closes, or it would show on the back.
    if (isFaceUp(card)) {
        showTexture(card, kFaceDown);
        card->removeAllChildrenWithCleanup(true);
        card->setUserData(nullptr);
        return;
    }
    showTexture(card, kFaceUp);
    // The card's own face: `currentCard` may already name a later tap.
    const std::string face = faceText(card->getTag() - kTagCardBase);
    CCLog("%s", face.c_str());
    // Read after the texture change, so the text or picture is centred on the open face and not on
    // the closed one.
    const CCSize size = card->getContentSize();
    if (pictureMode) {
        CCSprite* picture = face.empty() ? nullptr : CCSprite::create(face.c_str());
        if (picture && picture->getContentSize().height > 0) {
            // Scales the picture to nine tenths of the card's height: on a card 200 high, a
            // picture 300 high gets 0.6 and appears 180 high.
            picture->setScale(size.height * 0.9f / picture->getContentSize().height);
            picture->setPosition(ccp(size.width / 2, size.height / 2));
            card->addChild(picture, 1);
        }
    } else {
        CCLabelTTF* label = CCLabelTTF::create(face.c_str(), "Arial", 32);
        label->setColor(ccc3(0, 0, 0));
        label->setPosition(ccp(size.width / 2, size.height / 2));
        card->addChild(label, 1);
    }
    card->setUserData(kFaceUpMark);
}

void Game_Memory::compareOpenCards()
{
    // b ends up as the lowest open card and a as the highest. With one card open both name the
    // same card, hence the count.
    int open = 0, b = -1, a = -1;
    for (int k = 0; k < kCards; ++k) {
        CCNode* card = getChildByTag(kTagCardBase + k);
        if (!isFaceUp(card)) continue;
        ++open;
        if (b < 0) b = k;
        a = k;
    }
    // With one card open, or none after a card was turned back by hand, there is nothing to
    // compare; clearBusy then frees the game for the next tap.
    if (open < 2) return;
    const int p = memoryCardOrder[b], q = memoryCardOrder[a];
    // Text cards are compared by the answers of their questions, not by question number. If
    // questions 2 and 5 both have the answer 7, cards 2 and 15 match, and so do cards 2 and 5. Two
    // cards without a question both compare as empty and match too.
    const bool match = pictureMode ? p % 10 == q % 10 : entry(secondList, p % 10) == entry(secondList, q % 10);
    CCNode* cards[2] = {getChildByTag(kTagCardBase + b), getChildByTag(kTagCardBase + a)};
    if (match) {
        // The pair holds the game until it is gone, so a third card can
        // neither open beside it nor remove one of its cards twice.
        removing = 2;
        for (CCNode* card : cards)
            card->runAction(CCSequence::create(CCBlink::create(1.0f, 10),
                                               CCCallFuncN::create(this, callfuncN_selector(Game_Memory::removeCard)),
                                               nullptr));
    } else {
        // The game stays busy until both have turned back, so a tap in the
        // meantime can neither open a third card beside them nor be
        // compared with a card that is still turning.
        turningBack = 2;
        for (CCNode* card : cards) flipBack(card);
    }
}

// Busy is still set from the tap that opened the second card. The sequence ends in turnedBack()
// and not in compareOpenCards(), so closing a pair starts no new comparison.
void Game_Memory::flipBack(CCNode* card)
{
    playEffectHelper(kTurn, false);
    card->runAction(CCSequence::create(CCOrbitCamera::create(0.5f, 1, 0, 0, 90, 0, 0),
                                       CCCallFuncN::create(this, callfuncN_selector(Game_Memory::toggleFace)),
                                       CCOrbitCamera::create(0.5f, 1, 0, 270, 90, 0, 0),
                                       CCCallFunc::create(this, callfunc_selector(Game_Memory::turnedBack)), nullptr));
}

void Game_Memory::turnedBack()
{
    // The first card to finish leaves the count at 1 and the game busy; the second brings it to 0
    // and endBusy() lets taps in.
    if (turningBack > 0) --turningBack;
    endBusy();
}

void Game_Memory::clearBusy() { endBusy(); }

void Game_Memory::endBusy()
{
    // Called at the end of a tap's own sequence and again after each card that turns back. After a
    // mismatch the first call finds turningBack at 2 and changes nothing.
    if (removing == 0 && turningBack == 0) busy = false;
}

void Game_Memory::removeCard(CCNode* card)
{
    // A card that has already left the layer is not counted again, which keeps cardsLeft and
    // removing exact.
    if (!card || card->getParent() != this) return;
    removeChild(card, true);
    --cardsLeft;
    if (removing > 0 && --removing == 0) busy = false;
    // Eight removed pairs bring the count from 16 to 0. Setting ended first shuts out further taps
    // and keeps the ending from being started twice.
    if (cardsLeft == 0 && !ended) {
        ended = true;
        CCLog("Game_Memory: all cards cleared");
        endMiniGame(this, 10, true);
    }
}

void Game_Memory::onBack(CCObject*) { leaveMiniGame(); }
