// numiko-standin: the stand-in web service for local runs.
//   numiko-standin [--port N] [--data DIR] [--content DIR] [--reply PATH=FILE]...
// Prints "port <N>" on its first line, then serves until interrupted.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "StandinServer.h"

namespace {
// Turns the command line into settings, builds one server from them, and keeps the process alive
// until SIGINT or SIGTERM. Options are all parsed before the server exists, so a bad one ends the
// run with nothing started. Reply files are then loaded into the server's faults, the port is
// opened and announced on stdout, and the main thread polls this flag, which the signal handler
// sets. Exit code 2 means a bad option or unreadable reply file, 1 a failure to listen or a
// standard exception, 0 a normal stop or help.
std::atomic<bool> interrupted{false};
// Only sets the flag, because very little is allowed inside a signal handler; the stopping itself
// happens in main.
void onSignal(int) { interrupted = true; }

void usage()
{
    std::cerr << "usage: numiko-standin [--port N] [--data DIR] [--content DIR] [--reply PATH=FILE]...\n"
                 "  --port N       port on 127.0.0.1 (0, the default, picks a free one)\n"
                 "  --data DIR     folder for the service's database (default: standin-data)\n"
                 "  --content DIR  seeded content (default: the source tree's content folder)\n"
                 "  --reply PATH=FILE  answers every request of PATH with the file's bytes (a reply no\n"
                 "                 content makes, such as a list page of a million rows)\n";
}
}  // namespace

int main(int argc, char** argv)
{
    int port = 0;
    std::string dataDir = "standin-data";
    std::string contentDir = NUMIKO_STANDIN_CONTENT;
    std::vector<std::pair<std::string, std::string>> replies;  // path, file
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option given last without its value fails its own branch and ends in the final else,
        // hence "incomplete" in that message.
        bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            char* end = nullptr;
            long value = std::strtol(argv[++i], &end, 10);
            // Trailing text is refused: "80x" leaves end at the x. A number too big for long comes
            // back clamped to the limits of long, so the range test catches it.
            if (*end != '\0' || value < 0 || value > 65535) {
                std::cerr << "numiko-standin: --port needs a number from 0 to 65535, got \"" << argv[i] << "\"\n";
                return 2;
            }
            port = int(value);
        } else if (arg == "--data" && hasValue) {
            dataDir = argv[++i];
        } else if (arg == "--content" && hasValue) {
            contentDir = argv[++i];
        } else if (arg == "--reply" && hasValue) {
            const std::string value = argv[++i];
            // The first = splits the pair, so "/a=b=c" means path "/a" and file "b=c"; a path
            // cannot contain = itself.
            const size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0 || value[0] != '/') {
                std::cerr << "numiko-standin: --reply needs PATH=FILE with PATH starting with /, got \"" << value
                          << "\"\n";
                return 2;
            }
            replies.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::cerr << "numiko-standin: unknown or incomplete option \"" << arg << "\"\n";
            usage();
            return 2;
        }
    }
    // Installed before the server is built, so a signal during startup is remembered and the wait
    // loop ends at once.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        standin::Server server(dataDir, contentDir);
        for (const auto& reply : replies) {
            // Read once, before listening starts: later edits to the file have no effect. Binary
            // mode keeps the bytes unchanged.
            std::ifstream file(reply.second, std::ios::binary);
            if (!file) {
                std::cerr << "numiko-standin: cannot read " << reply.second << "\n";
                return 2;
            }
            std::ostringstream body;
            body << file.rdbuf();
            server.faults().replaceReply(reply.first, body.str());
        }
        int bound = server.start(port);
        if (bound < 0) {
            std::cerr << "numiko-standin: cannot listen on 127.0.0.1:" << port << "\n";
            return 1;
        }
        // Must stay the first line on stdout, as it carries the port actually bound when 0 was
        // asked for. std::endl flushes it, so a program reading through a pipe sees it
        // immediately.
        std::cout << "port " << bound << std::endl;
        std::cout << "serving " << server.baseUrl() << " (data in " << dataDir << ")" << std::endl;
        while (!interrupted) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Reached within about 100 ms of the signal, the length of one sleep.
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "numiko-standin: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
