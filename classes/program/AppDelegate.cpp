#include "program/AppDelegate.h"

#include <clocale>

#include "SimpleAudioEngine.h"
#include "app/AppScriptNatives.h"
#include "app/Globals.h"
#include "app/PlatformHooks.h"
#include "app/Utils.h"
#include "script/ScriptingCore.h"
#include "script/jsb_cocos2dx.h"

#include "accounts/CheckUpdate.h"
#include "accounts/HelpScene.h"
#include "accounts/Main.h"
#include "classroom/ClassModeService.h"
#include "database/DBService.h"
#include "learning/DownloadLeftovers.h"
#include "learning/ExerciseImageLoader.h"
#include "painting/PaintingFiles.h"
#include "playhouse/PlayHouseDocuments.h"
#include "program/PracticeTargetTable.h"

USING_NS_CC;

namespace {

// Single-precision 4/3 and 1366/768, widened: the thresholds the frame
// ratio is compared with.
const double kNarrowRatio = static_cast<double>(4.0f / 3.0f);
const double kWideRatio = static_cast<double>(1366.0f / 768.0f);

CCScene* defaultFirstScene(FirstScene which)
{
    switch (which) {
    case FirstScene::TeacherCover:
        return HelpScene::scene("teacherCover");
    case FirstScene::MainMenu:
        return Main::scene();
    case FirstScene::HelpPages:
        break;
    }
    return HelpScene::scene("");
}

CCNode* defaultUpdateChecker() { return CheckUpdate::create(); }

}  // namespace

CCNode* (*AppDelegate::updateCheckerFactory)() = defaultUpdateChecker;
CCScene* (*AppDelegate::firstSceneFactory)(FirstScene) = defaultFirstScene;

CCSize frameSizeForUsableArea(int width, int height)
{
    const int w = width;
    const int h = static_cast<int>(height * 0.97);
    const double ratio = static_cast<double>(w) / static_cast<double>(h);
    if (ratio < kNarrowRatio) {
        return CCSize(static_cast<float>(w), static_cast<float>(w * 768.0 / 1024.0));
    }
    if (ratio > kWideRatio) {
        return CCSize(static_cast<float>(h * 1366.0 / 768.0), static_cast<float>(h));
    }
    return CCSize(static_cast<float>(w), static_cast<float>(h));
}

float designWidthForFrame(const CCSize& frame)
{
    return static_cast<float>(static_cast<double>(frame.width) * 768.0 / static_cast<double>(frame.height));
}

FirstScene chooseFirstScene(const std::string* versionText, bool helpRead)
{
    // Exactly "teacher": a trailing line break or blank means the pupil
    // edition, and so does a missing file.
    if (versionText && *versionText == "teacher") return FirstScene::TeacherCover;
    return helpRead ? FirstScene::MainMenu : FirstScene::HelpPages;
}

const char* firstSceneName(FirstScene scene)
{
    switch (scene) {
    case FirstScene::TeacherCover:
        return "teacher cover";
    case FirstScene::MainMenu:
        return "main menu";
    case FirstScene::HelpPages:
        return "help pages";
    }
    return "";
}

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    // The script engine must be torn down before the process ends, or its
    // own teardown at exit finds a context still alive.
    ScriptingCore* scripts = ScriptingCore::getInstance();
    if (scripts->isStarted()) scripts->cleanup();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    std::setlocale(LC_CTYPE, "chs");
    // Before any screen: learning's screens reach the games, settings and
    // menus through this table.
    fillPracticeTargets();

    switch (getTargetPlatform()) {
    case kTargetIphone:
        deviceType = "iphone";
        break;
    case kTargetIpad:
        deviceType = "ipad";
        break;
    case kTargetAndroid:
        deviceType = "android";
        break;
    case kTargetWindows:
        deviceType = "windows";
        break;
    default:
        deviceType = "other";
        break;
    }

    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    const std::string base = files->getWritablePath() + "resource/";
    files->addSearchPath((base + "server/exerciseImgs").c_str());
    files->addSearchPath((base + "local").c_str());
    if (deviceType == "windows") files->addSearchPath((base + "local/js").c_str());
    // Downloaded exercise pictures are stored masked; let every screen find
    // them under their ".png" names from the first frame on.
    ExerciseImageLoader::registerImageUnmasking();
    // Nothing downloads or writes yet: what a killed download or document
    // write left half-written goes.
    removeInterruptedDownloads(files->getWritablePath());
    painting_files::removeInterruptedPictureWrites(files->getWritablePath());
    playhouse::removeInterruptedWrites(playhouse::documentFolder());
    // A database an older version wrote gets its new indices now, before the
    // first frame, rather than in a frame of the first screen that uses them.
    DBService::completeIndices();
    // A thing whose move an ended run cut short between two documents is
    // kept once, and the adoption shop no longer offers a pet the house has.
    playhouse::settleHouseAtStart();

    switch (getCurrentLanguage()) {
    case kLanguageEnglish:
        deviceLanguage = "english";
        break;
    case kLanguageChinese:
        deviceLanguage = "chinese";
        break;
    default:
        deviceLanguage = "other";
        break;
    }

    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    director->setOpenGLView(view);

    ScriptingCore* scripts = ScriptingCore::getInstance();
    scripts->addRegisterCallback(register_all_cocos2dx);
    scripts->addRegisterCallback(register_cocos2dx_js_extensions);
    scripts->addRegisterCallback(jsb_register_system);
    scripts->addRegisterCallback(register_jsb_xmlhttprequest);
    scripts->addRegisterCallback(registerAppScriptFunctions);
    // No runtime yet: the first dynamic page starts it (its reset starts a
    // host that has not started), so screens without scripts, the first
    // screen among them, never pay for SpiderMonkey's start.
    CCScriptEngineManager::sharedManager()->setScriptEngine(scripts);

    const CCSize frame = director->getWinSize();
    view->setDesignResolutionSize(designWidthForFrame(frame), 768, kResolutionShowAll);
    const CCSize design = director->getWinSize();
    setScreenMetrics(design.width, design.height);

    director->setDisplayStats(false);
    director->setAnimationInterval(0.02);
    director->setDepthTest(false);

    pushToken = getPushToken();

    std::string versionText;
    const bool haveVersion = files->isFileExist(files->fullPathForFilename("version.json"));
    if (haveVersion) {
        CCString* content = CCString::createWithContentsOfFile("version.json");
        versionText = content ? content->getCString() : "";
    }
    const FirstScene first =
        chooseFirstScene(haveVersion ? &versionText : nullptr, Utils::base_bool_decode("IS_READED_HELPINFO", false));
    if (first == FirstScene::TeacherCover) isTeacherEdition = true;
    CCLog("First scene: %s", firstSceneName(first));
    director->runWithScene(firstSceneFactory(first));
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    CCDirector* director = CCDirector::sharedDirector();
    director->stopAnimation();
    director->pause();
    checkUpdatePending = !checkUpdatePending;
    CocosDenshion::SimpleAudioEngine::sharedEngine()->stopBackgroundMusic(true);
}

void AppDelegate::applicationWillEnterForeground()
{
    CCDirector* director = CCDirector::sharedDirector();
    director->resume();
    director->startAnimation();
    // The class screens poll the class link service every frame and hold no
    // reference of their own: dropping it here would destroy the link under
    // them. The update check waits until the class has ended.
    if (ClassModeService::installed()) return;
    if (CCNode* node = director->getNotificationNode()) {
        node->onExit();
        director->setNotificationNode(nullptr);
    }
    if (checkUpdatePending) {
        director->setNotificationNode(updateCheckerFactory());
    } else {
        checkUpdatePending = true;
    }
}
