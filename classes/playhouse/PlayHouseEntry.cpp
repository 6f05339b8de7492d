/*
 * Builds the first scene of the play-house: installing must succeed before the hub is read, and a
 * hub that is not an object counts as unreadable too.
 */
#include "playhouse/PlayHouseEntry.h"

#include "playhouse/PH_OverView.h"
#include "playhouse/PlayHouseDocuments.h"

using namespace cocos2d;

namespace playhouse {

CCScene* playHouseEntryScene()
{
    if (!installIfNeeded()) return nullptr;
    Json::Value hub;
    if (!HomeViewDocument::read(hub) || !hub.isObject()) {
        CCLog("play-house: %s cannot be read", HomeViewDocument::kFileName);
        return PH_OverView::sceneWithUnreadableHub();
    }
    return PH_OverView::scene(hub);
}

}  // namespace playhouse
