#pragma once
// The one place the SQL library is included: SQLCipher's own header, with its
// key functions enabled. Never the system's plain SQLite.
#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>
