// A "sys.db" written by this version of the program (tests/database/fixtures)
// must stay readable: pupils keep their file across updates, so a change of the
// codec, its settings or the key shows here first. docs/database.md describes
// the format; DISABLED_WriteTheSample made the file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "DbTestSupport.h"
#include "database/sqlite.h"

namespace {

// Built from the source directory the build passes in, so the fixture is found whatever directory
// the tests run from. DISABLED_WriteTheSample writes to this same path.
const std::string kSample = std::string(NUMIKO_SOURCE_DIR) + "/tests/database/fixtures/sys.db";
// openWith() goes round DBService and has to give the key itself, so this must equal the key
// DBService writes with. The "another key" case differs from it in the case of the last letter
// alone.
const char kKey[] = "q7wm2xr8b5nlpcv6yta1oeu";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error, which is why useSample() probes the sample first.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The target is truncated first. The output stream is a temporary that closes at the end of the
// statement, so the copy is complete before anything opens it.
void copyFile(const std::string& from, const std::string& to) { std::ofstream(to, std::ios::binary) << readAll(from); }

// The rows of the sample, as the program wrote them.
const DBService::Row kResult = {{"account_id", "5"},  {"book_id", "2"}, {"chapter_id", "1"}, {"section_id", "3"},
                                {"practice_id", "4"}, {"star", "3"},    {"time", "20261212"}};
// Holds quotes, brackets and text outside ASCII, so reading it back also shows that text passes
// through the store unchanged.
const char kPaintingData[] = "{\"strokes\":[[1,2,3,4]],\"title\":\"我的房子\"}";
const char kPracticeData[] = "{\"questions\":[{\"type\":\"choice\",\"text\":\"3 + 4 = ?\"}]}";

// Opens the sample with explicit codec settings and counts its practice
// results; returns the count, or SQLite's message when the file did not open.
std::string openWith(const std::string& path, const std::vector<std::string>& settings, const char* key = kKey)
{
    sqlite3* handle = nullptr;
    // Read-only, because the format test opens the committed sample itself and not a copy. Opening
    // does not read the pages yet, so a wrong key or setting goes unnoticed here.
    sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_key(handle, key, static_cast<int>(std::strlen(key)));
    // These must run before the first read of the file: once a page has been decrypted, a changed
    // key derivation or page size comes too late.
    for (const std::string& s : settings) sqlite3_exec(handle, s.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    // Preparing the query reads the schema, the first time that pages are decrypted, so a codec
    // mismatch comes out here as a failed prepare.
    if (sqlite3_prepare_v2(handle, "select count(*) from practice_info;", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        out = std::to_string(sqlite3_column_int(stmt, 0));
    } else {
        // The message belongs to the connection, so it is copied into out before the handle is
        // closed.
        out = sqlite3_errmsg(handle);
    }
    // Finalizing comes before closing, because sqlite3_close refuses while a statement is alive.
    // After a failed prepare stmt is null, which finalize accepts.
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return out;
}

}  // namespace

// The writing test fills a new database through DBService and copies it out to the sample; the
// reading test copies the sample in and expects those very rows. The values and row ids in the two
// must therefore change together.
class SampleFile : public DbTest {
protected:
    // Call it before the first DBService call of a test, so that the service finds the sample at
    // dbPath() and not a new file. Working on a copy lets a test insert rows without changing the
    // fixture.
    void useSample()
    {
        std::ifstream probe(kSample, std::ios::binary);
        ASSERT_TRUE(probe.good()) << kSample;
        copyFile(kSample, dbPath());
    }
};

// Regenerates the sample (run on purpose only, with
// --gtest_also_run_disabled_tests), then commit the file.
TEST_F(SampleFile, DISABLED_WriteTheSample)
{
    // The inserts return the new row id. Their order matters: the reading test expects row 2 for
    // practice 5 and row 3 for the next insert.
    ASSERT_EQ(DBService::practice_info_insert(kResult), 1);
    DBService::Row second = kResult;
    second["practice_id"] = "5";
    second["star"] = "1";
    ASSERT_EQ(DBService::practice_info_insert(second), 2);
    ASSERT_GT(DBService::drawing_addPainting({{"id", "77"},
                                              {"type", "drawing"},
                                              {"shared", "0"},
                                              {"data", kPaintingData},
                                              {"updated", "2026-12-12 10:00:00"}}),
              0);
    ASSERT_GT(DBService::syn_practice_insert({{"practice_id", "901"},
                                              {"practice_name", "加法"},
                                              {"practice_icon", "901.png"},
                                              {"practice_target", "t"},
                                              {"data", kPracticeData}}),
              0);
    ASSERT_GT(DBService::syn_courseware_insert({{"user_id", "5"},
                                                {"courseware_id", "31"},
                                                {"courseware_name", "Class 2 revision"},
                                                {"courseware_target", "t"},
                                                {"courseware_updated", "2026-12-01"},
                                                {"courseware_icon", "31.png"},
                                                {"book_id", "2"},
                                                {"courseware_type", "classroom"},
                                                {"courseware_level", "1"},
                                                {"courseware_note", ""}}),
              0);
    // Ties courseware 31 to practice 901 for user 5. Without this row the reading test would find
    // no practices for the courseware.
    ASSERT_GT(DBService::syn_courseware_practice_insert({{"user_id", "5"},
                                                         {"courseware_id", "31"},
                                                         {"practice_id", "901"},
                                                         {"status", "1"},
                                                         {"type", "classroom"}}),
              0);
    // A logged problem stops the test here, before the old sample is overwritten.
    ASSERT_TRUE(log.empty()) << allLog();
    copyFile(dbPath(), kSample);
}

TEST_F(SampleFile, ProgramReadsTheSampleBackAndKeepsWritingIt)
{
    useSample();
    // Compares whole rows, so a missing, renamed or additional column fails as well as a changed
    // value.
    EXPECT_EQ(DBService::practice_info_getRecord("5", "2", "1", "3", "4"), kResult);
    EXPECT_EQ(DBService::practice_info_getRowId("5", "2", "1", "3", "5"), "2");
    EXPECT_EQ(DBService::drawing_getPaintingDataFromID("77"), kPaintingData);
    EXPECT_EQ(DBService::syn_practice_getData("901"), kPracticeData);
    EXPECT_EQ(DBService::syn_courseware_getName("5", "31"), "Class 2 revision");
    EXPECT_TRUE(DBService::syn_courseware_practice_isDone("5", "31", "901"));
    DBService::Rows practices = DBService::syn_practice_getPracticesOfCourseware("5", "31", "classroom");
    ASSERT_EQ(practices.size(), 1u);
    EXPECT_EQ(practices[0].at("practice_name"), "加法");

    DBService::Row third = kResult;
    third["practice_id"] = "6";
    EXPECT_EQ(DBService::practice_info_insert(third), 3) << "the sample takes new rows";
    EXPECT_EQ(DBService::practice_info_getRowId("5", "2", "1", "3", "6"), "3");
    EXPECT_TRUE(log.empty()) << allLog();
}

// The format as docs/database.md states it: each setting is needed, and the
// defaults of SQLCipher 3 stand for the rest.
TEST_F(SampleFile, FormatIsTheDocumentedOne)
{
    std::string bytes = readAll(kSample);
    // At least two pages, which also makes sure that the 16 bytes compared below exist.
    ASSERT_GE(bytes.size(), 2048u);
    EXPECT_EQ(bytes.size() % 1024, 0u) << "pages of 1024 bytes";
    // The length is given because the plain header is 15 characters and a zero byte; without it
    // the string would end before that byte.
    EXPECT_NE(bytes.compare(0, 16, std::string("SQLite format 3\0", 16)), 0) << "the first 16 bytes are the salt";

    struct Case {
        const char* what;
        std::vector<std::string> settings;
        const char* key;
        bool opens;
    };
    // SQLite's own wording, compared exactly: a library that words this error differently fails
    // the refusing cases even if the format is unchanged.
    const char* kNotADb = "file is encrypted or is not a database";
    // The first two cases open alike, which shows that the four further settings equal the codec's
    // defaults. Each refusing case departs from the first in one point, so a failure names the
    // setting concerned.
    const std::vector<Case> cases = {
        {"the program's settings", {"PRAGMA kdf_iter = 1;"}, kKey, true},
        {"every setting spelt out",
         {"PRAGMA kdf_iter = 1;", "PRAGMA cipher_page_size = 1024;", "PRAGMA cipher = 'aes-256-cbc';",
          "PRAGMA cipher_use_hmac = ON;", "PRAGMA fast_kdf_iter = 2;"},
         kKey,
         true},
        {"the codec's default key derivation", {}, kKey, false},
        {"another page size", {"PRAGMA kdf_iter = 1;", "PRAGMA cipher_page_size = 4096;"}, kKey, false},
        {"no page authentication", {"PRAGMA kdf_iter = 1;", "PRAGMA cipher_use_hmac = OFF;"}, kKey, false},
        {"another key", {"PRAGMA kdf_iter = 1;"}, "q7wm2xr8b5nlpcv6yta1oeU", false},
    };
    for (const Case& c : cases) {
        // "2" is the number of practice results DISABLED_WriteTheSample stores, so a case passes
        // by reading real content and not merely by opening.
        EXPECT_EQ(openWith(kSample, c.settings, c.key), c.opens ? "2" : kNotADb) << c.what;
    }
}
