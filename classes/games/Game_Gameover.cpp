/*
 * Shows a mini-game's result and settles its reward. create runs setUp, which fixes the score that
 * counts, builds the picture and starts the timer that counts the coins up; nothing is stored yet.
 * Entering the scene claims the touches and hides what the rays cover, and leaving undoes both.
 * Storing waits for a button: onButton calls saveResult first and then changes the scene. The
 * count, the stars and the coins all come from the one score field.
 */
#include "Game_Gameover.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "learning/Coins.h"
#include "MiniGameFrame.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"
#include "app/Utils.h"
#include "database/DBService.h"
#include "learning/PracticeState.h"
#include "learning/PracticeTargets.h"
#include "learning/Tem_Dynamic.h"
#include "learning/ResultDay.h"
#include "learning/SectionScene.h"
#include "learning/Summary.h"

using namespace cocos2d;

namespace {

// The place of the practice as the text the database calls take. The globals are read when an
// object is made, so a later change does not reach it.
struct PracticeKeys {
    std::string chapter = formatInt(currentChapter);
    std::string section = formatInt(currentSection);
    std::string practice = formatInt(currentPractice);
};

// A column's text, or an empty string when the row has no such column.
std::string valueOr(const DBService::Row& row, const char* key)
{
    auto it = row.find(key);
    return it == row.end() ? std::string() : it->second;
}

}  // namespace

// Score and success must be set before setUp, which reads both. The create() without arguments
// does not call setUp, so a layer made that way stays bare.
Game_Gameover* Game_Gameover::create(int score, bool success)
{
    Game_Gameover* layer = create();
    if (!layer) return nullptr;
    layer->score = score;
    layer->success = success;
    layer->counted = 0;
    layer->setUp();
    return layer;
}

// onExit empties the list, so this releases what is still held when the layer dies without it.
Game_Gameover::~Game_Gameover()
{
    for (CCNode* node : covered) node->release();
}

int Game_Gameover::starsFor(int score)
{
    // Integer division drops the odd point: 7 gives 3 stars, 11 gives 5, and 14 gives 7, cut to 5.
    const int stars = score / 2;
    return stars > 5 ? 5 : (stars < 0 ? 0 : stars);
}

void Game_Gameover::setUp()
{
    // Five stars already earned today pay nothing a second time.
    const PracticeKeys keys;
    const std::string rowId =
        DBService::practice_info_getRowId(currentUserId, currentBookId, keys.chapter, keys.section, keys.practice);
    if (!rowId.empty()) {
        const DBService::Row stored =
            DBService::practice_info_getRecord(currentUserId, currentBookId, keys.chapter, keys.section, keys.practice);
        // Zeroing the score before the timer starts keeps the digits at 0 and makes saveResult
        // work out 0 stars and 0 coins. The title still follows success.
        if (ResultDay::fiveStarsToday(valueOr(stored, "star"), valueOr(stored, "time"), ResultDay::today())) score = 0;
    }
    CCLog("Game_Gameover: score %d, %s", score, success ? "success" : "fail");
    buildNodes();
    schedule(schedule_selector(Game_Gameover::countCoins), 0.02f);
}

void Game_Gameover::onEnter()
{
    // Registered before the children enter, so the layer's own menu (which
    // registers later at the same priority) is asked first; every other
    // touch stops here and the game beneath no longer reacts.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
    CCLayer::onEnter();
    hideCovered();
}

void Game_Gameover::onExit()
{
    // The hidden nodes are not the layer's children and can outlive it, so they get their
    // visibility back here.
    showCovered();
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

// Claiming the touch is what lets the swallowing registration in onEnter stop it.
bool Game_Gameover::ccTouchBegan(CCTouch*, CCEvent*) { return true; }

void Game_Gameover::buildNodes()
{
    rays = CCSprite::create("Summary_BG.png");
    if (rays) {
        rays->setPosition(ccp(screenWidth / 2, screenHeight / 2));
        // On a 1024 × 768 screen this makes the picture 1433.6 wide, more than the 1280 diagonal,
        // so a square picture passes raysCoverTheScreen.
        rays->setScale(screenWidth * 1.4f / rays->getContentSize().width);
        // They turn for the look alone: at the decorative rate.
        rays->setDecorative(true);
        rays->runAction(CCRepeatForever::create(CCRotateBy::create(10.f, 360.f)));
        addChild(rays, 0);
    }
    CCSprite* panel = CCSprite::create("game_gameover_bg.png");
    // Without the panel there are no digits or buttons; countCoins tests for it and goes on
    // counting.
    if (!panel) return;
    panel->setPosition(screenCenter);
    addChild(panel, 1, kTagPanel);
    // What follows is placed inside the panel, in fractions of its size from its lower left
    // corner.
    const float w = panel->getContentSize().width;
    const float h = panel->getContentSize().height;

    if (CCSprite* coin = CCSprite::create("game_gameover_coin.png")) {
        coin->setPosition(ccp(w * 0.3f, h * 0.45f));
        panel->addChild(coin, 1, kTagCoinIcon);
    }
    if (CCSprite* title = CCSprite::create(success ? "game_gameover_success.png" : "game_gameover_fail.png")) {
        title->setPosition(ccp(w / 2, h * 0.7f));
        panel->addChild(title, 0);
    }
    for (int i = 0; i < 3; ++i) {
        CCSprite* box = CCSprite::create("game_gameover_coinBg.png");
        if (!box) break;
        const CCSize size = box->getContentSize();
        box->setPosition(ccp(w * 0.43f + i * size.width * 1.05f, h * 0.45f));
        panel->addChild(box, 1, kTagDigitBase + i);
        CCLabelTTF* digit = CCLabelTTF::create("0", "Arial-BoldMT", 72);
        digit->setColor(ccc3(0, 0, 0));
        digit->setPosition(ccp(size.width / 2, size.height / 2));
        box->addChild(digit, 0, kTagDigitLabel);
    }
    // Both items call onButton, which tells them apart by the tag they get when added to the menu.
    backButton =
        CCMenuItemImage::create("Summary_backN.png", "Summary_backS.png", this, menu_selector(Game_Gameover::onButton));
    againButton = CCMenuItemImage::create("Summary_do_againN.png", "Summary_do_againS.png", this,
                                          menu_selector(Game_Gameover::onButton));
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    if (backButton) {
        backButton->setPosition(ccp(w * 0.31f, h * 0.2f));
        menu->addChild(backButton, 0, kTagBack);
    }
    if (againButton) {
        againButton->setPosition(ccp(w * 0.69f, h * 0.2f));
        menu->addChild(againButton, 0, kTagAgain);
    }
    panel->addChild(menu, 1);
}

void Game_Gameover::countCoins(float)
{
    // A score of 0 stops at the first call, before a coin flies.
    if (counted >= score * 10) {
        unschedule(schedule_selector(Game_Gameover::countCoins));
        return;
    }
    ++counted;
    CCNode* panel = getChildByTag(kTagPanel);
    int place = 1;
    for (int i = 0; i < 3; ++i, place *= 10) {
        // Filled from the right: at 57, i = 0 writes 7 in box 102, i = 1 writes 57 / 10 % 10 = 5
        // in box 101 and i = 2 writes 0 in box 100.
        CCNode* box = panel ? panel->getChildByTag(kTagDigitBase + 2 - i) : nullptr;
        if (CCLabelTTF* digit = box ? dynamic_cast<CCLabelTTF*>(box->getChildByTag(kTagDigitLabel)) : nullptr)
            digit->setString(formatInt(counted / place % 10).c_str());
    }
    // One shower for ten coins, so a score of 7 gives 7 showers.
    if (counted % 10 == 0) showCoinShower();
}

void Game_Gameover::showCoinShower()
{
    ++showers;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const int w = static_cast<int>(screenWidth);
    for (int i = 0; i < 10; ++i) {
        CCSprite* coin = CCSprite::create("Summary_coin.png");
        if (!coin) break;
        const float h = coin->getContentSize().height;
        const float x = static_cast<float>(w > 0 ? std::rand() % w : 0);
        coin->setPosition(ccp(x, -h));
        addChild(coin, 3);
        // A coin starts below the screen, rises in 0.5 to 1.4 s to between h and h + 49, drops
        // back under the edge and flies to a point near the middle. The last action removes it, so
        // coins do not pile up.
        coin->runAction(
            CCSequence::create(CCMoveBy::create((std::rand() % 10) / 10.f + 0.5f, ccp(0, 2 * h + std::rand() % 50)),
                               CCMoveTo::create(0.5f, ccp(x, -h / 2)),
                               CCMoveTo::create(0.5f, ccp(screenWidth * 0.5f - 110, screenHeight * 0.48f)),
                               CCCallFuncN::create(this, callfuncN_selector(Game_Gameover::removeCoin)), nullptr));
    }
    playEffectHelper("Summary_coinSound.mp3", false);
}

bool Game_Gameover::raysCoverTheScreen() const
{
    // The picture is opaque (it has no alpha); turned about the screen's
    // centre it covers the screen while its shorter side spans the diagonal.
    if (!rays || !rays->isVisible() || rays->getOpacity() < 255) return false;
    const CCSize size = rays->getContentSize();
    const float side = std::min(size.width * std::fabs(rays->getScaleX()), size.height * std::fabs(rays->getScaleY()));
    return side >= std::hypot(screenWidth, screenHeight);
}

void Game_Gameover::hideCovered()
{
    // A filled list means the nodes are hidden already. Without full cover the field stays
    // visible, since it would show past the rays.
    if (!covered.empty() || !raysCoverTheScreen()) return;
    // Up to the scene, every node drawn before this branch: lower in the
    // drawing order (z, then the order of arrival).
    for (CCNode* node = this; node->getParent(); node = node->getParent()) {
        // Siblings are hidden level by level, but the ancestors stay visible, because hiding one
        // would hide this layer too.
        CCArray* siblings = node->getParent()->getChildren();
        for (unsigned i = 0; siblings && i < siblings->count(); ++i) {
            CCNode* sibling = static_cast<CCNode*>(siblings->objectAtIndex(i));
            const bool before =
                sibling->getZOrder() < node->getZOrder() ||
                (sibling->getZOrder() == node->getZOrder() && sibling->getOrderOfArrival() < node->getOrderOfArrival());
            // Nodes that were invisible before are left out; otherwise showCovered would reveal
            // what the game itself had hidden.
            if (sibling == node || !before || !sibling->isVisible()) continue;
            sibling->setVisible(false);
            // The reference keeps the pointer valid if the node is removed from its parent
            // meanwhile.
            sibling->retain();
            covered.push_back(sibling);
        }
    }
}

void Game_Gameover::showCovered()
{
    for (CCNode* node : covered) {
        node->setVisible(true);
        node->release();
    }
    covered.clear();
}

void Game_Gameover::removeCoin(CCNode* coin)
{
    if (coin) coin->removeFromParentAndCleanup(true);
}

void Game_Gameover::saveResult()
{
    if (saved) return;  // one result pays once, however often its buttons are pressed
    // Set before the early return, so a result that stores nothing counts as settled too.
    saved = true;
    if (isCoursewarePage || isTeacherEdition || PracticeMode != 0) return;

    const int stars = starsFor(score);
    const PracticeKeys keys;
    const std::string today = ResultDay::today();
    const DBService::Row row{{"account_id", currentUserId},
                             {"book_id", currentBookId},
                             {"chapter_id", keys.chapter},
                             {"section_id", keys.section},
                             {"practice_id", keys.practice},
                             {"star", formatInt(stars)},
                             {"time", today}};
    // Widened before the multiplication so that a large score cannot overflow int.
    const int coins = addCoinsCapped(0, static_cast<long long>(score) * 10);
    std::string grant;
    {
        // The stars and the grant of their coins are written together or not
        // at all: a program ending in between must not keep the stars, which
        // would pay nothing on a replay the same day.
        DBService::Batch together;
        const std::string rowId =
            DBService::practice_info_getRowId(currentUserId, currentBookId, keys.chapter, keys.section, keys.practice);
        if (rowId.empty()) {
            DBService::practice_info_insert(row);
        } else {
            const DBService::Row stored = DBService::practice_info_getRecord(currentUserId, currentBookId, keys.chapter,
                                                                             keys.section, keys.practice);
            // An existing row stays as it is unless the rule, weighing stored stars and day
            // against the new ones, answers Update.
            if (SummaryRules::rowActionFor(true, valueOr(stored, "star"), valueOr(stored, "time"), stars, today) ==
                SummaryRules::RowAction::Update)
                DBService::practice_info_update(row);
        }
        // Recorded as pending inside the batch and applied after the block has ended it. With no
        // coins the grant stays empty.
        if (coins > 0) grant = CoinGrants::record(coins, CoinGrants::kPending);
    }
    CoinGrants::killPoint("stars written");

    CoinGrants::apply(grant, coins);
    spendCoins(0);
}

void Game_Gameover::onButton(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    const int tag = item ? item->getTag() : kTagBack;
    // The scene change below may end this layer: keep it until the end.
    retain();
    // Comes before the branches, so either button stores the result, while the globals still name
    // the practice that was played.
    saveResult();
    CCDirector* director = CCDirector::sharedDirector();
    // The courseware page, the teacher's list and the replayed game are tested for null; without a
    // scene the result layer stays up.
    if (tag == kTagBack) {
        if (isCoursewarePage) {
            practiceDocument = savedPracticeDocument;
            if (CCScene* page = Tem_Dynamic::scene(Utils::base_int_decode("classroompage", 0)))
                director->replaceScene(CCTransitionFade::create(0.5f, page));
        } else if (PracticeMode == 0) {
            director->replaceScene(CCTransitionMoveInL::create(0.5f, SectionScene::scene(chapterDocument)));
        } else if (CCScene* list =
                       PracticeTargets::teacherCoursewareListScene(Utils::base_int_decode("global_task_id", 0))) {
            director->replaceScene(list);
        }
    } else {
        // The game and questions that were launched, wherever they came from.
        const Json::Value questions = MiniGame::launchedQuestions();
        // A game's scene function may record the launch again, as Game_LotusLeaf::scene does, so
        // the questions are held in a local value first.
        if (CCScene* game = createMiniGameScene(MiniGame::launchedGame(), questions))
            director->replaceScene(CCTransitionMoveInR::create(0.5f, game));
    }
    release();
}
