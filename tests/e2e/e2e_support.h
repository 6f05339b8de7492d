// Shared pieces of the end-to-end runs: the real program started with timed
// input against a stand-in service, and the screenshots it saves.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"

namespace e2e {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string output;
};

inline ProgramRun runProgram(const std::string& data, const std::string& api, const std::string& input, int frames)
{
    const std::string program = std::string(NUMIKO_BINARY_DIR) + "/classes/numiko";
    const std::string command = "NUMIKO_HEADLESS=1 SDL_AUDIODRIVER=dummy NUMIKO_RUN_FRAMES=" + std::to_string(frames) +
                                " NUMIKO_INPUT='" + input + "' NUMIKO_DATA_DIR='" + data + "' NUMIKO_API_BASE='" + api +
                                "' '" + program + "' 2>&1";
    ProgramRun run;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    char buffer[1024];
    while (fgets(buffer, sizeof buffer, out)) run.output += buffer;
    run.status = pclose(out);
    return run;
}

inline bool isPng(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    in.read(head, 8);
    return in && std::string(head + 1, 3) == "PNG" && fs::file_size(path) > 1000;
}

inline void keepShots(const std::string& folder)
{
    const char* keep = std::getenv("NUMIKO_E2E_SHOTS");
    if (!keep || !*keep) return;
    fs::create_directories(keep);
    for (const auto& entry : fs::directory_iterator(folder))
        fs::copy_file(entry.path(), fs::path(keep) / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// Timed input, one tap or shot at a time, the frame counter moving on.
class Script {
public:
    explicit Script(std::string shots) : shots(std::move(shots)) {}
    Script& wait(int frames)
    {
        frame += frames;
        return *this;
    }
    Script& tap(float x, float y)
    {
        out << frame << " down " << x << " " << y << "\n" << frame + 1 << " up " << x << " " << y << "\n";
        frame += 2;
        return *this;
    }
    // Presses at `from`, moves in `steps` frames to `to` and releases there.
    Script& drag(float fx, float fy, float tx, float ty, int steps = 6)
    {
        out << frame++ << " down " << fx << " " << fy << "\n";
        for (int k = 1; k <= steps; ++k)
            out << frame++ << " move " << fx + (tx - fx) * k / steps << " " << fy + (ty - fy) * k / steps << "\n";
        out << frame++ << " up " << tx << " " << ty << "\n";
        return *this;
    }
    Script& type(const std::string& text)
    {
        out << frame++ << " text " << text << "\n";
        return *this;
    }
    Script& shot(const std::string& name)
    {
        out << frame++ << " shot " << shots << "/" << name << ".png\n";
        return *this;
    }
    std::string text() const { return out.str(); }
    int frames() const { return frame + 10; }

private:
    std::string shots;
    std::ostringstream out;
    int frame = 5;
};

}  // namespace e2e
