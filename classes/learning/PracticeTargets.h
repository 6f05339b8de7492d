// The table of screens that learning's screens open but do not own: question
// templates and mini-games by their id, and the named screens of the other
// subsystems (main menu, settings, update check, classroom and assignment
// lists, the play-house).
//
// learning/ sits below games/, accounts/, classroom/, playhouse/ and
// painting/ and never includes them. It owns this table; the program fills
// it once at start-up (program/PracticeTargetTable.cpp, the only place that
// includes every subsystem). Each row names its scene function directly, so a
// screen that goes missing is a build error there, never a silent gap.
//
// Adding a mini-game or a template: one row in program/PracticeTargetTable.cpp,
//     {17, "Game_Kites", [](const Json::Value& q) { return Game_Kites::scene(q); }},
// Screens of the classroom, the play-house and painting register the same way,
// by setting their member of Screens in that file:
//     screens.taskSelect = [](bool fromReminder) { return TaskSelect::scene(fromReminder); };
// A target not listed here gets a member in Screens and a function below, and
// its owner fills it in the same file. Those folders open templates and games
// by id through templateScene and gameScene too. docs/classes.md has the map.
//
// A row that is empty at run time (a screen not built yet, or a test that
// installed no table) gives null with a log line naming the screen; the
// caller then stays where it is.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

namespace PracticeTargets {

using TemplateSceneFn = cocos2d::CCScene* (*)(int questionIndex);
using GameSceneFn = cocos2d::CCScene* (*)(const Json::Value& questions);

struct TemplateRow {
    int id = 0;
    const char* name = "";  // the scene's class, for the log
    TemplateSceneFn scene = nullptr;
};

struct GameRow {
    int id = 0;
    const char* name = "";
    GameSceneFn scene = nullptr;
};

using PracticeRows = std::vector<std::map<std::string, std::string>>;

// Screens of other subsystems, one member each; null until filled.
struct Screens {
    cocos2d::CCScene* (*teacherCoursewareList)(int taskId) = nullptr;            // TeacherCoursewareList::scene
    cocos2d::CCScene* (*synchronousCourseware)(int mode, bool fetch) = nullptr;  // Synchronous_Courseware::scene
    cocos2d::CCScene* (*taskSelect)(bool fromReminder) = nullptr;                // TaskSelect::scene
    cocos2d::CCScene* (*resolvingQuestion)() = nullptr;                          // ResolvingQuestion::scene
    cocos2d::CCScene* (*studentWaiting)() = nullptr;                             // StudentWaiting::scene
    // The settings' class-mode button: installs a pupil's class link and
    // gives the screen that looks for the teacher; null (with a message on
    // messageParent) when the link cannot start.
    cocos2d::CCScene* (*connectTeacher)(cocos2d::CCNode* messageParent) = nullptr;  // ConnectTeacher::startClass
    cocos2d::CCScene* (*synchronousPractice)(const PracticeRows& rows) = nullptr;   // Synchronous_Practice::scene
    cocos2d::CCScene* (*playHouse)() = nullptr;                                     // the play-house overview
    // The painting gallery, opened from the parlour's sketchpad area and the
    // overview's painting button (painting sits above the play-house).
    cocos2d::CCScene* (*paintingGallery)() = nullptr;  // PH_StepDraw_Gallery::scene
    cocos2d::CCLayer* (*settingLayer)() = nullptr;     // Setting::create
    cocos2d::CCNode* (*checkUpdateNode)() = nullptr;   // CheckUpdate::create
    // Sends the start-practice message through the classroom service held as
    // the director's notification node.
    bool (*sendStartPractice)(cocos2d::CCNode* service, int bookId, int chapter, int section, int practice) = nullptr;
    // Sends a pupil's answer to a question (1-based; result 1 right, 0 wrong)
    // to the teacher through the classroom service held as the notification node.
    bool (*reportClassAnswer)(cocos2d::CCNode* service, int question, int result) = nullptr;
    cocos2d::CCScene* (*mainMenu)() = nullptr;      // Main::scene
    cocos2d::CCScene* (*teacherMain)() = nullptr;   // TeacherMain::scene
    cocos2d::CCScene* (*teacherLogin)() = nullptr;  // TeacherLogin::scene
};

struct Table {
    std::vector<TemplateRow> templates;
    std::vector<GameRow> games;
    Screens screens;
};

// The table in use; empty until the program or a test installs one.
const Table& table();
// Replaces the whole table (the program once at start-up; tests may swap it).
void install(Table table);

// Scene of question template 1..8 for the given question (1-based).
cocos2d::CCScene* templateScene(int templateId, int questionIndex);
// Scene of mini-game 1..16 (3 is none) made from a practice's "questions".
cocos2d::CCScene* gameScene(int gameId, const Json::Value& questions);
// True for the ids the table has a row for.
bool isKnownTemplate(int templateId);
bool isKnownGame(int gameId);

cocos2d::CCScene* teacherCoursewareListScene(int id);
cocos2d::CCScene* synchronousCoursewareScene(int mode, bool fetch);
cocos2d::CCScene* taskSelectScene(bool fromReminder);
cocos2d::CCScene* resolvingQuestionScene();
cocos2d::CCScene* studentWaitingScene();
// Starts a pupil's class (see Screens::connectTeacher); null when it cannot.
cocos2d::CCScene* connectTeacherScene(cocos2d::CCNode* messageParent);
// Synchronous_Practice::scene with the practice rows of one courseware.
cocos2d::CCScene* synchronousPracticeScene(const PracticeRows& rows);
cocos2d::CCScene* playHouseScene();
cocos2d::CCScene* paintingGalleryScene();
cocos2d::CCLayer* settingLayer();
// Made only while an update check is pending; null otherwise.
cocos2d::CCNode* checkUpdateNode();
// False when there is no service node or nothing can send the message.
bool sendStartPractice(cocos2d::CCNode* notificationNode, int bookId, int chapter, int section, int practice);
// The teacher's home and sign-in screens.
cocos2d::CCScene* teacherMainScene();
cocos2d::CCScene* teacherLoginScene();
// False when there is no service node or nothing can send the answer.
bool reportClassAnswer(cocos2d::CCNode* notificationNode, int question, int result);

}  // namespace PracticeTargets
