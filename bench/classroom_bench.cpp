// The class link: reading and handling one datagram, the network thread's
// share of a core while a teacher takes a full class's answers, and its
// wake-ups while nothing arrives.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "classroom/link/ClassModeMessage.h"
#include "classroom/link/ClassModeSession.h"
#include "classroom/link/ClassModeStudent.h"
#include "classroom/link/ClassModeTeacher.h"

using boost::asio::ip::udp;

namespace {

const int kPupils = 200;
const int kQuestions = 10;

// The receive lines go where the program's standard output would: a pipe or
// file (fully buffered) or a terminal (line-buffered, one write per line).
std::FILE* receiveLog(bool lineBuffered)
{
    static std::FILE* full = std::fopen("/dev/null", "w");
    static std::FILE* byLine = [] {
        std::FILE* f = std::fopen("/dev/null", "w");
        if (f) setvbuf(f, nullptr, _IOLBF, 4096);
        return f;
    }();
    return lineBuffered ? byLine : full;
}

classmode::LinkOptions benchOptions(bool lineBuffered = true)
{
    classmode::LinkOptions options;
    options.port = 0;
    options.broadcastAddress = "127.0.0.1";
    options.broadcastPort = 9;
    options.receiveLog = receiveLog(lineBuffered);
    options.log = [](const std::string&) {};
    return options;
}

std::vector<std::string> classAnswers()
{
    std::vector<std::string> all;
    for (int q = 1; q <= kQuestions; ++q)
        for (int p = 1; p <= kPupils; ++p) all.push_back(ClassModeMessage::answer(1000 + p, q, (p + q) % 2));
    return all;
}

std::set<int> threadIds()
{
    std::set<int> ids;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ids.insert(std::atoi(entry->d_name));
        closedir(dir);
    }
    return ids;
}

// The thread that appeared since `before` (the session's network thread).
int newThread(const std::set<int>& before)
{
    for (int id : threadIds())
        if (!before.count(id)) return id;
    return 0;
}

// CPU time of a thread in nanoseconds (first field of schedstat).
double threadCpuNanoseconds(int tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/schedstat");
    double ns = 0;
    in >> ns;
    return ns;
}

// Times the thread was switched in: each is a wake-up or a preemption.
long threadSwitches(int tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    long total = 0;
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::atol(line.substr(line.find(':') + 1).c_str());
    return total;
}

}  // namespace

// One answer datagram read and handled by the teacher of a started practice:
// receive line, parse, the map under the lock, the acknowledgement's text.
// Half the answers are new, half repeat a stored one. Argument: 1 when
// standard output is a terminal (a write per line), 0 when it is a pipe or a
// file.
static void BM_ClassTeacherParseHandleAnswer(benchmark::State& state)
{
    boost::asio::io_context io;
    ClassModeTeacher teacher(&io, classmode::kClassCode, benchOptions(state.range(0) == 1));
    // The pupils join from one machine and answer from there.
    const udp::endpoint pupils(boost::asio::ip::make_address_v4("10.0.0.1"), 5630);
    const ClassModeTeacher::Arrival arrival{ClassModeTeacher::Clock::now(), 1000};
    for (int p = 1; p <= kPupils; ++p) {
        const std::string join = ClassModeMessage::join(1000 + p, "pupil " + std::to_string(p));
        teacher.handleDatagram(join.data(), join.size(), pupils, arrival);
    }
    teacher.startPractice(7, 1, 1, 1);
    const std::vector<std::string> answers = classAnswers();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& datagram = answers[i % answers.size()];
        benchmark::DoNotOptimize(teacher.handleDatagram(datagram.data(), datagram.size(), pupils, arrival));
        if (++i % (2 * answers.size()) == 0) {
            state.PauseTiming();
            teacher.resetResults();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassTeacherParseHandleAnswer)->Arg(0)->Arg(1);

// A start of a practice read and handled by a pupil (the three copies: one
// stored, two skipped), and a discovery answered with a join. Argument as
// above.
static void BM_ClassPupilParseHandleStartAndDiscover(benchmark::State& state)
{
    boost::asio::io_context io;
    ClassModeStudent pupil(&io, classmode::kClassCode, 42, 7, "ann", benchOptions(state.range(0) == 1));
    const std::string start = ClassModeMessage::startPractice(classmode::kClassCode, 7, 2, 1, 3);
    const std::string discover = ClassModeMessage::discover(classmode::kClassCode, 7);
    const udp::endpoint teacher(boost::asio::ip::make_address_v4("10.0.0.1"), 5630);
    std::size_t i = 0;
    for (auto _ : state) {
        if (i % 4 == 3) {
            benchmark::DoNotOptimize(pupil.handleDatagram(discover.data(), discover.size(), teacher));
            pupil.reset();
        } else {
            benchmark::DoNotOptimize(pupil.handleDatagram(start.data(), start.size(), teacher));
        }
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassPupilParseHandleStartAndDiscover)->Arg(0)->Arg(1);

// Reading alone, a datagram of each kind in turn.
static void BM_ClassParse(benchmark::State& state)
{
    const std::string datagrams[] = {
        ClassModeMessage::discover(804715, 7),
        ClassModeMessage::join(1042, "pupil name"),
        ClassModeMessage::joined(),
        ClassModeMessage::startPractice(804715, 7, 2, 1, 3),
        ClassModeMessage::answer(1042, 3, 1),
        ClassModeMessage::answerAck(3),
    };
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ClassModeMessage::parse(datagrams[i++ % 6]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassParse);

// A teacher on the loopback interface takes 200 pupils' joins, starts a
// practice and takes their 10 answers each (2,200 datagrams), one at a time
// as pupils answer: each
// datagram wakes the network thread. Counters: the network thread's CPU for
// the whole class, per datagram, and as a share of one core if the answers
// came within 10 s (a pupil answering every 50 ms would be fast).
static void BM_ClassTeacherTakesAFullClass(benchmark::State& state)
{
    const std::vector<std::string> answers = classAnswers();
    double cpuNs = 0;
    int recorded = 0;
    for (auto _ : state) {
        const std::set<int> before = threadIds();
        auto session = ClassModeSession::startTeacher(classmode::kClassCode, benchOptions());
        if (!session) {
            state.SkipWithError("no teacher link");
            return;
        }
        const int tid = newThread(before);
        const unsigned short port = session->teacher()->localPort();
        boost::asio::io_context io;
        udp::socket pupils(io, udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0));
        const udp::endpoint teacher(boost::asio::ip::make_address_v4("127.0.0.1"), port);
        char reply[64];
        udp::endpoint from;
        const double cpuBefore = threadCpuNanoseconds(tid);
        for (int p = 1; p <= kPupils; ++p) {
            pupils.send_to(boost::asio::buffer(ClassModeMessage::join(1000 + p, "pupil " + std::to_string(p))),
                           teacher);
            pupils.receive_from(boost::asio::buffer(reply), from);
        }
        session->teacher()->startPractice(7, 1, 1, 1);
        for (const std::string& answer : answers) {
            pupils.send_to(boost::asio::buffer(answer), teacher);
            pupils.receive_from(boost::asio::buffer(reply), from);  // its acknowledgement
        }
        cpuNs += threadCpuNanoseconds(tid) - cpuBefore;
        {
            std::lock_guard<std::mutex> lock(session->teacher()->mutex);
            recorded = 0;
            for (const auto& pupil : session->teacher()->answers) recorded += static_cast<int>(pupil.second.size());
        }
        if (recorded != kPupils * kQuestions) {
            state.SkipWithError("answers were lost");
            return;
        }
    }
    const double perClass = cpuNs / static_cast<double>(state.iterations());
    state.counters["thread_cpu_ms_per_class"] = perClass / 1e6;
    state.counters["thread_cpu_us_per_datagram"] = perClass / 1e3 / (kPupils + kPupils * kQuestions);
    state.counters["core_share_pct_over_10s"] = perClass / 1e9 / 10.0 * 100.0;
    state.counters["answers_recorded"] = recorded;
}
BENCHMARK(BM_ClassTeacherTakesAFullClass)->Unit(benchmark::kMillisecond)->Iterations(5);

// A teacher's and a pupil's network threads while nothing arrives for one
// second: their wake-ups per second.
static void BM_ClassIdleWakeups(benchmark::State& state)
{
    double wakeups = 0;
    for (auto _ : state) {
        const std::set<int> before = threadIds();
        auto teacher = ClassModeSession::startTeacher(classmode::kClassCode, benchOptions());
        const int teacherThread = newThread(before);
        const std::set<int> withTeacher = threadIds();
        ClassModeSession::Pupil who;
        who.userId = 42;
        who.bookId = 7;
        auto pupil = ClassModeSession::startStudent(classmode::kClassCode, who, benchOptions());
        const int pupilThread = newThread(withTeacher);
        if (!teacher || !pupil || !teacherThread || !pupilThread) {
            state.SkipWithError("no link");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // both are asleep in the system
        const long start = threadSwitches(teacherThread) + threadSwitches(pupilThread);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        wakeups += static_cast<double>(threadSwitches(teacherThread) + threadSwitches(pupilThread) - start);
    }
    state.counters["wakeups_per_second"] = wakeups / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClassIdleWakeups)->Unit(benchmark::kMillisecond)->Iterations(2);
