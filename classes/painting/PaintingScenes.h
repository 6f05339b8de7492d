// The painting scenes the gallery opens, each given the painting's text and
// its id (an empty id makes the result a new painting). Until the editors
// and views are in place, each opens a simple view of the painting with a
// way back to the gallery.
#pragma once

#include <string>

#include "cocos2d.h"

namespace painting_scenes {

cocos2d::CCScene* sharePainting(const std::string& data, const std::string& id);
cocos2d::CCScene* myPainting(const std::string& data, const std::string& id);
cocos2d::CCScene* teachPainting(const std::string& data, const std::string& id);
cocos2d::CCScene* colourPainting(const std::string& data, const std::string& id);
cocos2d::CCScene* newPainting();

}  // namespace painting_scenes

// A painting shown whole on a white sheet, brush colour under the pencil
// lines, with a back button to the gallery tab it came from.
class PaintingPreview : public cocos2d::CCLayer {
public:
    static cocos2d::CCScene* scene(const std::string& data, const std::string& id, int galleryTab);
    ~PaintingPreview() override;

    const std::string& getData() const { return data; }
    const std::string& getPaintingId() const { return paintingId; }
    int getGalleryTab() const { return galleryTab; }
    cocos2d::CCNode* getBackButton() const { return backButton; }

    static constexpr int kBackTag = 400;

private:
    bool initWith(const std::string& data, const std::string& id, int galleryTab);
    void onBack(cocos2d::CCObject* sender);

    std::string data, paintingId;
    int galleryTab = 0;
    class PaintingData* painting = nullptr;
    cocos2d::CCNode* backButton = nullptr;
};
