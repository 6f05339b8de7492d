#ifndef NUMIKO_ENGINE_NETWORK_URLENCODE_H
#define NUMIKO_ENGINE_NETWORK_URLENCODE_H

#include <string>
#include <utility>
#include <vector>

namespace cocos2d {
namespace extension {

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

// Which of the two encodings a value gets. Both decode to the same value at
// the service; they differ in what they leave readable.
enum class ValueEncoding {
    // formEncodeValue: for whole documents (a result history, a recorded
    // demonstration). Escaping every quote, brace and colon would make the
    // body up to three times longer and unreadable in the service's log.
    Form,
    // urlEncodeValue: for the short values people type or the service hands
    // out (ids, keys, names, passwords, e-mail addresses, stamps). These also
    // travel in GET queries, where only the unreserved marks are safe; one
    // rule for both keeps a value's wire form the same wherever it goes.
    Query,
};

// One "name=value" pair, the value encoded as asked: the single way the
// program builds its POST bodies and hand-ordered queries.
std::string formBody(const std::string& name, const std::string& value, ValueEncoding encoding = ValueEncoding::Form);

// Several pairs joined by "&" in the order given, every value encoded the
// same way, no trailing "&".
using FormFields = std::vector<std::pair<std::string, std::string>>;
std::string formBody(const FormFields& fields, ValueEncoding encoding);

}  // namespace extension
}  // namespace cocos2d

// The application calls them without the namespace.
using cocos2d::extension::formBody;
using cocos2d::extension::formEncodeValue;
using cocos2d::extension::FormFields;
using cocos2d::extension::urlEncodeValue;
using cocos2d::extension::ValueEncoding;

#endif
