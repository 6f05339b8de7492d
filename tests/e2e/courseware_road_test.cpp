// A pupil's classroom coursewares through the real program: Mia signs in,
// opens the classroom list from the chapter book's class menu, which fetches
// her book's classroom coursewares, opens the one with two practices, reads
// its lesson page, comes back to the tabs, the strip and the chapter book.
// Her class's notices are 300 characters long: the strip's shots show them
// cut to their notes with an ellipsis.
// Screenshots go to the test's folder (and to $NUMIKO_SHOTS_DIR when set).
#include "e2e_support.h"

using namespace e2e;

class CoursewareRoad : public ProgramTest {
protected:
    CoursewareRoad() : ProgramTest("courseware") { keepShotsAtEnd = true; }
};

TEST_F(CoursewareRoad, APupilOpensAClassroomCoursewareAndComesBack)
{
    // Design points, origin bottom left (1366 × 768).
    const float kClassToggleX = 0.98f * W - 2 * 0.88f * 96 - 48, kClassToggleY = H - 48;
    const float kClassMenuX = 1068, kClassroomY = H - 318;       // the class menu's "Class" item
    const float kClassroomBackX = 40, kClassroomBackY = H - 40;  // the classroom screens' back arrow
    const float kSecondTabY = 0.78f * H - 1.2f * 110;
    Script s(shots);
    s.signIn("mia", "apple1")
        .wait(150)
        .shot("41-chapters")
        .tap(kClassToggleX, kClassToggleY)
        .wait(10)
        .shot("42-class-menu")
        .tap(kClassMenuX, kClassroomY)
        .wait(150)
        .shot("43-classroom-strip")
        .tap(W / 2, H / 2)
        .wait(60)
        .shot("44-practice-tabs")
        .tap(W / 2, kSecondTabY)
        .wait(80)
        .shot("45-lesson-page")
        .tap(kClassroomBackX, kClassroomBackY)
        .wait(60)
        .shot("46-tabs-again")
        .tap(kClassroomBackX, kClassroomBackY)
        .wait(60)
        .shot("47-strip-again")
        .tap(kClassroomBackX, kClassroomBackY)
        .wait(80)
        .shot("48-chapters-again");
    std::ofstream(root + "/input.txt") << s.text();
    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/input.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;

    const auto asked = server->requests("/updatetask");
    ASSERT_EQ(asked.size(), 1u) << run.output;
    EXPECT_EQ(asked[0].query, "user_id=1&key=k-mia-0001&max_updated=0&book_id=101");
    EXPECT_NE(run.output.find("courseware_url===="), std::string::npos);
    EXPECT_EQ(run.output.find("k-mia-0001"), std::string::npos) << "the session key reached the log";
    expectShotsMoveOn(shots, {"41-chapters", "42-class-menu", "43-classroom-strip", "44-practice-tabs",
                              "45-lesson-page", "46-tabs-again", "47-strip-again", "48-chapters-again"});
}
