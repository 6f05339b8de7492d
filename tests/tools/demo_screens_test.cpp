// Worked demonstrations on screen: the player's timing and pans on the
// stepped clock, the list against the stand-in service (order, reply
// branches, delete), and the recorder from scripted touches to the upload.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "StandinServer.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "tools/CreateDemo.h"
#include "tools/Demo.h"
#include "tools/Player.h"
#include "tools/Recording.h"
#include "tools_support.h"

using namespace cocos2d;
using tools_test::ToolSceneTest;

namespace {

// A line of points (x, y pairs) at an offset.
std::string penLine(int type, int offX, int offY, const std::string& points)
{
    // The line is written without a step, because loading assigns the numbers. The points are one
    // comma-separated run, x before y.
    return "{\"type\":" + std::to_string(type) + ",\"offsetX\":" + std::to_string(offX) +
           ",\"offsetY\":" + std::to_string(offY) + ",\"text\":\"\",\"points\":[" + points + "]}";
}

// The text is pasted in unescaped, so callers must pass a title without quotes or backslashes.
std::string titleLine(const std::string& text)
{
    return "{\"type\":7,\"offsetX\":0,\"offsetY\":0,\"text\":\"" + text + "\"}";
}

// Expects the lines already joined by commas. The height is fixed at 768; only the recorded width
// varies between tests.
std::string document(int width, const std::string& lines)
{
    return "{\"width\":" + std::to_string(width) + ",\"height\":768,\"drawlines\":[" + lines + "]}";
}

// The scene retains the node as its child and is itself autoreleased, so it should be handed to
// the driver straight away.
CCScene* holding(CCNode* node)
{
    CCScene* scene = CCScene::create();
    scene->addChild(node);
    return scene;
}

}  // namespace

// Adds nothing to the base fixture; it gives the player tests a suite name of their own.
class DemoPlayer : public ToolSceneTest {};

TEST_F(DemoPlayer, PansToWhereTheLineWasRecorded)
{
    // The scale is screen over recorded width, but at most 1. The first case scales by 1024 / 1366
    // = 0.7496, so x is 1024 × 0.7496 = 767.6 and y is half the spare height, (768 - 575.7) / 2 =
    // 96.1. In the second nothing is enlarged: half the spare width, 171, is added to 1024 and the
    // offset of 100 taken off, giving 1095. In the third 1024 - 682 = 342.
    struct Case {
        float screen;
        int recorded, offX, offY;
        float x, y;
    } cases[] = {
        {1024, 1366, 0, 0, 767.6f, 96.1f},
        {1366, 1024, 100, 200, 1095, 200},
        {1366, 1366, 682, 768, 342, 768},
    };
    for (const Case& c : cases) {
        // Kept equal to the width handed to the layer, so both describe the same screen.
        screenWidth = c.screen;
        Player* player = Player::layer(nullptr, int(c.screen), 768, 0, 0,
                                       document(c.recorded, penLine(6, c.offX, c.offY, "10,10,40,10")));
        ASSERT_NE(player, nullptr);
        EXPECT_NEAR(player->canvasX(0), c.x, 0.1f) << c.recorded << " on " << c.screen;
        EXPECT_NEAR(player->canvasY(0), c.y, 0.1f) << c.recorded << " on " << c.screen;
        EXPECT_NEAR(player->getCanvas()->getScale(), std::min(1.f, c.screen / c.recorded), 1e-4f) << c.recorded;
    }
}

TEST_F(DemoPlayer, PlaysLinesInOrderWithPansTitlesPausesAndSpeeds)
{
    // Line 0 (12 display points) slides in first, the title holds 1.5 s,
    // line 2 shares line 0's pan (102 points, no wait), line 3 pans again.
    const std::string text = document(1366, penLine(2, 0, 0, "100,100,130,100") + "," + titleLine("Step 2") + "," +
                                                penLine(3, 0, 0, "200,100,200,400") + "," +
                                                penLine(5, 100, 200, "300,300,330,300"));
    // The point counts follow from the 3-unit spacing: 30 units give 11 points and the repeated
    // first one, 12 in all, and 300 units give 101 + 1 = 102.
    Player* player = Player::layer(nullptr, 1366, 768, 0, 0, text);
    driver.run(holding(player));
    CCRenderTexture* canvas = player->getCanvas();
    EXPECT_EQ(canvas->getPosition().x, 1366) << "the canvas starts at the clip's corner";

    // Half a second falls inside the 0.9 s slide, so the line is current but has no dabs yet.
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(player->getCurrentLine(), 0);
    EXPECT_EQ(player->dabCount(), 0u) << "nothing is drawn while the canvas slides in";
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(player->getCurrentLine(), 1) << "line 0 took 0.9 s of pan and 12 × 3 ms";
    EXPECT_EQ(player->dabCount(), 12u);
    // Half the screen width is added and half the canvas width taken off. Both are 683 here, so
    // the canvas rests at 1024.
    EXPECT_NEAR(canvas->getPosition().x, 1024 + 683 - 683, 0.5f);

    driver.advanceSeconds(1.3f);
    EXPECT_EQ(player->getCurrentLine(), 1) << "the title still holds";
    driver.advanceSeconds(0.3f);
    EXPECT_EQ(player->getCurrentLine(), 2);
    // Pause in the middle of line 2 and ask for speed: the line finishes,
    // the next one waits.
    player->setPaused(true);
    player->setSpeed(1);
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(player->getCurrentLine(), 3) << "the line being drawn finishes";
    EXPECT_EQ(player->dabCount(), 12u + 102u);
    driver.advanceSeconds(2);
    EXPECT_EQ(player->getCurrentLine(), 3) << "no new line while paused";
    player->setPaused(false);
    driver.advanceSeconds(0.2f);
    EXPECT_EQ(player->getCurrentLine(), 3) << "a quick pan still takes 0.3 s";
    driver.advanceSeconds(0.2f);
    EXPECT_TRUE(player->isFinished());
    // The last line was recorded at offset (100, 200): the canvas moves left by the first number
    // and up by the second.
    EXPECT_NEAR(canvas->getPosition().x, 1024 - 100, 0.5f);
    EXPECT_NEAR(canvas->getPosition().y, 200, 0.5f);

    // Replay starts over, slide included, even from a paused line.
    player->replay();
    EXPECT_EQ(player->getCurrentLine(), 0);
    driver.advanceSeconds(0.1f);
    player->setPaused(true);
    player->replay();
    player->setPaused(false);
    // Long enough for a whole new slide of 0.3 s and the 12 points, but well short of the end of
    // the title after them.
    driver.advanceSeconds(0.4f);
    EXPECT_EQ(player->getCurrentLine(), 1) << "quick: line 0 is played again, not skipped";
}

TEST_F(DemoPlayer, StepTitlesBeforeTheFirstLineStillLetTheCanvasSlideIn)
{
    const std::string text = document(1366, titleLine("Step 1") + "," + penLine(5, 0, 0, "300,400,340,400"));
    Player* player = Player::layer(nullptr, 1366, 768, 0, 0, text);
    driver.run(holding(player));
    // The title takes 1.5 s, the slide 0.9 s and the 15 points about 0.05 s, so everything is over
    // by about 2.45 s.
    driver.advanceSeconds(3);
    ASSERT_TRUE(player->isFinished());
    EXPECT_NEAR(player->getCanvas()->getPosition().x, 1024, 0.5f) << "slid into place, not left at the corner";
    EXPECT_NEAR(player->getCanvas()->getPosition().y, 0, 0.5f);
}

// A stored demonstration comes from the service and may run to megabytes:
// the log gets its beginning only.
TEST_F(DemoPlayer, ALongDemonstrationReachesTheLogAsItsBeginningOnly)
{
    std::string points = "100,200";
    // The remainder keeps x between 100 and 999, so each step adds exactly 8 characters and the
    // text grows to about 25,000 points.
    for (int i = 1; points.size() < 200000; ++i) points += "," + std::to_string(100 + i % 900) + ",200";
    const std::string text = document(1366, penLine(5, 0, 0, points));
    ASSERT_NE(Player::layer(nullptr, 1366, 768, 0, 0, text), nullptr);
    // The start of the text must still be logged, so leaving the message out altogether would fail
    // too. The layer is created but never run: the message is written at creation.
    EXPECT_TRUE(driver.logContains("DBG->Player::layer->demoData : " + text.substr(0, 40)));
    // Looks at every logged line, not just the one above, so the full text cannot slip in through
    // another message.
    size_t longest = 0;
    for (const std::string& line : driver.log()) longest = std::max(longest, line.size());
    EXPECT_LT(longest, 1000u) << "a log line holds " << longest << " characters of a " << text.size()
                              << "-byte demonstration";
}

TEST_F(DemoPlayer, AnEmptyOrBrokenDemonstrationIsFinishedAtOnce)
{
    // An empty text, a cut-off one, a root that is an array, and a line without points. The last
    // does have a line but nothing to draw.
    for (const char* text : {"", "{", "[]", "{\"drawlines\":[{\"type\":6}]}"}) {
        Player* player = Player::layer(nullptr, 1366, 768, 0, 0, text);
        driver.run(holding(player));
        // Longer than the usual 0.9 s slide, so a line that pans before finding nothing to draw is
        // finished as well.
        driver.advanceSeconds(1.5f);
        EXPECT_TRUE(player->isFinished()) << text;
        EXPECT_EQ(player->dabCount(), 0u) << text;
    }
}

// ---------------------------------------------------------------- the list and the recorder

class DemoWithService : public ToolSceneTest {
protected:
    // The server has to be started before its address is read: port 0 lets the system pick a free
    // port, so the address is known only afterwards.
    DemoWithService()
    {
        server = std::make_unique<standin::Server>(driver.dataDir() + "standin-data");
        server->start(0);
        configureEndpoints(server->baseUrl(), server->baseUrl());
        currentUserId = "1";
        sessionKey = "k-mia-0001";
        // The point filter is reset through the class, not through a recorder, so its state could
        // otherwise carry over from an earlier test and affect the first touches of this one.
        Recording::resetPointFilter();
    }
    // Stops the server while it still exists and before the base fixture is torn down, as members
    // and bases are destroyed after this body.
    ~DemoWithService() override { server->stop(); }

    // Opens the list above an empty scene and returns once the loading child is gone. The two
    // built-in texts q and p are optional, and Demo::scene takes them in the other order, p before
    // the question and q after it.
    Demo* openList(const std::string& question, const std::string& q = "", const std::string& p = "")
    {
        // The empty scene at the bottom is why later checks expect a scene count of 2 while a page
        // is open.
        driver.run(CCScene::create());
        CCDirector::sharedDirector()->pushScene(Demo::scene("", "101", p, question, q, "1", "k-mia-0001"));
        driver.advance(2);
        Demo* demo = driver.findRunning<Demo>();
        if (demo) driver.stepUntil([demo, this] { return !demo->getChildByTag(Demo::TAG_LIST_LOADING); }, 10);
        driver.advance(2);
        // Looks the page up again instead of returning the earlier pointer, because pages can
        // replace one another while the reply is handled. The result is null when no list is
        // running, so callers check it.
        return driver.findRunning<Demo>();
    }

    // Null when no prompt is on screen; the tests use that to tell an empty list from a filled
    // one.
    PromptBox* prompt() { return driver.findRunning<PromptBox>(); }

    std::unique_ptr<standin::Server> server;
};

TEST_F(DemoWithService, ListsBuiltInEntriesThenStoredOnesNewestFirst)
{
    const std::string q = document(1366, penLine(1, 0, 0, "1,1,9,9"));
    const std::string p = document(1366, penLine(2, 0, 0, "5,5,9,9"));
    Demo* demo = openList("1010101", q, p);
    ASSERT_NE(demo, nullptr);
    // Later lines index up to entry 2, so a shorter list has to stop the test here.
    ASSERT_EQ(demo->getDemoTexts().size(), 3u);
    EXPECT_EQ(demo->getDemoTexts()[0], q);
    EXPECT_EQ(demo->getDemoTexts()[1], p);
    EXPECT_EQ(demo->getDemoIds()[0], "0");
    EXPECT_EQ(demo->getDemoIds()[1], "0");
    EXPECT_EQ(demo->getDemoIds()[2], "1") << "the stand-in's seeded demonstration";
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the name begins with the label.
    EXPECT_EQ(demo->getDemoNames()[2].rfind(LanguagePack::getStringForKey("user_demo"), 0), 0u)
        << demo->getDemoNames()[2];
    EXPECT_FALSE(demo->getDeleteButton()->isEnabled()) << "a built-in entry cannot be deleted";
    const auto sent = server->requests("/get_demo");
    ASSERT_EQ(sent.size(), 1u);
    // Compares the whole body, so the order of the parameters is fixed as well as their values.
    EXPECT_EQ(sent[0].body, "user_id=1&key=k-mia-0001&question_id=1010101");
    EXPECT_EQ(prompt(), nullptr);

    // Quick switches slow off, and the reverse.
    driver.tap(demo->getSlowToggle());
    // Speed is -1 for slow and 1 for quick. The two toggles exclude each other, so turning quick
    // on sets the slow one back to index 0.
    EXPECT_EQ(demo->getPlayer()->getSpeed(), -1);
    driver.tap(demo->getQuickToggle());
    EXPECT_EQ(demo->getPlayer()->getSpeed(), 1);
    EXPECT_EQ(demo->getSlowToggle()->getSelectedIndex(), 0u);

    // The list slides in; choosing the stored entry plays it and enables delete.
    driver.tap(demo->getListToggle());
    // The bar needs the time to finish sliding. Open, it stands at the screen width; closed, one
    // bar width further right.
    driver.advanceSeconds(1.1f);
    EXPECT_NEAR(demo->getListBar()->getPositionX(), screenWidth, 0.5f);
    // A node without children returns null from getChildren, so the search runs only when the bar
    // has been filled.
    ASSERT_TRUE(driver.tap(demo->getListBar()->getChildren() ? driver.find(demo->getListBar(), "*/412") : nullptr));
    EXPECT_EQ(demo->getSelected(), 2);
    EXPECT_TRUE(demo->getDeleteButton()->isEnabled());
    driver.advanceSeconds(1.1f);
    EXPECT_NEAR(demo->getListBar()->getPositionX(), screenWidth + demo->getListBar()->getContentSize().width, 0.5f)
        << "the list closes after a choice";

    // The seeded demonstration belongs to nobody: the server refuses.
    driver.tap(demo->getDeleteButton());
    driver.stepUntil([this] { return driver.findRunning<MEMessageBox>() != nullptr; }, 10);
    EXPECT_NE(driver.findRunning<MEMessageBox>(), nullptr) << "delete_failed";
}

TEST_F(DemoWithService, FailedListRepliesShowBuiltInsOrThePrompt)
{
    const std::string q = document(1366, penLine(1, 0, 0, "1,1,9,9"));
    // Four ways to fail: a dropped connection, a reply that is not JSON, a refusal with status
    // zero, and a success status whose demos is an object instead of a list. The page must treat
    // them alike.
    for (int mode = 0; mode < 4; ++mode) {
        auto& f = server->faults();
        // Each fault is set for two requests because the list is opened twice per round, once with
        // a built-in entry and once with none.
        if (mode == 0) f.closeConnection("/get_demo", 2);
        if (mode == 1) f.nonJson("/get_demo", 2);
        if (mode == 2) f.statusZero("/get_demo", "key is not right", 2);
        if (mode == 3) f.replaceReply("/get_demo", "{\"status\":\"1\",\"demos\":{\"x\":1}}", 200, 2);
        Demo* demo = openList("1010101", q);
        ASSERT_NE(demo, nullptr) << mode;
        EXPECT_EQ(demo->getDemoTexts().size(), 1u) << "only the built-in entry, mode " << mode;
        EXPECT_EQ(prompt(), nullptr) << mode;
        demo = openList("1010101");
        ASSERT_NE(demo, nullptr) << mode;
        EXPECT_TRUE(demo->getDemoTexts().empty()) << mode;
        EXPECT_NE(prompt(), nullptr) << "nothing to show: the prompt, mode " << mode;
        // Drops whatever is left of this round's fault so that the next one starts with a normal
        // server.
        f.clearAll();
    }
}

TEST_F(DemoWithService, RecordUploadListPlayAndDelete)
{
    // No demonstration yet: the prompt's right button opens the recorder in
    // the list's place.
    Demo* demo = openList("1030101");
    ASSERT_NE(demo, nullptr);
    ASSERT_NE(prompt(), nullptr);
    driver.tap(prompt()->getRightButton());
    driver.advance(3);
    CreateDemo* recorder = driver.findRunning<CreateDemo>();
    ASSERT_NE(recorder, nullptr);
    // The empty scene and the recorder: had the recorder been pushed on top of the list, the count
    // would be 3.
    EXPECT_EQ(CCDirector::sharedDirector()->getSceneCount(), 2u) << "the recorder took the list's place";

    // An empty drawing is not sent.
    driver.tap(recorder->getMenu()->getChildByTag(CreateDemo::TAG_UPLOAD));
    driver.advance(2);
    EXPECT_NE(driver.findRunning<MEMessageBox>(), nullptr) << "no_data";
    EXPECT_TRUE(server->requests("/save_demos").empty());
    // The box has to go before the drawing starts, and a later search for a message box must not
    // find this one.
    driver.findRunning<MEMessageBox>()->removeFromParent();

    // One stroke is one line, however it starts; points closer than 2 are dropped.
    DemoData* doc = recorder->getSurface()->getDocument();
    // Five touches give four points: (501, 300) is only 1 away from the first and is dropped,
    // while the point where the finger lifts is kept.
    driver.touchDown(ccp(500, 300));
    driver.touchMove(ccp(501, 300));
    driver.touchMove(ccp(520, 300));
    driver.touchMove(ccp(540, 310));
    driver.touchUp(ccp(560, 310));
    ASSERT_EQ(doc->getLineCount(), 1) << "no stray one-point line";
    // Canvas (500, 1068): the screen shows canvas y from 768 up.
    EXPECT_EQ(doc->getPointCount(0), 4);
    EXPECT_EQ(doc->getPointX(0, 0), 500);
    EXPECT_EQ(doc->getPointY(0, 0), 1068);
    // No pen has been chosen yet, so 6 is the type the recorder starts with.
    EXPECT_EQ(doc->getLineType(0), 6);

    // Pan from the right edge, then draw: the line keeps the pan.
    driver.touchDown(ccp(screenWidth - 5, 400));
    driver.touchMove(ccp(screenWidth - 205, 500));
    driver.touchUp(ccp(screenWidth - 305, 600));
    EXPECT_EQ(recorder->getSurface()->getOffsetX(), 300);
    EXPECT_EQ(recorder->getSurface()->getOffsetY(), 200);
    // Pen buttons are tagged from the eraser's tag upwards, and the distance from it becomes the
    // type of the line, here 5.
    driver.tap(recorder->getMenu()->getChildByTag(CreateDemo::TAG_ERASER + 5));
    driver.drag(ccp(600, 200), ccp(700, 200), 5);
    ASSERT_EQ(doc->getLineCount(), 2);
    EXPECT_EQ(doc->getLineType(1), 5);
    EXPECT_EQ(doc->getLineOffsetX(1), 300);
    EXPECT_EQ(doc->getLineOffsetY(1), 200);
    // The drag starts at screen x 600, and 600 + 300 = 900.
    EXPECT_EQ(doc->getPointX(1, 0), 900) << "canvas x = screen x + offset x";

    // The slider sets the question picture's opacity.
    driver.drag(ccp(680, 56), ccp(710, 56), 3);
    // The drag ends halfway along the range: 127 is half of 255, rounded down.
    EXPECT_EQ(recorder->getOpacity(), 127);

    // Copied before the upload, because the document comes from the recorder's surface and the
    // recorder makes way for the list once the upload succeeds.
    const std::string stored = doc->toCompactString();
    driver.tap(recorder->getMenu()->getChildByTag(CreateDemo::TAG_UPLOAD));
    driver.tap(recorder->getMenu()->getChildByTag(CreateDemo::TAG_UPLOAD));
    driver.stepUntil([this] { return driver.findRunning<Demo>() != nullptr; }, 10);
    driver.advance(3);
    const auto saved = server->requests("/save_demos");
    ASSERT_EQ(saved.size(), 1u) << "a second press while saving is ignored";
    // Only the beginning is compared here; the parsed parameter below checks that the document
    // itself came through whole.
    EXPECT_EQ(saved[0].body.rfind("user_id=1&key=k-mia-0001&question_id=1030101&demo={", 0), 0u) << saved[0].body;
    EXPECT_EQ(saved[0].params.at("demo"), stored) << "the document arrives intact";

    demo = driver.findRunning<Demo>();
    ASSERT_NE(demo, nullptr);
    driver.stepUntil([demo] { return !demo->getChildByTag(Demo::TAG_LIST_LOADING); }, 10);
    driver.advance(2);
    // This question had no entries at first, so the single one must be the upload, and as a stored
    // entry it can be deleted.
    ASSERT_EQ(demo->getDemoTexts().size(), 1u);
    EXPECT_EQ(demo->getDemoTexts()[0], stored);
    EXPECT_TRUE(demo->getDeleteButton()->isEnabled());
    // Covers the 0.9 s slide, during which nothing is drawn, and leaves time for the first dabs.
    driver.advanceSeconds(1.5f);
    EXPECT_GT(demo->getPlayer()->dabCount(), 0u) << "the new demonstration plays";

    // Deleting it reloads the list, which is then empty.
    driver.tap(demo->getDeleteButton());
    // Waits for a different page to appear. The old pointer is only compared here, never followed,
    // since the page behind it may already be gone.
    driver.stepUntil([this, demo] { return driver.findRunning<Demo>() != demo; }, 10);
    driver.advance(3);
    Demo* fresh = driver.findRunning<Demo>();
    ASSERT_NE(fresh, nullptr);
    driver.stepUntil([fresh] { return !fresh->getChildByTag(Demo::TAG_LIST_LOADING); }, 10);
    driver.advance(2);
    EXPECT_TRUE(fresh->getDemoTexts().empty());
    EXPECT_NE(prompt(), nullptr);
    // Deleting swaps the list for a fresh one instead of stacking it, so the count is still 2.
    EXPECT_EQ(CCDirector::sharedDirector()->getSceneCount(), 2u);
}

TEST_F(DemoWithService, BackDuringARequestLeavesThePageBelowInPlace)
{
    // The list request is slow; back pops the list at once and the late
    // reply changes nothing.
    server->faults().slow("/get_demo", 800, 1);
    // The scene below is remembered so that later checks can compare the exact scene, not just the
    // number of scenes.
    driver.run(CCScene::create());
    CCScene* below = CCDirector::sharedDirector()->getRunningScene();
    CCDirector::sharedDirector()->pushScene(Demo::scene("", "", "", "1030101", "", "1", "k-mia-0001"));
    driver.advance(2);
    Demo* demo = driver.findRunning<Demo>();
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(driver.tap(driver.find(demo, "*/400")));
    // Just a few frames, far less than the delayed reply needs, so the page closes while its
    // request is still open.
    driver.advance(2);
    EXPECT_EQ(CCDirector::sharedDirector()->getRunningScene(), below);
    // Waits until no request is open, then runs a few more frames so that a late reply is handed
    // over before the checks. Without this wait they could pass simply because the reply had not
    // come yet.
    driver.stepUntil([] { return extension::CCHttpClient::getInstance()->pendingCount() == 0; }, 10);
    driver.advance(3);
    EXPECT_EQ(CCDirector::sharedDirector()->getRunningScene(), below) << "no second pop";
    EXPECT_EQ(driver.findRunning<PromptBox>(), nullptr);

    // The same for an upload: back while it runs.
    CCDirector::sharedDirector()->pushScene(CreateDemo::scene("", "1030101", "1"));
    driver.advance(2);
    CreateDemo* recorder = driver.findRunning<CreateDemo>();
    ASSERT_NE(recorder, nullptr);
    // A stroke is needed first, as an empty drawing is never sent and there would be no request to
    // interrupt.
    driver.drag(ccp(500, 300), ccp(600, 300), 4);
    // Set before the press, so that the upload is still running when back is tapped right after
    // it.
    server->faults().slow("/save_demos", 800, 1);
    driver.tap(recorder->getMenu()->getChildByTag(CreateDemo::TAG_UPLOAD));
    driver.tap(recorder->getMenu()->getChildByTag(CreateDemo::TAG_BACK));
    driver.advance(2);
    EXPECT_EQ(CCDirector::sharedDirector()->getRunningScene(), below);
    driver.stepUntil([] { return extension::CCHttpClient::getInstance()->pendingCount() == 0; }, 10);
    driver.advance(3);
    EXPECT_EQ(CCDirector::sharedDirector()->getRunningScene(), below) << "the late upload reply opens no list";
    // Only the scene below is left: the late reply neither popped it nor put a list on top.
    EXPECT_EQ(CCDirector::sharedDirector()->getSceneCount(), 1u);
}

TEST_F(DemoWithService, UploadReplyBranchesKeepTheDrawing)
{
    driver.run(CCScene::create());
    CCDirector::sharedDirector()->pushScene(CreateDemo::scene("", "1030101", "1"));
    driver.advance(2);
    CreateDemo* recorder = driver.findRunning<CreateDemo>();
    ASSERT_NE(recorder, nullptr);
    // One stroke serves all three rounds, which works only if each failed upload leaves the
    // drawing as it was.
    driver.drag(ccp(500, 300), ccp(600, 300), 4);
    for (int mode = 0; mode < 3; ++mode) {
        if (mode == 0) server->faults().closeConnection("/save_demos", 1);
        if (mode == 1) server->faults().nonJson("/save_demos", 1);
        if (mode == 2) server->faults().statusZero("/save_demos", "no", 1);
        driver.tap(recorder->getMenu()->getChildByTag(CreateDemo::TAG_UPLOAD));
        driver.stepUntil([this] { return driver.findRunning<MEMessageBox>() != nullptr; }, 10);
        MEMessageBox* box = driver.findRunning<MEMessageBox>();
        ASSERT_NE(box, nullptr) << mode;
        // The saving state has to end with the failure, otherwise the next round's press would be
        // ignored.
        EXPECT_FALSE(recorder->isSaving()) << mode;
        EXPECT_EQ(recorder->getSurface()->getDocument()->getLineCount(), 1) << mode;
        EXPECT_EQ(driver.findRunning<CreateDemo>(), recorder) << mode;
        // A box left over from this round would end the next round's wait at once, before its
        // reply arrived.
        box->removeFromParent();
    }
}

TEST_F(DemoWithService, HiddenBarsComeBackAndClearKeepsThePan)
{
    Demo* demo = openList("1010101", document(1366, penLine(1, 0, 0, "1,1,9,9")));
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(driver.tap(driver.find(demo->getBottomBar(), "*/402")));
    driver.advanceSeconds(1.1f);
    // Hidden means moved 100 down, out of view; the bar still exists and comes back to 0.
    EXPECT_NEAR(demo->getBottomBar()->getPositionY(), -100, 0.5f);
    driver.tap(ccp(600, 400));
    driver.advanceSeconds(1.1f);
    EXPECT_NEAR(demo->getBottomBar()->getPositionY(), 0, 0.5f) << "any tap brings the control bar back";

    // Pushed on top of the list, which stays underneath for the rest of this test.
    CCDirector::sharedDirector()->pushScene(CreateDemo::scene("", "1010101", "1"));
    driver.advance(2);
    CreateDemo* recorder = driver.findRunning<CreateDemo>();
    ASSERT_NE(recorder, nullptr);
    CCNode* upload = recorder->getMenu()->getChildByTag(CreateDemo::TAG_UPLOAD);
    driver.tap(recorder->getMenu()->getChildByTag(CreateDemo::TAG_HIDE));
    driver.advanceSeconds(1.1f);
    EXPECT_TRUE(recorder->isToolbarHidden());
    // The buttons rest at y 56 and move down by 100 to -44, while the left handle is shown so that
    // the toolbar can be brought back.
    EXPECT_NEAR(upload->getPositionY(), 56 - 100, 0.5f);
    EXPECT_TRUE(numiko::testing::EngineDriver::isShown(recorder->getChildByTag(CreateDemo::TAG_HANDLE_LEFT)));
    // In move mode every touch pans; the pan is clamped to the canvas.
    driver.tap(ccp(40, 40));  // the hide toggle again
    driver.advanceSeconds(1.1f);
    EXPECT_FALSE(recorder->isToolbarHidden());
    // The button's position is relative to the menu, so it is converted to screen coordinates for
    // the tap.
    driver.tap(upload->getParent()->convertToWorldSpace(
        recorder->getMenu()->getChildByTag(CreateDemo::TAG_MOVE)->getPosition()));
    EXPECT_TRUE(recorder->isMoveMode());
    // Asks for 2700 across and 1700 up. The pan stops where the canvas ends: 682 + 1366 = 2048
    // wide and 768 + 768 = 1536 high.
    driver.drag(ccp(700, 300), ccp(-2000, 2000), 5);
    EXPECT_EQ(recorder->getSurface()->getOffsetX(), 682) << "1366 wide: the pan stops at 682";
    EXPECT_EQ(recorder->getSurface()->getOffsetY(), 768);
    EXPECT_EQ(recorder->getSurface()->getDocument()->getLineCount(), 0) << "moving draws nothing";
    driver.tap(recorder->getMenu()->getChildByTag(CreateDemo::TAG_ERASER + 2));
    EXPECT_FALSE(recorder->isMoveMode()) << "choosing a pen returns to drawing";
    driver.drag(ccp(500, 300), ccp(600, 300), 4);
    // The new line records the clamped pan, not the distance the finger moved.
    EXPECT_EQ(recorder->getSurface()->getDocument()->getLineOffsetX(0), 682);
    driver.tap(recorder->getMenu()->getChildByTag(CreateDemo::TAG_CLEAR));
    // Clearing removes every line, so no step is left, but the view stays where the user had moved
    // it.
    EXPECT_EQ(recorder->getSurface()->getDocument()->getCountSteps(), 0);
    EXPECT_EQ(recorder->getSurface()->getOffsetX(), 682) << "clear keeps the pan";
}
