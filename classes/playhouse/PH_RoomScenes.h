// The scenes of the play-house rooms, by house index: 0 bedroom, 1 upstairs
// room, 2 parlour, 3 computer room, 4 kitchen, 5 bathroom, 6 garage.
#pragma once

#include <string>

#include <json/json.h>

#include "cocos2d.h"
#include "playhouse/PH_Base.h"

// A room of the house: the base layer with nothing of its own.
class PH_Room : public PH_Base {
public:
    CREATE_FUNC(PH_Room);
    // A scene holding the room built from `roomDocument`, which it saves to
    // the installed file `fileName`.
    static cocos2d::CCScene* scene(int houseIndex, Json::Value roomDocument, const std::string& fileName);
};
