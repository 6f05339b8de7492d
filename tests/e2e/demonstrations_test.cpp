// Worked demonstrations through the real program: Mia opens the first
// question of the chapter "More choosing", finds no demonstration yet and
// records one (a red and a white stroke), uploads it, sees it play in the
// fresh list, goes back to the question, opens the list again and watches it
// once more. Screenshots go to $NUMIKO_SHOTS_DIR when set.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <json/json.h>

#include "StandinServer.h"
#include "e2e_support.h"
#include "cocos2d.h"

namespace fs = std::filesystem;
using namespace e2e;

class Demonstrations : public ProgramTest {
protected:
    Demonstrations() : ProgramTest("demo") {}
};

TEST_F(Demonstrations, RecordSaveReopenAndPlay)
{
    const float toolbox = 56, demoX = 99, demoY = 217;  // the toolbox key and its demonstrations key
    const float recordX = 803, recordY = 309;           // the prompt's right button ("record")
    const float penRedX = 60, penRedY = 138.24f + 4 * 1.4f * 56;
    const float uploadX = 290, uploadY = 56, backX = 40, backY = 740;
    const float listX = 1334, listY = 48;

    Script s(shots);
    s.signIn("mia", "apple1")
        .wait(150)
        .tap(871, 544)  // chapter 3
        .wait(40)
        .tap(918, 496)  // its first practice
        .wait(40)
        .shot("01-question")
        .tap(toolbox, toolbox)
        .wait(20)
        .tap(demoX, demoY)  // toolbox, demonstrations
        .wait(60)
        .shot("02-no-demo-prompt")
        .tap(recordX, recordY)
        .wait(40)
        .tap(penRedX, penRedY)
        .stroke({{300, 500}, {500, 560}, {700, 500}, {900, 560}, {1100, 500}})
        .tap(penRedX, 138.24f + 5 * 1.4f * 56)  // the white crayon
        .stroke(300, 300, 1100, 300, 12)
        .wait(5)
        .shot("03-recorder")
        .tap(uploadX, uploadY)
        .wait(60)
        .shot("04-list-playing-a")
        .wait(12)
        .shot("05-player-mid-line")
        .wait(60)
        .tap(listX, listY)
        .wait(60)
        .shot("06-list-open")
        .tap(backX, backY)
        .wait(30)  // back to the question
        .tap(toolbox, toolbox)
        .wait(20)
        .tap(demoX, demoY)
        .wait(110)
        .shot("07-reopened-playing");
    std::ofstream(root + "/input.txt") << s.text();

    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/input.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    if (const char* keep = std::getenv("NUMIKO_SHOTS_DIR"); keep && *keep) {
        fs::create_directories(keep);
        for (const auto& entry : fs::directory_iterator(shots))
            fs::copy_file(entry.path(), fs::path(keep) / ("demo-" + entry.path().filename().string()),
                          fs::copy_options::overwrite_existing);
    }

    // One upload, with the two strokes as two lines in the stored document.
    const auto saved = server->requests("/save_demos");
    ASSERT_EQ(saved.size(), 1u) << run.output;
    Json::Value doc;
    Json::Reader().parse(saved[0].params.at("demo"), doc);
    ASSERT_TRUE(doc["drawlines"].isArray()) << saved[0].body;
    ASSERT_EQ(doc["drawlines"].size(), 2u) << saved[0].body;
    EXPECT_EQ(doc["drawlines"][0]["type"].asInt(), 5);
    EXPECT_EQ(doc["drawlines"][1]["type"].asInt(), 6);
    EXPECT_EQ(doc["width"].asInt(), 1366);
    // The list was asked three times: empty, after the upload, reopened.
    EXPECT_EQ(server->requests("/get_demo").size(), 3u) << run.output;

    for (const char* shot : {"03-recorder", "06-list-open", "07-reopened-playing"}) {
        ASSERT_TRUE(isPng(shots + "/" + shot + ".png")) << shot;
    }
    // The red wave on the recorder and, replayed, in the reopened list.
    const unsigned drawn = pixelAt(shots + "/03-recorder.png", 300, 500);
    EXPECT_GT(red(drawn), green(drawn) + 60) << std::hex << drawn;
    const unsigned replayed = pixelAt(shots + "/07-reopened-playing.png", 300, 500);
    EXPECT_GT(red(replayed), green(replayed) + 60) << std::hex << replayed;
}

TEST_F(Demonstrations, BuiltInAndStoredEntriesWithStepTitles)
{
    // "How many apples in all?" brings a question and a practice
    // demonstration; the service keeps one more for it.
    const float toolbox = 56, demoX = 99, demoY = 217, listX = 1334, listY = 48;
    const float entryX = 1186, entryY = 646;  // the first entry; each next one 64 lower
    Script s(shots);
    s.signIn("mia", "apple1")
        .wait(150)
        .tap(371, 544)  // chapter 1
        .wait(40)
        .tap(918, 496)  // its first practice
        .wait(40)
        .tap(toolbox, toolbox)
        .wait(20)
        .tap(demoX, demoY)
        .wait(200)
        .shot("11-question-demo-playing")
        .tap(listX, listY)
        .wait(60)
        .shot("12-three-entries")
        .tap(entryX, entryY - 2 * 64)
        .wait(60)
        .shot("13-stored-entry")
        .wait(150)
        .shot("14-stored-entry-done");
    std::ofstream(root + "/input.txt") << s.text();

    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/input.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    if (const char* keep = std::getenv("NUMIKO_SHOTS_DIR"); keep && *keep) {
        fs::create_directories(keep);
        for (const auto& entry : fs::directory_iterator(shots))
            fs::copy_file(entry.path(), fs::path(keep) / ("demo-" + entry.path().filename().string()),
                          fs::copy_options::overwrite_existing);
    }
    const auto asked = server->requests("/get_demo");
    ASSERT_EQ(asked.size(), 1u) << run.output;
    EXPECT_EQ(asked[0].body, "user_id=1&key=k-mia-0001&question_id=1010101");
    EXPECT_NE(run.output.find("questionDemo:"), std::string::npos);
    EXPECT_NE(run.output.find("practiceDemo:"), std::string::npos);
    // The question's own demonstration draws a red ring round (500, 420) first.
    const unsigned ring = pixelAt(shots + "/11-question-demo-playing.png", 440, 420);
    EXPECT_GT(red(ring), green(ring) + 60) << std::hex << ring;
    // The stored one, chosen third, draws a red line at y 400 from x 300.
    const unsigned line = pixelAt(shots + "/14-stored-entry-done.png", 340, 400);
    EXPECT_GT(red(line), green(line) + 60) << std::hex << line;
}
