/*
 * Clears out half-written book and picture files in two sweeps: the folders directly under the
 * writable path whose names pass isBookFolder, then the one picture folder. Both go through
 * removeFiles, which deletes the regular files whose names pass the given test. The filesystem
 * calls here report through error codes, so a folder that is absent or unreadable ends its loop
 * and adds 0 to the count.
 */
#include "DownloadLeftovers.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "cocos2d.h"

namespace fs = std::filesystem;

namespace {

bool allDigits(const std::string& text, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

bool isBookFolder(const std::string& name)
{
    const std::string prefix = "syllabus_";
    if (name == "teacherbooks") return true;
    // allDigits is true for an empty range, so the size test is what rejects a bare "syllabus_".
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           allDigits(name, prefix.size(), name.size());
}

bool endsWith(const std::string& text, const std::string& end)
{
    // Strictly longer, so a file named just ".part" does not match.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Removes the regular files of folder whose names pass the test.
template <class Test>
int removeFiles(const fs::path& folder, Test test)
{
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (!it->is_regular_file(kind) || !test(it->path().filename().string())) continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) {
            cocos2d::CCLog("Removed the leftover of an interrupted download: %s", it->path().c_str());
            ++removed;
        }
    }
    return removed;
}

}  // namespace

// In "book_12.json.tmp345" the middle is found at 7, so "12" and "345" are tested as digits. A
// finished "book_12.json" has no such middle and is kept.
bool isInterruptedBookWrite(const std::string& fileName)
{
    const std::string prefix = "book_";
    const std::string middle = ".json.tmp";
    if (fileName.compare(0, prefix.size(), prefix) != 0) return false;
    const size_t at = fileName.find(middle, prefix.size());
    if (at == std::string::npos || at == prefix.size()) return false;
    return allDigits(fileName, prefix.size(), at) && allDigits(fileName, at + middle.size(), fileName.size());
}

int removeInterruptedDownloads(const std::string& writablePath)
{
    if (writablePath.empty()) return 0;
    const fs::path root(writablePath);
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->is_directory(kind) && isBookFolder(it->path().filename().string()))
            removed += removeFiles(it->path(), isInterruptedBookWrite);
    }
    removed += removeFiles(root / "resource" / "server" / "exerciseImgs",
                           [](const std::string& name) { return endsWith(name, ".part"); });
    return removed;
}
