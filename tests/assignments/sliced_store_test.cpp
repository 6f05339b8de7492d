// A long reply stored a slice per frame holds no transaction between frames:
// what the main thread writes meanwhile (stars, coins) is on disk at once,
// and a store cut short by the program's end is asked for whole again by the
// next request, which completes it without duplicates.
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "assignments_support.h"
#include "database/sqlite.h"
#include "learning/AssignmentStore.h"
#include "learning/SlicedStore.h"

using namespace homework;
using namespace cocos2d;

namespace {

class SlicedStoreTransactions : public HomeworkTest {
protected:
    SlicedStoreTransactions()
    {
        signInAs("mia");
        slice = SlicedStore::sliceSeconds;
        SlicedStore::sliceSeconds = 0;  // one element a frame
    }
    ~SlicedStoreTransactions() override { SlicedStore::sliceSeconds = slice; }

    std::string dbPath() const { return CCFileUtils::sharedFileUtils()->getWritablePath() + "sys.db"; }

    // One value read by a connection of its own, as another process (or the
    // next start) would see the file; "" when there is none.
    std::string readElsewhere(const std::string& sql)
    {
        DBService other;
        other.open();
        std::string value;
        auto keep = [](void* out, int, char** texts, char**) {
            *static_cast<std::string*>(out) = texts[0] ? texts[0] : "";
            return 0;
        };
        sqlite3_exec(other.getHandle(), sql.c_str(), keep, &value, nullptr);
        other.close();
        return value;
    }

    // Starts storing reply and lets `frames` slices be written; wholeList:
    // the reply answers a request from the start.
    SlicedStore* startStore(const Json::Value& reply, int frames, bool wholeList = false)
    {
        SlicedStore* store = SlicedStore::parse(text(reply));
        store->retain();
        EXPECT_TRUE(driver.stepUntil([&] { return store->state() != SlicedStore::State::Parsing; }, 10.f));
        store->store(AssignmentStore::storeSteps(currentUserId, wholeList));
        driver.advance(frames);
        return store;
    }
    void finish(SlicedStore* store)
    {
        EXPECT_TRUE(driver.stepUntil([&] { return store->state() == SlicedStore::State::Stored; }, 15.f));
        store->release();
    }
    // Stores reply but leaves the file as a program killed after `frames`
    // slices leaves it (no transaction is open between frames).
    void storeCutShort(const Json::Value& reply, int frames, bool wholeList = false)
    {
        SlicedStore* store = startStore(reply, frames, wholeList);
        ASSERT_EQ(store->state(), SlicedStore::State::Storing);
        const std::string snapshot = dbPath() + ".killed";
        std::filesystem::copy_file(dbPath(), snapshot, std::filesystem::copy_options::overwrite_existing);
        finish(store);
        std::filesystem::copy_file(snapshot, dbPath(), std::filesystem::copy_options::overwrite_existing);
        DBService::resetTableChecks();
    }
    std::set<std::string> storedIds(const std::string& user)
    {
        std::set<std::string> out;
        for (const DBService::Row& row : DBService::syn_assignment_getListing(user))
            out.insert(row.at("assignment_id"));
        return out;
    }

    double slice = 0;
};

// Assignments 700.. with their own stamps, the newest first: a store cut
// short has stored the newest ones.
std::vector<Json::Value> assignments(int count)
{
    std::vector<Json::Value> items;
    for (int i = 0; i < count; ++i) {
        Json::Value a = assignment(std::to_string(700 + i));
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "2026-12-%02d 08:00:00", 28 - i % 20);
        a["updated"] = stamp;
        a["practices"].append(practice(std::to_string(9700 + i)));
        items.push_back(a);
    }
    return items;
}

}  // namespace

TEST_F(SlicedStoreTransactions, WritesMadeWhileALongReplyIsStoredAreOnDiskAtOnce)
{
    SlicedStore* store = startStore(reply("2026-12-10", assignments(40)), 5);
    ASSERT_EQ(store->state(), SlicedStore::State::Storing);
    EXPECT_EQ(DBService::batchConnection(), nullptr) << "a transaction is held open between frames";

    // A result's stars and its coins, written between two slices.
    DBService::practice_info_insert({{"account_id", currentUserId},
                                     {"book_id", "101"},
                                     {"chapter_id", "1"},
                                     {"section_id", "1"},
                                     {"practice_id", "77"},
                                     {"star", "3"},
                                     {"time", "20261210"}});
    const int grant =
        DBService::coin_grant_insert({{"account_id", currentUserId}, {"coins", "43"}, {"state", "pending"}});
    ASSERT_GT(grant, 0);
    EXPECT_EQ(readElsewhere("select star from practice_info where practice_id = 77;"), "3")
        << "the stars wait uncommitted for the list";
    EXPECT_EQ(readElsewhere("select coins from coin_grant where _ID = " + std::to_string(grant) + ";"), "43")
        << "the coins wait uncommitted for the list";
    // The slices stored so far are on disk too.
    EXPECT_NE(readElsewhere("select count(*) from syn_assignment;"), "0");
    EXPECT_EQ(store->state(), SlicedStore::State::Storing) << "the store ended before the writes were checked";
    finish(store);
}

TEST_F(SlicedStoreTransactions, AStoreCutShortIsAskedForAgainAndCompletedWithoutDuplicates)
{
    // What the pupil had: an older assignment, stamped the 1st.
    Json::Value old = assignment("600");
    old["updated"] = "2026-12-01 08:00:00";
    AssignmentStore::applyReply(currentUserId, reply("2026-12-10", {old}));
    const std::string before = AssignmentStore::requestUrl(currentUserId, sessionKey);
    ASSERT_NE(before.find("max_updated=2026-12-01%2008%3A00%3A00"), std::string::npos) << before;

    // A reply of 30 is cut short after 8 of them.
    const std::vector<Json::Value> items = assignments(30);
    storeCutShort(reply("2026-12-10", items), 8);
    const size_t partial = DBService::syn_assignment_getListing(currentUserId).size();
    ASSERT_GT(partial, 1u) << "nothing of the cut store reached the file";
    ASSERT_LT(partial, items.size() + 1);

    // The next request asks from the stamp before the cut store, not from
    // the newest of what it left (which would skip the rest for good).
    EXPECT_EQ(AssignmentStore::requestUrl(currentUserId, sessionKey), before);

    // Its reply (the same 30) completes the list: every assignment once,
    // every link once, and the stamp moves on.
    finish(startStore(reply("2026-12-10", items), 0));
    const DBService::Rows rows = DBService::syn_assignment_getAssignments(currentUserId, "", "");
    std::map<std::string, int> seen;
    for (const DBService::Row& row : rows) ++seen[row.at("assignment_id")];
    EXPECT_EQ(rows.size(), items.size() + 1);
    for (const auto& [id, count] : seen) EXPECT_EQ(count, 1) << "assignment " << id << " stored " << count << " times";
    for (const Json::Value& a : items) {
        const std::string id = a["assignment_id"].asString();
        EXPECT_EQ(DBService::syn_courseware_practice_getRows(currentUserId, id, "assignment").size(), 1u)
            << "the links of assignment " << id;
    }
    EXPECT_NE(AssignmentStore::requestUrl(currentUserId, sessionKey).find("max_updated=2026-12-28%2008%3A00%3A00"),
              std::string::npos)
        << AssignmentStore::requestUrl(currentUserId, sessionKey);
}

TEST_F(SlicedStoreTransactions, AStampHeldForAnEarlierCutStoreOutlivesTheNextStoresBeginning)
{
    // Two stores in turn, the first cut short: the second begins while the
    // first one's stamp is held, and keeps that older one until it ends.
    const std::string list = DBService::syn_listName(currentUserId, "syn_assignment", "", "");
    DBService::syn_storeBegins(list, "2026-11-01+08:00:00");
    DBService::syn_storeBegins(list, "2026-12-20+08:00:00");
    EXPECT_EQ(DBService::syn_getMaxValue(currentUserId, "assignment_updated", "syn_assignment", "", ""),
              "2026-11-01+08:00:00");
    EXPECT_EQ(DBService::syn_getMaxValue("2", "assignment_updated", "syn_assignment", "", ""), "0")
        << "another pupil's list";
    DBService::syn_storeEnds(list);
    EXPECT_EQ(DBService::syn_heldStamp(list), "");
    EXPECT_EQ(DBService::syn_getMaxValue(currentUserId, "assignment_updated", "syn_assignment", "", ""), "0");
}

TEST_F(SlicedStoreTransactions, AResumedStoreThatAsksFromTheStartEndsWithExactlyTheServicesAssignments)
{
    // Another pupil's assignment on the same device is none of this list's business.
    storeRow("2", "650", "0");
    // The pupil's first store (nothing stored: it asked from the start) is
    // cut short after 10 of 30.
    ASSERT_TRUE(AssignmentStore::asksForWholeList(currentUserId));
    const std::vector<Json::Value> items = assignments(30);
    storeCutShort(reply("2026-12-10", items), 10, true);
    const std::set<std::string> left = storedIds(currentUserId);
    ASSERT_GE(left.size(), 5u);
    ASSERT_LT(left.size(), items.size());

    // Meanwhile the service removed four of those already stored and one not
    // yet stored; the next request still asks from the start, and the
    // service answers with its whole list as it is now, the removed ones left
    // out rather than sent as deleted.
    EXPECT_TRUE(AssignmentStore::asksForWholeList(currentUserId));
    EXPECT_NE(AssignmentStore::requestUrl(currentUserId, sessionKey).find("max_updated=0"), std::string::npos)
        << AssignmentStore::requestUrl(currentUserId, sessionKey);
    const std::set<std::string> removed = {"700", "701", "702", "703", "729"};
    std::vector<Json::Value> now;
    std::set<std::string> expected;
    for (const Json::Value& a : items) {
        if (removed.count(a["assignment_id"].asString())) continue;
        now.push_back(a);
        expected.insert(a["assignment_id"].asString());
    }
    finish(startStore(reply("2026-12-10", now), 0, true));
    EXPECT_EQ(storedIds(currentUserId), expected);
    for (const std::string& id : removed)
        EXPECT_TRUE(DBService::syn_courseware_practice_getRows(currentUserId, id, "assignment").empty())
            << "the links of removed assignment " << id << " stayed";
    EXPECT_FALSE(DBService::syn_practice_getData("9700").empty()) << "a removed assignment's practice stays";
    EXPECT_EQ(storedIds("2"), std::set<std::string>{"650"}) << "another pupil's assignment went";

    // A reply without its list says nothing of what the service holds:
    // nothing goes.
    Json::Value withoutList = reply("2026-12-10", {});
    withoutList.removeMember("assignments");
    finish(startStore(withoutList, 0, true));
    EXPECT_EQ(storedIds(currentUserId), expected);
}

TEST_F(SlicedStoreTransactions, EndedAssignmentsOfAThousandsLongListGoAStretchOfRowsAtATime)
{
    // Stored rows over three stretches, every seventh ended by the reply's time.
    const int count = 3 * static_cast<int>(SlicedStore::kStretchRows) + 10;
    std::set<std::string> ended, open;
    {
        DBService::Batch batch;
        for (int i = 0; i < count; ++i) {
            const std::string id = std::to_string(2000 + i);
            const bool over = i % 7 == 0;
            storeRow(currentUserId, id, "0", "homework", over ? "2026-12-01 00:00:00" : "2030-01-01 00:00:00");
            (over ? ended : open).insert(id);
        }
    }
    auto storedOf = [&](const std::set<std::string>& ids) {
        size_t n = 0;
        for (const std::string& id : storedIds(currentUserId)) n += ids.count(id);
        return n;
    };
    // The first stretch's ended rows go in one frame, the later ones wait
    // for the frames after it.
    SlicedStore* store = startStore(reply("2026-12-10", {assignment("9000")}), 0);
    ASSERT_TRUE(driver.stepUntil([&] { return storedOf(ended) < ended.size(); }, 10.f));
    EXPECT_GT(storedOf(ended), 0u) << "every ended row of " << count << " went in one frame";
    finish(store);
    EXPECT_EQ(storedOf(ended), 0u);
    EXPECT_EQ(storedOf(open), open.size());
    EXPECT_TRUE(DBService::syn_assignment_exists(currentUserId, "9000"));
}
