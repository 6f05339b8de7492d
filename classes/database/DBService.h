#pragma once
// The one door to the program's local database "sys.db" in the writable
// folder. Every operation is a static function that opens the encrypted file,
// does its one piece of work through a Table and closes it again: nothing
// stays open and nothing is cached between operations (a Batch, below, is the
// one exception, for the length of one sync).
#include <map>
#include <string>
#include <vector>

#include "database/Database.h"
#include "database/Table.h"

class DBService : public db::Database {
public:
    typedef std::map<std::string, std::string> Row;
    typedef std::vector<Row> Rows;

    DBService();
    ~DBService() override;

    // Opens "sys.db" and gives the connection its key; always true (a failure
    // shows, and is reported, at the first statement).
    bool open();
    int lastInsertId();

    // While a Batch lives, the operations made on its thread share one
    // connection and one transaction instead of opening the file and writing
    // it once each: a sync storing hundreds of rows writes the file once.
    // A batch opened inside another joins it.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        bool outer_ = false;
    };
    // This thread's batch connection, or null when no batch is open.
    static DBService* batchConnection();
    const std::string& path() const { return path_; }

    static std::string toUtf8(const char* text);
    static std::string fieldsFromCreateSql(const std::string& createSql);

    // One table object per call, owned by the caller, which deletes it before
    // closing the connection. A table is created the first time it is needed.
    db::Table* drawingTable();
    db::Table* networkCacheTable();
    db::Table* synPracticeTable();
    db::Table* synCoursewareTable();
    db::Table* synCoursewarePracticeTable();
    db::Table* synAssignmentTable();
    db::Table* practiceInfoTable();
    db::Table* coinGrantTable();

    // Paintings of the gallery.
    static int drawing_addPainting(const Row& painting);
    static std::string drawing_getLatestIdOfType(const std::string& type);
    static std::vector<std::string> drawing_getIdsOfTypeExcept(const std::string& type,
                                                               const std::vector<std::string>& except);
    static std::string drawing_getPaintingDataFromID(const std::string& id);
    static void drawing_deletePainting(const std::string& id);
    // An update the service accepted: the row with its id takes the new data
    // (and the share value, when the row gives one). A painting not stored
    // yet gets no row here: rows of new ids come from the list download
    // alone, which starts above the greatest stored id.
    static bool drawing_updatePainting(const Row& painting);
    static int drawing_insert(const Row& painting);
    static Rows drawing_getPaintings(int offset, int count);
    static int drawing_countOfType(const std::string& type);
    static void drawing_deleteAll();
    static void drawing_dropTable();

    // Synchronised practices, coursewares and their practices.
    static int syn_practice_insert(const Row& row);
    static int syn_practice_update(const Row& row);
    static int syn_courseware_insert(const Row& row);
    static int syn_courseware_update(const Row& row);
    static int syn_courseware_practice_insert(const Row& row);
    static int syn_courseware_practice_update(const Row& row);
    static std::string syn_practice_getData(const std::string& practiceId);
    static Rows syn_practice_getPracticesOfCourseware(const std::string& user, const std::string& coursewareId,
                                                      const std::string& type);
    // Ids of different lists may be equal: with a coursewareType only that
    // list's row counts (empty: the first row of any list).
    static std::string syn_courseware_getName(const std::string& user, const std::string& coursewareId,
                                              const std::string& coursewareType = "");
    static Rows syn_courseware_getCoursewares(const std::string& user, const std::string& coursewareType,
                                              const std::string& bookId);
    static Rows syn_courseware_practice_getRows(const std::string& user, const std::string& coursewareId,
                                                const std::string& type);
    // With a type, only the link of that list ("assignment", or a courseware
    // kind) counts; empty: the first link of any list.
    static bool syn_courseware_practice_isDone(const std::string& user, const std::string& coursewareId,
                                               const std::string& practiceId, const std::string& type = "");
    static std::string syn_findRowValue(const std::string& user, const std::string& table, const std::string& key1,
                                        const std::string& value1, const std::string& key2, const std::string& value2);
    static bool syn_exists(const std::string& user, const std::string& id, const std::string& table,
                           const std::string& coursewareType);
    static std::string syn_getMaxValue(const std::string& user, const std::string& column, const std::string& table,
                                       const std::string& bookId, const std::string& coursewareType);
    // With a coursewareType, only rows of that kind go: courseware_type, or
    // "type" in syn_courseware_practice.
    static void syn_deleteRows(const std::string& user, const std::string& table, const std::string& key,
                               const std::string& value, const std::string& coursewareType);
    static int syn_countOfCoursewareType(db::Table* table, const std::string& tableName,
                                         const std::string& coursewareType);

    // Synchronised assignments.
    static int syn_assignment_insert(const Row& row);
    static int syn_assignment_update(const Row& row);
    static Rows syn_assignment_getAssignments(const std::string& user, const std::string& submitted,
                                              const std::string& assignmentId);
    static bool syn_assignment_exists(const std::string& user, const std::string& assignmentId);
    // The user's assignments in the order of syn_assignment_getAssignments,
    // each with only "assignment_id" and "assignment_submitted": enough to
    // lay out a list of thousands without holding every text of it.
    static Rows syn_assignment_getListing(const std::string& user);

    // Practice results.
    static int practice_info_insert(const Row& values);
    static int practice_info_update(const Row& values);
    static Row practice_info_getRecord(const std::string& account, const std::string& book, const std::string& chapter,
                                       const std::string& section, const std::string& practice);
    static std::string practice_info_getRowId(const std::string& account, const std::string& book,
                                              const std::string& chapter, const std::string& section,
                                              const std::string& practice);
    // Every stored result of one chapter, oldest first, so a screen listing the
    // chapter reads them with one connection instead of one per practice.
    static Rows practice_info_getChapterRecords(const std::string& account, const std::string& book,
                                                const std::string& chapter);

    // Coin grants of results ("_ID", "account_id", "coins", "state"),
    // oldest first; Coins.h says what the states mean.
    static int coin_grant_insert(const Row& values);
    static Rows coin_grant_getRows(const std::string& account);
    static bool coin_grant_setState(const std::string& id, const std::string& state);
    static bool coin_grant_delete(const std::string& id);

    // Forgets which tables this process has already made sure of, as a fresh
    // start of the program would (tests use it between cases).
    static void resetTableChecks();

private:
    db::Table* tableFor(int which);

    std::string path_;
    std::string key_;
};
