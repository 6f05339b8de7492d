// The maths-picture chapter of the stand-in's first book, reached through the
// real program: a new pupil registers, chooses the book, opens the chapter
// "Maths pictures" and its section list, and starts the first practice.
// Screenshots go to the test's folder (and to $NUMIKO_E2E_SHOTS when set).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinServer.h"

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

ProgramRun runProgram(const std::string& data, const std::string& api, const std::string& input, int frames)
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

bool isPng(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    in.read(head, 8);
    return in && std::string(head + 1, 3) == "PNG" && fs::file_size(path) > 1000;
}

void keepShots(const std::string& folder)
{
    const char* keep = std::getenv("NUMIKO_E2E_SHOTS");
    if (!keep || !*keep) return;
    fs::create_directories(keep);
    for (const auto& entry : fs::directory_iterator(folder))
        fs::copy_file(entry.path(), fs::path(keep) / entry.path().filename(), fs::copy_options::overwrite_existing);
}

}  // namespace

TEST(WidgetRoad, MathsPicturesChapterOpensItsPractices)
{
    const std::string program = std::string(NUMIKO_BINARY_DIR) + "/classes/numiko";
    if (!fs::exists(program)) GTEST_SKIP() << "the program is not built: " << program;
    char pattern[] = "/tmp/numiko-e2e-XXXXXX";
    const std::string root = mkdtemp(pattern);
    const std::string data = root + "/data", shots = root + "/shots";
    fs::create_directories(shots);
    auto server = std::make_unique<standin::Server>(root + "/standin");
    server->start(0);

    // Design points (1366 x 768, origin bottom left): help pages' next button
    // (1229, 75); registration OK (437, 154) with the fields at x 519; the
    // first syllabus (710, 576) and book (396, 614); the third chapter's
    // icon (871, 543); in the section list, the first practice (PRACTICE).
    std::ostringstream in;
    for (int i = 0; i < 5; ++i) in << 10 + 30 * i << " down 1229 75\n" << 11 + 30 * i << " up 1229 75\n";
    in << "205 down 519 499\n206 up 519 499\n210 text Ray\n"
       << "215 down 519 415\n216 up 519 415\n220 text Ana\n"
       << "225 down 519 330\n226 up 519 330\n230 text ray.family@example.org\n"
       << "240 down 437 154\n241 up 437 154\n"
       << "340 down 710 576\n341 up 710 576\n"
       << "440 down 396 614\n441 up 396 614\n"
       << "640 shot " << shots << "/w1-chapter-list.png\n"
       << "650 down 871 543\n651 up 871 543\n"
       << "740 shot " << shots << "/w2-maths-pictures-sections.png\n"
       << "750 down 918 496\n751 up 918 496\n"
       << "830 shot " << shots << "/w3-first-practice.png\n";
    const std::string input = root + "/road.txt";
    std::ofstream(input) << in.str();
    const ProgramRun run = runProgram(data, server->baseUrl(), input, 840);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_TRUE(fs::exists(data + "/syllabus_1/book_101.json")) << run.output;
    // The pictures the widget questions name came with the book (stored
    // masked, as on the desktop).
    for (const char* picture : {"1000001", "1000004", "1000078"}) {
        const std::string stored = data + "/resource/server/exerciseImgs/" + picture;
        EXPECT_TRUE(fs::exists(stored + ".bin") || fs::exists(stored + ".png")) << picture << "\n" << run.output;
    }
    // The first practice (blocks in the choice template) starts; until the
    // choice page is part of the program the launcher says so and stays.
    EXPECT_NE(run.output.find("SelectTextLayer is not part of this build"), std::string::npos) << run.output;

    for (const char* shot : {"w1-chapter-list", "w2-maths-pictures-sections", "w3-first-practice"})
        EXPECT_TRUE(isPng(shots + "/" + shot + ".png")) << shot;
    keepShots(shots);
    server.reset();
    fs::remove_all(root);
}
