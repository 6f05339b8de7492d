// Spending coins: the balance, its copy in the user list and the report the
// service receives.
#include <algorithm>

#include "games_support.h"

using games::GamesTest;

namespace {
class CoinsTest : public GamesTest {};
}  // namespace

TEST_F(CoinsTest, SpendCoinsTable)
{
    struct Case {
        const char* balance;
        int amount;
        bool taken;
        const char* after;
        const char* reported;
    };
    const Case cases[] = {
        {"150", 200, false, "150", nullptr}, {"200", 200, true, "0", "0"},      {"40", 0, true, "40", "40"},
        {"abc", 0, true, "0", "0"},          {"abc", 1, false, "abc", nullptr}, {"0075", 25, true, "50", "50"},
        {"-5", 0, false, "-5", nullptr},  // below zero: even nothing is too much
    };
    for (const Case& c : cases) {
        server->clearRequests();
        coinBalance = c.balance;
        Utils::setCurrentUserMember("coins_counts", Json::Value("unchanged"));
        EXPECT_EQ(spendCoins(c.amount), c.taken) << c.balance << " - " << c.amount;
        EXPECT_EQ(coinBalance, c.after) << c.balance << " - " << c.amount;
        EXPECT_EQ(storedCoins(), c.taken ? c.after : "unchanged") << c.balance << " - " << c.amount;
        ASSERT_TRUE(waitForCoinReports(5.0));
        const auto reports = server->requests("/addcoins_history");
        if (!c.reported) {
            EXPECT_TRUE(reports.empty()) << c.balance << " - " << c.amount << " sent a report";
            continue;
        }
        ASSERT_EQ(reports.size(), 1u) << c.balance << " - " << c.amount;
        EXPECT_EQ(reports[0].method, "GET");
        EXPECT_EQ(reports[0].query, std::string("user_id=1&key=k-mia-0001&coins=") + c.reported);
    }
}

TEST_F(CoinsTest, ReportCarriesTheBalanceWhenSpentAndEncodesItsValues)
{
    coinBalance = "300";
    sessionKey = "k mia&1";
    const std::string url = coinReportUrl();
    EXPECT_EQ(url.substr(url.find('?')), "?user_id=1&key=k%20mia%261&coins=300");
    sessionKey = "k-mia-0001";

    // Several reports in flight: each carries the balance of its own moment.
    ASSERT_TRUE(spendCoins(100));
    ASSERT_TRUE(spendCoins(50));
    coinBalance = "999";  // a later change does not reach reports already started
    ASSERT_TRUE(waitForCoinReports(5.0));
    std::vector<std::string> coins;
    for (const auto& r : server->requests("/addcoins_history")) coins.push_back(r.params.at("coins"));
    std::sort(coins.begin(), coins.end());
    EXPECT_EQ(coins, (std::vector<std::string>{"150", "200"}));
}

TEST_F(CoinsTest, FailedReportsLeaveTheLocalBalance)
{
    server->faults().http500("/addcoins_history");
    coinBalance = "60";
    EXPECT_TRUE(spendCoins(10));
    ASSERT_TRUE(waitForCoinReports(5.0));
    EXPECT_EQ(coinBalance, "50");
    EXPECT_EQ(storedCoins(), "50");

    // A refused address (not http or https) is never fetched.
    EXPECT_EQ(syncCoinsThread("file:///etc/passwd"), 0);
}

TEST_F(CoinsTest, ReportsReachTheServiceOneAtATimeInTheOrderMade)
{
    // A spend and a result within one round trip: the service answers the
    // first report late. Each report sets the service's balance, so the
    // second must not overtake the first, or the older, larger balance wins.
    server->faults().slow("/addcoins_history", 600, 1);
    coinBalance = "300";
    ASSERT_TRUE(spendCoins(100));
    ASSERT_TRUE(spendCoins(50));
    ASSERT_TRUE(waitForCoinReports(10.0));
    std::vector<std::string> coins;
    for (const auto& r : server->requests("/addcoins_history")) coins.push_back(r.params.at("coins"));
    EXPECT_EQ(coins, (std::vector<std::string>{"200", "150"})) << "reports in the order received";
    EXPECT_EQ(server->coins("1"), 150) << "the service kept an older balance";
    EXPECT_EQ(coinBalance, "150");
}

// Before: the service answered the first report after the program had given
// up on it, and applied it over the newer report that followed; the newer
// report's acknowledgement settled everything, and the service kept the older
// balance with nothing left to report.
TEST_F(CoinsTest, AReportWhoseReplyNeverCameLeavesTheNewestBalanceToReportAtTheNextStart)
{
    server->faults().landLate("/addcoins_history");
    coinBalance = "300";
    ASSERT_TRUE(spendCoins(100));  // 200: no reply; the service applies it late
    ASSERT_TRUE(spendCoins(50));   // 150: acknowledged
    ASSERT_TRUE(waitForCoinReports(10.0));
    ASSERT_EQ(server->coins("1"), 200) << "the late report did not land over the newer one";
    EXPECT_TRUE(CoinGrants::unsettled("1")) << "the balance is not marked unreported";
    // Later reports of the run are acknowledged, and still settle nothing.
    ASSERT_TRUE(spendCoins(0));
    ASSERT_TRUE(waitForCoinReports(10.0));
    EXPECT_EQ(server->coins("1"), 150);
    EXPECT_TRUE(CoinGrants::unsettled("1")) << "settled in the run of a report in doubt";

    // The next start reports the newest balance, and its acknowledgement
    // settles the grants.
    CoinGrants::forgetRun();
    server->setCoins("1", 200);  // as the late report left it
    server->clearRequests();
    coinBalance = storedCoins();
    CoinGrants::settle();
    ASSERT_TRUE(waitForCoinReports(10.0));
    EXPECT_EQ(server->coins("1"), 150);
    EXPECT_EQ(coinBalance, "150");
    EXPECT_FALSE(CoinGrants::unsettled("1")) << "the acknowledged newest balance did not settle the grants";
    EXPECT_EQ(server->requests("/addcoins_history").size(), 1u);

    // A lone report with no reply: the same balance goes once more after it,
    // and the grants still wait for the next start.
    server->faults().landLate("/addcoins_history");
    server->clearRequests();
    ASSERT_TRUE(spendCoins(10));
    ASSERT_TRUE(waitForCoinReports(10.0));
    const auto reports = server->requests("/addcoins_history");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].query, reports[0].query);
    EXPECT_EQ(server->coins("1"), 140);
    EXPECT_TRUE(CoinGrants::unsettled("1"));
}
