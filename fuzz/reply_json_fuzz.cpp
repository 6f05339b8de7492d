// Web replies: the JSON reading helper and the reply helpers built on it
// never throw or crash, whatever the body, and agree on what parses.
#include <string>

#include "FuzzSupport.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "learning/BookDocument.h"

namespace {
// Reads every member the way the screens do (text, number, count, nested).
void walk(const Json::Value& v, int depth)
{
    (void)jsonText(v);
    (void)jsonInt(v);
    (void)jsonCount(v);
    (void)jsonMember(v, "status");
    (void)jsonElement(v, 0);
    if (depth > 64) return;
    if (v.isObject()) {
        for (const std::string& name : v.getMemberNames()) walk(jsonMember(v, name.c_str()), depth + 1);
    } else if (v.isArray()) {
        for (int i = 0; i < jsonCount(v); ++i) walk(jsonElement(v, i), depth + 1);
    }
}

// Every value of the document, itself included.
size_t valuesIn(const Json::Value& v)
{
    size_t values = 1;
    for (const Json::Value& member : v) values += valuesIn(member);
    return values;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::workFolder();
    std::string body(reinterpret_cast<const char*>(data), size);
    Json::Value value;
    bool parsed = cocos2d::parseJsonText(body, value);
    FUZZ_CHECK(parsed || value.isNull(), "a failed parse must leave null");
    // A reply's bytes are read where they lie, without a copy as text: the
    // same answer either way.
    Json::Value fromBytes;
    const char* bytes = reinterpret_cast<const char*>(data);
    FUZZ_CHECK(cocos2d::parseJsonText(bytes, bytes + size, fromBytes) == parsed && fromBytes == value,
               "the bytes and their text parse differently");
    bool valid = Utils::isJsonValid(body);
    int status = Utils::getReplyStatus(body);
    if (!parsed) FUZZ_CHECK(status == 0, "status %d of a body that does not parse", status);
    (void)valid;
    if (parsed) walk(value, 0);
    // The count that refuses dense texts before parsing never counts fewer
    // values than the parser makes, whatever strings or comments hide.
    if (parsed) {
        const size_t made = valuesIn(value);
        const size_t counted = cocos2d::jsonValuesAtMost(bytes, bytes + size, size + 1);
        FUZZ_CHECK(counted >= made, "%zu values counted, %zu parsed", counted, made);
    }
    return 0;
}
