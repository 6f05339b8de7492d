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
