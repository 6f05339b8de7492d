// The shared toolbox: values kept in the user defaults (always as base64 of
// their text), request query strings, reply status, the waiting indicator and
// small file and text chores.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

extern const std::string base64Chars;

std::string base64Encode(const unsigned char* bytes, unsigned length);
std::string base64Decode(const std::string& text);

// Decimal text ("%i").
std::string formatInt(int value);

// What a separator at the very end of the text means to splitString.
enum class TrailingSeparator {
    EmptyPiece,  // "a|b|" gives a, b and "" (the text's last entry is empty)
    Ignored,     // "a|b|" gives a and b: texts that end every entry with the separator
};

// Cuts text at every separator; empty pieces inside stay ("a||b" gives a, ""
// and b). An empty text gives one empty piece; an empty separator gives the
// whole text as one piece.
std::vector<std::string> splitString(std::string text, std::string separator,
                                     TrailingSeparator trailing = TrailingSeparator::EmptyPiece);

// True when the writable folder + relativePath exists.
bool isFileInWritablePath(std::string relativePath);

class Utils {
public:
    // User defaults. Only base_json_encode flushes.
    static void base_bool_encode(const char* key, bool value);
    static bool base_bool_decode(const char* key, bool defaultValue);
    static void base_int_encode(const char* key, int value);
    static int base_int_decode(const char* key, int defaultValue);
    static void base_string_encode(const char* key, std::string value);
    static std::string base_string_decode(const char* key);
    static void base_json_encode(Json::Value value, std::string key);
    // The stored document, or an empty object when it is missing or unreadable.
    static Json::Value base_json_decode(std::string key);

    // The user list "setting", always as an array: a missing or damaged
    // document reads as an empty list, so writers can index it safely.
    static Json::Value readUserList();
    // Sets one member of the current user's entry ("current_user" − 1) and
    // stores the list. Returns false, changing nothing, when there is no such
    // entry (no current user, or an index outside the list).
    static bool setCurrentUserMember(const std::string& member, const Json::Value& value);

    // base?k1=v1&k2=v2& with the keys in ascending byte order; values are
    // percent-encoded (alphanumeric values go out unchanged).
    static std::string buildGetUrl(std::string base, std::map<std::string, std::string> params);
    static bool isJsonValid(std::string body);
    // The reply's "status" as an integer: a text is read with atoi, a number
    // as its value; 0 for anything else, a missing member, a reply that is
    // not an object or a body that does not parse.
    static int getReplyStatus(std::string body);
    // The same for a parsed reply: parsing a long reply only for its status
    // would cost a frame, so readers that parse it anyway ask here.
    static int replyStatus(const Json::Value& reply);

    // The waiting indicator: a black background (opacity 0) with a spinner
    // that turns one eighth every 0.3 s. Autoreleased, not yet added.
    static cocos2d::CCSprite* createLoadingSprite();
    static cocos2d::CCSprite* createLoadingSpriteWithOpacity(float opacity);

    // Creates one folder level; an existing folder is no error.
    static void makeDirectory(std::string path);
    // Writes content (up to its first zero byte) to the writable folder +
    // relativePath, creating the folder levels relativePath names first.
    // Refuses (false, nothing written or created) a path that could leave
    // the writable folder: see isSafeRelativePath.
    static bool saveToWritablePath(const std::string& content, std::string relativePath);
    // False for an empty or absolute path, one ending in "/", one holding a
    // zero byte, or one with a "." or ".." level.
    static bool isSafeRelativePath(const std::string& relativePath);

    // Text taken from a reply, cut to at most maxCharacters UTF-8 characters
    // (an ellipsis marks the cut) and 4 × maxCharacters bytes before it is
    // shown or kept: a service may send any length.
    static constexpr size_t kReplyTextLimit = 300;
    static std::string capReplyText(const std::string& text, size_t maxCharacters = kReplyTextLimit);
    // A reply's member as text (cocos2d::jsonText), cut as capReplyText does,
    // and copied only as far as it is kept: a member of megabytes costs no
    // more than one at the limit.
    static std::string capReplyMember(const Json::Value& member, size_t maxCharacters = kReplyTextLimit);
    // The text as it fits a fixed cell of a list, card or table: whole when
    // it fits, else its longest beginning that fits with the same ellipsis
    // as capReplyText. With height 0 the cell is one line `width` points
    // wide; otherwise a box of width x height in which the text wraps.
    static std::string fitTextToCell(const std::string& text, const char* fontName, float fontSize, float width,
                                     float height = 0);

    // The text with every session key and password value replaced by "***",
    // for the log: form pairs ("key=…", "password=…" in addresses and bodies,
    // up to "&", a blank or a quote) and JSON members ("key" : "…"). Names
    // that count: "key" and any name holding "password".
    static std::string maskSecrets(const std::string& text);
};
