// The maths pictures on question pages of the real program: Mia signs in,
// opens the chapter "Maths pictures" of the stand-in's first book, answers
// the blocks practice from its pictures, and opens the first question of the
// sticks, bead frame, number model, tidy picture and solid practices.
// Screenshots go to the test's folder (and to $NUMIKO_SHOTS_DIR when set).
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "e2e_support.h"
#include "cocos2d.h"

namespace fs = std::filesystem;
using namespace e2e;

class WidgetRoad : public ProgramTest {
protected:
    WidgetRoad() : ProgramTest("widgets") {}
};

TEST_F(WidgetRoad, MathsPicturesInChoicePractices)
{
    Script s(shots);
    s.signIn("mia", "apple1")
        .wait(150)
        .shot("w1-chapters")
        .tap(371, 336)  // chapter 4, "Maths pictures"
        .wait(40)
        .shot("w2-sections")
        .tap(918, 496)  // its first practice: blocks
        .wait(40)
        .shot("w3-blocks-question-1");
    // Three options a row at 0.25, 0.5 and 0.75 of the width; each question
    // answered right, then on to the next.
    const float optionY = 768 - 535;
    const int rightOption[] = {2, 2, 1, 1};  // 38; 7; 7; 2345
    for (int q = 0; q < 4; ++q) {
        s.tap(1366 * 0.25f * rightOption[q], optionY).tap(submitX, submitY).wait(70);
        if (q == 0) s.shot("w4-blocks-right");
        s.tap(submitX, submitY).wait(40);
        if (q < 3) s.shot("w" + std::to_string(5 + q) + "-blocks-question-" + std::to_string(q + 2));
    }
    s.wait(110).shot("w8-summary");
    std::ofstream(root + "/input.txt") << s.text();

    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/input.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    keepShots(shots);
    EXPECT_EQ(run.output.find("cannot draw"), std::string::npos) << run.output;

    // Every question was answered right from the pictures.
    auto uploads = server->requests("/student_history");
    ASSERT_EQ(uploads.size(), 1u) << run.output;
    Json::Value doc;
    ASSERT_TRUE(Json::Reader().parse(uploads[0].params["data"], doc)) << uploads[0].params["data"];
    const Json::Value& practice = doc["practices"][0];
    EXPECT_EQ(practice["practice_id"].asString(), "10109");
    ASSERT_EQ(practice["questions"].size(), 4u) << doc.toStyledString();
    for (const Json::Value& a : practice["questions"]) EXPECT_EQ(a["score"].asString(), "1") << a.toStyledString();
    expectShotsMoveOn(shots, {"w3-blocks-question-1", "w4-blocks-right", "w7-blocks-question-4", "w8-summary"});
}

// Pixels of a saved frame within a design-point box (origin bottom left,
// frame 1366 x 768) for which pred(r, g, b) holds.
int countPixels(const std::string& png, float left, float bottom, float right, float top,
                const std::function<bool(int, int, int)>& pred)
{
    cocos2d::CCImage* image = new cocos2d::CCImage();
    int count = 0;
    if (image->initWithImageFile(png.c_str())) {
        const int stride = image->hasAlpha() ? 4 : 3;
        const unsigned char* data = image->getData();
        const int w = image->getWidth(), h = image->getHeight();
        for (int y = std::max(0, int(768 - top)); y < std::min(h, int(768 - bottom)); ++y)
            for (int x = std::max(0, int(left)); x < std::min(w, int(right)); ++x) {
                const unsigned char* p = data + (y * w + x) * stride;
                if (pred(p[0], p[1], p[2])) ++count;
            }
    }
    image->release();
    return count;
}

TEST_F(WidgetRoad, EveryPictureOnItsQuestionPage)
{
    // Each practice's first question, opened from the section list of
    // "Maths pictures" (scrolled in steps; the list keeps its place when a
    // page goes back to it), then the back button.
    const float optionY = 768 - 535;
    Script s(shots);
    s.signIn("mia", "apple1")
        .wait(150)
        .tap(371, 336)
        .wait(40)
        .tap(918, 228)
        .wait(40)
        .shot("x1-rods")
        .tap(45, 723)
        .wait(60)
        .dragAndHold(600, 150, 600, 350)
        .wait(60)
        .tap(918, 293)
        .wait(40)
        .shot("x2-soroban")
        .tap(45, 723)
        .wait(60)
        .dragAndHold(600, 150, 600, 350)
        .wait(60)
        .tap(918, 425)
        .wait(40)
        .shot("x3-number-model")
        .tap(45, 723)
        .wait(60)
        .dragAndHold(600, 150, 600, 550)
        .wait(60)
        .tap(918, 558)
        .wait(40)
        .shot("x4-tidy-picture")
        .tap(45, 723)
        .wait(60)
        .tap(918, 290)
        .wait(40)
        .shot("x5-solid")
        // "How many cubes?" 6 is the middle option; then the views.
        .tap(683, optionY)
        .tap(submitX, submitY)
        .wait(70)
        .tap(submitX, submitY)
        .wait(40)
        .shot("x6-solid-views");
    std::ofstream(root + "/input.txt") << s.text();
    const ProgramRun run = runProgram(root + "/data", server->baseUrl(), root + "/input.txt", s.frames());
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    keepShots(shots);
    EXPECT_EQ(run.output.find("cannot draw"), std::string::npos) << run.output;

    // Each picture is there, in its own colours, where the page puts it.
    struct Look {
        const char* shot;
        float left, bottom, right, top;
        std::function<bool(int, int, int)> colour;
        int atLeast;
        const char* what;
    };
    auto near = [](int r, int g, int b, int tolerance) {
        return [=](int R, int G, int B) {
            return std::abs(R - r) <= tolerance && std::abs(G - g) <= tolerance && std::abs(B - b) <= tolerance;
        };
    };
    const Look looks[] = {
        {"x1-rods", 400, 300, 966, 700, near(246, 210, 139, 12), 3000, "the wooden sticks"},
        {"x2-soroban", 400, 300, 966, 700, near(26, 172, 105, 40), 200, "green beads of the hundreds"},
        {"x3-number-model", 150, 400, 800, 600, near(102, 187, 106, 20), 3000, "green hundreds"},
        {"x4-tidy-picture", 200, 300, 1166, 700, near(229, 57, 53, 25), 3000, "red apples"},
        {"x5-solid", 150, 300, 700, 600, near(79, 195, 247, 20), 3000, "blue cubes"},
        {"x6-solid-views", 560, 450, 900, 650, near(129, 212, 250, 20), 2000, "the squares of the views"},
    };
    for (const Look& look : looks) {
        const std::string png = shots + "/" + look.shot + ".png";
        ASSERT_TRUE(isPng(png)) << look.shot;
        EXPECT_GE(countPixels(png, look.left, look.bottom, look.right, look.top, look.colour), look.atLeast)
            << look.shot << ": " << look.what;
    }
}
