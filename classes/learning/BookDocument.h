// The book file: the "/get_book_content" reply stored as received, one per
// book, under the writable folder ("syllabus_<sid>/book_<bid>.json" in the
// pupil edition, "teacherbooks/book_<bid>.json" in the teacher edition),
// and safe reading of its members.
#pragma once

#include <string>

#include <json/json.h>

#include "base/CCJsonText.h"

// The book's members are read with the shared JSON readers.
using cocos2d::jsonCount;
using cocos2d::jsonElement;
using cocos2d::jsonInt;
using cocos2d::jsonMember;
using cocos2d::jsonText;

namespace BookDocument {

// Relative path of a book file in the running edition (isTeacherEdition).
std::string relativePath(int syllabusId, int bookId);
// The current book's ids from the text globals currentBookId and (pupil
// edition) currentSyllabusId; false when one is not a plain decimal id.
bool currentIds(int& syllabusId, int& bookId);
// relativePath of currentIds; "" when the globals hold no valid ids.
std::string currentRelativePath();
// The pupil layout whatever the edition: "syllabus_%d/book_%d.json".
std::string pupilRelativePath(int syllabusId, int bookId);
// "teacherbooks/book_%d.json".
std::string teacherRelativePath(int bookId);
// Writable path + relativePath.
std::string fullPath(const std::string& relativePath);

// True when the file opens for reading (what makes a book downloaded).
bool exists(const std::string& relativePath);

// Writes text up to its first zero byte to writable path + relativePath,
// creating the book's folder first; written to a temporary file and renamed
// so an interrupted write never leaves half a book. False when it fails.
bool save(const std::string& text, const std::string& relativePath);

enum class LoadResult { Loaded, Missing, Unparsable };
// Reads and parses a book file. On Missing or
// Unparsable `out` is left as it was; `errors` gets the reader's messages.
LoadResult load(const std::string& relativePath, Json::Value& out, std::string* errors = nullptr);
// What load does with the file's text once read: Loaded or Unparsable.
LoadResult parse(const std::string& text, Json::Value& out, std::string* errors = nullptr);

// bookDocument["chapters"][c-1]["sections"][s-1]["practices"][p-1] with
// 1-based numbers; null when any index is outside its array.
const Json::Value& chapterAt(const Json::Value& book, int chapter);
const Json::Value& sectionAt(const Json::Value& book, int chapter, int section);
const Json::Value& practiceAt(const Json::Value& book, int chapter, int section, int practice);
const Json::Value& questionAt(const Json::Value& practice, int question);

int chapterCount(const Json::Value& book);
int sectionCount(const Json::Value& chapter);
int practiceCount(const Json::Value& section);
int questionCount(const Json::Value& practice);

}  // namespace BookDocument
