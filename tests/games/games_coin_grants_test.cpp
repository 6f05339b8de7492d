// Coins of a game's result are never lost, never counted twice and never
// overflow: the program ending at any point of the result's write, a report
// the service did not acknowledge, and balances at the top of int.
#include <climits>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "games_support.h"

using games::GamesTest;

namespace {

// Stands for the program ending at one point of a result's write.
struct Ended : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Null lets every write run through. Otherwise it holds the text of the one point at which
// endThere throws.
const char* killAt = nullptr;
void endThere(const char* where)
{
    // The text is compared, not the pointer, because equal string literals in two translation
    // units need not share one address.
    if (killAt && std::string(where) == killAt) throw Ended(where);
}

// The fixture installs endThere for the length of one test. A test picks the point through killAt,
// plays a result with playAndPressBack, and then lets nextStart recover what was left.
class CoinGrantsTest : public GamesTest {
protected:
    CoinGrantsTest() { CoinGrants::killPoint = &endThere; }
    ~CoinGrantsTest() override
    {
        killAt = nullptr;
        // A function that does nothing is put back rather than null, so a later call through
        // killPoint still has something to call.
        CoinGrants::killPoint = [](const char*) {};
    }

    // A finished cat game with its result layer; the back button pressed.
    void playAndPressBack(int score)
    {
        // The ASSERT macros return from this helper only, so a caller carries on after a failure
        // here. Ended, if armed, passes out of this helper to the caller.
        GreedyCat* cat = play<GreedyCat>(GreedyCat::scene(games::questions(10), 0));
        ASSERT_NE(cat, nullptr);
        endMiniGame(cat, score, true);
        Game_Gameover* result = resultLayer();
        ASSERT_NE(result, nullptr);
        chapterDocument = screens::chapter("Adding", {2});
        result->onButton(result->getBackButton());
    }
    DBService::Row storedRow()
    {
        return DBService::practice_info_getRecord(currentUserId, currentBookId, "1", "1", "1");
    }
    // What the next start does for the signed-in pupil.
    void nextStart()
    {
        // The order matters: the run's own state is dropped first, then the balance is read back
        // from its stored copy, and only then are open grants settled. Settling on the old
        // in-memory balance would hide a difference between memory and store.
        CoinGrants::forgetRun();
        coinBalance = storedCoins();
        CoinGrants::settle();
        ASSERT_TRUE(waitForCoinReports(5.0));
    }
};

}  // namespace

TEST_F(CoinGrantsTest, TheProgramEndingAnywhereInAResultKeepsStarsAndCoinsTogether)
{
    struct Case {
        const char* where;
    };
    // The last case has no end at all. It is the control that shows the same 70 coins when nothing
    // goes wrong.
    const Case cases[] = {{"stars written"}, {"grant applied"}, {nullptr}};
    int practice = 0;
    for (const Case& c : cases) {
        // Each case plays its own practice, so the row read further down was written by this case
        // and not by an earlier one.
        currentPractice = ++practice;
        // The balance is read anew on each pass because the earlier passes have already added to
        // it: with a start of b, the second pass begins at b + 70.
        const int before = coinBalanceValue();
        killAt = c.where;
        bool ended = false;
        try {
#if defined(__SANITIZE_ADDRESS__)
            // The end of the program is simulated by an exception thrown
            // through the engine's callbacks, which skips their releases:
            // what that strands belongs to the simulation, not the program.
            __lsan::ScopedDisabler strandedBySimulatedEnd;
#endif
            playAndPressBack(7);
        } catch (const Ended&) {
            ended = true;
        }
        // This is cleared before nextStart, whose recovery runs outside the try: a throw from the
        // same point there would end the test.
        killAt = nullptr;
        // This also proves that the named point was reached. A name that matches no point would
        // throw nothing, and the other checks would then pass without testing an end.
        EXPECT_EQ(ended, c.where != nullptr) << (c.where ? c.where : "no end");
        ASSERT_TRUE(waitForCoinReports(5.0));
        nextStart();
        const DBService::Row row =
            DBService::practice_info_getRecord(currentUserId, currentBookId, "1", "1", std::to_string(practice));
        const std::string where = c.where ? c.where : "no end";
        ASSERT_FALSE(row.empty()) << where;
        EXPECT_EQ(row.at("star"), "3") << where;
        EXPECT_EQ(coinBalanceValue(), before + 70)
            << "ended at " << where << ": the stars are kept, so are their 70 coins, once";
        EXPECT_EQ(storedCoins(), coinBalance) << where;
        EXPECT_EQ(server->coins("1"), coinBalanceValue()) << where << ": the service's balance differs";
    }
    EXPECT_TRUE(DBService::coin_grant_getRows("1").empty()) << "acknowledged grants are kept";
}

TEST_F(CoinGrantsTest, AReportTheServiceDidNotTakeIsSentAgainAtTheNextStart)
{
    struct Case {
        const char* what;
        void (*arm)(standin::Faults&);
    };
    const Case cases[] = {
        {"HTTP 500", [](standin::Faults& f) { f.http500("/addcoins_history", 1); }},
        {"status 0", [](standin::Faults& f) { f.statusZero("/addcoins_history", "busy", 1); }},
        {"reply lost after the service took it", [](standin::Faults& f) { f.loseReply("/addcoins_history", 1); }},
        {"connection closed", [](standin::Faults& f) { f.closeConnection("/addcoins_history", 1); }},
    };
    int practice = 0;
    for (const Case& c : cases) {
        currentPractice = ++practice;
        const int serviceBefore = server->coins("1");
        c.arm(server->faults());
        playAndPressBack(4);
        ASSERT_TRUE(waitForCoinReports(5.0));
        // The open grant's row is what the next start works from, so it must outlive the failed
        // report.
        EXPECT_FALSE(DBService::coin_grant_getRows("1").empty()) << c.what << ": nothing left to report again";
        // Forgetting the failed attempt makes the count of 1 below mean the resend alone.
        server->clearRequests();
        nextStart();
        const auto reports = server->requests("/addcoins_history");
        ASSERT_EQ(reports.size(), 1u) << c.what << ": the balance was not reported again";
        // The report carries the whole balance, not the 40 coins won. In the case of the lost
        // reply the service already holds that balance, so sending it again sets the same value
        // and adds nothing twice.
        EXPECT_EQ(reports[0].params.at("coins"), coinBalance) << c.what;
        EXPECT_EQ(server->coins("1"), coinBalanceValue()) << c.what << " (service had " << serviceBefore << ")";
        EXPECT_TRUE(DBService::coin_grant_getRows("1").empty()) << c.what << ": the acknowledged report is kept";

        // Once acknowledged, a start reports nothing.
        server->clearRequests();
        nextStart();
        EXPECT_TRUE(server->requests("/addcoins_history").empty()) << c.what << ": reported again without need";
    }
}

TEST_F(CoinGrantsTest, BalancesAtTheTopOfIntAreCappedNeverNegative)
{
    struct Case {
        const char* balance;
        int score;
        int after;
    };
    // A score of 7 pays 70 coins. 2147483600 + 70 would be 2147483670, which is 23 above INT_MAX,
    // so it is capped; 2147483000 + 70 still fits and must come out exact.
    const Case cases[] = {
        {"2147483647", 7, INT_MAX},
        {"2147483600", 7, INT_MAX},
        {"99999999999", 3, INT_MAX},  // beyond int: read as the largest int
        {"2147483000", 7, 2147483070},
    };
    int practice = 0;
    for (const Case& c : cases) {
        currentPractice = ++practice;
        coinBalance = c.balance;
        // The copy in the user list is set along with the global, so both start from the same
        // balance.
        Utils::setCurrentUserMember("coins_counts", Json::Value(coinBalance));
        server->clearRequests();
        playAndPressBack(c.score);
        EXPECT_EQ(coinBalanceValue(), c.after) << c.balance << " + " << c.score * 10;
        EXPECT_EQ(coinBalance, std::to_string(c.after)) << c.balance << " + " << c.score * 10;
        ASSERT_TRUE(waitForCoinReports(5.0));
        const auto reports = server->requests("/addcoins_history");
        ASSERT_EQ(reports.size(), 1u) << c.balance;
        EXPECT_EQ(reports[0].params.at("coins"), std::to_string(c.after)) << c.balance;
        EXPECT_EQ(server->coins("1"), c.after) << c.balance << ": the service dropped the report";
    }
    // The cap works at both ends of int, and a negative balance that stays in range is added as
    // usual: -5 + 10 gives 5.
    EXPECT_EQ(addCoinsCapped(INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(addCoinsCapped(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(addCoinsCapped(-5, 10), 5);
}
