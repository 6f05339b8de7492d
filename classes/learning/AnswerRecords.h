// Answer records of the running practice: one JSON object per answered
// question in `answersArray`, timed by the question stopwatch.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include <json/json.h>

// One answered question: {"question_id", "answer", "score", "time", "coin"},
// every value decimal text.
using AnswerRecord = Json::Value;

// Alternates: when stopped, starts and returns 0; when running, returns the
// whole seconds since the start and stops.
int questionStopwatch();
// Stops the stopwatch without reading it.
void resetQuestionStopwatch();
// The clock the stopwatch reads (whole seconds); tests replace it.
extern std::function<std::time_t()> questionStopwatchClock;

// Coins of one answer: right answers earn 20 − seconds, at least 1; wrong 0.
int coinsForAnswer(bool right, int seconds);

// Reads the stopwatch and appends {"question_id", "answer", "score", "time",
// "coin"} (all decimal text) to answersArray.
void recordQuestionResult(std::string answer, int questionId, bool right);
