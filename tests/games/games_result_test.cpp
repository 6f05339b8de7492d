// The result layer: the count-up, the once-a-day rule, what the first press
// stores and pays, and where back and again lead.
#include <ctime>

#include "games_support.h"
#include "learning/ResultDay.h"

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

// Turns a calendar time into a time_t in the local zone. tm counts years from 1900 and months from
// 0, so 31 January 2026 is stored as 126, 0, 31.
std::time_t localMoment(int year, int month, int day, int hour, int minute)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // -1 leaves it to mktime to work out whether daylight saving applies; a fixed 0 or 1 could
    // shift the result by an hour and move 0:00 or 23:59 to another day.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Takes a result from the end of a cat game to the press of a button. finish ends the game with a
// chosen score and returns the layer, press calls onButton directly, and storedRow and digits read
// what was saved and shown.
class ResultTest : public GamesTest {
protected:
    // A finished cat game with the result layer of `score` on top.
    Game_Gameover* finish(int score)
    {
        GreedyCat* cat = play<GreedyCat>(GreedyCat::scene(games::questions(10), 0));
        if (!cat) return nullptr;
        endMiniGame(cat, score, true);
        return resultLayer();
    }
    void press(Game_Gameover* result, int tag)
    {
        result->onButton(tag == Game_Gameover::kTagBack ? result->getBackButton() : result->getAgainButton());
    }
    DBService::Row storedRow()
    {
        // Looks under chapter, section and practice 1, so a test that changes currentPractice has
        // to read its row itself.
        return DBService::practice_info_getRecord(currentUserId, currentBookId, "1", "1", "1");
    }
    std::string digits(Game_Gameover* result)
    {
        std::string shown;
        CCNode* panel = result->getChildByTag(Game_Gameover::kTagPanel);
        // The counter is three separate labels, read in index order, so 70 coins give "070".
        for (int i = 0; i < 3; ++i)
            shown += EngineDriver::labelText(
                panel->getChildByTag(Game_Gameover::kTagDigitBase + i)->getChildByTag(Game_Gameover::kTagDigitLabel));
        return shown;
    }
};

}  // namespace

TEST(ResultDayRule, FullDatesAcrossMonthsAndYears)
{
    EXPECT_EQ(ResultDay::dateText(localMoment(2026, 1, 31, 23, 59)), "20260131");
    EXPECT_EQ(ResultDay::dateText(localMoment(2026, 2, 1, 0, 0)), "20260201");
    EXPECT_EQ(ResultDay::dateText(localMoment(2026, 12, 31, 12, 0)), "20261231");
    EXPECT_EQ(ResultDay::dateText(localMoment(2027, 1, 1, 0, 1)), "20270101");

    struct Case {
        const char* star;
        const char* stored;
        const char* today;
        bool paidToday;
        const char* what;
    };
    // Five stars and an equal eight-digit date are both needed; the rows after the first break one
    // of the two conditions each.
    const Case cases[] = {
        {"5", "20260307", "20260307", true, "five stars today"},
        {"5", "20260207", "20260307", false, "the same day of the month in the month before"},
        {"5", "20250307", "20260307", false, "the same date a year before"},
        {"5", "20260306", "20260307", false, "yesterday"},
        {"4", "20260307", "20260307", false, "fewer than five stars"},
        {"5", "07", "20260307", false, "a row stored with the day of the month alone"},
        {"5", "", "20260307", false, "no date"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResultDay::fiveStarsToday(c.star, c.stored, c.today), c.paidToday) << c.what;
}

TEST_F(ResultTest, CountUpOfScoreSevenTakesSeventyStepsAndSevenShowers)
{
    Game_Gameover* result = finish(7);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getCounted(), 0);
    // The count's timer starts on the frame after the layer appears, then
    // adds one coin every 0.02 s frame.
    driver.advance(1);
    driver.advanceSeconds(0.7f);
    EXPECT_EQ(result->getCounted(), 35) << "one coin every 0.02 s";
    driver.advanceSeconds(0.7f);
    EXPECT_EQ(result->getCounted(), 70) << "70 coins take 1.4 s";
    EXPECT_EQ(result->getShowers(), 7);
    EXPECT_EQ(digits(result), "070");
    // A second more would add 50 coins if the count did not stop at score x 10.
    driver.advanceSeconds(1.f);
    EXPECT_EQ(result->getCounted(), 70) << "the count went past score x 10";
    EXPECT_EQ(result->getShowers(), 7);
}

TEST_F(ResultTest, ScoreZeroCountsNothing)
{
    Game_Gameover* none = finish(0);
    driver.advanceSeconds(1.f);
    EXPECT_EQ(none->getCounted(), 0);
    EXPECT_EQ(none->getShowers(), 0);
    EXPECT_EQ(digits(none), "000");
    // Two points make a star, rounded down, with five at most: 12 is cut to 5 stars, 7 gives 3 and
    // 1 gives none.
    EXPECT_EQ(Game_Gameover::starsFor(12), 5);
    EXPECT_EQ(Game_Gameover::starsFor(7), 3);
    EXPECT_EQ(Game_Gameover::starsFor(1), 0);
}

TEST_F(ResultTest, OnceADayRuleComparesTheWholeDate)
{
    struct Case {
        const char* stored;
        int counted;
        const char* what;
    };
    // Score 8 is worth 80 coins, so counted is either 80 or 0 depending on the stored date alone,
    // since the stars are 5 in every case.
    const Case cases[] = {{screens::kToday, 0, "five stars earlier today pay nothing"},
                          {"20260207", 80, "five stars on the same day of last month pay again"},
                          {"07", 80, "a row from before full dates pays once more"}};
    for (const Case& c : cases) {
        DBService::practice_info_update({{"account_id", currentUserId},
                                         {"book_id", currentBookId},
                                         {"chapter_id", "1"},
                                         {"section_id", "1"},
                                         {"practice_id", "1"},
                                         {"star", "5"},
                                         {"time", c.stored}});
        // An update cannot create a row, so when none is there yet it is inserted here; once it
        // exists, the update above is enough to change its date.
        if (storedRow().empty()) storeStars(1, 1, 1, 5, c.stored);
        Game_Gameover* result = finish(8);
        driver.advanceSeconds(2.f);
        EXPECT_EQ(result->getCounted(), c.counted) << c.what;
    }
}

TEST_F(ResultTest, FirstPressStoresStarsAndPaysCoinsOnce)
{
    Game_Gameover* result = finish(7);
    // Back leads to the section list, so its chapter has to be in place before the press.
    chapterDocument = screens::chapter("Adding", {2});
    press(result, Game_Gameover::kTagBack);
    press(result, Game_Gameover::kTagBack);  // a second press before the scene changes

    const DBService::Row row = storedRow();
    ASSERT_FALSE(row.empty()) << "no result row";
    EXPECT_EQ(row.at("star"), "3");
    EXPECT_EQ(row.at("time"), screens::kToday);
    EXPECT_EQ(coinBalance, "110") << "40 + 7 x 10, once";
    EXPECT_EQ(storedCoins(), "110");

    // The report is sent apart from the press, so the test waits for it before counting requests;
    // otherwise a second report could be missed.
    ASSERT_TRUE(waitForCoinReports(5.0));
    const auto reports = server->requests("/addcoins_history");
    ASSERT_EQ(reports.size(), 1u);
    // coins carries the new balance of 110, not the 70 just earned.
    EXPECT_EQ(reports[0].query, "user_id=1&key=k-mia-0001&coins=110");
    EXPECT_EQ(reports[0].version, "HTTP/1.0");

    driver.advanceSeconds(0.7f);
    EXPECT_NE(driver.findRunning<SectionScene>(), nullptr) << "back did not return to the section list";
}

TEST_F(ResultTest, StoredRowIsInsertedOrUpdatedByTheStarRules)
{
    struct Case {
        int stored;
        const char* storedDay;
        int score;
        const char* star;
        const char* day;
        const char* what;
    };
    const Case cases[] = {
        {3, "20260301", 4, "3", "20260301", "2 stars do not replace 3"},
        {3, "20260301", 8, "4", screens::kToday, "4 stars replace 3 with today's date"},
        {5, "20260301", 10, "5", screens::kToday, "5 stars are always written again"},
        {5, screens::kToday, 10, "5", screens::kToday, "five stars today: nothing written, nothing paid"},
    };
    // Each case gets a practice of its own, from 2 on, so a row written by one case cannot decide
    // the next.
    int practice = 1;
    for (const Case& c : cases) {
        currentPractice = ++practice;
        storeStars(1, 1, currentPractice, c.stored, c.storedDay);
        const std::string before = coinBalance;
        Game_Gameover* result = finish(c.score);
        press(result, Game_Gameover::kTagBack);
        const DBService::Row row =
            DBService::practice_info_getRecord(currentUserId, currentBookId, "1", "1", std::to_string(currentPractice));
        EXPECT_EQ(row.at("star"), c.star) << c.what;
        EXPECT_EQ(row.at("time"), c.day) << c.what;
        const int paid = std::atoi(coinBalance.c_str()) - std::atoi(before.c_str());
        // Payment does not depend on whether the stars were written: the first case keeps 3 stars
        // and still pays 4 * 10. In the last case the layer's own score must be 0, since the
        // payment is 0 as well.
        EXPECT_EQ(paid, result->getScore() * 10) << c.what;
        if (std::string(c.storedDay) == screens::kToday && c.stored == 5) {
            EXPECT_EQ(paid, 0) << c.what;
        }
    }
}

TEST_F(ResultTest, NothingIsStoredOrPaidOutsideTheLearningRoad)
{
    struct Case {
        bool teacher, courseware;
        int mode;
        const char* what;
    };
    const Case cases[] = {{true, false, 0, "teacher edition"},
                          {false, true, 0, "courseware page"},
                          {false, false, 1, "assignment"},
                          {false, false, 2, "staying courseware"},
                          {false, false, 5, "classroom courseware"}};
    for (const Case& c : cases) {
        isTeacherEdition = c.teacher;
        isCoursewarePage = c.courseware;
        PracticeMode = c.mode;
        Game_Gameover* result = finish(9);
        press(result, Game_Gameover::kTagBack);
        EXPECT_TRUE(storedRow().empty()) << c.what;
        EXPECT_EQ(coinBalance, "40") << c.what;
        EXPECT_EQ(storedCoins(), "40") << c.what;
        // These globals would carry over into the next case, so they go back to the learning-road
        // values before it starts.
        isTeacherEdition = isCoursewarePage = false;
        PracticeMode = 0;
    }
    // The wait comes even though nothing should be sent, so that a late report would have arrived
    // before the list is looked at.
    EXPECT_TRUE(waitForCoinReports(5.0));
    EXPECT_TRUE(server->requests("/addcoins_history").empty()) << "a report was sent";
}

TEST_F(ResultTest, AgainReplaysTheLaunchedGameAndPaysOnce)
{
    // A game opened from a linked page: its id and questions differ from the practice's.
    practiceDocument = screens::practice("Cat", 0, 6);
    // A replay that went by the practice and not by the remembered launch would open something
    // other than the woodpecker with these questions.
    const Json::Value linked = games::questions(10, "1", "4|8");
    Game_Gameover* result = nullptr;
    {
        Woodpecker* bird = play<Woodpecker>(Woodpecker::scene(linked, 0));
        ASSERT_NE(bird, nullptr);
        endMiniGame(bird, 4, true);
        result = resultLayer();
    }
    press(result, Game_Gameover::kTagAgain);
    // The second press comes before the scene has changed; the first press has already paid, so
    // this one must add nothing.
    press(result, Game_Gameover::kTagAgain);
    EXPECT_EQ(coinBalance, "80") << "40 + 4 x 10, once";
    driver.advanceSeconds(0.8f);
    Woodpecker* again = driver.findRunning<Woodpecker>();
    ASSERT_NE(again, nullptr) << "again did not replay the woodpecker";
    EXPECT_EQ(MiniGame::launchedQuestions(), linked);
    EXPECT_EQ(EngineDriver::labelText(again->getChildByTag(Woodpecker::kTagOptionBase + 1)), "8");

    // An id with no game: the layer stays and a further press pays nothing.
    MiniGame::rememberLaunch(3, linked);
    endMiniGame(again, 5, true);
    Game_Gameover* stays = resultLayer();
    press(stays, Game_Gameover::kTagAgain);
    press(stays, Game_Gameover::kTagAgain);
    driver.advanceSeconds(0.8f);
    EXPECT_EQ(resultLayer(), stays) << "the layer should stay";
    EXPECT_EQ(coinBalance, "130") << "80 + 5 x 10, once";
}

TEST_F(ResultTest, LayerSwallowsTouchesForTheGameBeneath)
{
    GreedyCat* cat = play<GreedyCat>(GreedyCat::scene(games::questions(10), 0));
    endMiniGame(cat, 2, true);
    CCNode* fish = cat->getChildByTag(GreedyCat::kTagFishBase + 1);
    ASSERT_NE(fish, nullptr);
    const CCPoint start = fish->getPosition();
    driver.drag(start, ccp(screenWidth / 2, 60));
    EXPECT_EQ(fish->getPosition().x, start.x) << "the fish moved under the result layer";
    // The cat game is not locked, so the fish stayed put because the layer took the touch, not
    // because the game refused it.
    EXPECT_FALSE(cat->isLocked());
}

// The layer's turning rays cover the whole screen: the game's field under
// them is hidden while the layer is up (nothing of it would show; drawing it
// cost a copy of the screen on every step of the rays) and shown again when
// the layer goes.
TEST_F(ResultTest, TheGameUnderTheRaysIsNotDrawnWhileTheLayerIsUp)
{
    GreedyCat* cat = play<GreedyCat>(GreedyCat::scene(games::questions(10), 0));
    ASSERT_NE(cat, nullptr);
    std::vector<CCNode*> field;
    for (unsigned i = 0; i < cat->getChildrenCount(); ++i) {
        CCNode* node = static_cast<CCNode*>(cat->getChildren()->objectAtIndex(i));
        // Nodes that the game itself keeps hidden are left out: the layer's removal need not show
        // them, and they would then fail the last check.
        if (node->isVisible()) field.push_back(node);
    }
    ASSERT_GT(field.size(), 3u);
    endMiniGame(cat, 4, true);
    Game_Gameover* result = resultLayer();
    ASSERT_NE(result, nullptr);
    driver.advanceSeconds(3.f);
    for (CCNode* node : field)
        EXPECT_FALSE(node->isVisible()) << "tag " << node->getTag() << " of the game is drawn under the rays";
    EXPECT_TRUE(result->isVisible());

    // Nothing of the field shows through: the frame is the same with it drawn.
    CCImage* hidden = driver.captureFrame();
    // The test advances no time between the two captures, since the turning rays would differ from
    // one moment to the next; with the field shown the picture must be equal to the last pixel.
    for (CCNode* node : field) node->setVisible(true);
    CCImage* drawn = driver.captureFrame();
    // The field is hidden again so that the check after the removal shows the layer's own work,
    // not this loop's.
    for (CCNode* node : field) node->setVisible(false);
    ASSERT_TRUE(hidden && drawn);
    EXPECT_EQ(EngineDriver::differenceRatio(hidden, drawn, 0), 0.0) << "the hidden field would show";
    // The two images belong to the test, which has to release them.
    hidden->release();
    drawn->release();

    result->removeFromParentAndCleanup(true);
    for (CCNode* node : field)
        EXPECT_TRUE(node->isVisible()) << "tag " << node->getTag() << " of the game stays hidden after the layer";
}

TEST_F(ResultTest, NoCurrentUserStillRaisesTheBalanceWithoutTouchingTheList)
{
    // A current_user of 0 stands for no current user, so there is no entry in the stored list to
    // raise; the balance itself still goes from 40 to 70.
    Utils::base_int_encode("current_user", 0);
    Game_Gameover* result = finish(3);
    press(result, Game_Gameover::kTagBack);
    EXPECT_EQ(coinBalance, "70");
    EXPECT_EQ(storedCoins(), "40") << "the list was written without a current user";
}
