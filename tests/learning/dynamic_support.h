// Shared pieces of the dynamic-page tests: a script host that records what a
// page hands it, and element builders for page documents.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "learning/DynamicScript.h"
#include "script/ScriptingCore.h"

namespace dynamic {

// Records every call instead of running scripts; installed for its lifetime.
class RecordingHost : public DynamicScript::Host {
public:
    RecordingHost() { DynamicScript::setHost(this); }
    ~RecordingHost() override { DynamicScript::setHost(nullptr); }
    void reset() override
    {
        calls.push_back("reset");
        isStopped = false;
    }
    void runScript(const std::string& file) override { calls.push_back("run " + file); }
    void evaluate(const std::string& text) override
    {
        calls.push_back(text);
        // As the real host does to a script that runs too long.
        if (!stopWhen.empty() && text.find(stopWhen) != std::string::npos) isStopped = true;
    }
    bool stopped() const override { return isStopped; }

    std::vector<std::string> calls;
    std::string stopWhen;
    bool isStopped = false;
};

// Tears the program's script runtime down at the end of a test that started
// it (SpiderMonkey's memory would otherwise still be held at exit).
struct RuntimeShutdown {
    ~RuntimeShutdown() { ScriptingCore::getInstance()->cleanup(); }
};

inline Json::Value element(const std::string& type, const Json::Value& sequence, const std::string& name = "",
                           const std::string& value = "")
{
    Json::Value e;
    e["type"] = type;
    e["sequence"] = sequence;
    if (!name.empty()) e["name"] = name;
    e["value"] = value;
    return e;
}

inline std::string joined(const std::vector<std::string>& calls)
{
    std::string text;
    for (const std::string& c : calls) text += "[" + c + "]";
    return text;
}

}  // namespace dynamic
