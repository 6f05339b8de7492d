/*
 * Holds the state the screens share: the signed-in user's data, the current book ids, the open
 * script page, the screen metrics and the service addresses. The addresses are filled during
 * static initialisation, from the environment or the defaults, and can be replaced as a whole
 * later. The metrics start from a 1024 by 768 screen until setScreenMetrics works them out.
 */
#include "app/Globals.h"

#include <cstdlib>

#include "script/jsb_cocos2dx.h"

USING_NS_CC;

const std::string appVersionCode = "120";
const std::string minCompatibleVersionCode = "1";
std::string deviceType;
std::string deviceLanguage;
std::string pushToken;

// The settings screen overwrites the profile values among these after an accepted save, and
// refills its fields from them after a refused one.
std::string loginName;
std::string loginPassword;
std::string currentUserId;
std::string sessionKey;
std::string myUid;
std::string firstName;
std::string lastName;
std::string nickName;
std::string parentEmail;
std::string classUid;
std::string className;
std::string birthYear;
std::string bronzeCount;
std::string coinBalance;
// Ids are kept as text. Setting::saveBookFile accepts the book and syllabus ids for a file path
// only if they are plain positive numbers.
std::string currentBookId;
std::string currentSyllabusId;
std::string currentCoursewareId;

int currentUserIndex = -1;
int currentAvatarId = 1;
bool isTeacherEdition = false;
bool checkUpdatePending = false;

ScriptSceneRef currentScriptScene;

// Takes the new reference before dropping the old one, and stores the new pointer first, so code
// run by the old node's destruction already sees the new value. Assigning null just lets the old
// node go.
ScriptSceneRef& ScriptSceneRef::operator=(CCNode* node)
{
    if (node == node_) return *this;
    if (node) node->retain();
    CCNode* old = node_;
    node_ = node;
    if (old) old->release();
    return *this;
}

CCNode* ScriptSceneRef::get() const
{
    // The page is reachable from the moment it is named (its first scripts
    // run inside its onEnter, before it counts as running) for as long as
    // anything besides this reference holds it: the director, a transition,
    // the scene stack or the autorelease pool of the frame it was made in.
    // Held by this reference alone, it is gone: scripts get null.
    if (!node_) return nullptr;
    // This object's own reference accounts for a count of 1, so anything above that means another
    // holder exists.
    if (node_->isRunning() || node_->retainCount() > 1) return node_;
    return nullptr;
}

float screenWidth = 1024.0f;
float screenHeight = 768.0f;
float designOffsetX = 0.0f;
float sideMarginX = 0.0f;
float wideScreenScale = 1.0f;
CCPoint screenCenter = CCPoint(512.0f, 384.0f);
// The corners stay at zero until setScreenMetrics has run.
CCPoint topLeftCorner = CCPoint(0.0f, 0.0f);
CCPoint topRightCorner = CCPoint(0.0f, 0.0f);

// Derives the layout values from the design size. A size of 1366 by 768 puts the centre at (683,
// 384) and the top corners at (40, 758) and (1326, 758).
void setScreenMetrics(float designWidth, float designHeight)
{
    // Each metric is worked out in double precision and kept as a float.
    screenWidth = designWidth;
    screenHeight = designHeight;
    // Half the width beyond 1024. A width of 1024 gives offset 0 and side margin 171; 1366 gives
    // 171 and 0. The margin is computed from the offset, so this line must come first.
    designOffsetX = static_cast<float>((static_cast<double>(screenWidth) - 1024.0) / 2.0);
    sideMarginX = static_cast<float>(171.0 - static_cast<double>(designOffsetX));
    screenCenter = CCPoint(static_cast<float>(screenWidth / 2.0), static_cast<float>(screenHeight / 2.0));
    topLeftCorner = CCPoint(40.0f, static_cast<float>(screenHeight - 10.0));
    topRightCorner = CCPoint(static_cast<float>(screenWidth - 40.0), static_cast<float>(screenHeight - 10.0));
    // Applies only above 1366: a width of 2049 gives 1.5.
    if (screenWidth > 1366.0f) wideScreenScale = static_cast<float>(screenWidth / 1366.0);
}

// Anchors are fractions of a node's size, with (0, 0) at the bottom left and (1, 1) at the top
// right.
const CCPoint ANCHOR_TOP_RIGHT = CCPoint(1.0f, 1.0f);
const CCPoint ANCHOR_TOP_LEFT = CCPoint(0.0f, 1.0f);
const CCPoint ANCHOR_BOTTOM_RIGHT = CCPoint(1.0f, 0.0f);
const CCPoint ANCHOR_MIDDLE_LEFT = CCPoint(0.0f, 0.5f);
const CCPoint ANCHOR_MIDDLE_RIGHT = CCPoint(1.0f, 0.5f);
const CCPoint ANCHOR_MIDDLE_TOP = CCPoint(0.5f, 1.0f);
const CCPoint ANCHOR_MIDDLE_BOTTOM = CCPoint(0.5f, 0.0f);

const char* const DEFAULT_API_BASE = "https://api.numiko.example";
const char* const DEFAULT_SITE_BASE = "http://www.numiko.example";

// These strings must stay defined above endpointsAtStart. Objects in one source file are
// constructed in order of definition, and its constructor assigns to them.
std::string API_BASE_URL;
std::string URL_USER_LOGIN;
std::string URL_USER_REGISTER;
std::string URL_USER_AUTOLOGIN;
std::string URL_USER_UPDATE;
std::string URL_GET_BOOK_CONTENT;
std::string URL_GET_SYLLABUS;
std::string URL_GET_BOOKS;
std::string URL_STUDENT_HISTORY;
std::string URL_GET_STUDENTHISTORY;
std::string URL_GET_ASSIGNMENTS;
std::string URL_LOADFILES;
std::string URL_GET_DEMO;
std::string URL_SAVE_DEMOS;
std::string URL_DELETE_DEMO;
std::string URL_GET_DRAWING;
std::string URL_GET_NEWDRAWING;
std::string URL_SAVE_DRAWING;
std::string URL_DELETE_DRAWING;
std::string URL_UPDATE_DRAWING;
std::string URL_SET_DRAWING_SHARED;
std::string URL_UPDATE_CLASS;
std::string URL_ADDCOINS_HISTORY;
std::string URL_SET_USER_BOOK;
std::string URL_GET_PASSWORD;
std::string URL_UPDATETASK;
std::string URL_UPDATETEACHERTASK;
std::string URL_UPDATEFAVORITE;
std::string URL_SITE_LOGIN;
std::string URL_SITE_LOGIN_PASSWORD;
std::string URL_DOWNLOAD_ANDROID;
std::string URL_DOWNLOAD_PC;
std::string URL_DOWNLOAD_IOS;

namespace {

// The paths appended later begin with "/", so a base ending in one would give "//user_login". All
// trailing slashes go, and an empty base stays empty.
std::string withoutTrailingSlash(std::string base)
{
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// The addresses are in place before main runs, like any constant.
struct EndpointsAtStart {
    EndpointsAtStart() { configureEndpointsFromEnvironment(); }
} endpointsAtStart;

}  // namespace

// Rebuilds every address from the two bases, so a later call leaves none pointing at the earlier
// ones. The origins allowed to page scripts are set from the same trimmed values and change along
// with them.
void configureEndpoints(const std::string& apiBase, const std::string& siteBase)
{
    const std::string api = withoutTrailingSlash(apiBase);
    const std::string site = withoutTrailingSlash(siteBase);
    API_BASE_URL = api;
    URL_USER_LOGIN = api + "/user_login";
    URL_USER_REGISTER = api + "/user_register";
    URL_USER_AUTOLOGIN = api + "/user_autologin";
    URL_USER_UPDATE = api + "/user_update";
    URL_GET_BOOK_CONTENT = api + "/get_book_content";
    URL_GET_SYLLABUS = api + "/get_syllabus";
    URL_GET_BOOKS = api + "/get_books";
    URL_STUDENT_HISTORY = api + "/student_history";
    URL_GET_STUDENTHISTORY = api + "/get_studenthistory";
    URL_GET_ASSIGNMENTS = api + "/get_assignments";
    URL_LOADFILES = api + "/loadfiles";
    URL_GET_DEMO = api + "/get_demo";
    URL_SAVE_DEMOS = api + "/save_demos";
    URL_DELETE_DEMO = api + "/delete_demo";
    URL_GET_DRAWING = api + "/get_drawing";
    URL_GET_NEWDRAWING = api + "/get_newdrawing";
    URL_SAVE_DRAWING = api + "/save_drawing";
    URL_DELETE_DRAWING = api + "/delete_drawing";
    URL_UPDATE_DRAWING = api + "/update_drawing";
    URL_SET_DRAWING_SHARED = api + "/set_drawing_shared";
    URL_UPDATE_CLASS = api + "/update_class";
    URL_ADDCOINS_HISTORY = api + "/addcoins_history";
    URL_SET_USER_BOOK = api + "/set_user_book";
    URL_GET_PASSWORD = api + "/get_password";
    URL_UPDATETASK = api + "/updatetask";
    URL_UPDATETEACHERTASK = api + "/updateteachertask";
    URL_UPDATEFAVORITE = api + "/updatefavorite";
    URL_SITE_LOGIN = site + "/login/";
    URL_SITE_LOGIN_PASSWORD = site + "/login/password";
    URL_DOWNLOAD_ANDROID = site + "/download/android";
    URL_DOWNLOAD_PC = site + "/download/pc";
    URL_DOWNLOAD_IOS = site + "/download/ios";
    // Page scripts may reach the web service and the site, nothing else.
    jsb_set_request_origins({api, site});
}

void configureEndpointsFromEnvironment()
{
    const char* api = std::getenv("NUMIKO_API_BASE");
    const char* site = std::getenv("NUMIKO_SITE_BASE");
    // A variable that is set but empty counts as unset. Each base falls back on its own, so one
    // can be overridden while the other keeps its default.
    configureEndpoints(api && *api ? api : DEFAULT_API_BASE, site && *site ? site : DEFAULT_SITE_BASE);
}
