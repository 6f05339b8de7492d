/*
 * Gives the harnesses a temporary folder and a UTF-8 check. The first workFolder call creates the
 * folder, quiets the engine log and sets the writable path; later calls just return the stored
 * name, so a harness may call it for these effects alone.
 */
#include "FuzzSupport.h"

#include <fstream>

#include <unistd.h>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

namespace fuzz {
namespace {
std::string g_folder;

void removeFolder()
{
    if (g_folder.empty()) return;
    std::string command = "rm -rf '" + g_folder + "'";
    (void)std::system(command.c_str());
}
}  // namespace

const std::string& workFolder()
{
    if (g_folder.empty()) {
        char pattern[] = "/tmp/numiko-fuzz-XXXXXX";
        // mkdtemp replaces the X's in place, hence the writable array.
        if (!mkdtemp(pattern)) std::abort();
        g_folder = std::string(pattern) + "/";
        // g_folder was constructed before this registration, so it still exists when the handler
        // runs at exit.
        std::atexit(removeFolder);
        cocos2d::CCLogSetQuiet(true);
        cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath(g_folder);
    }
    return g_folder;
}

void writeFile(const std::string& name, const uint8_t* data, size_t size)
{
    std::ofstream out(workFolder() + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool isUtf8(const std::string& text)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        unsigned long code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        // Checked before the loop, which reads length - 1 bytes after the lead byte.
        if (i + length > n) return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        static const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by length: C0 AF gives 0x2F, below the two-byte minimum 0x80, and
        // ED A0 80 gives the surrogate 0xD800, so both fail.
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace fuzz
