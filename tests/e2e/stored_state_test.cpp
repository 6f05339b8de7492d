// Stored state after a failed download, driven through the real program: a
// family registers, the first book's download fails, a second book is
// downloaded instead; the next start opens that second book (the earlier
// failure is not repaired over it), removes what a killed download left
// behind, and its section list shows practice icons that are downloaded
// exercise pictures. Screenshots go to the test's folder (and to
// $NUMIKO_SHOTS_DIR when set, for looking at them).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinServer.h"
#include "e2e_support.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

class StoredState : public ProgramTest {
protected:
    StoredState() : ProgramTest("state") { keepShotsAtEnd = true; }
};

}  // namespace

TEST_F(StoredState, AFailedDownloadDoesNotComeBackOverTheNextBook)
{
    // Design points (1366 x 768, origin bottom left): the help pages' buttons
    // at (1229, 75); registration fields at x 519; the first syllabus at
    // (710, 576); books in slots at (396, 614) and (1011, 614); the message
    // box's OK at (678, 309).
    std::ostringstream in;
    in << "0 hold idle\n";
    for (int i = 0; i < 4; ++i) in << 10 + 30 * i << " down 1229 75\n" << 11 + 30 * i << " up 1229 75\n";
    in << "150 down 1229 75\n151 up 1229 75\n"
       << "205 down 519 499\n206 up 519 499\n210 text Okoro\n"
       << "215 down 519 415\n216 up 519 415\n220 text Ada\n"
       << "225 down 519 330\n226 up 519 330\n230 text okoro.family@example.org\n"
       << "240 down 437 154\n241 up 437 154\n"
       << "340 down 710 576\n341 up 710 576\n"
       << "440 down 396 614\n441 up 396 614\n"
       << "480 shot " << shots << "/21-first-book-failed.png\n"
       << "490 down 678 309\n491 up 678 309\n"
       << "500 down 1011 614\n501 up 1011 614\n"
       << "800 shot " << shots << "/22-second-book-chapters.png\n";
    std::ofstream(root + "/first.txt") << in.str();
    server->faults().http500("/get_book_content", 1);
    const ProgramRun first = runProgram(data, server->baseUrl(), root + "/first.txt", 810);
    ASSERT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.output;
    const auto contents = server->requests("/get_book_content");
    ASSERT_EQ(contents.size(), 2u) << first.output;
    EXPECT_NE(contents[0].query.find("book_id=101&"), std::string::npos) << contents[0].query;
    EXPECT_NE(contents[1].query.find("book_id=102&"), std::string::npos) << contents[1].query;
    ASSERT_TRUE(fs::exists(data + "/syllabus_1/book_102.json")) << "the second book was not stored\n" << first.output;
    EXPECT_FALSE(fs::exists(data + "/syllabus_1/book_101.json"));

    // What a download killed halfway would have left.
    const std::string leftovers[] = {data + "/syllabus_1/book_101.json.tmp31337",
                                     data + "/resource/server/exerciseImgs/1000099.bin.part"};
    for (const std::string& file : leftovers) std::ofstream(file) << "half";

    // The next start: the main menu's start opens the second book, then its
    // second chapter, whose practices show downloaded pictures as icons.
    std::ostringstream again;
    again << "0 hold idle\n";
    again << "25 down " << 0.9 * 1366 << " 75\n26 up " << 0.9 * 1366 << " 75\n"
          << "45 down 929 100\n46 up 929 100\n"
          << "110 shot " << shots << "/23-start-opens-the-second-book.png\n"
          << "120 down 626 538\n121 up 626 538\n"
          << "180 shot " << shots << "/24-section-list-icons.png\n";
    std::ofstream(root + "/again.txt") << again.str();
    const ProgramRun second = runProgram(data, server->baseUrl(), root + "/again.txt", 190);
    ASSERT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 0) << second.output;
    EXPECT_EQ(server->requests("/get_book_content").size(), 2u) << "the start downloaded the failed book again\n"
                                                                << second.output;
    EXPECT_FALSE(fs::exists(data + "/syllabus_1/book_101.json")) << "the failed book came back";
    EXPECT_EQ(second.output.find("MainScene: \nurl"), std::string::npos) << second.output;
    for (const std::string& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file << " was left behind";
    EXPECT_NE(second.output.find("Removed the leftover of an interrupted download"), std::string::npos);

    // The start button of the next run opens the same chapter list the first run ended on.
    expectShotsMoveOn(shots, {"21-first-book-failed", "22-second-book-chapters"});
    expectShotsMoveOn(shots, {"23-start-opens-the-second-book", "24-section-list-icons"});
}
