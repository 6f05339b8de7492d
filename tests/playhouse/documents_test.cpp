// The first-use install (shift, order, safety) and the shipped documents:
// every picture and sound they name exists, and they keep the rules the
// program relies on.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <json/json.h>

#include "app/Globals.h"
#include "app/MEMessageBox.h"
#include "base/CCJsonText.h"
#include "cocos2d.h"
#include "playhouse/PH_OverView.h"
#include "playhouse/PlayHouseDocuments.h"
#include "playhouse/PlayHouseEntry.h"
#include "playhouse/PlayHouseGeometry.h"
#include "testing/EngineDriver.h"

namespace fs = std::filesystem;
using namespace playhouse;

namespace {

// The path ends in a slash, so shipped() can append a bare file name to it.
std::string resourceDir() { return std::string(NUMIKO_SOURCE_DIR) + "/resource/"; }

std::string shipped(const std::string& name) { return resourceDir() + name; }

// A failed parse is recorded with the path but does not end the test, because a fatal ASSERT
// cannot be used in a function that returns a value. The caller then carries on with whatever v
// holds.
Json::Value load(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    Json::Value v;
    EXPECT_TRUE(cocos2d::parseJsonText(text.str(), v)) << path;
    return v;
}

// A scratch folder that lives as long as the variable. Declared inside a loop body, it gives every
// round a new folder and removes the last one with all its contents.
struct TempFolder {
    TempFolder()
    {
        std::string pattern = "/tmp/numiko-playhouse-XXXXXX";
        // mkdtemp replaces the X's inside pattern itself, so it needs a writable buffer. The
        // pointer it returns points into that buffer, and path copies the text before pattern goes
        // out of scope.
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string path;
};

// Every x that the install shifts, paired with its place, from a document.
std::vector<std::pair<std::string, double>> shiftedXs(const Json::Value& doc)
{
    std::vector<std::pair<std::string, double>> out;
    // On a const document a missing list reads as null, so the isArray test skips it without
    // adding anything. An entry without "pos" reads as 0, and after an install by margin 171 it
    // should read -171 like any other shifted x.
    for (const char* list : RoomDocument::kPictureLists)
        for (Json::ArrayIndex i = 0; doc[list].isArray() && i < doc[list].size(); ++i)
            out.emplace_back(std::string(list) + "." + std::to_string(i), doc[list][i]["pos"][0].asDouble());
    for (Json::ArrayIndex i = 0; doc["surfaces"].isArray() && i < doc["surfaces"].size(); ++i) {
        const Json::Value& s = doc["surfaces"][i];
        // Points are stored flat as x0, y0, x1, y1 and so on, so the even indices 0, 2, 4 and 6
        // are the four x values.
        for (Json::ArrayIndex k = 0; k < 8; k += 2)
            out.emplace_back("surfaces." + std::to_string(i) + ".points." + std::to_string(k),
                             s["points"][k].asDouble());
        // The line is optional. Where it is present it holds two flat points, with x at 0 and 2.
        if (s.isMember("line"))
            for (Json::ArrayIndex k = 0; k < 4; k += 2)
                out.emplace_back("surfaces." + std::to_string(i) + ".line." + std::to_string(k),
                                 s["line"][k].asDouble());
    }
    for (Json::ArrayIndex i = 0; doc["hangPoints"].isArray() && i < doc["hangPoints"].size(); ++i)
        out.emplace_back("hangPoints." + std::to_string(i), doc["hangPoints"][i]["pos"][0].asDouble());
    // A house without "areas" has size 0 here and adds no pairs.
    for (Json::ArrayIndex i = 0; doc["houses"].isArray() && i < doc["houses"].size(); ++i)
        for (Json::ArrayIndex a = 0; a < doc["houses"][i]["areas"].size(); ++a)
            for (Json::ArrayIndex k = 0; k < 8; k += 2)
                out.emplace_back("houses." + std::to_string(i) + ".areas." + std::to_string(a),
                                 doc["houses"][i]["areas"][a][k].asDouble());
    for (Json::ArrayIndex i = 0; doc["customArea"].isArray() && i < doc["customArea"].size(); ++i)
        for (Json::ArrayIndex k = 0; k < 8; k += 2)
            out.emplace_back("customArea." + std::to_string(i), doc["customArea"][i]["area"][k].asDouble());
    return out;
}

// The install asks a resolver where the source copy of each document lies. This one always answers
// with the shipped file; the two below swap out a single document to make the install fail.
std::string fromResources(const std::string& name) { return shipped(name); }

std::string kitchenUnreadable(const std::string& name)
{
    return name == "ph_kitchen.json" ? "/nonexistent/ph_kitchen.json" : shipped(name);
}

std::string parlourDamaged(const std::string& name)
{
    // The static is initialised once, on the first call. The temporary stream is closed at the end
    // of its statement, so the whole cut-off text is on disk before the path is handed out.
    static const std::string damaged = [] {
        const std::string path = fs::temp_directory_path().string() + "/numiko-ph-damaged.json";
        std::ofstream(path) << "{ \"freeImgs\": [ ";
        return path;
    }();
    return name == "ph_parlour.json" ? damaged : shipped(name);
}

}  // namespace

TEST(PlayHouseInstall, ShiftsEveryXForTheScreenWidth)
{
    for (float width : {1024.f, 1366.f, 1600.f}) {
        // Width 1024 gives 171, 1366 gives 171 - 171 = 0, and 1600 gives 171 - 288 = -117. So the
        // three widths cover a shift to the left, none at all, and one to the right.
        const float margin = 171.f - (width - 1024.f) / 2.f;
        TempFolder folder;
        const InstallReport report = installDocuments(folder.path + "/playhouseJSON", margin, fromResources);
        ASSERT_TRUE(report.ok) << "width " << width << ": " << report.failedName;
        for (const std::string& name : installedFileNames()) {
            const Json::Value original = load(shipped(name));
            const Json::Value installed = load(folder.path + "/playhouseJSON/" + name);
            // Both lists are built in the same walking order, so index i means the same place in
            // each. The sizes must match before the loop reads both by index.
            const auto before = shiftedXs(original), after = shiftedXs(installed);
            ASSERT_EQ(before.size(), after.size()) << name;
            for (size_t i = 0; i < before.size(); ++i)
                EXPECT_NEAR(after[i].second, before[i].second - margin, 1e-3)
                    << name << " " << before[i].first << " at width " << width;
            // Nothing else changes: y values, heights, stored things.
            Json::Value a = original, b = installed;
            // The values checked above prove the shift itself. Comparing the whole documents then
            // catches a change anywhere else, including one made by writing the file and reading
            // it back.
            shiftDocument(a, margin);
            EXPECT_EQ(a, b) << name << " at width " << width;
        }
    }
}

TEST(PlayHouseInstall, MissingPositionsAndLinesAndForeignValues)
{
    Json::Value doc;
    ASSERT_TRUE(cocos2d::parseJsonText(R"({
        "freeImgs": [ {"name": "a.png"}, "not an entry", {"pos": "text"} ],
        "surfaces": [ {"points": [0, 0, 10, 10, 20, 10, 30, 0]}, {"points": [0, 0, 1, 1, 2, 1, 3, 0], "line": [5, 6, 7, 8]} ],
        "houses": [ {"filePath": "ph_parlour.json"} ],
        "temporaryThings": [ {"pos": [100, 100]} ],
        "groupImgs": [ {"pos": [10, 10], "points": [1, 2, 3]} ]
    })",
                                       doc));
    // Each entry above is one odd case: no position, an entry that is not an object, a position of
    // the wrong type, a surface with and without a line, and a house with no areas.
    shiftDocument(doc, 171);
    EXPECT_EQ(doc["freeImgs"][0]["pos"][0].asDouble(), -171) << "a missing position reads 0 and is shifted";
    EXPECT_EQ(doc["freeImgs"][1].asString(), "not an entry");
    EXPECT_EQ(doc["freeImgs"][2]["pos"].asString(), "text") << "a value of another type is left alone";
    // isMember is used because operator[] on this non-const value would itself add the member it
    // looks for.
    EXPECT_FALSE(doc["surfaces"][0].isMember("line")) << "no line is made up";
    // Only the x values move: 5 becomes -166 and 7 becomes -164, while the y values stay.
    EXPECT_EQ(doc["surfaces"][1]["line"][0].asDouble(), 5 - 171);
    EXPECT_EQ(doc["surfaces"][1]["line"][1].asInt(), 6);
    EXPECT_EQ(doc["surfaces"][1]["line"][2].asDouble(), 7 - 171);
    EXPECT_FALSE(doc["houses"][0].isMember("areas")) << "a house without areas gets none";
    EXPECT_EQ(doc["temporaryThings"][0]["pos"][0].asInt(), 100) << "stored things are not shifted";
    EXPECT_EQ(doc["groupImgs"][0]["points"][0].asInt(), 1) << "group members keep their own coordinates";
    EXPECT_EQ(doc["groupImgs"][0]["pos"][0].asDouble(), 10 - 171);
}

// The parlour file is what marks the install as done, so it has to come last: an install broken
// off earlier then leaves no parlour, and the next attempt runs again.
TEST(PlayHouseInstall, WritesInTableOrderWithTheParlourLast)
{
    TempFolder folder;
    const InstallReport report = installDocuments(folder.path + "/playhouseJSON", 0, fromResources);
    ASSERT_TRUE(report.ok);
    std::vector<std::string> expected = installedFileNames();
    // The parlour must be in the table, since erasing at end() is undefined. Taking it out and
    // appending it keeps the order of all the others.
    expected.erase(std::find(expected.begin(), expected.end(), "ph_parlour.json"));
    expected.push_back("ph_parlour.json");
    EXPECT_EQ(report.written, expected);
    for (const std::string& name : expected) EXPECT_TRUE(fs::exists(folder.path + "/playhouseJSON/" + name)) << name;
}

TEST(PlayHouseInstall, AnUnreadableCopyLeavesNothingBehindAndTheNextPressInstalls)
{
    // Two ways to fail: a source path that cannot be opened, and a file that opens but does not
    // parse.
    for (auto resolver : {kitchenUnreadable, parlourDamaged}) {
        TempFolder folder;
        const std::string dir = folder.path + "/playhouseJSON";
        const InstallReport failed = installDocuments(dir, 0, resolver);
        EXPECT_FALSE(failed.ok);
        EXPECT_FALSE(failed.failedName.empty());
        // The other documents read well, yet none may be reported as written: one bad copy has to
        // stop the whole set, not just its own file.
        EXPECT_TRUE(failed.written.empty()) << failed.failedName;
        EXPECT_TRUE(!fs::exists(dir) || fs::is_empty(dir)) << "no empty or \"null\" file after " << failed.failedName;
        const InstallReport retried = installDocuments(dir, 0, fromResources);
        EXPECT_TRUE(retried.ok) << "the install runs again once the copy reads";
        Json::Value expected = load(shipped("ph_parlour.json"));
        // Even a shift of 0 goes through shiftDocument, so anything it does besides subtracting is
        // on both sides of the comparison.
        shiftDocument(expected, 0);
        EXPECT_EQ(load(dir + "/ph_parlour.json"), expected);
    }
}

TEST(PlayHouseInstall, OnlyTheParlourFileDecides)
{
    numiko::testing::EngineDriver driver;
    // The margin is a global that the install reads, so its value is kept here and put back at the
    // end for later tests in the same process.
    const float savedMargin = sideMarginX;
    sideMarginX = 171;
    EXPECT_FALSE(isInstalled());
    ASSERT_TRUE(installIfNeeded());
    EXPECT_TRUE(isInstalled());
    const std::string kitchen = documentPath("ph_kitchen.json");
    // The first settled picture of the kitchen is shipped at x 0, so 0 - 171 shows which margin
    // was used.
    EXPECT_NEAR(load(kitchen)["settledImgs"][0]["pos"][0].asDouble(), -171, 1e-6) << "installed for a 1024 screen";
    // With the kitchen gone and the margin changed, a second install would show itself by bringing
    // the file back. installIfNeeded still returns true, because the parlour is in place.
    fs::remove(kitchen);
    sideMarginX = 0;
    EXPECT_TRUE(installIfNeeded());
    EXPECT_FALSE(fs::exists(kitchen)) << "with the parlour present nothing is installed again";
    // A hub changed by its owner is read back as left.
    Json::Value hub;
    ASSERT_TRUE(HomeViewDocument::read(hub));
    hub["temporaryThings"].append(Json::Value("marker"));
    ASSERT_TRUE(HomeViewDocument::write(hub));
    Json::Value again;
    ASSERT_TRUE(HomeViewDocument::read(again));
    EXPECT_EQ(again, hub);
    sideMarginX = savedMargin;
}

TEST(PlayHouseInstall, ADamagedHubOpensAnEmptyStorageWithAMessageAndIsNotOverwritten)
{
    numiko::testing::EngineDriver driver;
    // The first visit puts a good hub on disk, so that there is one to damage.
    ASSERT_NE(playhouse::playHouseEntryScene(), nullptr) << "first visit: installed and opened";
    const std::string hub = documentPath(HomeViewDocument::kFileName);
    // Opening the stream cuts the file to nothing first, so only this broken text remains. The
    // stream closes at the end of the statement, before the scene reads the hub.
    std::ofstream(hub) << "{ \"houses\": [";
    cocos2d::CCScene* scene = playhouse::playHouseEntryScene();
    ASSERT_NE(scene, nullptr);
    driver.run(scene);
    PH_OverView* overview = driver.findRunning<PH_OverView>();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->homeView["temporaryThings"].size(), 0u);
    EXPECT_EQ(overview->homeView["houses"].size(), 7u) << "the houses still open: " << overview->homeView;
    EXPECT_NE(numiko::testing::EngineDriver::findIf(
                  overview, [](cocos2d::CCNode* n) { return dynamic_cast<MEMessageBox*>(n) != nullptr; }),
              nullptr)
        << "the pupil is told";
    overview->openHouse(2);  // opening a house writes the hub, but not this one
    std::ifstream in(hub);
    std::stringstream text;
    text << in.rdbuf();
    // The text is compared exactly, so even a rewrite with equal meaning would fail.
    EXPECT_EQ(text.str(), "{ \"houses\": [") << "the damaged hub is left for what can still be saved";
}

TEST(PlayHouseInstall, DocumentsAreWrittenStyled)
{
    TempFolder folder;
    Json::Value doc;
    doc["freeImgs"][0]["pos"][0] = 1.5;
    ASSERT_TRUE(writeDocument(folder.path + "/room.json", doc));
    std::ifstream in(folder.path + "/room.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), Json::StyledWriter().write(doc));
    // A plain file sits where the path needs a folder, so the document below it cannot be created.
    std::ofstream(folder.path + "/blocker") << "a file where a folder should be";
    EXPECT_FALSE(writeDocument(folder.path + "/blocker/room.json", doc)) << "a file that cannot be written";
}

// Before: a kill between a document's write and its rename left
// "ph_adopt.json.tmp<pid>" (or any room's) in the folder for good.
TEST(PlayHouseInstall, WhatInterruptedWritesLeftIsRemovedAndNothingElse)
{
    // A leftover is a non-empty name, then ".json.tmp", then one or more digits up to the very
    // end. The false cases each break one part: no digits, a letter after them, an empty name, a
    // further ending, or another file type.
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {"ph_adopt.json.tmp4242", true},    {"ph_parlour.json.tmp7", true}, {"ph_homeview.json.tmp123456", true},
        {"my_room.json.tmp99", true},       {"ph_adopt.json", false},       {"ph_adopt.json.tmp", false},
        {"ph_adopt.json.tmp12a", false},    {".json.tmp12", false},         {"ph_adopt.json.broken", false},
        {"ph_adopt.json.tmp12.png", false}, {"notes.txt.tmp12", false},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        EXPECT_EQ(isInterruptedWrite(c.name), c.leftover) << c.name;
        std::ofstream(folder.path + "/" + c.name) << "{}";
    }
    // Its name fits the leftover pattern, so only its being a folder protects it. It must not be
    // counted either: the expected number is the 4 files marked true.
    fs::create_directories(folder.path + "/kept.json.tmp5");  // a folder is never removed
    int leftovers = 0;
    for (const auto& c : cases) leftovers += c.leftover;
    EXPECT_EQ(removeInterruptedWrites(folder.path), leftovers);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(folder.path + "/" + c.name), !c.leftover) << c.name;
    EXPECT_TRUE(fs::is_directory(folder.path + "/kept.json.tmp5"));
    EXPECT_EQ(removeInterruptedWrites(folder.path + "/missing"), 0) << "a folder that is not there";
}

namespace {

// Walks the whole document and picks out strings by their ending, wherever they stand, so a new
// field naming a picture is covered without a change here. The size test leaves out a bare ".png",
// and the sets drop repeats.
void collect(const Json::Value& v, const std::string& key, std::set<std::string>& pictures,
             std::set<std::string>& sounds)
{
    if (v.isString()) {
        const std::string s = v.asString();
        if (s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0) pictures.insert(s);
        if (s.size() > 4 && s.compare(s.size() - 4, 4, ".mp3") == 0) sounds.insert(s);
        (void)key;
    } else if (v.isArray()) {
        for (const Json::Value& e : v) collect(e, key, pictures, sounds);
    } else if (v.isObject()) {
        for (const std::string& name : v.getMemberNames()) collect(v[name], name, pictures, sounds);
    }
}

}  // namespace

TEST(PlayHouseShipped, EveryPictureAndSoundTheDocumentsNameExists)
{
    // These names are checked whether or not a document mentions them.
    std::set<std::string> pictures = {"ph_icon_allhome.png", "ph_placeholder.png", "ph_homeview_bg.png",
                                      "ph_homeview_bt_back_N.png", "ph_homeview_bt_back_S.png"};
    std::set<std::string> sounds = {"ph_weather_birds.mp3", "ph_weather_rain.mp3"};
    for (const std::string& name : installedFileNames()) {
        ASSERT_TRUE(fs::exists(shipped(name))) << name;
        collect(load(shipped(name)), "", pictures, sounds);
    }
    // Guards against an empty pass: if the walk found nothing, the loop below would have next to
    // nothing to check and would succeed.
    EXPECT_GT(pictures.size(), 40u);
    for (const std::string& p : pictures) EXPECT_TRUE(fs::exists(shipped(p))) << "missing picture " << p;
    // Sounds are named ".mp3" and shipped with the desktop's ending.
    for (const std::string& s : sounds) {
        // The last four characters are exchanged, so "ph_weather_rain.mp3" is looked for as
        // "ph_weather_rain.wav".
        const std::string wav = s.substr(0, s.size() - 4) + ".wav";
        EXPECT_TRUE(fs::exists(shipped(wav))) << "missing sound " << wav;
    }
}

TEST(PlayHouseShipped, RoomsKeepTheRulesTheProgramReliesOn)
{
    const Json::Value hub = load(shipped("ph_homeview.json"));
    ASSERT_EQ(hub["houses"].size(), 7u);
    for (const Json::Value& house : hub["houses"]) {
        const std::string file = house["filePath"].asString();
        EXPECT_TRUE(fs::exists(shipped(file))) << file;
        for (const Json::Value& area : house["areas"]) {
            // The size has to be certain before numbers 1 and 7 are read. These are the y values
            // of the first and fourth corners, the two ends of the front edge; equal values, a
            // level edge, are allowed.
            ASSERT_EQ(area.size(), 8u) << file;
            EXPECT_GE(area[1].asDouble(), area[7].asDouble()) << file << ": front edge rises to the right";
        }
        const Json::Value room = load(shipped(file));
        // A list that a room does not have reads as null and loops zero times, so a room is held
        // only to the rules of the lists it has.
        for (const Json::Value& s : room["surfaces"]) {
            const std::vector<float> q = docQuad(s, "points");
            EXPECT_GE(q[1], q[7]) << file << " " << s["name"].asString() << ": front edge rises to the right";
            // q[3] and q[5] are the y values of the second and third corners. If both are 10, the
            // height must be more than 10; exactly 10 fails.
            EXPECT_GT(s["height"].asDouble(), std::max(q[3], q[5])) << file << " " << s["name"].asString();
            EXPECT_TRUE(s.isMember("limitedby")) << file << " " << s["name"].asString();
        }
        // A missing open_name reads as an empty string, so it fails here as well.
        for (const Json::Value& r : room["replaceableImgs"])
            EXPECT_FALSE(r["open_name"].asString().empty()) << file << " " << r["close_name"].asString();
        for (const Json::Value& f : room["freeImgs"]) {
            // An 'h' in the type marks a character. Anything else must keep its id out of 2 to 99:
            // 1 and 100 pass, 2 and 99 do not. The continue then skips the character checks.
            if (f["type"].asString().find('h') == std::string::npos) {
                const int id = f["id"].asInt();
                EXPECT_TRUE(id < 2 || id >= 100) << file << " " << f["name"].asString();
                continue;
            }
            // Characters need exactly seven pictures and three voices, so one too many fails just
            // as one too few does.
            EXPECT_EQ(f["imgNames"].size(), 7u) << file << " character " << f["name"].asString();
            EXPECT_EQ(f["voice"].size(), 3u) << file << " character " << f["name"].asString();
        }
        for (const Json::Value& c : room["customArea"]) {
            EXPECT_GE(c["area"][1].asDouble(), c["area"][7].asDouble()) << file << " " << c["name"].asString();
        }
    }
    // The supermarket names at least one goods of each kind.
    const Json::Value market = load(shipped("ph_supermarket.json"));
    // A kind that is absent altogether has size 0 and fails like an empty one.
    for (const char* kind : {"dailyuse", "foods", "furniture", "electrical", "toys", "plants"})
        EXPECT_GE(market[kind].size(), 1u) << kind;
}
