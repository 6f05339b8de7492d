// The real program against a service that sends hostile replies: a
// registration refusal of 100,000 characters (it froze the screen), a
// syllabus list nested 1,200 levels deep (the parser threw and the program
// aborted) and a login whose key is megabytes long (it was kept in the user
// defaults). Each must end in a readable message box and a program that goes
// on. Screenshots go to the test's folder (and to $NUMIKO_SHOTS_DIR).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinServer.h"
#include "app/ReplyBounds.h"
#include "e2e_support.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

std::string readFixture(const std::string& relative)
{
    std::ifstream in(std::string(NUMIKO_SOURCE_DIR) + "/tests/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The help pages passed and the registration form filled and sent, as a
// family does it on the first start (design points of the family road).
std::string registrationInput()
{
    std::ostringstream in;
    in << "0 hold idle\n";
    for (int i = 0; i < 4; ++i) in << 10 + 30 * i << " down 1229 75\n" << 11 + 30 * i << " up 1229 75\n";
    in << "150 down 1229 75\n151 up 1229 75\n"
       << "205 down 519 499\n206 up 519 499\n210 text Van Dijk\n"
       << "215 down 519 415\n216 up 519 415\n220 text Lin\n"
       << "225 down 519 330\n226 up 519 330\n230 text lin.family@example.org\n"
       << "240 down 437 154\n241 up 437 154\n";
    return in.str();
}

class HostileReplies : public ProgramTest {
protected:
    HostileReplies() : ProgramTest("hostile") {}
};

}  // namespace

TEST_F(HostileReplies, AHugeRefusalIsShownCutAndTheProgramGoesOn)
{
    const std::string refusal = readFixture("accounts/fixtures/hostile/login-refusal-100000-characters.json");
    ASSERT_GT(refusal.size(), 100000u);
    server->faults().replaceReply("/user_register", refusal, 200, 1);
    std::ostringstream in;
    in << registrationInput() << "300 shot " << shots << "/11-huge-refusal.png\n";
    std::ofstream(root + "/refusal.txt") << in.str();
    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/refusal.txt", 320);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output.substr(0, 2000);
    EXPECT_EQ(server->requests("/user_register").size(), 1u);
    EXPECT_EQ(shotProblem(shots + "/11-huge-refusal.png"), "");
    keepShots(shots);
}

TEST_F(HostileReplies, ASyllabusListNestedTooDeepIsAFailedReply)
{
    const std::string deep = readFixture("engine/fixtures/hostile/nested-1200-objects.json");
    ASSERT_GT(deep.size(), 7000u);
    server->faults().replaceReply("/get_syllabus", deep);
    std::ostringstream in;
    in << registrationInput() << "330 shot " << shots << "/12-deep-syllabus-reply.png\n";
    std::ofstream(root + "/deep.txt") << in.str();
    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/deep.txt", 340);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "the program did not end normally\n"
        << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
    EXPECT_FALSE(server->requests("/get_syllabus").empty()) << "the syllabus list was never asked for";
    EXPECT_EQ(shotProblem(shots + "/12-deep-syllabus-reply.png"), "");
    keepShots(shots);
}

TEST_F(HostileReplies, ALoginWithAKeyOfMegabytesFailsAndKeepsNothing)
{
    const standin::Account mia = server->account("mia");
    ASSERT_FALSE(mia.userId.empty());
    Json::Value reply;
    reply["status"] = "1";
    reply["id"] = mia.userId;
    reply["key"] = std::string(10 * 1024 * 1024, 'k');
    reply["book_id"] = "101";
    reply["syllabus_id"] = "1";
    reply["firstname"] = "Mia";
    server->faults().replaceReply("/user_login", Json::FastWriter().write(reply), 200, 1);
    Script s(shots);
    // Ten megabytes are read on a worker, which a slow machine (or a
    // sanitized build on a shared one) takes seconds for: the replay holds
    // its clock meanwhile.
    s.signIn("mia", "apple1").wait(60).shot("13-login-with-a-huge-key");
    std::ofstream(root + "/huge-key.txt") << s.text();
    const ProgramRun run = runProgram(data, server->baseUrl(), root + "/huge-key.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output.substr(0, 2000);
    EXPECT_EQ(server->requests("/user_login").size(), 1u);
    EXPECT_TRUE(server->requests("/get_book_content").empty()) << "the sign-in went on";
    EXPECT_NE(run.output.find("is no key; it is not kept"), std::string::npos);
    EXPECT_LT(fs::file_size(data + "/UserDefault.xml"), 100000u) << "the key was kept";
    EXPECT_EQ(shotProblem(shots + "/13-login-with-a-huge-key.png"), "");
    keepShots(shots);
}

// A book whose reply is longer than any book (its bound, far above a real
// one) fails as a failed download does: the usual message, the failure
// recorded, nothing stored; the next book the pupil picks downloads and opens.
TEST_F(HostileReplies, ABookReplyPastItsBoundFailsWithTheUsualMessage)
{
    Json::Value book;
    book["status"] = "1";
    book["book_name"] = "Counting to 20";
    book["chapters"] = Json::Value(Json::arrayValue);
    book["notes"] = "";
    const size_t bare = Json::FastWriter().write(book).size();
    book["notes"] = std::string(reply_bounds::kBook + 1 - bare, 'n');
    server->faults().replaceReply("/get_book_content", Json::FastWriter().write(book), 200, 1);
    // The syllabus at (710, 576), the books in slots at (396, 614) and
    // (1011, 614), the message box's OK at (678, 309).
    std::ostringstream in;
    in << registrationInput() << "340 down 710 576\n341 up 710 576\n"
       << "440 down 396 614\n441 up 396 614\n"
       << "480 shot " << shots << "/14-book-past-its-bound.png\n"
       << "490 down 678 309\n491 up 678 309\n"
       << "500 down 1011 614\n501 up 1011 614\n"
       << "800 shot " << shots << "/15-the-next-book-opens.png\n";
    std::ofstream(root + "/long-book.txt") << in.str();
    const ProgramRun run = runProgram(data, server->baseUrl(), root + "/long-book.txt", 810);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output.substr(0, 2000);
    EXPECT_NE(run.output.find("/get_book_content: the reply is longer than " + std::to_string(reply_bounds::kBook) +
                              " bytes; refused"),
              std::string::npos)
        << "the transfer did not fail for its length";
    const auto contents = server->requests("/get_book_content");
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_FALSE(fs::exists(data + "/syllabus_1/book_101.json")) << "the book past its bound was stored";
    EXPECT_TRUE(fs::exists(data + "/syllabus_1/book_102.json")) << "the next book was not stored";
    EXPECT_EQ(shotProblem(shots + "/14-book-past-its-bound.png"), "");
    EXPECT_EQ(shotProblem(shots + "/15-the-next-book-opens.png", shots + "/14-book-past-its-bound.png"), "");
    keepShots(shots);
}
