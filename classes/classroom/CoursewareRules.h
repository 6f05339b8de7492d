// The rules behind the courseware lists, kept apart from the screens so that
// tests and benchmarks reach them without a window: what each list kind is
// called and asks the service for, how a reply becomes rows of the local
// database, and the scrolling arithmetic of the lists.
#pragma once

#include <string>

#include <json/json.h>

#include "database/DBService.h"
#include "learning/SlicedStore.h"

namespace courseware {

// The four lists a teacher or pupil keeps in step with the service.
enum Mode { kClassroom = 0, kStaying = 1, kOwn = 2, kCollected = 3 };

// How a list kind is named and shaped in the service's replies.
struct Kind {
    const char* text;        // syn_courseware.courseware_type and syn_courseware_practice.type
    const char* array;       // the reply member holding the changed coursewares
    const char* idKey;       // the element member holding the courseware id
    const char* nameKey;     // the element member holding its name
    bool icon, level, note;  // the optional columns this kind fills
    int practiceMode;        // PracticeMode while practices of this list run
};

// Whether a picture a list row names (a courseware's or a practice's icon,
// as the service sent it) may be shown: only a relative path, found under
// the program's own folders, never one that climbs out of them.
bool isOwnPicturePath(const std::string& path);

// The kind of a mode (modes outside 0..3 read as the classroom).
const Kind& kindOf(int mode);

// The change stamp the next request sends: the newest stored change of the
// user's rows of this kind (of the current book for the classroom), "0" when
// none is stored. Blanks come back as "+", as the database hands them out.
std::string changeStamp(int mode, const std::string& userId, const std::string& bookId);

// The request of a list kind in one edition, values percent-encoded. The
// stamp's "+" stand for blanks and go out as encoded blanks.
std::string requestUrl(int mode, bool teacherEdition, const std::string& userId, const std::string& key,
                       const std::string& stamp, const std::string& bookId);

// True when a reply body says it succeeded: a JSON object whose "status" is 1.
bool replySucceeded(const std::string& body);

// The syn_courseware row of one reply element (all ten columns; the ones
// this kind does not carry are empty). The id is "" when the element has no
// usable id, and then nothing of it is stored.
DBService::Row coursewareRow(int mode, const Json::Value& element, const std::string& userId,
                             const std::string& bookId);
// The syn_practice row of one practice object of a reply; "practice_id" is
// "" when the object has no usable id.
DBService::Row practiceRow(const Json::Value& practice);

// Writes the reply's changed coursewares of one kind into the database, in
// one transaction: deletions, updates, inserts, their practice links and
// the practices themselves. Links and rows of other kinds that share an id
// are left alone. Returns the number of elements stored or deleted.
int storeReply(int mode, const Json::Value& reply, const std::string& userId, const std::string& bookId);
// The same writes for a store that runs a slice per frame (SlicedStore).
// wholeList: the reply answers a request from the start (stamp "0"), and
// once it is stored the list holds exactly the coursewares it holds.
SlicedStore::Steps storeSteps(int mode, const std::string& userId, const std::string& bookId, bool wholeList = false);

// ---- layout arithmetic ------------------------------------------------------------

// How far a list whose layout cursor ended at listY may be lifted: the
// distance by which its rows overflow the bottom of the screen, 0 when they fit.
float scrollBound(float listY);
// Where a released vertical list must go back to: its y clamped to [0, bound].
float clampedListY(float y, float bound);

// The scale of a strip card whose centre lies at x on a screen width wide:
// 1.07 at the centre, shrinking with the distance.
float cardScale(float x, float width);
// True when a card at x counts as the centred one.
bool isCentredCard(float x, float width);

// The cards of a classroom strip of `count` that stand within `margin`
// screens of the view (margin 0: on the screen): card i stands at
// stripX + width / 2 + spacing × (origin − i). first > last when none does.
struct CardRange {
    long first, last;
};
CardRange stripCardsNear(size_t count, int origin, float stripX, float width, float spacing, float margin);

// How far the classroom strip moves after a drag so that a card comes to
// the centre: the first card when the strip was pulled past it, the last
// one likewise, else the nearest card in the direction of the swipe
// (swipeX > 0: a swipe to the right).
float snapDistance(float firstX, float lastX, float spacing, float width, float swipeX);

}  // namespace courseware
