// The start-up check of the real program after sign-in, against the stand-in
// service: the homework reminder, the version dialogs, the teacher's book and
// a newer version of the pupil's book. Screenshots go to the test's folder
// (and to $NUMIKO_SHOTS_DIR when set, for looking at them).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinServer.h"
#include "e2e_support.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Design points, origin bottom left (1366 × 768).
const float kVersionLeftX = W / 2 - 120, kVersionRightX = W / 2 + 120, kVersionY = H / 2 - 60;
const float kKeepBookX = W / 2 - 130, kAssignedBookX = W / 2 + 130, kBookButtonsY = H / 2 - 70;

class StartupChecks : public ProgramTest {
protected:
    StartupChecks() : ProgramTest("startup") { keepShotsAtEnd = true; }
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The download pages must not open a browser on the test machine.
        setenv("BROWSER", "true", 1);
    }
    ProgramRun run(const Script& s)
    {
        std::ofstream(root + "/input.txt") << s.text();
        return runProgram(data, server->baseUrl(), root + "/input.txt", s.frames());
    }
    static bool exitedCleanly(const ProgramRun& r) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }
    bool has(const ProgramRun& r, const std::string& line) const { return r.output.find(line) != std::string::npos; }
};

}  // namespace

TEST_F(StartupChecks, OpenHomeworkIsRemindedAfterSignIn)
{
    server->faults().clear("/get_assignments");
    Script s(shots);
    s.signIn("zoe", "zoe25")
        .wait(250)
        .shot("31-homework-reminder")
        .tap(200, 600)  // beside the board: nothing below reacts
        .wait(10)
        .shot("32-reminder-still-up")
        .tap(W / 2, kReminderButtonY)  // "do my homework"
        .wait(40)
        .shot("33-homework-list")
        .tap(W / 2 + 450, H - 38)  // the list's close button: back to the main menu
        .wait(60)
        .shot("34-main-menu");
    const ProgramRun r = run(s);
    ASSERT_TRUE(exitedCleanly(r)) << r.output;

    const auto autologins = server->requests("/user_autologin");
    ASSERT_EQ(autologins.size(), 1u) << r.output;
    EXPECT_EQ(autologins[0].query, "key=k-zoe-0025&user_id=25&");
    const auto syncs = server->requests("/get_assignments");
    ASSERT_EQ(syncs.size(), 1u) << r.output;
    EXPECT_EQ(syncs[0].query, "user_id=25&key=k-zoe-0025&max_updated=0");
    EXPECT_FALSE(has(r, "PracticeTargets: TaskSelect is not part of this build")) << r.output;
    EXPECT_EQ(server->requests("/get_assignments").size(), 1u) << "the list from the reminder does not ask again";
    EXPECT_TRUE(fs::exists(data + "/sys.db"));
}

TEST_F(StartupChecks, NewVersionAndOverdueVersionDialogs)
{
    {
        Script s(shots);
        s.signIn("nova", "nova21")
            .wait(250)
            .shot("41-new-version")
            .tap(kVersionRightX, kVersionY)  // back to the main menu
            .wait(60)
            .shot("42-back-on-main-menu");
        const ProgramRun r = run(s);
        ASSERT_TRUE(exitedCleanly(r)) << r.output;
        EXPECT_EQ(server->requests("/get_assignments").size(), 0u) << "a version dialog ends the check";
    }
    server->clearRequests();
    fs::remove_all(data);
    {
        Script s(shots);
        s.signIn("olga", "olga22")
            .wait(250)
            .shot("43-version-overdue")
            .tap(kVersionLeftX, kVersionY)  // install: the PC download page
            .wait(30)
            .shot("44-overdue-after-install");
        const ProgramRun r = run(s);
        ASSERT_TRUE(exitedCleanly(r)) << r.output;
        EXPECT_TRUE(has(r, "openUrl: http://www.numiko.example/download/pc")) << r.output;
    }
}

TEST_F(StartupChecks, TheTeachersBookIsDownloadedOnRequest)
{
    // A slow service, so that the download's bar can be seen.
    server->faults().slow("/get_book_content", 1500);
    Script s(shots);
    s.signIn("ben", "ben23")
        .wait(250)
        .shot("51-assigned-book")
        .holdOff()
        .tap(kAssignedBookX, kBookButtonsY)  // take the teacher's book
        .wait(30)
        .shot("52-assigned-book-downloading")
        .holdIdle()
        .wait(100)
        .shot("53-assigned-book-chapters");
    const ProgramRun r = run(s);
    ASSERT_TRUE(exitedCleanly(r)) << r.output;
    const auto books = server->requests("/get_book_content");
    ASSERT_EQ(books.size(), 2u) << r.output;
    EXPECT_NE(books[1].query.find("book_id=201&"), std::string::npos) << books[1].query;
    EXPECT_TRUE(fs::exists(data + "/syllabus_2/book_201.json"));
    EXPECT_EQ(server->requests("/get_assignments").size(), 1u) << "the check goes on with the homework";
}

TEST_F(StartupChecks, KeepingOwnBookTellsTheService)
{
    Script s(shots);
    s.signIn("ben", "ben23")
        .wait(250)
        .tap(kKeepBookX, kBookButtonsY)  // keep the current book
        .wait(100)
        .shot("54-kept-own-book");
    const ProgramRun r = run(s);
    ASSERT_TRUE(exitedCleanly(r)) << r.output;
    const auto keeps = server->requests("/set_user_book");
    ASSERT_EQ(keeps.size(), 1u) << r.output;
    EXPECT_EQ(keeps[0].query, "book_id=101&key=k-ben-0023&user_id=23&");
    EXPECT_EQ(server->requests("/get_assignments").size(), 1u) << r.output;
}

TEST_F(StartupChecks, ANewerBookVersionIsOfferedAndStored)
{
    server->faults().slow("/get_book_content", 1500);
    Script s(shots);
    s.signIn("ivy", "ivy24")
        .wait(250)
        .shot("61-book-update")
        .tap(W / 2, kBookButtonsY)  // update
        .wait(30)
        .shot("62-book-updating")
        .wait(200)
        .shot("63-book-updated");
    const ProgramRun r = run(s);
    ASSERT_TRUE(exitedCleanly(r)) << r.output;
    EXPECT_EQ(server->requests("/get_book_content").size(), 2u) << r.output;
    EXPECT_EQ(server->requests("/get_assignments").size(), 1u) << r.output;
}

TEST_F(StartupChecks, AFailedCheckSaysSoAndTheMessageGoesAway)
{
    server->faults().http500("/user_autologin");
    Script s(shots);
    s.signIn("mia", "apple1")
        .wait(250)
        .shot("71-check-failed-message")
        .tap(678, 309)  // the message box's OK
        .wait(30)
        .shot("72-check-failed-dismissed")
        .tap(371, 544)  // chapter 1: the road goes on
        .wait(60)
        .shot("73-check-failed-sections");
    const ProgramRun r = run(s);
    ASSERT_TRUE(exitedCleanly(r)) << r.output;
    EXPECT_EQ(server->requests("/user_autologin").size(), 1u) << r.output;
    EXPECT_EQ(server->requests("/get_assignments").size(), 0u) << "the check ends at a failed sign-in";
}
