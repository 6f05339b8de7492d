// SQLCipher, loaded when the program first opens a database.
//
// Linked at build time, SQLCipher and OpenSSL's libcrypto are mapped,
// relocated and initialised before main() runs, and the first screens never
// open a database. The SQLite functions the program calls are therefore
// defined here, and the first call loads the library and forwards to it.
//
// The definitions are hidden: they serve this program's own calls and are
// never exported, so the library's internal calls can never land back here.
#include <dlfcn.h>

#include <mutex>

#pragma GCC visibility push(hidden)
#include "database/sqlite.h"
#pragma GCC visibility pop

#include "platform/CCCommon.h"
#include "platform/CCLibraryLoader.h"

namespace {

struct Sqlite {
    int (*open)(const char*, sqlite3**) = nullptr;
    int (*close)(sqlite3*) = nullptr;
    int (*exec)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**) = nullptr;
    const char* (*errmsg)(sqlite3*) = nullptr;
    void (*free)(void*) = nullptr;
    sqlite3_int64 (*lastInsertRowid)(sqlite3*) = nullptr;
    int (*key)(sqlite3*, const void*, int) = nullptr;
    bool loaded = false;
};

// The library, loaded on the first call from any thread; `loaded` is false
// when it is missing, and every database then fails to open.
const Sqlite& sqlite()
{
    static Sqlite s;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = cocos2d::openFirstLibrary({"libsqlcipher.so.0", "libsqlcipher.so"});
        if (!library) {
            cocos2d::CCLog("Database: SQLCipher cannot be loaded (%s); nothing is stored", dlerror());
            return;
        }
        s.loaded = cocos2d::findSymbol(library, "sqlite3_open", s.open) &&
                   cocos2d::findSymbol(library, "sqlite3_close", s.close) &&
                   cocos2d::findSymbol(library, "sqlite3_exec", s.exec) &&
                   cocos2d::findSymbol(library, "sqlite3_errmsg", s.errmsg) &&
                   cocos2d::findSymbol(library, "sqlite3_free", s.free) &&
                   cocos2d::findSymbol(library, "sqlite3_last_insert_rowid", s.lastInsertRowid) &&
                   cocos2d::findSymbol(library, "sqlite3_key", s.key);
        if (!s.loaded) cocos2d::CCLog("Database: SQLCipher lacks a function the program calls; nothing is stored");
    });
    return s;
}

}  // namespace

extern "C" {

int sqlite3_open(const char* path, sqlite3** db)
{
    const Sqlite& s = sqlite();
    if (s.loaded) return s.open(path, db);
    if (db) *db = nullptr;
    return SQLITE_CANTOPEN;
}

int sqlite3_close(sqlite3* db)
{
    const Sqlite& s = sqlite();
    return s.loaded ? s.close(db) : SQLITE_OK;
}

int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* argument,
                 char** error)
{
    const Sqlite& s = sqlite();
    if (s.loaded) return s.exec(db, sql, callback, argument, error);
    if (error) *error = nullptr;
    return SQLITE_MISUSE;
}

const char* sqlite3_errmsg(sqlite3* db)
{
    const Sqlite& s = sqlite();
    return s.loaded ? s.errmsg(db) : "SQLCipher is not available";
}

void sqlite3_free(void* memory)
{
    const Sqlite& s = sqlite();
    if (s.loaded) s.free(memory);
}

sqlite3_int64 sqlite3_last_insert_rowid(sqlite3* db)
{
    const Sqlite& s = sqlite();
    return s.loaded ? s.lastInsertRowid(db) : 0;
}

int sqlite3_key(sqlite3* db, const void* key, int length)
{
    const Sqlite& s = sqlite();
    return s.loaded ? s.key(db, key, length) : SQLITE_MISUSE;
}

}  // extern "C"
