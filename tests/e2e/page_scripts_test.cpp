// Page scripts that take the program over, in the real program: the
// lesson's counter page of "First fractions" gets a widget that loops for
// ever when touched, or one that keeps the program busy on every frame. The
// page says it cannot run, OK closes the message, the next page's script
// works, and the way back still leads out. Screenshots go to
// $NUMIKO_SHOTS_DIR when set.
#include <fstream>
#include <sstream>

#include "cocos2d.h"
#include "e2e_support.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// Pixels of a saved frame whose colour is the message box's purple frame.
int boxFramePixels(const std::string& png)
{
    cocos2d::CCImage* image = new cocos2d::CCImage();
    int count = 0;
    if (image->initWithImageFile(png.c_str())) {
        const int stride = image->hasAlpha() ? 4 : 3;
        const unsigned char* data = image->getData();
        const int n = image->getWidth() * image->getHeight();
        for (int i = 0; i < n; ++i) {
            const unsigned char* p = data + i * stride;
            if (p[0] > 150 && p[1] < 110 && p[2] > 200) ++count;
        }
    }
    image->release();
    return count;
}

class PageScripts : public ProgramTest {
protected:
    PageScripts() : ProgramTest("page-scripts") {}

    // The book "First fractions" with the counter page's widget replaced.
    void replaceCounterScript(const std::string& code)
    {
        std::ifstream in(std::string(NUMIKO_STANDIN_CONTENT) + "/books/book_202.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string book = text.str();
        const std::string marker = "@script:tap_counter.js";
        const size_t at = book.find(marker);
        ASSERT_NE(at, std::string::npos);
        book.replace(at, marker.size(), code);
        server->setBookContent(202, book);
    }

    // The program's log of a run through the road; a run that does not end
    // well is a failure (its log is kept in the message).
    std::string runRoad(const Script& s)
    {
        std::ofstream(root + "/input.txt") << s.text();
        const ProgramRun run = runProgram(data, server->baseUrl(), root + "/input.txt", s.frames());
        keepShots(shots);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
        return run.output;
    }

    // A new pupil, the syllabus "Time, shapes and fractions", the book
    // "First fractions", its chapter 2, the lesson and its counter page.
    static void reachCounterPage(Script& s)
    {
        s.registerToFractionsChapter().tap(918, 496).wait(80);  // the lesson
        s.drag(1150, 650, 1000, 650).wait(60);                  // finger left: page 2
    }
};

}  // namespace

TEST_F(PageScripts, AScriptThatNeverReturnsEndsOnlyItsPage)
{
    replaceCounterScript("Numiko.on('touchesBegan', function () { sendToProgram('looping'); while (true) {} });");
    Script s(shots);
    reachCounterPage(s);
    s.shot("ps-01-counter-page");
    s.tap(pageX(410), pageY(410)).wait(20).shot("ps-02-page-cannot-run");  // the looping touch handler
    s.tap(678, 309).wait(10).shot("ps-03-message-closed");                 // the message's OK
    s.tap(pageX(410), pageY(410)).wait(10);                                // nothing of the script runs again
    s.drag(1150, 650, 1000, 650).wait(60).shot("ps-04-page3");             // the next page
    s.tap(pageX(402), pageY(250)).wait(40).shot("ps-05-pie-moved");        // its script runs
    s.tap(48, 720).wait(60).shot("ps-06-sections");                        // the way back
    const std::string log = runRoad(s);
    // Two seconds of the script's own time stop it; on a machine so busy
    // that the program gets less than a fifth of a core, the clock's ten
    // seconds come first. Either way it is stopped once.
    std::string stop = "JS: a script ran longer than 2000 ms and was stopped";
    if (log.find(stop) == std::string::npos) stop = "JS: a script did not return in 10000 ms and was stopped";
    ASSERT_NE(log.find(stop), std::string::npos) << log;
    EXPECT_EQ(log.find(stop), log.rfind(stop)) << "one stop, one line\n" << log;
    EXPECT_TRUE(log.find("JS: a script ran longer than") == std::string::npos ||
                log.find("JS: a script did not return in") == std::string::npos)
        << "one stop, by one of the two limits\n"
        << log;
    EXPECT_EQ(log.find("Data from js: looping"), log.rfind("Data from js: looping"))
        << "the stopped script never ran again\n"
        << log;
    EXPECT_NE(log.find("its script was stopped; the page cannot run"), std::string::npos) << log;
    EXPECT_NE(log.find("Data from js: pie 1000044.png"), std::string::npos) << "the next page's script ran\n" << log;
    EXPECT_EQ(boxFramePixels(shots + "/ps-01-counter-page.png"), 0) << "no message before the touch";
    EXPECT_GT(boxFramePixels(shots + "/ps-02-page-cannot-run.png"), 2000) << "the message shows over the page";
    EXPECT_EQ(boxFramePixels(shots + "/ps-03-message-closed.png"), 0) << "OK closed it";
}

TEST_F(PageScripts, AScriptBusyOnEveryFrameIsStoppedInACountedRunAsSoonAsInAFreeOne)
{
    // Every frame the widget holds the program a second by the clock. A
    // counted run gives each frame 0.02 s whatever it took; the scripts are
    // stopped after about two seconds of their own time all the same, as
    // when the program runs freely, not after two seconds of counted frames:
    // either as over their share of two windows, or, when other programs
    // share the core and the loop gets less of the processor in its second,
    // a frame sooner as frames that held the program longer than one run may
    // at a stretch.
    replaceCounterScript(
        "Numiko.on('update', function () { sendToProgram('busy frame'); var t = Date.now();"
        " while (Date.now() - t < 1000) {} });");
    Script s(shots);
    reachCounterPage(s);
    s.shot("ps-busy-01-stopped");
    s.tap(678, 309).wait(10).shot("ps-busy-02-message-closed");  // the message's OK
    s.tap(48, 720).wait(60).shot("ps-busy-03-sections");         // the way back
    const std::string log = runRoad(s);
    std::string stop = "JS: scripts took more than 100 ms a frame for two seconds and were stopped";
    if (log.find(stop) == std::string::npos) stop = "JS: scripts held the program more than 2000 ms at a stretch";
    ASSERT_NE(log.find(stop), std::string::npos) << log;
    EXPECT_TRUE(log.find("JS: scripts took more than") == std::string::npos ||
                log.find("JS: scripts held the program") == std::string::npos)
        << "one stop, by one of the two rules\n"
        << log;
    EXPECT_EQ(log.find(stop), log.rfind(stop)) << "one stop, one line\n" << log;
    // Two windows of a second of the scripts' own time: three frames on a
    // core of its own, more when other programs share the core (the loop
    // then gets less of the processor in its second).
    size_t busyFrames = 0;
    for (size_t at = log.find("Data from js: busy frame"); at != std::string::npos;
         at = log.find("Data from js: busy frame", at + 1))
        ++busyFrames;
    EXPECT_GE(busyFrames, 3u) << log;
    EXPECT_LE(busyFrames, 20u) << "the busy page ran " << busyFrames << " frames before the stop\n" << log;
    EXPECT_NE(log.find("its script was stopped; the page cannot run"), std::string::npos) << log;
    EXPECT_GT(boxFramePixels(shots + "/ps-busy-01-stopped.png"), 2000) << "the message shows over the page";
    EXPECT_EQ(boxFramePixels(shots + "/ps-busy-02-message-closed.png"), 0) << "OK closed it";
    expectShotsMoveOn(shots, {"ps-busy-02-message-closed", "ps-busy-03-sections"});
}

TEST_F(PageScripts, ASlowStartInStepsAndTwoSlowTapsLeaveThePageRunning)
{
    // Fair slow work, each piece under the program's own time: the page's
    // first three frames take 0.55 s each (a start of 1.65 s in steps), and
    // its first two taps 0.55 s each, about 1.3 s apart. The loops count the
    // clock, so a busy machine only makes them lighter on the processor.
    replaceCounterScript(
        "function hold(ms) { var t = Date.now(); while (Date.now() - t < ms) {} }"
        " var frames = 0, taps = 0;"
        " Numiko.on('update', function () { if (++frames > 3) return; sendToProgram('slow frame ' + frames);"
        " hold(550); });"
        " Numiko.on('touchesBegan', function () { if (++taps <= 2) hold(550); sendToProgram('tap ' + taps); });");
    Script s(shots);
    reachCounterPage(s);
    s.tap(pageX(410), pageY(410)).wait(33);                                    // the first slow tap
    s.tap(pageX(410), pageY(410)).wait(20);                                    // the second
    s.tap(pageX(410), pageY(410)).wait(10).shot("ps-fair-01-page-runs");       // a quick one
    s.drag(1150, 650, 1000, 650).wait(60);                                     // the next page
    s.tap(pageX(402), pageY(250)).wait(40).shot("ps-fair-02-next-page-runs");  // its script runs
    const std::string log = runRoad(s);
    EXPECT_NE(log.find("Data from js: slow frame 3"), std::string::npos) << log;
    EXPECT_NE(log.find("Data from js: tap 2"), std::string::npos) << log;
    EXPECT_NE(log.find("Data from js: tap 3"), std::string::npos) << "the page's script still runs\n" << log;
    EXPECT_EQ(log.find("and were stopped"), std::string::npos) << "nothing was stopped\n" << log;
    EXPECT_EQ(log.find("its script was stopped; the page cannot run"), std::string::npos) << log;
    EXPECT_EQ(boxFramePixels(shots + "/ps-fair-01-page-runs.png"), 0) << "no message over the page";
    EXPECT_NE(log.find("Data from js: pie 1000044.png"), std::string::npos) << "the next page's script ran\n" << log;
}
