// The paintings of the four gallery tabs, downloaded into the local drawing
// table page after page: one downloader per type asks for the paintings
// newer than the newest one stored, stores them, and asks again, until the
// service says there are no more, a page brings nothing new, or the opening
// has asked for as many pages as it may (the next opening goes on from there).
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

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

    // Pages one opening of a tab asks for at most: more than the gallery's
    // 60 paintings in the service's pages, and a service that never stops
    // answering with new paintings cannot keep the chain going for ever.
    static constexpr int kMostPagesPerOpening = 10;

    std::string type = "shared";
    std::string latestId = "0";
    // The service has nothing more for the type (or sent nothing new, or
    // the opening's pages are used up).
    bool isDone = false;
    // The last request failed (no answer, or no JSON): the chain has ended.
    bool hasFailed = false;
    // Pages received in the chain of the current opening.
    int pagesThisOpening = 0;

private:
    bool storePainting(const Json::Value& element);
    // True once the page's last row is stored.
    bool storeSlice(StepDraw_ListPage& page, std::chrono::steady_clock::time_point start);
    void finishPage(const StepDraw_ListPage& page);
    void endWithFailure(const char* key);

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

    std::vector<std::string> getIdsOfTypeExcept(std::string type, const std::vector<std::string>& ids);
    std::string getPaintingDataFromID(std::string id);

    StepDraw_GetPainting* downloaderOfType(const std::string& type);

private:
    bool init() override;
    std::vector<StepDraw_GetPainting*> downloaders;
};

// The greatest painting id of the type in the drawing table, "0" when none.
std::string greatestStoredPaintingId(const std::string& type);
