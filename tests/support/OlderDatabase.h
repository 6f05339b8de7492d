// The list tables as an older version of the program wrote them into sys.db:
// the columns of today, with only the index on each list's id (the indices the
// lists have been given since are missing). Tests add their own rows after it.
#pragma once

namespace test_support {

inline const char* const kListTablesBeforeTheirIndices =
    "CREATE TABLE syn_courseware(_ID INTEGER PRIMARY KEY AUTOINCREMENT,user_id INTEGER,courseware_id INTEGER,"
    "courseware_updated TEXT,book_id TEXT,courseware_icon TEXT,courseware_name TEXT,courseware_target TEXT,"
    "courseware_type TEXT,courseware_level TEXT,courseware_note TEXT);"
    "CREATE INDEX courseware_id_idx ON syn_courseware(courseware_id);"
    "CREATE TABLE syn_assignment(_ID INTEGER PRIMARY KEY AUTOINCREMENT,user_id INTEGER,assignment_id INTEGER,"
    "assignment_updated TEXT,assignment_name TEXT,assignment_target TEXT,assignment_note TEXT,"
    "assignment_type TEXT,assignment_timelimit TEXT,assignment_end_time TEXT,assignment_start_time TEXT,"
    "assignment_submitted TEXT,assignment_taskid TEXT,assignment_themeid TEXT,overdue INTEGER);"
    "CREATE INDEX assignment_id_idx ON syn_assignment(assignment_id);";

}  // namespace test_support
