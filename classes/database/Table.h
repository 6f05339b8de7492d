/*
 * Declares the layer that sends SQL through a SQLite connection and hands out the rows as Record
 * pointers. The connection is borrowed: neither class opens or closes it, so it must stay open
 * while they are in use. Record pointers belong to the record set that loaded them and end with
 * its next query.
 */
#pragma once
// RecordSet runs one SQL text and keeps its rows; Table binds a table name,
// its fields and a record set of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "database/Field.h"
#include "database/Record.h"

// Declared here so that files using these classes do not need the SQLite header.
struct sqlite3;

namespace db {

class RecordSet {
public:
    // With no fields to match against, the cells of every row stay null; use a constructor with
    // fields to read values.
    explicit RecordSet(sqlite3* handle);
    RecordSet(sqlite3* handle, const FieldSet& fields);
    RecordSet(sqlite3* handle, const Field* definition);
    ~RecordSet();
    // Each record points to the fields_ of its own set, so copied records would still refer to the
    // original set.
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    bool query(const std::string& sql);
    void close();
    // Zero is SQLITE_OK, written as a number because the SQLite header is not included here.
    bool isResult() const { return resultCode_ == 0; }
    int count() const { return static_cast<int>(records_.size()); }
    Record* getRecord(int index);
    Record* getTopRecord();
    Value* getTopRecordFirstValue();
    std::string errMsg() const { return error_; }
    const FieldSet& fields() const { return fields_; }
    std::string toString() const;

private:
    static int onRow(void* self, int columns, char** texts, char** names);

    sqlite3* handle_;
    std::string error_;
    // Starts nonzero so that isResult() is false until a query succeeds.
    int resultCode_ = 1;
    FieldSet fields_;
    std::vector<Record> records_;
};

class Table {
public:
    Table(sqlite3* handle, const std::string& name, const FieldSet& fields);
    Table(sqlite3* handle, const std::string& name, const Field* definition);
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    static Table* createFromDefinition(sqlite3* handle, const std::string& name, const std::string& definition);

    std::string name() const { return name_; }
    sqlite3* getHandle() const { return handle_; }
    const FieldSet* fields() const { return &recordSet_.fields(); }
    std::string errMsg() const { return recordSet_.errMsg(); }
    std::string getDefinition() const;

    bool create();
    bool exists();
    bool query(const std::string& sql);
    bool open();
    bool open(const std::string& where);
    bool open(const std::string& where, const std::string& order);
    bool truncate();
    bool drop();
    bool deleteRecords(const std::string& where);

    // Counts the rows now loaded, while totalRecordCount() asks the database and returns -1 on
    // failure.
    int recordCount() const { return recordSet_.count(); }
    int64_t totalRecordCount();
    Record* getRecord(int index) { return recordSet_.getRecord(index); }
    Record* getTopRecord() { return recordSet_.getTopRecord(); }
    Record* getRecordByKeyId(int64_t id);

    bool addRecord(Record* record);
    bool updateRecord(Record* record);
    bool copyRecords(Table& source);
    bool copyFrom(Table& source);

    std::string toString() const;

private:
    // Runs a statement on a record set of its own, keeping this table's rows.
    bool runSeparately(const std::string& sql);

    sqlite3* handle_;
    std::string name_;
    RecordSet recordSet_;
};

}  // namespace db
