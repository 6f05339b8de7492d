#include "painting/StepDraw_ListData.h"

#include <climits>

#include "accounts/AccountsCommon.h"
#include "app/Globals.h"
#include "base/CCJsonText.h"
#include "database/DBService.h"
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
                           httpresponse_selector(StepDraw_GetPainting::getListRequestCompleted));
}

void StepDraw_GetPainting::getListRequestCompleted(CCHttpClient*, CCHttpResponse* response)
{
    const painting_request::Reply reply = painting_request::read(response);
    if (const char* key = painting_request::failureKey(reply)) {
        // Shown where the pupil is looking; the gallery stops waiting.
        hasFailed = true;
        CCLog("DBG-> getListRequestCompleted : type %s failed: %s", type.c_str(), key);
        painting_request::showMessageOnRunningScene(key);
        return;
    }
    if (reply.status != "1") {
        isDone = true;
        CCLog("DBG-> getListRequestCompleted : type %s Message: %s", type.c_str(),
              replyText(reply.json, "message").c_str());
        return;
    }
    int stored = 0;
    const Json::Value& drawings = reply.json["drawings"];
    if (drawings.isArray()) {
        for (Json::ArrayIndex i = 0; i < drawings.size(); ++i) {
            const Json::Value& element = drawings[i];
            if (!element.isObject()) continue;
            // The id names a thumbnail file and goes into statements: a
            // plain number or the painting is not kept.
            const std::string id = replyId(element, "id");
            if (id.empty() || id == "0") continue;
            std::string rowType = replyText(element, "type");
            if (rowType.empty()) rowType = type;
            DBService::Row row = {{"id", id},
                                  {"type", rowType},
                                  {"shared", sharedMarker(element)},
                                  {"data", replyText(element, "data")},
                                  {"updated", replyText(element, "updated")}};
            if (DBService::drawing_addPainting(row) > 0) ++stored;
            CCLog("DBG-> getListRequestCompleted : type %s SaveID : %s", type.c_str(), id.c_str());
        }
    }
    if (stored == 0) {
        // A page with nothing new would bring the same page again: the
        // chain ends here instead of asking for ever.
        isDone = true;
        CCLog("DBG-> getListRequestCompleted : type %s Message: nothing new", type.c_str());
        return;
    }
    requestList(type);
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

std::vector<std::string> StepDraw_ListData::getIdsOfTypeExcept(std::string type, const std::vector<std::string>& ids)
{
    return DBService::drawing_getIdsOfTypeExcept(type, ids);
}

std::string StepDraw_ListData::getPaintingDataFromID(std::string id)
{
    return DBService::drawing_getPaintingDataFromID(id);
}
