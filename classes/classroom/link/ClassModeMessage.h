// The datagrams of a live class: short ASCII texts, fields joined by ",",
// always starting with "1b2a3e,". Building and reading them touches no
// socket, so every rule here can be checked (and fuzzed) on its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum ClassModeMessageCode {
    kClassModeDiscover = 0,       // teacher → everyone: classCode, bookId
    kClassModeJoin = 1,           // pupil → teacher: userId, username
    kClassModeJoined = 2,         // teacher → pupil: nothing
    kClassModeStartPractice = 3,  // teacher → everyone: classCode, bookId, chapter, section, practice
    kClassModeAnswer = 4,         // pupil → teacher: userId, question, result
    kClassModeAnswerAck = 5,      // teacher → pupil: question
};

namespace classmode {

// The class code both editions carry.
constexpr int kClassCode = 804715;
// A receiver reads at most this many bytes of a datagram; the rest of a
// longer one is lost.
constexpr std::size_t kMaxDatagram = 1024;
// Questions of one practice are numbered from 1; no practice comes near
// this many, so a larger number is not an answer.
constexpr int kMaxQuestion = 1000;

// The integer rules of the wire: leading blanks, an optional sign, then
// digits up to the first other character; no digits reads 0. A value out of
// the int range is held at the nearest end of it.
int readInt(std::string_view field);

}  // namespace classmode

// One datagram, read. Only the fields of its code carry meaning.
struct ClassModeMessage {
    ClassModeMessageCode code = kClassModeDiscover;
    int classCode = 0;     // Discover, StartPractice
    int bookId = 0;        // Discover, StartPractice
    int userId = 0;        // Join, Answer
    std::string username;  // Join: field 3 as sent (a comma in a name cuts it there)
    int chapter = 0;       // StartPractice, 1-based
    int section = 0;       // StartPractice, 1-based
    int practice = 0;      // StartPractice, 1-based
    int question = 0;      // Answer, AnswerAck, 1-based
    int result = 0;        // Answer: 1 right, 0 wrong

    static std::string discover(int classCode, int bookId);
    static std::string join(int userId, const std::string& username);
    static std::string joined();
    static std::string startPractice(int classCode, int bookId, int chapter, int section, int practice);
    static std::string answer(int userId, int question, int result);
    static std::string answerAck(int question);

    // Reads the first kMaxDatagram bytes of a received datagram. Nothing
    // comes back for a text without the prefix, with a code field that is
    // not exactly one of the six digits, with fewer fields than its code
    // needs, or with numbers that cannot be what they stand for (a practice,
    // chapter, section or question below 1, a question above kMaxQuestion, a
    // result other than 0 or 1). Extra fields are allowed.
    static std::optional<ClassModeMessage> parse(const char* data, std::size_t size);
    static std::optional<ClassModeMessage> parse(std::string_view text) { return parse(text.data(), text.size()); }
};
