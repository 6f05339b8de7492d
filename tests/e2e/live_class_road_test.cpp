// A live class between two real programs on one machine: a teacher edition
// and a pupil's program, each with its own data folder, the class link moved
// to ports of their own on the loopback interface (NUMIKO_CLASS_PORT,
// NUMIKO_CLASS_BROADCAST). The pupil registers, takes the teacher's book and
// joins the class from the settings; the teacher signs in, fetches the book,
// opens the class picker, gathers the pupil, starts a practice from the
// section list and watches the pupil's answers arrive on the live results.
// Then the teacher program alone with a full class of 200 pupils that the
// test plays, one of them with a lost answer and a stranger answering in its
// name, and with a few pupils, one joining again from a new port while the
// teacher gathers and a stranger joining in another's name at every other
// moment. Screenshots go to the test's folder (and to $NUMIKO_SHOTS_DIR).
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinServer.h"
#include "../support/PortLease.h"
#include "e2e_support.h"

namespace fs = std::filesystem;
using namespace e2e;
using boost::asio::ip::udp;

namespace {

// The programs' class ports: leased, so that no road running beside this
// one takes the same.
unsigned short freeUdpPort() { return test_support::leasePort(); }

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
    // Runs the teacher program to the end of its script against a class the
    // test plays, whose listener takes the teacher's broadcasts.
    template <class Class>
    ProgramRun runTeacherAgainst(Class& pupils, const Script& teacher)
    {
        const unsigned short teacherPort = freeUdpPort();
        pupils.setTeacherPort(teacherPort);
        const std::string teacherEnv = "NUMIKO_CLASS_PORT=" + std::to_string(teacherPort) +
                                       " NUMIKO_CLASS_BROADCAST=127.0.0.1:" + std::to_string(pupils.listenerPort());
        ProgramRun run;
        start(edition + "/numiko", root + "/teacher", teacherEnv, teacher, "teacher", &run).join();
        keepShots(shots);
        return run;
    }
    // The teacher gathers a class of `count` pupils the test plays, starts the
    // practice and waits for every answer but pupil 1's lost one: a shot of
    // the gathering screen with every card (when named) and of the results.
    template <class Class>
    ProgramRun teachAClass(Class& pupils, int count, const std::string& gatheringShot, const std::string& resultsShot)
    {
        Script teacher(shots);
        toGathering(teacher);
        teacher.until("ConnectStudent: the class holds " + std::to_string(count) + " pupil(s)").wait(20);
        if (!gatheringShot.empty()) teacher.shot(gatheringShot);
        startInClass(teacher);
        teacher.until("ResolvingQuestion: " + std::to_string(6 * count - 1) + " answer(s) in").wait(20);
        teacher.shot(resultsShot).wait(10);
        return runTeacherAgainst(pupils, teacher);
    }
    // The teacher signs in, takes the book "Class 2 revision", goes back home,
    // opens the class picker and taps a class: the gathering screen.
    void toGathering(Script& teacher)
    {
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
    }
    // From the gathering screen: start (back home with the class running),
    // the book's first chapter, its sections, and the second practice
    // ("What time is it?") started in class, once a log line holding
    // `waitFor` came (when given): the live results.
    void startInClass(Script& teacher, const std::string& waitFor = "")
    {
        teacher.tap(W - 8 - 85, 0.99f * H - 35)
            .wait(40)
            .tap(W / 2 - 2 * 210, 0.53f * H)
            .wait(80)
            .shot("t5-chapters")
            .tap(370, 543)
            .wait(60)
            .shot("t6-sections")
            .tap(918, 363)
            .wait(20)
            .shot("t7-class-popup");
        if (!waitFor.empty()) teacher.until(waitFor);
        startFromThePopup(teacher);
    }
    // The class popup's start in class: the live results.
    static void startFromThePopup(Script& teacher, const std::string& shot = "t8-results-open")
    {
        teacher.tap(W / 2, 384 - 190 + 0.33f * 380).wait(30).shot(shot);
    }
    std::string edition;
};

// What the sockets of a FakeClass besides its pupils' do.
struct Strangers {
    // A forging socket joins as pupil 1 at every moment but the gathering:
    // once the discovery has not come for longer than a join may follow it
    // (before the first start), as each start comes, and every half second
    // once it has answered a start (through the practice, after its results
    // were left, before the next start). The teacher should answer none.
    bool forgerJoins = false;
    // The last pupil joins again from a new socket while the discovery
    // comes, and answers from there.
    bool lastPupilMoves = false;
};

// A class of `count` pupils of the test's own, each with a socket on the
// loopback interface, against a teacher program whose broadcasts reach
// `listener`: they join once the discovery comes and answer the six
// questions as soon as the first copy of each start arrives. Pupil 1's
// answer to question 2 is lost on the way, and another socket answers every
// question for pupil 1 first, all wrong, having joined as pupil 1 when
// `strangers` says so.
class FakeClass {
public:
    explicit FakeClass(int count, Strangers strangers = {}) : strangers(strangers), pupils(count)
    {
        for (auto& p : pupils) p = std::make_unique<udp::socket>(io, udp::endpoint(loopback(), 0));
        worker = std::thread([this] { run(); });
    }
    ~FakeClass()
    {
        stopping = true;
        worker.join();
    }
    unsigned short listenerPort() const { return listener.local_endpoint().port(); }
    void setTeacherPort(unsigned short port) { teacher = udp::endpoint(loopback(), port); }
    int joinedCount() const { return joined; }
    bool answered() const { return startsAnswered > 0; }
    // The starts whose questions the pupils answered.
    int answeredStarts() const { return startsAnswered; }
    unsigned short forgerPort() const { return forger.local_endpoint().port(); }
    // The new socket of the last pupil (Strangers::lastPupilMoves).
    unsigned short movedPort() const { return moved.local_endpoint().port(); }
    // Whether the teacher answered the last pupil's join from its new socket.
    bool movedIn() const { return lastPupilMovedIn; }
    // What the teacher sent back to the forging socket.
    int forgerReplies() const { return repliesToForger; }

    // Right (1) or wrong (0) answers of every pupil.
    static int result(int question) { return question % 3 == 0 ? 0 : 1; }

private:
    using Clock = std::chrono::steady_clock;
    static boost::asio::ip::address_v4 loopback() { return boost::asio::ip::make_address_v4("127.0.0.1"); }
    void send(udp::socket& from, const std::string& text)
    {
        boost::system::error_code ignored;
        from.send_to(boost::asio::buffer(text), teacher, 0, ignored);
        // Paced, so that the teacher's receive buffer never overflows.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    bool readOne(udp::socket& socket, std::string& text)
    {
        char buffer[1024];
        udp::endpoint from;
        boost::system::error_code error;
        const std::size_t n = socket.receive_from(boost::asio::buffer(buffer), from, 0, error);
        if (error) return false;
        text.assign(buffer, n);
        return true;
    }
    udp::socket& socketOf(size_t pupil)
    {
        return strangers.lastPupilMoves && pupil + 1 == pupils.size() ? moved : *pupils[pupil];
    }
    void answerAStart()
    {
        if (strangers.forgerJoins) send(forger, kForgedJoin);
        for (int q = 1; q <= 6; ++q) send(forger, "1b2a3e,4,1," + std::to_string(q) + ",0");
        for (size_t i = 0; i < pupils.size(); ++i)
            for (int q = 1; q <= 6; ++q)
                if (i != 0 || q != 2)
                    send(socketOf(i), "1b2a3e,4," + std::to_string(i + 1) + "," + std::to_string(q) + "," +
                                          std::to_string(result(q)));
        ++startsAnswered;
    }
    void run()
    {
        listener.non_blocking(true);
        for (auto& p : pupils) p->non_blocking(true);
        forger.non_blocking(true);
        moved.non_blocking(true);
        std::vector<bool> in(pupils.size(), false);
        const auto longAgo = Clock::now() - std::chrono::hours(1);
        auto lastJoins = longAgo, lastMove = longAgo, lastDiscovery = longAgo, lastStart = longAgo,
             lastForgedJoin = longAgo;
        bool discovered = false, forgedAfterTheGathering = false;
        int starts = 0;
        while (!stopping) {
            std::string text;
            while (readOne(listener, text)) {
                const auto now = Clock::now();
                if (text.rfind("1b2a3e,0,", 0) == 0) {
                    discovered = true;
                    lastDiscovery = now;
                }
                // The section list sends each start three times at once.
                if (text.rfind("1b2a3e,3,", 0) == 0) {
                    if (now - lastStart > std::chrono::seconds(2)) ++starts;
                    lastStart = now;
                }
            }
            for (size_t i = 0; i < pupils.size(); ++i)
                while (readOne(*pupils[i], text))
                    if (text == "1b2a3e,2" && !in[i]) {
                        in[i] = true;
                        ++joined;
                    }
            while (readOne(moved, text))
                if (text == "1b2a3e,2") lastPupilMovedIn = true;
            while (readOne(forger, text)) ++repliesToForger;
            const auto now = Clock::now();
            if (discovered && joined < static_cast<int>(pupils.size()) &&
                now - lastJoins > std::chrono::milliseconds(300)) {
                for (size_t i = 0; i < pupils.size(); ++i)
                    if (!in[i])
                        send(*pupils[i], "1b2a3e,1," + std::to_string(i + 1) + ",pupil " + std::to_string(i + 1));
                lastJoins = now;
            }
            // The last pupil's program joins again from a new port, in
            // answer to the discovery, as a restarted program would.
            if (strangers.lastPupilMoves && in.back() && !lastPupilMovedIn && now - lastDiscovery < kRecent &&
                now - lastMove > std::chrono::milliseconds(300)) {
                const size_t id = pupils.size();
                send(moved, "1b2a3e,1," + std::to_string(id) + ",pupil " + std::to_string(id));
                lastMove = now;
            }
            if (strangers.forgerJoins && discovered && starts == 0 && !forgedAfterTheGathering &&
                now - lastDiscovery > std::chrono::seconds(3)) {
                send(forger, kForgedJoin);
                forgedAfterTheGathering = true;
            }
            if (strangers.forgerJoins && startsAnswered > 0 && now - lastForgedJoin > std::chrono::milliseconds(500)) {
                send(forger, kForgedJoin);
                lastForgedJoin = now;
            }
            if (starts > startsAnswered) answerAStart();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    static constexpr const char* kForgedJoin = "1b2a3e,1,1,x";
    // A discovery this recent says the teacher still gathers.
    static constexpr std::chrono::milliseconds kRecent{200};
    const Strangers strangers;
    boost::asio::io_context io;
    udp::socket listener{io, udp::endpoint(loopback(), 0)};
    udp::socket forger{io, udp::endpoint(loopback(), 0)};
    udp::socket moved{io, udp::endpoint(loopback(), 0)};
    std::vector<std::unique_ptr<udp::socket>> pupils;
    udp::endpoint teacher;
    std::atomic<bool> stopping{false}, lastPupilMovedIn{false};
    std::atomic<int> joined{0}, startsAnswered{0}, repliesToForger{0};
    std::thread worker;
};

// The first row of the live results (pupil 1 of a FakeClass): question 2
// lost, so empty; every other question the pupil's own result.
void expectPupilOnesOwnMarks(const std::string& results)
{
    const float TW = W - 20, rowH = 0.89f * H / 15, cellW = 0.65f * TW / 6;
    const float rowY = 0.9f * H - rowH - rowH / 2;
    for (int q = 1; q <= 6; ++q) {
        // A point of the cell's background, clear of the mark on it.
        const float x = 0.15f * TW + 10 + (q - 0.5f) * cellW + 0.38f * cellW;
        const unsigned p = pixelAt(results, x, rowY + 0.3f * rowH);
        const int r = red(p), g = green(p), b = blue(p);
        const char* seen = g > r + 10 ? "right" : r > g + 10 ? "wrong" : std::abs(r - b) < 12 ? "empty" : "unclear";
        const char* expected = q == 2 ? "empty" : FakeClass::result(q) ? "right" : "wrong";
        EXPECT_STREQ(seen, expected) << "pupil 1, question " << q << ": pixel " << std::hex << p << " in " << results;
    }
}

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
    // right, right, wrong, right, wrong, right. It opens when the teacher
    // starts it, on the teacher's program's own time.
    const int choices[] = {2, 1, 1, 1, 1, 2};
    pupil.until("StudentWaiting: practice 1/1/2 starts").wait(90).shot("p5-question-1");
    for (int q = 0; q < 6; ++q) {
        const float optionY = 0.6f * H - 150 + 100 * (3 - choices[q]);
        pupil.tap(0.8f * W, optionY).wait(5).tap(W - 140, 67).wait(15).tap(W - 140, 67).wait(40);
    }
    pupil.wait(5).shot("p6-waiting-again").wait(100);

    // The teacher: sign-in, the book, back home, the class picker, the
    // gathering screen until the pupil's card shows, then the section list's
    // start in class and the live results.
    Script teacher(shots);
    toGathering(teacher);
    teacher.until("ConnectStudent: the class holds 1 pupil(s)").wait(20).shot("t4-gathering-the-pupil");
    startInClass(teacher);
    teacher.until("ResolvingQuestion: 6 answer(s) in").wait(20).shot("t9-results").wait(50);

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

TEST_F(LiveClassRoad, AFullClassGathersOnTheWallAndItsMarksStandUnderTheirQuestions)
{
    const int kPupils = 200;
    FakeClass pupils(kPupils);
    const ProgramRun run = teachAClass(pupils, kPupils, "f1-gathering-full-class", "f2-results-full-class");
    ASSERT_TRUE(exitedCleanly(run)) << run.output;
    ASSERT_EQ(pupils.joinedCount(), kPupils) << run.output;
    ASSERT_TRUE(pupils.answered()) << "no start reached the class\n" << run.output;

    // The gathering screen: the sixth row and those below it are cut at the
    // floor line of the background, whose tan floor stays bare.
    const std::string background = std::string(NUMIKO_SOURCE_DIR) + "/resource/teacher_connect_bg.png";
    const std::string gathering = shots + "/f1-gathering-full-class.png";
    for (const auto& [x, y] : {std::pair<float, float>{0.1f * W, 80}, {0.42f * W, 60}, {0.74f * W, 100}}) {
        const unsigned shown = pixelAt(gathering, x, y), floor = pixelAt(background, x, y);
        for (unsigned (*channel)(unsigned) : {red, green, blue})
            EXPECT_NEAR(static_cast<int>(channel(shown)), static_cast<int>(channel(floor)), 12)
                << "a card lies on the floor at (" << x << ", " << y << ")";
    }

    // The results: pupil 1's row is the first. Its cell of question 2 is
    // empty, the marks after it stand under their own numbers, and its
    // first question shows its own right answer, not the other socket's.
    expectPupilOnesOwnMarks(shots + "/f2-results-full-class.png");
    EXPECT_NE(
        run.output.find("answers for pupil 1 from 127.0.0.1:" + std::to_string(pupils.forgerPort()) + " are dropped"),
        std::string::npos)
        << run.output.substr(0, 4000);
    expectShotsMoveOn(shots, {"t2-class-picker", "f1-gathering-full-class", "t5-chapters", "t6-sections",
                              "t7-class-popup", "f2-results-full-class"});
}

TEST_F(LiveClassRoad, AJoinForgedOutsideTheGatheringLeavesThePupilItsPlaceAndMarks)
{
    // Three pupils, the third joining again from a new port while the
    // teacher gathers. A stranger's socket joins as pupil 1 after the
    // gathering, before the start; once the practice has started; and after
    // its results were left, before the next start of the same practice. It
    // answers each practice in the pupil's name before the pupil does.
    const int kPupils = 3;
    Strangers strangers;
    strangers.forgerJoins = strangers.lastPupilMoves = true;
    FakeClass pupils(kPupils, strangers);
    const std::string forger = "127.0.0.1:" + std::to_string(pupils.forgerPort());
    const std::string refusedOutside = "join of pupil 1 from " + forger + " outside the gathering is ignored";
    // The forger's answers are not among those the teacher waits for.
    const std::string allIn = "ResolvingQuestion: " + std::to_string(6 * kPupils - 1) + " answer(s) in";

    Script teacher(shots);
    toGathering(teacher);
    teacher.until("ConnectStudent: the class holds " + std::to_string(kPupils) + " pupil(s)")
        .until("pupil 3 joined again from 127.0.0.1:" + std::to_string(pupils.movedPort()))
        .wait(20);
    // The forged join after the gathering is refused before the start.
    startInClass(teacher, refusedOutside);
    teacher.until(allIn).wait(20).shot("g1-results-forged-joins");
    // The results left (their exit button), back at the sections: the
    // forged join after the reset is refused before the same practice
    // starts again.
    teacher.tap(105, 0.95f * H).wait(40).shot("g2-sections-after-the-results").until(refusedOutside);
    teacher.tap(918, 363).wait(20);
    startFromThePopup(teacher, "g3-results-open");
    teacher.until(allIn).wait(20).shot("g3-results-after-a-reset").wait(10);

    const ProgramRun run = runTeacherAgainst(pupils, teacher);
    ASSERT_TRUE(exitedCleanly(run)) << run.output;
    ASSERT_EQ(pupils.joinedCount(), kPupils) << run.output;
    ASSERT_EQ(pupils.answeredStarts(), 2) << run.output;
    EXPECT_TRUE(pupils.movedIn()) << "the last pupil's join from its new port was not answered";

    expectPupilOnesOwnMarks(shots + "/g1-results-forged-joins.png");
    expectPupilOnesOwnMarks(shots + "/g3-results-after-a-reset.png");
    EXPECT_EQ(pupils.forgerReplies(), 0) << "the forging socket was answered";
    EXPECT_NE(run.output.find("join of pupil 1 from " + forger + " during a practice is ignored"), std::string::npos)
        << run.output.substr(0, 4000);
    expectShotsMoveOn(shots, {"t2-class-picker", "t5-chapters", "t6-sections", "t7-class-popup",
                              "g1-results-forged-joins", "g2-sections-after-the-results", "g3-results-after-a-reset"});
}
