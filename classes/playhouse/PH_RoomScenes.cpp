#include "playhouse/PH_RoomScenes.h"

using namespace cocos2d;

CCScene* PH_Room::scene(int houseIndex, Json::Value roomDocument, const std::string& fileName)
{
    CCScene* scene = CCScene::create();
    PH_Room* room = PH_Room::create();
    scene->addChild(room);
    room->roomDocument = std::move(roomDocument);
    room->roomFilePath = PH_Base::roomFilePathFor(fileName);
    room->buildRoom();
    room->roomId = houseIndex;
    return scene;
}
