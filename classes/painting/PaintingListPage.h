// A page of the painting list read from its bytes a bounded number of rows at
// a time. A page may list a million paintings, and a chain stores ten
// thousand at most: read whole, the rows past those would hold a gigabyte.
// Here every row is parsed by itself: the page is checked whole (it is JSON
// as the program's reading of replies takes it, or it is no answer at all),
// every member but the rows is kept as the reply, and of the rows only those
// asked for are kept; the others are let go as soon as they are checked, and
// the next rows are read from the same bytes when they are wanted.
//
// Works on bytes that stay in place meanwhile and touches nothing of the
// engine: a worker reads the page.
#pragma once

#include <cstddef>
#include <vector>

#include <json/json.h>

class PaintingListPage {
public:
    // The most values the rows kept by one reading and the rest of the reply
    // may hold together, and any one row: parsed, a value takes up to 160
    // bytes, and the page's bytes (up to its 150 MB bound) stay held while it
    // is read. Ten thousand real rows hold about 150,000. Rows whose values
    // would pass it wait for the next reading; a row or a reply holding more
    // by itself makes the page no answer.
    static constexpr size_t kMostValues = 1000000;

    struct Row {
        // The element of "drawings" as the page gives it, without a "data"
        // text longer than any painting (PaintingData::kLongestText).
        Json::Value painting;
        // The size of the data dropped from it, or 0.
        size_t droppedBytes = 0;
    };

    // Reads the page from `begin` to `end`, which stay unchanged until the
    // last rows are read, and keeps its first `mostRows` rows. False when
    // the bytes are no JSON object beginning with "{", as a whole reading
    // would find them.
    bool read(const char* begin, const char* end, size_t mostRows);
    // The next rows after those kept so far, at most `mostRows`, in place of
    // those: false when no row was left.
    bool readMore(size_t mostRows);
    // Rows not read yet.
    bool hasMoreRows() const { return resumeAt_ != nullptr; }

    // Once read: the page as a whole reading gives it, but with "drawings"
    // an empty array when it is one (the last "drawings" member counts, as
    // it does in a whole reading).
    Json::Value& reply() { return reply_; }
    // The rows kept by the last read or readMore, in the page's order.
    std::vector<Row>& rows() { return rows_; }

private:
    // read's work; on false read lets go of what it kept.
    bool readWhole(const char* begin, const char* end, size_t mostRows);
    // Keeps the row, its overlong data dropped.
    void keep(Json::Value& element);

    const char* end_ = nullptr;
    // Where the first row not read yet begins (its separator read), or null.
    const char* resumeAt_ = nullptr;
    Json::Value reply_;
    std::vector<Row> rows_;
};
