// Connection, text helpers, time and SHA-1 of the SQLite wrapper.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "database/Database.h"
#include "database/Table.h"

using namespace db;

// Covers the helpers beneath the wrapper (quoting, splitting, trimming, number recognition, time
// and SHA-1) and then the life cycle of a connection. The helper tests are mostly tables of inputs
// with exact outputs and touch no database. The connection tests use the DbTest fixture for its
// folder and captured log, and check that state, handle, error text and log agree after each open
// or close.
TEST(WrapperText, EscapeQuotesDoublesEveryApostrophe)
{
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"it's", "it''s"}, Case{"a''b", "a''''b"}, Case{"plain", "plain"}, Case{"", ""},
                          Case{"'", "''"}, Case{"\"q\"", "\"q\""}}) {
        EXPECT_EQ(escapeQuotes(c.in), c.out) << "input: " << c.in;
    }
}

TEST(WrapperText, SplitTokensTable)
{
    struct Case {
        std::string text;
        const char* seps;
        std::vector<std::string> tokens;
    };
    // Empty pieces are dropped before trimming, not after. ",a,,b," therefore gives two tokens,
    // while " , " splits into two single spaces that survive as empty strings.
    const std::vector<Case> cases = {
        {"a  b", " ", {"a", "b"}},
        {",a,,b,", ",", {"a", "b"}},
        {" , ", ",", {"", ""}},
        {"", ",", {}},
        {"user_id         INTEGER", " ", {"user_id", "INTEGER"}},
        {"x INTEGER, y TEXT", ",", {"x INTEGER", "y TEXT"}},
    };
    for (const Case& c : cases) {
        // The leftover entry shows that splitTokens replaces the contents of the output vector and
        // does not append to them.
        std::vector<std::string> out = {"stale"};
        splitTokens(c.text, out, c.seps);
        EXPECT_EQ(out, c.tokens) << "text: [" << c.text << "] separators: [" << c.seps << "]";
    }
}

TEST(WrapperText, TrimAndHex)
{
    std::string s = "\t x\r\n";
    EXPECT_EQ(trim(s), "x");
    EXPECT_EQ(trimmed("  \v\fa b\t"), "a b");
    // C2 A0 is the no-break space in UTF-8. Trimming byte by byte must leave such sequences whole.
    std::string high = "\xC2\xA0x\xC2\xA0";  // bytes of 0x80 and above are never white space
    EXPECT_EQ(trimmed(high), high);
    const unsigned char bytes[] = {0x0A, 0xFF};
    EXPECT_EQ(binToHex(bytes, 2), "0aff");
    EXPECT_EQ(intToStr(-12), "-12");
    // This is 2^53 + 1, which a double cannot hold, so a conversion by way of floating point would
    // show up here.
    EXPECT_EQ(int64ToStr(9007199254740993LL), "9007199254740993");
}

TEST(WrapperText, SqlNumberRecognition)
{
    for (const char* yes : {"7", "07", "-3", "+4", "2.5", ".5", "5.", "1e3", "1E-2"}) {
        EXPECT_TRUE(isSqlNumber(yes)) << yes;
    }
    // The whole text has to be a number, spaces included. "12abc" fails here although
    // Value::asInteger reads 12 from it.
    for (const char* no : {"", " 7", "7 ", "abc", "12abc", "1;drop table x", "0x10", "-", ".", "1e", "1,2", "'1'"}) {
        EXPECT_FALSE(isSqlNumber(no)) << "[" << no << "]";
    }
}

TEST(WrapperText, TimeArithmeticAndFormat)
{
    Time t(1000);
    Time u = t;
    // Changes to the copy leave t at 1000, which the difference of exactly 86400 relies on.
    u.addDays(1);
    EXPECT_EQ(u.asInteger(), 1000 + 86400);
    EXPECT_EQ(t.diff(t), 0.0);
    EXPECT_EQ(u.diff(t), 86400.0);
    u.addHours(-1);
    u.addMinutes(2);
    u.addSeconds(3);
    // Adds up to 83923; the negative hour steps back across the day just added.
    EXPECT_EQ(u.asInteger(), 1000 + 86400 - 3600 + 120 + 3);
    EXPECT_TRUE(Time(5) == Time(5));
    EXPECT_EQ(Time(0).format(""), "");
    // Checking only the lengths keeps the result independent of the machine's time zone.
    EXPECT_EQ(Time(0).asDateString().size(), 10u);
    EXPECT_EQ(Time(0).asTimeString().size(), 5u);
}

TEST(WrapperText, Sha1KnownVectors)
{
    EXPECT_EQ(generateSha(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(generateSha("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(generateSha("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // Fed in pieces of odd lengths, a million 'a' gives the standard digest.
    Sha1Digest sha;
    // SHA-1 works on 64-byte blocks and 997 is no multiple of 64, so pieces keep ending inside a
    // block and the digest must carry the remainder over.
    std::string piece(997, 'a');
    size_t left = 1000000;
    while (left) {
        // After 1003 full pieces 9 bytes remain, so the last update is shorter.
        size_t n = std::min(left, piece.size());
        sha.update(reinterpret_cast<const unsigned char*>(piece.data()), n);
        left -= n;
    }
    sha.finish();
    EXPECT_EQ(sha.hex(), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(sha.reportHexCompact(), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F");
    EXPECT_EQ(sha.reportHex().substr(0, 8), "34 AA 97");
    // The same bytes in decimal: 34, AA and 97 in hex are 52, 170 and 151.
    EXPECT_EQ(sha.reportDecimal().substr(0, 10), "52 170 151");
}

class WrapperConnection : public DbTest {};

TEST_F(WrapperConnection, OpenCloseStates)
{
    Database db;
    // Closing a connection that was never opened is allowed and logs nothing.
    db.close();
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.getHandle(), nullptr);
    EXPECT_TRUE(log.empty()) << allLog();

    ASSERT_TRUE(db.open(folder + "a.db"));
    EXPECT_TRUE(db.isOpen());
    sqlite3* first = db.getHandle();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(db.open(folder + "b.db"));  // closes the first connection first
    EXPECT_TRUE(db.isOpen());
    db.close();
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.getHandle(), nullptr);
}

TEST_F(WrapperConnection, OpenInMissingFolderReportsSqliteText)
{
    Database db;
    // Capturing has to start before open(), since the error line is printed during that call.
    testing::internal::CaptureStdout();
    // SQLite creates a missing database file but not the folders leading to it.
    const bool opened = db.open(folder + "missing/dir/x.db");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SQLite Error: Database::open: unable to open database file \n")
        << "error lines go to standard output, exactly as composed";
    EXPECT_FALSE(opened);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.errMsg(), "unable to open database file");
    ASSERT_EQ(log.size(), 1u) << allLog();
    EXPECT_EQ(log[0], "SQLite Error: Database::open: unable to open database file \n");

    // Statements on the connection that failed to open fail without SQLite text.
    log.clear();
    RecordSet rs(db.getHandle());
    EXPECT_FALSE(rs.query("select 1"));
    ASSERT_EQ(log.size(), 1u) << allLog();
    EXPECT_EQ(log[0], "SQLite Error: RecordSet::query:  sql: select 1 \n");
    db.close();
    // The error text outlives the failed open and is cleared by close().
    EXPECT_EQ(db.errMsg(), "");
}
