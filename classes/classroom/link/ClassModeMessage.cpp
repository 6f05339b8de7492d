/*
 * Turns class messages into comma-separated text and back. The builders write the prefix, a code
 * digit and then the fields in a fixed order; parse cuts a received text at the commas, checks the
 * code digit, and converts the fields that code needs through readInt. No state is kept between
 * calls, so the result depends on the arguments alone.
 */
#include "classroom/link/ClassModeMessage.h"

#include <array>
#include <climits>

namespace {

const char kPrefix[] = "1b2a3e,";
// sizeof also counts the terminating zero; without it 7 characters remain, the comma included.
const std::size_t kPrefixSize = sizeof(kPrefix) - 1;

// Field 6 is the last one any code reads.
const std::size_t kFieldsRead = 7;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string joinFields(const char* prefix, std::initializer_list<int> numbers)
{
    std::string text = prefix;
    bool first = true;
    for (int n : numbers) {
        if (!first) text += ',';
        text += std::to_string(n);
        first = false;
    }
    return text;
}

}  // namespace

namespace classmode {

int readInt(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && isBlank(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
        // Holding the value here on each digit keeps the multiplication by ten from overflowing,
        // however long the field is. The limit is one above INT_MAX so that -2147483648 can still
        // be reached after the sign is applied; without a sign, 99999999999 ends as 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace classmode

std::string ClassModeMessage::discover(int classCode, int bookId)
{
    return joinFields("1b2a3e,0,", {classCode, bookId});
}

std::string ClassModeMessage::join(int userId, const std::string& username)
{
    // The name goes in unescaped: join(7, "a,b") gives "1b2a3e,1,7,a,b", which parse reads back as
    // the name "a".
    return "1b2a3e,1," + std::to_string(userId) + "," + username;
}

std::string ClassModeMessage::joined() { return "1b2a3e,2"; }

std::string ClassModeMessage::startPractice(int classCode, int bookId, int chapter, int section, int practice)
{
    return joinFields("1b2a3e,3,", {classCode, bookId, chapter, section, practice});
}

std::string ClassModeMessage::answer(int userId, int question, int result)
{
    return joinFields("1b2a3e,4,", {userId, question, result});
}

std::string ClassModeMessage::answerAck(int question) { return joinFields("1b2a3e,5,", {question}); }

std::optional<ClassModeMessage> ClassModeMessage::parse(const char* data, std::size_t size)
{
    if (!data) return std::nullopt;
    if (size > classmode::kMaxDatagram) size = classmode::kMaxDatagram;
    const std::string_view text(data, size);
    // A text shorter than the prefix compares unequal too. Past this check there is at least one
    // comma, so fields[1] has been cut from the text.
    if (text.compare(0, kPrefixSize, kPrefix) != 0) return std::nullopt;

    // Fields 0..6 by position; every "," starts a new one, so empty fields
    // count. Field 3 of a Join runs to the next "," only.
    std::array<std::string_view, kFieldsRead> fields;
    std::size_t count = 0;
    std::size_t start = 0;
    while (count < kFieldsRead) {
        const std::size_t comma = text.find(',', start);
        // The fields are views into data, not copies. After a trailing comma start equals the
        // text's size, which substr accepts and answers with an empty field.
        fields[count++] = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }

    const std::string_view codeField = fields[1];
    // The character is tested directly because readInt would also accept "02" or " 2". The range
    // check keeps the cast below within the enum.
    if (codeField.size() != 1 || codeField[0] < '0' || codeField[0] > '5') return std::nullopt;
    ClassModeMessage message;
    message.code = static_cast<ClassModeMessageCode>(codeField[0] - '0');
    auto number = [&](std::size_t i) { return classmode::readInt(fields[i]); };
    switch (message.code) {
    case kClassModeDiscover:
        // The count includes the prefix and the code, so two values need four fields. "1b2a3e,0,,"
        // passes, with both numbers read as 0.
        if (count < 4) return std::nullopt;
        message.classCode = number(2);
        message.bookId = number(3);
        break;
    case kClassModeJoin:
        if (count < 4) return std::nullopt;
        message.userId = number(2);
        // Copies the name, so the message stays valid after the receive buffer is reused.
        message.username.assign(fields[3]);
        break;
    case kClassModeJoined:
        break;
    case kClassModeStartPractice:
        if (count < 7) return std::nullopt;
        message.classCode = number(2);
        message.bookId = number(3);
        message.chapter = number(4);
        message.section = number(5);
        message.practice = number(6);
        // Also refuses empty or non-numeric fields, since readInt turns those into 0.
        if (message.chapter < 1 || message.section < 1 || message.practice < 1) return std::nullopt;
        break;
    case kClassModeAnswer:
        if (count < 5) return std::nullopt;
        message.userId = number(2);
        message.question = number(3);
        message.result = number(4);
        if (message.question < 1 || message.question > classmode::kMaxQuestion) return std::nullopt;
        if (message.result != 0 && message.result != 1) return std::nullopt;
        break;
    case kClassModeAnswerAck:
        if (count < 3) return std::nullopt;
        message.question = number(2);
        break;
    }
    return message;
}
