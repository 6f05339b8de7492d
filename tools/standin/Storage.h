// The stand-in service's database: one SQLite file in the data folder,
// reached through SQLCipher's library without a key.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace standin {

using Row = std::map<std::string, std::string>;

class Storage {
public:
    // Opens (creating when missing) "<dataDir>/standin.db". Throws std::runtime_error on failure.
    explicit Storage(const std::string& dataDir);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // Every value is bound as text; SQLite's column affinity turns numbers back into integers.
    std::vector<Row> query(const std::string& sql, const std::vector<std::string>& params = {});
    // Runs a statement; returns the last inserted row id.
    long long exec(const std::string& sql, const std::vector<std::string>& params = {});
    std::mutex& mutex() { return mutex_; }  // held by callers that need several statements at once

private:
    std::recursive_mutex dbMutex_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace standin
