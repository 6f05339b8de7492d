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
