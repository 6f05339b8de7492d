/*
 * Plays one question of an archery quiz per scene: the layer is built, the question's texts are
 * laid on it, one shot is taken and its outcome is shown before the next scene is asked for.
 * scene() relies on init() having built the balloons before showQuestion() hangs labels on one of
 * them. A tapped patch goes to onPart(), which judges it at once and then times shoot() and
 * resolveHit(); a miss goes on through popOwnBalloon(), and both outcomes end in nextQuestion().
 * canShoot lets a single shot through, and leaving silences callbacks that come after the back
 * button. The steps find each other's nodes by tag.
 */
#include "Game_ShootBalloon.h"

#include "Game_Parking.h"
#include "MiniGameFrame.h"
#include "SceneChain.h"
#include "SheetAnimation.h"
#include "app/Globals.h"
#include "app/SoundHelpers.h"
#include "app/Utils.h"

using namespace cocos2d;

namespace {
// Part buttons, their option labels and aim offsets, in the order of parts 1 to 4.
const char* const kPatchNormal[] = {"game_ballon_part1_normal.png", "game_ballon_part2_normal.png",
                                    "game_ballon_part3_normal.png", "game_ballon_part4_normal.png"};
const char* const kPatchPressed[] = {"game_ballon_part1_sel.png", "game_ballon_part2_sel.png",
                                     "game_ballon_part3_sel.png", "game_ballon_part4_sel.png"};
// Patch centres in the space of the bad man's balloon, measured from its lower left corner,
// because the menu holding them sits at that corner.
const CCPoint kPartAt[] = {CCPoint(120, 297), CCPoint(258, 322), CCPoint(179, 378), CCPoint(183, 258)};
// Same space as kPartAt. The first two labels stand further out than their patches (x 70 against
// 120, 300 against 258); the other two share the patch centre.
const CCPoint kLabelAt[] = {CCPoint(70, 297), CCPoint(300, 322), CCPoint(179, 378), CCPoint(183, 258)};
// Mixed spaces: x counts from the balloon's left edge, y is a height in the layer, which is why
// aimPointFor() shifts x alone.
const CCPoint kAim[] = {CCPoint(20, 580), CCPoint(258, 600), CCPoint(150, 650), CCPoint(150, 530)};

// The patches are ellipses that overlap like a patchwork: a tap belongs to
// the patch drawn on top at that point (the last added), inside its own
// ellipse, never to a patch whose picture's corner merely covers it.
class PatchMenu : public CCMenu {
public:
    // CCMenu's own create() would return a plain CCMenu without the ellipse test. The menu starts
    // empty and the layer's init() adds the patches.
    static PatchMenu* create()
    {
        PatchMenu* menu = new PatchMenu();
        if (menu->initWithArray(nullptr)) {
            menu->autorelease();
            return menu;
        }
        delete menu;
        return nullptr;
    }
    // Start and move of a touch are replaced here; its end and cancel are still CCMenu's, and they
    // work on m_pSelectedItem and m_eState. Both must therefore be kept the way CCMenu keeps them.
    bool ccTouchBegan(CCTouch* touch, CCEvent*) override
    {
        // While one finger is being tracked the state is no longer waiting, so a second finger is
        // refused.
        if (m_eState != kCCMenuStateWaiting || !isVisible() || !isEnabled()) return false;
        // A menu under a hidden parent still receives touches, so the whole chain of parents is
        // checked.
        for (CCNode* c = getParent(); c; c = c->getParent())
            if (!c->isVisible()) return false;
        m_pSelectedItem = patchAt(touch->getLocation());
        if (!m_pSelectedItem) return false;
        m_eState = kCCMenuStateTrackingTouch;
        m_pSelectedItem->selected();
        return true;
    }
    // Sliding to another patch moves the highlight there. Off the patches the selection becomes
    // null, so lifting the finger there fires nothing.
    void ccTouchMoved(CCTouch* touch, CCEvent*) override
    {
        if (m_eState != kCCMenuStateTrackingTouch) return;
        CCMenuItem* current = patchAt(touch->getLocation());
        if (current == m_pSelectedItem) return;
        if (m_pSelectedItem) m_pSelectedItem->unselected();
        m_pSelectedItem = current;
        if (m_pSelectedItem) m_pSelectedItem->selected();
    }
    // Takes a point in world coordinates and gives the topmost patch under it, or null.
    CCMenuItem* patchAt(const CCPoint& world)
    {
        CCArray* items = getChildren();
        if (!items) return nullptr;
        // Children with equal z order are drawn in the order they were added, so going backwards
        // meets the topmost patch first.
        for (int i = static_cast<int>(items->count()) - 1; i >= 0; --i) {
            CCMenuItem* item = dynamic_cast<CCMenuItem*>(items->objectAtIndex(i));
            if (!item || !item->isVisible() || !item->isEnabled()) continue;
            if (Game_ShootBalloon::insidePatch(item->getContentSize(), item->convertToNodeSpace(world))) return item;
        }
        return nullptr;
    }
};

// Adds one background picture at z order 0, behind the balloons at 1. A missing picture gives
// null, and init() then goes on without that tile.
CCSprite* tile(CCNode* layer, const char* file, const CCPoint& anchor, const CCPoint& at, int tag)
{
    CCSprite* sprite = CCSprite::create(file);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    layer->addChild(sprite, 0, tag);
    return sprite;
}
}  // namespace

// Builds the scene for question `index`, with the score gained so far. create() has already run
// init() by the time the fields are filled, so init() cannot use the questions; showQuestion()
// must come after both questions and index are set.
CCScene* Game_ShootBalloon::scene(const Json::Value& questions, int index, int score)
{
    // Index 0 with score 0 marks a fresh start, so scenes for later questions do not record the
    // launch again.
    if (index == 0 && score == 0) MiniGame::rememberLaunch(2, questions);
    CCScene* scene = CCScene::create();
    Game_ShootBalloon* layer = Game_ShootBalloon::create();
    if (!layer) return nullptr;
    scene->addChild(layer);
    layer->index = index;
    layer->score = score;
    layer->questions = questions;
    layer->canShoot = true;
    layer->lastRight = false;
    layer->showQuestion();
    return scene;
}

// Scales the distance from the centre by the half axes and compares it with the unit circle. A
// picture of 104 × 64 has half axes 50 and 30: the point (92, 32) gives 0.8 and 0, sum of squares
// 0.64, inside; (92, 56) gives 0.8 and 0.8, sum 1.28, outside.
bool Game_ShootBalloon::insidePatch(const CCSize& picture, const CCPoint& local)
{
    // The patch fills its picture but for a small transparent margin.
    const float rx = picture.width / 2 - 2, ry = picture.height / 2 - 2;
    // A picture of 4 points or less in either direction has no patch left, and the division below
    // would fail on 0.
    if (rx <= 0 || ry <= 0) return false;
    const float dx = (local.x - picture.width / 2) / rx, dy = (local.y - picture.height / 2) / ry;
    return dx * dx + dy * dy <= 1;
}

// With the balloon's left edge at 600, part 2 is aimed at (600 + 258, 600) = (858, 600). A part
// outside 1 to 4 gives the zero point.
CCPoint Game_ShootBalloon::aimPointFor(int part, float balloonLeft)
{
    if (part < 1 || part > kParts) return CCPointZero;
    return ccp(balloonLeft + kAim[part - 1].x, kAim[part - 1].y);
}

// Builds what does not depend on the question. Small missing pictures are skipped, but without
// either balloon it fails, and scene() then returns null.
bool Game_ShootBalloon::init()
{
    if (!CCLayer::init()) return false;
    for (const char* sound :
         {"game_ballon_arrow.mp3", "game_ballon_scream1.mp3", "game_ballon_scream2.mp3", "game_ballon_splash.mp3"})
        preloadSoundHelper(sound, false);

    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    struct Tile {
        const char* file;
        CCPoint anchor;
        CCPoint at;
        int tag;
        float seconds;
    };
    // Sky and river each consist of two tiles side by side, 1280 wide, moving left together. The
    // river takes 80 seconds per width and the sky 60, so the sky passes faster.
    const Tile tiles[] = {{"game_ballon_skyL.png", ccp(0, 1), ccp(0, win.height), kTagSkyL, 60.f},
                          {"game_ballon_skyR.png", ccp(0, 1), ccp(1280, win.height), kTagSkyR, 60.f},
                          {"game_ballon_riverL.png", ccp(0, 0), ccp(0, 0), kTagRiverL, 80.f},
                          {"game_ballon_riverR.png", ccp(0, 0), ccp(1280, 0), kTagRiverR, 80.f}};
    for (const Tile& t : tiles) {
        CCSprite* sprite = tile(this, t.file, t.anchor, t.at, t.tag);
        if (!sprite) continue;
        // The move and the wrap repeat as one sequence, so wrapTile() sees a tile exactly when it
        // has finished a full width.
        sprite->runAction(CCRepeatForever::create(
            CCSequence::create(CCMoveBy::create(t.seconds, ccp(-1280, 0)),
                               CCCallFuncN::create(this, callfuncN_selector(Game_ShootBalloon::wrapTile)), nullptr)));
    }

    CCSprite* boyBalloon = CCSprite::create("game_ballon_ballon1.png");
    CCSprite* badBalloon = CCSprite::create("game_ballon_ballon2.png");
    if (!boyBalloon || !badBalloon) return false;
    boyBalloon->setPosition(ccp(0.25f * screenWidth, 510));
    addChild(boyBalloon, 1, kTagBoyBalloon);
    badBalloon->setPosition(ccp(0.75f * screenWidth, 510));
    addChild(badBalloon, 1, kTagBadBalloon);

    CCMenuItemImage* back = CCMenuItemImage::create("game_ballon_back_normal.png", "game_ballon_back_normal.png", this,
                                                    menu_selector(Game_ShootBalloon::onBack));
    if (back) {
        CCMenu* menu = CCMenu::create(back, nullptr);
        menu->setPosition(ccp(70, 700));
        addChild(menu, 1);
    }

    CCMenu* parts = PatchMenu::create();
    parts->setPosition(CCPointZero);
    for (int k = 0; k < kParts; ++k) {
        CCMenuItemImage* part =
            CCMenuItemImage::create(kPatchNormal[k], kPatchPressed[k], this, menu_selector(Game_ShootBalloon::onPart));
        if (!part) continue;
        part->setPosition(kPartAt[k]);
        // Tags run from 100 to 103; onPart() subtracts 99 to get parts 1 to 4.
        part->setTag(kTagPartBase + k);
        parts->addChild(part);
    }
    // As children of the balloon the patches bob with it and vanish with it when it pops. Order 0
    // keeps them below the labels, which are added at 1.
    badBalloon->addChild(parts, 0);

    CCSprite* boy = CCSprite::create("game_ballon_boy.png");
    CCSprite* arm = CCSprite::create("game_ballon_arm.png");
    CCSprite* bow = CCSprite::create("game_ballon_bow_arrow.png");
    CCSprite* badMan = CCSprite::create("game_ballon_bad_man.png");
    if (boy) {
        boy->setPosition(ccp(210, 122));
        // Arm and bow are hung on the boy, so shoot() removes all three by this one tag.
        boyBalloon->addChild(boy, 1, kTagBoy);
        if (arm) {
            arm->setPosition(ccp(75, 87));
            boy->addChild(arm, 1);
        }
        if (bow) {
            // The anchor is also the pivot of the swaying started in startIdleAnimations(), here
            // on the bow's left edge.
            bow->setAnchorPoint(ccp(0, 0.3f));
            bow->setPosition(ccp(75, 50));
            boy->addChild(bow, 0);
        }
    }
    if (badMan) {
        badMan->setPosition(ccp(150, 170));
        badBalloon->addChild(badMan, 1);
    }
    startIdleAnimations(boyBalloon, badBalloon, bow, badMan);
    return true;
}

// Each loop adds up to zero (the bow: -10 + 10 + 10 - 10), so nothing drifts however long the
// pupil waits. Changing one step means changing its counterpart. Null nodes are skipped.
void Game_ShootBalloon::startIdleAnimations(CCNode* boyBalloon, CCNode* badBalloon, CCNode* bow, CCNode* badMan)
{
    for (CCNode* balloon : {boyBalloon, badBalloon})
        if (balloon)
            balloon->runAction(CCRepeatForever::create(
                CCSequence::create(CCMoveBy::create(3.f, ccp(0, 10)), CCMoveBy::create(3.f, ccp(0, -10)), nullptr)));
    if (bow)
        bow->runAction(CCRepeatForever::create(
            CCSequence::create(CCRotateBy::create(1.f, -10), CCRotateBy::create(1.f, 10), CCRotateBy::create(1.f, 10),
                               CCRotateBy::create(1.f, -10), nullptr)));
    if (badMan)
        badMan->runAction(CCRepeatForever::create(
            CCSequence::create(CCMoveBy::create(2.f, ccp(0, 4)), CCMoveBy::create(2.f, ccp(0, -4)), nullptr)));
}

// A tile starting at 0 ends at -1280 and is put back at 1280; its partner goes from 1280 to 0 and
// stays. On the next round they swap roles, so the pair covers the width without a gap.
void Game_ShootBalloon::wrapTile(CCNode* tile)
{
    if (tile->getPositionX() < 0) tile->setPosition(ccp(1280, tile->getPositionY()));
}

// Null for a part outside 1 to 4, before showQuestion() has run, and after a right shot has
// removed the labels.
CCLabelTTF* Game_ShootBalloon::optionLabel(int part)
{
    return part >= 1 && part <= kParts ? options[part - 1] : nullptr;
}

// Puts the question's text on the plank and its options, separated by "|" in "content", on the
// patches in order.
void Game_ShootBalloon::showQuestion()
{
    const Json::Value& question = MiniGame::questionAt(questions, index);
    CCLog("Game_ShootBalloon: question %d of %d", index + 1, SceneChain::questionCount(questions));
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    CCSprite* plank = CCSprite::create("game_ballon_plank.png");
    if (plank) {
        plank->setPosition(ccp(win.width / 2, 80));
        addChild(plank, 1);
        const CCSize size = plank->getContentSize();
        CCLabelTTF* text = CCLabelTTF::create(MiniGame::questionText(question, "text").c_str(), "Arial", 40,
                                              CCSize(size.width - 100, size.height / 2), kCCTextAlignmentLeft,
                                              kCCVerticalTextAlignmentCenter);
        text->setColor(ccc3(18, 18, 18));
        text->setPosition(ccp(size.width / 2, size.height / 2));
        plank->addChild(text);
    }
    CCNode* badBalloon = getChildByTag(kTagBadBalloon);
    const std::vector<std::string> texts = splitString(MiniGame::questionText(question, "content"), "|");
    for (int k = 0; k < kParts && badBalloon; ++k) {
        // Fewer than four options leave the last patches blank; further ones have no patch.
        const std::string text = k < static_cast<int>(texts.size()) ? texts[k] : "";
        CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 40);
        label->setColor(ccc3(255, 0, 0));
        label->setPosition(kLabelAt[k]);
        badBalloon->addChild(label, 1);
        // The balloon owns the label; this pointer is valid just as long as the balloon stands, so
        // resolveHit() clears it.
        options[k] = label;
    }
}

// The first valid tap uses up the scene's shot. The verdict and the score are settled here, before
// the arrow flies; the rest is show.
void Game_ShootBalloon::onPart(CCObject* sender)
{
    if (!canShoot || leaving) return;
    CCNode* button = dynamic_cast<CCNode*>(sender);
    if (!button) return;
    const int part = button->getTag() - 99;
    if (part < 1 || part > kParts) return;
    canShoot = false;
    judge(part);
    CCNode* badBalloon = getChildByTag(kTagBadBalloon);
    // The balloon is centred at three quarters of the screen width and bobs up and down only, so
    // its left edge can be worked out without asking for its current position.
    const float left = 0.75f * screenWidth - (badBalloon ? badBalloon->getContentSize().width / 2 : 0);
    aimPoint = aimPointFor(part, left);
    // The one second wait equals the arrow's flight time in shoot(); the two must be changed
    // together, or the hit is resolved before the arrow lands or after it has stood still.
    runAction(CCSequence::create(CCCallFunc::create(this, callfunc_selector(Game_ShootBalloon::shoot)),
                                 CCDelayTime::create(1.f),
                                 CCCallFunc::create(this, callfunc_selector(Game_ShootBalloon::resolveHit)), nullptr));
}

void Game_ShootBalloon::judge(int part)
{
    // Parts count from 1, options from 0.
    lastRight = MiniGame::isRightOption(MiniGame::questionAt(questions, index), part - 1);
    if (lastRight) ++score;
}

// Shows the aim mark, swaps the boy for his shooting animation and sends off the arrow. A picture
// that cannot be made is left out; the sequence in onPart() runs on regardless.
void Game_ShootBalloon::shoot()
{
    if (CCSprite* aim = SheetAnimation::createSprite(2, "game_ballon_aim.plist", SheetAnimation::Play::Forever, 0.5f)) {
        aim->setAnchorPoint(ccp(0, 0.4f));
        aim->setPosition(aimPoint);
        addChild(aim, 2, kTagAim);
    }
    if (CCNode* boyBalloon = getChildByTag(kTagBoyBalloon)) {
        boyBalloon->removeChildByTag(kTagBoy, true);
        if (CCSprite* shooting =
                SheetAnimation::createSprite(4, "game_ballon_shoot.plist", SheetAnimation::Play::Once, 0.1f)) {
            shooting->setPosition(ccp(210, 122));
            // The animation takes over the boy's place and tag.
            boyBalloon->addChild(shooting, 1, kTagBoy);
        }
    }
    if (CCSprite* arrow = CCSprite::create("game_ballon_arrow.png")) {
        arrow->setPosition(ccp(0.3f * screenWidth, 410));
        addChild(arrow, 2, kTagArrow);
        arrow->runAction(CCMoveTo::create(1.f, aimPoint));
    }
    playEffectHelper("game_ballon_arrow.mp3", false);
}

// Clears aim and arrow, then branches on the verdict stored by judge().
void Game_ShootBalloon::resolveHit()
{
    if (leaving) return;
    removeChildByTag(kTagAim, true);
    removeChildByTag(kTagArrow, true);
    if (lastRight) {
        playEffectHelper("game_ballon_scream1.mp3", false);
        removeChildByTag(kTagBadBalloon, true);
        // The labels went with the balloon, so the pointers would dangle.
        for (int k = 0; k < kParts; ++k) options[k] = nullptr;
        if (CCSprite* pop =
                SheetAnimation::createSprite(16, "game_ballon_ballon2_plist.plist", SheetAnimation::Play::Once, 0.1f)) {
            pop->setPosition(ccp(0.75f * screenWidth, 510));
            addChild(pop, 1);
            pop->runAction(CCMoveBy::create(1.6f, ccp(0, -100)));
        }
        // Run on the layer, since the balloons it might otherwise run on can be gone. Two seconds
        // leave room for the 1.6 second fall.
        runAction(CCSequence::create(CCDelayTime::create(2.f),
                                     CCCallFunc::create(this, callfunc_selector(Game_ShootBalloon::nextQuestion)),
                                     nullptr));
        return;
    }
    CCSprite* rebound = SheetAnimation::createSprite(6, "game_ballon_rebound.plist", SheetAnimation::Play::Once, 0.1f);
    if (!rebound) {
        // With no rebound to fly back, the boy's balloon pops at once, so the game still reaches
        // the next question.
        popOwnBalloon(nullptr);
        return;
    }
    rebound->setPosition(aimPoint);
    // The rebound reuses the arrow's tag, by which popOwnBalloon() removes it.
    addChild(rebound, 2, kTagArrow);
    rebound->runAction(
        CCSequence::create(CCDelayTime::create(0.6f), CCMoveTo::create(1.f, ccp(0.3f * screenWidth, 580)),
                           CCCallFuncN::create(this, callfuncN_selector(Game_ShootBalloon::popOwnBalloon)), nullptr));
}

// Last step of the rebound's own sequence, or a direct call with null. The node passed in is not
// needed, as the tag finds it.
void Game_ShootBalloon::popOwnBalloon(CCNode*)
{
    if (leaving) return;
    playEffectHelper("game_ballon_scream2.mp3", false);
    removeChildByTag(kTagBoyBalloon, true);
    removeChildByTag(kTagArrow, true);
    if (CCSprite* pop =
            SheetAnimation::createSprite(19, "game_ballon_ballon1_plist.plist", SheetAnimation::Play::Once, 0.13f)) {
        pop->setPosition(ccp(0.25f * screenWidth, 510));
        addChild(pop, 1);
        pop->runAction(CCMoveBy::create(2.f, ccp(0, -100)));
    }
    runAction(CCSequence::create(CCDelayTime::create(3.f),
                                 CCCallFunc::create(this, callfunc_selector(Game_ShootBalloon::nextQuestion)),
                                 nullptr));
}

// Both outcomes end here. scene is handed over so that the next question gets a new scene with the
// score carried along.
void Game_ShootBalloon::nextQuestion()
{
    if (leaving) return;
    playEffectHelper("game_ballon_splash.mp3", false);
    index = SceneChain::advance(this, questions, index, score, &Game_ShootBalloon::scene, SceneChain::Transition::Fade,
                                1.0f);
}

void Game_ShootBalloon::onBack(CCObject*)
{
    // stopAllActions() stops the layer's own sequences, but the rebound's runs on its sprite and
    // can still call popOwnBalloon(); the flag catches that.
    leaving = true;
    stopAllActions();
    leaveMiniGame();
}
