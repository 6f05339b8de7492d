#include "program/PracticeTargetTable.h"

#include "accounts/CheckUpdate.h"
#include "accounts/Main.h"
#include "accounts/Setting.h"
#include "classroom/TaskSelect.h"
#include "classroom/TeacherCoursewareList.h"
#include "classroom/TeacherLogin.h"
#include "classroom/TeacherMain.h"
#include "classroom/ClassModeService.h"
#include "classroom/ConnectTeacher.h"
#include "classroom/ResolvingQuestion.h"
#include "classroom/StudentWaiting.h"
#include "classroom/Synchronous_Courseware.h"
#include "classroom/Synchronous_Practice.h"
#include "games/GameMonster.h"
#include "games/GameTrain.h"
#include "games/Game_CatchRabbit.h"
#include "games/Game_Clearball.h"
#include "games/Game_CrossRiver.h"
#include "games/Game_Digcarrots.h"
#include "games/Game_LotusLeaf.h"
#include "games/Game_Memory.h"
#include "games/Game_Parking.h"
#include "games/Game_Puzzle.h"
#include "games/Game_ShootBalloon.h"
#include "games/Game_Supermarket.h"
#include "games/GreedyCat.h"
#include "games/PirateShip.h"
#include "games/Woodpecker.h"
#include "learning/ChoiceTemplates.h"
#include "learning/DragTemplates.h"
#include "learning/InputTemplate.h"
#include "learning/Tem_Dynamic.h"
#include "learning/Coins.h"
#include "painting/PH_StepDraw_Gallery.h"
#include "playhouse/PlayHouseDocuments.h"
#include "playhouse/PlayHouseEntry.h"

using namespace cocos2d;

PracticeTargets::Table practiceTargetTable()
{
    PracticeTargets::Table table;
    table.templates = {
        {1, "InputTextLayer", InputTextLayer::scene},
        {2, "DragTextLayer", DragTextLayer::scene},
        {3, "SelectTextLayer", SelectTextLayer::scene},
        {4, "DragImageLayer", DragImageLayer::scene},
        {5, "SelectImageLayer", SelectImageLayer::scene},
        {6, "SelectVerticalTextLayer", SelectVerticalTextLayer::scene},
        {7, "SelectVerticalImageLayer", SelectVerticalImageLayer::scene},
        {8, "Tem_Dynamic", Tem_Dynamic::scene},
    };
    // Every further argument of a game's scene is 0 when a practice opens it.
    // Id 3 means "no game".
    table.games = {
        {1, "Game_Parking", [](const Json::Value& q) { return Game_Parking::scene(q, 0, 0); }},
        {2, "Game_ShootBalloon", [](const Json::Value& q) { return Game_ShootBalloon::scene(q, 0, 0); }},
        {4, "Game_Supermarket", [](const Json::Value& q) { return Game_Supermarket::scene(q, 0, 0); }},
        {5, "PirateShip", [](const Json::Value& q) { return PirateShip::scene(q, 0); }},
        {6, "GreedyCat", [](const Json::Value& q) { return GreedyCat::scene(q, 0); }},
        {7, "Woodpecker", [](const Json::Value& q) { return Woodpecker::scene(q, 0); }},
        {8, "Game_CatchRabbit", [](const Json::Value& q) { return Game_CatchRabbit::scene(q); }},
        {9, "Game_CrossRiver", [](const Json::Value& q) { return Game_CrossRiver::scene(q); }},
        {10, "Game_Digcarrots", [](const Json::Value& q) { return Game_Digcarrots::scene(q); }},
        {11, "Game_Clearball", [](const Json::Value& q) { return Game_Clearball::scene(q, 0); }},
        {12, "GameMonster", [](const Json::Value& q) { return GameMonster::scene(q); }},
        {13, "GameTrain", [](const Json::Value& q) { return GameTrain::scene(q, 0, 0); }},
        {14, "Game_LotusLeaf", [](const Json::Value& q) { return Game_LotusLeaf::scene(q); }},
        {15, "Game_Puzzle", [](const Json::Value& q) { return Game_Puzzle::scene(q, 0); }},
        {16, "Game_Memory", [](const Json::Value& q) { return Game_Memory::scene(q, 0); }},
    };

    PracticeTargets::Screens& screens = table.screens;
    screens.mainMenu = [] { return Main::scene(); };
    screens.settingLayer = [] { return static_cast<CCLayer*>(Setting::create()); };
    screens.checkUpdateNode = [] { return static_cast<CCNode*>(CheckUpdate::create()); };
    screens.playHouse = [] { return playhouse::playHouseEntryScene(); };
    screens.paintingGallery = [] { return PH_StepDraw_Gallery::scene(0); };
    screens.sendStartPractice = ClassModeService::sendStartPractice;
    screens.reportClassAnswer = ClassModeService::reportAnswer;

    // The teacher's home and sign-in, reached from the teacher cover and the
    // teacher's ways back from the chapter book and the syllabus choice.
    screens.teacherMain = [] { return TeacherMain::scene(); };
    screens.teacherLogin = [] { return TeacherLogin::scene(); };

    // The courseware lists and a classroom courseware's practice tabs, which
    // the chapter list's buttons and the templates' ways back open.
    screens.synchronousCourseware = [](int mode, bool fetch) { return Synchronous_Courseware::scene(mode, fetch); };
    screens.synchronousPractice = [](const PracticeTargets::PracticeRows& rows) {
        return Synchronous_Practice::scene(rows);
    };

    // The pupil's assignment list (from the chapter list and the homework
    // reminder) and the practice list that templates and games return to.
    screens.taskSelect = [](bool fromReminder) { return TaskSelect::scene(fromReminder); };
    screens.teacherCoursewareList = [](int id) { return TeacherCoursewareList::scene(id); };

    // The live class: the pupil's waiting screen (where class practices end),
    // the teacher's results (pushed by the section list) and the pupil's way
    // into a class from the settings.
    screens.studentWaiting = [] { return StudentWaiting::scene(); };
    screens.resolvingQuestion = [] { return ResolvingQuestion::scene(); };
    screens.connectTeacher = [](CCNode* parent) { return ConnectTeacher::startClass(parent); };
    return table;
}

void fillPracticeTargets()
{
    PracticeTargets::install(practiceTargetTable());
    // Purchases an ended run left unpaid are settled against the play-house's
    // documents, which the coins (in learning/) cannot read themselves; the
    // play-house completes a delivery the end cut short.
    CoinGrants::purchaseDelivered = playhouse::completeDelivery;
}
