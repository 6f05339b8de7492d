/*
 * Implements a reference-counted string object: number parsing, printf-style formatting and
 * creation from raw bytes or files. The static creators return autoreleased objects, and both
 * formatting methods share one helper that sizes its buffer exactly.
 */
#include "base/CCString.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "platform/CCFileUtils.h"
#include "base/CCJsonText.h"

NS_CC_BEGIN

namespace {
std::string vformat(const char* format, va_list ap)
{
    // The measuring pass uses up an argument list, so it gets a copy and the second pass reads the
    // original.
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // One extra byte for the terminator: "abc" measures 3 and needs 4.
    std::vector<char> buf((size_t)n + 1);
    std::vsnprintf(buf.data(), buf.size(), format, ap);
    return std::string(buf.data(), (size_t)n);
}
}  // namespace

bool CCString::initWithFormat(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    // The result is complete before it is assigned, so arguments may point into this string's own
    // text.
    m_sString = vformat(format ? format : "", ap);
    va_end(ap);
    return true;
}

int CCString::intValue() const { return m_sString.empty() ? 0 : textToIntClamped(m_sString); }
unsigned int CCString::uintValue() const { return m_sString.empty() ? 0 : (unsigned int)textToIntClamped(m_sString); }
// atof reads a leading number and yields 0 when there is none: "1.5x" gives 1.5.
float CCString::floatValue() const { return m_sString.empty() ? 0.f : (float)std::atof(m_sString.c_str()); }
double CCString::doubleValue() const { return m_sString.empty() ? 0.0 : std::atof(m_sString.c_str()); }

bool CCString::boolValue() const
{
    if (m_sString.empty()) return false;
    // The match is exact and case-sensitive, so "False" and "00" count as true.
    if (m_sString == "0" || m_sString == "false") return false;
    return true;
}

// The caller owns the returned copy.
CCObject* CCString::copyWithZone(CCZone*) { return new CCString(m_sString); }

bool CCString::isEqual(const CCObject* pObject)
{
    // The cast yields null for a null pointer or another type, and both compare as unequal.
    const CCString* s = dynamic_cast<const CCString*>(pObject);
    return s && s->m_sString == m_sString;
}

CCString* CCString::create(const std::string& str)
{
    CCString* s = new CCString(str);
    s->autorelease();
    return s;
}

CCString* CCString::createWithFormat(const char* format, ...)
{
    CCString* s = create("");
    va_list ap;
    va_start(ap, format);
    s->m_sString = vformat(format ? format : "", ap);
    va_end(ap);
    return s;
}

CCString* CCString::createWithData(const unsigned char* pData, unsigned long nLen)
{
    if (!pData) return create("");
    // The explicit length keeps zero bytes inside the data.
    return create(std::string((const char*)pData, (size_t)nLen));
}

CCString* CCString::createWithContentsOfFile(const char* pszFileName)
{
    if (!pszFileName) return nullptr;
    std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(pszFileName);
    std::string data;
    if (!CCFileUtils::sharedFileUtils()->readFile(full, data)) return nullptr;
    return create(data);
}

NS_CC_END
