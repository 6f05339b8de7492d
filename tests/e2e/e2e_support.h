// Shared pieces of the end-to-end runs: the real program started with timed
// input against a stand-in service, and the screenshots it saves.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <algorithm>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "cocos2d.h"
#include "road_input.h"
#include "testing/EngineDriver.h"

namespace e2e {

namespace fs = std::filesystem;

// Design points: the window is 1366 × 768 points, origin bottom left, as the
// input of a run and a screenshot's pixels count them.
const float W = 1366, H = 768;

// Buttons that several roads tap, in design points.
// A practice's submit (and next) button, bottom right.
const float submitX = W - 25 - 115, submitY = 25 + 42;
// The back arrow in the top left corner (the practice list's, the
// play-house overview's).
const float kBackX = 48, kBackY = H - 48;
// The play-house button on the chapter list.
const float kPlayHouseX = 1206, kPlayHouseY = 720;
// The home icon of a play-house room.
const float kHomeX = 1306, kHomeY = 55;
// The back button of a game's result layer.
const float kResultBack[2] = {561, 246};
// The "do my homework" button on the start-up check's 600 × 360 board
// (centred across the window).
const float kReminderButtonY = H / 2 - 180 + 0.4f * 360;

// A point of a 1024-wide page laid out from its top left corner (a
// courseware's or a template's layout), as a design point: the page stands
// centred, 171 points in from the window's left edge.
inline float pageX(float left) { return 171 + left; }
inline float pageY(float top) { return H - top; }

// The frame of the tap on a game's start button, on the timeline of
// registerAndOpenChapter (the section list shows by frame 720).
const int kGameStarts = 730;

// The seed runs of the shuffled games give the program in
// NUMIKO_SHUFFLE_SEED; the test seeds its own deal with it to know where
// each piece and card lies.
const unsigned kSeed = 2024;

// The book `id` as the stand-in service serves it; null when unreadable.
inline Json::Value servedBook(int id)
{
    std::ifstream in(std::string(NUMIKO_SOURCE_DIR) + "/tools/standin/content/books/book_" + std::to_string(id) +
                     ".json");
    Json::Value doc;
    Json::CharReaderBuilder reader;
    std::string errors;
    if (!Json::parseFromStream(reader, in, &doc, &errors)) return Json::Value();
    return doc;
}

// A pixel of a saved PNG at a design point as 0xRRGGBBAA (0 when the file
// cannot be read), and its channels.
inline unsigned pixelAt(const std::string& png, float x, float y)
{
    cocos2d::CCImage* image = new cocos2d::CCImage();
    unsigned p = 0;
    if (image->initWithImageFile(png.c_str())) p = image->pixelAt((int)x, image->getHeight() - 1 - (int)y);
    image->release();
    return p;
}
inline unsigned red(unsigned p) { return p >> 24; }
inline unsigned green(unsigned p) { return (p >> 16) & 0xFF; }
inline unsigned blue(unsigned p) { return (p >> 8) & 0xFF; }

struct ProgramRun {
    int status = -1;
    std::string output;
};

// `environment`: more "NAME=value " settings for the program, e.g.
// "NUMIKO_FRAME_CPU=1 ".
inline ProgramRun runProgram(const std::string& data, const std::string& api, const std::string& input, int frames,
                             const std::string& environment = "")
{
    const std::string program = std::string(NUMIKO_BINARY_DIR) + "/classes/numiko";
    const std::string command = environment +
                                "NUMIKO_HEADLESS=1 SDL_AUDIODRIVER=dummy NUMIKO_RUN_FRAMES=" + std::to_string(frames) +
                                " NUMIKO_INPUT='" + input + "' NUMIKO_DATA_DIR='" + data + "' NUMIKO_API_BASE='" + api +
                                "' '" + program + "' 2>&1";
    ProgramRun run;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    char buffer[1024];
    while (fgets(buffer, sizeof buffer, out)) run.output += buffer;
    run.status = pclose(out);
    return run;
}

inline bool isPng(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    in.read(head, 8);
    return in && std::string(head + 1, 3) == "PNG" && fs::file_size(path) > 1000;
}

// What is wrong with a screenshot of a road, or "": it must be a picture of
// a screen (more than a few colours, not a blank or single-colour frame) and,
// when `previous` is given, differ from that shot in more than a few hundred
// pixels (the road moved on: a frozen or unchanged screen is a failure).
inline std::string shotProblem(const std::string& path, const std::string& previous = "")
{
    if (!isPng(path)) return "no picture";
    cocos2d::CCImage* image = new cocos2d::CCImage();
    std::string problem;
    if (!image->initWithImageFile(path.c_str())) {
        problem = "not readable";
    } else {
        std::vector<unsigned> colours;
        for (int y = 0; y < image->getHeight() && colours.size() < 8; y += 7)
            for (int x = 0; x < image->getWidth() && colours.size() < 8; x += 7) {
                const unsigned p = image->pixelAt(x, y);
                if (std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
            }
        if (colours.size() < 8) problem = "a nearly blank frame (" + std::to_string(colours.size()) + " colours)";
    }
    if (problem.empty() && !previous.empty()) {
        cocos2d::CCImage* before = new cocos2d::CCImage();
        if (before->initWithImageFile(previous.c_str())) {
            const double changed = numiko::testing::EngineDriver::differenceRatio(image, before, 16);
            const double pixels = changed * image->getWidth() * image->getHeight();
            if (pixels < 300)
                problem = "the same screen as " + fs::path(previous).filename().string() + " (" +
                          std::to_string(static_cast<int>(pixels)) + " pixels differ)";
        }
        before->release();
    }
    image->release();
    return problem;
}

// Every shot of the list shows a screen, each different from the one before.
inline void expectShotsMoveOn(const std::string& folder, const std::vector<std::string>& names)
{
    std::string previous;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name + ".png";
        EXPECT_EQ(shotProblem(path, previous), "") << name;
        previous = path;
    }
}

// A play-house document the program wrote into its writable folder `data`;
// null when it is missing or not JSON.
inline Json::Value playHouseDocument(const std::string& data, const std::string& name)
{
    std::ifstream in(data + "/playhouseJSON/" + name);
    std::stringstream text;
    text << in.rdbuf();
    Json::Value v;
    Json::Reader().parse(text.str(), v);
    return v;
}

inline void keepShots(const std::string& folder)
{
    const char* keep = std::getenv("NUMIKO_SHOTS_DIR");
    if (!keep || !*keep) return;
    fs::create_directories(keep);
    for (const auto& entry : fs::directory_iterator(folder))
        fs::copy_file(entry.path(), fs::path(keep) / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// The start-up check after the main menu reminds a pupil of open homework
// with a dialog that waits for a tap. Runs that walk other roads give the
// service an empty homework list; a run about the check itself calls
// server->faults().clear("/get_assignments").
inline void quietStartupChecks(standin::Server& server)
{
    server.faults().replaceReply("/get_assignments",
                                 R"({"status":"1","message":"","timenow":"2026-12-12 00:00:00","assignments":[]})");
}

// A teacher installation in folder/edition beside this build's program.
inline std::string makeTeacherEdition(const std::string& folder)
{
    return makeTeacherEdition(folder, std::string(NUMIKO_BINARY_DIR) + "/classes/numiko");
}

// A fresh folder (with `shots` made and `data` not yet) and a stand-in
// service running on its own port; both go away after the test. Skips the
// test when the program is not built.
class ProgramTest : public ::testing::Test {
protected:
    explicit ProgramTest(std::string tag) : tag(std::move(tag)) {}
    void SetUp() override
    {
        const std::string program = std::string(NUMIKO_BINARY_DIR) + "/classes/numiko";
        if (!fs::exists(program)) GTEST_SKIP() << "the program is not built: " << program;
        std::string pattern = "/tmp/numiko-e2e-" + tag + "-XXXXXX";
        root = mkdtemp(pattern.data());
        data = root + "/data";
        shots = root + "/shots";
        fs::create_directories(shots);
        server = std::make_unique<standin::Server>(root + "/standin");
        server->start(0);
        quietStartupChecks(*server);
    }
    void TearDown() override
    {
        if (keepShotsAtEnd && fs::exists(shots)) keepShots(shots);
        server.reset();
        if (!root.empty()) fs::remove_all(root);
    }
    std::string tag, root, data, shots;
    // Whether the screenshots are kept even when the test stops early.
    bool keepShotsAtEnd = false;
    std::unique_ptr<standin::Server> server;
};

// A first start: the help pages, a new pupil registers (Kim Lee), takes the
// first syllabus and its first book; the chapter book shows by frame 650.
// Design points, origin bottom left.
inline void registerAndReachChapters(Script& s)
{
    for (int i = 0; i < 5; ++i) s.at(10 + 30 * i).tap(1229, 75);
    s.at(205).tap(519, 499);
    s.at(210).type("Kim");
    s.at(215).tap(519, 415);
    s.at(220).type("Lee");
    s.at(225).tap(519, 330);
    s.at(230).type("kim@example.org");
    s.at(240).tap(437, 154);
    s.at(340).tap(710, 576);
    s.at(440).tap(1010, 614);
}

// The same first start, then a tap on the chapter at (x, y) once the chapter
// book shows (frame 650).
inline void registerAndOpenChapter(Script& s, float chapterX, float chapterY)
{
    registerAndReachChapters(s);
    s.at(650).tap(chapterX, chapterY);
}

}  // namespace e2e
