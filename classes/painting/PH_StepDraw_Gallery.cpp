#include "painting/PH_StepDraw_Gallery.h"

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/Utils.h"
#include "learning/Coins.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PH_StepDraw_ColourPainting.h"
#include "painting/PH_StepDraw_MyPainting.h"
#include "painting/PH_StepDraw_NewPainting.h"
#include "painting/PH_StepDraw_SharePainting.h"
#include "painting/PH_StepDraw_TeachPainting.h"
#include "painting/PaintingThumbnail.h"
#include "painting/StepDraw_ListData.h"
#include "painting/StrokeJudge.h"
#include "playhouse/PH_RoomScenes.h"
#include "playhouse/PlayHouseDocuments.h"

using namespace cocos2d;

namespace {

const int kFillActionTag = 601;
const float kPollSeconds = 0.2f;
const float kFillSeconds = 0.1f;
const float kSlideSeconds = 1.0f;
// A drag longer than this is a swipe to the next or previous page.
const float kSwipeDistance = 10;
const char* const kTabTexts[] = {"SharePicture", "MyPicture", "LearnDraw", "Colouring"};

void replaceScene(CCScene* scene)
{
    if (scene) CCDirector::sharedDirector()->replaceScene(scene);
}

}  // namespace

CCScene* PH_StepDraw_Gallery::scene(int tab)
{
    CCScene* scene = CCScene::create();
    PH_StepDraw_Gallery* gallery = PH_StepDraw_Gallery::create();
    scene->addChild(gallery);
    gallery->tab = tab;
    gallery->type = paintingTypeOfTab(tab);
    if (gallery->type.empty()) CCLog("DBG->PH_StepDraw_Gallery::scene ERROR!!!!");
    gallery->setupGallery();
    return scene;
}

bool PH_StepDraw_Gallery::init()
{
    if (!CCLayer::init()) return false;
    listData = StepDraw_ListData::getInstance();
    page = 0;
    selectedId.clear();
    ready = false;
    sliding = false;
    return true;
}

void PH_StepDraw_Gallery::onEnter()
{
    CCLayer::onEnter();
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

void PH_StepDraw_Gallery::onExit()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayer::onExit();
}

CCPoint PH_StepDraw_Gallery::getPosition(int index)
{
    if (index < 0) {
        CCLog("DBG-> PH_StepDraw_Gallery::getPosition ERROR!!!");
        return CCPointZero;
    }
    static const float kX[] = {0.18f, 0.5f, 0.82f};
    const int k = index % kPerPage, p = index / kPerPage;
    const float W = screenWidth, H = screenHeight;
    return ccp(W * p + kX[k % 3] * W, (k < 3 ? 0.68f : 0.32f) * H);
}

int PH_StepDraw_Gallery::pageCount(int count) { return count > 0 ? (count - 1) / kPerPage + 1 : 1; }

void PH_StepDraw_Gallery::setupGallery()
{
    CCSprite* background = CCSprite::create("PH_StepDraw_Gallery_bg.png");
    if (background) {
        background->setPosition(screenCenter);
        addChild(background);
    }
    setupMenu();
    addCoinDisplay();
    pageDotLayer = CCLayer::create();
    pageDotLayer->setPosition(CCPointZero);
    addChild(pageDotLayer, 5);
    loadMoreIds();
    listData->getPaintingFromNetForType(tab);
    waitingSprite = Utils::createLoadingSprite();
    if (waitingSprite) {
        waitingSprite->setPosition(screenCenter);
        addChild(waitingSprite, 5, kWaitingTag);
    }
    waitForDownload();
}

void PH_StepDraw_Gallery::setupMenu()
{
    const float W = screenWidth, H = screenHeight;
    menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    addChild(menu, 1);

    CCMenuItemImage* back =
        CCMenuItemImage::create("back.png", "back-act.png", this, menu_selector(PH_StepDraw_Gallery::menuCallback));
    back->setTag(kBackTag);
    back->setPosition(ccp(0.06f * W, 0.93f * H));
    menu->addChild(back);

    CCMenuItemImage* add = CCMenuItemImage::create("PH_StepDraw_Gallery_add.png", "PH_StepDraw_Gallery_add-focus.png",
                                                   this, menu_selector(PH_StepDraw_Gallery::menuCallback));
    add->setTag(kAddTag);
    add->setPosition(ccp(0.7f * W, 0.95f * H));
    menu->addChild(add);
    CCLabelTTF* addText = CCLabelTTF::create(LanguagePack::getStringForKey("new").c_str(), "Arial", 20);
    addText->setAnchorPoint(ccp(0, 0.5f));
    addText->setPosition(ccp(0.7f * W + 25 + 12, 0.95f * H));
    addChild(addText, 1);

    for (int i = 0; i < 4; ++i) {
        CCMenuItemImage* normal =
            CCMenuItemImage::create("PH_StepDraw_Gallery_tab.png", "PH_StepDraw_Gallery_tab-focus.png");
        CCMenuItemImage* chosen =
            CCMenuItemImage::create("PH_StepDraw_Gallery_tab-focus.png", "PH_StepDraw_Gallery_tab-focus.png");
        CCMenuItemToggle* toggle = CCMenuItemToggle::createWithTarget(
            this, menu_selector(PH_StepDraw_Gallery::menuCallback), normal, chosen, nullptr);
        toggle->setAnchorPoint(ccp(0.5f, 1));
        toggle->setPosition(ccp(0.18f * W + 0.12f * W * i, H));
        toggle->setTag(kFirstTabTag + i);
        CCLabelTTF* label = CCLabelTTF::create(LanguagePack::getStringForKey(kTabTexts[i]).c_str(), "Arial", 20);
        // Centred on the tab, in its lower part (the tab hangs from the top).
        label->setPosition(ccp(toggle->getContentSize().width / 2, 26));
        label->setColor(ccc3(40, 60, 90));
        toggle->addChild(label, 1);
        if (i == tab) {
            toggle->setSelectedIndex(1);
            toggle->setEnabled(false);
        }
        menu->addChild(toggle);
    }
}

void PH_StepDraw_Gallery::addCoinDisplay()
{
    const float W = screenWidth, H = screenHeight;
    CCSprite* frame = CCSprite::create("PH_StepDraw_Gallery_gold_frame.png");
    if (frame) {
        frame->setPosition(ccp(0.88f * W, 0.95f * H));
        addChild(frame, 1);
    }
    CCLabelTTF* coins = CCLabelTTF::create(coinBalance.c_str(), "Arial", 30);
    coins->setColor(ccc3(255, 255, 255));
    coins->setAnchorPoint(ccp(0, 0.5f));
    coins->setPosition(ccp(0.84f * W, 0.95f * H));
    addChild(coins, 2, kCoinLabelTag);
}

void PH_StepDraw_Gallery::loadMoreIds()
{
    if (static_cast<int>(ids.size()) >= kMostIds) return;
    const std::vector<std::string> more = listData->getIdsOfTypeExcept(type, ids);
    for (const std::string& id : more) {
        if (static_cast<int>(ids.size()) >= kMostIds) break;
        ids.push_back(id);
        if (frameLayer) makeFrameShown(static_cast<int>(ids.size()) - 1);
    }
    idCount = static_cast<int>(ids.size());
}

void PH_StepDraw_Gallery::waitForDownload()
{
    // The gallery waits for the first pages only: the service sends the
    // oldest first, and a long list would keep the pupil waiting. A failed
    // download has shown its message; the gallery shows what is stored
    // rather than waiting for ever.
    if (!listData->hasFirstPages(type)) {
        runAction(CCSequence::create(CCDelayTime::create(kPollSeconds),
                                     CCCallFunc::create(this, callfunc_selector(PH_StepDraw_Gallery::waitForDownload)),
                                     nullptr));
        return;
    }
    buildFrames();
    updatePageDots();
    if (listData->hasDownloadEnded(type)) {
        removeChildByTag(kWaitingTag, true);
        waitingSprite = nullptr;
        return;
    }
    // More are coming: the indicator moves out of the way, into the corner.
    if (waitingSprite) {
        waitingSprite->setScale(0.5f);
        waitingSprite->setPosition(ccp(0.95f * screenWidth, 0.05f * screenHeight));
    }
    schedule(schedule_selector(PH_StepDraw_Gallery::followDownload), kPollSeconds);
}

void PH_StepDraw_Gallery::followDownload(float dt)
{
    secondsSinceListing += dt;
    const bool ended = listData->hasDownloadEnded(type);
    if (listData->storedRowsOfType(type) != listedRows && (ended || secondsSinceListing >= kRelistSeconds))
        relistPending = true;
    if (relistPending) relistWhenCalm();
    if (!ended) return;
    if (waitingSprite) {
        removeChildByTag(kWaitingTag, true);
        waitingSprite = nullptr;
    }
    // A listing that waits for the pupil (a finger on the gallery, a later
    // page) is still made once she lets go or comes back.
    if (!relistPending) unschedule(schedule_selector(PH_StepDraw_Gallery::followDownload));
}

void PH_StepDraw_Gallery::relistWhenCalm()
{
    relistPending = true;
    if (!ready || sliding || touching || page != 0) return;
    relist();
    showPage();
}

void PH_StepDraw_Gallery::relist()
{
    relistPending = false;
    listedRows = listData->storedRowsOfType(type);
    secondsSinceListing = 0;
    std::vector<std::string> fresh = listData->getIdsOfTypeExcept(type, {});
    if (static_cast<int>(fresh.size()) > kMostIds) fresh.resize(kMostIds);
    // A frame that now holds another painting gets a new picture, drawn when
    // its page shows; the others keep theirs.
    for (int i = 0; i < kMostIds; ++i) {
        const bool same = i < static_cast<int>(ids.size()) && i < static_cast<int>(fresh.size()) && ids[i] == fresh[i];
        CCNode* picture = frameLayer ? frameLayer->getChildByTag(kFirstPictureTag + i) : nullptr;
        if (!same && picture) picture->removeFromParentAndCleanup(true);
        if (CCNode* frame = frameLayer ? frameLayer->getChildByTag(kFirstFrameTag + i) : nullptr)
            frame->setVisible(i < static_cast<int>(fresh.size()));
    }
    ids = fresh;
    idCount = static_cast<int>(ids.size());
    CCLog("PH_StepDraw_Gallery: %d paintings listed again", idCount);
    updatePageDots();
}

void PH_StepDraw_Gallery::makeFrameShown(int index)
{
    if (!frameLayer || index < 0 || index >= kMostIds) return;
    if (CCNode* frame = frameLayer->getChildByTag(kFirstFrameTag + index)) frame->setVisible(true);
    if (page * kPerPage <= index && index < page * kPerPage + kPerPage) ensurePicture(index);
}

// Pictures are made when their page is first shown: each holds two
// textures, and most pages of a long list are never looked at.
ShowArce* PH_StepDraw_Gallery::ensurePicture(int index)
{
    if (!frameLayer || index < 0 || index >= kMostIds) return nullptr;
    if (auto* picture = dynamic_cast<ShowArce*>(frameLayer->getChildByTag(kFirstPictureTag + index))) return picture;
    ShowArce* picture =
        ShowArce::create(PH_StepDraw_Sketchpad::kThumbnailWidth, PH_StepDraw_Sketchpad::kThumbnailHeight);
    if (!picture) return nullptr;
    picture->setPosition(getPosition(index));
    frameLayer->addChild(picture, 1, kFirstPictureTag + index);
    return picture;
}

void PH_StepDraw_Gallery::buildFrames()
{
    // Listed anew, newest stored first: the download has just stored the
    // newest paintings (a painting saved a moment ago among them), which
    // would otherwise go after those listed while it ran.
    ids.clear();
    listedRows = listData->storedRowsOfType(type);
    secondsSinceListing = 0;
    loadMoreIds();
    frameLayer = CCLayer::create();
    frameLayer->setPosition(CCPointZero);
    for (int i = 0; i < kMostIds; ++i) {
        CCSprite* frame = CCSprite::create("PH_StepDraw_Gallery_Frame.png");
        if (!frame) continue;
        frame->setPosition(getPosition(i));
        frame->setVisible(i < idCount);
        frameLayer->addChild(frame, 0, kFirstFrameTag + i);
    }
    for (int i = 0; i < idCount; ++i) makeFrameShown(i);
    addChild(frameLayer);
    ready = true;
    onPageMoved();
}

void PH_StepDraw_Gallery::updatePageDots()
{
    // Paintings stored since the list was made are not added at its end
    // here: they are newer than those listed, and come in at the front when
    // the gallery lists again.
    pageDotLayer->removeAllChildren();
    const int pages = pageCount(idCount);
    if (pages <= 1) return;
    const float W = screenWidth, H = screenHeight;
    for (int p = 0; p < pages; ++p) {
        CCSprite* dot = CCSprite::create(p == page ? "parent_pointS.png" : "parent_pointN.png");
        if (!dot) continue;
        dot->setPosition(ccp(W * (0.5f - pages * 0.05f * 0.5f + 0.05f * p), 0.05f * H));
        pageDotLayer->addChild(dot, 0, kFirstPageDotTag + p);
    }
}

void PH_StepDraw_Gallery::onPageMoved()
{
    CCLog("page %i", page);
    sliding = false;
    if (!frameLayer) return;
    // Back on the first page: the paintings stored meanwhile are listed.
    if (relistPending && page == 0 && !touching) relist();
    showPage();
}

void PH_StepDraw_Gallery::showPage()
{
    if (!frameLayer) return;
    for (int i = kPerPage * page; i < kPerPage * page + kPerPage && i < idCount; ++i) ensurePicture(i);
    for (int i = 0; i < kMostIds; ++i) {
        if (auto* picture = dynamic_cast<ShowArce*>(frameLayer->getChildByTag(kFirstPictureTag + i)))
            picture->setPaused(!(kPerPage * page <= i && i < kPerPage * page + kPerPage));
    }
    startFill(kPerPage * page);
}

void PH_StepDraw_Gallery::startFill(int index)
{
    // One fill chain at a time: the one of a page left behind stops.
    while (getActionByTag(kFillActionTag)) stopActionByTag(kFillActionTag);
    TmpObject* first = new TmpObject(index);
    first->autorelease();
    fillFrames(first);
}

void PH_StepDraw_Gallery::showPicture(int index)
{
    auto* picture = frameLayer ? dynamic_cast<ShowArce*>(frameLayer->getChildByTag(kFirstPictureTag + index)) : nullptr;
    if (!picture) return;
    std::string data = listData->getPaintingDataFromID(ids[index]);
    // An own painting whose thumbnail was never written (the program ended
    // during the save) gets it from the painting the picture reads, drawn
    // a share a frame like the picture itself.
    ShowArce::WhenRead writeThumbnail;
    if (tab == 1 && !data.empty()) {
        const std::string file = PH_StepDraw_Sketchpad::thumbnailFileName(ids[index]);
        if (!file.empty() && !PaintingThumbnail::isWriting(file) &&
            !CCFileUtils::sharedFileUtils()->isFileExist(CCFileUtils::sharedFileUtils()->getWritablePath() + file))
            writeThumbnail = [file](const std::shared_ptr<PaintingData>& painting) {
                if (!PaintingThumbnail::isWriting(file)) PaintingThumbnail::write(painting, file);
            };
    }
    picture->showPainting(std::move(data), std::move(writeThumbnail));
}

void PH_StepDraw_Gallery::fillFrames(CCObject* next)
{
    TmpObject* carrier = static_cast<TmpObject*>(next);
    int j = carrier->value;
    if (!frameLayer) return;
    auto pictureAt = [this](int i) { return dynamic_cast<ShowArce*>(frameLayer->getChildByTag(kFirstPictureTag + i)); };
    auto again = [this](TmpObject* object) {
        CCAction* step = CCSequence::create(
            CCDelayTime::create(kFillSeconds),
            CCCallFuncO::create(this, callfuncO_selector(PH_StepDraw_Gallery::fillFrames), object), nullptr);
        step->setTag(kFillActionTag);
        runAction(step);
    };
    const int first = j - j % kPerPage;
    // Pictures that show (or are drawing) a painting keep it: a page filled
    // before is not drawn again, and after a new listing only the frames
    // that hold another painting are.
    auto filled = [&](int i) {
        ShowArce* picture = pictureAt(i);
        return !picture || picture->getState() > ShowArce::kTexturesMade;
    };
    while (j < idCount && j < first + kPerPage && filled(j)) ++j;
    if (j >= idCount || j >= first + kPerPage) return;
    // Each picture after the one before it has finished drawing.
    if (j > first) {
        ShowArce* previous = pictureAt(j - 1);
        if (previous && previous->getState() != ShowArce::kReplayFinished) {
            TmpObject* same = new TmpObject(j);
            same->autorelease();
            again(same);
            return;
        }
    }
    showPicture(j);
    if (j % kPerPage == kPerPage - 1) return;
    TmpObject* following = new TmpObject(j + 1);
    following->autorelease();
    again(following);
}

bool PH_StepDraw_Gallery::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (!ready || sliding) return false;
    touchStart = touch->getLocation();
    touching = true;
    return true;
}

void PH_StepDraw_Gallery::ccTouchCancelled(CCTouch*, CCEvent*) { touching = false; }

void PH_StepDraw_Gallery::ccTouchMoved(CCTouch*, CCEvent*) {}

void PH_StepDraw_Gallery::slideBy(int pages)
{
    page += pages;
    updatePageDots();
    sliding = true;
    frameLayer->runAction(
        CCSequence::create(CCMoveBy::create(kSlideSeconds, ccp(-pages * screenWidth, 0)),
                           CCCallFunc::create(this, callfunc_selector(PH_StepDraw_Gallery::onPageMoved)), nullptr));
}

void PH_StepDraw_Gallery::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    touching = false;
    if (!ready || sliding || !frameLayer) return;
    const CCPoint end = touch->getLocation();
    const float d = touchStart.x - end.x;
    if (d > kSwipeDistance) {
        if (page < (idCount - 1) / kPerPage) slideBy(1);
        return;
    }
    if (d < -kSwipeDistance) {
        if (page > 0) slideBy(-1);
        return;
    }
    const CCPoint p = frameLayer->convertToNodeSpace(end);
    CCLog("%f,%f", p.x, p.y);
    for (int i = 0; i < idCount; ++i) {
        CCNode* frame = frameLayer->getChildByTag(kFirstFrameTag + i);
        if (frame && frame->boundingBox().containsPoint(p)) {
            openPainting(i);
            return;
        }
    }
}

void PH_StepDraw_Gallery::openPainting(int index)
{
    if (index < 0 || index >= idCount) return;
    selectedId = ids[index];
    CCLog("tabValue %d PH_StepDraw_SharePainting the Pic:%d", tab, index);
    switch (tab) {
    case 0:
        replaceScene(PH_StepDraw_SharePainting::scene(listData->getPaintingDataFromID(selectedId), selectedId));
        break;
    case 1:
        replaceScene(PH_StepDraw_MyPainting::scene(listData->getPaintingDataFromID(selectedId), selectedId));
        break;
    case 2:
        showPromptBox(LanguagePack::getStringForKey("learn_picture"), LanguagePack::getStringForKey("ok"),
                      LanguagePack::getStringForKey("back"));
        break;
    case 3:
        showPromptBox(LanguagePack::getStringForKey("coloring_picture"), LanguagePack::getStringForKey("ok"),
                      LanguagePack::getStringForKey("back"));
        break;
    default:
        break;
    }
}

void PH_StepDraw_Gallery::onLeftButtonClicked()
{
    const std::string data = listData->getPaintingDataFromID(selectedId);
    // A model without a pencil stroke a child can trace (no data, text that
    // is no painting, brush lines only, lines too small to follow) would
    // open a sheet with nothing to learn from: it cannot be opened, and
    // nothing is charged. Waiting would not help: the row is what the
    // service sent.
    if (!stroke_judge::hasStrokesToTrace(data)) {
        CCLog("PH_StepDraw_Gallery: model %s has no stroke to trace", selectedId.c_str());
        MEMessageBox::create(LanguagePack::getStringForKey("painting_cannot_open"), this, 257, 0);
        return;
    }
    if (!spendCoins(kPrice)) {
        MEMessageBox::create(LanguagePack::getStringForKey("NeedCoinAlert"), this, 257, 0);
        return;
    }
    if (tab == 2)
        replaceScene(PH_StepDraw_TeachPainting::scene(data, ""));
    else if (tab == 3)
        replaceScene(PH_StepDraw_ColourPainting::scene(data, ""));
}

void PH_StepDraw_Gallery::onRightButtonClicked() {}

void PH_StepDraw_Gallery::menuCallback(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    if (tag == kAddTag)
        replaceScene(PH_StepDraw_NewPainting::scene());
    else if (tag == kBackTag)
        backToParlour();
    else if (tag >= kFirstTabTag && tag < kFirstTabTag + 4)
        replaceScene(PH_StepDraw_Gallery::scene(tag - kFirstTabTag));
}

void PH_StepDraw_Gallery::backToParlour()
{
    Json::Value parlour;
    if (!playhouse::readDocument(playhouse::documentPath("ph_parlour.json"), parlour)) return;
    replaceScene(PH_Parlour::scene(parlour, "ph_parlour.json"));
}
