// Two sides of a class over the loopback interface, each with its network
// thread: the whole exchange, stray datagrams, teardown and binding again.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "ClassroomTestSupport.h"
#include "classroom/link/ClassModeSession.h"

using classroomtest::freePort;
using classroomtest::loopbackOptions;
using classroomtest::Peer;
using classroomtest::waitUntil;

namespace {

const int kBook = 7;  // any book: the teacher's own book goes out with its discovery

std::unique_ptr<ClassModeSession> startPupil(int userId, const std::string& name, unsigned short port = 0,
                                             int bookId = kBook)
{
    ClassModeSession::Pupil pupil;
    pupil.userId = userId;
    pupil.bookId = bookId;
    pupil.username = name;
    std::string error;
    auto session = ClassModeSession::startStudent(classmode::kClassCode, pupil, loopbackOptions(port), &error);
    EXPECT_TRUE(session) << "pupil on port " << port << ": " << error;
    return session;
}

template <typename Read>
auto underLock(ClassModeStudent* pupil, Read read)
{
    std::lock_guard<std::mutex> lock(pupil->mutex);
    return read(*pupil);
}

template <typename Read>
auto underLock(ClassModeTeacher* teacher, Read read)
{
    std::lock_guard<std::mutex> lock(teacher->mutex);
    return read(*teacher);
}

// The whole exchange of one class, the teacher's broadcasts going to
// broadcastAddress at the pupil's port.
void runClass(const char* broadcastAddress)
{
    SCOPED_TRACE(std::string("broadcasts to ") + broadcastAddress);
    auto pupilSession = startPupil(42, "ann");
    ASSERT_TRUE(pupilSession);
    ClassModeStudent* pupil = pupilSession->student();
    std::string error;
    classmode::LinkOptions options = loopbackOptions(0, pupil->localPort());
    options.broadcastAddress = broadcastAddress;
    auto teacherSession = ClassModeSession::startTeacher(classmode::kClassCode, options, &error);
    ASSERT_TRUE(teacherSession) << error;
    ClassModeTeacher* teacher = teacherSession->teacher();

    // The gathering screen discovers every frame until the pupil is in.
    ASSERT_TRUE(waitUntil([&] {
        teacher->broadcastDiscovery(kBook);
        return underLock(pupil, [](ClassModeStudent& s) { return s.connected; });
    })) << "the pupil never got its joined";
    EXPECT_EQ(underLock(teacher, [](ClassModeTeacher& t) { return t.pupils; }).at(42).begin()->first, "ann");
    EXPECT_EQ(underLock(pupil, [](ClassModeStudent& s) { return s.teacherEndpoint.port(); }), teacher->localPort());

    // Three starts; the pupil keeps the first.
    teacher->startPractice(kBook, 2, 1, 3);
    teacher->startPractice(kBook, 2, 1, 4);
    teacher->startPractice(kBook, 2, 1, 5);
    ASSERT_TRUE(waitUntil([&] { return underLock(pupil, [](ClassModeStudent& s) { return s.practiceStarted; }); }));
    // All three have arrived once an acknowledged answer that was sent after
    // them comes back. (Cleared here too, so that only the acknowledgement
    // can set it, however fast it comes.)
    underLock(pupil, [](ClassModeStudent& s) { return s.answerAcknowledged = false; });
    pupil->reportAnswer(1, 1);
    ASSERT_TRUE(waitUntil([&] { return underLock(pupil, [](ClassModeStudent& s) { return s.answerAcknowledged; }); }))
        << "no acknowledgement came back";
    EXPECT_EQ(underLock(pupil, [](ClassModeStudent& s) { return s.chapter * 100 + s.section * 10 + s.practice; }), 213);

    const auto answers = underLock(teacher, [](ClassModeTeacher& t) { return t.answers; });
    ASSERT_EQ(answers.count(42), 1u);
    ASSERT_EQ(answers.at(42).count(1), 1u);
    EXPECT_EQ(answers.at(42).at(1).at(0), 1);
}

// A teacher whose broadcasts reach `pupil`, with the pupil joined as 42 "ann"
// in answer to a discovery the teacher sent at `discoveredAt`.
std::unique_ptr<ClassModeSession> teacherOf(
    Peer& pupil, classroomtest::LogLines* log = nullptr,
    ClassModeTeacher::Clock::time_point discoveredAt = ClassModeTeacher::Clock::now())
{
    std::string error;
    auto session = ClassModeSession::startTeacher(classmode::kClassCode, loopbackOptions(0, pupil.port(), log), &error);
    EXPECT_TRUE(session) << error;
    if (!session) return session;
    session->teacher()->broadcastDiscovery(kBook, discoveredAt);
    EXPECT_EQ(pupil.receive(), ClassModeMessage::discover(classmode::kClassCode, kBook));
    pupil.send(ClassModeMessage::join(42, "ann"), session->teacher()->localPort());
    EXPECT_EQ(pupil.receive(), "1b2a3e,2");
    return session;
}

// The next datagram that is not a copy of the start.
std::string nextBesidesStarts(Peer& peer)
{
    std::string text;
    do text = peer.receive();
    while (text.rfind("1b2a3e,3,", 0) == 0);
    return text;
}

}  // namespace

TEST(ClassModeLoopback, DiscoverJoinStartAnswerAcknowledge)
{
    runClass("127.0.0.1");        // one pupil program: its address stands for the broadcast
    runClass("127.255.255.255");  // a real broadcast on the loopback interface
}

TEST(ClassModeLoopback, APupilOfAnotherBookNeverJoins)
{
    auto pupilSession = startPupil(43, "bo", 0, kBook + 1);
    ASSERT_TRUE(pupilSession);
    ClassModeStudent* pupil = pupilSession->student();
    auto teacherSession = ClassModeSession::startTeacher(classmode::kClassCode, loopbackOptions(0, pupil->localPort()));
    ASSERT_TRUE(teacherSession);
    ClassModeTeacher* teacher = teacherSession->teacher();
    for (int frame = 0; frame < 20; ++frame) teacher->broadcastDiscovery(kBook);
    // A start for the pupil's own book, sent after the discoveries on the same
    // socket, shows that the pupil has handled them all.
    teacher->startPractice(kBook + 1, 1, 1, 1);
    ASSERT_TRUE(waitUntil([&] { return underLock(pupil, [](ClassModeStudent& s) { return s.practiceStarted; }); }));
    // And a join of another pupil, answered, that any join of this one came before.
    Peer other;
    other.send(ClassModeMessage::join(50, "cy"), teacher->localPort());
    EXPECT_EQ(other.receive(), "1b2a3e,2");
    const auto pupils = underLock(teacher, [](ClassModeTeacher& t) { return t.pupils; });
    EXPECT_EQ(pupils.count(43), 0u) << "the pupil of another book joined";
    EXPECT_EQ(underLock(pupil, [](ClassModeStudent& s) { return s.teacherEndpoint.port(); }), 0);
}

TEST(ClassModeLoopback, StrayAndShortDatagramsDoNotStopListening)
{
    auto teacherSession = ClassModeSession::startTeacher(classmode::kClassCode, loopbackOptions(0, freePort()));
    ASSERT_TRUE(teacherSession);
    const unsigned short port = teacherSession->teacher()->localPort();
    Peer peer;
    peer.send("hello, is anyone there?", port);               // no prefix
    peer.send("1b2a3e,1", port);                              // too short for a join
    peer.send("1b2a3e,4,5,x", port);                          // an answer without a result
    peer.send("", port);                                      // empty
    peer.send("1b2a3e,1,5," + std::string(1500, 'z'), port);  // longer than a receive reads
    peer.send("1b2a3e,1,6,cai", port);
    EXPECT_EQ(peer.receive(), "1b2a3e,2") << "the long join is answered";
    EXPECT_EQ(peer.receive(), "1b2a3e,2") << "the join after the strays is answered";
    const auto pupils = underLock(teacherSession->teacher(), [](ClassModeTeacher& t) { return t.pupils; });
    ASSERT_EQ(pupils.size(), 2u);
    EXPECT_EQ(pupils.at(5).begin()->first, std::string(1024 - 11, 'z')) << "only the first 1024 bytes are read";
    EXPECT_EQ(pupils.at(6).begin()->first, "cai");
}

TEST(ClassModeLoopback, TheTeacherSkipsItsOwnBroadcasts)
{
    // Broadcasts reach every socket on the port, the sender's own included.
    const unsigned short port = freePort();
    auto teacherSession = ClassModeSession::startTeacher(classmode::kClassCode, loopbackOptions(port, port));
    ASSERT_TRUE(teacherSession);
    ClassModeTeacher* teacher = teacherSession->teacher();
    teacher->broadcastDiscovery(kBook);
    for (int i = 0; i < 3; ++i) teacher->startPractice(kBook, 1, 2, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Peer pupil;
    pupil.send(ClassModeMessage::join(51, "ida"), port);
    EXPECT_EQ(pupil.receive(), "1b2a3e,2");
    const auto pupils = underLock(teacher, [](ClassModeTeacher& t) { return t.pupils; });
    ASSERT_EQ(pupils.size(), 1u);
    EXPECT_EQ(pupils.count(51), 1u);
}

TEST(ClassModeLoopback, NoAnswerLeavesBeforeATeacherIsKnown)
{
    auto pupilSession = startPupil(44, "dan");
    ASSERT_TRUE(pupilSession);
    ClassModeStudent* pupil = pupilSession->student();
    Peer teacher;
    pupil->reportAnswer(1, 1);
    bool timedOut = false;
    teacher.receive(0.2, &timedOut);
    EXPECT_TRUE(timedOut);
    EXPECT_TRUE(underLock(pupil, [](ClassModeStudent& s) { return s.answerAcknowledged; }));

    // Once a teacher's discovery is accepted, the answer goes to it.
    teacher.send(ClassModeMessage::discover(classmode::kClassCode, kBook), pupil->localPort());
    EXPECT_EQ(teacher.receive(), "1b2a3e,1,44,dan");
    pupil->reportAnswer(2, 0);
    EXPECT_EQ(teacher.receive(), "1b2a3e,4,44,2,0");
}

TEST(ClassModeLoopback, TeardownWhileAReceiveIsPending)
{
    // Each side's receive is pending on its own network thread (nothing ever
    // arrives); the destructor must stop and join it, with sends still queued.
    for (int round = 0; round < 20; ++round) {
        auto pupilSession = startPupil(45, "eve");
        ASSERT_TRUE(pupilSession);
        auto teacherSession = ClassModeSession::startTeacher(classmode::kClassCode, loopbackOptions(0, freePort()));
        ASSERT_TRUE(teacherSession);
        teacherSession->teacher()->broadcastDiscovery(kBook);
        teacherSession->teacher()->startPractice(kBook, 1, 1, 1);
        if (round % 2) teacherSession->stop();  // the class teardown stops first; a release alone does not
        teacherSession.reset();
        pupilSession.reset();
    }
}

TEST(ClassModeLoopback, EachNewClassBindsThePortAgain)
{
    const unsigned short port = freePort();
    for (int round = 0; round < 25; ++round) {
        auto pupilSession = startPupil(46, "fay", port);
        ASSERT_TRUE(pupilSession) << "round " << round;
        Peer peer;
        peer.send(ClassModeMessage::discover(classmode::kClassCode, kBook), port);
        ASSERT_EQ(peer.receive(), "1b2a3e,1,46,fay") << "round " << round;
        pupilSession.reset();

        std::string error;
        auto teacherSession =
            ClassModeSession::startTeacher(classmode::kClassCode, loopbackOptions(port, port), &error);
        ASSERT_TRUE(teacherSession) << "round " << round << ": " << error;
        teacherSession.reset();
    }
}

TEST(ClassModeLoopback, APortInUseFailsTheStartWithAReason)
{
    auto first = startPupil(47, "gus");
    ASSERT_TRUE(first);
    const unsigned short port = first->student()->localPort();
    ClassModeSession::Pupil pupil;
    pupil.userId = 48;
    std::string error;
    EXPECT_FALSE(ClassModeSession::startStudent(classmode::kClassCode, pupil, loopbackOptions(port), &error));
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(ClassModeSession::startTeacher(classmode::kClassCode, loopbackOptions(port, port), &error));
    EXPECT_FALSE(error.empty());
    // The first link goes on listening.
    Peer peer;
    peer.send(ClassModeMessage::discover(classmode::kClassCode, kBook), port);
    EXPECT_EQ(peer.receive(), "1b2a3e,1,47,gus");
}

// Reaches a link's socket (declared a friend of both sides).
struct ClassModeLinkTestAccess {
    template <typename Side>
    static void reportUnreachablePorts(Side* side)
    {
        // Linux reports a port-unreachable answer to an unconnected datagram
        // socket only with IP_RECVERR; then the next receive fails with
        // "connection refused", as Windows reports it by default.
        const int on = 1;
        ASSERT_EQ(setsockopt(side->socket.native_handle(), IPPROTO_IP, IP_RECVERR, &on, sizeof on), 0);
    }
};

TEST(ClassModeLoopback, ARefusedAnswerDoesNotStopListening)
{
    auto pupilSession = startPupil(49, "hal");
    ASSERT_TRUE(pupilSession);
    ClassModeStudent* pupil = pupilSession->student();
    ClassModeLinkTestAccess::reportUnreachablePorts(pupil);
    unsigned short gonePort = 0;
    {
        // A teacher that is gone by the time the answer leaves.
        Peer gone;
        gonePort = gone.port();
        gone.send(ClassModeMessage::discover(classmode::kClassCode, kBook), pupil->localPort());
        EXPECT_EQ(gone.receive(), "1b2a3e,1,49,hal");
    }
    pupil->reportAnswer(1, 1);
    // The refusal reaches the pending receive; give it time to land.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Peer teacher;
    teacher.send(ClassModeMessage::discover(classmode::kClassCode, kBook), pupil->localPort());
    EXPECT_EQ(teacher.receive(), "1b2a3e,1,49,hal")
        << "the pupil stopped listening after the refusal (port " << gonePort << ")";
}

TEST(ClassModeLoopback, AnAnswerBetweenTheCopiesOfAStartIsKept)
{
    Peer pupil;
    auto session = teacherOf(pupil);
    ASSERT_TRUE(session);
    ClassModeTeacher* teacher = session->teacher();
    // The section list's start goes out three times; the pupil answers as
    // soon as the first copy reaches it and has its acknowledgement before
    // the other copies leave.
    teacher->startPractice(kBook, 1, 1, 2);
    ASSERT_EQ(pupil.receive(), ClassModeMessage::startPractice(classmode::kClassCode, kBook, 1, 1, 2));
    pupil.send(ClassModeMessage::answer(42, 1, 1), teacher->localPort());
    ASSERT_EQ(pupil.receive(), "1b2a3e,5,1");
    teacher->startPractice(kBook, 1, 1, 2);
    teacher->startPractice(kBook, 1, 1, 2);
    // Sent after the copies on the same socket, answered after them.
    pupil.send(ClassModeMessage::answer(42, 2, 0), teacher->localPort());
    ASSERT_EQ(nextBesidesStarts(pupil), "1b2a3e,5,2");

    const auto answers = underLock(teacher, [](ClassModeTeacher& t) { return t.answers; });
    ASSERT_EQ(answers.at(42).size(), 2u) << "an acknowledged answer was wiped by a copy of the start";
    EXPECT_EQ(answers.at(42).at(1).at(0), 1);
    EXPECT_EQ(answers.at(42).at(2).at(0), 0);
}

namespace {

// When another host sends a join as pupil 42 in forgeAnswersOfAStartedPupil.
enum class ForgedJoin {
    none,
    afterTheGathering,  // the gathering's last discovery went out ten seconds before, no start yet
    afterTheStart,      // the practice runs
    afterAReset,        // the first practice's results were left, the next not started yet
};

// A started practice with pupil 42 "ann" joined through `pupil`, in answer to
// a discovery of a gathering that ended ten seconds ago. Another host,
// `forger`, sends a join as pupil 42 at the moment `join` names, then answers
// questions 1 to 3 of the running practice in the pupil's name, all wrong;
// then the pupil answers them, all right. Only the pupil may be answered and
// only its results kept; returns the teacher's log lines.
std::vector<std::string> forgeAnswersOfAStartedPupil(Peer& forger, ForgedJoin join)
{
    classroomtest::LogLines log;
    Peer pupil;
    auto session = teacherOf(pupil, &log, ClassModeTeacher::Clock::now() - std::chrono::seconds(10));
    if (!session) return {};
    ClassModeTeacher* teacher = session->teacher();
    const std::string forgedJoin = "1b2a3e,1,42,x";
    const std::string refused = "join of pupil 42 from 127.0.0.1:" + std::to_string(forger.port());
    // A refused join is neither answered nor kept: its log line tells that it
    // was handled before the teacher goes on.
    auto forgeAJoinAndWait = [&] {
        const std::size_t before = log.copy().size();
        forger.send(forgedJoin, teacher->localPort());
        EXPECT_TRUE(waitUntil([&] {
            const auto lines = log.copy();
            return lines.size() > before && lines.back().find(refused) != std::string::npos;
        })) << "no refusal of ["
            << forgedJoin << "] was logged";
    };

    if (join == ForgedJoin::afterTheGathering) forgeAJoinAndWait();
    teacher->startPractice(kBook, 1, 1, 1);
    EXPECT_EQ(pupil.receive(), ClassModeMessage::startPractice(classmode::kClassCode, kBook, 1, 1, 1));
    if (join == ForgedJoin::afterAReset) {
        pupil.send(ClassModeMessage::answer(42, 1, 0), teacher->localPort());
        EXPECT_EQ(pupil.receive(), "1b2a3e,5,1");
        teacher->resetResults();
        forgeAJoinAndWait();
        teacher->startPractice(kBook, 1, 1, 2);
        EXPECT_EQ(pupil.receive(), ClassModeMessage::startPractice(classmode::kClassCode, kBook, 1, 1, 2));
    }
    if (join == ForgedJoin::afterTheStart) forger.send(forgedJoin, teacher->localPort());

    for (int question = 1; question <= 3; ++question)
        forger.send(ClassModeMessage::answer(42, question, 0), teacher->localPort());
    for (int question = 1; question <= 3; ++question) {
        pupil.send(ClassModeMessage::answer(42, question, 1), teacher->localPort());
        EXPECT_EQ(pupil.receive(), "1b2a3e,5," + std::to_string(question))
            << "the pupil's answer to question " << question << " was not acknowledged";
    }
    bool timedOut = false;
    const std::string toForger = forger.receive(0.2, &timedOut);
    EXPECT_TRUE(timedOut) << "the forger was answered: [" << toForger << "]";

    const auto kept = underLock(teacher, [](ClassModeTeacher& t) { return std::make_pair(t.answers, t.pupils); });
    EXPECT_EQ(kept.first.at(42).size(), 3u);
    for (const auto& [question, entries] : kept.first.at(42))
        EXPECT_EQ(entries.at(0), 1) << "question " << question << " shows the forged result";
    EXPECT_EQ(kept.second.at(42).begin()->first, "ann");
    return log.copy();
}

}  // namespace

TEST(ClassModeLoopback, AnswersForAPupilFromAnotherSocketAreDropped)
{
    // The first result of a question is the one that counts: the forger's
    // come before the pupil's.
    Peer forger;
    const auto lines = forgeAnswersOfAStartedPupil(forger, ForgedJoin::none);
    ASSERT_EQ(lines.size(), 1u) << "one line for the pupil's answers from elsewhere";
    EXPECT_NE(lines[0].find("127.0.0.1:" + std::to_string(forger.port())), std::string::npos) << lines[0];
}

TEST(ClassModeLoopback, AForgedJoinOutsideTheGatheringTakesNothingFromThePupil)
{
    const struct {
        const char* moment;
        ForgedJoin join;
        const char* logged;
    } moments[] = {
        {"after the gathering, before the start", ForgedJoin::afterTheGathering, "outside the gathering is ignored"},
        {"once the practice runs", ForgedJoin::afterTheStart, "during a practice is ignored"},
        {"after the results were left, before the next start", ForgedJoin::afterAReset,
         "outside the gathering is ignored"},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(std::string("a forged join ") + m.moment);
        Peer forger;
        const auto lines = forgeAnswersOfAStartedPupil(forger, m.join);
        ASSERT_FALSE(lines.empty());
        const std::string refusal = "join of pupil 42 from 127.0.0.1:" + std::to_string(forger.port()) + " " + m.logged;
        EXPECT_NE(lines[0].find(refusal), std::string::npos) << "expected [" << refusal << "], got " << lines[0];
    }
}

TEST(ClassModeLoopback, APupilJoiningAgainFromANewPortWhileTheClassGathersAnswersFromThere)
{
    classroomtest::LogLines log;
    Peer pupil;
    auto session = teacherOf(pupil, &log);
    ASSERT_TRUE(session);
    ClassModeTeacher* teacher = session->teacher();

    // The pupil's program joins again from a new socket, in answer to the
    // discovery that the gathering screen sends every frame (again and
    // again, so that a machine that stalls the link for longer than a join
    // may follow a discovery only takes longer).
    Peer again;
    ASSERT_TRUE(waitUntil(
        [&] {
            teacher->broadcastDiscovery(kBook);
            again.send(ClassModeMessage::join(42, "ann"), teacher->localPort());
            return again.receive(0.05) == "1b2a3e,2";
        },
        60))
        << "the join from the new port was never answered";

    teacher->startPractice(kBook, 1, 1, 1);
    pupil.send(ClassModeMessage::answer(42, 1, 0), teacher->localPort());
    again.send(ClassModeMessage::answer(42, 1, 1), teacher->localPort());
    // (Past the answers to joins that came after the first.)
    std::string reply;
    do reply = again.receive();
    while (reply == "1b2a3e,2");
    EXPECT_EQ(reply, "1b2a3e,5,1") << "the answer from the new port was not acknowledged";
    const auto answers = underLock(teacher, [](ClassModeTeacher& t) { return t.answers; });
    ASSERT_EQ(answers.at(42).count(1), 1u);
    EXPECT_EQ(answers.at(42).at(1).at(0), 1) << "question 1 shows the result from the old port";

    const std::string moved = "pupil 42 joined again from 127.0.0.1:" + std::to_string(again.port());
    const auto lines = log.copy();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& line) {
                                return line.find(moved) != std::string::npos &&
                                       line.find("no longer from 127.0.0.1:" + std::to_string(pupil.port())) !=
                                           std::string::npos;
                            }),
              1)
        << "expected one line [" << moved << "]";
}
