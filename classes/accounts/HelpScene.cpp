#include "accounts/HelpScene.h"

#include "accounts/AccountsCommon.h"
#include "accounts/Main.h"
#include "app/Globals.h"
#include "app/ReplyReader.h"
#include "app/Utils.h"
#include "learning/PracticeTargets.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const float kPageWidth = 1366.f;

// The teacher's screens belong to the classroom, which the program registers
// in the practice-target table; an empty row keeps the cover where it is.
CCScene* teacherHomeScene() { return PracticeTargets::teacherMainScene(); }
CCScene* teacherLoginScene() { return PracticeTargets::teacherLoginScene(); }

CCMenu* goOnMenu(CCObject* target, SEL_MenuHandler handler)
{
    CCMenuItemImage* goOn =
        CCMenuItemImage::create("helpscene_bt_goon.png", "helpscene_bt_goon_sel.png", target, handler);
    goOn->setPosition(ccp(screenWidth * 0.9f + sideMarginX, 75));
    CCMenu* menu = CCMenu::create(goOn, nullptr);
    menu->setPosition(ccp(0, 0));
    return menu;
}

}  // namespace

HelpScene::~HelpScene() = default;

CCScene* HelpScene::scene(const std::string& kind)
{
    CCScene* scene = CCScene::create();
    HelpScene* layer = HelpScene::create();
    if (!layer) return scene;
    scene->addChild(layer);
    if (kind == "teacherCover")
        layer->showTeacherCover();
    else
        layer->showHelpPages();
    return scene;
}

HelpScene* HelpScene::create()
{
    HelpScene* layer = new HelpScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool HelpScene::init() { return CCLayer::init(); }

void HelpScene::showHelpPages()
{
    const float w = screenWidth, h = screenHeight, s = wideScreenScale;
    pagePrefix = isTeacherEdition ? "teacher_help_" : "helpscene_info_";
    pageCount = isTeacherEdition ? 4 : 5;
    pages.clear();
    // Each page is a full-screen picture: only the first is decoded before
    // the screen first shows; the others stand in at the first one's size
    // and get their pictures as they come near view (see loadPage).
    CCSize pageSize;
    for (int i = 0; i < pageCount; ++i) {
        CCSprite* page = i == 0 ? CCSprite::create(pageFile(1).c_str()) : CCSprite::create();
        if (i == 0)
            pageSize = page->getContentSize();
        else
            page->setContentSize(pageSize);
        page->setPosition(ccp(w / 2 + i * kPageWidth * s, h / 2));
        page->setScaleX(s);
        addChild(page);
        pages.push_back(page);
        if (i == pageCount - 1) page->addChild(goOnMenu(this, menu_selector(HelpScene::onFinish)));
    }
    // The second page is decoded on the first tick after the screen has
    // been drawn, so that it is ready before the first swipe.
    scheduleOnce(schedule_selector(HelpScene::loadPagesNearView), 0);
    setTouchEnabled(true);
    currentPage = 1;

    CCNode* scene = getParent();
    if (!scene) return;
    dotPositions.clear();
    for (int j = 0; j < pageCount; ++j) {
        CCSprite* dot = CCSprite::create("ph_market_dot_normal.png");
        const float dw = dot->getContentSize().width;
        const CCPoint at = ccp(w / 2 + (j - (pageCount - 1) / 2.f) * 3 * dw, 80);
        dot->setPosition(at);
        dotPositions.push_back(at);
        scene->addChild(dot, 0, kTagDotBase + j);
    }
    selectedDot = CCSprite::create("ph_market_dot_selected.png");
    selectedDot->setPosition(ccp(w / 2 - (pageCount - 1) / 2.f * 3 * selectedDot->getContentSize().width, 80));
    scene->addChild(selectedDot, 1);

    CCMenuItemImage* next = CCMenuItemImage::create("helpscene_bt_nextpage.png", "helpscene_bt_nextpage_sel.png", this,
                                                    menu_selector(HelpScene::onNextPage));
    next->setPosition(ccp(w * 0.9f, 75));
    CCMenu* menu = CCMenu::create(next, nullptr);
    menu->setPosition(ccp(0, 0));
    scene->addChild(menu, 1, kTagNextMenu);
}

void HelpScene::showTeacherCover()
{
    CCSprite* cover = CCSprite::create("teacher_help_1.png");
    cover->setPosition(screenCenter);
    cover->setScaleX(wideScreenScale);
    addChild(cover);
    cover->addChild(goOnMenu(this, menu_selector(HelpScene::onTeacherGoOn)));
}

void HelpScene::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCTouch* touch = static_cast<CCTouch*>(touches->anyObject());
    if (touch) touchStartX = touch->getLocation().x;
}

void HelpScene::ccTouchesMoved(CCSet*, CCEvent*) {}

void HelpScene::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    CCTouch* touch = static_cast<CCTouch*>(touches->anyObject());
    if (!touch) return;
    touchEndX = touch->getLocation().x;
    const float d = touchEndX - touchStartX;
    if (d < -5) {
        ++currentPage;
        turnPage(true);
    } else if (d > 5) {
        --currentPage;
        turnPage(false);
    }
}

void HelpScene::onNextPage(CCObject*)
{
    ++currentPage;
    turnPage(true);
}

void HelpScene::turnPage(bool forward)
{
    if (currentPage > pageCount || currentPage < 1) {
        currentPage = forward ? pageCount : 1;
        return;
    }
    CCNode* scene = getParent();
    if (scene) {
        CCNode* next = scene->getChildByTag(kTagNextMenu);
        if (next) next->setVisible(currentPage != pageCount);
    }
    // The page coming into view must have its picture before it is drawn;
    // the one after it is decoded once the move has ended.
    loadPage(currentPage);
    const float step = kPageWidth * wideScreenScale;
    runAction(CCMoveBy::create(0.5f, ccp(forward ? -step : step, 0)));
    unschedule(schedule_selector(HelpScene::loadPagesNearView));
    scheduleOnce(schedule_selector(HelpScene::loadPagesNearView), 0.5f);
    if (selectedDot && currentPage - 1 < static_cast<int>(dotPositions.size()))
        selectedDot->setPosition(dotPositions[currentPage - 1]);
}

std::string HelpScene::pageFile(int page) const { return pagePrefix + std::to_string(page) + ".png"; }

void HelpScene::loadPage(int page)
{
    if (page < 1 || page > static_cast<int>(pages.size())) return;
    CCSprite* sprite = pages[page - 1];
    if (sprite->getTexture()) return;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(pageFile(page).c_str());
    if (!texture) return;
    sprite->setTexture(texture);
    sprite->setTextureRect(CCRect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

void HelpScene::loadPagesNearView(float)
{
    loadPage(currentPage);
    loadPage(currentPage + 1);
}

void HelpScene::onFinish(CCObject*)
{
    if (isTeacherEdition) {
        CCScene* home = teacherHomeScene();
        if (home) CCDirector::sharedDirector()->replaceScene(CCTransitionProgressOutIn::create(0.5f, home));
        return;
    }
    Utils::base_bool_encode("IS_READED_HELPINFO", true);
    CCUserDefault::sharedUserDefault()->flush();
    CCDirector::sharedDirector()->replaceScene(CCTransitionProgressOutIn::create(0.5f, Main::scene()));
}

void HelpScene::onTeacherGoOn(CCObject*)
{
    if (Utils::base_int_decode("teacher_autologin", 0) == 1) {
        currentUserId = Utils::base_string_decode("teacher_user_id");
        sessionKey = Utils::base_string_decode("teacher_key");
        currentBookId = Utils::base_string_decode("book");
        std::map<std::string, std::string> params;
        params["device_type"] = deviceType;
        params["password"] = Utils::base_string_decode("teacher_pwd");
        params["type"] = "3";
        params["username"] = Utils::base_string_decode("teacher_usr");
        accounts::sendGet(Utils::buildGetUrl(URL_USER_LOGIN, params), nullptr, this,
                          httpresponse_selector(HelpScene::onTeacherLoginFinished), reply_bounds::kSignIn);
        CCScene* home = teacherHomeScene();
        if (home) CCDirector::sharedDirector()->replaceScene(home);
        return;
    }
    CCScene* login = teacherLoginScene();
    if (login) CCDirector::sharedDirector()->replaceScene(login);
}

void HelpScene::onTeacherLoginFinished(CCHttpClient*, CCHttpResponse* response)
{
    // The home is already open. A fresh key replaces the remembered one; a
    // refusal (the password was changed meanwhile) makes the next start ask
    // for the sign-in again. Without an answer the remembered sign-in stays.
    if (!response || !response->isSucceed()) return;
    // Read on a worker: a reply of megabytes must not stop the home. This
    // scene has gone by then, so what follows holds nothing of it.
    ReplyReader::readThen(response, [](ReplyReader& reply) {
        if (!reply.isObject()) return;
        if (reply.status() == 1) {
            const std::string key = accounts::replyToken(reply.reply(), "key");
            if (key.empty()) return;
            sessionKey = key;
            Utils::base_string_encode("teacher_key", key);
        } else {
            Utils::base_int_encode("teacher_autologin", 0);
        }
        CCUserDefault::sharedUserDefault()->flush();
    });
}
