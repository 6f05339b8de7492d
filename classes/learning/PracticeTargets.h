// The screens the chapter list, the section list and the practice summary
// open that belong to other parts of the program: question templates,
// mini-games, classroom and assignment lists, settings, the update check.
// A null result means the screen is not part of this program build; the
// caller then stays where it is (with a log line naming the target).
#pragma once

#include <json/json.h>

#include "cocos2d.h"

// A practice's "template_id": the question template that runs it.
enum TemplateId {
    TEMPLATE_INPUT_TEXT = 1,              // InputTextLayer
    TEMPLATE_DRAG_TEXT = 2,               // DragTextLayer
    TEMPLATE_SELECT_TEXT = 3,             // SelectTextLayer
    TEMPLATE_DRAG_IMAGE = 4,              // DragImageLayer
    TEMPLATE_SELECT_IMAGE = 5,            // SelectImageLayer
    TEMPLATE_SELECT_VERTICAL_TEXT = 6,    // SelectVerticalTextLayer
    TEMPLATE_SELECT_VERTICAL_IMAGE = 7,   // SelectVerticalImageLayer
    TEMPLATE_DYNAMIC = 8,                 // Tem_Dynamic
};

// A practice's "game_id": 0 (or empty) for none, else the mini-game that
// runs it; id 3 has no game.
enum GameId {
    GAME_NONE = 0,
    GAME_PARKING = 1,
    GAME_SHOOT_BALLOON = 2,
    GAME_SUPERMARKET = 4,
    GAME_PIRATE_SHIP = 5,
    GAME_GREEDY_CAT = 6,
    GAME_WOODPECKER = 7,
    GAME_CATCH_RABBIT = 8,
    GAME_CROSS_RIVER = 9,
    GAME_DIG_CARROTS = 10,
    GAME_CLEAR_BALL = 11,
    GAME_MONSTER = 12,
    GAME_TRAIN = 13,
    GAME_LOTUS_LEAF = 14,
    GAME_PUZZLE = 15,
    GAME_MEMORY = 16,
};

namespace PracticeTargets {

// Scene of question template 1..8 for the given question (1-based).
cocos2d::CCScene* templateScene(int templateId, int questionIndex);
// Scene of mini-game 1..16 (3 is none) made from a practice's "questions".
cocos2d::CCScene* gameScene(int gameId, const Json::Value& questions);
// True for the ids the tables above know, whether or not the target is built.
bool isKnownTemplate(int templateId);
bool isKnownGame(int gameId);

cocos2d::CCScene* temDynamicScene(int pageIndex);                     // Tem_Dynamic::scene
cocos2d::CCScene* teacherCoursewareListScene(int id);                 // TeacherCoursewareList::scene
cocos2d::CCScene* synchronousCoursewareScene(int mode, bool fetch);   // Synchronous_Courseware::scene
cocos2d::CCScene* taskSelectScene(bool fromReminder);                 // TaskSelect::scene
cocos2d::CCScene* resolvingQuestionScene();                           // ResolvingQuestion::scene
cocos2d::CCScene* playHouseScene();                                   // the play-house overview
cocos2d::CCLayer* settingLayer();                                     // Setting::create
cocos2d::CCNode* checkUpdateNode();                                   // CheckUpdate::create
// Sends the start-practice message through the classroom service held as
// the director's notification node; false when there is none.
bool sendStartPractice(cocos2d::CCNode* notificationNode, int bookId, int chapter, int section, int practice);

}  // namespace PracticeTargets
