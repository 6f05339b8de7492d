// The arithmetic of the live class screens, kept apart from the scenes so
// that tests reach it without a window: which screen a started practice
// opens, where the gathering screen puts a pupil's card, how the scrolling
// lists settle after a drag, and the results table's rates, clock and rows.
#pragma once

#include <map>
#include <string>

#include <json/json.h>

#include "cocos2d.h"

namespace classscreens {

// What a started practice opens on the pupil's machine.
struct LaunchTarget {
    enum Kind { Nothing, Template, Game } kind = Nothing;
    int id = 0;
};
// A game id other than 0 opens that game when it is 1, 2 or 4 to 16; else
// template 1 to 8 opens that template; anything else opens nothing.
LaunchTarget launchTargetFor(const Json::Value& practice);

// The practice at 1-based chapter, section and practice numbers of the
// pupil's own book, or null when the book has no such practice.
const Json::Value* startedPractice(const Json::Value& book, int chapter, int section, int practice);

// The centre of cell `index` of the gathering screen: six cells a row,
// column pitch 0.16·W after a 0.02·W margin, row pitch 1.45 card heights
// down from 0.86·H.
cocos2d::CCPoint cardCell(int index, float W, float H, float cardHeight);

// The upper end m of a list's scroll range 0..m, from the lower end of its
// rows (nextY): a list whose rows reach below 0 scrolls up by as much.
float scrollLimit(float nextY);

// What a list does when a drag lets go at content height y: back to 0 or to
// m when it is outside, a fling when the last step moved more than 2
// points, else it settles (stays or moves back in).
enum class DragEnd { BackToBottom, BackToTop, Fling, Settle };
DragEnd dragEnd(float y, float limit, float lastStep);

// Runs on a scrolled list (its y is the scroll) what a drag that let go
// does: the move back into range, or the fling (a 0.5 s glide of ten last
// steps, eased out) followed by the move back when it lands outside.
void endDrag(cocos2d::CCNode* list, float limit, float lastStep);
// Moves the list back into 0..limit in 0.3 s when it is outside.
void bounceBack(cocos2d::CCNode* list, float limit);

// Percent of right answers in integer division (2 of 3 is 66); 0 without
// answers.
int ratePercent(int right, int answered);
// "mm:ss" of whole seconds (65 → "01:05").
std::string clockText(int seconds);

// Height of the results table: one header row and one row per pupil, at
// 0.89·H/15 a row, the whole 0.89·H from 14 pupils on.
float resultsTableHeight(int pupils, float H);

// The question columns of the results table: the practice's own number of
// questions when it has any, else 10.
int resultsQuestionCount(const Json::Value& practice);

// Per pupil and question: entry 0 the result, entry 1 the arrival time.
using AnswerMap = std::map<int, std::map<int, std::map<int, int>>>;
// Per pupil its name mapped to entry 0 (rate in percent) and entry 1
// (seconds spent).
using PupilMap = std::map<int, std::map<std::string, std::map<int, int>>>;

// The name map of a pupil; a pupil the copy does not hold (it joined after
// the copy was taken) gets one under `placeholder`, so that no step looks up
// a missing name.
std::map<int, int>& pupilEntry(PupilMap& pupils, int userId, const std::string& placeholder);
// Entry 0 of every pupil with answers: its rate of right answers.
void computeRates(const AnswerMap& answers, PupilMap& pupils);
// Entry 1 of every pupil with fewer than questionCount answers: the clock's
// seconds, so a pupil's time stops once all questions are answered.
void recordTimes(const AnswerMap& answers, PupilMap& pupils, int questionCount, int elapsedSeconds);

}  // namespace classscreens
