// The scratch pad and the calculator through the real program: Mia signs in,
// opens the first question of the chapter "More choosing", opens the scratch
// pad from the toolbox, draws, works out a sum on the calculator, closes the
// pad, and finds her drawing again when she opens the pad for the same
// question. Screenshots go to $NUMIKO_SHOTS_DIR when set.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinServer.h"
#include "e2e_support.h"
#include "cocos2d.h"

namespace fs = std::filesystem;
using namespace e2e;

class ScratchPad : public ProgramTest {
protected:
    ScratchPad() : ProgramTest("pad") {}
};

TEST_F(ScratchPad, DrawCalculateCloseAndFindTheDrawingAgain)
{
    // Design points, origin bottom left (1366 × 768).
    const float toolbox = 56, draftX = 217, draftY = 58;  // the toolbox key and its scratch-pad key
    const float barX = 40, barY = 42, closeX = 60, closeY = 720, calcX = W - 410, calcY = 730;
    const float penRedX = 60, penRedY = 138.24f + 78.4f * 4;
    // Calculator keys: the panel (372 × 560, scaled to 500 high) centred at (300, 384).
    const float k = 500.f / 560;
    auto key = [&](float fx, float fy) {
        return std::make_pair(300 + (fx * 372 - 186) * k, 384 + (fy * 560 - 280) * k);
    };
    const auto one = key(1.5f / 9, 7.f / 31), two = key(3.5f / 9, 7.f / 31), plus = key(7.5f / 9, 11.f / 31),
               seven = key(1.5f / 9, 15.f / 31), equals = key(7.5f / 9, 5.f / 31);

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
        .tap(draftX, draftY)  // toolbox, scratch pad
        .wait(60)
        .shot("02-pad-opened")
        .stroke(500, 200, 800, 260)  // black, the pen in use
        .tap(barX, barY)
        .wait(55)  // the tool bar slides in
        .tap(penRedX, penRedY)
        .stroke(500, 150, 800, 150)
        .wait(5)
        .shot("03-pad-drawing")
        .tap(calcX, calcY)
        .wait(5)
        .tap(one.first, one.second)
        .tap(two.first, two.second)
        .tap(plus.first, plus.second)
        .tap(seven.first, seven.second)
        .wait(5)
        .shot("04-calculator-mid-sum")
        .tap(equals.first, equals.second)
        .wait(5)
        .shot("05-calculator-result")
        .tap(calcX, calcY)
        .wait(5)  // calculator away
        .tap(closeX, closeY)
        .wait(20)
        .shot("06-back-at-question")
        .tap(toolbox, toolbox)
        .wait(20)
        .tap(draftX, draftY)
        .wait(60)
        .shot("07-pad-reopened");
    std::ofstream(root + "/input.txt") << s.text();

    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/input.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    if (const char* keep = std::getenv("NUMIKO_SHOTS_DIR"); keep && *keep) {
        fs::create_directories(keep);
        for (const auto& entry : fs::directory_iterator(shots))
            fs::copy_file(entry.path(), fs::path(keep) / ("pad-" + entry.path().filename().string()),
                          fs::copy_options::overwrite_existing);
    }

    // The drawing of question 1030101 was kept at half size.
    const std::string drawing = root + "/data/DraftTool/1030101.png";
    ASSERT_TRUE(fs::exists(drawing)) << run.output;
    // Screen (650, 150) was canvas pixel (650, 918), (325, 459) in the file.
    const unsigned kept = pixelAt(drawing, 325, 459);
    EXPECT_GT(red(kept), 200u) << "the red stroke in the file: " << std::hex << kept;
    EXPECT_GT(kept & 0xFF, 150u) << "the red stroke in the file: " << std::hex << kept;

    const unsigned drawn = pixelAt(shots + "/03-pad-drawing.png", 650, 150);
    EXPECT_GT(red(drawn), green(drawn) + 80) << "the red stroke on screen: " << std::hex << drawn;
    const unsigned reopened = pixelAt(shots + "/07-pad-reopened.png", 650, 150);
    EXPECT_GT(red(reopened), green(reopened) + 80) << "the red stroke after reopening: " << std::hex << reopened;
    const unsigned black = pixelAt(shots + "/07-pad-reopened.png", 650, 230);
    EXPECT_LT(red(black) + green(black) + blue(black), 200u)
        << "the black stroke after reopening: " << std::hex << black;
    EXPECT_NE(run.output.find("result::::19:::::-1"), std::string::npos) << "12 + 7 = 19 on the calculator";
}
