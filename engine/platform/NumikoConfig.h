#pragma once
#include <string>

namespace numiko {

// Settings the program takes from its environment. Read once, on first use.
class Config {
public:
    // NUMIKO_DATA_DIR, or "" when unset (the engine then uses the user's data
    // folder). A relative folder is made absolute from the working folder
    // when the environment is read (at the start).
    static std::string dataDir();
    // NUMIKO_API_BASE (scheme and host, no trailing "/"), or fallback when unset.
    static std::string apiBase(const std::string& fallback = "");
    // NUMIKO_HEADLESS=1, or no display available.
    static bool headless();
    // NUMIKO_RUN_FRAMES, or 0 (run until the program ends).
    static long runFrames();
    // NUMIKO_INPUT, or "".
    static std::string inputFile();
    // Re-reads the environment (tests change it).
    static void reload();
};

}  // namespace numiko
