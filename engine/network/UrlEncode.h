#ifndef NUMIKO_ENGINE_NETWORK_URLENCODE_H
#define NUMIKO_ENGINE_NETWORK_URLENCODE_H

#include <string>

namespace cocos2d { namespace extension {

// Percent-encodes one query or form value so that blanks, "&", "+", "=" and
// non-ASCII text reach the server intact. Letters, digits and the unreserved
// marks "-", ".", "_", "~" are kept as they are, so plain values go on the
// wire byte for byte; every other byte becomes "%XX" (upper-case hex), a
// blank included ("%20", which query and form parsers both read as a blank).
std::string urlEncodeValue(const std::string& value);

// Encodes one value of a form body ("application/x-www-form-urlencoded"):
// only the bytes a form decoder would misread ("%", "&", "+", "=", ";",
// "#", blanks, control bytes and bytes above 0x7E) become "%XX", so a JSON
// document travels nearly byte for byte and is still decoded intact.
std::string formEncodeValue(const std::string& value);

// One "name=value" form body with the value form-encoded: the single way the
// program builds its POST bodies.
std::string formBody(const std::string& name, const std::string& value);

}} // namespace cocos2d::extension

// The application calls them without the namespace.
using cocos2d::extension::urlEncodeValue;
using cocos2d::extension::formEncodeValue;
using cocos2d::extension::formBody;

#endif
