// The calculator's arithmetic, key by key: the entry limits, chaining without
// precedence, repeated equals, the sign key, the memory keys and the lock on
// a division by zero or a result that is no plain decimal number.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/CalculatorKeys.h"

namespace {

// "1 2 + 3 =" -> key tags. Digits may be written together ("999").
std::vector<int> keysOf(const std::string& sequence)
{
    static const std::map<std::string, int> named = {
        {".", 11}, {"+", 12},  {"-", 13},  {"*", 14},  {"/", 15},  {"+-", 16},
        {"=", 17}, {"AC", 18}, {"MC", 19}, {"M+", 20}, {"M-", 21}, {"MR", 22},
    };
    std::vector<int> keys;
    std::istringstream words(sequence);
    std::string word;
    while (words >> word) {
        auto it = named.find(word);
        if (it != named.end()) {
            keys.push_back(it->second);
            continue;
        }
        for (char c : word) {
            if (c < '0' || c > '9') ADD_FAILURE() << "bad key " << word << " in " << sequence;
            keys.push_back(c == '0' ? 10 : c - '0');
        }
    }
    return keys;
}

struct Case {
    const char* keys;
    const char* display;
    const char* sign;
    bool locked;
    double memory;
};

const char kTimes[] = "\xC3\x97";
const char kDivide[] = "\xC3\xB7";

const Case kCases[] = {
    // Entry limits: 13 characters, a 14th digit is dropped, the point still fits.
    {"1234567891234", "1234567891234", "", false, 0},
    {"12345678912345", "1234567891234", "", false, 0},
    {"1234567891234 .", "1234567891234.", "", false, 0},
    {"1234567891234 0", "1234567891234", "", false, 0},
    // The 0 key: nothing on "0", "0" on an empty entry, then 5 gives 05.
    {"0", "0", "", false, 0},
    {"00", "0", "", false, 0},
    {"05", "05", "", false, 0},
    {"50", "50", "", false, 0},
    // The point: "0." on an empty entry, a second point is ignored.
    {".", "0.", "", false, 0},
    {". .", "0.", "", false, 0},
    {"5 . 2 . 1", "5.21", "", false, 0},
    {"0 . 1 + 0 . 2 =", "0.3", "+", false, 0},
    // Left to right, no precedence; an operator after an entry works out
    // what is pending first.
    {"7 - 2 * 3 =", "15", kTimes, false, 0},
    {"2 + 3 *", "5", kTimes, false, 0},
    {"5 + - 3 =", "2", "-", false, 0},
    {"3 - 5 =", "-2", "-", false, 0},
    {"1 / 3 =", "0.333333", kDivide, false, 0},
    {"5 =", "5", "", false, 0},
    {"+ =", "0", "+", false, 0},
    // Equals repeats the last operation; a new number becomes its operand.
    {"5 + =", "5", "+", false, 0},
    {"5 + = =", "5", "+", false, 0},
    {"2 + 3 = =", "8", "+", false, 0},
    {"2 + 3 = 4 =", "9", "+", false, 0},
    {"2 + 3 = * 4 =", "20", kTimes, false, 0},
    // Plain numbers up to six digits; the exponent form locks.
    {"999 * 1001 =", "999999", kTimes, false, 0},
    {"1000 * 1000 =", "1e+06", kTimes, true, 0},
    {"1000 * 1000 = 7", "1e+06", kTimes, true, 0},
    {"1 / 10000 =", "0.0001", kDivide, false, 0},
    {"1 / 100000 =", "1e-05", kDivide, true, 0},
    // Division by zero locks; only all clear and memory clear act.
    {"6 / 0 =", "ERROR", kDivide, true, 0},
    {"6 / 0 = 5 + =", "ERROR", kDivide, true, 0},
    {"6 / 0 = AC", "", "", false, 0},
    {"6 / 0 = AC 4", "4", "", false, 0},
    {"6 / 0 * 2", "ERROR", kTimes, true, 0},
    {"4 M+ AC 6 / 0 = MC", "ERROR", kDivide, true, 0},
    {"4 M+ AC 6 / 0 = M+ MR", "ERROR", kDivide, true, 4},
    // The sign key.
    {"5 +-", "-5", "", false, 0},
    {"5 +- +-", "5", "", false, 0},
    {"+-", "-", "", false, 0},
    {"+- 5", "-5", "", false, 0},
    {"1234567891234 +-", "-1234567891234", "", false, 0},
    {"5 +- + 3 =", "-2", "+", false, 0},
    {"2 + 3 = +-", "-5", "", false, 0},
    {"2 + 3 = +- * 2 =", "-10", kTimes, false, 0},
    // Memory: add, subtract, recall onto the display, clear; all clear keeps it.
    {"4 M+ AC MR", "4", "", false, 4},
    {"4 M+ AC MR M+", "4", "", false, 8},
    {"9 M- MR", "0", "", false, -9},
    {"9 M+ AC 3 MR", "12", "", false, 9},
    {"9 M+ MC MR", "9", "", false, 0},
    {"2 + 3 MR", "3", "", false, 0},
    {"999999 M+ M+ AC MR", "2e+06", "", true, 1999998},
    {"4 M+ AC", "", "", false, 4},
};

TEST(CalculatorKeys, KeySequences)
{
    for (const Case& c : kCases) {
        CalculatorKeys calc;
        for (int key : keysOf(c.keys)) calc.press(key);
        EXPECT_EQ(calc.display(), c.display) << "keys: " << c.keys;
        EXPECT_EQ(calc.operatorSign(), c.sign) << "keys: " << c.keys;
        EXPECT_EQ(calc.isLocked(), c.locked) << "keys: " << c.keys;
        EXPECT_DOUBLE_EQ(calc.memory(), c.memory) << "keys: " << c.keys;
    }
}

TEST(CalculatorKeys, AllClearReturnsToTheStartKeepingTheMemory)
{
    for (const char* keys : {"7 - 2 * 3 =", "6 / 0 =", "1000 * 1000 =", "5 +- 3", "2 + 3 = ="}) {
        CalculatorKeys calc;
        for (int key : keysOf(std::string("5 M+ ") + keys + " AC")) calc.press(key);
        EXPECT_EQ(calc.entry(), "") << keys;
        EXPECT_EQ(calc.display(), "") << keys;
        EXPECT_EQ(calc.operatorSign(), "") << keys;
        EXPECT_EQ(calc.pendingOperator(), 0) << keys;
        EXPECT_DOUBLE_EQ(calc.value(), 0) << keys;
        EXPECT_DOUBLE_EQ(calc.operand(), 0) << keys;
        EXPECT_FALSE(calc.isLocked()) << keys;
        EXPECT_DOUBLE_EQ(calc.memory(), 5) << keys;
    }
}

TEST(CalculatorKeys, LockedKeysReportThatTheyWereIgnored)
{
    CalculatorKeys calc;
    for (int key : keysOf("6 / 0 =")) calc.press(key);
    for (int key = 1; key <= 22; ++key) {
        const bool acts = key == CalculatorKeys::KEY_ALL_CLEAR || key == CalculatorKeys::KEY_MEMORY_CLEAR;
        EXPECT_EQ(calc.press(key), acts) << "key " << key << " while locked";
        if (acts) {
            for (int again : keysOf("6 / 0 =")) calc.press(again);
        }
    }
    EXPECT_FALSE(calc.press(CalculatorKeys::KEY_CLOSE)) << "the close key belongs to the panel";
}

TEST(CalculatorKeys, ResultsAndTheLockAreLogged)
{
    struct LogCase {
        const char* keys;
        std::vector<std::string> lines;
    } cases[] = {
        {"2 + 3 =", {"result::::5:::::-1"}},
        {"3 - 5 =", {"result::::-2:::::-1"}},
        {"1000 * 1000 =", {"result::::1e+06:::::2", "1e+06", "ERROR!"}},
        {"6 / 0 =", {}},
        {"999999 M+ M+ AC MR", {"2e+06", "ERROR!"}},
    };
    for (const LogCase& c : cases) {
        CalculatorKeys calc;
        std::vector<std::string> lines;
        calc.log = [&lines](const std::string& line) { lines.push_back(line); };
        for (int key : keysOf(c.keys)) calc.press(key);
        EXPECT_EQ(lines, c.lines) << "keys: " << c.keys;
    }
}

}  // namespace
