// The teacher edition's home: the current book, the four courseware lists,
// the live class toggle, help, sign-out and (on Windows) the end of the
// program. The sign-in, the book screens and the lists come back here.
#pragma once

#include <string>

#include "cocos2d.h"
#include "app/MEMessageBox.h"

class TeacherMain : public MEPromptBox {
public:
    static constexpr int kTagLayer = 322;
    static constexpr int kTagMenu = 321;
    static constexpr int kTagBook = 323;
    static constexpr int kTagStaying = 324;
    static constexpr int kTagOwn = 325;
    static constexpr int kTagCollected = 326;
    static constexpr int kTagClassroom = 327;
    static constexpr int kTagSignOut = 328;
    static constexpr int kTagExit = 329;
    static constexpr int kTagHelp = 330;
    static constexpr int kTagClassToggle = 331;

    static cocos2d::CCScene* scene();
    CREATE_FUNC(TeacherMain);

    bool init() override;

    void onMenu(cocos2d::CCObject* sender);
    void onBookMenu(cocos2d::CCObject* sender);
    // Opens the class picker over the home.
    void openClassPicker();
    // Ends the running class: the link service leaves the director and the
    // program is no longer in a class.
    static void endClass();

    // Asked when the toggle is tapped during a class: left ends it, right keeps it.
    void onLeftButtonClicked() override;
    void onRightButtonClicked() override;

    // The book file the book button looks for, relative to the writable folder.
    const std::string& getBookFilePath() const { return bookFilePath; }

    // Until a courseware list is built its button tells
    // the teacher so; the one place those buttons lead to.
    static void showNotReady(cocos2d::CCNode* parent);

private:
    void setToggle(int index);

    std::string bookFilePath;
};
