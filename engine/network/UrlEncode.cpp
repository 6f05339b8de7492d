/*
 * Turns values into percent-encoded text and joins them to names as "name=value" pairs for queries
 * and POST bodies. The ValueEncoding passed in decides which bytes stay readable, and the list
 * overload builds each pair through the single-pair one. Names are copied as they are, so callers
 * must pass names that need no escaping.
 */
#include "network/UrlEncode.h"

namespace cocos2d {
namespace extension {

static bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string urlEncodeValue(const std::string& value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the worst case, so appending never outgrows the reserved space.
    out.reserve(value.size() * 3);
    // The unsigned type keeps bytes above 0x7F from turning negative as indexes: 0xE9 gives 14 and
    // 9, hence "%E9".
    for (unsigned char c : value) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string formEncodeValue(const std::string& value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Room for one escape in sixteen bytes, as each adds two characters; with more, the string
    // simply grows.
    out.reserve(value.size() + value.size() / 8);
    for (unsigned char c : value) {
        const bool misread = c <= 0x20 || c >= 0x7F || c == '%' || c == '&' || c == '+' || c == '=' || c == ';' ||
                             c == '#';
        if (misread) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string formBody(const std::string& name, const std::string& value, ValueEncoding encoding)
{
    return name + "=" + (encoding == ValueEncoding::Query ? urlEncodeValue(value) : formEncodeValue(value));
}

std::string formBody(const FormFields& fields, ValueEncoding encoding)
{
    std::string body;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) body += '&';
        body += formBody(fields[i].first, fields[i].second, encoding);
    }
    return body;
}

}  // namespace extension
}  // namespace cocos2d
