// One of the pupil's own paintings: drawn once read, with a bottom bar that
// replays it, opens it in the new-painting editor, deletes it (after asking)
// and writes it out as a picture. The bar slides away after 5 s and comes
// back at a touch. Replay, edit and the picture asked for while the painting
// is still being read happen once it is read.
#pragma once

#include <string>

#include "cocos-ext.h"
#include "painting/PaintingRequest.h"
#include "painting/PaintingViewer.h"

class PH_StepDraw_MyPainting : public PaintingViewer {
public:
    static constexpr int kTagEdit = 402;
    static constexpr int kTagDelete = 404;
    static constexpr int kTagAlbum = 405;

    static cocos2d::CCScene* scene(std::string paintingJson, std::string paintingId);
    ~PH_StepDraw_MyPainting() override;
    void cleanup() override;
    bool init() override;
    void loadPainting(std::string json);
    void onButton(cocos2d::CCObject* sender);
    void toggleBottomBar();
    void deletePainting();
    void onDeleteCompleted(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // The reply once read (on a worker): what the service said.
    void onDeleteRead(const painting_request::Reply& reply);
    // Writes the album picture once a visit; the full path written, or empty
    // when it could not be written.
    std::string saveToAlbum();
    // Per frame from the album button until the painting is wholly drawn,
    // then saveToAlbum and its message.
    void saveToAlbumWhenDrawn(float dt);
    // Removes a file (under the writable folder unless `absolute`); true when
    // it was removed.
    static bool removeFile(std::string path, bool absolute);

    void paintingRead() override;
    void onLeftButtonClicked() override;
    void onRightButtonClicked() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchMoved(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override {}
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override {}

    const std::string& getPaintingId() const { return paintingId; }
    bool isBarHidden() const { return barHidden; }
    bool isDeletePending() const { return deletePending; }
    bool isAlbumSaved() const { return albumSaved; }
    cocos2d::CCSprite* getBottomBar() const { return bottomBar; }
    cocos2d::CCMenuItem* getButton(int tag) const;

private:
    void createButtons();
    void startAutoHide();
    void openInEditor();

    std::string paintingId;
    bool barHidden = false;
    cocos2d::CCMenu* buttonMenu = nullptr;
    cocos2d::CCSprite* bottomBar = nullptr;
    // Retained while kept: it is stopped and re-run after every button.
    cocos2d::CCAction* autoHideAction = nullptr;
    bool deletePending = false;
    bool albumSaved = false;
    bool askingDelete = false;
    bool editWhenRead = false;
    std::string albumPath;
    // The text as stored, for the editor: writing the painting out again
    // would cost the frame that opens it as long as reading it.
    std::string paintingText;
};
