#include "CCJsonText.h"

#include <memory>

namespace cocos2d {

bool parseJsonText(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        if (reader->parse(text.data(), text.data() + text.size(), &out, &errors)) return true;
    } catch (const std::exception&) {
        // jsoncpp throws past its nesting limit instead of reporting an error.
    }
    out = Json::Value();
    return false;
}

}  // namespace cocos2d
