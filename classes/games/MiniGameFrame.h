// What every mini-game shares: the game table, the answer rule of the games
// that offer options, how many questions a game plays, the back rule (the
// back button) and the end rule (the last question answered). The games have
// no common base class; they call these free operations.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

// The practice's "game_id" as an integer.
using GameId = int;

// The game's scene with the questions (further integers 0), or null when the
// id has no game or its game is not part of this build.
cocos2d::CCScene* createMiniGameScene(GameId id, const Json::Value& questions);

// The back rule: leaves the game for the screen it was reached from.
void leaveMiniGame();
// The end rule: the result layer over the game, or the class waiting screen
// for a pupil in a live class. `game` is the game's layer.
void endMiniGame(cocos2d::CCLayer* game, int score, bool success);
// The end of a game whose practice holds no question it can play: no result
// layer (so neither stars nor coins), a message over the game instead, and
// its OK leaves the game by the back rule.
void endMiniGameWithoutPlay(cocos2d::CCLayer* game);

namespace MiniGame {

// The tag of the message a game without playable questions shows.
const int kTagNoPlayMessage = 7700;
const int kTagNoPlayExit = 7701;

// Ten-question games play this many questions.
const int kQuestionsPerGame = 10;

// Where the back rule goes, tried in this order.
enum class BackRoute { ClassWaiting, CoursewarePage, CoursewareList, SectionList };
BackRoute backRoute(bool teacherEdition, bool inClass, bool coursewarePage, int practiceMode);
// Where the end rule goes.
enum class EndRoute { ResultLayer, ClassWaiting };
EndRoute endRoute(bool teacherEdition, bool inClass);

// The options of a question: its "content" split at "|".
std::vector<std::string> options(const Json::Value& question);
// Option `index` (0-based) is right exactly when index + 1 is the question's
// "answer" read as a number.
bool isRightOption(const Json::Value& question, int index);
// The question at `index`, or an empty object past the end (never appends).
const Json::Value& questionAt(const Json::Value& questions, int index);
// A question's member as text ("" when missing or not text or a number).
std::string questionText(const Json::Value& question, const char* key);
// How many questions a ten-question game plays: ten, or fewer when the
// practice holds fewer (the game then ends after its last question).
int questionsToPlay(const Json::Value& questions);

// The game and questions last launched, so "again" replays exactly that game
// (a game opened from a linked page plays other questions than the practice).
void rememberLaunch(GameId id, const Json::Value& questions);
GameId launchedGame();
const Json::Value& launchedQuestions();

}  // namespace MiniGame
