// Dynamic pages through the real program: Mia signs in, opens the chapter
// "Picture pages" of her first book and pages through "Colours and shapes"
// (every kind of element and background, a Chinese page) and "A page with a
// frame". Screenshots go to $NUMIKO_SHOTS_DIR when set.
#include "e2e_support.h"

using namespace e2e;

namespace {

class PicturePages : public ProgramTest {
protected:
    PicturePages() : ProgramTest("pictures") {}

    std::string run(const Script& s)
    {
        std::ofstream(root + "/input.txt") << s.text();
        const ProgramRun r = runProgram(data, server->baseUrl(), root + "/input.txt", s.frames());
        EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.output;
        keepShots(shots);
        return r.output;
    }
};

}  // namespace

TEST_F(PicturePages, EveryElementAndBackgroundShows)
{
    Script s(shots);
    s.signIn("mia", "apple1").wait(150).tap(871, 336).wait(40).shot("pp-01-sections");  // chapter 6
    s.tap(918, 496).wait(60).shot("pp-02-shapes");                                      // "Colours and shapes"
    // The first two pages are answered wrongly (nothing typed); "next" then opens the next page.
    for (const char* shot : {"pp-03-chinese", "pp-04-night"})
        s.tap(submitX, submitY).wait(70).tap(submitX, submitY).wait(60).shot(shot);
    // The night page's box opens its own keypad (bottom left of the box): 5 is right.
    s.tap(683, 243).wait(40).shot("pp-04-keypad").tap(50 + 131, 50 + 170).wait(10).shot("pp-04-typed");
    s.tap(submitX, submitY).wait(70).shot("pp-04-right").tap(submitX, submitY).wait(60).shot("pp-05-style");
    const std::string log = run(s);
    expectShotsMoveOn(shots, {"pp-02-shapes", "pp-03-chinese", "pp-04-night", "pp-05-style"});
    // The broken elements of the first page are named in the log; the page opened.
    for (const char* line : {"element 26 (text) \"broken left\" left out: \"left\" must be a number",
                             "element 27 (text) left out: a text needs a \"color\"",
                             "element 28 (image) left out: \"value\" must be text or a number",
                             "element 29 (video) builds nothing: unknown type", "no picture no_such_picture.png"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("Tem_Dynamic is not part of this build"), std::string::npos);
}

TEST_F(PicturePages, PageInThePracticesOwnStyle)
{
    Script s(shots);
    s.signIn("mia", "apple1").wait(150).tap(871, 336).wait(40);  // chapter 6
    s.tap(918, 406).wait(60).shot("pp-06-framed");               // "A page with a frame"
    run(s);
    EXPECT_EQ(shotProblem(shots + "/pp-06-framed.png"), "");
}
