// The download of a gallery tab's paintings against the stand-in service:
// the request form, the chain of pages, known ids, a page with nothing new,
// failures shown on the running screen, and ids that are no numbers.
#include <algorithm>
#include <fstream>
#include <functional>

#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "painting/PaintingRequest.h"
#include "painting/StepDraw_ListData.h"
#include "painting_support.h"
#include "../support/DeliveredReply.h"

using namespace cocos2d;
using namespace painting_test;

namespace {

class ListDownloadTest : public PaintingWebTest {
protected:
    void SetUp() override { driver.run(CCScene::create()); }

    StepDraw_ListData* list() { return StepDraw_ListData::getInstance(); }

    // Starts the tab's chain and waits until it has ended one way or the other.
    void download(int tab)
    {
        list()->getPaintingFromNetForType(tab);
        const std::string type = paintingTypeOfTab(tab);
        ASSERT_TRUE(driver.stepUntil([&] { return list()->hasDownloadEnded(type); }, 10.f)) << type;
    }

    std::vector<std::string> stored(const std::string& type)
    {
        std::vector<std::string> ids = DBService::drawing_getIdsOfTypeExcept(type, {});
        std::sort(ids.begin(), ids.end(),
                  [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
        return ids;
    }
};

namespace {
// A page of the shared list: `count` small paintings, ids from `firstId` on.
std::string sharedListPage(int firstId, int count)
{
    Json::Value reply(Json::objectValue);
    reply["status"] = "1";
    for (int i = 0; i < count; ++i) {
        Json::Value d(Json::objectValue);
        d["id"] = std::to_string(firstId + i);
        d["type"] = "shared";
        d["shared"] = "2";
        d["data"] = paintingText(0, 0, (i + 1) % 256);
        reply["drawings"].append(d);
    }
    return Json::FastWriter().write(reply);
}
}  // namespace

TEST_F(ListDownloadTest, PagesAreFetchedUntilTheServiceHasNoMore)
{
    // 6 seeded models and 12 more: pages of 8, 8 and 2, then "no more".
    for (int i = 0; i < 12; ++i) server->addDrawing("0", "drawing", "0", paintingText(0, 0, 255, 100 + 40 * i));
    download(2);
    EXPECT_TRUE(list()->getIsDoneDownloadFromType("drawing"));
    EXPECT_FALSE(list()->getHasFailedFromType("drawing"));
    const std::vector<std::string> ids = stored("drawing");
    ASSERT_EQ(ids.size(), 18u);

    const auto first = server->requests("/get_drawing");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].method, "POST");
    EXPECT_EQ(first[0].body, "user_id=1&key=k-mia-0001&type=drawing") << "no maxid while nothing is stored";
    const auto next = server->requests("/get_newdrawing");
    ASSERT_EQ(next.size(), 3u);
    // Each next page starts after the greatest id stored so far.
    EXPECT_EQ(next[0].params.at("maxid"), ids[7]);
    EXPECT_EQ(next[1].params.at("maxid"), ids[15]);
    EXPECT_EQ(next[2].params.at("maxid"), ids[17]);
    EXPECT_EQ(next[2].body, "user_id=1&key=k-mia-0001&type=drawing&maxid=" + ids[17]);
    EXPECT_FALSE(DBService::drawing_getPaintingDataFromID(ids[17]).empty());

    // Opening the tab again asks only for what is newer.
    server->clearRequests();
    download(2);
    EXPECT_TRUE(server->requests("/get_drawing").empty());
    ASSERT_EQ(server->requests("/get_newdrawing").size(), 1u);
    EXPECT_EQ(stored("drawing").size(), 18u);
}

// The service sends the oldest first: one chain goes on until the service
// has nothing more, so the newest arrive in one opening however the service
// pages them, and it asks at a pace (ten requests a second at most) instead
// of once a frame. The gallery may show after the first pages.
TEST_F(ListDownloadTest, AChainGoesOnToTheNewestAtAPace)
{
    std::vector<std::string> added;
    for (int i = 0; i < 200; ++i) added.push_back(server->addDrawing("0", "coloring", "0", paintingText(0, 0, 0)));
    list()->getPaintingFromNetForType(3);
    int frames = 0;
    bool firstPagesBeforeTheEnd = false;
    ASSERT_TRUE(driver.stepUntil(
        [&] {
            ++frames;
            if (list()->hasFirstPages("coloring") && !list()->hasDownloadEnded("coloring"))
                firstPagesBeforeTheEnd = true;
            return list()->hasDownloadEnded("coloring");
        },
        30.f));
    EXPECT_TRUE(list()->getIsDoneDownloadFromType("coloring"));
    EXPECT_TRUE(firstPagesBeforeTheEnd) << "the gallery need not wait for the whole chain";
    const std::vector<std::string> ids = stored("coloring");
    ASSERT_EQ(ids.size(), 203u) << "3 seeded and 200 added, in one opening";
    EXPECT_EQ(ids.back(), added.back()) << "the newest painting arrived";
    // 26 pages of 8 (the last of 3), then "no more".
    const size_t asked = server->requests("/get_drawing").size() + server->requests("/get_newdrawing").size();
    EXPECT_EQ(asked, 27u);
    const int framesBetween = static_cast<int>(StepDraw_GetPainting::kSecondsBetweenRequests / EngineDriver::kFrameDt);
    EXPECT_GE(frames, static_cast<int>(asked - 1) * framesBetween)
        << asked << " requests in " << frames << " frames of " << EngineDriver::kFrameDt << " s";

    // Opening the tab again asks only for what is newer.
    server->clearRequests();
    download(3);
    ASSERT_EQ(server->requests("/get_newdrawing").size(), 1u);
    EXPECT_EQ(server->requests("/get_newdrawing")[0].params.at("maxid"), added.back());
}

// A service that never stops sending new paintings cannot fill the table
// without end: one chain stores so many rows at most, here from one page
// longer than that, and the next opening goes on from the last one stored.
TEST_F(ListDownloadTest, AChainStoresABoundedNumberOfRows)
{
    const int most = StepDraw_GetPainting::kMostRowsPerChain;
    Json::Value reply(Json::objectValue);
    reply["status"] = "1";
    for (int i = 1; i <= most + 50; ++i) {
        Json::Value d(Json::objectValue);
        d["id"] = std::to_string(100000 + i);
        d["type"] = "coloring";
        d["data"] = "{}";
        reply["drawings"].append(d);
    }
    server->faults().replaceReply("/get_drawing", Json::FastWriter().write(reply), 200, 1);
    list()->getPaintingFromNetForType(3);
    ASSERT_TRUE(driver.stepUntil([&] { return list()->hasDownloadEnded("coloring"); }, 60.f));
    EXPECT_TRUE(list()->getIsDoneDownloadFromType("coloring"));
    EXPECT_EQ(DBService::drawing_countOfType("coloring"), most);
    EXPECT_TRUE(server->requests("/get_newdrawing").empty()) << "the chain ended at the bound";

    server->faults().statusZero("/get_newdrawing", "no more");
    download(3);
    ASSERT_EQ(server->requests("/get_newdrawing").size(), 1u);
    EXPECT_EQ(server->requests("/get_newdrawing")[0].params.at("maxid"), std::to_string(100000 + most));
}

namespace {
// The process's resident memory now, and at its peak since the peak was last
// started afresh (Linux's clear_refs), in MiB.
double listPageMemoryMiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            double kib = 0;
            status >> kib;
            return kib / 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}
}  // namespace

// A page of a million rows (a service gone wrong, or a hostile one): the
// chain stores the page's first new rows up to its bound, the very rows a
// reading of the whole page stored, and the rows past them are never held:
// the page costs its bytes and the rows the chain may store, not a gigabyte
// of parsed rows. Its first rows are known already, so the chain reads on
// past the rows it kept first.
TEST_F(ListDownloadTest, AMillionRowPageIsHeldOnlyAsFarAsItsBound)
{
    const int most = StepDraw_GetPainting::kMostRowsPerChain;
    const int total = 1000000, firstId = 200001, known = 300;
    {
        DBService::Batch batch;
        for (int i = 0; i < known; ++i) storePainting(std::to_string(firstId + i), "shared", "{}");
    }
    std::string page = R"({"status":"1","drawings":[)";
    page.reserve(size_t(total) * 100);
    for (int i = 0; i < total; ++i) {
        if (i) page += ',';
        page += R"({"id":")" + std::to_string(firstId + i) +
                R"(","type":"shared","shared":"2","data":"{}","updated":"2026-12-01 08:00:00"})";
    }
    page += "]}";
    const double pageMiB = page.size() / 1048576.0;
    server->faults().replaceReply("/get_newdrawing", page, 200, 1);
    std::string().swap(page);  // the service holds its own copy

    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = listPageMemoryMiB("VmRSS:");
    list()->getPaintingFromNetForType(0);
    ASSERT_TRUE(driver.stepUntil([&] { return list()->hasDownloadEnded("shared"); }, 300.f));
    const double grown = listPageMemoryMiB("VmHWM:") - before;

    EXPECT_TRUE(list()->getIsDoneDownloadFromType("shared"));
    const std::vector<std::string> ids = stored("shared");
    ASSERT_EQ(ids.size(), size_t(known + most));
    EXPECT_EQ(ids.front(), std::to_string(firstId));
    EXPECT_EQ(ids.back(), std::to_string(firstId + known + most - 1))
        << "the rows stored are the page's first " << most << " new ones";
    ASSERT_EQ(server->requests("/get_newdrawing").size(), 1u) << "the chain ended at its bound";
    EXPECT_EQ(server->requests("/get_newdrawing")[0].params.at("maxid"), std::to_string(firstId + known - 1));
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer keeps freed memory aside
    EXPECT_LT(grown, 512) << "a page of " << total << " rows (" << pageMiB << " MiB) grew the memory by " << grown
                          << " MiB at its peak";
#else
    (void)grown;
    (void)pageMiB;
#endif
}

// Opening the tab again while its chain runs does not start a second chain
// beside it: the running one goes on, asking no faster.
TEST_F(ListDownloadTest, AnOpeningDuringAChainJoinsIt)
{
    server->setDrawingPageSize(2);
    for (int i = 0; i < 20; ++i) server->addDrawing("0", "drawing", "0", paintingText(0, 0, 255));
    list()->getPaintingFromNetForType(2);
    ASSERT_TRUE(driver.stepUntil([&] { return list()->hasFirstPages("drawing"); }, 10.f));
    ASSERT_FALSE(list()->hasDownloadEnded("drawing"));
    list()->getPaintingFromNetForType(2);
    EXPECT_FALSE(list()->hasFirstPages("drawing")) << "the new opening waits for its own first pages";
    ASSERT_TRUE(driver.stepUntil([&] { return list()->hasDownloadEnded("drawing"); }, 20.f));
    EXPECT_EQ(stored("drawing").size(), 26u);
    // 13 pages and "no more", each asked once: the same maxid never twice.
    std::vector<std::string> maxids;
    for (const auto& r : server->requests("/get_newdrawing")) maxids.push_back(r.params.at("maxid"));
    const size_t asked = server->requests("/get_drawing").size() + maxids.size();
    EXPECT_EQ(asked, 14u);
    std::sort(maxids.begin(), maxids.end());
    EXPECT_EQ(std::unique(maxids.begin(), maxids.end()), maxids.end()) << "one chain, not two";
}

// A school's shared list comes as one page of a thousand paintings: it is
// stored a slice per frame, so frames keep coming while it goes in, and the
// chain goes on once the whole page is stored.
TEST_F(ListDownloadTest, ALongPageIsStoredOverSeveralFrames)
{
    const int total = 1000;
    server->faults().replaceReply("/get_drawing", sharedListPage(5001, total), 200, 1);
    server->faults().statusZero("/get_newdrawing", "no more");
    list()->getPaintingFromNetForType(0);
    std::vector<int> counts;
    ASSERT_TRUE(driver.stepUntil(
        [&] {
            counts.push_back(DBService::drawing_countOfType("shared"));
            return list()->hasDownloadEnded("shared");
        },
        30.f));
    EXPECT_EQ(stored("shared").size(), static_cast<size_t>(total));
    const int partial =
        static_cast<int>(std::count_if(counts.begin(), counts.end(), [&](int n) { return n > 0 && n < total; }));
    EXPECT_GE(partial, 3) << "frames seen with part of the page stored: " << partial;
    ASSERT_EQ(server->requests("/get_newdrawing").size(), 1u) << "the chain goes on after the page";
    EXPECT_EQ(server->requests("/get_newdrawing")[0].params.at("maxid"), std::to_string(5000 + total));
}

// A page's bytes move to the worker that reads them, so the main thread
// neither copies nor frees a page that may run to a hundred megabytes.
TEST_F(ListDownloadTest, APageIsTakenFromItsResponseNotCopied)
{
    const int total = 300;
    const std::string body = sharedListPage(7001, total);
    server->faults().statusZero("/get_newdrawing", "no more");
    StepDraw_GetPainting* downloader = list()->downloaderOfType("shared");
    ASSERT_NE(downloader, nullptr);
    downloader->type = "shared";
    downloader->isDone = false;
    downloader->hasFailed = false;
    downloader->rowsThisChain = 0;
    downloader->chainRunning = true;
    numiko_test::DeliveredReply page(body, "POST test");
    downloader->getListRequestCompleted(nullptr, page.response);
    EXPECT_TRUE(page.bytesTaken()) << "the page of " << body.size() << " bytes was copied on the main thread";
    ASSERT_TRUE(driver.stepUntil([&] { return list()->hasDownloadEnded("shared"); }, 30.f));
    EXPECT_EQ(stored("shared").size(), static_cast<size_t>(total)) << "the page was not stored whole";
    EXPECT_EQ(server->requests("/get_newdrawing").size(), 1u) << "the chain did not go on after the page";
}

TEST_F(ListDownloadTest, APageWithNothingNewEndsTheChain)
{
    storePainting("7", "coloring", paintingText(0, 0, 0));
    storePainting("9", "coloring", paintingText(0, 0, 0));
    struct Case {
        const char* what;
        std::string reply;
    } cases[] = {
        {"ids all known",
         R"({"status":"1","drawings":[{"id":"7","type":"coloring","data":"{}"},{"id":9,"type":"coloring"}]})"},
        {"an empty page", R"({"status":"1","drawings":[]})"},
        {"no list at all", R"({"status":"1"})"},
    };
    for (const Case& c : cases) {
        server->clearRequests();
        server->faults().replaceReply("/get_newdrawing", c.reply);
        download(3);
        EXPECT_TRUE(list()->getIsDoneDownloadFromType("coloring")) << c.what;
        ASSERT_EQ(server->requests("/get_newdrawing").size(), 1u) << c.what << ": asked once, not again and again";
        EXPECT_EQ(server->requests("/get_newdrawing")[0].params.at("maxid"), "9") << c.what;
    }
    server->faults().clearAll();
    EXPECT_EQ(stored("coloring"), (std::vector<std::string>{"7", "9"}));
}

TEST_F(ListDownloadTest, OnlyIdsThatAreNumbersAreStored)
{
    server->faults().replaceReply(
        "/get_drawing",
        R"({"status":"1","drawings":[{"id":"../../x","type":"shared"},{"id":"5 or 1=1","type":"shared"},)"
        R"({"id":"","type":"shared"},{"id":-3,"type":"shared"},{"id":"31","type":"shared","data":"{}"},)"
        R"({"id":32,"type":"shared","shared":2,"updated":"2026"},"not an object"]})",
        200, 1);
    server->faults().statusZero("/get_newdrawing", "no more");
    download(0);
    EXPECT_EQ(stored("shared"), (std::vector<std::string>{"31", "32"}));
    ASSERT_EQ(server->requests("/get_newdrawing").size(), 1u);
    EXPECT_EQ(server->requests("/get_newdrawing")[0].params.at("maxid"), "32");
}

TEST_F(ListDownloadTest, AFailureIsShownAndEndsTheWait)
{
    struct Case {
        const char* what;
        std::function<void(standin::Faults&)> fault;
        const char* key;
    } cases[] = {
        {"a body that is no JSON", [](standin::Faults& f) { f.nonJson("/get_drawing", 1); }, "server_maintenance"},
        {"an empty body", [](standin::Faults& f) { f.replaceReply("/get_drawing", "", 200, 1); }, "server_maintenance"},
        {"JSON that is no object", [](standin::Faults& f) { f.replaceReply("/get_drawing", "[1]", 200, 1); },
         "server_maintenance"},
        {"the connection closed", [](standin::Faults& f) { f.closeConnection("/get_drawing", 1); }, "network_problems"},
    };
    for (const Case& c : cases) {
        driver.run(CCScene::create());
        c.fault(server->faults());
        download(1);
        EXPECT_TRUE(list()->getHasFailedFromType("user_drawing")) << c.what;
        EXPECT_FALSE(list()->getIsDoneDownloadFromType("user_drawing")) << c.what;
        MEMessageBox* box = driver.findRunning<MEMessageBox>();
        ASSERT_NE(box, nullptr) << c.what << ": the message is on the running screen";
        EXPECT_TRUE(driver.logContains(std::string("failed: ") + c.key)) << c.what;
        EXPECT_TRUE(stored("user_drawing").empty()) << c.what;
    }
    // The next start of the tab begins a new chain and clears the failure.
    server->faults().clearAll();
    download(1);
    EXPECT_FALSE(list()->getHasFailedFromType("user_drawing"));
    EXPECT_EQ(stored("user_drawing"), (std::vector<std::string>{"4"}));
}

TEST_F(ListDownloadTest, TabsAndTypesOutsideTheFourStartNothing)
{
    list()->getPaintingFromNetForType(4);
    list()->getPaintingFromNetForType(-1);
    driver.advance(3);
    EXPECT_TRUE(server->requests().empty());
    EXPECT_TRUE(driver.logContains("DBG->StepDraw_ListData::getPaintingFromNetForType ERROR !!!!!"));
    EXPECT_TRUE(list()->getIsDoneDownloadFromType("poster"));
    EXPECT_TRUE(driver.logContains("DBG->StepDraw_ListData::getIsDoneDownloadFromType ERROR !!!!!"));
    EXPECT_EQ(paintingTypeOfTab(4), "");
}

TEST(PaintingRequestBody, ValuesTravelIntactInTheForm)
{
    currentUserId = "1";
    sessionKey = "k-mia-0001";
    EXPECT_EQ(painting_request::body({}), "user_id=1&key=k-mia-0001");
    EXPECT_EQ(painting_request::body({{"type", "drawing"}, {"maxid", "9"}}),
              "user_id=1&key=k-mia-0001&type=drawing&maxid=9");
    // A painting's text with the characters a form would misread.
    const std::string body = painting_request::body({{"data", "{\"a\":\"x&y=z+1%\"}\n"}});
    EXPECT_EQ(body.find("x&y"), std::string::npos) << body;
    EXPECT_EQ(body.find("+1"), std::string::npos) << body;
}

}  // namespace
