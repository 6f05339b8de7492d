// Message and prompt boxes, touch blockers and the stepping action.
#include <algorithm>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/CCActionCustom.h"
#include "app/ForbidTouchLayer.h"
#include "app/MEMessageBox.h"

USING_NS_CC;
using numiko::testing::EngineDriver;

TEST(BoxText, ShortMessagesStartOnTheSecondLine)
{
    const std::string three = "数";  // three bytes in UTF-8
    std::string thirteen, fourteen;
    for (int i = 0; i < 13; ++i) thirteen += three;
    fourteen = thirteen + three;
    const struct {
        std::string message;
        bool lineBreak;
    } cases[] = {
        {std::string(39, 'a'), true}, {std::string(40, 'a'), false}, {"", true}, {thirteen, true}, {fourteen, false},
    };
    for (const auto& c : cases) {
        const std::string shown = boxMessageText(c.message);
        EXPECT_EQ(shown, c.lineBreak ? "\n" + c.message : c.message) << c.message.size() << " bytes";
    }
}

namespace {

// A screen that asks a question and records the answers, noting whether the
// box was still on screen when the answer arrived.
class AskingLayer : public MEPromptBox {
public:
    static AskingLayer* create()
    {
        AskingLayer* layer = new AskingLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void onLeftButtonClicked() override { record("left"); }
    void onRightButtonClicked() override { record("right"); }

    std::vector<std::string> answers;
    std::vector<bool> boxShownAtAnswer;

private:
    void record(const char* answer)
    {
        answers.push_back(answer);
        boxShownAtAnswer.push_back(dynamic_cast<PromptBox*>(getChildByTag(MEPromptBox::kTagPromptBox)) != nullptr);
    }
};

// Counts the touches that reach it (priority 0, after every box).
class TouchCounter : public CCLayer {
public:
    static TouchCounter* create()
    {
        TouchCounter* layer = new TouchCounter();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void onEnter() override
    {
        CCLayer::onEnter();
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    void onExit() override
    {
        CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        CCLayer::onExit();
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        ++touches;
        return true;
    }
    int touches = 0;
};

CCPoint worldOf(CCNode* node) { return EngineDriver::worldCenter(node); }

class Boxes : public AppSceneTest {
protected:
    Boxes()
    {
        scene = CCScene::create();
        counter = TouchCounter::create();
        scene->addChild(counter);
        screen = AskingLayer::create();
        scene->addChild(screen);
        driver.run(scene);
    }

    CCScene* scene = nullptr;
    TouchCounter* counter = nullptr;
    AskingLayer* screen = nullptr;
};

}  // namespace

TEST_F(Boxes, OnlyTheTopBoxTakesTapsAndTheAnswerComesBeforeTheBoxCloses)
{
    ForbidTouchLayer* blocker = ForbidTouchLayer::create();
    screen->addChild(blocker, 1, 77);
    MEMessageBox* message = MEMessageBox::create("网络连不上", screen, 10, 20);
    screen->showPromptBox("要保存吗？", "好", "不要");
    driver.advance();
    PromptBox* prompt = dynamic_cast<PromptBox*>(screen->getChildByTag(MEPromptBox::kTagPromptBox));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getZOrder(), 257);
    const CCPoint ok = worldOf(message->getOkButton());
    const CCPoint left = worldOf(prompt->getLeftButton());

    // The message box's OK lies between the prompt's buttons: the prompt
    // takes the tap and stays, and the message box stays too.
    driver.tap(ok);
    EXPECT_EQ(screen->getChildByTag(MEPromptBox::kTagPromptBox), prompt);
    EXPECT_EQ(screen->getChildByTag(20), message);
    EXPECT_TRUE(screen->answers.empty());

    driver.tap(left);
    ASSERT_EQ(screen->answers, std::vector<std::string>{"left"});
    EXPECT_TRUE(screen->boxShownAtAnswer[0]) << "the answer must arrive while the box is still shown";
    EXPECT_EQ(screen->getChildByTag(MEPromptBox::kTagPromptBox), nullptr);

    // Now the message box is on top of the blocker.
    driver.tap(ok);
    EXPECT_EQ(screen->getChildByTag(20), nullptr);
    EXPECT_EQ(screen->getChildByTag(77), blocker);

    // Then the blocker swallows everything; nothing reaches the screen below.
    driver.tap(ccp(100, 100));
    EXPECT_EQ(screen->getChildByTag(77), blocker);
    EXPECT_EQ(counter->touches, 0);
}

TEST_F(Boxes, RightButtonAndTapsBesideTheButtons)
{
    screen->showPromptBox("换一本书吗？", "换", "不换");
    driver.advance();
    PromptBox* prompt = dynamic_cast<PromptBox*>(screen->getChildByTag(MEPromptBox::kTagPromptBox));
    ASSERT_NE(prompt, nullptr);
    driver.tap(ccp(20, 20));  // outside the box: stays open
    EXPECT_EQ(screen->getChildByTag(MEPromptBox::kTagPromptBox), prompt);
    driver.tap(worldOf(prompt->getBackground()));  // on the message: stays open
    EXPECT_EQ(screen->getChildByTag(MEPromptBox::kTagPromptBox), prompt);
    driver.tap(worldOf(prompt->getRightButton()));
    EXPECT_EQ(screen->answers, std::vector<std::string>{"right"});
    EXPECT_EQ(screen->getChildByTag(MEPromptBox::kTagPromptBox), nullptr);
    EXPECT_EQ(counter->touches, 0);
}

TEST_F(Boxes, PressingOkMovingOffAndReleasingKeepsTheBox)
{
    MEMessageBox* message = MEMessageBox::create("短消息", screen, 5, 9);
    driver.advance();
    CCSprite* ok = message->getOkButton();
    const std::string normal = EngineDriver::textureFile(ok);
    EXPECT_NE(normal.find("MEMessageBox_OK.png"), std::string::npos) << normal;

    driver.touchDown(worldOf(ok));
    driver.advance();
    EXPECT_NE(EngineDriver::textureFile(ok).find("MEMessageBox_OK-act.png"), std::string::npos);
    driver.touchMove(ccp(100, 100));
    driver.advance();
    EXPECT_EQ(EngineDriver::textureFile(ok), normal);
    driver.touchUp(ccp(100, 100));
    driver.advance();
    EXPECT_EQ(screen->getChildByTag(9), message);
    EXPECT_EQ(EngineDriver::textureFile(ok), normal);
    EXPECT_EQ(counter->touches, 0);  // the box took the touch

    driver.tap(worldOf(ok));
    EXPECT_EQ(screen->getChildByTag(9), nullptr);
    EXPECT_TRUE(driver.logContains("LanguagePack: string Size = 9 "));
}

// A failure message shown as a new screen opens (a download that failed on
// the way in), then left open while other screens come and go over it: the
// scene changes let go of pictures no one holds, and the pressed OK picture
// is shown by no node until the press. Pressing OK must still show it and
// close the box.
TEST_F(Boxes, OkAfterScreenChangesShowsThePressedPictureAndCloses)
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    CCDirector* director = CCDirector::sharedDirector();
    const char* const pressed[] = {"MEMessageBox_OK-act.png", "MEMessageBox_Button-act.png"};
    for (int otherScreens = 0; otherScreens <= 3; otherScreens += 3) {
        CCScene* next = CCScene::create();
        AskingLayer* layer = AskingLayer::create();
        next->addChild(layer);
        MEMessageBox* message = MEMessageBox::create("下载失败", layer, 5, 9);
        layer->showPromptBox("再试一次吗？", "好", "不要");
        director->replaceScene(next);
        driver.advance(2);
        ASSERT_EQ(director->getRunningScene(), next);
        for (int i = 0; i < otherScreens; ++i) {
            director->pushScene(CCScene::create());
            driver.advance(2);
            director->popScene();
            driver.advance(2);
        }
        for (const char* file : pressed)
            ASSERT_TRUE(cache->hasTexture(file)) << file << " let go after " << otherScreens << " other screens";

        PromptBox* prompt = dynamic_cast<PromptBox*>(layer->getChildByTag(MEPromptBox::kTagPromptBox));
        ASSERT_NE(prompt, nullptr);
        CCSprite* left = prompt->getLeftButton();
        driver.touchDown(worldOf(left));
        driver.advance();
        EXPECT_NE(EngineDriver::textureFile(left).find("MEMessageBox_Button-act.png"), std::string::npos)
            << EngineDriver::textureFile(left) << " after " << otherScreens << " other screens";
        driver.touchUp(worldOf(left));
        driver.advance();
        EXPECT_EQ(layer->answers, std::vector<std::string>{"left"}) << otherScreens << " other screens";

        CCSprite* ok = message->getOkButton();
        driver.touchDown(worldOf(ok));
        driver.advance();
        EXPECT_NE(EngineDriver::textureFile(ok).find("MEMessageBox_OK-act.png"), std::string::npos)
            << EngineDriver::textureFile(ok) << " after " << otherScreens << " other screens";
        driver.touchUp(worldOf(ok));
        driver.advance();
        EXPECT_EQ(layer->getChildByTag(9), nullptr) << "OK closes the box after " << otherScreens << " other screens";
    }
}

TEST_F(Boxes, MessageBoxLayout)
{
    MEMessageBox* message = MEMessageBox::create("你好", screen, 5, 9);
    EXPECT_EQ(message->getOpacity(), 150);
    message->setBackgroundOpacity(0);
    EXPECT_EQ(message->getOpacity(), 0);
    message->setBackgroundOpacity(300);  // the low byte, as the engine keeps it
    EXPECT_EQ(message->getOpacity(), 44);
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    EXPECT_FLOAT_EQ(message->getBackground()->getPositionX(), win.width / 2);
    EXPECT_FLOAT_EQ(message->getBackground()->getPositionY(), win.height / 2);
    EXPECT_FLOAT_EQ(message->getOkButton()->getPositionX(), 275);
    EXPECT_FLOAT_EQ(message->getOkButton()->getPositionY(), 90);
    CCNode* label = EngineDriver::findIf(message, [](CCNode* n) { return dynamic_cast<CCLabelTTF*>(n) != nullptr; });
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(EngineDriver::labelText(label), "\n你好");
}

TEST_F(Boxes, BlockerTapClosesTheMarkedPanelAndItself)
{
    CCNode* panel = CCNode::create();
    screen->addChild(panel, 2, TouchBlockerLayer::PANEL_TAG);
    ForbidMaskLayer* mask = ForbidMaskLayer::create();
    EXPECT_EQ(mask->getOpacity(), 100);
    EXPECT_EQ(ForbidTouchLayer::create()->getOpacity(), 10);
    screen->addChild(mask, 1, 78);
    driver.advance();
    driver.tap(ccp(50, 700));
    EXPECT_EQ(screen->getChildByTag(TouchBlockerLayer::PANEL_TAG), nullptr);
    EXPECT_EQ(screen->getChildByTag(78), nullptr);
    EXPECT_EQ(counter->touches, 0);  // the tap that closed them was swallowed
    driver.tap(ccp(50, 700));
    EXPECT_EQ(counter->touches, 1);  // and now touches reach the screen again
}

TEST_F(Boxes, BlockerNeverAddedDoesNotSwallowTouches)
{
    ForbidTouchLayer* loose = ForbidTouchLayer::create();
    loose->retain();
    driver.tap(ccp(300, 300));
    EXPECT_EQ(counter->touches, 1);
    // Added, removed and added again: it blocks while on screen.
    screen->addChild(loose);
    driver.advance();
    driver.tap(ccp(300, 300));
    EXPECT_EQ(counter->touches, 1);
    loose->removeFromParentAndCleanup(true);
    driver.tap(ccp(300, 300));
    EXPECT_EQ(counter->touches, 2);
    screen->addChild(loose);
    driver.advance();
    driver.tap(ccp(300, 300));
    EXPECT_EQ(counter->touches, 2);
    loose->release();
}

namespace {

// Records the numbers the stepping action hands to update, and the frame.
class StepRecorder : public CCNode {
public:
    static StepRecorder* create()
    {
        StepRecorder* node = new StepRecorder();
        node->init();
        node->autorelease();
        return node;
    }
    void update(float step) override
    {
        steps.push_back(step);
        frames.push_back(frame);
        if (watched) elapsed.push_back(watched->getElapsed());
    }
    std::vector<float> steps;
    std::vector<int> frames;
    std::vector<float> elapsed;  // the action's elapsed time at each step
    int frame = 0;
    CCActionInterval* watched = nullptr;
};

class Stepping : public AppSceneTest {
protected:
    Stepping()
    {
        CCScene* scene = CCScene::create();
        target = StepRecorder::create();
        scene->addChild(target);
        driver.run(scene);
    }
    void runFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            ++target->frame;
            driver.advance();
        }
    }
    StepRecorder* target = nullptr;
};

}  // namespace

TEST_F(Stepping, StepsArriveOnceInOrderAtTheirTimes)
{
    CCActionCustom* action = CCActionCustom::create(0.5f, 4);
    EXPECT_FLOAT_EQ(action->getDuration(), 2.0f);
    target->watched = action;
    target->runAction(action);
    runFrames(110);
    ASSERT_EQ(target->steps, (std::vector<float>{0, 1, 2, 3}));
    // Each step arrives once the elapsed time reaches it: in that frame, or
    // the next when the float sum of 0.02 s frames lands just short of it.
    ASSERT_EQ(target->elapsed.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(target->elapsed[i], 0.5f * (i + 1) - 1e-4f) << "step " << i;
        EXPECT_LT(target->elapsed[i], 0.5f * (i + 1) + 0.04f - 1e-4f) << "step " << i;
    }
    target->watched = nullptr;
    EXPECT_EQ(target->numberOfRunningActions(), 0u);
}

TEST_F(Stepping, SeveralStepsInOneFrame)
{
    target->runAction(CCActionCustom::create(0.005f, 10));
    runFrames(6);
    std::vector<float> expected;
    for (int i = 0; i < 10; ++i) expected.push_back(static_cast<float>(i));
    ASSERT_EQ(target->steps, expected);
    int mostInOneFrame = 0;
    for (size_t i = 0; i < target->frames.size(); ++i) {
        int same = 0;
        for (int f : target->frames) same += f == target->frames[i];
        mostInOneFrame = std::max(mostInOneFrame, same);
    }
    EXPECT_GE(mostInOneFrame, 3);
}

TEST_F(Stepping, NoStepsLongFramesAndRerunning)
{
    target->runAction(CCActionCustom::create(0.5f, 0));
    runFrames(5);
    EXPECT_TRUE(target->steps.empty());

    // One frame longer than the whole duration hands over every step.
    CCActionCustom* action = CCActionCustom::create(0.1f, 5);
    action->retain();
    action->startWithTarget(target);
    action->step(0);
    action->step(10.0f);
    EXPECT_EQ(target->steps, (std::vector<float>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(action->isDone());

    // Running the same action again delivers nothing: it remembers its steps.
    target->steps.clear();
    target->runAction(action);
    runFrames(40);
    EXPECT_TRUE(target->steps.empty());

    // A copy starts from the first step.
    CCActionCustom* copy = static_cast<CCActionCustom*>(action->copy());
    copy->autorelease();
    EXPECT_EQ(copy->getCount(), 5);
    EXPECT_EQ(copy->getDone(), 0);
    target->runAction(copy);
    runFrames(40);
    EXPECT_EQ(target->steps, (std::vector<float>{0, 1, 2, 3, 4}));
    action->release();
}
