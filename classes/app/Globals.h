// Process-wide state of the program: the device, the signed-in user, the
// screen geometry in design units and the server addresses. Every screen reads
// these directly; they belong to the main thread.
#pragma once

#include <string>

#include "cocos2d.h"

// Version and device.
extern const std::string appVersionCode;            // "120"
extern const std::string minCompatibleVersionCode;  // "1"
extern std::string deviceType;                      // "iphone", "ipad", "android", "windows" or "other"
extern std::string deviceLanguage;                  // "english", "chinese" or "other"
extern std::string pushToken;

// Signed-in user: empty until a login reply fills them.
extern std::string loginName;
extern std::string loginPassword;
extern std::string currentUserId;
extern std::string sessionKey;
extern std::string myUid;
extern std::string firstName;
extern std::string lastName;
extern std::string nickName;
extern std::string parentEmail;
extern std::string classUid;
extern std::string className;
extern std::string birthYear;
extern std::string bronzeCount;
extern std::string coinBalance;
extern std::string currentBookId;
extern std::string currentSyllabusId;
extern std::string currentCoursewareId;

extern int currentUserIndex;  // 1-based place in the "setting" user list; -1 none
extern int currentAvatarId;   // 1 at start
extern bool isTeacherEdition;
extern bool checkUpdatePending;

// The node of the open dynamic question page, handed to its scripts. It keeps
// the node alive while it is named here, so a script never reaches a
// destroyed page, and reports null once nothing else holds the node.
class ScriptSceneRef {
public:
    ScriptSceneRef() = default;
    ScriptSceneRef(const ScriptSceneRef&) = delete;
    ScriptSceneRef& operator=(const ScriptSceneRef&) = delete;
    ScriptSceneRef& operator=(cocos2d::CCNode* node);
    // The named node while it is in use (running, or held by anything
    // besides this reference), else null.
    cocos2d::CCNode* get() const;
    operator cocos2d::CCNode*() const { return get(); }
    cocos2d::CCNode* operator->() const { return get(); }
    // The node as named, whether or not it is still on screen.
    cocos2d::CCNode* held() const { return node_; }

private:
    cocos2d::CCNode* node_ = nullptr;
};
extern ScriptSceneRef currentScriptScene;

// Screen metrics in design units (set at launch from the design size).
extern float screenWidth;
extern float screenHeight;
extern float designOffsetX;
extern float sideMarginX;
extern float wideScreenScale;
extern cocos2d::CCPoint screenCenter;
extern cocos2d::CCPoint topLeftCorner;
extern cocos2d::CCPoint topRightCorner;

// Fills the screen metrics from a design size, in the launch's order.
void setScreenMetrics(float designWidth, float designHeight);

// Anchor constants.
extern const cocos2d::CCPoint ANCHOR_TOP_RIGHT;
extern const cocos2d::CCPoint ANCHOR_TOP_LEFT;
extern const cocos2d::CCPoint ANCHOR_BOTTOM_RIGHT;
extern const cocos2d::CCPoint ANCHOR_MIDDLE_LEFT;
extern const cocos2d::CCPoint ANCHOR_MIDDLE_RIGHT;
extern const cocos2d::CCPoint ANCHOR_MIDDLE_TOP;
extern const cocos2d::CCPoint ANCHOR_MIDDLE_BOTTOM;

// Server addresses. The API base (scheme and host, no trailing slash) and the
// web site's base come from the configuration: NUMIKO_API_BASE and
// NUMIKO_SITE_BASE when set at start, else the built-in defaults below.
// `configureEndpoints` recomputes every constant; the launch calls it once and
// tests call it to point the program at a stand-in service.
extern std::string API_BASE_URL;
extern std::string URL_USER_LOGIN;
extern std::string URL_USER_REGISTER;
extern std::string URL_USER_AUTOLOGIN;
extern std::string URL_USER_UPDATE;
extern std::string URL_GET_BOOK_CONTENT;
extern std::string URL_GET_SYLLABUS;
extern std::string URL_GET_BOOKS;
extern std::string URL_STUDENT_HISTORY;
extern std::string URL_GET_STUDENTHISTORY;
extern std::string URL_GET_ASSIGNMENTS;
extern std::string URL_LOADFILES;
extern std::string URL_GET_DEMO;
extern std::string URL_SAVE_DEMOS;
extern std::string URL_DELETE_DEMO;
extern std::string URL_GET_DRAWING;
extern std::string URL_GET_NEWDRAWING;
extern std::string URL_SAVE_DRAWING;
extern std::string URL_DELETE_DRAWING;
extern std::string URL_UPDATE_DRAWING;
extern std::string URL_SET_DRAWING_SHARED;
extern std::string URL_UPDATE_CLASS;
extern std::string URL_ADDCOINS_HISTORY;
extern std::string URL_SET_USER_BOOK;
extern std::string URL_GET_PASSWORD;
extern std::string URL_UPDATETASK;
extern std::string URL_UPDATETEACHERTASK;
extern std::string URL_UPDATEFAVORITE;
extern std::string URL_SITE_LOGIN;
extern std::string URL_SITE_LOGIN_PASSWORD;
// Download pages of the program, opened in the browser by the update check.
extern std::string URL_DOWNLOAD_ANDROID;
extern std::string URL_DOWNLOAD_PC;
extern std::string URL_DOWNLOAD_IOS;

extern const char* const DEFAULT_API_BASE;   // used when NUMIKO_API_BASE is not set
extern const char* const DEFAULT_SITE_BASE;  // used when NUMIKO_SITE_BASE is not set

// Sets API_BASE_URL and the web-site base (a trailing "/" is dropped from
// each) and recomputes every endpoint constant from them.
void configureEndpoints(const std::string& apiBase, const std::string& siteBase);
// configureEndpoints from the environment, falling back to the defaults.
void configureEndpointsFromEnvironment();
