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

    // At the program's start, before its first frame: the tables of a file
    // an older version wrote get the indices added since, so that no screen
    // meets the moment this takes with a school's lists. Tables the file
    // lacks are still made when first used; without a file nothing happens.
    static void completeIndices();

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
    db::Table* synPendingStoreTable();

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
    // The same a page at a time, for a list of thousands read over frames:
    // at most `count` rows after `after` (the last row of the page before,
    // as this returned it; empty: from the first), each also with its "_ID".
    // Rows written between two pages are neither skipped nor listed twice.
    static Rows syn_courseware_getCoursewaresPage(const std::string& user, const std::string& coursewareType,
                                                  const std::string& bookId, const Row& after, int count);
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
    // The change stamp of a list: the greatest stored value of the column
    // among the user's rows (of that book and kind, when given), blanks
    // written as "+", "0" when there is none; while a store of the list is
    // unfinished, the stamp held for it instead (below).
    static std::string syn_getMaxValue(const std::string& user, const std::string& column, const std::string& table,
                                       const std::string& bookId, const std::string& coursewareType);

    // A long reply is stored a slice per frame, each slice committed by
    // itself, so that no transaction spans frames. Until its last slice the
    // list keeps the change stamp it had when the store began (the stamp is
    // written last): a store cut short, by a program killed say, is then
    // asked for whole again by the next request and stored over what it left.
    // The name of a list for these: its user, table, book and kind.
    static std::string syn_listName(const std::string& user, const std::string& table, const std::string& bookId,
                                    const std::string& coursewareType);
    // A store of the list begins: holds `stamp`, unless an earlier store cut
    // short holds one already (that one is older, and stays).
    static void syn_storeBegins(const std::string& list, const std::string& stamp);
    // The store's last slice: the list's stamp is its rows' again.
    static void syn_storeEnds(const std::string& list);
    // The stamp held for an unfinished store of the list; "" when none.
    static std::string syn_heldStamp(const std::string& list);
    // With a coursewareType, only rows of that kind go: courseware_type, or
    // "type" in syn_courseware_practice.
    static void syn_deleteRows(const std::string& user, const std::string& table, const std::string& key,
                               const std::string& value, const std::string& coursewareType);
    static int syn_countOfCoursewareType(db::Table* table, const std::string& tableName,
                                         const std::string& coursewareType);
    // A pass over a stored list of thousands goes a stretch of rows at a
    // time, in the order they were written: the _ID of the last row of a
    // synchronised table (0 when it has none); the _ID that ends the stretch
    // of the next `count` rows of the table after afterRowId (afterRowId
    // when none follows); and the rows of a list whose _ID lies in
    // (afterRowId, throughRowId], each with "_ID" and its id. The list is the
    // user's coursewares of a kind (of that book, for the classroom), or the
    // user's assignments.
    static long long syn_lastRowId(const std::string& table);
    static long long syn_stretchEnd(const std::string& table, long long afterRowId, int count);
    static Rows syn_courseware_getStretch(const std::string& user, const std::string& coursewareType,
                                          const std::string& bookId, long long afterRowId, long long throughRowId);
    static Rows syn_assignment_getStretch(const std::string& user, long long afterRowId, long long throughRowId);
    // Deletes the one row of a synchronised table with this _ID.
    static void syn_deleteRowId(const std::string& table, const std::string& rowId);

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
    // The same a page at a time, for a list of thousands read over frames:
    // at most `count` rows after the row (afterId, afterRow) in that order
    // (both empty: from the first), each also with its "_ID". Rows written
    // between two pages are then neither skipped nor listed twice.
    static Rows syn_assignment_getListingPage(const std::string& user, const std::string& afterId,
                                              const std::string& afterRow, int count);
    // Whether the user has an assignment not done ("assignment_submitted"
    // "0") and not marked overdue: the start-up reminder's question, without
    // reading the rows.
    static bool syn_assignment_hasOpen(const std::string& user);
    // Deletes the user's assignments whose end time sorts before timenow
    // (byte-wise, as text) or that are marked overdue, with their practice
    // links of type "assignment"; their practices stay. Returns how many.
    // Only rows whose _ID lies in (afterRowId, throughRowId] are looked at
    // (throughRowId below 0: every row after afterRowId).
    static int syn_assignment_removeEnded(const std::string& user, const std::string& timenow, long long afterRowId = 0,
                                          long long throughRowId = -1);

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
    // The new grant's id is above `above` too: the id the balance's mark
    // names may be one whose row a lost write took back (and with it the
    // table's sequence), and a new grant must never look counted already.
    static int coin_grant_insert(const Row& values, long long above = 0);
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
