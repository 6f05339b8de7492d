/*
 * Shows one chapter as a scrolling list of sections and practices and opens the practice that is
 * tapped. The list sits on the layer itself, which moves up and down, while the frame around it
 * hangs on the parent scene and stays still. Each icon and start button carries its section and
 * practice packed into one number, and launching unpacks that number to find the practice in
 * chapterDocument. The shared current section, practice and practiceDocument are set before the
 * next screen is made. The list has to be built before the frame, and the layer must already be in
 * its scene by then.
 */
#include "SectionScene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "AnswerRecords.h"
#include "BookDocument.h"
#include "ChapterScene.h"
#include "PracticeState.h"
#include "PracticeTargets.h"
#include "app/ClipRect.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/PlatformHooks.h"
#include "app/Utils.h"
#include "database/DBService.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace {

// The pattern must hold exactly one integer conversion, such as "section_theme_%d.png", which with
// 2 gives "section_theme_2.png". Names longer than 63 characters are cut off.
std::string imageName(const char* pattern, int number)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

// Resolves the name through the search paths first, so a bare picture name can be tested without a
// CCSprite being made for it.
bool resourceExists(const std::string& file)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    return files->isFileExist(files->fullPathForFilename(file.c_str()));
}

// The chapter's theme: "theme_id" with 0 (or a theme this program has no
// pictures for) meaning theme 1.
int themeOf(const Json::Value& chapter)
{
    int theme = jsonInt(jsonMember(chapter, "theme_id"));
    if (theme <= 0) theme = 1;
    // Only the background picture is probed, and it decides for the whole theme. Theme 1 is the
    // last resort and is not probed itself.
    if (theme != 1 && !resourceExists(imageName("section_theme_%d.png", theme))) {
        CCLog("SectionScene: no pictures for theme %d, theme 1 is used", theme);
        theme = 1;
    }
    return theme;
}

// The web page where the desktop program can be downloaded: the web site's
// base (configuration) + "/download/".
std::string downloadPageUrl()
{
    std::string site = URL_SITE_LOGIN;
    const std::string suffix = "/login/";
    // A base ending in "/login/" loses those seven characters before "/download/" is added; any
    // other base is kept whole. The size test comes first because the subtraction would wrap round
    // on a shorter text.
    if (site.size() >= suffix.size() && site.compare(site.size() - suffix.size(), suffix.size(), suffix) == 0)
        site.erase(site.size() - suffix.size());
    return site + "/download/";
}

// The user data is a number stored in the pointer, not an address, so it must never be
// dereferenced or freed. A null node gives 0, which is also the number that unpacks to the first
// practice of the first section.
intptr_t indexOf(CCNode* node) { return node ? reinterpret_cast<intptr_t>(node->getUserData()) : 0; }

}  // namespace

SectionScene::SectionScene() = default;

SectionScene::~SectionScene() = default;

// The list and the frame are read from chapterDocument, so that must hold the chapter before this
// is called.
CCScene* SectionScene::scene(const Json::Value& chapter)
{
    (void)chapter;
    CCScene* scene = CCScene::create();
    SectionScene* layer = SectionScene::create();
    scene->addChild(layer);
    // The theme is known before the list is built, so the section bars and
    // start buttons match the frame.
    layer->themeId = themeOf(chapterDocument);
    // The list comes first because it fills chapterName, which the frame's title shows. Both come
    // after addChild because buildFrame finds the scene through getParent.
    layer->buildPracticeList();
    layer->buildFrame();
    return scene;
}

bool SectionScene::init()
{
    if (!CCLayer::init()) return false;
    if (!isTeacherEdition) {
        CCSize frame = CCDirector::sharedDirector()->getOpenGLView()
                           ? CCDirector::sharedDirector()->getOpenGLView()->getFrameSize()
                           : CCDirector::sharedDirector()->getWinSize();
        // On these wider screens the overlay's position is given in half the frame's units. An
        // iphone frame of 960 x 640 gives x = 960 * 0.5 * 0.5 - 160 = 80 and y = 640 * 0.5 - 50 =
        // 270.
        const bool halfScale = (deviceType == "iphone" && frame.width > 480) ||
                               (deviceType == "ipad" && frame.width > 1024);
        const float s = halfScale ? 0.5f : 1.f;
        showPlatformOverlay(static_cast<int>(frame.width * 0.5f * s - 160), static_cast<int>(frame.height * s - 50));
    }
    // Must be set before the list is built: createStarRow leaves the rows empty in any other mode.
    PracticeMode = PRACTICE_MODE_BOOK;
    selectedItem = nullptr;
    // Until the list is built this is the height of its first bar; buildPracticeList then moves it
    // down to the list's lower end.
    listBottomY = screenHeight * 0.8f;
    return true;
}

void SectionScene::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
}

void SectionScene::onExit()
{
    hidePlatformOverlay();
    // Drops a glide still in progress, so it does not carry on if the layer enters again.
    stopAllActions();
    CCLayer::onExit();
}

void SectionScene::visit()
{
    // The list shows only in the lower 85 % of the window, under the frame.
    CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
    const CCSize frame = view ? view->getFrameSize() : CCDirector::sharedDirector()->getWinSize();
    const float c = CCDirector::sharedDirector()->getContentScaleFactor();
    // Only this layer and its children are drawn inside the clip; the frame belongs to the scene
    // and is not cut. The touch handlers use the same 0.85 share of the height, so change them
    // together, or rows could be tapped where they are not seen.
    ClipRect clip(0, 0, static_cast<int>(frame.width * c), static_cast<int>(frame.height * 0.85f * c));
    CCLayer::visit();
}

// Lays the rows out from the top with y as a cursor that only moves down. The counter n runs on
// across sections, so icons, start buttons and star rows get consecutive tags from their bases,
// which findItemAt relies on when it walks them.
void SectionScene::buildPracticeList()
{
    const float W = screenWidth;
    float y = listBottomY;
    const Json::Value& chapter = chapterDocument;
    chapterName = jsonText(jsonMember(chapter, "chapter_name"));
    const Json::Value& sections = jsonMember(chapter, "sections");

    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    addChild(menu);

    // Remembers the last icon that loaded. A practice whose own picture is missing takes that one,
    // even from an earlier section, and the default picture is tried last.
    std::string iconFile = "practice_icon_1.png";
    int n = 0;
    // Fetches the stars of the whole chapter at once, so getPracticeStars needs no query of its
    // own for each row.
    if (!isTeacherEdition) loadChapterStars();
    const int sectionCount = jsonCount(sections);
    for (int s = 0; s < sectionCount; ++s) {
        const Json::Value& section = jsonElement(sections, s);
        CCSprite* bar = CCSprite::create(imageName("section_name_bar_%d.png", themeId).c_str());
        float barHeight = 60;
        if (bar) {
            bar->setAnchorPoint(ccp(0, 0.5f));
            bar->setPosition(ccp(W * 0.15f, y));
            addChild(bar);
            barHeight = bar->getContentSize().height;
        }
        CCLabelTTF* sectionLabel =
            CCLabelTTF::create(jsonText(jsonMember(section, "section_name")).c_str(), "Arial", 28);
        sectionLabel->setAnchorPoint(ccp(0, 0.5f));
        sectionLabel->setColor(ccBLACK);
        sectionLabel->setPosition(ccp(W * 0.18f, y));
        addChild(sectionLabel, 1);
        // From the middle of the bar to the middle of the first row: half the bar plus 70. With a
        // bar 60 high at y = 500, the first row lies at 400.
        y -= barHeight * 0.5f;
        y -= 70;

        const Json::Value& practices = jsonMember(section, "practices");
        const int practiceCount = jsonCount(practices);
        const float x0 = W * 0.16f;
        for (int p = 0; p < practiceCount; ++p) {
            const Json::Value& practice = jsonElement(practices, p);
            const std::string name = jsonText(jsonMember(practice, "practice_name"));
            // A practice without a name ends its section, even if named ones follow it. The
            // separator test further down looks ahead for the same case.
            if (name.empty()) break;
            const std::string icon = jsonText(jsonMember(practice, "icon"));
            // Packs the zero-based section and practice into one number; launchPractice takes it
            // apart again with kPracticeStride, so both sides must agree.
            const intptr_t index = itemIndex(s, p);

            // Downloaded icons are stored masked under another name: only the
            // sprite itself can tell whether the picture is there.
            CCSprite* iconSprite = icon.empty() ? nullptr : CCSprite::create(icon.c_str());
            if (iconSprite) iconFile = icon;
            if (!iconSprite) iconSprite = CCSprite::create(iconFile.c_str());
            if (!iconSprite) iconSprite = CCSprite::create("practice_icon_1.png");
            if (iconSprite) {
                iconSprite->setAnchorPoint(ccp(0, 0.5f));
                iconSprite->setPosition(ccp(x0, y));
                iconSprite->setUserData(reinterpret_cast<void*>(index));
                addChild(iconSprite, 1, kTagIconBase + n);
            }
            CCLabelTTF* nameLabel = CCLabelTTF::create(name.c_str(), "Arial", 26);
            nameLabel->setAnchorPoint(ccp(0, 0.5f));
            nameLabel->setColor(ccBLACK);
            nameLabel->setPosition(ccp(x0 + 130, y + 42));
            addChild(nameLabel, 1);

            // The width of 495 wraps long texts and the height of 0 lets the label grow as needed.
            // As it is anchored at its middle, extra lines spread both up and down from y - 10.
            CCLabelTTF* target = CCLabelTTF::create(jsonText(jsonMember(practice, "target")).c_str(), "Arial", 22,
                                                    CCSizeMake(495, 0), kCCTextAlignmentLeft,
                                                    kCCVerticalTextAlignmentTop);
            target->setAnchorPoint(ccp(0, 0.5f));
            target->setColor(ccBLACK);
            target->setOpacity(128);
            target->setPosition(ccp(x0 + 130, y - 10));
            addChild(target, 1);

            CCSprite* start = CCSprite::create(imageName("section_start_bt_%d.png", themeId).c_str());
            if (start) {
                start->setPosition(ccp(x0 + 700, y - 20));
                start->setUserData(reinterpret_cast<void*>(index));
                addChild(start, 1, kTagStartButtonBase + n);
            }

            // Stored results count sections and practices from 1, the same numbers launchPractice
            // puts in currentSection and currentPractice, hence the + 1 on both.
            CCNode* starRow = createStarRow(getPracticeStars(formatInt(s + 1), formatInt(p + 1)));
            starRow->setPosition(ccp(x0 + 630, y + 42));
            addChild(starRow, 1, kTagStarRowBase + n);

            // A separator is drawn only if a named practice follows in this section. With y = 400
            // it lies at 333 and the next row at 266, so it falls midway; after the last row the
            // cursor drops by 100 to the next section's bar.
            if (p != practiceCount - 1 &&
                !jsonText(jsonMember(jsonElement(practices, p + 1), "practice_name")).empty()) {
                CCSprite* cut = CCSprite::create("section_cutline.png");
                if (cut) {
                    cut->setAnchorPoint(ccp(0, 0.5f));
                    cut->setPosition(ccp(x0, y - 67));
                    addChild(cut);
                }
                y -= 134;
            } else {
                y -= 100;
            }
            ++n;
        }
    }
    // Lets a pupil's list scroll 75 further at its end.
    if (!isTeacherEdition) y -= 75;
    // From here on this is the list's lower end, which scrollLimit turns into the scroll range.
    listBottomY = y;
}

// Gives an empty node, not null, when no stars are to be shown, so the caller can place and tag it
// without a check. With 3 stars, pictures 0 to 2 are lit and 3 and 4 are blank; values above 5
// light all five.
CCNode* SectionScene::createStarRow(int stars)
{
    CCSprite* row = CCSprite::create();
    if (isTeacherEdition || PracticeMode != PRACTICE_MODE_BOOK) return row;
    for (int i = 0; i < 5; ++i) {
        CCSprite* star = CCSprite::create(stars >= i + 1 ? "section_small_star.png" : "section_small_star_null.png");
        if (!star) continue;
        star->setPosition(ccp(star->getContentSize().width * i, 0));
        row->addChild(star, 0, i);
    }
    return row;
}

void SectionScene::loadChapterStars()
{
    chapterStars.clear();
    for (const DBService::Row& row :
         DBService::practice_info_getChapterRecords(currentUserId, currentBookId, formatInt(currentChapter))) {
        // The first row of a practice counts, as a single lookup would find it.
        chapterStars.emplace(std::make_pair(row.at("section_id"), row.at("practice_id")),
                             textToIntClamped(row.at("star")));
    }
    // Set even when the query gave no rows, so a chapter without results counts as loaded and its
    // practices read as 0 stars.
    chapterStarsLoaded = true;
}

// Once the chapter is loaded, a practice missing from the map has 0 stars and the database is not
// asked. Otherwise a single record is looked up, with the same 0 for a missing row or column. Both
// texts must be written as the table keeps them, since they are compared as text.
int SectionScene::getPracticeStars(const std::string& section, const std::string& practice)
{
    if (chapterStarsLoaded) {
        auto it = chapterStars.find({section, practice});
        return it == chapterStars.end() ? 0 : it->second;
    }
    const DBService::Row row =
        DBService::practice_info_getRecord(currentUserId, currentBookId, formatInt(currentChapter), section, practice);
    if (row.empty()) return 0;
    auto it = row.find("star");
    return it == row.end() ? 0 : textToIntClamped(it->second);
}

CCNode* SectionScene::createMedalBoard()
{
    CCSprite* board = CCSprite::create("global_medal_list_label.png");
    // A plain node stands in for a missing picture, as buildFrame positions the result without
    // checking it.
    if (!board) return CCNode::create();
    const float midY = board->getContentSize().height / 2;
    auto add = [&](const std::string& text, float x) {
        CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Verdana-Bold", 26);
        label->setColor(ccBLACK);
        label->setOpacity(200);
        label->setPosition(ccp(x, midY));
        board->addChild(label);
    };
    add(coinBalance.empty() ? "0" : coinBalance, 125);
    // Negative counts are raised to 0 because / and % would otherwise give negative digits.
    int bronze = textToIntClamped(bronzeCount);
    if (bronze < 0) bronze = 0;
    add(formatInt(bronze / 100), 265);  // all the hundreds, so 1234 reads as 12|3|4
    add(formatInt(bronze / 10 % 10), 371);
    add(formatInt(bronze % 10), 480);
    return board;
}

// Everything here is added to the scene, not to this layer, so it neither scrolls nor is clipped.
// Children at -1 are drawn behind the list, while the medal board at 5 and the advert at 10 are
// drawn over it.
void SectionScene::buildFrame()
{
    CCNode* scene = getParent();
    if (!scene) return;
    const float W = screenWidth;
    const float H = screenHeight;
    if (!isTeacherEdition) {
        CCNode* board = createMedalBoard();
        board->setAnchorPoint(ccp(1, 1));
        board->setPosition(ccp(W, H));
        scene->addChild(board, 5);
    }
    themeId = themeOf(chapterDocument);

    if (CCSprite* background = CCSprite::create(imageName("section_theme_%d.png", themeId).c_str())) {
        background->setPosition(screenCenter);
        background->setScaleX(wideScreenScale);
        scene->addChild(background, -1);
    }
    const std::string left = imageName("section_theme_%d_left.png", themeId);
    if (resourceExists(left)) {
        if (CCSprite* side = CCSprite::create(left.c_str())) {
            side->setAnchorPoint(ccp(0, 0));
            side->setPosition(ccp(0, 0));
            // Only a side picture at least 1355 wide is stretched by the background's factor; a
            // narrower one keeps its proportions in its corner. The right side follows the same
            // rule.
            if (side->getContentSize().width >= 1355) side->setScaleX(wideScreenScale);
            scene->addChild(side, -1);
        }
    }
    const std::string right = imageName("section_theme_%d_right.png", themeId);
    if (resourceExists(right)) {
        if (CCSprite* side = CCSprite::create(right.c_str())) {
            side->setAnchorPoint(ccp(1, 0));
            side->setPosition(ccp(W, 0));
            if (side->getContentSize().width >= 1355) side->setScaleX(wideScreenScale);
            scene->addChild(side, -1);
        }
    }
    if (CCSprite* bar = CCSprite::create("section_ch_name_bar.png")) {
        bar->setAnchorPoint(ccp(0, 1));
        bar->setPosition(ccp(W * 0.13f, H));
        CCLabelTTF* title = CCLabelTTF::create(chapterName.c_str(), "Arial", 27);
        title->setAnchorPoint(ccp(0, 0.5f));
        title->setColor(ccBLACK);
        title->setPosition(ccp(bar->getContentSize().width * 0.1f, bar->getContentSize().height / 2));
        bar->addChild(title);
        scene->addChild(bar, -1);
    }
    if (isTeacherEdition && isInClass) {
        if (CCSprite* icon = CCSprite::create("teacher_icon_classmode.png")) {
            icon->setAnchorPoint(ccp(0, 0.5f));
            icon->setPosition(ccp(0, icon->getContentSize().height * 0.8f));
            scene->addChild(icon);
        }
    }
    CCMenuItemImage* back =
        CCMenuItemImage::create("back.png", "back-act.png", this, menu_selector(SectionScene::onBack));
    back->setAnchorPoint(ccp(0, 1));
    back->setPosition(ccp(0, H));
    CCMenu* menu = CCMenu::createWithItem(back);
    menu->setPosition(CCPointZero);
    scene->addChild(menu);

    // Returns to the scroll position launchPractice saved, so a pupil coming back from a practice
    // finds the same rows. It is applied as stored; the end of a touch brings an out-of-range
    // position back within the limits.
    setPositionY(static_cast<float>(Utils::base_int_decode("section_pos", 0)));

    if (!isTeacherEdition && deviceType == "windows") {
        CCSprite* advert = CCSprite::create("windows_ad1.png");
        if (advert) {
            CCAnimation* animation = CCAnimation::create();
            animation->addSpriteFrameWithFileName("windows_ad1.png");
            animation->addSpriteFrameWithFileName("windows_ad2.png");
            // Two pictures of two seconds each, so the advert repeats every four seconds.
            animation->setDelayPerUnit(2.f);
            advert->runAction(CCRepeatForever::create(CCAnimate::create(animation)));
            advert->setPosition(ccp(screenCenter.x, 25));
            scene->addChild(advert, 10, kTagAdvert);
        }
    }
}

// How far the layer may move up. A list ending at y = -320 may rise by 320, which brings its end
// to the window's lower edge; a list that ends at or above 0 has no room to scroll.
float SectionScene::scrollLimit() const { return listBottomY < 0 ? -listBottomY : 0.f; }

// Expects a point in this layer's own coordinates, as the children's bounding boxes are. Start
// buttons are tried before icons, and each walk ends at the first tag without a child, so the tags
// of a group must have no gaps and must not run on into another group.
CCNode* SectionScene::findItemAt(const CCPoint& p)
{
    for (int tag = kTagStartButtonBase;; ++tag) {
        CCNode* item = getChildByTag(tag);
        if (!item) break;
        if (item->boundingBox().containsPoint(p)) return item;
    }
    for (int tag = kTagIconBase;; ++tag) {
        CCNode* item = getChildByTag(tag);
        if (!item) break;
        if (item->boundingBox().containsPoint(p)) return item;
    }
    return nullptr;
}

void SectionScene::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCNode* scene = getParent();
    // While the class pop-up is open the list takes no touches; the move and end handlers make the
    // same test.
    if (scene && scene->getChildByTag(kTagClassPopup)) return;
    CCTouch* touch = static_cast<CCTouch*>(touches->anyObject());
    if (!touch) return;
    const CCPoint location = touch->getLocation();
    touchMoved = false;
    touchPrevY = touchLastY = location.y;
    // With a height of 640, touches above 544 belong to the frame. The flag is kept for
    // ccTouchesEnded, because selectedItem may still hold the item of an earlier touch.
    ignoringTouch = location.y > screenHeight * 0.85f;
    if (ignoringTouch) return;
    if (scene) {
        CCNode* advert = scene->getChildByTag(kTagAdvert);
        // The advert is a child of the scene, so it is tested with the unconverted location,
        // unlike the list's items.
        if (advert && advert->boundingBox().containsPoint(location)) openUrl(downloadPageUrl().c_str());
    }
    // Takes the scroll offset out of the touch: with the layer moved up by 200, a touch at 300 is
    // compared with items at 100.
    selectedItem = findItemAt(convertToNodeSpace(location));
    if (selectedItem) selectedItem->setScale(selectedItem->getTag() < kTagIconBase ? 1.1f : 1.05f);
}

void SectionScene::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    CCNode* scene = getParent();
    if (scene && scene->getChildByTag(kTagClassPopup)) return;
    CCTouch* touch = static_cast<CCTouch*>(touches->anyObject());
    if (!touch) return;
    const CCPoint location = touch->getLocation();
    if (location.y > screenHeight * 0.85f) return;
    // Small jitters do not turn a tap into a drag. touchLastY stays as it was, so slow movement
    // adds up: two steps of 1.5 make 3 and then count.
    if (std::abs(static_cast<int>(location.y - touchLastY)) < 2) return;
    touchMoved = true;
    if (selectedItem) selectedItem->setScale(1.f);
    // A glide still running would pull against the finger.
    stopAllActions();
    setPositionY(getPositionY() + (location.y - touchLastY));
    touchPrevY = touchLastY;
    touchLastY = location.y;
}

// Either opens the tapped item or ends a scroll. A touch that moved counts as a scroll even if it
// began on an item.
void SectionScene::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    CCNode* scene = getParent();
    if (scene && scene->getChildByTag(kTagClassPopup)) return;
    if (!touches->anyObject()) return;
    if (selectedItem) {
        selectedItem->setScale(1.f);
        if (!touchMoved && !ignoringTouch) {
            if (isTeacherEdition && isInClass) {
                // selectedItem is left set here, because onClassModePopupItem reads the chosen
                // practice from it.
                showClassModePopup();
                return;
            }
            CCNode* item = selectedItem;
            selectedItem = nullptr;
            launchPractice(static_cast<int>(indexOf(item)));
            return;
        }
    }
    const float y = getPositionY();
    const float limit = scrollLimit();
    if (y < 0) {
        moveTo(0, 0.3f);
    } else if (y > limit) {
        moveTo(limit, 0.3f);
    } else if (std::fabs(touchLastY - touchPrevY) > 2) {
        stopAllActions();
        runAction(
            CCSequence::create(CCEaseOut::create(CCMoveBy::create(0.5f, ccp(0, 10 * (touchLastY - touchPrevY))), 2.f),
                               CCCallFunc::create(this, callfunc_selector(SectionScene::settleScroll)), nullptr));
    } else {
        settleScroll();
    }
}

// Stops whatever runs first, so that two scroll actions never work on the position at once.
void SectionScene::moveTo(float y, float seconds)
{
    stopAllActions();
    runAction(CCMoveTo::create(seconds, ccp(getPositionX(), y)));
}

// Brings the layer back into the range from 0 to scrollLimit, and leaves it alone when it is
// already inside.
void SectionScene::settleScroll()
{
    const float y = getPositionY();
    if (y < 0) {
        moveTo(0, 0.3f);
    } else if (y > scrollLimit()) {
        moveTo(scrollLimit(), 0.3f);
    }
}

// Takes the packed number from an item's user data. For example, 2 * kPracticeStride + 3 is the
// practice at position 3 of the section at position 2, stored as currentSection 3 and
// currentPractice 4.
void SectionScene::launchPractice(int index)
{
    // Saved before the scene is replaced, since buildFrame reads it when this screen is made anew.
    Utils::base_int_encode("section_pos", static_cast<int>(getPositionY()));
    CCUserDefault::sharedUserDefault()->flush();

    const int section = index / kPracticeStride;
    const int practice = index % kPracticeStride;
    const Json::Value& chosen =
        jsonElement(jsonMember(jsonElement(jsonMember(chapterDocument, "sections"), section), "practices"), practice);
    const int templateId = jsonInt(jsonMember(chosen, "template_id"));
    const int gameId = jsonInt(jsonMember(chosen, "game_id"));
    currentSection = section + 1;
    currentPractice = practice + 1;
    // Must be set before launchGame, which takes the questions from it.
    practiceDocument = chosen;

    // A game id wins over a template id when a practice has both.
    if (gameId != 0) {
        launchGame(gameId);
        return;
    }
    CCScene* target = PracticeTargets::templateScene(templateId, 1);
    // Without a target the list simply stays on screen, though the current practice has already
    // been changed.
    if (target) CCDirector::sharedDirector()->replaceScene(CCTransitionPageTurn::create(0.5f, target, false));
}

// Gives false and leaves the running scene in place when the table has no scene for this id.
bool SectionScene::launchGame(int gameId)
{
    const Json::Value questions = jsonMember(practiceDocument, "questions");
    CCScene* game = PracticeTargets::gameScene(gameId, questions);
    if (!game) return false;
    CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInR::create(0.5f, game));
    return true;
}

void SectionScene::showClassModePopup()
{
    CCNode* scene = getParent();
    if (!scene) return;
    CCSprite* popup = CCSprite::create("teacher_bg_selectpractice.png");
    if (!popup) return;
    popup->setPosition(screenCenter);
    // The tag is what the touch handlers look for on the scene, so the list is blocked for as long
    // as this child exists.
    scene->addChild(popup, 10, kTagClassPopup);
    const float w = popup->getContentSize().width;
    const float h = popup->getContentSize().height;
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    CCMenuItemImage* close = CCMenuItemImage::create("teacher_bt_closeselect_N.png", "teacher_bt_closeselect_S.png",
                                                     this, menu_selector(SectionScene::onClassModePopupItem));
    close->setPosition(ccp(w * 0.87f, h * 0.87f));
    menu->addChild(close, 0, 0);
    // The order matters: each button's tag is its place here plus 1, so explaining is 1 and
    // answering is 2, and the close button has 0. onClassModePopupItem chooses by these tags.
    const char* keys[] = {"classmode_explain", "classmode_answer"};
    for (int i = 0; i < 2; ++i) {
        CCMenuItemImage* button = CCMenuItemImage::create("teacher_bt_selectpractice_N.png",
                                                          "teacher_bt_selectpractice_S.png", this,
                                                          menu_selector(SectionScene::onClassModePopupItem));
        button->setPosition(ccp(w / 2, h * (i == 0 ? 0.67f : 0.33f)));
        CCLabelTTF* label = CCLabelTTF::create(LanguagePack::getStringForKey(keys[i]).c_str(), "Arial", 32);
        label->setColor(ccBLACK);
        label->setPosition(ccp(button->getContentSize().width / 2, button->getContentSize().height / 2));
        button->addChild(label);
        menu->addChild(button, 0, i + 1);
    }
    popup->addChild(menu);
}

void SectionScene::onClassModePopupItem(CCObject* sender)
{
    // The number and the tag are both read before anything is cleared: selectedItem is reset
    // below, and the sender is part of the pop-up that is about to be removed.
    const int index = static_cast<int>(indexOf(selectedItem));
    CCNode* item = dynamic_cast<CCNode*>(sender);
    const int tag = item ? item->getTag() : 0;
    selectedItem = nullptr;
    // The pop-up goes first: launching replaces the scene.
    if (CCNode* scene = getParent()) scene->removeChildByTag(kTagClassPopup, true);
    if (tag == 1) {
        launchPractice(index);
    } else if (tag == 2) {
        CCNode* service = CCDirector::sharedDirector()->getNotificationNode();
        if (service) {
            // Counted from 1 for the message and the shared state, so 1 is taken off again to look
            // the practice up in chapterDocument.
            const int section = index / kPracticeStride + 1;
            const int practice = index % kPracticeStride + 1;
            // The practice the class works on: the live results take their
            // question columns from it.
            currentSection = section;
            currentPractice = practice;
            practiceDocument =
                jsonElement(jsonMember(jsonElement(jsonMember(chapterDocument, "sections"), section - 1), "practices"),
                            practice - 1);
            // The message goes out three times and the results are not looked at, so the answers
            // screen opens whether or not a send succeeded.
            for (int i = 0; i < 3; ++i)
                PracticeTargets::sendStartPractice(service, textToIntClamped(currentBookId), currentChapter, section,
                                                   practice);
            if (CCScene* answers = PracticeTargets::resolvingQuestionScene())
                CCDirector::sharedDirector()->pushScene(answers);
        }
    }
}

void SectionScene::onBack(CCObject*)
{
    // Clears the saved position, so the next chapter opened starts at the top of its list.
    Utils::base_int_encode("section_pos", 0);
    CCScene* chapters = ChapterScene::scene(1);
    CCDirector::sharedDirector()->replaceScene(CCTransitionProgressOutIn::create(0.3f, chapters));
}
