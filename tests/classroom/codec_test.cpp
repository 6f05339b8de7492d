// The datagram texts: what each sender builds, byte for byte, and what a
// receiver makes of every kind of text, good or not.
#include <climits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "classroom/link/ClassModeMessage.h"

// Checks the datagram text codec in both directions, without sockets or threads. A datagram is the
// prefix 1b2a3e, a code and that code's fields, all parted by commas. The first test pins the
// built texts, the next the rules for reading a number, the third feeds a table of texts to parse,
// and the last sends built texts back through it. parse gives an empty optional for whatever is
// not a message, and a field that the code does not carry keeps its zero or empty value.
TEST(ClassModeCodec, BuildsEveryDatagramExactly)
{
    EXPECT_EQ(ClassModeMessage::discover(804715, 15), "1b2a3e,0,804715,15");
    EXPECT_EQ(ClassModeMessage::join(42, "ann"), "1b2a3e,1,42,ann");
    EXPECT_EQ(ClassModeMessage::joined(), "1b2a3e,2");
    EXPECT_EQ(ClassModeMessage::startPractice(804715, 15, 2, 1, 3), "1b2a3e,3,804715,15,2,1,3");
    EXPECT_EQ(ClassModeMessage::answer(42, 3, 1), "1b2a3e,4,42,3,1");
    EXPECT_EQ(ClassModeMessage::answerAck(3), "1b2a3e,5,3");
    // Negative numbers keep their sign; nothing pads or prefixes a number.
    EXPECT_EQ(ClassModeMessage::discover(-1, 0), "1b2a3e,0,-1,0");
    // A name goes out unchanged, commas and all.
    EXPECT_EQ(ClassModeMessage::join(7, "li, ming"), "1b2a3e,1,7,li, ming");
}

// Blanks in front are skipped, one sign is accepted, and digits are read up to the first other
// character. No digits give 0, so " - 5" is 0: the blank after the sign ends the number. A value
// out of range is held at the nearest limit, so 2147483648 becomes 2147483647.
TEST(ClassModeCodec, ReadsNumbersByTheWireRules)
{
    const struct {
        const char* field;
        int value;
    } cases[] = {
        {"15", 15},
        {"-3", -3},
        {"+4", 4},
        {"  7", 7},
        {"\t8x", 8},
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {" - 5", 0},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"99999999999999999999999", INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(classmode::readInt(c.field), c.value) << "field [" << c.field << "]";
}

namespace {

// One row of the parse table. In a row with read false the code and the expected fields are not
// compared, so their values there mean nothing.
struct ParseCase {
    std::string text;
    bool read;  // a message comes back
    ClassModeMessageCode code;
    ClassModeMessage expected;  // fields compared when read
};

// The arguments stand in the order in which the test compares the fields, which keeps the table
// rows short. A field that the datagram's code does not carry is given as 0 or "".
ClassModeMessage fields(int classCode, int bookId, int userId, std::string name, int chapter, int section, int practice,
                        int question, int result)
{
    ClassModeMessage m;
    m.classCode = classCode;
    m.bookId = bookId;
    m.userId = userId;
    m.username = std::move(name);
    m.chapter = chapter;
    m.section = section;
    m.practice = practice;
    m.question = question;
    m.result = result;
    return m;
}

// Serves the codes without fields, where everything must stay at zero, and fills the last column
// of the rows that are dropped.
const ClassModeMessage none = fields(0, 0, 0, "", 0, 0, 0, 0, 0);

}  // namespace

TEST(ClassModeCodec, ParsesEveryCodeAndDropsWhatIsNotAMessage)
{
    // Longer than the 1024 bytes that count. The text in front of it, "1b2a3e,1,9,", takes 11
    // bytes, so 1024 - 11 = 1013 letters of the name must remain.
    const std::string longName(1100, 'n');
    // Too many fields are harmless, too few drop the datagram. Chapter, section and practice must
    // be at least 1, so an unreadable "x", which reads as 0, drops a start. Questions 0 and 1001
    // are refused, and so is result 2. An empty result reads as 0 and passes, and a user id may be
    // 0. The code must match as text, so "03" and " 3" are unknown although both would read as 3.
    const ParseCase cases[] = {
        // Every code.
        {"1b2a3e,0,804715,15", true, kClassModeDiscover, fields(804715, 15, 0, "", 0, 0, 0, 0, 0)},
        {"1b2a3e,1,42,ann", true, kClassModeJoin, fields(0, 0, 42, "ann", 0, 0, 0, 0, 0)},
        {"1b2a3e,2", true, kClassModeJoined, none},
        {"1b2a3e,3,804715,15,2,1,3", true, kClassModeStartPractice, fields(804715, 15, 0, "", 2, 1, 3, 0, 0)},
        {"1b2a3e,4,42,3,1", true, kClassModeAnswer, fields(0, 0, 42, "", 0, 0, 0, 3, 1)},
        {"1b2a3e,4,42,3,0", true, kClassModeAnswer, fields(0, 0, 42, "", 0, 0, 0, 3, 0)},
        {"1b2a3e,5,3", true, kClassModeAnswerAck, fields(0, 0, 0, "", 0, 0, 0, 3, 0)},
        // Long: extra fields, a trailing comma, a name cut at its comma.
        {"1b2a3e,0,804715,15,", true, kClassModeDiscover, fields(804715, 15, 0, "", 0, 0, 0, 0, 0)},
        {"1b2a3e,2,anything,else", true, kClassModeJoined, none},
        {"1b2a3e,3,804715,15,2,1,3,9,9", true, kClassModeStartPractice, fields(804715, 15, 0, "", 2, 1, 3, 0, 0)},
        {"1b2a3e,1,7,li, ming", true, kClassModeJoin, fields(0, 0, 7, "li", 0, 0, 0, 0, 0)},
        {"1b2a3e,1,7,", true, kClassModeJoin, fields(0, 0, 7, "", 0, 0, 0, 0, 0)},
        // Numbers read by the wire rules.
        {"1b2a3e,0, 804715x,15abc", true, kClassModeDiscover, fields(804715, 15, 0, "", 0, 0, 0, 0, 0)},
        {"1b2a3e,1,abc,bo", true, kClassModeJoin, fields(0, 0, 0, "bo", 0, 0, 0, 0, 0)},
        {"1b2a3e,4,42,3,", true, kClassModeAnswer, fields(0, 0, 42, "", 0, 0, 0, 3, 0)},
        // Short: fewer fields than the code needs.
        {"1b2a3e,0", false, kClassModeDiscover, none},
        {"1b2a3e,0,804715", false, kClassModeDiscover, none},
        {"1b2a3e,1,42", false, kClassModeJoin, none},
        {"1b2a3e,3,804715,15,2,1", false, kClassModeStartPractice, none},
        {"1b2a3e,4,42,3", false, kClassModeAnswer, none},
        {"1b2a3e,5", false, kClassModeAnswerAck, none},
        // Numbers that cannot be what they stand for.
        {"1b2a3e,3,804715,15,0,1,3", false, kClassModeStartPractice, none},
        {"1b2a3e,3,804715,15,2,x,3", false, kClassModeStartPractice, none},
        {"1b2a3e,3,804715,15,2,1,-3", false, kClassModeStartPractice, none},
        {"1b2a3e,4,42,0,1", false, kClassModeAnswer, none},
        {"1b2a3e,4,42,1001,1", false, kClassModeAnswer, none},
        {"1b2a3e,4,42,3,2", false, kClassModeAnswer, none},
        // The code is compared as text.
        {"1b2a3e,03,804715,15,2,1,3", false, kClassModeDiscover, none},
        {"1b2a3e, 3,804715,15,2,1,3", false, kClassModeDiscover, none},
        {"1b2a3e,6,1,2,3", false, kClassModeDiscover, none},
        {"1b2a3e,-1,1,2", false, kClassModeDiscover, none},
        {"1b2a3e,,804715,15", false, kClassModeDiscover, none},
        // Empty, prefix only, no prefix.
        {"", false, kClassModeDiscover, none},
        {"1b2a3e", false, kClassModeDiscover, none},
        {"1b2a3e,", false, kClassModeDiscover, none},
        {"x1b2a3e,2", false, kClassModeDiscover, none},
        {"1B2A3E,2", false, kClassModeDiscover, none},
        {"1b2a3f,2", false, kClassModeDiscover, none},
        {"hello", false, kClassModeDiscover, none},
        // Only the first 1024 bytes count: the name stops there.
        {"1b2a3e,1,9," + longName, true, kClassModeJoin, fields(0, 0, 9, std::string(1024 - 11, 'n'), 0, 0, 0, 0, 0)},
    };
    for (const ParseCase& c : cases) {
        // Shortens the long row's text so that a failure message stays readable.
        const std::string shown = c.text.size() > 60 ? c.text.substr(0, 60) + "..." : c.text;
        const std::optional<ClassModeMessage> m = ClassModeMessage::parse(c.text);
        // This check ends the test at the first row that is wrongly read or wrongly dropped, so m
        // holds a message wherever it is used below.
        ASSERT_EQ(m.has_value(), c.read) << "datagram [" << shown << "]";
        if (!m) continue;
        EXPECT_EQ(m->code, c.code) << "datagram [" << shown << "]";
        // All fields are compared for each code, so a value that lands in a field of another code
        // is noticed too.
        EXPECT_EQ(m->classCode, c.expected.classCode) << "datagram [" << shown << "]";
        EXPECT_EQ(m->bookId, c.expected.bookId) << "datagram [" << shown << "]";
        EXPECT_EQ(m->userId, c.expected.userId) << "datagram [" << shown << "]";
        EXPECT_EQ(m->username, c.expected.username) << "datagram [" << shown << "]";
        EXPECT_EQ(m->chapter, c.expected.chapter) << "datagram [" << shown << "]";
        EXPECT_EQ(m->section, c.expected.section) << "datagram [" << shown << "]";
        EXPECT_EQ(m->practice, c.expected.practice) << "datagram [" << shown << "]";
        EXPECT_EQ(m->question, c.expected.question) << "datagram [" << shown << "]";
        EXPECT_EQ(m->result, c.expected.result) << "datagram [" << shown << "]";
    }
}

TEST(ClassModeCodec, EveryBuiltDatagramReadsBack)
{
    // The numbers 7, 4, 5 and 6 all differ, so two fields exchanged by either the builder or the
    // parser would show.
    const auto start = ClassModeMessage::parse(ClassModeMessage::startPractice(804715, 7, 4, 5, 6));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->bookId, 7);
    EXPECT_EQ(start->chapter, 4);
    EXPECT_EQ(start->section, 5);
    EXPECT_EQ(start->practice, 6);
    // A negative id and a name with a character outside ASCII must both survive the round trip
    // unchanged.
    const auto join = ClassModeMessage::parse(ClassModeMessage::join(-5, "Zoë"));
    ASSERT_TRUE(join);
    EXPECT_EQ(join->userId, -5);
    EXPECT_EQ(join->username, "Zoë");
    // A NUL in the middle is a byte like any other, not the end of the text.
    const std::string withNul("1b2a3e,1,3,a\0b", 14);
    // The text is 14 bytes, 11 up to the last comma and 3 of name. The length was given
    // explicitly, because a string built from the bare literal would end at the NUL.
    const auto nul = ClassModeMessage::parse(withNul);
    ASSERT_TRUE(nul);
    EXPECT_EQ(nul->username, std::string("a\0b", 3));
    // A null pointer gives no message even when the length claims that 5 bytes are there.
    EXPECT_FALSE(ClassModeMessage::parse(nullptr, 5));
}
