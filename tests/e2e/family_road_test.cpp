// The road a family meets, driven through the real program: a fresh
// writable folder, the help pages, registration typed into the panel, the
// syllabus and book choice, the chapter list; then a second start that
// opens the main menu with the new pupil and goes straight to the book.
// Screenshots of each screen go to the test's folder (and to
// $NUMIKO_SHOTS_DIR when set, for looking at them).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinServer.h"
#include "e2e_support.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class FamilyRoad : public ProgramTest {
protected:
    FamilyRoad() : ProgramTest("family") {}
};

}  // namespace

TEST_F(FamilyRoad, HelpRegistrationSyllabusBookChapters)
{
    // Design points (1366 x 768, origin bottom left): the help pages' next
    // and go-on buttons share (1229, 75); the registration fields stand at
    // x 519 (last name 499, first name 415, e-mail 330), OK at (437, 154);
    // the first syllabus at (710, 576) and the first book at (396, 614).
    std::ostringstream in;
    in << "0 hold idle\n";
    in << "5 shot " << shots << "/01-help-page-1.png\n";
    for (int i = 0; i < 4; ++i) in << 10 + 30 * i << " down 1229 75\n" << 11 + 30 * i << " up 1229 75\n";
    in << "140 shot " << shots << "/02-help-page-5.png\n"
       << "150 down 1229 75\n151 up 1229 75\n"
       << "200 shot " << shots << "/03-registration.png\n"
       << "205 down 519 499\n206 up 519 499\n210 text Van Dijk\n"
       << "215 down 519 415\n216 up 519 415\n220 text 李 Lin\n"
       << "225 down 519 330\n226 up 519 330\n230 text lin.family@example.org\n"
       << "235 shot " << shots << "/04-registration-filled.png\n"
       << "240 down 437 154\n241 up 437 154\n"
       << "330 shot " << shots << "/05-syllabus-choice.png\n"
       << "340 down 710 576\n341 up 710 576\n"
       << "430 shot " << shots << "/06-book-choice.png\n"
       << "440 down 396 614\n441 up 396 614\n"
       << "640 shot " << shots << "/07-chapter-list.png\n";
    writeText(root + "/road.txt", in.str());
    const ProgramRun first = runProgram(data, server->baseUrl(), root + "/road.txt", 650);
    ASSERT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.output;
    EXPECT_NE(first.output.find("First scene: help pages"), std::string::npos);

    auto reg = server->requests("/user_register");
    ASSERT_EQ(reg.size(), 1u) << first.output;
    EXPECT_EQ(reg[0].params["last_name"], "Van Dijk");
    EXPECT_EQ(reg[0].params["first_name"], "李 Lin");
    EXPECT_EQ(reg[0].params["email_add"], "lin.family@example.org");
    ASSERT_FALSE(server->requests("/get_syllabus").empty());
    // The new account's session key and password appear nowhere in the log
    // (the registration reply, the logged syllabus and book addresses).
    const std::string userId = server->requests("/get_syllabus")[0].params["user_id"];
    const standin::Account pupil = server->account("lin" + userId);
    ASSERT_FALSE(pupil.key.empty()) << "no account lin" << userId;
    for (const std::string& secret : {pupil.key, pupil.password})
        EXPECT_EQ(first.output.find(secret), std::string::npos)
            << "\"" << secret << "\" reached the log: "
            << first.output.substr(first.output.find(secret) < 40 ? 0 : first.output.find(secret) - 40, 80);
    ASSERT_FALSE(server->requests("/get_books").empty());
    ASSERT_FALSE(server->requests("/get_book_content").empty());
    EXPECT_TRUE(fs::exists(data + "/syllabus_1/book_101.json")) << "the book was not stored\n" << first.output;

    // The next day: the main menu with the new pupil, then start opens the book.
    std::ostringstream again;
    again << "0 hold idle\n";
    again << "20 shot " << shots << "/08-main-menu-hint.png\n"
          << "25 down " << 0.9 * 1366 << " 75\n26 up " << 0.9 * 1366 << " 75\n"
          << "40 shot " << shots << "/09-main-menu.png\n"
          << "45 down 929 100\n46 up 929 100\n"
          << "110 shot " << shots << "/10-chapter-list-again.png\n";
    writeText(root + "/again.txt", again.str());
    const ProgramRun second = runProgram(data, server->baseUrl(), root + "/again.txt", 120);
    ASSERT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 0) << second.output;
    EXPECT_NE(second.output.find("First scene: main menu"), std::string::npos) << second.output;
    EXPECT_EQ(server->requests("/user_register").size(), 1u) << "the second start registered again";

    expectShotsMoveOn(
        shots, {"01-help-page-1", "02-help-page-5", "03-registration", "04-registration-filled", "05-syllabus-choice",
                "06-book-choice", "07-chapter-list", "08-main-menu-hint", "09-main-menu", "10-chapter-list-again"});
    keepShots(shots);
}
