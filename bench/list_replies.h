// Replies of a school's size, as the web service sends them, for the
// benchmarks and the probe of the real program's frames.
#pragma once

#include <string>

#include <json/json.h>

namespace bench_replies {

// `count` coursewares of a list kind (its reply member and the members of a
// courseware's id and name), each with 5 practices of 5 questions.
inline Json::Value coursewareList(int count, const char* array = "tasks", const char* idKey = "task_id",
                                  const char* nameKey = "task_name")
{
    Json::Value reply(Json::objectValue);
    reply["status"] = 1;
    Json::Value& list = reply[array] = Json::Value(Json::arrayValue);
    for (int c = 0; c < count; ++c) {
        Json::Value courseware(Json::objectValue);
        courseware[idKey] = std::to_string(1000 + c);
        courseware[nameKey] = "Courseware " + std::to_string(c);
        courseware["target"] = "Add and take away within 20";
        courseware["updated"] = "2026-12-" + std::to_string(10 + c % 18) + " 08:00:00";
        courseware["level"] = "2";
        courseware["note"] = "Ten minutes at the start of the lesson";
        for (int p = 0; p < 5; ++p) {
            Json::Value practice(Json::objectValue);
            practice["practice_id"] = std::to_string(50000 + c * 5 + p);
            practice["practice_name"] = "Practice " + std::to_string(p + 1);
            practice["icon"] = "";
            practice["target"] = "Sums";
            practice["template_id"] = "3";
            practice["game_id"] = "0";
            for (int q = 0; q < 5; ++q) {
                Json::Value question(Json::objectValue);
                question["question_id"] = std::to_string(q + 1);
                question["text"] = "How much is 7 + " + std::to_string(q) + "?";
                question["content"] = "5|6|7|8";
                question["answer"] = "3";
                practice["questions"].append(question);
            }
            courseware["practices"].append(practice);
        }
        list.append(courseware);
    }
    return reply;
}

// `count` open assignments (every fifth a test), each with `practices`
// practices of one question, the practices numbered from `practiceBase`.
inline Json::Value assignmentList(int count, int practices, int practiceBase)
{
    Json::Value reply(Json::objectValue);
    reply["status"] = "1";
    reply["message"] = "";
    reply["timenow"] = "2026-12-10 00:00:00";
    Json::Value& list = reply["assignments"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < count; ++i) {
        Json::Value a(Json::objectValue);
        a["assignment_id"] = std::to_string(1000 + i);
        a["name"] = "Homework " + std::to_string(i);
        a["target"] = "Add within 10";
        a["note"] = "Be neat";
        a["type"] = i % 5 ? "homework" : "test";
        a["updated"] = "2026-12-01 08:00:00";
        a["time_limit"] = "600";
        a["end_time"] = "2030-01-01 00:00:00";
        a["submitted"] = "0";
        a["action"] = "";
        for (int p = 0; p < practices; ++p) {
            Json::Value practice(Json::objectValue);
            practice["practice_id"] = std::to_string(practiceBase + i * practices + p);
            practice["practice_name"] = "Practice";
            practice["template_id"] = "1";
            practice["questions"] = Json::Value(Json::arrayValue);
            practice["questions"].append(Json::Value(Json::objectValue));
            practice["questions"][0]["content"] = "3|+|4|=|__";
            a["practices"].append(practice);
        }
        list.append(a);
    }
    return reply;
}

}  // namespace bench_replies
