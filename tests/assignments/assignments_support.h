// Shared set-up of the homework tests: the start screens' fixture (engine
// without a window, fresh writable folder, stand-in service), a pupil signed
// in, and small builders for "/get_assignments" replies and stored rows.
#pragma once

#include <string>

#include <json/json.h>

#include "../accounts/accounts_support.h"
#include "../support/AssignmentReplies.h"
#include "database/DBService.h"
#include "learning/PracticeState.h"

namespace homework {

using numiko::testing::EngineDriver;
using startscreens::StartTest;

// The defaults give an open, unsubmitted assignment: the end in 2030 lies after the "2026-12-10"
// the tests send as the service's time. Pass an earlier end to get one that has run out.
inline Json::Value assignment(const std::string& id, const std::string& end = "2030-01-01 00:00:00",
                              const std::string& submitted = "0", const std::string& action = "")
{
    Json::Value a = replies::assignmentItem(id, "2026-12-01 08:00:00", end, submitted, action);
    a["target"] = "Add within 10";
    a["note"] = "Be neat";
    return a;
}

// A practice of one question in template templateId or game gameId.
inline Json::Value practice(const std::string& id, int templateId = 1, int gameId = 0)
{
    // Both ids are written as text, and a game id of 0 means the practice has no game. The
    // question id is the practice id followed by "01", so practice "8101" holds question "810101"
    // and practices with different ids do not share a question. Tests append more questions to the
    // returned value.
    Json::Value p = replies::practiceItem(id, "Practice " + id);
    p["template_id"] = std::to_string(templateId);
    p["game_id"] = std::to_string(gameId);
    Json::Value q(Json::objectValue);
    q["question_id"] = id + "01";
    q["content"] = "1+1";
    q["answer"] = "2";
    p["questions"].append(q);
    return p;
}

inline Json::Value reply(const std::string& timenow, const std::vector<Json::Value>& items)
{
    return replies::assignmentsReply(timenow, items);
}

inline std::string text(const Json::Value& v) { return Json::FastWriter().write(v); }

// A stored assignment row as the synchronisation writes it.
inline void storeRow(const std::string& user, const std::string& id, const std::string& submitted,
                     const std::string& type = "homework", const std::string& end = "2030-01-01 00:00:00")
{
    DBService::Row row;
    row["user_id"] = user;
    row["assignment_id"] = id;
    row["assignment_name"] = "Homework " + id;
    row["assignment_type"] = type;
    row["assignment_submitted"] = submitted;
    row["assignment_end_time"] = end;
    row["assignment_timelimit"] = "600";
    row["assignment_updated"] = "2026-12-01 08:00:00";
    row["overdue"] = "0";
    DBService::syn_assignment_insert(row);
}

// One practice of a list: its syn_practice row and its link.
inline void storePracticeOf(const std::string& user, const std::string& listId, const Json::Value& p,
                            const std::string& type = "assignment", const std::string& status = "0")
{
    // The practice and its link are two rows, so one practice can hang on several lists.
    // courseware_id holds an assignment's id as well as a courseware's, and only type tells the
    // two apart. Status "1" on the link means done.
    DBService::Row row;
    row["practice_id"] = p["practice_id"].asString();
    row["practice_name"] = p["practice_name"].asString();
    row["practice_icon"] = p["icon"].asString();
    row["practice_target"] = p["target"].asString();
    row["data"] = Json::StyledWriter().write(p);
    DBService::syn_practice_insert(row);
    DBService::Row link;
    link["user_id"] = user;
    link["courseware_id"] = listId;
    link["practice_id"] = p["practice_id"].asString();
    link["status"] = status;
    link["type"] = type;
    DBService::syn_courseware_practice_insert(link);
}

// A semicolon follows each value, the last included, so two rows give "8101;8102;" and no rows
// give "". Comparing with such a text checks the order of the rows as well as their number.
inline std::string ids(const DBService::Rows& rows, const char* column = "assignment_id")
{
    std::string out;
    for (const DBService::Row& r : rows) out += r.at(column) + ";";
    return out;
}

class HomeworkTest : public StartTest {
protected:
    // These are globals that outlive a test, so each test starts from the same values whatever ran
    // before it.
    HomeworkTest()
    {
        DBService::resetTableChecks();
        isInClass = false;
        isCoursewarePage = false;
        PracticeMode = PRACTICE_MODE_BOOK;
    }
    // Runs even when an assertion ended the test early, so a teacher edition switched on by one
    // test does not reach the next.
    ~HomeworkTest() override
    {
        isTeacherEdition = false;
        PracticeMode = PRACTICE_MODE_BOOK;
    }
    void signInAs(const std::string& name)
    {
        const standin::Account a = server->account(name);
        ASSERT_FALSE(a.userId.empty()) << name;
        loginName = name;
        currentUserId = a.userId;
        sessionKey = a.key;
        currentBookId = "101";
        currentSyllabusId = "1";
        currentUserIndex = 1;
    }
    // Steps the engine until a node of type T is running and returns it. The result is null when
    // the time runs out, so callers must check it.
    template <class T>
    T* waitFor(float seconds = 10.f)
    {
        T* found = nullptr;
        driver.stepUntil([&] { return (found = driver.findRunning<T>()) != nullptr; }, seconds);
        return found;
    }
};

}  // namespace homework
