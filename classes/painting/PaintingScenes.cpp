/*
 * Shows a painting as a still picture and leads back to a gallery tab. Each entry point passes a
 * text, an id and a fixed tab number to PaintingPreview::scene, which builds the layer. initWith
 * reads the text once into a PaintingData that the layer owns, and two sketchpads draw from it
 * through a plain pointer.
 */
#include "painting/PaintingScenes.h"

#include "app/Globals.h"
#include "painting/PH_StepDraw_Gallery.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PaintingData.h"

using namespace cocos2d;

namespace painting_scenes {

CCScene* sharePainting(const std::string& data, const std::string& id) { return PaintingPreview::scene(data, id, 0); }
CCScene* myPainting(const std::string& data, const std::string& id) { return PaintingPreview::scene(data, id, 1); }
CCScene* teachPainting(const std::string& data, const std::string& id) { return PaintingPreview::scene(data, id, 2); }
CCScene* colourPainting(const std::string& data, const std::string& id) { return PaintingPreview::scene(data, id, 3); }
// Starts from the text of a fresh PaintingData with an empty id, and goes back to tab 1 as
// myPainting does.
CCScene* newPainting() { return PaintingPreview::scene(PaintingData(false).toString(), "", 1); }

}  // namespace painting_scenes

CCScene* PaintingPreview::scene(const std::string& data, const std::string& id, int galleryTab)
{
    CCScene* scene = CCScene::create();
    PaintingPreview* layer = new PaintingPreview();
    if (layer->initWith(data, id, galleryTab)) {
        layer->autorelease();
        scene->addChild(layer);
    } else {
        // Not autoreleased yet, so a layer whose init failed is deleted here, and the caller gets
        // a scene without it.
        delete layer;
    }
    return scene;
}

PaintingPreview::~PaintingPreview() { delete painting; }

bool PaintingPreview::initWith(const std::string& text, const std::string& id, int tab)
{
    if (!CCLayer::init()) return false;
    data = text;
    paintingId = id;
    galleryTab = tab;
    painting = new PaintingData(text, true);
    // Centres the 1024-wide sheet: a 1280-wide screen gives 128, a 1024-wide one 0.
    const float x0 = (screenWidth - 1024) / 2;
    // The gallery's wall around the sheet on screens wider than the painting.
    if (CCSprite* wall = CCSprite::create("PH_StepDraw_Gallery_bg.png")) {
        wall->setPosition(screenCenter);
        addChild(wall);
    }
    CCLayerColor* sheet = CCLayerColor::create(ccc4(255, 255, 255, 255), 1024, 768);
    sheet->setPosition(ccp(x0, 0));
    addChild(sheet);
    // Brush colour first, the pencil lines over it.
    for (int mode : {1, 0}) {
        PH_StepDraw_Sketchpad* pad = PH_StepDraw_Sketchpad::create(painting, CCRect(x0, 0, 1024, 768));
        if (!pad) continue;
        pad->setTouchEnabled(false);
        pad->drawAllLines(mode, true);
        // Both pads have the same z, so the order of adding them is the order of drawing.
        addChild(pad);
    }
    CCMenuItemImage* back =
        CCMenuItemImage::create("back.png", "back-act.png", this, menu_selector(PaintingPreview::onBack));
    back->setTag(kBackTag);
    backButton = back;
    back->setPosition(ccp(screenWidth * 0.06f, screenHeight * 0.93f));
    CCMenu* menu = CCMenu::create(back, nullptr);
    menu->setPosition(CCPointZero);
    // At z 2 the button stays above the sheet and the pads, which are added at 0.
    addChild(menu, 2);
    return true;
}

void PaintingPreview::onBack(CCObject*)
{
    CCDirector::sharedDirector()->replaceScene(PH_StepDraw_Gallery::scene(galleryTab));
}
