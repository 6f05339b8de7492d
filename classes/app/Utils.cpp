#include "app/Utils.h"

#include "base/CCJsonText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "labels/CCTextLayout.h"
#include "network/UrlEncode.h"

USING_NS_CC;

const std::string base64Chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const unsigned char* bytes, unsigned length)
{
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    unsigned i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += base64Chars[(group >> 18) & 0x3f];
        out += base64Chars[(group >> 12) & 0x3f];
        out += base64Chars[(group >> 6) & 0x3f];
        out += base64Chars[group & 0x3f];
    }
    const unsigned rest = length - i;
    if (rest > 0) {
        unsigned group = bytes[i] << 16;
        if (rest == 2) group |= bytes[i + 1] << 8;
        out += base64Chars[(group >> 18) & 0x3f];
        out += base64Chars[(group >> 12) & 0x3f];
        out += rest == 2 ? base64Chars[(group >> 6) & 0x3f] : '=';
        out += '=';
    }
    return out;
}

namespace {

bool isBase64Char(unsigned char c) { return std::isalnum(c) || c == '+' || c == '/'; }

}  // namespace

std::string base64Decode(const std::string& text)
{
    // Tolerant: stops at the end, at "=" or at the first byte outside the
    // alphabet; a dangling single character gives nothing.
    std::string out;
    unsigned values[4];
    int filled = 0;
    for (unsigned char c : text) {
        if (c == '=' || !isBase64Char(c)) break;
        values[filled++] = static_cast<unsigned>(base64Chars.find(static_cast<char>(c)));
        if (filled == 4) {
            const unsigned group = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
            out += static_cast<char>((group >> 16) & 0xff);
            out += static_cast<char>((group >> 8) & 0xff);
            out += static_cast<char>(group & 0xff);
            filled = 0;
        }
    }
    if (filled >= 2) {
        unsigned group = (values[0] << 18) | (values[1] << 12);
        if (filled == 3) group |= values[2] << 6;
        out += static_cast<char>((group >> 16) & 0xff);
        if (filled == 3) out += static_cast<char>((group >> 8) & 0xff);
    }
    return out;
}

std::string formatInt(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%i", value);
    return buffer;
}

std::vector<std::string> splitString(std::string text, std::string separator, TrailingSeparator trailing)
{
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    const bool endsWithSeparator = text.size() >= separator.size() &&
                                   text.compare(text.size() - separator.size(), separator.size(), separator) == 0;
    if (trailing == TrailingSeparator::EmptyPiece || !endsWithSeparator) text += separator;
    std::string::size_type position = 0;
    for (;;) {
        const std::string::size_type found = text.find(separator, position);
        if (found == std::string::npos) break;
        pieces.push_back(text.substr(position, found - position));
        position = found + separator.size();
    }
    return pieces;
}

bool isFileInWritablePath(std::string relativePath)
{
    const std::string full = CCFileUtils::sharedFileUtils()->getWritablePath() + relativePath;
    return access(full.c_str(), F_OK) == 0;
}

namespace {

std::string storedText(const char* key)
{
    return base64Decode(CCUserDefault::sharedUserDefault()->getStringForKey(key));
}

void storeText(const char* key, const std::string& text)
{
    CCUserDefault::sharedUserDefault()->setStringForKey(
        key, base64Encode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size())));
}

bool parseJson(const std::string& text, Json::Value& out) { return cocos2d::parseJsonText(text, out); }

}  // namespace

void Utils::base_bool_encode(const char* key, bool value) { storeText(key, value ? "true" : "false"); }

bool Utils::base_bool_decode(const char* key, bool defaultValue)
{
    const std::string stored = CCUserDefault::sharedUserDefault()->getStringForKey(key);
    if (stored.empty()) return defaultValue;
    return base64Decode(stored) == "true";
}

void Utils::base_int_encode(const char* key, int value) { storeText(key, formatInt(value)); }

int Utils::base_int_decode(const char* key, int defaultValue)
{
    const std::string text = storedText(key);
    if (text.empty()) return defaultValue;
    const double number = std::atof(text.c_str());
    // A stored number outside int's range (a damaged or edited file) cannot
    // be converted: the caller's default stands for it.
    if (!(number > -2147483649.0 && number < 2147483648.0)) return defaultValue;
    const int result = static_cast<int>(number);
    CCLog("Utils::base_int_decode \nen:%s\nde:%d", text.c_str(), result);
    return result;
}

void Utils::base_string_encode(const char* key, std::string value) { storeText(key, value); }

std::string Utils::base_string_decode(const char* key) { return storedText(key); }

void Utils::base_json_encode(Json::Value value, std::string key)
{
    Json::StyledWriter writer;
    storeText(key.c_str(), writer.write(value));
    CCUserDefault::sharedUserDefault()->flush();
}

Json::Value Utils::base_json_decode(std::string key)
{
    Json::Value value;
    if (!parseJson(storedText(key.c_str()), value)) {
        value = Json::Value(Json::objectValue);
    }
    return value;
}

Json::Value Utils::readUserList()
{
    Json::Value list = base_json_decode("setting");
    if (!list.isArray()) return Json::Value(Json::arrayValue);
    return list;
}

bool Utils::setCurrentUserMember(const std::string& member, const Json::Value& value)
{
    Json::Value list = readUserList();
    const int index = base_int_decode("current_user", 0) - 1;
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[index].isObject()) {
        CCLog("Utils::setCurrentUserMember: no user at %d for \"%s\"", index + 1, member.c_str());
        return false;
    }
    list[index][member] = value;
    base_json_encode(list, "setting");
    return true;
}

std::string Utils::buildGetUrl(std::string base, std::map<std::string, std::string> params)
{
    std::string url = base + "?";
    for (const auto& entry : params) {
        url += entry.first;
        url += "=";
        url += urlEncodeValue(entry.second);
        url += "&";
    }
    return url;
}

bool Utils::isJsonValid(std::string body)
{
    Json::Value value;
    return parseJson(body, value);
}

int Utils::getReplyStatus(std::string body)
{
    Json::Value reply;
    if (!parseJson(body, reply)) return 0;
    return replyStatus(reply);
}

int Utils::replyStatus(const Json::Value& reply)
{
    const Json::Value& status = cocos2d::jsonMember(reply, "status");
    if (status.isString()) return cocos2d::textToIntClamped(status.asString());
    return cocos2d::jsonNumberToInt(status, 0);
}

CCSprite* Utils::createLoadingSprite() { return createLoadingSpriteWithOpacity(0); }

CCSprite* Utils::createLoadingSpriteWithOpacity(float opacity)
{
    CCSprite* background = CCSprite::create("pub_loading_bg.png");
    if (!background) return nullptr;
    background->setColor(ccc3(0, 0, 0));
    background->setOpacity(static_cast<GLubyte>(static_cast<int>(opacity) & 0xff));
    CCSprite* spinner = CCSprite::create("pub_loading.png");
    if (spinner) {
        const CCSize size = background->getContentSize();
        spinner->setPosition(ccp(size.width / 2, size.height / 2));
        background->addChild(spinner);
        spinner->runAction(CCRepeatForever::create(
            CCSequence::create(CCRotateBy::create(0.0f, 45.0f), CCDelayTime::create(0.3f), NULL)));
    }
    return background;
}

void Utils::makeDirectory(std::string path) { mkdir(path.c_str(), 0755); }

bool Utils::isSafeRelativePath(const std::string& relativePath)
{
    if (relativePath.empty() || relativePath.front() == '/' || relativePath.back() == '/') return false;
    if (relativePath.find('\0') != std::string::npos) return false;
    for (const std::string& level : splitString(relativePath, "/"))
        if (level == ".." || level == ".") return false;
    return true;
}

bool Utils::saveToWritablePath(const std::string& content, std::string relativePath)
{
    if (!isSafeRelativePath(relativePath)) {
        CCLog("Utils::saveToWritablePath: refused the path \"%s\"", relativePath.c_str());
        return false;
    }
    const std::string base = CCFileUtils::sharedFileUtils()->getWritablePath();
    const std::string full = base + relativePath;
    CCLog("Utils:: %s", full.c_str());
    // The text ends at its first zero byte, as a C string would. Written
    // beside the target and renamed over it (the folders below the writable
    // folder made first), so a failed write never leaves half a file where
    // the old one was. Not flushed to the disk: these documents are saved
    // often, and the rename already protects them from an ended program.
    // A book of megabytes is written as it is, without a copy.
    const size_t zero = content.find('\0');
    if (zero != std::string::npos)
        return CCFileUtils::sharedFileUtils()->writeFileAtomically(full, content.substr(0, zero), false);
    return CCFileUtils::sharedFileUtils()->writeFileAtomically(full, content, false);
}

std::string Utils::capReplyText(const std::string& text, size_t maxCharacters)
{
    // Counted in UTF-8 characters and cut only between them. A character
    // takes at most four bytes: bytes that are no UTF-8 (a run of
    // continuation bytes) are cut by that length.
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (i == 4 * maxCharacters || (!continuation && characters == maxCharacters))
            return text.substr(0, i) + "\u2026";
        if (!continuation) ++characters;
    }
    return text;
}

std::string Utils::capReplyMember(const Json::Value& member, size_t maxCharacters)
{
    // A character takes four bytes at most: this many hold more characters
    // than are kept, so a longer text is still marked as cut.
    return capReplyText(cocos2d::jsonTextPrefix(member, 4 * maxCharacters + 4), maxCharacters);
}

namespace {

// Whether the text's layout stays inside the cell (pixel sizes).
bool fitsCell(const std::string& text, const TextStyle& style, int width, int height)
{
    const TextLayout layout = layoutText(text, style);
    if (layout.textWidth > width) return false;
    // A one-line cell takes no line break either.
    return height > 0 ? layout.textHeight <= height : layout.lines.size() <= 1;
}

}  // namespace

std::string Utils::fitTextToCell(const std::string& text, const char* fontName, float fontSize, float width,
                                 float height)
{
    const float scale = CC_CONTENT_SCALE_FACTOR();
    TextStyle style;
    style.fontName = fontName ? fontName : "";
    style.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    const int widthPixels = static_cast<int>(std::lround(width * scale));
    const int heightPixels = height > 0 ? static_cast<int>(std::lround(height * scale)) : 0;
    if (heightPixels > 0) style.boxWidth = widthPixels;
    if (fitsCell(text, style, widthPixels, heightPixels)) return text;
    // The longest cut that fits, by halving: the layouts of a few cuts cost
    // less than drawing the whole text once.
    size_t characters = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    size_t low = 0, high = characters;  // low fits (or is 0), high does not
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (fitsCell(capReplyText(text, middle), style, widthPixels, heightPixels))
            low = middle;
        else
            high = middle;
    }
    return capReplyText(text, low);
}

namespace {

bool isSecretName(const std::string& name)
{
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "key" || lower.find("password") != std::string::npos;
}

bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

}  // namespace

std::string Utils::maskSecrets(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        // A name: a run of name characters, possibly between quotes.
        if (!isNameCharacter(text[i]) || (i > 0 && isNameCharacter(text[i - 1]))) {
            out += text[i++];
            continue;
        }
        const size_t start = i;
        size_t end = i;
        while (end < n && isNameCharacter(text[end])) ++end;
        out.append(text, start, end - start);
        i = end;
        if (!isSecretName(text.substr(start, end - start))) continue;
        if (i < n && text[i] == '=') {
            // A form pair: the value runs to "&", a blank, a quote or the end.
            out += '=';
            size_t v = i + 1;
            while (v < n && text[v] != '&' && text[v] != '"' && !std::isspace(static_cast<unsigned char>(text[v]))) ++v;
            if (v > i + 1) out += "***";
            i = v;
        } else if (i < n && text[i] == '"' && start > 0 && text[start - 1] == '"') {
            // A JSON member: "name" : "value" (escaped quotes stay inside).
            size_t c = i + 1;
            while (c < n && std::isspace(static_cast<unsigned char>(text[c]))) ++c;
            if (c >= n || text[c] != ':') continue;
            ++c;
            while (c < n && std::isspace(static_cast<unsigned char>(text[c]))) ++c;
            if (c >= n || text[c] != '"') continue;
            size_t v = c + 1;
            while (v < n && text[v] != '"') v += text[v] == '\\' ? 2 : 1;
            if (v > n) v = n;
            out.append(text, i, c + 1 - i);
            out += "***";
            i = v;
        }
    }
    return out;
}
