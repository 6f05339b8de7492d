// A live class between two real programs on one machine: a teacher edition
// and a pupil's program, each with its own data folder, the class link moved
// to ports of their own on the loopback interface (NUMIKO_CLASS_PORT,
// NUMIKO_CLASS_BROADCAST). The pupil registers, takes the teacher's book and
// joins the class from the settings; the teacher signs in, fetches the book,
// opens the class picker, gathers the pupil, starts a practice from the
// section list and watches the pupil's answers arrive on the live results.
// Screenshots of both go to the test's folder (and to $NUMIKO_SHOTS_DIR).
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinServer.h"
#include "e2e_support.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

unsigned short freeUdpPort()
{
    boost::asio::io_context io;
    boost::asio::ip::udp::socket socket(io, boost::asio::ip::udp::endpoint(boost::asio::ip::udp::v4(), 0));
    return socket.local_endpoint().port();
}

class LiveClassRoad : public ProgramTest {
protected:
    LiveClassRoad() : ProgramTest("class") { keepShotsAtEnd = true; }
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped()) return;
        edition = makeTeacherEdition(root);
        setenv("BROWSER", "true", 1);
    }
    // Starts a program in the background; its output lands in *output.
    std::thread start(const std::string& program, const std::string& dataDir, const std::string& classEnv,
                      const Script& s, const std::string& name, ProgramRun* out)
    {
        const std::string input = root + "/" + name + ".txt";
        std::ofstream(input) << s.text();
        const std::string command =
            "NUMIKO_HEADLESS=1 SDL_AUDIODRIVER=dummy NUMIKO_RUN_FRAMES=" + std::to_string(s.frames()) +
            " NUMIKO_INPUT='" + input + "' NUMIKO_DATA_DIR='" + dataDir + "' NUMIKO_API_BASE='" + server->baseUrl() +
            "' " + classEnv + " '" + program + "' 2>&1";
        return std::thread([command, out] {
            FILE* pipe = popen(command.c_str(), "r");
            if (!pipe) return;
            char buffer[1024];
            while (fgets(buffer, sizeof buffer, pipe)) out->output += buffer;
            out->status = pclose(pipe);
        });
    }
    static bool exitedCleanly(const ProgramRun& r) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }
    std::string edition;
};

}  // namespace

TEST_F(LiveClassRoad, APupilJoinsAnswersAStartedPracticeAndTheTeacherSeesTheMarks)
{
    const unsigned short pupilPort = freeUdpPort();
    const unsigned short teacherPort = freeUdpPort();
    const std::string pupilEnv = "NUMIKO_CLASS_PORT=" + std::to_string(pupilPort);
    const std::string teacherEnv = "NUMIKO_CLASS_PORT=" + std::to_string(teacherPort) +
                                   " NUMIKO_CLASS_BROADCAST=127.0.0.1:" + std::to_string(pupilPort);

    // The pupil: a first start (help pages, registration), the teacher's
    // syllabus and book, then the settings' class-mode button.
    Script pupil(shots);
    for (int i = 0; i < 5; ++i) pupil.at(10 + 30 * i).tap(1229, 75);
    pupil.at(205).tap(519, 499).type("Kim").at(215).tap(519, 415).type("Lee");
    pupil.at(225).tap(519, 330).type("kim@example.org").at(240).tap(437, 154);
    pupil.at(340).tap(1092, 578);                      // the syllabus "Ms Lin's class"
    pupil.at(440).tap(393, 618);                       // its book "Class 2 revision"
    pupil.at(700).shot("p1-chapters").tap(1318, 740);  // settings
    pupil.at(760).shot("p2-settings").tap(985, 326);   // "join the class"
    pupil.at(786).shot("p3-searching");
    pupil.at(1000).shot("p4-waiting");
    // The practice "What time is it?" (six questions, three options each):
    // right, right, wrong, right, wrong, right.
    const int choices[] = {2, 1, 1, 1, 1, 2};
    pupil.at(1400).shot("p5-question-1");
    for (int q = 0; q < 6; ++q) {
        const float optionY = 0.6f * H - 150 + 100 * (3 - choices[q]);
        pupil.tap(0.8f * W, optionY).wait(5).tap(W - 140, 67).wait(15).tap(W - 140, 67).wait(40);
    }
    pupil.at(1800).shot("p6-waiting-again");
    pupil.at(1900);

    // The teacher: sign-in, the book, back home, the class picker, the
    // gathering screen until the pupil's card shows, then the section list's
    // start in class and the live results.
    Script teacher(shots);
    teacher.at(20)
        .tap(1229, 75)
        .wait(30)
        .tap(W / 2, 0.6f * H)
        .type("mslin")
        .tap(W / 2, 0.47f * H)
        .type("teach1")
        .tap(W / 2 - 0.2f * 720, 0.33f * H)
        .wait(60)
        .tap(W / 2 - 2 * 210, 0.53f * H)
        .wait(80)  // the book card: the syllabus choice
        .tap(1092, 578)
        .wait(80)
        .tap(393, 618)
        .wait(250)  // its book, downloaded: the chapters
        .tap(40, H - 40)
        .wait(80)
        .shot("t1-home")
        .tap(0.7f * W - 150 - 0.02f * W - 85, 0.85f * H + 38)
        .wait(30)
        .shot("t2-class-picker")
        .tap(W / 2, 480)
        .wait(40)
        .shot("t3-gathering");
    teacher.at(1100)
        .shot("t4-gathering-the-pupil")
        .tap(W - 8 - 85, 0.99f * H - 35)
        .wait(40)  // start: back home, the class running
        .tap(W / 2 - 2 * 210, 0.53f * H)
        .wait(80)
        .shot("t5-chapters")
        .tap(370, 543)
        .wait(60)
        .shot("t6-sections");
    teacher.tap(918, 363)
        .wait(20)
        .shot("t7-class-popup")
        .tap(W / 2, 384 - 190 + 0.33f * 380)
        .wait(30)
        .shot("t8-results-open");
    teacher.at(1850).shot("t9-results");
    teacher.at(1900);

    ProgramRun pupilRun, teacherRun;
    std::thread p =
        start(std::string(NUMIKO_BINARY_DIR) + "/classes/numiko", root + "/pupil", pupilEnv, pupil, "pupil", &pupilRun);
    std::thread t = start(edition + "/numiko", root + "/teacher", teacherEnv, teacher, "teacher", &teacherRun);
    p.join();
    t.join();
    keepShots(shots);
    ASSERT_TRUE(exitedCleanly(pupilRun)) << pupilRun.output;
    ASSERT_TRUE(exitedCleanly(teacherRun)) << teacherRun.output;

    // The pupil joined with its name, and its six answers reached the teacher.
    std::smatch join;
    const std::regex joinLine("teacher receive data=1b2a3e,1,([0-9]+),([^=\\n]*)===");
    ASSERT_TRUE(std::regex_search(teacherRun.output, join, joinLine)) << teacherRun.output;
    const std::string userId = join[1];
    EXPECT_EQ(join[2].str(), "lee26") << "the pupil's login name";
    const int expected[] = {1, 1, 0, 1, 0, 1};
    for (int q = 1; q <= 6; ++q) {
        const std::string line = "teacher receive data=1b2a3e,4," + userId + "," + std::to_string(q) + "," +
                                 std::to_string(expected[q - 1]) + "===";
        EXPECT_NE(teacherRun.output.find(line), std::string::npos) << line << "\n" << teacherRun.output;
    }
    // The start reached the pupil: chapter 1, section 1, practice 2 of book 301.
    EXPECT_NE(pupilRun.output.find("student receive data=1b2a3e,3,804715,301,1,1,2==="), std::string::npos)
        << pupilRun.output;
    expectShotsMoveOn(shots, {"p2-settings", "p3-searching", "p4-waiting", "p5-question-1", "p6-waiting-again"});
    expectShotsMoveOn(shots, {"t1-home", "t2-class-picker", "t3-gathering", "t4-gathering-the-pupil"});
    expectShotsMoveOn(shots, {"t6-sections", "t7-class-popup", "t8-results-open", "t9-results"});
}
