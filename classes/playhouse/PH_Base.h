// The base layer of every play-house room: it builds the room from its
// document (one PH_MYSprite per entry), darkens it until a light is on, shows
// the home icon, and lets the pupil furnish it with one finger: things follow
// the finger, furniture is lifted by holding it still for a second and takes
// its doors and shelves along, curtains stretch, and a released thing comes
// to rest on a hang point or a surface or flies back. A thing carried onto
// the home icon goes to storage; leaving through the icon saves the room.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"
#include "playhouse/PH_MYSprite.h"
#include "playhouse/PlayHouseGeometry.h"
#include "playhouse/RoomStillPicture.h"

class PH_Base : public cocos2d::CCLayer {
public:
    ~PH_Base() override;
    CREATE_FUNC(PH_Base);
    bool init() override;
    void onExit() override;
    // While only the fish swim, the room is shown from a picture of itself
    // and drawn again only where the fish are.
    void visit() override;
    playhouse::RoomStillPicture& stillPicture() { return still; }

    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    // The writable path + "playhouseJSON/" + fileName.
    static std::string roomFilePathFor(const std::string& fileName);
    // Builds the room from roomDocument (removing what was there).
    void buildRoom();

    void removeItem(cocos2d::CCNode* node);
    static cocos2d::CCAnimate* makeAnimate(const std::vector<std::string>& frames, float secondsPerFrame);
    PH_MYSprite* createAnimatedItem(const std::vector<std::string>& frames, int introCount, float secondsPerFrame);
    PH_MYSprite* createSpinningItem(const std::string& picture, float secondsPerTurn);
    void applyItemImage(cocos2d::CCNode* sprite);
    void toggleItemSound(PH_MYSprite* item, const std::string& sound, float seconds, bool removeAfter);
    void stopItemSound(cocos2d::CCNode* item);
    void adjustLightCount(int delta);
    static bool isPointInQuad(const std::vector<float>& quad, cocos2d::CCPoint point);
    void flipGroupMember(cocos2d::CCNode* member, void* data);

    // Furnishing.
    void pickItem(cocos2d::CCPoint p);
    void onLongPress();
    void dragItem(cocos2d::CCPoint c);
    void releaseItem();
    void releaseFreeItem();
    void releaseStableItem();
    cocos2d::CCPoint dropPosition(PH_MYSprite* item);
    void updateFreeZOrder();
    void settleStableItem(PH_MYSprite* item);
    // Stores the carried thing (once per room) and saves the room.
    void moveToStorage(cocos2d::CCPoint t);
    void saveRoom();

    // Answers of items that furnishing calls.
    void toggleLimitingItem(PH_MYSprite* door);
    void onLimitingToggled(cocos2d::CCNode* door);
    void toggleReplaceableItem(cocos2d::CCNode* item);
    void onGroupTap(cocos2d::CCNode* member);
    cocos2d::CCPoint placeCharacter(cocos2d::CCPoint p, PH_MYSprite* character);
    bool giveToCharacter(PH_MYSprite* item);
    void restoreCharacter(cocos2d::CCNode* character);
    // A thing with "a2" released over a "d0" appliance goes into it and the
    // appliance runs; returns where the thing comes to rest.
    cocos2d::CCPoint putIntoAppliance(PH_MYSprite* thing, cocos2d::CCPoint p);
    void runApplianceFor10Seconds(PH_MYSprite* appliance);

    // The home icon (tag kTagHomeIcon): where it is and how near counts as on it.
    cocos2d::CCNode* homeIcon();

    Json::Value roomDocument;
    Json::Value homeDocument;
    std::string roomFilePath;
    std::string itemImageName;
    bool hasMoved = false;
    bool dragEnabled = false;
    bool storageDone = false;
    PH_MYSprite* selectedItem = nullptr;
    std::vector<PH_MYSprite*> linkedItems;
    std::vector<PH_MYSprite*> characters;
    cocos2d::CCPoint grabOrigin;
    cocos2d::CCPoint pressPoint;
    cocos2d::CCPoint previousPoint;
    cocos2d::CCPoint currentPoint;
    cocos2d::CCPoint releasePoint;
    int roomId = 0;
    cocos2d::CCLayerColor* shadeLayer = nullptr;
    int lightsOn = 0;
    int weather = 0;
    int freeCount = 0;
    int stableCount = 0;
    int limitingCount = 0;

    // Tag bases of the item kinds.
    enum : int {
        kTagTransformable = 500,
        kTagLimiting = 1000,
        kTagReplaceable = 2000,
        kTagFree = 3000,
        kTagGroup = 4000,
        kTagStable = 5000,
    };
    static constexpr int kTagHomeIcon = 0;
    // The CCSpeed that swims a group member along its path.
    static constexpr int kActionMemberSpeed = 3;
    static constexpr float kLongPressSeconds = 1.0f;
    static constexpr float kDropSeconds = 0.3f;
    static constexpr float kApplianceSeconds = 10.0f;
    static constexpr float kEatingSeconds = 6.0f;

protected:
    // True once the room has started leaving through the home icon.
    bool isLeaving() const { return leaving; }

private:
    PH_MYSprite* item(int tag);
    Json::Value& entryOf(PH_MYSprite* item);
    void leaveThroughHomeIcon(cocos2d::CCPoint p);
    bool leaving = false;
    playhouse::RoomStillPicture still;
};
