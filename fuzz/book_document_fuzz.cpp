// A downloaded book file: loading it and walking chapters, sections,
// practices and questions by number never crashes, whatever the file holds.
#include <string>

#include "FuzzSupport.h"
#include "learning/BookDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The file's text as load reads it, straight from memory.
    Json::Value book;
    std::string errors;
    BookDocument::LoadResult result =
        BookDocument::parse(std::string(reinterpret_cast<const char*>(data), size), book, &errors);
    if (result != BookDocument::LoadResult::Loaded) return 0;
    int chapters = BookDocument::chapterCount(book);
    for (int c = 0; c <= chapters + 1 && c < 50; ++c) {
        const Json::Value& chapter = BookDocument::chapterAt(book, c);
        (void)jsonText(jsonMember(chapter, "name"));
        int sections = BookDocument::sectionCount(chapter);
        for (int s = 0; s <= sections + 1 && s < 50; ++s) {
            const Json::Value& section = BookDocument::sectionAt(book, c, s);
            int practices = BookDocument::practiceCount(section);
            for (int p = 0; p <= practices + 1 && p < 50; ++p) {
                const Json::Value& practice = BookDocument::practiceAt(book, c, s, p);
                (void)jsonInt(jsonMember(practice, "id"));
                int questions = BookDocument::questionCount(practice);
                for (int q = 0; q <= questions + 1 && q < 50; ++q)
                    (void)jsonText(jsonMember(BookDocument::questionAt(practice, q), "type"));
            }
        }
    }
    return 0;
}
