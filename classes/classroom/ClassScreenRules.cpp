/*
 * Free functions that keep no state: the caller passes in the JSON, list node or map to work on. A
 * drag is handled in layers: dragEnd picks the case from numbers alone, endDrag turns that case
 * into actions on the node, and bounceBack covers the case without a glide. The results functions
 * share the caller's PupilMap, which they reach through pupilEntry, so computeRates and
 * recordTimes fill slots 0 and 1 of the same inner map.
 */
#include "classroom/ClassScreenRules.h"

#include <cmath>
#include <cstdio>

#include "classroom/link/ClassModeTeacher.h"
#include "learning/BookDocument.h"

using namespace cocos2d;

namespace classscreens {

LaunchTarget launchTargetFor(const Json::Value& practice)
{
    LaunchTarget target;
    const int templateId = jsonInt(jsonMember(practice, "template_id"));
    const int gameId = jsonInt(jsonMember(practice, "game_id"));
    // A nonzero game id settles the matter alone: game_id 3 with template_id 5 gives Nothing,
    // since the template is looked at only when game_id is 0.
    if (gameId != 0) {
        if (gameId >= 1 && gameId <= 16 && gameId != 3) {
            target.kind = LaunchTarget::Game;
            target.id = gameId;
        }
        return target;
    }
    if (templateId >= 1 && templateId <= 8) {
        target.kind = LaunchTarget::Template;
        target.id = templateId;
    }
    return target;
}

const Json::Value* startedPractice(const Json::Value& book, int chapter, int section, int practice)
{
    if (chapter < 1 || section < 1 || practice < 1) return nullptr;
    const Json::Value& found = BookDocument::practiceAt(book, chapter, section, practice);
    // Hands out a pointer to the value itself, not a copy, so the caller must keep the book alive
    // and unchanged while using it.
    return found.isObject() ? &found : nullptr;
}

CCPoint cardCell(int index, float W, float H, float cardHeight)
{
    // Index 7 is column 1, row 1, so its centre is x = 0.24·W + 0.02·W and y = 0.86·H less 1.45
    // card heights.
    const int column = index % 6, row = index / 6;
    return ccp(W * (column + 0.5f) * 0.16f + 0.02f * W, 0.86f * H - cardHeight * row * 1.45f);
}

float scrollLimit(float nextY) { return nextY < 0 ? -nextY : 0.f; }

DragEnd dragEnd(float y, float limit, float lastStep)
{
    // The bounds come before the speed, so a quick drag that ends outside the range moves back
    // instead of flinging. A last step of exactly 2 settles.
    if (y < 0) return DragEnd::BackToBottom;
    if (y > limit) return DragEnd::BackToTop;
    return std::fabs(lastStep) > 2 ? DragEnd::Fling : DragEnd::Settle;
}

void endDrag(CCNode* list, float limit, float lastStep)
{
    if (!list) return;
    // An older move still running would go on setting the position against the new one.
    list->stopAllActions();
    const float y = list->getPositionY();
    switch (dragEnd(y, limit, lastStep)) {
    case DragEnd::BackToBottom:
        list->runAction(CCMoveTo::create(0.3f, ccp(list->getPositionX(), 0)));
        break;
    case DragEnd::BackToTop:
        list->runAction(CCMoveTo::create(0.3f, ccp(list->getPositionX(), limit)));
        break;
    case DragEnd::Fling: {
        CCFiniteTimeAction* glide = CCEaseOut::create(CCMoveBy::create(0.5f, ccp(0, 10 * lastStep)), 2.f);
        const float landing = y + 10 * lastStep;
        // With y 50, limit 100 and lastStep 8 the landing is 130 and back is 100, so the list
        // glides 30 past the end and returns. Inside the range back is a plain copy of landing,
        // which makes the exact float comparison below reliable.
        const float back = landing < 0 ? 0.f : (landing > limit ? limit : landing);
        if (back == landing) {
            list->runAction(glide);
        } else {
            list->runAction(
                CCSequence::create(glide, CCMoveTo::create(0.3f, ccp(list->getPositionX(), back)), nullptr));
        }
        break;
    }
    case DragEnd::Settle:
        bounceBack(list, limit);
        break;
    }
}

// Does not stop running actions; endDrag has done so before it calls here.
void bounceBack(CCNode* list, float limit)
{
    if (!list) return;
    const float y = list->getPositionY();
    if (y < 0) {
        list->runAction(CCMoveTo::create(0.3f, ccp(list->getPositionX(), 0)));
    } else if (y > limit) {
        list->runAction(CCMoveTo::create(0.3f, ccp(list->getPositionX(), limit)));
    }
}

int ratePercent(int right, int answered) { return answered > 0 ? right * 100 / answered : 0; }

std::string clockText(int seconds)
{
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

// The two branches meet: 13 pupils take 14 of the 15 row heights, and 14 pupils with the header
// take all 15.
float resultsTableHeight(int pupils, float H) { return pupils < 14 ? (pupils + 1) * 0.89f * H / 15 : 0.89f * H; }

int resultsQuestionCount(const Json::Value& practice)
{
    const int count = BookDocument::questionCount(practice);
    return count > 0 ? count : 10;
}

std::map<int, int>& pupilEntry(PupilMap& pupils, int userId, const std::string& placeholder)
{
    // Indexing adds the pupil when it is absent. The returned reference stays valid while others
    // are added, because std::map does not move its elements.
    std::map<std::string, std::map<int, int>>& names = pupils[userId];
    if (names.empty()) return names[placeholder];
    return names.begin()->second;
}

void computeRates(const AnswerMap& answers, PupilMap& pupils)
{
    for (const auto& [userId, questions] : answers) {
        int right = 0;
        for (const auto& [question, entry] : questions) {
            // A question without a stored result still counts as answered: results 1, 0 and none
            // give 1 of 3, so 33.
            auto result = entry.find(0);
            if (result != entry.end() && result->second == 1) ++right;
        }
        const int answered = static_cast<int>(questions.size());
        if (answered > 0)
            pupilEntry(pupils, userId, ClassModeTeacher::placeholderName(userId))[0] = ratePercent(right, answered);
    }
}

void recordTimes(const AnswerMap& answers, PupilMap& pupils, int questionCount, int elapsedSeconds)
{
    for (const auto& [userId, questions] : answers)
        if (static_cast<int>(questions.size()) < questionCount)
            pupilEntry(pupils, userId, ClassModeTeacher::placeholderName(userId))[1] = elapsedSeconds;
}

}  // namespace classscreens
