// The program's application: window sizing, the launch order, the first
// scene, and what happens when the window is minimised and restored.
#pragma once

#include <string>

#include "cocos2d.h"

// The window frame for a usable screen area (already without the caption):
// the height is cut to 97 %, then a frame narrower than 4:3 or wider than
// 1366:768 is brought to that ratio.
cocos2d::CCSize frameSizeForUsableArea(int width, int height);

// The design width for a frame: frame width × 768 / frame height.
float designWidthForFrame(const cocos2d::CCSize& frame);

enum class FirstScene {
    TeacherCover,  // the teacher edition's help cover
    MainMenu,      // the main menu
    HelpPages,     // the help pages, shown until they have been read once
};
// versionText is the content of "version.json", or null when it is missing
// (then the pupil edition).
FirstScene chooseFirstScene(const std::string* versionText, bool helpRead);
const char* firstSceneName(FirstScene scene);

class AppDelegate : public cocos2d::CCApplication {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Makes the start-up update checker that the foreground handler installs
    // as the director's notification node (may give null). The start screens
    // provide the real one; tests put their own.
    static cocos2d::CCNode* (*updateCheckerFactory)();
    // Makes the first scene; the start screens provide the real scenes.
    static cocos2d::CCScene* (*firstSceneFactory)(FirstScene which);
};
