// A pupil's assignments as the local database keeps them, a cache of the
// server's: one syn_assignment row per assignment, one syn_courseware_practice
// link of type "assignment" per practice, and the practice documents in
// syn_practice. The start-up check and the assignment list both bring the
// cache up to date with "/get_assignments"; these are the rules they share
// for the request and for applying its reply.
//
// Every value of a reply is read as text; a member of the wrong JSON type (an
// array or an object where text belongs) reads as "", and an element that is
// not an object is passed over. Ids must be plain decimal numbers.
#pragma once

#include <functional>
#include <string>

#include <json/json.h>

#include "learning/SlicedStore.h"

namespace AssignmentStore {

// The "/get_assignments" address for the pupil's changes since the newest
// stored one ("0" when none is stored). Values are percent-encoded; the
// stored stamp travels as it was stored.
std::string requestUrl(const std::string& userId, const std::string& key);
// True when that request asks from the start ("0"): its reply is then the
// service's whole list, and what it leaves out is no longer the pupil's.
bool asksForWholeList(const std::string& userId);

// The status of an assignment's practice links: "1" when "submitted", read
// as a decimal integer (leading digits, 0 when none), is above 0, else "0".
std::string linkStatus(const std::string& submitted);

// True when an assignment ending at endTime has ended at the server's time
// timenow (byte-wise text order; an equal end time has not ended).
bool hasEnded(const std::string& endTime, const std::string& timenow);

// The reply's "timenow" as text.
std::string timeNow(const Json::Value& reply);

// Deletes the user's stored assignments that ended before timenow (or were
// stored as overdue), with their practice links; their practices stay.
// Returns how many went.
int removeEnded(const std::string& userId, const std::string& timenow);

// Stores, replaces or deletes each element of the reply's "assignments" in
// order; elements that ended before timenow are passed over.
void storeAssignments(const std::string& userId, const Json::Value& reply, const std::string& timenow);
// Returns the id of the assignment whose row it wrote; "" when it wrote
// none (the element ended, deleted one, or names none).
std::string storeAssignment(const std::string& userId, const Json::Value& assignment, const std::string& timenow);
// Inserts or rewrites the syn_practice row of one practice document.
void storePractice(const Json::Value& practice);

// The whole reply in one transaction: removeEnded, then storeAssignments.
void applyReply(const std::string& userId, const Json::Value& reply);
// The same steps for a store that runs a slice per frame, the ended
// assignments removed a stretch of rows at a time (endedRemoved, when given,
// hears how many went each time). wholeList: the reply answers a request
// from the start (asksForWholeList), and once it is stored the pupil's
// stored assignments are exactly the ones it holds.
SlicedStore::Steps storeSteps(const std::string& userId, bool wholeList = false,
                              std::function<void(int removed)> endedRemoved = nullptr);

}  // namespace AssignmentStore
