/*
 * Runs a quiz of drag-and-drop questions: each answer is a fish, and one dropped on the cat's
 * mouth is eaten and judged. showQuestion builds the cat, bubble and fish for the current index;
 * the touch methods move one fish; eatFish and afterEat run the animations and mark the icon;
 * nextQuestion clears up and calls showQuestion again until index reaches toPlay. The locked flag
 * is set when a fish is eaten and cleared by showQuestion, so no new fish can be picked while an
 * answer plays out.
 */
#include "GreedyCat.h"

#include "GameKit.h"
#include "MiniGameFrame.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"

using namespace cocos2d;

// Notes the launch under id 6 so the same questions can be replayed. create() runs init before the
// questions are assigned, so init must not read them; the first question waits for
// onEnterTransitionDidFinish.
CCScene* GreedyCat::scene(Json::Value questions, int)
{
    MiniGame::rememberLaunch(6, questions);
    CCScene* scene = CCScene::create();
    GreedyCat* layer = GreedyCat::create();
    if (!layer) return nullptr;
    layer->questions = questions;
    layer->toPlay = MiniGame::questionsToPlay(questions);
    scene->addChild(layer);
    return scene;
}

GreedyCat::~GreedyCat() = default;

CCRect GreedyCat::mouthZone() { return CCRect(designOffsetX + 460, 30, designOffsetX + 230, 80); }

bool GreedyCat::init()
{
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    GameKit::addBackground(this, "greedycat_background.png");
    GameKit::addBackButton(this, "greedycat_btn_back.png", this, menu_selector(GreedyCat::onBack));
    // The row has the full ten icons even when fewer questions are played, because toPlay is not
    // yet set here.
    GameKit::addProgressIcons(this, "greedycat_icon_unanswered.png", MiniGame::kQuestionsPerGame, screenWidth * 0.3f,
                              screenHeight * 0.92f, 1.f, kTagIconBase);
    preloadSoundHelper("game_greedyCat_fail.mp3", false);
    preloadSoundHelper("game_greedyCat_successful.mp3", false);
    return true;
}

void GreedyCat::onEnterTransitionDidFinish()
{
    CCLayer::onEnterTransitionDidFinish();
    // If this hook runs again while the first question is on screen, the existing cat keeps it
    // from being built twice.
    if (index == 0 && !getChildByTag(kTagCat)) showQuestion();
}

void GreedyCat::onBack(CCObject*) { leaveMiniGame(); }

void GreedyCat::showQuestion()
{
    // With three questions toPlay is 3, so the third answer raises index to 3 and ends the game
    // here. The ended flag keeps a repeated call from ending it again.
    if (index >= toPlay) {
        // A practice with fewer questions than the game shows ends after its last.
        if (!ended) {
            ended = true;
            // Without a single question there was nothing to play for.
            if (toPlay == 0)
                endMiniGameWithoutPlay(this);
            else
                endMiniGame(this, rightCount, true);
        }
        return;
    }
    locked = false;
    const Json::Value& question = MiniGame::questionAt(questions, index);
    CCLog("GreedyCat: question %d of %d", index + 1, toPlay);

    CCSprite* cat = CCSprite::create("greedycat_cat_think1.png");
    cat->setPosition(ccp(screenWidth * 0.45f, screenHeight * 0.3f));
    addChild(cat, 1, kTagCat);
    cat->runAction(CCRepeatForever::create(GameKit::fileSequenceAnimation("greedycat_cat_think", 3, 0.5f)));

    CCSprite* bubble = CCSprite::create("greedycat_bg_think.png");
    bubble->setPosition(ccp(screenWidth / 5, screenHeight * 0.65f));
    addChild(bubble, 1, kTagBubble);
    CCLabelTTF* text = CCLabelTTF::create(MiniGame::questionText(question, "text").c_str(), "Arial", 26,
                                          CCSize(260, 200), kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    text->setColor(ccc3(0, 0, 0));
    text->setPosition(ccp(bubble->getContentSize().width / 2, bubble->getContentSize().height * 0.6f));
    bubble->addChild(text);

    options = MiniGame::options(question);
    optionCount = static_cast<int>(options.size());
    // The tag offset is the option index, which is how the touch methods get from a fish back to
    // its answer. Fish hang 100 points apart, so option 2 sits 200 below option 0.
    for (int i = 0; i < optionCount; ++i) {
        CCSprite* fish = CCSprite::create("greedycat_fish.png");
        fish->setPosition(ccp(screenWidth * 0.85f, screenHeight * 0.75f - 100 * i));
        addChild(fish, 1, kTagFishBase + i);
        CCLabelTTF* label = CCLabelTTF::create(options[i].c_str(), "Arial", 32);
        label->setColor(ccc3(0, 0, 0));
        label->setPosition(ccp(94, 45));
        fish->addChild(label);
    }
}

// Picks the first fish under the finger in option order, so the lower index wins where two
// overlap. Its position is kept so that a missed drop can put it back; a touch beside the fish
// leaves pickedFish at -1.
void GreedyCat::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    if (locked) return;
    const CCPoint at = GameKit::firstTouchPoint(touches);
    for (int i = 0; i < optionCount; ++i) {
        CCNode* fish = getChildByTag(kTagFishBase + i);
        if (fish && fish->boundingBox().containsPoint(at)) {
            pickedFish = i;
            pickedStart = fish->getPosition();
            return;
        }
    }
}

void GreedyCat::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    if (pickedFish < 0) return;
    if (CCNode* fish = getChildByTag(kTagFishBase + pickedFish)) fish->setPosition(GameKit::firstTouchPoint(touches));
}

void GreedyCat::ccTouchesEnded(CCSet*, CCEvent*)
{
    if (pickedFish < 0) return;
    const int option = pickedFish;
    // Cleared before the checks below, so the drag is over whichever way this method returns.
    pickedFish = -1;
    CCNode* fish = getChildByTag(kTagFishBase + option);
    if (!fish) return;
    // Touching the zone with part of the fish's box is enough; the fish need not lie inside it.
    if (fish->boundingBox().intersectsRect(mouthZone())) {
        fish->removeFromParentAndCleanup(true);
        locked = true;
        eatFish(option);
    } else {
        fish->setPosition(pickedStart);
    }
}

void GreedyCat::eatFish(int option)
{
    CCNode* cat = getChildByTag(kTagCat);
    if (!cat) return;
    cat->stopAllActions();
    // Judged while index still names this question; nextQuestion raises it only after the
    // animations.
    const bool right = MiniGame::isRightOption(MiniGame::questionAt(questions, index), option);
    if (right) ++rightCount;
    // The data only tells right (0) from wrong (1).
    cat->runAction(CCSequence::create(
        GameKit::fileSequenceAnimation("greedycat_cat_eat", 6, 0.3f),
        CCCallFuncND::create(this, callfuncND_selector(GreedyCat::afterEat), reinterpret_cast<void*>(right ? 0 : 1)),
        nullptr));
}

// Reads the verdict packed into the pointer by eatFish: 0 is right and 1 is wrong. It marks the
// icon of the current index, then holds the cat's reaction for 1 s after a wrong answer or 0.5 s
// after a right one before moving on.
void GreedyCat::afterEat(CCNode* cat, void* data)
{
    const bool wrong = reinterpret_cast<intptr_t>(data) == 1;
    if (wrong) {
        playEffectHelper("game_greedyCat_fail.mp3", false);
        GameKit::markProgressIcon(this, kTagIconBase + index, "greedycat_icon_wrong.png");
    } else {
        playEffectHelper("game_greedyCat_successful.mp3", false);
        GameKit::markProgressIcon(this, kTagIconBase + index, "greedycat_icon_right.png");
    }
    cat->runAction(CCSequence::create(wrong ? GameKit::fileSequenceAnimation("greedycat_cat_poison", 3, 0.3f)
                                            : GameKit::fileSequenceAnimation("greedycat_cat_glad", 2, 0.3f),
                                      CCDelayTime::create(wrong ? 1.0f : 0.5f),
                                      CCCallFunc::create(this, callfunc_selector(GreedyCat::nextQuestion)), nullptr));
}

void GreedyCat::nextQuestion()
{
    ++index;
    removeChildByTag(kTagCat, true);
    removeChildByTag(kTagBubble, true);
    // Must run before showQuestion, which overwrites optionCount with the next question's number;
    // fish beyond a smaller count would stay on screen. The eaten fish is already gone.
    for (int i = 0; i < optionCount; ++i) removeChildByTag(kTagFishBase + i, true);
    showQuestion();
}
