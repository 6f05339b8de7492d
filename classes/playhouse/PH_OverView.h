// The hub of the play-house: the picture of the whole house, whose rooms open
// when tapped, the things in storage (dragged onto a house they move into
// that room, dragged onto the bin they are thrown away), the buttons to the
// market, the adoption shop, the fishing place and the painting gallery, and
// the way back to the chapter list.
#pragma once

#include <json/json.h>

#include "cocos2d.h"

class PH_OverView : public cocos2d::CCLayer {
public:
    ~PH_OverView() override;
    // The hub with the hub document (a copy).
    static cocos2d::CCScene* scene(Json::Value homeView);
    // The hub when the hub document could not be read: the houses of the
    // shipped copy, an empty storage, a message, and the installed file left
    // as it is.
    static cocos2d::CCScene* sceneWithUnreadableHub();
    CREATE_FUNC(PH_OverView);
    bool init() override;
    void onExit() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    void build();
    void onMenuButton(cocos2d::CCObject* sender);
    // The house (room) whose areas hold the point, the lowest index first;
    // -1 for none.
    int houseAt(cocos2d::CCPoint p) const;
    void openHouseAt(float x, float y);
    // Opens room `house` from its installed file; false when it cannot be read.
    bool openHouse(int house);
    // The room document with the carried thing appended, written to the room
    // file `fileName` first (after the hub that marks the thing as leaving);
    // the hub, without the thing, is written after. When a write fails the
    // thing stays in the storage and the room is returned as it was.
    Json::Value moveCarriedThingInto(Json::Value roomDocument, const std::string& fileName);
    // Writes homeView, unless it came from an unreadable file.
    void writeHomeView();

    Json::Value homeView;
    cocos2d::CCNode* carriedThing = nullptr;
    int carriedIndex = 0;
    bool firstMoveDone = false;
    bool hubWritable = true;
    enum : int {
        kTagBin = 0,
        kTagStoredThing = 1000,
        kTagBack = 4,  // the back button, in the menu
    };

private:
    void pickStoredThing(cocos2d::CCPoint p);
    void showBin(int state);
    int storedCount() const;
    // The bin's pictures, kept while the overview lives: the highlighted one
    // is shown by no node until a thing is carried over the bin.
    cocos2d::CCTexture2D* binTextures[2] = {nullptr, nullptr};
};

namespace playhouse {
// Appends the room lists of stored thing `thing` after `room`'s own entries.
// Its link ids (furniture 100, 200, ..., their doors 101, 201, ..., their
// shelves the furniture's id) move to link groups the room does not use yet,
// so its doors and shelves never join the room's own furniture; a shelf's
// "limitedby" follows its door's new id. With a `move` id every appended entry
// is marked as arrived by that move.
void appendStoredThing(Json::Value& room, const Json::Value& thing, const std::string& move = "");
}  // namespace playhouse
