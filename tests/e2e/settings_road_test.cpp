// Settings in the real program: a family registers, opens the settings from
// the chapter list, gives the pupil a nickname and another avatar and saves;
// the stand-in holds them, and after a restart the settings show them again.
// Screenshots go to the test's folder (and to $NUMIKO_SHOTS_DIR when set).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "e2e_support.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// The stored user list "setting", read from the program's user defaults.
Json::Value storedUserList(const std::string& data)
{
    std::ifstream in(data + "/UserDefault.xml");
    std::stringstream s;
    s << in.rdbuf();
    const std::string xml = s.str();
    const std::string open = "<setting>";
    const auto from = xml.find(open);
    const auto to = xml.find("</setting>", from);
    Json::Value list;
    if (from == std::string::npos || to == std::string::npos) return list;
    cocos2d::parseJsonText(base64Decode(xml.substr(from + open.size(), to - from - open.size())), list);
    return list;
}

class SettingsRoad : public ProgramTest {
protected:
    SettingsRoad() : ProgramTest("settings") { keepShotsAtEnd = true; }
};

}  // namespace

TEST_F(SettingsRoad, NicknameAndAvatarAreSavedAndKept)
{
    // Design points (1366 x 768, origin bottom left): the help pages' next
    // button (1229, 75); the registration fields at x 519 (499, 415, 330),
    // OK (437, 154); first syllabus (710, 576), first book (396, 614); the
    // chapter list's settings button (1290, 720); in the settings the
    // nickname field (545, 668), the right avatar arrow (1077, 553) and
    // save (1067, 730).
    std::ostringstream in;
    in << "0 hold idle\n";
    for (int i = 0; i < 4; ++i) in << 10 + 30 * i << " down 1229 75\n" << 11 + 30 * i << " up 1229 75\n";
    in << "150 down 1229 75\n151 up 1229 75\n"
       << "205 down 519 499\n206 up 519 499\n210 text Wong\n"
       << "215 down 519 415\n216 up 519 415\n220 text Lin\n"
       << "225 down 519 330\n226 up 519 330\n230 text lin.family@example.org\n"
       << "240 down 437 154\n241 up 437 154\n"
       << "340 down 710 576\n341 up 710 576\n"
       << "440 down 396 614\n441 up 396 614\n"
       << "640 shot " << shots << "/01-chapter-list.png\n"
       << "650 down 1290 720\n651 up 1290 720\n"
       << "700 shot " << shots << "/02-settings.png\n"
       << "705 down 545 668\n706 up 545 668\n710 text Lulu\n"
       << "715 down 1077 553\n716 up 1077 553\n"
       << "720 shot " << shots << "/03-settings-changed.png\n"
       << "725 down 1067 730\n726 up 1067 730\n"
       << "800 shot " << shots << "/04-settings-saved.png\n";
    std::ofstream(root + "/road.txt") << in.str();
    const ProgramRun first = runProgram(data, server->baseUrl(), root + "/road.txt", 810);
    ASSERT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.output;
    ASSERT_EQ(server->requests("/user_register").size(), 1u) << first.output;
    EXPECT_NE(first.output.find("save success"), std::string::npos) << first.output;

    auto saves = server->requests("/user_update");
    ASSERT_EQ(saves.size(), 1u) << first.output;
    EXPECT_EQ(saves[0].params["nickname"], "Lulu");
    EXPECT_EQ(saves[0].params["firstname"], "Lin");
    EXPECT_EQ(saves[0].params["lastname"], "Wong");
    EXPECT_EQ(saves[0].params["avatar_id"], "2");
    const standin::Account stored = server->account(saves[0].params["username"]);
    EXPECT_EQ(stored.nickname, "Lulu") << "the stand-in does not hold the nickname";
    EXPECT_EQ(stored.avatarId, "2");
    // Anywhere in the log, not only at the end of a line.
    for (const char* secret : {"password", "key"})
        EXPECT_EQ(first.output.find(saves[0].params[secret]), std::string::npos)
            << "the " << secret << " \"" << saves[0].params[secret] << "\" reached the log";

    // The next start: main menu, start, the chapter list, the settings again.
    std::ostringstream again;
    again << "0 hold idle\n";
    again << "25 down " << 0.9 * 1366 << " 75\n26 up " << 0.9 * 1366 << " 75\n"
          << "45 down 929 100\n46 up 929 100\n"
          << "120 down 1290 720\n121 up 1290 720\n"
          << "170 shot " << shots << "/05-settings-after-restart.png\n";
    std::ofstream(root + "/again.txt") << again.str();
    const ProgramRun second = runProgram(data, server->baseUrl(), root + "/again.txt", 180);
    ASSERT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 0) << second.output;
    const Json::Value list = storedUserList(data);
    ASSERT_TRUE(list.isArray() && list.size() == 1u) << list.toStyledString();
    EXPECT_EQ(list[0]["nick_name"].asString(), "Lulu");
    EXPECT_EQ(list[0]["image_id"].asInt(), 2);
    EXPECT_EQ(server->requests("/user_update").size(), 1u) << "the restart saved again";

    expectShotsMoveOn(shots, {"01-chapter-list", "02-settings", "03-settings-changed", "04-settings-saved"});
    // After the restart the settings show what was saved: the same screen as before it.
    EXPECT_EQ(shotProblem(shots + "/05-settings-after-restart.png"), "");
}
