#include "ImageStreamParser.h"

#include <cstdlib>
#include "base/CCJsonText.h"

namespace {

const char kTotal[] = "Total:";
const char kFile[] = "File:";
const char kPath[] = "Path:";
const char kContentLength[] = "Content-Length:";
const char kHeaderEnd[] = "\r\n\r\n";
const char kEndMark[] = ":-)/r/n/r/n(-:";

// The decimal number at text[pos...], after optional blanks. False while the
// number may still be growing (the text ends in it or before it).
bool readTerminatedNumber(const std::string& text, size_t pos, long long& value)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    size_t digits = pos;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == text.size()) return false;
    value = std::atoll(text.substr(pos, digits - pos).c_str());
    return true;
}

}  // namespace

void ImageStreamParser::reset()
{
    receiveBuffer.clear();
    currentFileName.clear();
    inFileHeader = false;
    lengthKnown = false;
    contentLength = 0;
    lengthStart = 0;
    total = -1;
    done = 0;
    endSeen = false;
}

bool ImageStreamParser::isSafeFileName(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name == "." || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool ImageStreamParser::feed(const char* data, size_t size)
{
    if (size) receiveBuffer.append(data, size);

    // The count is read once its digits are complete, so a "Total:" line cut
    // between two blocks is not read too early.
    if (total < 0 && done == 0 && !lengthKnown) {
        size_t t = receiveBuffer.find(kTotal);
        long long value = 0;
        if (t != std::string::npos && readTerminatedNumber(receiveBuffer, t + 6, value))
            total = value < 0 ? 0 : (value > 1000000 ? 1000000 : int(value));
    }

    for (;;) {
        if (!inFileHeader && !lengthKnown) {
            size_t c = receiveBuffer.find(kContentLength);
            if (c != std::string::npos) {
                size_t f = receiveBuffer.find(kFile);
                size_t p = receiveBuffer.find(kPath);
                if (f == std::string::npos || p == std::string::npos || p < f + 6) return false;
                currentFileName = receiveBuffer.substr(f + 5, p - 1 - (f + 5));
                if (!isSafeFileName(currentFileName)) return false;
                inFileHeader = true;
                lengthStart = c + 15;
            } else if (!endSeen && receiveBuffer.find(kEndMark) != std::string::npos) {
                // Searched only between files, never in a file's bytes.
                endSeen = true;
            }
        }

        if (inFileHeader && !lengthKnown) {
            size_t e = receiveBuffer.find(kHeaderEnd, lengthStart);
            if (e == std::string::npos) return receiveBuffer.size() <= kMostHeaderBytes;
            long long length = std::atoll(receiveBuffer.substr(lengthStart, e - lengthStart).c_str());
            if (length < 0 || static_cast<unsigned long long>(length) > kMostFileBytes) return false;
            if (total < 0) {
                // The header ended before the count did: read it from what is
                // dropped with the header.
                size_t t = receiveBuffer.find(kTotal);
                if (t != std::string::npos && t < e) total = cocos2d::textToIntClamped(receiveBuffer.substr(t + 6));
            }
            contentLength = size_t(length);
            receiveBuffer.erase(0, e + 4);
            lengthStart = 0;
            inFileHeader = false;
            lengthKnown = true;
        }

        // Waiting for a header: everything held is header (or what follows
        // the end mark).
        if (!lengthKnown) return receiveBuffer.size() <= kMostHeaderBytes;
        if (receiveBuffer.size() < contentLength) return true;

        std::string bytes = receiveBuffer.substr(0, contentLength);
        receiveBuffer.erase(0, contentLength);
        ++done;
        std::string name;
        name.swap(currentFileName);
        contentLength = 0;
        lengthKnown = false;
        if (onFile) onFile(name, std::move(bytes));
        if (receiveBuffer.empty()) return true;
    }
}
