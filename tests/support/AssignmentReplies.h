// "/get_assignments" replies for tests: an assignment and a practice as the
// web service sends them, and the reply around a list of assignments.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

namespace replies {

// Builds an assignment with no practices; by default it is unsubmitted and has an empty action.
// Numbers are stored as strings, so id "7" gives "7" and the name "Homework 7".
inline Json::Value assignmentItem(const std::string& id, const std::string& updated, const std::string& end,
                                  const std::string& submitted = "0", const std::string& action = "")
{
    Json::Value a(Json::objectValue);
    a["assignment_id"] = id;
    a["name"] = "Homework " + id;
    a["target"] = "t";
    a["note"] = "n";
    a["type"] = "homework";
    a["updated"] = updated;
    a["time_limit"] = "0";
    a["start_time"] = "2026-12-01 08:00:00";
    a["end_time"] = end;
    a["submitted"] = submitted;
    a["task_id"] = "1";
    a["theme_id"] = "1";
    a["action"] = action;
    // Typed as an array so that it is written as [] and not null. A test appends practiceItem()
    // values here.
    a["practices"] = Json::Value(Json::arrayValue);
    a["practices_link"] = Json::Value(Json::arrayValue);
    return a;
}

inline Json::Value practiceItem(const std::string& id, const std::string& name)
{
    Json::Value p(Json::objectValue);
    p["practice_id"] = id;
    p["practice_name"] = name;
    p["icon"] = "";
    p["target"] = "target " + id;
    p["questions"] = Json::Value(Json::arrayValue);
    return p;
}

// The caller supplies `timenow`, so a test can place the service's clock before or after an
// assignment's end.
inline Json::Value assignmentsReply(const std::string& timenow, const std::vector<Json::Value>& items)
{
    Json::Value v(Json::objectValue);
    v["status"] = "1";
    v["message"] = "";
    v["timenow"] = timenow;
    // Set before the loop so that an empty `items` still yields an empty array.
    v["assignments"] = Json::Value(Json::arrayValue);
    for (const Json::Value& a : items) v["assignments"].append(a);
    return v;
}

}  // namespace replies
