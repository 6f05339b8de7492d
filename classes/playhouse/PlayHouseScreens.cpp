/*
 * Turns a button's number into a change of scene: the scene for the destination is made first, and
 * its being null or not decides between replacing the running scene and showing a message.
 */
#include "playhouse/PlayHouseScreens.h"

#include "playhouse/PH_Adopt.h"
#include "playhouse/PH_OnTheWay.h"
#include "playhouse/PH_RoomScenes.h"
#include "playhouse/PH_Supermarket.h"

using namespace cocos2d;

namespace playhouse {

CCScene* marketTripScene() { return PH_OnTheWay::scene(PH_OnTheWay::kToMarket); }

CCScene* adoptionScene() { return PH_Adopt::scene(); }

CCScene* fishingTripScene() { return PH_OnTheWay::scene(PH_OnTheWay::kToFishing); }

void openOrSayNotReady(CCNode* layer, CCScene* scene)
{
    if (scene)
        CCDirector::sharedDirector()->replaceScene(scene);
    else
        showNotReadyMessage(layer);
}

void openTrip(CCNode* layer, int destination)
{
    // Each scene is made only inside its own case, so an unknown number creates nothing and leaves
    // the running scene alone.
    switch (destination) {
    case 0:
        openOrSayNotReady(layer, marketTripScene());
        break;
    case 1:
        openOrSayNotReady(layer, adoptionScene());
        break;
    case 2:
        openOrSayNotReady(layer, fishingTripScene());
        break;
    default:
        break;
    }
}

}  // namespace playhouse
