// The demonstration recorder: the pupil draws a worked solution over a faint
// picture of the question page, with six pens and an eraser, pans the large
// canvas from the screen's edges or in move mode, and uploads the result.
// After a successful upload a fresh demonstration list takes its place.
#pragma once

#include <string>

#include "cocos-ext.h"
#include "cocos2d.h"

class Recording;
class ReplyReader;

class CreateDemo : public cocos2d::CCLayer {
public:
    static cocos2d::CCScene* scene(std::string snapshotPath, std::string questionId, std::string userId);
    static CreateDemo* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

    void onMenu(cocos2d::CCObject* sender);
    void onPen(cocos2d::CCObject* sender);
    // Deliberate: a stored demonstration logs "Server ritght", the program's own log line.
    void onSaveReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // The reply once a worker has read it; null when the transfer failed.
    void onSaveRead(ReplyReader* read);

    // The upload's form body: the document goes last, form-encoded.
    std::string buildSaveBody(const std::string& text) const;
    void postSave(const std::string& body);

    // Opacity of the question picture for the slider handle at x.
    static int opacityForHandle(float x);

    enum Tag {
        TAG_HANDLE_TOP = 400,
        TAG_HANDLE_BOTTOM = 401,
        TAG_HANDLE_RIGHT = 402,
        TAG_HANDLE_LEFT = 403,
        TAG_ERASER = 500,
        TAG_CLEAR = 802,
        TAG_UPLOAD = 803,
        TAG_MOVE = 805,
        TAG_BACK = 806,
        TAG_HIDE = 808,
        TAG_SAVING = 8576,
        TAG_FLASH = 9,
    };

    Recording* getSurface() { return surface; }
    cocos2d::CCMenu* getMenu() { return menu; }
    cocos2d::CCSprite* getSnapshot() { return snapshot; }
    cocos2d::CCSprite* getSliderHandle() { return sliderHandle; }
    int getCurrentType() const { return currentType; }
    bool isMoveMode() const { return moveMode; }
    bool isToolbarHidden() const { return toolbarHidden; }
    bool isSaving() const { return saving; }
    int getOpacity() const { return opacity; }

private:
    void buildUi(const std::string& snapshotPath);
    void buildColourButtons();
    void showToolbar();
    void hideToolbar();
    void flashText(const std::string& text);
    void removeFlash(cocos2d::CCNode* label);
    void setToggle(int tag, unsigned index);
    void pan(const cocos2d::CCPoint& location);
    void slide(const cocos2d::CCPoint& location);
    bool gone();

    std::string questionId_, userId_, snapshotPath_;
    Recording* surface = nullptr;
    cocos2d::CCMenu* menu = nullptr;
    cocos2d::CCSprite* snapshot = nullptr;
    cocos2d::CCSprite* sliderLine = nullptr;
    cocos2d::CCSprite* sliderHandle = nullptr;
    int currentType = -1;
    bool moveMode = false;
    bool toolbarHidden = false;
    bool sliderDragging = false;
    bool atEdge = false;
    int opacity = 50;
    cocos2d::CCPoint touchStart, canvasStart;
    bool saving = false;
    bool leaving = false;
};
