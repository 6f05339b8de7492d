// Answer records, the stopwatch and the summary's arithmetic and row rules.
#include <gtest/gtest.h>
#include <json/json.h>

#include "learning/AnswerRecords.h"
#include "learning/PracticeState.h"
#include "learning/Summary.h"

// The expected values follow 20 minus the seconds, with a floor of one coin for a right answer: 5
// s gives 20 - 5 = 15, while 20 s and 25 s would give 0 and -5 and are raised to 1. A wrong answer
// earns 0 whatever the time.
TEST(AnswerRecording, CoinsPerAnswerTime)
{
    struct Case {
        bool right;
        int seconds;
        int coins;
    };
    const Case cases[] = {{true, 0, 20}, {true, 5, 15}, {true, 19, 1}, {true, 20, 1},
                          {true, 25, 1}, {false, 0, 0}, {false, 30, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(coinsForAnswer(c.right, c.seconds), c.coins) << "right " << c.right << " after " << c.seconds << " s";
}

TEST(AnswerRecording, StopwatchAlternatesAndRecordsCarryTexts)
{
    std::time_t now = 1000;
    // The clock reads now through a reference, so adding to now is how time passes here. It has to
    // be replaced before the function returns, or the stopwatch would read a variable that is
    // gone.
    questionStopwatchClock = [&] { return now; };
    resetQuestionStopwatch();
    answersArray = Json::Value(Json::arrayValue);

    EXPECT_EQ(questionStopwatch(), 0) << "the first call starts the watch";
    now += 19;
    recordQuestionResult("1+2", 42, true);  // stops the watch at 19 s
    EXPECT_EQ(questionStopwatch(), 0) << "the watch was stopped by the record and starts again";
    now += 3;
    // The watch started again at 19 s, so this record covers only the 3 s since then. A wrong
    // answer keeps its time but earns no coins.
    recordQuestionResult("wrong", 43, false);

    ASSERT_EQ(answersArray.size(), 2u);
    const Json::Value& first = answersArray[0];
    EXPECT_EQ(first["question_id"].asString(), "42");
    EXPECT_EQ(first["answer"].asString(), "1+2");
    EXPECT_EQ(first["score"].asString(), "1");
    EXPECT_EQ(first["time"].asString(), "19");
    EXPECT_EQ(first["coin"].asString(), "1");
    const Json::Value& second = answersArray[1];
    EXPECT_EQ(second["score"].asString(), "0");
    EXPECT_EQ(second["time"].asString(), "3");
    EXPECT_EQ(second["coin"].asString(), "0");

    // A clock set back while a question is open counts as no time.
    questionStopwatch();
    // The watch was started at 1022 and is now stopped at 922; the difference of -100 has to come
    // out as 0.
    now -= 100;
    EXPECT_EQ(questionStopwatch(), 0);
    questionStopwatchClock = [] { return std::time(nullptr); };
    answersArray = Json::Value(Json::arrayValue);
}

TEST(SummaryRules, StarsForRightAnswers)
{
    struct Case {
        int right;
        int n;
        int stars;
    };
    // The stars fit five times right over n, rounded down: 9 of 10 is 45 / 10, so 4, and 2 of 3 is
    // 10 / 3, so 3. No questions at all gives 0 and must not divide.
    const Case cases[] = {{10, 10, 5}, {9, 10, 4}, {8, 10, 4}, {7, 10, 3}, {6, 10, 3},
                          {5, 10, 2},  {1, 10, 0}, {0, 10, 0}, {2, 3, 3},  {1, 3, 1},
                          {3, 3, 5},   {3, 5, 3},  {1, 2, 2},  {0, 0, 0},  {1, 1, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(SummaryRules::starsFor(c.right, c.n), c.stars) << c.right << " right of " << c.n;
}

TEST(SummaryRules, CoinsAreAnswerCoinsPlusFivePerStar)
{
    EXPECT_EQ(SummaryRules::coinsFor(0, 0), 0);
    EXPECT_EQ(SummaryRules::coinsFor(135, 4), 155);
    EXPECT_EQ(SummaryRules::coinsFor(200, 5), 225);
}

TEST(SummaryRules, ResultRowTable)
{
    using A = SummaryRules::RowAction;
    struct Case {
        bool exists;
        const char* star;
        const char* time;
        int stars;
        const char* what;
        A action;
    };
    const char* today = "20260307";
    // The first rule that fits decides: no row inserts, a five stored today is skipped even for a
    // worse try, a new five or a better result updates, and the rest keep the row.
    const Case cases[] = {
        {false, "", "", 3, "no row", A::Insert},
        {true, "5", "20260307", 5, "five stars stored today", A::SkipSameDay},
        {true, "5", "20260307", 2, "five stars stored today, a worse try", A::SkipSameDay},
        {true, "5", "20260306", 5, "five stars again on another day rewrites the date", A::Update},
        {true, "5", "20260207", 5, "same day of the month, another month", A::Update},
        {true, "5", "20250307", 4, "same day and month, another year", A::Keep},
        {true, "5", "07", 5, "a row stored with the day of the month alone is not today", A::Update},
        {true, "5", "7", 5, "the same, read back without its leading zero", A::Update},
        {true, "5", "20260306", 3, "worse than a stored five on another day", A::Keep},
        {true, "2", "20260307", 4, "better", A::Update},
        {true, "3", "20260307", 3, "equal", A::Keep},
        {true, "4", "20260307", 1, "worse", A::Keep},
        {true, "3", "20260317", 5, "five stars always rewrite below five", A::Update},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SummaryRules::rowActionFor(c.exists, c.star, c.time, c.stars, today), c.action)
            << c.what << " (stored " << c.star << " on '" << c.time << "', new " << c.stars << ")";
}
