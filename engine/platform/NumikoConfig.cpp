#include "platform/NumikoConfig.h"
#include <limits.h>
#include <unistd.h>
#include <cstdlib>
#include <mutex>

namespace numiko {

namespace {
struct Values {
    bool loaded = false;
    std::string dataDir, apiBase, input;
    bool apiBaseSet = false;
    bool headless = false;
    long runFrames = 0;
};
Values g_values;
std::mutex g_mutex;

std::string env(const char* name, bool* set = nullptr)
{
    const char* v = std::getenv(name);
    if (set) *set = v != nullptr && *v != '\0';
    return v ? std::string(v) : std::string();
}

// A relative folder taken from the folder the program was started in, once:
// file look-ups try the resource folder first for any path not starting with
// "/", so a relative data folder would not find what the program wrote there.
std::string absolutePath(const std::string& path)
{
    if (path.empty() || path[0] == '/') return path;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return path;
    std::string absolute = here;
    if (absolute.back() != '/') absolute += '/';
    return absolute + path;
}

const Values& values()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_values.loaded) {
        Values v;
        v.loaded = true;
        v.dataDir = absolutePath(env("NUMIKO_DATA_DIR"));
        v.apiBase = env("NUMIKO_API_BASE", &v.apiBaseSet);
        while (!v.apiBase.empty() && v.apiBase.back() == '/') v.apiBase.pop_back();
        std::string h = env("NUMIKO_HEADLESS");
        bool noDisplay = env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty();
        v.headless = (!h.empty() && h != "0") || noDisplay;
        std::string frames = env("NUMIKO_RUN_FRAMES");
        v.runFrames = frames.empty() ? 0 : std::strtol(frames.c_str(), nullptr, 10);
        if (v.runFrames < 0) v.runFrames = 0;
        v.input = env("NUMIKO_INPUT");
        g_values = v;
    }
    return g_values;
}
}  // namespace

std::string Config::dataDir() { return values().dataDir; }
std::string Config::apiBase(const std::string& fallback)
{
    const Values& v = values();
    return v.apiBaseSet ? v.apiBase : fallback;
}
bool Config::headless() { return values().headless; }
long Config::runFrames() { return values().runFrames; }
std::string Config::inputFile() { return values().input; }
void Config::reload()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_values.loaded = false;
}

}  // namespace numiko
