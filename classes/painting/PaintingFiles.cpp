/*
 * Deletes half-finished picture files by name alone, without opening them. The scan goes through
 * two folders, not their subfolders, and asks the name test about each regular file.
 */
#include "painting/PaintingFiles.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "cocos2d.h"

namespace fs = std::filesystem;

namespace painting_files {

bool isInterruptedPictureWrite(const std::string& fileName)
{
    for (const char* extension : {".png", ".jpg"}) {
        const std::string middle = std::string(extension) + ".tmp";
        const size_t at = fileName.find(middle);
        if (at == std::string::npos || at == 0) continue;
        const size_t digits = at + middle.size();
        // For "a.png.tmp12.png" (15 characters) at is 1, digits 9 and end 11, so "12" is checked.
        // The least size, digits + 5, demands one digit before the last extension: "a.png.tmp.png"
        // is refused.
        const size_t end = fileName.size() - 4;
        if (fileName.size() < digits + 5 || fileName.compare(end, 4, extension) != 0) continue;
        bool allDigits = true;
        for (size_t i = digits; i < end; ++i)
            allDigits = allDigits && std::isdigit(static_cast<unsigned char>(fileName[i]));
        if (allDigits) return true;
    }
    return false;
}

int removeInterruptedPictureWrites(const std::string& writablePath)
{
    // An empty path would turn the second folder into a relative "StepDraw", looked up in the
    // current directory.
    if (writablePath.empty()) return 0;
    int removed = 0;
    for (const fs::path& folder : {fs::path(writablePath), fs::path(writablePath) / "StepDraw"}) {
        // A folder that can't be opened sets this and is passed over; the next starts afresh.
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code kind;
            if (!it->is_regular_file(kind) || !isInterruptedPictureWrite(it->path().filename().string())) continue;
            std::error_code gone;
            if (fs::remove(it->path(), gone)) {
                cocos2d::CCLog("Removed the leftover of an interrupted picture write: %s", it->path().c_str());
                ++removed;
            }
        }
    }
    return removed;
}

}  // namespace painting_files
