// A grant's or a purchase's id marks what the balance holds ("coins_grant").
// A write that was lost after the balance took it (its row, and with it the
// table's count of ids, rolled back) must never make the next grant or
// purchase reuse that id and look counted already.
#include "database/sqlite.h"
#include "games_support.h"

using games::GamesTest;

namespace {

class CoinIdsTest : public GamesTest {
protected:
    // Takes back the row of grant `id` and the table's count of ids, as a
    // rolled-back transaction does.
    static void loseRow(const std::string& id)
    {
        ASSERT_TRUE(DBService::coin_grant_delete(id));
        DBService connection;
        connection.open();
        const std::string sql = "update sqlite_sequence set seq = " + std::to_string(std::stoll(id) - 1) +
                                " where name = 'coin_grant';";
        ASSERT_EQ(sqlite3_exec(connection.getHandle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        connection.close();
    }
};

}  // namespace

TEST_F(CoinIdsTest, ALostRowNeverMakesTheNextGrantOrPurchaseLookCounted)
{
    struct Case {
        const char* what;
        bool purchase;
        int amount;
        int after;  // the balance of 110 after the second grant or purchase
    };
    const Case cases[] = {
        {"a practice's coins", false, 43, 153},
        {"a purchase", true, 30, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        coinBalance = "100";
        ASSERT_TRUE(Utils::setCurrentUserMember("coins_counts", Json::Value(coinBalance)));
        // A grant reaches the balance, which marks its id as held...
        const std::string first = CoinGrants::record(10, CoinGrants::kPending);
        ASSERT_FALSE(first.empty());
        CoinGrants::apply(first, 10);
        ASSERT_EQ(coinBalanceValue(), 110);
        // ...and its row is lost.
        loseRow(first);

        std::string next;
        if (c.purchase) {
            next = CoinGrants::recordPurchase(c.amount);
            ASSERT_FALSE(next.empty());
            EXPECT_TRUE(CoinGrants::payPurchase(next, c.amount));
        } else {
            next = CoinGrants::record(c.amount, CoinGrants::kPending);
            ASSERT_FALSE(next.empty());
            CoinGrants::apply(next, c.amount);
        }
        EXPECT_GT(std::stoll(next), std::stoll(first)) << "the lost id " << first << " was given again";
        EXPECT_EQ(coinBalanceValue(), c.after)
            << "the second " << c.what << " (id " << next << ") was taken as counted";
        ASSERT_TRUE(waitForCoinReports(5.0));
        EXPECT_EQ(storedCoins(), std::to_string(c.after));
    }
}
