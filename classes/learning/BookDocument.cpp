/*
 * Builds the path of a book's file, writes and reads that file, and walks the parsed JSON by
 * chapter, section, practice and question number. The edition picks one of two folder layouts; the
 * paths are relative, and exists, save and load complete them through fullPath. load reads the
 * text and leaves the rest to parse, so text already in memory can take the same route without the
 * disk. The lookups build on one another from chapterAt down to practiceAt.
 */
#include "BookDocument.h"

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "app/Globals.h"
#include "app/ReplyReader.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace BookDocument {

std::string pupilRelativePath(int syllabusId, int bookId)
{
    // Two ints at their longest, eleven characters each with the sign, make a path of 42
    // characters, so 64 hold it with its ending zero byte.
    char buf[64];
    std::snprintf(buf, sizeof buf, "syllabus_%d/book_%d.json", syllabusId, bookId);
    return buf;
}

std::string teacherRelativePath(int bookId)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "teacherbooks/book_%d.json", bookId);
    return buf;
}

std::string relativePath(int syllabusId, int bookId)
{
    return isTeacherEdition ? teacherRelativePath(bookId) : pupilRelativePath(syllabusId, bookId);
}

// The teacher edition needs a book id alone; syllabusId then stays 0, which its path ignores.
// Zeroing both first means an early return leaves no old syllabus id with the caller.
bool currentIds(int& syllabusId, int& bookId)
{
    syllabusId = 0;
    bookId = 0;
    if (!cocos2d::parseDecimalId(currentBookId, bookId)) return false;
    return isTeacherEdition || cocos2d::parseDecimalId(currentSyllabusId, syllabusId);
}

std::string currentRelativePath()
{
    // Built from numbers only: the ids came from the service, and text in
    // them ("../", "/", a zero byte) must never become part of a path.
    int syllabusId = 0, bookId = 0;
    if (!currentIds(syllabusId, bookId)) return std::string();
    return relativePath(syllabusId, bookId);
}

std::string fullPath(const std::string& relative)
{
    return CCFileUtils::sharedFileUtils()->getWritablePath() + relative;
}

bool exists(const std::string& relative)
{
    FILE* f = std::fopen(fullPath(relative).c_str(), "r");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool save(const std::string& text, const std::string& relative)
{
    if (!Utils::isSafeRelativePath(relative)) {
        CCLog("BookDocument::save: refused the path \"%s\"", relative.c_str());
        return false;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    const std::string full = fullPath(relative);
    const size_t slash = full.rfind('/');
    // For "syllabus_3/book_12.json" the folder made is the full path up to and including
    // "syllabus_3/".
    if (slash != std::string::npos) Utils::makeDirectory(full.substr(0, slash + 1));
    // Text up to the first zero byte, as a C string writer would store it.
    const std::string content(text.c_str());
    return files->writeFileAtomically(full, content, true);
}

LoadResult load(const std::string& relative, Json::Value& out, std::string* errors)
{
    std::string text;
    if (!CCFileUtils::sharedFileUtils()->readFile(fullPath(relative), text)) return LoadResult::Missing;
    return parse(text, out, errors);
}

LoadResult parse(const std::string& text, Json::Value& out, std::string* errors)
{
    Json::Value parsed;
    // Parsing into a local value is what keeps `out` intact when the text is bad.
    if (!cocos2d::parseJsonText(text, parsed, errors)) return LoadResult::Unparsable;
    // Moved, not copied, and what `out` held is freed beside the frames: a
    // book may run to megabytes.
    out.swap(parsed);
    releaseInBackground(parsed);
    return LoadResult::Loaded;
}

// Chapter 1 is element 0. A level that is not there reads as null, and a lookup in null gives null
// again, so the deeper lookups need no checks between their steps.
const Json::Value& chapterAt(const Json::Value& book, int chapter)
{
    return jsonElement(jsonMember(book, "chapters"), chapter - 1);
}

const Json::Value& sectionAt(const Json::Value& book, int chapter, int section)
{
    return jsonElement(jsonMember(chapterAt(book, chapter), "sections"), section - 1);
}

const Json::Value& practiceAt(const Json::Value& book, int chapter, int section, int practice)
{
    return jsonElement(jsonMember(sectionAt(book, chapter, section), "practices"), practice - 1);
}

const Json::Value& questionAt(const Json::Value& practice, int question)
{
    return jsonElement(jsonMember(practice, "questions"), question - 1);
}

int chapterCount(const Json::Value& book) { return jsonCount(jsonMember(book, "chapters")); }
int sectionCount(const Json::Value& chapter) { return jsonCount(jsonMember(chapter, "sections")); }
int practiceCount(const Json::Value& section) { return jsonCount(jsonMember(section, "practices")); }
int questionCount(const Json::Value& practice) { return jsonCount(jsonMember(practice, "questions")); }

}  // namespace BookDocument
