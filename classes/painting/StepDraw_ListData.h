// The paintings of the four gallery tabs, downloaded into the local drawing
// table page after page: one downloader per type asks for the paintings
// newer than the newest one stored, stores them, and asks again, until the
// service says there are no more or a page brings nothing new.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"
#include "cocos-ext.h"

// The type text of a gallery tab: 0 "shared", 1 "user_drawing", 2 "drawing",
// 3 "coloring"; "" for any other index.
std::string paintingTypeOfTab(int tab);

class StepDraw_GetPainting : public cocos2d::CCNode {
public:
    CREATE_FUNC(StepDraw_GetPainting);

    // Asks for the type's paintings newer than the greatest stored id
    // ("/get_drawing" when none is stored, else "/get_newdrawing").
    void requestList(std::string type);
    void getListRequestCompleted(cocos2d::extension::CCHttpClient* client,
                                 cocos2d::extension::CCHttpResponse* response);

    std::string type = "shared";
    std::string latestId = "0";
    // The service has nothing more for the type (or sent nothing new).
    bool isDone = false;
    // The last request failed (no answer, or no JSON): the chain has ended.
    bool hasFailed = false;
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
