// What each side does with a datagram, without traffic: the state it
// changes and the answer it sends back.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassroomTestSupport.h"
#include "classroom/link/ClassModeStudent.h"
#include "classroom/link/ClassModeTeacher.h"

using boost::asio::ip::udp;
using classroomtest::loopbackOptions;

namespace {

// Hands datagram texts straight to handleDatagram of a pupil and a teacher object, with made-up
// sender endpoints, and checks the reply and the state left behind. An empty reply means that
// nothing is sent back. The teacher is also given its times, a steady clock point that decides
// whether a join may move a pupil and a number of seconds stored with an answer, so no test has to
// wait. State is read as a copy taken under the object's mutex. The pupil tests come first, then
// those of the teacher, where the order of discovery, join, start, answer and reset decides the
// outcome.
udp::endpoint machine(const char* address, unsigned short port)
{
    return udp::endpoint(boost::asio::ip::make_address_v4(address), port);
}

using TeacherClock = ClassModeTeacher::Clock;
// Any moment of the teacher's steady clock; the tests give every discovery
// and every arrival a time of their own.
const TeacherClock::time_point kClassBegins = TeacherClock::time_point() + std::chrono::hours(100);

// Takes fractions, which the table of joins needs: secondsIn(1.5) is one and a half seconds after
// kClassBegins. The cast is required because the clock counts in whole ticks.
TeacherClock::time_point secondsIn(double seconds)
{
    return kClassBegins + std::chrono::duration_cast<TeacherClock::duration>(std::chrono::duration<double>(seconds));
}

// Each test gets a fresh pupil that knows no teacher and has no practice.
class PupilHandling : public ::testing::Test {
protected:
    // Pupil 42 "ann" of book 7 in class 804715.
    PupilHandling() : pupil(&io, classmode::kClassCode, 42, 7, "ann", loopbackOptions(0)) {}

    // The result is the reply the pupil would send to `from`. Tests that don't care about the
    // sender use one fixed machine.
    std::string receive(const std::string& text, udp::endpoint from = machine("10.0.0.1", 5630))
    {
        return pupil.handleDatagram(text.data(), text.size(), from);
    }

    // A snapshot of the pupil's public state, so that a test can compare several fields from one
    // moment without holding the lock.
    struct Seen {
        bool connected, acknowledged, started;
        int chapter, section, practice;
        udp::endpoint teacher;
    };
    Seen seen()
    {
        std::lock_guard<std::mutex> lock(pupil.mutex);
        // The values fill Seen by position, so their order must follow its declaration.
        return {pupil.connected, pupil.answerAcknowledged, pupil.practiceStarted, pupil.chapter,
                pupil.section,   pupil.practice,           pupil.teacherEndpoint};
    }

    // Declared before the pupil, which is given its address and is destroyed first.
    boost::asio::io_context io;
    ClassModeStudent pupil;
};

}  // namespace

// Both the class code and the book must be the pupil's own. The reply carries the pupil's id and
// name, which is all the teacher needs to register it.
TEST_F(PupilHandling, DiscoveryOfItsClassAndBookIsAnsweredWithAJoin)
{
    const struct {
        std::string datagram;
        std::string reply;
    } cases[] = {
        {"1b2a3e,0,804715,7", "1b2a3e,1,42,ann"},
        {"1b2a3e,0,804715,7,", "1b2a3e,1,42,ann"},  // an empty fifth field changes nothing
        {"1b2a3e,0,804715,15", ""},                 // another book
        {"1b2a3e,0,804716,7", ""},                  // another class
        {"1b2a3e,0,804715", ""},                    // short
        {"x1b2a3e,0,804715,7", ""},                 // not at the start
    };
    for (const auto& c : cases) EXPECT_EQ(receive(c.datagram), c.reply) << "datagram [" << c.datagram << "]";
}

TEST_F(PupilHandling, TheLastAcceptedDiscoveryNamesTheTeacher)
{
    // Port 0 stands for "no teacher known yet".
    EXPECT_EQ(seen().teacher.port(), 0) << "no teacher before any discovery";
    receive("1b2a3e,0,804715,7", machine("10.0.0.1", 5630));
    EXPECT_EQ(seen().teacher, machine("10.0.0.1", 5630));
    // A later matching discovery replaces the teacher, here in both address and port. A discovery
    // that does not match leaves the stored one alone.
    receive("1b2a3e,0,804715,7", machine("10.0.0.2", 5631));
    EXPECT_EQ(seen().teacher, machine("10.0.0.2", 5631));
    receive("1b2a3e,0,804715,8", machine("10.0.0.3", 5630));  // another book: not a teacher of ours
    EXPECT_EQ(seen().teacher, machine("10.0.0.2", 5631));
}

TEST_F(PupilHandling, JoinedAndAcknowledgementFromAnySource)
{
    EXPECT_FALSE(seen().connected);
    // The pupil knows no teacher yet and the sender is a stranger, still the datagram connects it:
    // the source is not compared.
    EXPECT_EQ(receive("1b2a3e,2", machine("192.168.1.9", 1)), "");
    EXPECT_TRUE(seen().connected);
    // With nowhere to send to, the flag must stay up, otherwise a caller waiting for an
    // acknowledgement would wait for an answer that never left.
    pupil.reportAnswer(1, 1);  // no teacher known: nothing sent, nothing awaited
    EXPECT_TRUE(seen().acknowledged);
    {
        std::lock_guard<std::mutex> lock(pupil.mutex);
        pupil.answerAcknowledged = false;
    }
    // Question 99 was not reported, yet its acknowledgement raises the flag: the number is not
    // matched against the last answer.
    receive("1b2a3e,5,99");
    EXPECT_TRUE(seen().acknowledged);
}

TEST_F(PupilHandling, OnlyTheFirstOfRepeatedStartsIsStoredUntilReset)
{
    // The copies carry practices 3, 4 and 5. Real repeats are alike, and the different numbers are
    // there to show which one was stored.
    for (int copy = 0; copy < 3; ++copy) receive("1b2a3e,3,804715,7,2,1," + std::to_string(3 + copy));
    Seen s = seen();
    EXPECT_TRUE(s.started);
    EXPECT_EQ(s.chapter, 2);
    EXPECT_EQ(s.section, 1);
    EXPECT_EQ(s.practice, 3) << "the first start wins";

    // A teacher and a connection are set up first, so that the checks below can tell what reset()
    // clears from what it keeps.
    receive("1b2a3e,0,804715,7", machine("10.0.0.1", 5630));
    receive("1b2a3e,2");
    pupil.reset();
    s = seen();
    EXPECT_FALSE(s.started);
    EXPECT_FALSE(s.connected);
    EXPECT_EQ(s.practice, 0);
    EXPECT_EQ(s.teacher, machine("10.0.0.1", 5630)) << "reset keeps the teacher";

    // After the reset the pupil takes a start again. Chapter 4, section 5 and practice 6 give 400
    // + 50 + 6 = 456.
    receive("1b2a3e,3,804715,7,4,5,6");
    s = seen();
    EXPECT_TRUE(s.started);
    EXPECT_EQ(s.chapter * 100 + s.section * 10 + s.practice, 456);
}

// All rows go to the same pupil without a reset, so a start taken by mistake makes its own row
// fail and the later ones as well.
TEST_F(PupilHandling, StartsOfOtherClassesOrBooksOrMalformedOnesAreSkipped)
{
    const char* skipped[] = {
        "1b2a3e,3,804715,15,2,1,3",  // another book
        "1b2a3e,3,1,7,2,1,3",        // another class
        "1b2a3e,03,804715,7,2,1,3",  // no code
        "1b2a3e,3,804715,7,2,1",     // short
        "1b2a3e,3,804715,7,0,1,3",   // chapter 0
        "1b2a3e,4,804715,7,2,1,3",   // a teacher's datagram
    };
    for (const char* datagram : skipped) {
        receive(datagram);
        EXPECT_FALSE(seen().started) << "datagram [" << datagram << "]";
    }
}

namespace {

// Each test gets a teacher with an empty class and no practice started.
class TeacherHandling : public ::testing::Test {
protected:
    TeacherHandling() : teacher(&io, classmode::kClassCode, loopbackOptions(0, 9, &log)) {}

    // Pupils join and answer from one machine unless a test says otherwise,
    // all at the start of the class.
    std::string receive(const std::string& text, long long seconds = 1000,
                        const udp::endpoint& from = machine("10.0.0.1", 5630))
    {
        // The two times have different uses: the clock point is compared with the last discovery
        // when a joined pupil joins again, and the seconds are kept beside the result of an
        // answer.
        return teacher.handleDatagram(text.data(), text.size(), from, {kClassBegins, seconds});
    }
    std::string receiveFrom(const udp::endpoint& from, const std::string& text) { return receive(text, 1000, from); }

    // Returns a copy, so the lock is held just for the copying and the test may look through the
    // map at leisure. A reference would be read after the lock is gone.
    ClassModeTeacher::PupilMap pupils()
    {
        std::lock_guard<std::mutex> lock(teacher.mutex);
        return teacher.pupils;
    }
    ClassModeTeacher::AnswerMap answers()
    {
        std::lock_guard<std::mutex> lock(teacher.mutex);
        return teacher.answers;
    }
    // Reads the flag and lowers it in one locked step, as a screen would that redraws on changes.
    // Each call therefore tells what happened since the call before, and tests also use it to
    // throw away changes they do not care about.
    bool takeChanged()
    {
        std::lock_guard<std::mutex> lock(teacher.mutex);
        const bool was = teacher.changed;
        teacher.changed = false;
        return was;
    }
    // Gives "" for an unknown pupil, so a missing one shows up as a wrong name and not as an
    // exception.
    std::string nameOf(int userId)
    {
        const auto all = pupils();
        const auto it = all.find(userId);
        return it == all.end() || it->second.empty() ? "" : it->second.begin()->first;
    }

    // Must come before the teacher: the constructor passes its address on, and the sink holds a
    // pointer to it for as long as the teacher may log.
    classroomtest::LogLines log;
    boost::asio::io_context io;
    ClassModeTeacher teacher;
};

}  // namespace

TEST_F(TeacherHandling, JoinsRegisterPupilsByIdAndAreAlwaysAnswered)
{
    EXPECT_EQ(receive("1b2a3e,1,42,ann"), "1b2a3e,2");
    EXPECT_TRUE(takeChanged());
    EXPECT_EQ(receive("1b2a3e,1,7,bo"), "1b2a3e,2");
    EXPECT_EQ(receive("1b2a3e,1,42,another"), "1b2a3e,2") << "a second join is answered again";
    // The flag comes from the join of pupil 7, which is new. The repeated join of pupil 42 has a
    // different name, but the name is neither added nor replaced.
    EXPECT_TRUE(takeChanged());
    EXPECT_EQ(receive("1b2a3e,1,42,ann"), "1b2a3e,2");
    EXPECT_FALSE(takeChanged()) << "a known pupil changes nothing";

    std::vector<int> order;
    for (const auto& p : pupils()) order.push_back(p.first);
    EXPECT_EQ(order, (std::vector<int>{7, 42})) << "pupils are kept in user id order";
    EXPECT_EQ(nameOf(42), "ann") << "the first join's name stays";
    EXPECT_EQ(pupils().at(42).size(), 1u);
    // A join also makes an empty answer entry, one for each of the two pupils, which is why the
    // tests can use answers().at(42) before any answer came.
    EXPECT_EQ(answers().size(), 2u);
}

TEST_F(TeacherHandling, TheFirstAnswerPerQuestionCountsAndEveryAnswerIsAcknowledged)
{
    receive("1b2a3e,1,42,ann");
    // Answers are not taken before a start, so one is needed here. The takeChanged() after it
    // drops the changes made by the join and the start.
    teacher.startPractice(9, 1, 1, 1);
    takeChanged();
    EXPECT_EQ(receive("1b2a3e,4,42,3,1", 1000), "1b2a3e,5,3");
    EXPECT_TRUE(takeChanged());
    // The pupil may repeat an answer whose acknowledgement was lost, so the repeat is acknowledged
    // as well, though its result 0 is not stored.
    EXPECT_EQ(receive("1b2a3e,4,42,3,0", 1005), "1b2a3e,5,3");
    EXPECT_FALSE(takeChanged());
    const auto stored = answers().at(42).at(3);
    // An answer is stored as the result followed by the arrival time. The time stays 1000, not the
    // 1005 of the repeat.
    EXPECT_EQ(stored.at(0), 1) << "the first result stays";
    EXPECT_EQ(stored.at(1), 1000) << "with its arrival time";

    teacher.resetResults();
    // The pupil's entry remains and just its content goes, so at(42) still works after a reset.
    EXPECT_TRUE(answers().at(42).empty());
    EXPECT_EQ(nameOf(42), "ann") << "pupils stay after a reset";
    EXPECT_FALSE(takeChanged());
    // No new start is sent in between: a reset empties the results but does not stop answers from
    // being taken.
    receive("1b2a3e,4,42,3,0", 2000);
    EXPECT_EQ(answers().at(42).at(3).at(0), 0) << "after a reset the next answer is stored again";
}

TEST_F(TeacherHandling, AnswersBeforeAStartAreNotTakenAndAStartForgetsEarlierOnes)
{
    receive("1b2a3e,1,42,ann");
    takeChanged();
    // Anyone on the network can send answers while the teacher is still
    // gathering: none is kept, none acknowledged, nobody new registered.
    for (const char* early : {"1b2a3e,4,42,1,1", "1b2a3e,4,42,2,0", "1b2a3e,4,99,1,1"}) {
        EXPECT_EQ(receive(early), "") << "datagram [" << early << "] before any start";
        EXPECT_FALSE(takeChanged()) << "datagram [" << early << "] before any start";
    }
    // Neither refused answer of pupil 42 left a trace, and the answer of pupil 99 did not register
    // it. An answer cannot stand in for a join.
    EXPECT_TRUE(answers().at(42).empty());
    EXPECT_EQ(pupils().count(99), 0u);

    // After the start the pupil's real answers count.
    teacher.startPractice(9, 1, 1, 1);
    EXPECT_TRUE(takeChanged()) << "a start shows the emptied results";
    EXPECT_EQ(receive("1b2a3e,4,42,1,0"), "1b2a3e,5,1");
    EXPECT_EQ(answers().at(42).at(1).at(0), 0) << "the real answer of question 1, not the early one";

    // The next start begins with empty results again, its answers counting.
    teacher.startPractice(9, 1, 1, 2);
    // Practice 2 follows practice 1, so this counts as a new start and empties the results. A
    // start with the same numbers would have been taken for a copy.
    EXPECT_TRUE(answers().at(42).empty()) << "the previous practice's answers stayed";
    EXPECT_EQ(nameOf(42), "ann") << "pupils stay over a start";
    EXPECT_EQ(receive("1b2a3e,4,42,1,1"), "1b2a3e,5,1");
    EXPECT_EQ(answers().at(42).at(1).at(0), 1);
}

TEST_F(TeacherHandling, TheCopiesOfAStartKeepTheAnswersThatCameBetweenThem)
{
    receive("1b2a3e,1,42,ann");
    // The section list sends each start three times; the pupil answers as
    // soon as the first copy reaches it.
    teacher.startPractice(9, 1, 1, 2);
    EXPECT_EQ(receive("1b2a3e,4,42,1,1"), "1b2a3e,5,1");
    // The same book, chapter, section and practice as the start in progress, so it is a copy and
    // the results must stay. Emptying them would lose answers the pupil already had acknowledged
    // and would not send again.
    teacher.startPractice(9, 1, 1, 2);
    EXPECT_EQ(receive("1b2a3e,4,42,2,0"), "1b2a3e,5,2");
    teacher.startPractice(9, 1, 1, 2);
    ASSERT_EQ(answers().at(42).size(), 2u) << "the copies of the start wiped acknowledged answers";
    EXPECT_EQ(answers().at(42).at(1).at(0), 1);

    // Another practice is a new start, and after the results are left even
    // the same practice is: each begins with empty results.
    const struct {
        // `what` names the case in failure messages, `before` runs just ahead of the start, and
        // `practice` is the number that start uses. The running practice is 2 at first; the first
        // row goes to 3, and the second starts 3 again after a reset.
        const char* what;
        std::function<void()> before;
        int practice;
    } starts[] = {
        {"another practice", [] {}, 3},
        {"the same practice after the results were left", [this] { teacher.resetResults(); }, 3},
    };
    for (const auto& start : starts) {
        // Gives each row an answer to lose, so that the check for empty results means something.
        receive("1b2a3e,4,42,5,1");
        ASSERT_FALSE(answers().at(42).empty()) << start.what;
        start.before();
        teacher.startPractice(9, 1, 1, start.practice);
        EXPECT_TRUE(answers().at(42).empty()) << start.what << ": the earlier answers stayed";
        EXPECT_TRUE(takeChanged()) << start.what << ": the emptied results are not shown";
    }
}

// A pupil's place is its address and port together, as taken from its join. The test goes through
// strangers, a move during a new gathering and a pupil that did not join.
TEST_F(TeacherHandling, AnswersAreTakenOnlyFromWhereThePupilLastJoined)
{
    const udp::endpoint ann = machine("10.0.0.5", 5630);
    receiveFrom(ann, "1b2a3e,1,42,ann");
    teacher.startPractice(9, 1, 1, 1);
    takeChanged();
    // Anyone else on the network: neither kept nor acknowledged.
    const udp::endpoint others[] = {machine("10.0.0.9", 5630), machine("10.0.0.5", 5631), machine("10.0.0.6", 5630)};
    // One of these has the pupil's address with another port, the other two have its port with
    // another address. A match of one part is not enough.
    for (const udp::endpoint& other : others) {
        EXPECT_EQ(receiveFrom(other, "1b2a3e,4,42,1,0"), "") << "from " << other;
        EXPECT_FALSE(takeChanged()) << "from " << other;
    }
    EXPECT_TRUE(answers().at(42).empty());
    EXPECT_EQ(receiveFrom(ann, "1b2a3e,4,42,1,1"), "1b2a3e,5,1");
    EXPECT_EQ(answers().at(42).at(1).at(0), 1) << "the pupil's own answer counts";

    // A pupil that joins again from elsewhere while the class gathers (the
    // results left, the discovery going out) answers from there.
    teacher.resetResults();
    // The discovery carries the same clock point as the joins of this fixture, so the next join
    // falls inside the join window.
    teacher.broadcastDiscovery(9, kClassBegins);
    const udp::endpoint moved = machine("10.0.0.7", 5630);
    EXPECT_EQ(receiveFrom(moved, "1b2a3e,1,42,ann"), "1b2a3e,2");
    // After the move the old place is a stranger like the others, although it is where the pupil
    // first joined from.
    EXPECT_EQ(receiveFrom(ann, "1b2a3e,4,42,2,1"), "");
    EXPECT_EQ(receiveFrom(moved, "1b2a3e,4,42,2,0"), "1b2a3e,5,2");
    EXPECT_EQ(answers().at(42).at(2).at(0), 0);

    // A pupil that never joined has nowhere its answers may come from.
    EXPECT_EQ(receiveFrom(ann, "1b2a3e,4,77,1,1"), "");
    EXPECT_EQ(pupils().count(77), 0u);
    EXPECT_EQ(answers().count(77), 0u);

    // One line per pupil for its answers from elsewhere, one for pupils
    // that never joined, each naming where they came from (and one for the
    // pupil's move).
    std::vector<std::string> lines;
    // The line about the move is left out by its words "joined again", because it belongs to the
    // join and not to a refused answer.
    for (const std::string& line : log.copy())
        if (line.find("answers") != std::string::npos && line.find("joined again") == std::string::npos)
            lines.push_back(line);
    // Five answers were refused, four for pupil 42 and one for pupil 77, yet two lines are
    // written. The line for pupil 42 names the first stranger, 10.0.0.9.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("pupil 42 from 10.0.0.9:5630"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("joined from 10.0.0.5:5630"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("pupil 77 from 10.0.0.5:5630"), std::string::npos) << lines[1];
}

TEST(TeacherJoins, AJoinMovesAJoinedPupilOnlyWhileTheDiscoveryGoesOutAndNoPracticeRuns)
{
    const udp::endpoint ann = machine("10.0.0.5", 5630);
    const udp::endpoint other = machine("10.0.0.9", 40000);
    // The window is taken from the class as seconds, so the rows at its edge follow when the
    // constant is changed.
    const double window = std::chrono::duration<double>(ClassModeTeacher::kJoinWindow).count();
    auto discover = [](ClassModeTeacher& t, double at) { t.broadcastDiscovery(9, secondsIn(at)); };
    // What the teacher did after pupil 42 joined from `ann` (at second 0,
    // answering a discovery), before joins of pupil 42 come from `other` at
    // second `joinAt`.
    const struct {
        const char* before;
        // Runs after the first join and leaves the teacher in the state that the row is about.
        std::function<void(ClassModeTeacher&)> steps;
        double joinAt;
        // Whether a join from elsewhere takes the pupil over. If not, it gets no reply and the
        // pupil stays where it was.
        bool moves;
    } cases[] = {
        {"discoveries going out (gathering)",
         [&](ClassModeTeacher& t) {
             // Fifty-one discoveries, 0.02 seconds apart, the last at second 1. The join at 1.5 is
             // measured from that last one.
             for (int frame = 0; frame <= 50; ++frame) discover(t, frame * 0.02);
         },
         1.5, true},
        {"the gathering's last discovery, a join at the end of the window",
         [&](ClassModeTeacher& t) { discover(t, 1); }, 1 + window, true},
        {"the gathering's last discovery, a join just after the window", [&](ClassModeTeacher& t) { discover(t, 1); },
         1 + window + 0.001, false},
        {"the gathering's last discovery, the teacher choosing the practice",
         [&](ClassModeTeacher& t) { discover(t, 1); }, 12, false},
        {"a discovery and a start right after it",
         [&](ClassModeTeacher& t) {
             // The join is just half a second after the discovery, so time alone would allow the
             // move. The start is what closes the gathering.
             discover(t, 1);
             t.startPractice(9, 1, 1, 1);
         },
         1.5, false},
        {"a start's three copies",
         [&](ClassModeTeacher& t) {
             discover(t, 1);
             for (int copy = 0; copy < 3; ++copy) t.startPractice(9, 1, 1, 1);
         },
         1.5, false},
        {"a start, leaving its results, another start",
         [&](ClassModeTeacher& t) {
             discover(t, 1);
             t.startPractice(9, 1, 1, 1);
             t.resetResults();
             t.startPractice(9, 1, 1, 2);
         },
         1.5, false},
        {"a start, leaving its results (within the window of the discovery before the start)",
         [&](ClassModeTeacher& t) {
             // Leaving the results does not open the gathering again, even though the old
             // discovery is recent enough. It takes a new discovery, as in the next row.
             discover(t, 1);
             t.startPractice(9, 1, 1, 1);
             t.resetResults();
         },
         1.5, false},
        {"a start, leaving its results, a gathering again",
         [&](ClassModeTeacher& t) {
             discover(t, 1);
             t.startPractice(9, 1, 1, 1);
             t.resetResults();
             discover(t, 30);
         },
         30.5, true},
    };
    // Each row has a teacher and a log of its own, so a refused or moved pupil does not affect the
    // next row.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("after ") + c.before + ", joins at second " + std::to_string(c.joinAt));
        classroomtest::LogLines log;
        boost::asio::io_context io;
        ClassModeTeacher teacher(&io, classmode::kClassCode, loopbackOptions(0, 9, &log));
        auto receive = [&](const udp::endpoint& from, const std::string& text, double at) {
            return teacher.handleDatagram(text.data(), text.size(), from, {secondsIn(at), 1000});
        };
        // The common beginning: a discovery at second 0 and the pupil's first join from `ann`,
        // which fixes the place its answers may come from.
        discover(teacher, 0);
        ASSERT_EQ(receive(ann, "1b2a3e,1,42,ann", 0), "1b2a3e,2");
        c.steps(teacher);
        // Checked in each row, also after the window or during a practice: a pupil whose reply was
        // lost must be able to ask again from its own place.
        EXPECT_EQ(receive(ann, "1b2a3e,1,42,ann", c.joinAt), "1b2a3e,2")
            << "a join from where the pupil joined is answered";
        const std::string forged = "1b2a3e,1,42,x";
        EXPECT_EQ(receive(other, forged, c.joinAt), c.moves ? "1b2a3e,2" : "") << "[" << forged << "] from " << other;
        // In a row that moves, the sender now is the pupil's place, so this is an ordinary
        // repeated join. In the other rows it is refused a second time.
        EXPECT_EQ(receive(other, forged, c.joinAt), c.moves ? "1b2a3e,2" : "")
            << "[" << forged << "] again from " << other;

        // Whose answers count in the practice that runs now.
        teacher.startPractice(9, 1, 1, 5);
        // The owner is whoever holds the pupil after the joins: the other machine if the row
        // moves, otherwise the first one.
        const udp::endpoint owner = c.moves ? other : ann, stranger = c.moves ? ann : other;
        // The stranger sends first and with result 0. Were it accepted, the first result would
        // stay and the check below would find 0 instead of the owner's 1.
        EXPECT_EQ(receive(stranger, "1b2a3e,4,42,1,0", c.joinAt), "") << "answer from " << stranger;
        EXPECT_EQ(receive(owner, "1b2a3e,4,42,1,1", c.joinAt), "1b2a3e,5,1") << "answer from " << owner;
        {
            std::lock_guard<std::mutex> lock(teacher.mutex);
            ASSERT_EQ(teacher.answers.at(42).count(1), 1u) << "the answer from " << owner << " was not kept";
            EXPECT_EQ(teacher.answers.at(42).at(1).at(0), 1) << "question 1 shows the result sent from " << stranger;
            // Even a join that moves the pupil, sent with the name "x", leaves the first name in
            // place.
            EXPECT_EQ(teacher.pupils.at(42).begin()->first, "ann") << "a join renamed the pupil";
        }

        // A line for each refused join, or one for the move (the second
        // join came from where the pupil then was), naming both places.
        std::vector<std::string> lines;
        for (const std::string& line : log.copy())
            if (line.find("join of pupil 42") != std::string::npos ||
                line.find("pupil 42 joined again") != std::string::npos)
                lines.push_back(line);
        // Each refused join is logged, which makes two. A move is logged once, since the second
        // join no longer changes the place.
        EXPECT_EQ(lines.size(), c.moves ? 1u : 2u);
        for (const std::string& line : lines) {
            EXPECT_NE(line.find(c.moves ? "pupil 42 joined again from 10.0.0.9:40000"
                                        : "join of pupil 42 from 10.0.0.9:40000"),
                      std::string::npos)
                << line;
            EXPECT_NE(line.find(c.moves ? "no longer from 10.0.0.5:5630" : "joined from 10.0.0.5:5630"),
                      std::string::npos)
                << line;
        }
    }
}

// The teacher takes joins and answers, and nothing else. The table mixes the kinds that a teacher
// itself sends with joins and answers that are short or out of range, plain text and an empty
// datagram. None may register a pupil, get a reply or raise the changed flag.
TEST_F(TeacherHandling, OwnBroadcastsAndForeignTextAreSkipped)
{
    const char* skipped[] = {
        "1b2a3e,0,804715,15", "1b2a3e,3,804715,15,1,1,1", "1b2a3e,2",       "1b2a3e,5,1", "1b2a3e,1,42",
        "1b2a3e,4,42,1",      "1b2a3e,4,42,0,1",          "GET / HTTP/1.1", "",
    };
    for (const char* datagram : skipped) {
        EXPECT_EQ(receive(datagram), "") << "datagram [" << datagram << "]";
        EXPECT_TRUE(pupils().empty()) << "datagram [" << datagram << "]";
    }
    EXPECT_FALSE(takeChanged());
}

TEST_F(TeacherHandling, TheClassHoldsAtMostTwoHundredPupilsWithOneLogLine)
{
    // All two hundred come from one address and port, which is allowed: pupils are told apart by
    // their id, and the place is just remembered for each.
    for (int id = 1; id <= 200; ++id) ASSERT_EQ(receive("1b2a3e,1," + std::to_string(id) + ",p"), "1b2a3e,2") << id;
    // Answers are taken from here on, so that the one from pupil 202 is not refused merely because
    // no practice runs.
    teacher.startPractice(9, 1, 1, 1);
    EXPECT_EQ(receive("1b2a3e,1,201,late"), "") << "a join beyond the limit is dropped";
    EXPECT_EQ(receive("1b2a3e,4,202,1,1"), "") << "so is an answer of a further pupil";
    EXPECT_EQ(receive("1b2a3e,1,203,later"), "");
    EXPECT_EQ(pupils().size(), 200u);
    // Neither map has grown, so a refused pupil leaves no half-made entry behind.
    EXPECT_EQ(answers().size(), 200u);
    // Pupils already in the class go on.
    EXPECT_EQ(receive("1b2a3e,1,200,p"), "1b2a3e,2");
    EXPECT_EQ(receive("1b2a3e,4,200,1,1"), "1b2a3e,5,1");
    const auto lines = log.copy();
    // The joins of pupils 201 and 203 were both refused, and the log names the limit once, so a
    // crowd at a full class does not fill the log.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("200 pupils") != std::string::npos; }),
              1)
        << "one line for all the pupils turned away";
}
