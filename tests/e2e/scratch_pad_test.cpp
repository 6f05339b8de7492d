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

// Mia signs in and opens the first question of the chapter "More choosing"
// (question 1030101), whose toolbox holds the scratch pad.
Script& reachTheFirstQuestionOfMoreChoosing(Script& s)
{
    return s.signIn("mia", "apple1")
        .wait(150)
        .tap(871, 544)  // chapter 3
        .wait(40)
        .tap(918, 496)  // its first practice
        .wait(40);
}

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
    reachTheFirstQuestionOfMoreChoosing(s)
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

// The pages of a canvas that the eraser emptied go back to the system once
// the screen is still, but only those in memory that read as zeros. On a
// machine with swap a page of drawing may be out of memory; the shim the run
// preloads makes the system report every page so. Mia draws a long stroke,
// rubs a short band across it and waits; the drawing kept when she closes the
// pad, and the pad reopened, must be the same pixels as a run whose pages are
// all in memory: the stroke either side of the band stays.
TEST_F(ScratchPad, PagesReportedOutOfMemoryKeepTheDrawingAroundAnErasedBand)
{
    const float toolbox = 56, draftX = 217, draftY = 58, barX = 40, barY = 42, closeX = 60, closeY = 720;
    const float eraserX = 60, eraserY = 652.8f - 35;  // the eraser key, under its top edge
    Script s(shots);
    reachTheFirstQuestionOfMoreChoosing(s)
        .tap(toolbox, toolbox)
        .wait(20)
        .tap(draftX, draftY)
        .wait(60)
        .stroke(450, 300, 900, 300, 12)  // black, the pen in use
        .stroke(450, 330, 900, 330, 12)
        .tap(barX, barY)
        .wait(55)  // the tool bar slides in
        .tap(eraserX, eraserY)
        .stroke(675, 250, 675, 380)  // a band rubbed across both strokes
        .wait(60)                    // still: the emptied pages go
        .shot("erased")
        .tap(closeX, closeY)
        .wait(20)
        .tap(toolbox, toolbox)
        .wait(20)
        .tap(draftX, draftY)
        .wait(60)
        .shot("reopened");
    std::ofstream(root + "/input.txt") << s.text();

    struct Run {
        const char* name;
        std::string environment;
    } runs[] = {
        {"in-memory", ""},
        {"out-of-memory", "LD_PRELOAD='" NUMIKO_MINCORE_SHIM "' "},
    };
    for (const Run& r : runs) {
        const std::string folder = root + "/" + r.name;
        fs::remove_all(shots);
        fs::create_directories(shots);
        const ProgramRun run = runProgram(folder, server->baseUrl(), root + "/input.txt", s.frames(), r.environment);
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << r.name << "\n" << run.output;
        fs::copy(shots, folder + "/shots");
        if (const char* keep = std::getenv("NUMIKO_SHOTS_DIR"); keep && *keep) {
            fs::create_directories(keep);
            for (const auto& entry : fs::directory_iterator(shots))
                fs::copy_file(entry.path(),
                              fs::path(keep) / ("pad-" + std::string(r.name) + "-" + entry.path().filename().string()),
                              fs::copy_options::overwrite_existing);
        }
    }

    // The kept drawing (half size): the strokes either side of the band, and
    // the band itself empty, in both runs.
    for (const Run& r : runs) {
        const std::string drawing = root + "/" + r.name + "/DraftTool/1030101.png";
        ASSERT_TRUE(fs::exists(drawing)) << r.name;
        // Screen (x, 300) was canvas pixel (x, 1068), (x / 2, 534) in the file.
        for (float x : {500.f, 600.f, 750.f, 850.f}) {
            const unsigned p = pixelAt(drawing, x / 2, 534);
            EXPECT_GT(p & 0xFF, 150u) << r.name << ": the stroke at screen x " << x << " is gone: " << std::hex << p;
        }
        const unsigned band = pixelAt(drawing, 675 / 2, 534);
        EXPECT_LT(band & 0xFF, 100u) << r.name << ": the rubbed band still holds the stroke: " << std::hex << band;
    }
    auto same = [&](const std::string& a, const std::string& b) {
        cocos2d::CCImage* one = new cocos2d::CCImage();
        cocos2d::CCImage* two = new cocos2d::CCImage();
        double ratio = 1;
        if (one->initWithImageFile(a.c_str()) && two->initWithImageFile(b.c_str()))
            ratio = numiko::testing::EngineDriver::differenceRatio(one, two, 0);
        one->release();
        two->release();
        return ratio;
    };
    for (const char* file : {"DraftTool/1030101.png", "shots/reopened.png", "shots/erased.png"})
        EXPECT_EQ(same(root + "/in-memory/" + file, root + "/out-of-memory/" + file), 0.0)
            << file << " differs between the runs with pages in and out of memory";
}
