// A teacher who starts the practice right after a pupil's card appears: the
// start reaches the pupil while its search screen still fades into the
// waiting screen. Four pupils' programs join a class, each on its own ports
// on the loopback interface, against a teacher peer of the test's own that
// starts the practice 0.3, 0.8, 1.2 or 2.5 s (wall clock) after the pupil's
// join and again every 4 s until the pupil answers (a starved program may
// still be searching 4 s later). Each pupil must end in the practice:
// it answers the first question, and the answer reaches the teacher peer.
// A start that came while the pupil was still searching is forgotten, so
// that pupil takes the next one.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <iterator>
#include <memory>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../support/PortLease.h"
#include "e2e_support.h"

using namespace e2e;

namespace classstarts {

using Clock = std::chrono::steady_clock;

// The book the stand-in's teacher uses (book 301, "Class 2 revision"), and
// its practice "What time is it?": chapter 1, section 1, practice 2.
const char* const kDiscover = "1b2a3e,0,804715,301";
const char* const kStart = "1b2a3e,3,804715,301,1,1,2";

// A UDP socket on a free loopback port.
struct Socket {
    Socket()
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    ~Socket() { close(fd); }
    unsigned short port() const
    {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        return ntohs(a.sin_port);
    }
    void sendTo(const std::string& text, const sockaddr_in& to) const
    {
        sendto(fd, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    int fd = -1;
};

// The teacher's side of one class: discovers until the pupil's first join,
// answers joins and answers, starts the practice `delay` seconds after the
// join and again every four seconds until the pupil answers (three
// datagrams each, as the section list sends them).
class TeacherPeer {
public:
    TeacherPeer(unsigned short pupilPort, double delay) : delay(delay)
    {
        pupil.sin_family = AF_INET;
        pupil.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        pupil.sin_port = htons(pupilPort);
        worker = std::thread([this] { run(); });
    }
    ~TeacherPeer()
    {
        stopping = true;
        worker.join();
    }
    // What the peer saw, one line per event, with seconds after the join.
    std::vector<std::string> events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }
    bool joined() const { return joinedOnce; }
    bool answered() const { return answeredOnce; }

private:
    void note(const std::string& what)
    {
        const double at = joinedOnce ? std::chrono::duration<double>(Clock::now() - joinTime).count() : 0.0;
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(std::to_string(at).substr(0, 5) + " s: " + what);
    }
    void run()
    {
        int starts = 0;
        Clock::time_point lastDiscover;
        while (!stopping) {
            const Clock::time_point now = Clock::now();
            if (!joinedOnce && now - lastDiscover > std::chrono::milliseconds(50)) {
                socket.sendTo(kDiscover, pupil);
                lastDiscover = now;
            }
            const double sinceJoin = joinedOnce ? std::chrono::duration<double>(now - joinTime).count() : -1;
            if (joinedOnce && !answeredOnce && starts < kMostStarts && sinceJoin >= delay + 4.0 * starts) {
                for (int copy = 0; copy < 3; ++copy) socket.sendTo(kStart, pupil);
                note(starts == 0 ? "start" : "next start");
                ++starts;
            }
            char buffer[1024];
            sockaddr_in from{};
            socklen_t n = sizeof from;
            const ssize_t got = recvfrom(socket.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &n);
            if (got <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            const std::string text(buffer, static_cast<size_t>(got));
            if (text.rfind("1b2a3e,1,", 0) == 0) {
                if (!joinedOnce) {
                    joinTime = Clock::now();
                    joinedOnce = true;
                }
                socket.sendTo("1b2a3e,2", from);
            } else if (text.rfind("1b2a3e,4,", 0) == 0) {
                const std::string question = text.substr(text.find(',', 9) + 1);
                socket.sendTo("1b2a3e,5," + question.substr(0, question.find(',')), from);
                answeredOnce = true;
            } else {
                continue;
            }
            note("received " + text);
        }
    }

    static constexpr int kMostStarts = 10;
    const double delay;
    sockaddr_in pupil{};
    Socket socket;
    std::atomic<bool> stopping{false}, joinedOnce{false}, answeredOnce{false};
    Clock::time_point joinTime;
    std::mutex mutex;
    std::vector<std::string> seen;
    std::thread worker;
};

// The pupils' class ports: leased, so that no road running beside this one
// takes the same.
unsigned short freeUdpPort() { return test_support::leasePort(); }

class LiveClassStarts : public ProgramTest {
protected:
    LiveClassStarts() : ProgramTest("class-starts") { keepShotsAtEnd = true; }
};

}  // namespace classstarts

using classstarts::LiveClassStarts;

TEST_F(LiveClassStarts, AStartDuringTheFadeToTheWaitingScreenStillOpensThePractice)
{
    const std::pair<double, const char*> delays[] = {{0.3, "0.3"}, {0.8, "0.8"}, {1.2, "1.2"}, {2.5, "2.5"}};
    struct Pupil {
        double delay = 0;
        std::string name;
        unsigned short port = 0;
        std::unique_ptr<classstarts::TeacherPeer> teacher;
        ProgramRun run;
        std::thread program;
    };
    std::vector<Pupil> pupils(std::size(delays));
    for (size_t i = 0; i < pupils.size(); ++i) {
        Pupil& p = pupils[i];
        p.delay = delays[i].first;
        p.name = std::string("start-after-") + delays[i].second + "s";
        p.port = classstarts::freeUdpPort();

        // A first start (help pages, registration), the teacher's syllabus and
        // book, the settings' class-mode button at frame 760 (the class link
        // starts and meets the teacher at once). The teacher starts on the
        // wall clock: the shot waits for the practice the pupil took, and
        // then for it to open.
        Script s(shots);
        for (int k = 0; k < 5; ++k) s.at(10 + 30 * k).tap(1229, 75);
        s.at(205).tap(519, 499).type("Kim").at(215).tap(519, 415).type("Lee");
        s.at(225).tap(519, 330).type("kim@example.org").at(240).tap(437, 154);
        s.at(340).tap(1092, 578);  // the syllabus "Ms Lin's class"
        s.at(440).tap(393, 618);   // its book "Class 2 revision"
        s.at(700).tap(1318, 740);  // settings
        s.at(760).tap(985, 326);   // "join the class"
        s.until("StudentWaiting: practice 1/1/2 starts").wait(150).shot(p.name + "-1-practice");
        // The first question's first option, then submit.
        s.tap(0.8f * W, 0.6f * H - 150 + 100 * 2).wait(5).tap(W - 140, 67).wait(40);
        s.shot(p.name + "-2-answered");
        s.wait(20);

        const std::string input = root + "/" + p.name + ".txt";
        std::ofstream(input) << s.text();
        const std::string command =
            "NUMIKO_HEADLESS=1 SDL_AUDIODRIVER=dummy NUMIKO_RUN_FRAMES=" + std::to_string(s.frames()) +
            " NUMIKO_INPUT='" + input + "' NUMIKO_DATA_DIR='" + root + "/" + p.name + "' NUMIKO_API_BASE='" +
            server->baseUrl() + "' NUMIKO_CLASS_PORT=" + std::to_string(p.port) + " '" +
            std::string(NUMIKO_BINARY_DIR) + "/classes/numiko' 2>&1";
        p.teacher = std::make_unique<classstarts::TeacherPeer>(p.port, p.delay);
        ProgramRun* out = &p.run;
        p.program = std::thread([command, out] {
            FILE* pipe = popen(command.c_str(), "r");
            if (!pipe) return;
            char buffer[1024];
            while (fgets(buffer, sizeof buffer, pipe)) out->output += buffer;
            out->status = pclose(pipe);
        });
    }
    for (Pupil& p : pupils) p.program.join();
    keepShots(shots);

    for (Pupil& p : pupils) {
        SCOPED_TRACE(p.name);
        std::string events;
        for (const std::string& e : p.teacher->events()) events += "  " + e + "\n";
        const bool joined = p.teacher->joined(), answered = p.teacher->answered();
        p.teacher.reset();
        ASSERT_TRUE(WIFEXITED(p.run.status) && WEXITSTATUS(p.run.status) == 0) << p.run.output;
        ASSERT_TRUE(joined) << "the pupil never joined\n" << p.run.output;
        EXPECT_TRUE(answered) << "the pupil never reached the practice; the teacher saw:\n" << events;
        EXPECT_NE(p.run.output.find("startpractice===="), std::string::npos) << "no start was taken";
        expectShotsMoveOn(shots, {p.name + "-1-practice", p.name + "-2-answered"});
    }
}
