// The paintings of the four gallery tabs, downloaded into the local drawing
// table page after page: one downloader per type asks for the paintings
// newer than the newest one stored, stores them, and asks again, until the
// service says there are no more or a page brings nothing new. The service
// answers oldest first, so the newest paintings come last: the gallery shows
// itself after the first pages of an opening and lists again as the rest
// come. The chain keeps to a pace of requests and a number of rows, so a
// service that never stops answering cannot keep it asking for ever.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "base/PendingWork.h"
#include "cocos2d.h"
#include "cocos-ext.h"

// The type text of a gallery tab: 0 "shared", 1 "user_drawing", 2 "drawing",
// 3 "coloring"; "" for any other index.
std::string paintingTypeOfTab(int tab);

struct StepDraw_ListPage;

class StepDraw_GetPainting : public cocos2d::CCNode {
public:
    CREATE_FUNC(StepDraw_GetPainting);

    // Asks for the type's paintings newer than the greatest stored id
    // ("/get_drawing" when none is stored, else "/get_newdrawing").
    void requestList(std::string type);
    void getListRequestCompleted(cocos2d::extension::CCHttpClient* client,
                                 cocos2d::extension::CCHttpResponse* response);
    // Per frame while pages are on their way: stores a slice of the first
    // parsed page, and ends or goes on with the chain after its last row.
    void storePages(float dt);
    // The next request of the chain, once its turn has come.
    void requestNextPage(float dt);

    // The pages an opening of the gallery waits for before it shows what is
    // stored (fewer when the chain ends sooner); the rest arrive while it is
    // open.
    static constexpr int kPagesBeforeShowing = 3;
    // The chain's pace: a page's request goes this long after the page
    // before was stored, so a chain asks ten times a second at most.
    static constexpr float kSecondsBetweenRequests = 0.1f;
    // Rows one chain stores at most: far more than a school shares, and the
    // next opening goes on from there.
    static constexpr int kMostRowsPerChain = 10000;

    std::string type = "shared";
    std::string latestId = "0";
    // The chain has ended: the service has nothing more for the type, sent
    // nothing new, or the chain stored as many rows as it may.
    bool isDone = false;
    // The last request failed (no answer, or no JSON): the chain has ended.
    bool hasFailed = false;
    // Pages received since the gallery last opened on the type.
    int pagesThisOpening = 0;
    // The chain has not ended: a request is on its way, its page is being
    // stored, or the next one waits for its turn.
    bool chainRunning = false;
    // A request of the chain waits for its reply.
    bool requestInFlight = false;
    // The running chain, as work beside the frames: its pauses between
    // pages included, the list is not complete before it ends.
    numiko::PendingWork::Job chain;
    // Rows stored by the running (or last) chain.
    int rowsThisChain = 0;
    // Rows stored by this downloader since the program started: the gallery
    // lists again when it grows.
    long storedRows = 0;

private:
    // droppedBytes: the size of the data the worker dropped as too long, or 0.
    bool storePainting(const Json::Value& element, size_t droppedBytes);
    // True once the page's last row that may be stored is stored.
    bool storeSlice(const std::shared_ptr<StepDraw_ListPage>& page, std::chrono::steady_clock::time_point start);
    void finishPage(const StepDraw_ListPage& page);
    void endWithFailure(const char* key);
    void endChain();
    // Running, with its reply, its pages or its next request still to come
    // on this director's scheduler.
    bool isChainAlive();

    // Replies received and not yet stored, in the order they came.
    std::deque<std::shared_ptr<StepDraw_ListPage>> pages;
    friend class StepDraw_ListData;
};

class StepDraw_ListData : public cocos2d::CCNode {
public:
    static StepDraw_ListData* getInstance();

    // Starts the download chain of a tab's type (0 to 3).
    void getPaintingFromNetForType(int typeIndex);
    bool getIsDoneDownloadFromType(std::string type);
    // The type's chain ended with a failure; the gallery stops waiting.
    bool getHasFailedFromType(std::string type);
    // Done or failed: nothing more is coming for the type.
    bool hasDownloadEnded(const std::string& type);
    // What the gallery waits for: the first pages of this opening have
    // been stored, or nothing more is coming.
    bool hasFirstPages(const std::string& type);
    // Rows the type's downloader has stored so far (0 for an unknown type).
    long storedRowsOfType(const std::string& type);

    std::vector<std::string> getIdsOfTypeExcept(std::string type, const std::vector<std::string>& ids);
    std::string getPaintingDataFromID(std::string id);

    StepDraw_GetPainting* downloaderOfType(const std::string& type);

private:
    bool init() override;
    std::vector<StepDraw_GetPainting*> downloaders;
};

// The greatest painting id of the type in the drawing table, "0" when none.
std::string greatestStoredPaintingId(const std::string& type);
