/*
 * Times a question and turns its answer into a stored record with coins.
 */
#include "AnswerRecords.h"

#include <json/json.h>

#include "PracticeState.h"
#include "app/Utils.h"

std::function<std::time_t()> questionStopwatchClock = [] { return std::time(nullptr); };

namespace {
std::time_t stopwatchStart = -1;  // -1 while stopped
}

int questionStopwatch()
{
    const std::time_t now = questionStopwatchClock();
    if (stopwatchStart < 0) {
        stopwatchStart = now;
        return 0;
    }
    const std::time_t elapsed = now - stopwatchStart;
    stopwatchStart = -1;
    // A clock set back while a question was open counts as no time at all.
    return elapsed > 0 ? static_cast<int>(elapsed) : 0;
}

void resetQuestionStopwatch() { stopwatchStart = -1; }

// A right answer after 7 s earns 13 coins; from 19 s on it earns 1.
int coinsForAnswer(bool right, int seconds)
{
    if (!right) return 0;
    const int coins = 20 - seconds;
    return coins > 0 ? coins : 1;
}

// Expects a running stopwatch: on a stopped one this read starts it and records 0 seconds, which
// gives a right answer 20 coins.
void recordQuestionResult(std::string answer, int questionId, bool right)
{
    const int seconds = questionStopwatch();
    AnswerRecord record(Json::objectValue);
    record["question_id"] = formatInt(questionId);
    record["answer"] = answer;
    record["score"] = right ? "1" : "0";
    record["time"] = formatInt(seconds);
    record["coin"] = formatInt(coinsForAnswer(right, seconds));
    // Appending to an object or a text would fail, so such a value is replaced by an empty array
    // and its content dropped.
    if (!answersArray.isArray()) answersArray = Json::Value(Json::arrayValue);
    answersArray.append(record);
}
