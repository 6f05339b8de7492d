// The start screens' rules without the engine: the first-run entry, where
// avatars stand, which list slot a login or registration takes, and the
// download bar's polling rule.
#include <gtest/gtest.h>
#include <json/json.h>

#include "accounts/AccountsCommon.h"

using namespace accounts;

TEST(StartRules, PlaceholderEntryHasTheExactKeysOrderAndTypes)
{
    const Json::Value e = placeholderUserEntry();
    // Members in the order they are written; jsoncpp keeps them sorted, so
    // compare the whole document instead.
    Json::Value expected(Json::objectValue);
    expected["id"] = 1;
    expected["user_id"] = 0;
    expected["book_id"] = 0;
    expected["syllabus"] = 1;
    expected["image_id"] = 1;
    for (const char* k : {"name", "password", "key", "syllabus_name", "first_name", "last_name", "e-mail", "nick_name",
                          "class_uid", "birth_year", "bronze_counts", "coins_counts", "class_name"})
        expected[k] = "";
    EXPECT_EQ(e, expected) << Json::FastWriter().write(e);
    EXPECT_TRUE(e["id"].isInt() && e["user_id"].isInt() && e["book_id"].isInt() && e["syllabus"].isInt() &&
                e["image_id"].isInt());
    EXPECT_FALSE(e.isMember("my_uid"));
}

TEST(StartRules, AvatarPlacesForOneTwoThreeAndFourUsers)
{
    const float W = 1366, H = 768;
    struct Case {
        int users, current;
        std::vector<int> listIndexes;
        std::vector<int> tags;
        std::vector<float> xs;
        std::vector<float> scales;
        std::vector<bool> selected;
    };
    const Case cases[] = {
        {1, 1, {0}, {1001}, {683}, {1}, {false}},
        {2, 2, {0, 1}, {1000, 1001}, {0.4f * W, 0.6f * W}, {1, 1}, {false, true}},
        {2, 1, {0, 1}, {1000, 1001}, {0.4f * W, 0.6f * W}, {1, 1}, {true, false}},
        {3, 3, {1, 2, 0}, {1000, 1001, 1002}, {533, 683, 833}, {0.75f, 1, 0.75f}, {false, false, false}},
        {4, 1, {3, 0, 1}, {1000, 1001, 1002}, {533, 683, 833}, {0.75f, 1, 0.75f}, {false, false, false}},
        {4, 4, {2, 3, 0}, {1000, 1001, 1002}, {533, 683, 833}, {0.75f, 1, 0.75f}, {false, false, false}},
    };
    for (const Case& c : cases) {
        const auto places = avatarPlaces(c.users, c.current, W, H);
        ASSERT_EQ(places.size(), c.listIndexes.size()) << c.users << " users, current " << c.current;
        for (size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(testing::Message() << c.users << " users, current " << c.current << ", avatar " << i);
            EXPECT_EQ(places[i].listIndex, c.listIndexes[i]);
            EXPECT_EQ(places[i].tag, c.tags[i]);
            EXPECT_FLOAT_EQ(places[i].x, c.xs[i]);
            EXPECT_FLOAT_EQ(places[i].y, H / 2);
            EXPECT_FLOAT_EQ(places[i].scale, c.scales[i]);
            EXPECT_EQ(places[i].selectedPicture, c.selected[i]);
            EXPECT_EQ(places[i].z, places[i].scale < 1 ? 2 : 3);
        }
    }
    // No current user, or one past the list: nothing is shown.
    for (int current : {-1, 0, 5}) EXPECT_TRUE(avatarPlaces(4, current, W, H).empty()) << "current " << current;
    EXPECT_FLOAT_EQ(avatarRestingScale(0, 3), 0.75f);
    EXPECT_FLOAT_EQ(avatarRestingScale(2, 2), 1.f);
    EXPECT_FLOAT_EQ(avatarRestingScale(1, 4), 1.f);
}

TEST(StartRules, ListSlotsOfLoginAndRegistration)
{
    auto list = [](std::initializer_list<Json::Value> ids) {
        Json::Value l(Json::arrayValue);
        for (const Json::Value& id : ids) {
            Json::Value e;
            e["user_id"] = id;
            l.append(e);
        }
        return l;
    };
    struct Case {
        Json::Value list;
        int userId;
        int login;
        int reg;
    };
    const Case cases[] = {
        {Json::Value(Json::arrayValue), 7, 0, 0},
        {list({0}), 7, 0, 0},         // the first-run placeholder is replaced
        {list({5}), 7, 1, 1},         // a second pupil is appended
        {list({5, 7}), 7, 1, 2},      // the same pupil is overwritten in place
        {list({5, 0, 9}), 9, 1, 3},   // a free slot before an occupied one: login reuses, registration not
        {list({"5", "7"}), 7, 1, 2},  // ids stored as text still match
        {list({5, 0}), 8, 1, 1},      // a trailing free slot is reused by both
    };
    for (const Case& c : cases) {
        const std::string shown = Json::FastWriter().write(c.list);
        EXPECT_EQ(loginListPosition(c.list, c.userId), c.login) << shown << " login of " << c.userId;
        EXPECT_EQ(registerListPosition(c.list), c.reg) << shown;
    }
}

TEST(StartRules, BarNeverMovesBackAndRealProgressOvertakesTheAnimation)
{
    EXPECT_FLOAT_EQ(barPercentageAfter(3, 0.5f), 50);   // jumps forward
    EXPECT_FLOAT_EQ(barPercentageAfter(50, 0.3f), 50);  // a lower value never moves it back
    EXPECT_FLOAT_EQ(barPercentageAfter(40, 0.4f), 40);
    EXPECT_FLOAT_EQ(barPercentageAfter(90, 1.f), 100);
}

TEST(StartRules, ReplyValuesReadAsText)
{
    Json::Value r;
    r["a"] = "12";
    r["b"] = 12;
    r["c"] = Json::Value(Json::arrayValue);
    EXPECT_EQ(replyText(r, "a"), "12");
    EXPECT_EQ(replyText(r, "b"), "12");
    EXPECT_EQ(replyText(r, "c"), "");
    EXPECT_EQ(replyText(r, "missing"), "");
    EXPECT_EQ(replyText(Json::Value("text"), "a"), "");
    EXPECT_EQ(urlForLog("http://h/user_login?password=secret&username=a&"),
              "http://h/user_login?password=***&username=a&");
}
