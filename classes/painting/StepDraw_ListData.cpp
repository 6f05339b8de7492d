#include "painting/StepDraw_ListData.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <system_error>
#include <thread>

#include "accounts/AccountsCommon.h"
#include "app/Globals.h"
#include "app/ReplyReader.h"
#include "base/CCJsonText.h"
#include "database/DBService.h"
#include "learning/LearningHttp.h"
#include "painting/PaintingData.h"
#include "painting/PaintingListPage.h"
#include "painting/PaintingRequest.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using accounts::replyId;
using accounts::replyText;

namespace {
const char* const kTypes[] = {"shared", "user_drawing", "drawing", "coloring"};
}  // namespace

// The table keeps the marker as a number ("2" shared, "0" not); anything
// else the service sends reads as not shared.
static std::string sharedMarker(const Json::Value& element)
{
    int marker = 0;
    return parseDecimalId(replyText(element, "shared"), marker) ? std::to_string(marker) : "0";
}

std::string paintingTypeOfTab(int tab) { return tab >= 0 && tab < 4 ? kTypes[tab] : ""; }

std::string greatestStoredPaintingId(const std::string& type)
{
    int greatest = 0;
    for (const std::string& id : DBService::drawing_getIdsOfTypeExcept(type, {})) {
        int value = 0;
        if (parseDecimalId(id, value) && value > greatest) greatest = value;
    }
    return std::to_string(greatest);
}

// ---------------------------------------------------------------- one type

void StepDraw_GetPainting::requestList(std::string listType)
{
    type = listType;
    chainRunning = true;
    if (!chain.active()) chain = numiko::PendingWork::Job("painting list");
    requestInFlight = true;
    // The greatest id, not the last stored: a page out of order must not
    // send the next request back to paintings already stored.
    latestId = greatestStoredPaintingId(type);
    painting_request::Pairs pairs = {{"type", type}};
    std::string url = URL_GET_DRAWING;
    if (latestId != "0") {
        url = URL_GET_NEWDRAWING;
        pairs.emplace_back("maxid", latestId);
    }
    painting_request::send(url, painting_request::body(pairs), this,
                           httpresponse_selector(StepDraw_GetPainting::getListRequestCompleted),
                           reply_bounds::kPaintingPage);
}

// A page of the list on its way into the drawing table: a worker reads the
// reply (a school's list runs to megabytes, a hostile one to a million rows)
// and keeps as many rows as the chain may store, then the main thread stores
// them a slice per frame, so frames keep coming meanwhile. Rows past those
// are read from the page's bytes, by a worker again, only when some of the
// kept ones were not stored (ids known already).
struct StepDraw_ListPage {
    // The response's own bytes, taken from it: read on a worker, and let go
    // there once no row of them can be wanted.
    MappedBytes bytes;
    PaintingListPage list;
    painting_request::Reply reply;
    // The worker has read the page, or its next rows.
    std::atomic<bool> parsed{false};
    // The next kept row to store.
    size_t next = 0;
    int stored = 0;
};

namespace {
// The rows a worker keeps at a time: as many as a chain stores.
const size_t kRowsKept = StepDraw_GetPainting::kMostRowsPerChain;

void readPage(StepDraw_ListPage& page)
{
    page.reply = painting_request::Reply();
    page.reply.kind = painting_request::ReplyKind::ServerMaintenance;
    if (page.list.read(page.bytes.data(), page.bytes.data() + page.bytes.size(), kRowsKept)) {
        page.reply.kind = painting_request::ReplyKind::Answered;
        page.reply.json.swap(page.list.reply());
        page.reply.status = replyText(page.reply.json, "status");
    }
    if (!page.list.hasMoreRows()) MappedBytes().swap(page.bytes);
}

void readMoreRows(StepDraw_ListPage& page)
{
    page.list.readMore(kRowsKept);
    if (!page.list.hasMoreRows()) MappedBytes().swap(page.bytes);
}

// Runs the work on a worker that holds only the page, never the downloader;
// without a thread to spare, here, as it always was.
void readBeside(const std::shared_ptr<StepDraw_ListPage>& page, void (*work)(StepDraw_ListPage&))
{
    page->parsed = false;
    auto run = [page, work] {
        work(*page);
        page->parsed = true;
    };
    try {
        std::thread(run).detach();
    } catch (const std::system_error&) {
        run();
    }
}

// A page's rows, reply and bytes are let go beside the frames, by this
// thread or by the worker still reading it, whichever lets go last.
void releasePageInBackground(std::shared_ptr<StepDraw_ListPage> page)
{
    if (!page) return;
    try {
        std::thread([page = std::move(page)]() mutable { page.reset(); }).detach();
    } catch (const std::system_error&) {
    }
}
}  // namespace

namespace {
// What one frame spends storing a page, at most: in time, and in rows so
// that a fast machine, too, leaves the frames their turn.
const double kSliceMilliseconds = 12;
const Json::ArrayIndex kMostRowsPerSlice = 250;
}  // namespace

bool StepDraw_GetPainting::storePainting(const Json::Value& element, size_t droppedBytes)
{
    if (!element.isObject()) return false;
    // The id names a thumbnail file and goes into statements: a plain
    // number or the painting is not kept.
    const std::string id = replyId(element, "id");
    if (id.empty() || id == "0") return false;
    std::string rowType = replyText(element, "type");
    if (rowType.empty()) rowType = type;
    if (droppedBytes > 0)
        CCLog("DBG-> getListRequestCompleted : type %s painting %s has %zu bytes of data; not a painting", type.c_str(),
              id.c_str(), droppedBytes);
    DBService::Row row = {{"id", id},
                          {"type", rowType},
                          {"shared", sharedMarker(element)},
                          {"data", replyText(element, "data")},
                          {"updated", replyText(element, "updated")}};
    const bool stored = DBService::drawing_addPainting(row) > 0;
    CCLog("DBG-> getListRequestCompleted : type %s SaveID : %s", type.c_str(), id.c_str());
    if (stored) {
        ++rowsThisChain;
        ++storedRows;
    }
    return stored;
}

void StepDraw_GetPainting::getListRequestCompleted(CCHttpClient*, CCHttpResponse* response)
{
    requestInFlight = false;
    if (!response || !response->isSucceed()) {
        endWithFailure(painting_request::failureKey(painting_request::read(response)));
        return;
    }
    auto page = std::make_shared<StepDraw_ListPage>();
    // A page may run to a hundred megabytes: its bytes move to the worker,
    // which reads them where they lie and gives them back, so the main thread
    // neither copies nor frees them.
    if (MappedBytes* data = response->getResponseData()) page->bytes.swap(*data);
    readBeside(page, readPage);
    pages.push_back(page);
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(StepDraw_GetPainting::storePages),
                                                                   this, 0, false);
}

void StepDraw_GetPainting::storePages(float)
{
    const auto start = std::chrono::steady_clock::now();
    while (!pages.empty()) {
        std::shared_ptr<StepDraw_ListPage> page = pages.front();
        if (!page->parsed) return;
        if (!storeSlice(page, start)) return;
        pages.pop_front();
        finishPage(*page);
        // Thousands of paintings' texts: let go beside the frames.
        releasePageInBackground(std::move(page));
    }
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(StepDraw_GetPainting::storePages), this);
}

bool StepDraw_GetPainting::storeSlice(const std::shared_ptr<StepDraw_ListPage>& page,
                                      std::chrono::steady_clock::time_point start)
{
    if (!page->reply.succeeded()) return true;
    std::vector<PaintingListPage::Row>& rows = page->list.rows();
    // A slice is written in one transaction, not with a write of the file
    // per row.
    {
        DBService::Batch batch;
        for (Json::ArrayIndex n = 0; page->next < rows.size() && n < kMostRowsPerSlice; ++n) {
            if (rowsThisChain >= kMostRowsPerChain) return true;
            const PaintingListPage::Row& row = rows[page->next++];
            if (storePainting(row.painting, row.droppedBytes)) ++page->stored;
            const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
            if (spent.count() > kSliceMilliseconds) break;
        }
    }
    if (page->next < rows.size()) return false;
    // Every kept row is stored or known: the page's next rows, when the chain
    // may store more.
    if (!page->list.hasMoreRows() || rowsThisChain >= kMostRowsPerChain) return true;
    page->next = 0;
    readBeside(page, readMoreRows);
    return false;
}

bool StepDraw_GetPainting::isChainAlive()
{
    if (!chainRunning) return false;
    if (requestInFlight) return true;
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    return scheduler->isScheduled(schedule_selector(StepDraw_GetPainting::storePages), this) ||
           scheduler->isScheduled(schedule_selector(StepDraw_GetPainting::requestNextPage), this);
}

void StepDraw_GetPainting::endChain()
{
    chainRunning = false;
    chain.end();
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(StepDraw_GetPainting::requestNextPage), this);
}

void StepDraw_GetPainting::endWithFailure(const char* key)
{
    // Shown where the pupil is looking; the gallery stops waiting.
    endChain();
    hasFailed = true;
    CCLog("DBG-> getListRequestCompleted : type %s failed: %s", type.c_str(), key);
    painting_request::showMessageOnRunningScene(key);
}

void StepDraw_GetPainting::finishPage(const StepDraw_ListPage& page)
{
    const painting_request::Reply& reply = page.reply;
    if (const char* key = painting_request::failureKey(reply)) {
        endWithFailure(key);
        return;
    }
    if (reply.status != "1") {
        endChain();
        isDone = true;
        CCLog("DBG-> getListRequestCompleted : type %s Message: %s", type.c_str(),
              replyText(reply.json, "message").c_str());
        return;
    }
    ++pagesThisOpening;
    if (page.stored == 0) {
        // A page with nothing new would bring the same page again: the
        // chain ends here instead of asking for ever.
        endChain();
        isDone = true;
        CCLog("DBG-> getListRequestCompleted : type %s Message: nothing new", type.c_str());
        return;
    }
    if (rowsThisChain >= kMostRowsPerChain) {
        endChain();
        isDone = true;
        CCLog("DBG-> getListRequestCompleted : type %s Message: %d rows this time", type.c_str(), rowsThisChain);
        return;
    }
    // The next page after a pause: a service that always has more is asked
    // at a pace, not once a frame.
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(StepDraw_GetPainting::requestNextPage), this, 0, 0, kSecondsBetweenRequests, false);
}

void StepDraw_GetPainting::requestNextPage(float)
{
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(StepDraw_GetPainting::requestNextPage), this);
    if (chainRunning) requestList(type);
}

// ---------------------------------------------------------------- the four

StepDraw_ListData* StepDraw_ListData::getInstance()
{
    static StepDraw_ListData* instance = nullptr;
    if (!instance) {
        instance = new StepDraw_ListData();
        instance->init();
    }
    return instance;
}

bool StepDraw_ListData::init()
{
    if (!CCNode::init()) return false;
    for (int i = 0; i < 4; ++i) {
        StepDraw_GetPainting* downloader = StepDraw_GetPainting::create();
        addChild(downloader);
        downloaders.push_back(downloader);
    }
    return true;
}

void StepDraw_ListData::getPaintingFromNetForType(int typeIndex)
{
    if (typeIndex < 0 || typeIndex > 3) {
        CCLog("DBG->StepDraw_ListData::getPaintingFromNetForType ERROR !!!!!");
        return;
    }
    StepDraw_GetPainting* downloader = downloaders[typeIndex];
    downloader->isDone = false;
    downloader->hasFailed = false;
    downloader->pagesThisOpening = 0;
    // A chain still running (the gallery left and opened again) goes on:
    // a second one would ask twice as often for the same pages.
    if (downloader->isChainAlive()) return;
    // Pages left from a chain that can no longer go on are asked again from
    // what is stored, so none is lost.
    for (std::shared_ptr<StepDraw_ListPage>& page : downloader->pages) releasePageInBackground(std::move(page));
    downloader->pages.clear();
    downloader->rowsThisChain = 0;
    downloader->requestList(kTypes[typeIndex]);
}

StepDraw_GetPainting* StepDraw_ListData::downloaderOfType(const std::string& type)
{
    for (int i = 0; i < 4; ++i)
        if (type == kTypes[i]) return downloaders[i];
    return nullptr;
}

bool StepDraw_ListData::getIsDoneDownloadFromType(std::string type)
{
    if (StepDraw_GetPainting* downloader = downloaderOfType(type)) return downloader->isDone;
    CCLog("DBG->StepDraw_ListData::getIsDoneDownloadFromType ERROR !!!!!");
    return true;
}

bool StepDraw_ListData::getHasFailedFromType(std::string type)
{
    StepDraw_GetPainting* downloader = downloaderOfType(type);
    return downloader && downloader->hasFailed;
}

bool StepDraw_ListData::hasDownloadEnded(const std::string& type)
{
    return getIsDoneDownloadFromType(type) || getHasFailedFromType(type);
}

bool StepDraw_ListData::hasFirstPages(const std::string& type)
{
    if (hasDownloadEnded(type)) return true;
    StepDraw_GetPainting* downloader = downloaderOfType(type);
    return !downloader || downloader->pagesThisOpening >= StepDraw_GetPainting::kPagesBeforeShowing;
}

long StepDraw_ListData::storedRowsOfType(const std::string& type)
{
    StepDraw_GetPainting* downloader = downloaderOfType(type);
    return downloader ? downloader->storedRows : 0;
}

std::vector<std::string> StepDraw_ListData::getIdsOfTypeExcept(std::string type, const std::vector<std::string>& ids)
{
    return DBService::drawing_getIdsOfTypeExcept(type, ids);
}

std::string StepDraw_ListData::getPaintingDataFromID(std::string id)
{
    return DBService::drawing_getPaintingDataFromID(id);
}
