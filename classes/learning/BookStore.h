// Writing a downloaded book and reading a stored one beside the frames.
//
// A real book is tens of kilobytes, but the service may send tens of
// megabytes, and writing, reading back and parsing that on the main thread
// stops the screen for a second. So a worker writes a downloaded book (to a
// temporary file renamed into place) and parses what it wrote, and the main
// thread gets the parsed book; the chapter list that opens next takes it
// instead of reading the file again. A stored book too long to read at once
// is read and parsed on a worker as well. Each counts as pending work
// (numiko::PendingWork) until the main thread has its result.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <json/json.h>

#include "cocos2d.h"
#include "learning/BookDocument.h"

namespace BookStore {

// Stored books up to this long are read and parsed on the main thread when
// asked for, as a real book takes a millisecond or two; longer ones on a
// worker.
constexpr size_t kReadAtOnceBytes = size_t(1) << 20;

// Writes text (up to its first zero byte) to the writable folder +
// relativePath, its folder made first, and parses it, on a worker; then, on
// the main thread in a later frame, calls whenStored with whether the file was
// written and the book parsed from it (null when it was not written or is no
// JSON). With holdForNextRead (the chapter list opens next) the book is kept
// for the next read of that file (readThen) for as long as the file stays as
// written; else it goes once whenStored has run. `keeper` is kept until
// whenStored has run; whenStored checks itself what it may still show. A
// path that could leave the writable folder is refused at once (whenStored
// is called with false, in a later frame as any other outcome).
void storeThen(std::shared_ptr<const std::string> text, const std::string& relativePath, cocos2d::CCObject* keeper,
               std::function<void(bool written, const Json::Value& book)> whenStored, bool holdForNextRead = true);

// What a reader does with a book the last store kept: takes it (the chapter
// list, which keeps the book), or looks at it and leaves it for the next.
enum class Use { Take, Look };

// Reads the stored book at relativePath as BookDocument::load does and calls
// whenRead with the outcome, the book (null unless Loaded) and the parser's
// messages: at once when the file is missing or short, or when the last
// store of it kept its book; else on the main thread in a later frame, once a
// worker has read and parsed it, and then only while `owner` is still on
// screen (the owner is kept until then). whenRead may take the book apart,
// unless it only looks at a kept one.
using ReadDone = std::function<void(BookDocument::LoadResult result, Json::Value& book, const std::string& errors)>;
void readThen(const std::string& relativePath, cocos2d::CCNode* owner, ReadDone whenRead, Use use = Use::Take);

// Whether a book kept by the last store waits for its file's next read.
bool holdsStoredBook(const std::string& relativePath);

}  // namespace BookStore
