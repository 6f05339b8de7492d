// The screens the chapter list, the section list and the practice summary
// open that belong to other parts of the program: question templates,
// mini-games, classroom and assignment lists, settings, the update check.
// A null result means the screen is not part of this program build; the
// caller then stays where it is (with a log line naming the target).
#pragma once

#include <map>
#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

namespace PracticeTargets {

// Scene of question template 1..8 for the given question (1-based).
cocos2d::CCScene* templateScene(int templateId, int questionIndex);
// Scene of mini-game 1..16 (3 is none) made from a practice's "questions".
cocos2d::CCScene* gameScene(int gameId, const Json::Value& questions);
// True for the ids the tables above know, whether or not the target is built.
bool isKnownTemplate(int templateId);
bool isKnownGame(int gameId);

cocos2d::CCScene* teacherCoursewareListScene(int id);                 // TeacherCoursewareList::scene
cocos2d::CCScene* synchronousCoursewareScene(int mode, bool fetch);   // Synchronous_Courseware::scene
cocos2d::CCScene* taskSelectScene(bool fromReminder);                 // TaskSelect::scene
cocos2d::CCScene* resolvingQuestionScene();                           // ResolvingQuestion::scene
cocos2d::CCScene* studentWaitingScene();                              // StudentWaiting::scene
// Synchronous_Practice::scene with the practice rows of one courseware.
cocos2d::CCScene* synchronousPracticeScene(const std::vector<std::map<std::string, std::string>>& rows);
cocos2d::CCScene* playHouseScene();                                   // the play-house overview
cocos2d::CCLayer* settingLayer();                                     // Setting::create
cocos2d::CCNode* checkUpdateNode();                                   // CheckUpdate::create
// Sends the start-practice message through the classroom service held as
// the director's notification node; false when there is none.
bool sendStartPractice(cocos2d::CCNode* notificationNode, int bookId, int chapter, int section, int practice);

}  // namespace PracticeTargets
