// The scenes of the play-house rooms, by house index: 0 bedroom, 1 upstairs
// room, 2 parlour, 3 computer room, 4 kitchen, 5 bathroom, 6 garage, and the
// backyard (7), which nothing opens yet. Each room is the base layer with its
// own decorations and the answers of its named areas ("customArea").
#pragma once

#include <string>

#include <json/json.h>

#include "cocos2d.h"
#include "playhouse/PH_Base.h"

// Opens a room by its house index.
class PH_Room : public PH_Base {
public:
    // A scene holding room `houseIndex` built from `roomDocument`, which it
    // saves to the installed file `fileName`; null for an unknown index.
    static cocos2d::CCScene* scene(int houseIndex, Json::Value roomDocument, const std::string& fileName);
};

class PH_Bedroom : public PH_Base {
public:
    CREATE_FUNC(PH_Bedroom);
    static cocos2d::CCScene* scene(Json::Value roomDocument, const std::string& fileName);
};

class PH_Abovestairs : public PH_Base {
public:
    CREATE_FUNC(PH_Abovestairs);
    static cocos2d::CCScene* scene(Json::Value roomDocument, const std::string& fileName);
};

// The rooms with a window whose weather shows while a curtain is drawn back.
class PH_WeatherRoom : public PH_Base {
public:
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    // Where the weather picture goes: the middle of the room's window.
    virtual cocos2d::CCPoint windowPosition() const = 0;
    // Removes the weather when the pupil has just closed a curtain pair.
    void closeWindowIfDrawn();
    enum : int { kTagWeather = 10000 };
};

class PH_Parlour : public PH_WeatherRoom {
public:
    CREATE_FUNC(PH_Parlour);
    static cocos2d::CCScene* scene(Json::Value roomDocument, const std::string& fileName);
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    cocos2d::CCPoint windowPosition() const override;
    void addSketchpad();
    void openPaintingGallery();
};

class PH_ComputerRoom : public PH_WeatherRoom {
public:
    CREATE_FUNC(PH_ComputerRoom);
    static cocos2d::CCScene* scene(Json::Value roomDocument, const std::string& fileName);
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    cocos2d::CCPoint windowPosition() const override;
};

class PH_Kitchen : public PH_Base {
public:
    CREATE_FUNC(PH_Kitchen);
    static cocos2d::CCScene* scene(Json::Value roomDocument, const std::string& fileName);
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
};

class PH_Bashroom : public PH_Base {
public:
    CREATE_FUNC(PH_Bashroom);
    static cocos2d::CCScene* scene(Json::Value roomDocument, const std::string& fileName);
    bool init() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void addCurtain();
    void toggleShower(bool forceOn);
    void endBath(cocos2d::CCNode* character);
    // What a touch ending at `p` does to the bath, the toilet, the shower
    // and the tap; true when one of them answered.
    bool answerArea(const std::string& name);

    bool bathing = false;
    enum : int { kTagWater = 10000, kTagShower = 10001, kTagCurtain = 10002 };
    static constexpr float kBathSeconds = 10.0f;
};

class PH_Garage : public PH_Base {
public:
    CREATE_FUNC(PH_Garage);
    static cocos2d::CCScene* scene(Json::Value roomDocument, const std::string& fileName);
    void addTripMenu();
    void onTripButton(cocos2d::CCObject* sender);
};

// A room larger than the screen that the pupil pans with a finger.
class PH_Backyard : public PH_Base {
public:
    CREATE_FUNC(PH_Backyard);
    static cocos2d::CCScene* scene(Json::Value roomDocument, const std::string& fileName);
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
};

namespace playhouse {
// The names of the room's special areas ("customArea") that hold `p`, in
// document order; entries without a readable quad never hold a point.
std::vector<std::string> areasAt(const Json::Value& roomDocument, cocos2d::CCPoint p);
// Turns the running tap water of `room` on or off: the tap's two frames of
// water at `at` with anchor `anchor`, running for 10 s with its sound.
void toggleFaucet(PH_Base* room, const char* frameA, const char* frameB, cocos2d::CCPoint at, cocos2d::CCPoint anchor);
// Shows a short message that this part of the play-house is still being
// built, over `layer`.
void showNotReadyMessage(cocos2d::CCNode* layer);
}  // namespace playhouse
