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

}} // namespace cocos2d::extension

// The application calls it without the namespace.
using cocos2d::extension::urlEncodeValue;

#endif
