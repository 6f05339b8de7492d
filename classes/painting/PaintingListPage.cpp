#include "painting/PaintingListPage.h"

#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "base/CCJsonText.h"
#include "painting/PaintingData.h"

namespace {

// The nesting the program's JSON reader allows (jsoncpp's default): a
// document holding a value this deep in containers is no JSON to it.
const size_t kReaderDepth = 1000;
// A row of the page lies two containers deep (the reply, its "drawings").
const size_t kRowDepth = 2;
const size_t kMostValues = PaintingListPage::kMostValues;

enum class Token {
    ObjectBegin,
    ObjectEnd,
    ArrayBegin,
    ArrayEnd,
    String,
    Number,
    Literal,
    ArraySeparator,
    MemberSeparator,
    Comment,
    End,
    Error,
};

// The tokens of JSON text as the program's reader (jsoncpp's, comments
// allowed, no single quotes or special numbers) reads them, to the byte: the
// structure found here is the structure it finds, and a piece cut at a
// value's ends is read by it as it reads that value within the whole.
class Tokens {
public:
    Tokens(const char* at, const char* end) : at_(at), end_(end) {}

    const char* at() const { return at_; }
    bool atEnd() const { return at_ == end_; }

    void skipSpaces()
    {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\r' || *at_ == '\n')) ++at_;
    }

    // The next token; `start` is where it begins.
    Token next(const char*& start)
    {
        skipSpaces();
        start = at_;
        switch (get()) {
        case '{':
            return Token::ObjectBegin;
        case '}':
            return Token::ObjectEnd;
        case '[':
            return Token::ArrayBegin;
        case ']':
            return Token::ArrayEnd;
        case '"':
            return string() ? Token::String : Token::Error;
        case '/':
            return comment() ? Token::Comment : Token::Error;
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            number();
            return Token::Number;
        case '-':
        case '+':
            if (at_ != end_ && *at_ == 'I') {  // an infinity, which the reader refuses
                ++at_;
                return Token::Error;
            }
            number();
            return Token::Number;
        case 't':
            return match("rue", 3) ? Token::Literal : Token::Error;
        case 'f':
            return match("alse", 4) ? Token::Literal : Token::Error;
        case 'n':
            return match("ull", 3) ? Token::Literal : Token::Error;
        case ',':
            return Token::ArraySeparator;
        case ':':
            return Token::MemberSeparator;
        case 0:  // the end, or a zero byte, which the reader takes for the end
            return Token::End;
        default:
            return Token::Error;
        }
    }

    Token nextAfterComments(const char*& start)
    {
        Token token;
        do token = next(start);
        while (token == Token::Comment);
        return token;
    }

    // Moves past the rest of a value whose first token was `first`: false
    // when that is no value's start, or its brackets do not close (or nest
    // deeper than the reader allows). Whether what lies between is JSON the
    // reader decides when it reads the value.
    bool skipRest(Token first)
    {
        if (first == Token::String || first == Token::Number || first == Token::Literal) return true;
        if (first != Token::ObjectBegin && first != Token::ArrayBegin) return false;
        std::string open(1, first == Token::ObjectBegin ? '}' : ']');
        const char* start = nullptr;
        while (!open.empty()) {
            switch (next(start)) {
            case Token::ObjectBegin:
            case Token::ArrayBegin:
                if (open.size() >= kReaderDepth) return false;
                open += *start == '{' ? '}' : ']';
                break;
            case Token::ObjectEnd:
            case Token::ArrayEnd:
                if (open.back() != *start) return false;
                open.pop_back();
                break;
            case Token::End:
                if (start == end_) return false;
                break;
            default:
                break;
            }
        }
        return true;
    }

private:
    char get() { return at_ == end_ ? 0 : *at_++; }

    bool match(const char* pattern, int length)
    {
        if (end_ - at_ < length || std::memcmp(at_, pattern, size_t(length)) != 0) return false;
        at_ += length;
        return true;
    }

    bool string()
    {
        char c = 0;
        while (at_ != end_) {
            c = get();
            if (c == '\\')
                get();
            else if (c == '"')
                break;
        }
        return c == '"';
    }

    bool comment()
    {
        const char kind = get();
        if (kind == '*') {
            while (at_ + 1 < end_) {
                if (get() == '*' && *at_ == '/') break;
            }
            return get() == '/';
        }
        if (kind != '/') return false;
        while (at_ != end_) {
            const char c = get();
            if (c == '\n') break;
            if (c == '\r') {
                if (at_ != end_ && *at_ == '\n') get();
                break;
            }
        }
        return true;
    }

    void number()
    {
        const char* p = at_;
        char c = '0';
        while (c >= '0' && c <= '9') c = (at_ = p) < end_ ? *p++ : '\0';
        if (c == '.') {
            c = (at_ = p) < end_ ? *p++ : '\0';
            while (c >= '0' && c <= '9') c = (at_ = p) < end_ ? *p++ : '\0';
        }
        if (c == 'e' || c == 'E') {
            c = (at_ = p) < end_ ? *p++ : '\0';
            if (c == '+' || c == '-') c = (at_ = p) < end_ ? *p++ : '\0';
            while (c >= '0' && c <= '9') c = (at_ = p) < end_ ? *p++ : '\0';
        }
    }

    const char* at_;
    const char* end_;
};

// Reads one value cut from the page, as the program's reader reads it in its
// place: the same settings, and the nesting the page's own containers take.
class PieceReader {
public:
    PieceReader()
    {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["failIfExtra"] = true;
        builder["stackLimit"] = static_cast<Json::UInt>(kReaderDepth - kRowDepth);
        reader_.reset(builder.newCharReader());
    }

    bool read(const char* begin, const char* end, Json::Value& out)
    {
        try {
            if (reader_->parse(begin, end, &out, nullptr)) return true;
        } catch (const std::exception&) {
            // past the nesting it allows, jsoncpp throws
        }
        out = Json::Value();
        return false;
    }

private:
    std::unique_ptr<Json::CharReader> reader_;
};

// Whether a member's name (its token, quotes included) reads "drawings";
// false when the name is no string the reader can read.
bool readName(const char* begin, const char* end, bool& isRows)
{
    static const char kRows[] = "\"drawings\"";
    if (!std::memchr(begin, '\\', size_t(end - begin))) {
        isRows = size_t(end - begin) == sizeof kRows - 1 && std::memcmp(begin, kRows, sizeof kRows - 1) == 0;
        return true;
    }
    Json::Value name;
    if (!cocos2d::parseJsonText(begin, end, name) || !name.isString()) return false;
    isRows = name.asString() == "drawings";
    return true;
}

}  // namespace

void PaintingListPage::keep(Json::Value& element)
{
    Row row;
    row.painting.swap(element);
    // A data text longer than any painting is dropped here, on the worker,
    // so the main thread never copies or frees megabytes. The row is still
    // stored, without data: the download moves on past it, and its painting
    // shows as one that cannot be opened.
    if (row.painting.isObject()) {
        const Json::Value* data = row.painting.find("data", "data" + 4);
        const char* begin = nullptr;
        const char* end = nullptr;
        if (data && data->isString() && data->getString(&begin, &end) &&
            static_cast<size_t>(end - begin) > PaintingData::kLongestText) {
            row.droppedBytes = static_cast<size_t>(end - begin);
            row.painting.removeMember("data");
        }
    }
    rows_.push_back(std::move(row));
}

bool PaintingListPage::read(const char* begin, const char* end, size_t mostRows)
{
    end_ = end;
    if (readWhole(begin, end, mostRows)) return true;
    // No answer: nothing of it is kept, and nothing is left to read.
    reply_ = Json::Value();
    rows_.clear();
    resumeAt_ = nullptr;
    return false;
}

bool PaintingListPage::readWhole(const char* begin, const char* end, size_t mostRows)
{
    resumeAt_ = nullptr;
    reply_ = Json::Value();
    rows_.clear();
    if (!begin || end <= begin || *begin != '{') return false;

    // The reply's members as the reader's object reading goes over them,
    // its leniency included (a trailing comma; a name after a comment
    // without a comma); the text of every member but the rows is kept for
    // the reader.
    PieceReader pieces;
    size_t valuesLeft = kMostValues;
    Tokens tokens(begin, end);
    const char* start = nullptr;
    tokens.next(start);
    std::string rest;
    const char* copiedFrom = begin;
    for (;;) {
        Token token = tokens.next(start);
        while (token == Token::Comment) token = tokens.next(start);
        if (token == Token::ObjectEnd) break;
        if (token != Token::String) return false;
        bool isRows = false;
        if (!readName(start, tokens.at(), isRows)) return false;
        if (tokens.next(start) != Token::MemberSeparator) return false;
        token = tokens.nextAfterComments(start);
        if (isRows) {
            // A later "drawings" takes the place of an earlier one.
            rows_.clear();
            resumeAt_ = nullptr;
        }
        if (isRows && token == Token::ArrayBegin) {
            rest.append(copiedFrom, tokens.at());
            // The rows as the reader's array reading goes over them; each is
            // read by itself, kept while fewer than mostRows are and their
            // values fit the allowance; from the first that does not, each
            // is only checked and let go, and the next reading begins there.
            bool keeping = true;
            for (;;) {
                tokens.skipSpaces();
                if (!tokens.atEnd() && *tokens.at() == ']') {
                    tokens.next(start);
                    break;
                }
                const char* rowAt = tokens.at();
                const Token first = tokens.nextAfterComments(start);
                if (!tokens.skipRest(first)) return false;
                // Counted before it is parsed; a row let go at once may take
                // the whole allowance by itself.
                const size_t values = cocos2d::jsonValuesAtMost(start, tokens.at(), kMostValues);
                if (values > kMostValues) return false;
                if (keeping && (rows_.size() == mostRows || values > valuesLeft)) {
                    keeping = false;
                    resumeAt_ = rowAt;
                }
                Json::Value element;
                if (!pieces.read(start, tokens.at(), element)) return false;
                if (keeping) {
                    valuesLeft -= values;
                    keep(element);
                }
                const Token separator = tokens.nextAfterComments(start);
                if (separator == Token::ArrayEnd) break;
                if (separator != Token::ArraySeparator) return false;
            }
            copiedFrom = tokens.at() - 1;
        } else if (!tokens.skipRest(token)) {
            return false;
        }
        token = tokens.next(start);
        if (token != Token::ObjectEnd && token != Token::ArraySeparator && token != Token::Comment) return false;
        while (token == Token::Comment) token = tokens.next(start);
        if (token == Token::ObjectEnd) break;
    }
    // What follows the reply is not read, as the reader does not read it.
    rest.append(copiedFrom, tokens.at());
    return cocos2d::parseJsonText(rest, reply_, nullptr, valuesLeft) && reply_.isObject();
}

bool PaintingListPage::readMore(size_t mostRows)
{
    rows_.clear();
    if (!resumeAt_) return false;
    // The page was read whole once: its rows are JSON.
    PieceReader pieces;
    size_t valuesLeft = kMostValues;
    Tokens tokens(resumeAt_, end_);
    resumeAt_ = nullptr;
    const char* start = nullptr;
    for (size_t index = 0;; ++index) {
        tokens.skipSpaces();
        if (!tokens.atEnd() && *tokens.at() == ']') break;
        const char* rowAt = tokens.at();
        if (index == mostRows) {
            resumeAt_ = rowAt;
            break;
        }
        const Token first = tokens.nextAfterComments(start);
        if (!tokens.skipRest(first)) break;
        // Rows whose values would pass the allowance wait for the next
        // reading (each fits one by itself: the whole reading checked it).
        const size_t values = cocos2d::jsonValuesAtMost(start, tokens.at(), valuesLeft);
        if (!rows_.empty() && values > valuesLeft) {
            resumeAt_ = rowAt;
            break;
        }
        Json::Value element;
        if (values > valuesLeft || !pieces.read(start, tokens.at(), element)) break;
        valuesLeft -= values;
        keep(element);
        if (tokens.nextAfterComments(start) != Token::ArraySeparator) break;
    }
    return !rows_.empty();
}
