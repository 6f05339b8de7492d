// The class link service as the screens use it: the side that suits the
// edition, installed as the director's notification node, the class
// teardown, a port that is taken, and a teacher and a pupil program's
// services finding each other over the loopback interface.
#include <cstdlib>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "classroom/ClassModeService.h"
#include "classroom/link/ClassModeStudent.h"
#include "classroom/link/ClassModeTeacher.h"
#include "cocos2d.h"
#include "learning/PracticeState.h"
#include "testing/EngineDriver.h"
#include "../support/PortLease.h"
#include "../support/ScopedEnv.h"

// Runs the class link service of both editions inside one process, with one engine driver playing
// the frames. A fixture feeds the service its settings through globals and two environment
// variables, and createOn writes these just before it calls create. The tests then look straight
// into the service's student or teacher object, taking that object's mutex where network traffic
// may be changing it. A service counts as installed while it is the director's notification node,
// and installed() and endClass() work on that node. Anything that arrives over the network is
// awaited with driver.stepUntil.
USING_NS_CC;
using boost::asio::ip::udp;

namespace {

// A port no other test holds while this one runs.
unsigned short freePort() { return test_support::leasePort(); }

// The program's globals are replaced for the length of a test and put back by the destructor, so
// tests can run in any order. Member order matters here: the saved values are initialised before
// the constructor body overwrites the globals they copy.
class ClassService : public ::testing::Test {
protected:
    // options() is static because it is called while the driver member is still being built.
    ClassService() : driver(options())
    {
        driver.run(CCScene::create());
        // Clearing both variables keeps a port or broadcast address set in the surrounding
        // environment out of a test that sets none.
        portVariable.clear();
        broadcastVariable.clear();
        currentUserId = "42";
        currentBookId = "7";
        loginName = "ann";
        isTeacherEdition = false;
        isInClass = false;
    }
    ~ClassService() override
    {
        // The destructor body runs before the members are destroyed, so the director lets go of an
        // installed service while the driver still exists.
        CCDirector::sharedDirector()->setNotificationNode(nullptr);
        isTeacherEdition = savedEdition;
        currentUserId = savedUser;
        currentBookId = savedBook;
        loginName = savedName;
        // This flag is not among the saved values: every test starts and leaves with no class
        // running.
        isInClass = false;
    }

    static numiko::testing::EngineDriver::Options options()
    {
        numiko::testing::EngineDriver::Options o;
        o.softwareRenderer = true;
        return o;
    }

    // A service of the given edition on its own port, broadcasting to
    // 127.0.0.1:broadcastPort (0: its own port).
    ClassModeService* createOn(bool teacher, unsigned short port, unsigned short broadcastPort = 0)
    {
        // Edition, port and broadcast address must be set before create() is called, since it
        // takes no arguments. The edition stays changed afterwards, so in a test with two services
        // the last createOn decides what the rest of the program sees.
        isTeacherEdition = teacher;
        portVariable.set(std::to_string(port));
        if (broadcastPort) {
            broadcastVariable.set("127.0.0.1:" + std::to_string(broadcastPort));
        } else {
            broadcastVariable.clear();
        }
        // Null means that the service could not start; ClassModeService::lastError() then holds
        // the reason, which the tests print.
        return ClassModeService::create();
    }

    ScopedEnv portVariable{"NUMIKO_CLASS_PORT"};
    ScopedEnv broadcastVariable{"NUMIKO_CLASS_BROADCAST"};
    const bool savedEdition = isTeacherEdition;
    const std::string savedUser = currentUserId;
    const std::string savedBook = currentBookId;
    const std::string savedName = loginName;
    // Declared last, so it is built after the values above are saved and destroyed before the two
    // environment variables are.
    numiko::testing::EngineDriver driver;
};

}  // namespace

TEST_F(ClassService, EachEditionGetsItsOwnSide)
{
    ClassModeService* pupil = createOn(false, freePort());
    ASSERT_NE(pupil, nullptr) << ClassModeService::lastError();
    EXPECT_NE(pupil->student, nullptr);
    EXPECT_EQ(pupil->teacher, nullptr);
    EXPECT_NE(pupil->ioService, nullptr);
    // The globals hold text, "42" and "7"; the student object holds them as the numbers 42 and 7.
    EXPECT_EQ(pupil->student->userId, 42);
    EXPECT_EQ(pupil->student->bookId, 7);
    EXPECT_EQ(pupil->student->username, "ann");
    EXPECT_EQ(pupil->getChildrenCount(), 0u);

    ClassModeService* teacher = createOn(true, freePort());
    ASSERT_NE(teacher, nullptr) << ClassModeService::lastError();
    EXPECT_EQ(teacher->student, nullptr);
    EXPECT_NE(teacher->teacher, nullptr);
}

// The student object has its own copy of id, book and name from the moment of creation. Globals
// that change during a class do not reach it.
TEST_F(ClassService, APupilKeepsTheIdentityItStartedWith)
{
    ClassModeService* pupil = createOn(false, freePort());
    ASSERT_NE(pupil, nullptr);
    currentUserId = "99";
    currentBookId = "3";
    loginName = "someone else";
    EXPECT_EQ(pupil->student->userId, 42);
    EXPECT_EQ(pupil->student->bookId, 7);
    EXPECT_EQ(pupil->student->username, "ann");
}

TEST_F(ClassService, ATakenPortMeansNoServiceAndAClearMessage)
{
    boost::asio::io_context io;
    // Binding to port 0 lets the system pick a free port, and the open socket keeps it. The
    // service asked to use the same number must then fail.
    udp::socket holder(io, udp::endpoint(udp::v4(), 0));
    const unsigned short port = holder.local_endpoint().port();
    EXPECT_EQ(createOn(false, port), nullptr);
    EXPECT_NE(ClassModeService::lastError().find(std::to_string(port)), std::string::npos)
        << ClassModeService::lastError();
    EXPECT_TRUE(driver.logContains("Class link: cannot start the pupil side"));

    CCLayer* screen = CCLayer::create();
    driver.scene()->addChild(screen);
    // The port variable still names the busy port from createOn above, so this second attempt
    // fails for the same reason and has to explain itself on the screen.
    EXPECT_EQ(ClassModeService::createOrExplain(screen), nullptr);
    // The box is found by its tag 0. The cast gives null both when there is no such child and when
    // the child is something else, and the next line catches both.
    MEMessageBox* box = dynamic_cast<MEMessageBox*>(screen->getChildByTag(0));
    ASSERT_NE(box, nullptr) << "no message box on the screen";
    EXPECT_EQ(box->getZOrder(), 257);
    const std::string text = LanguagePack::getStringForKey("classmode_port_busy");
    // If the busy port shared its text with the general error, the search below could pass without
    // the pupil being told the cause.
    EXPECT_NE(text, LanguagePack::getStringForKey("unknown_error")) << "the message has its own text";
    bool shown = false;
    // The label may sit at any depth in the box, so its nodes are searched. Returning true at the
    // first match ends the search, and the outcome is kept in shown.
    driver.findIf(box, [&](CCNode* n) {
        shown = shown || numiko::testing::EngineDriver::labelText(n) == text;
        return shown;
    });
    EXPECT_TRUE(shown) << "the box does not show [" << text << "]";

    // Once the port is free the class starts.
    holder.close();
    EXPECT_NE(createOn(false, port), nullptr) << ClassModeService::lastError();
}

TEST_F(ClassService, TeardownEndsTheClassAndTheNextClassBindsThePortAgain)
{
    const unsigned short port = freePort();
    for (int round = 0; round < 10; ++round) {
        // Rounds alternate the sides: round 0 is a pupil, round 1 a teacher, and so on, five of
        // each on one port. No frame runs between endClass() and the next creation.
        ClassModeService* service = createOn(round % 2 == 1, port);
        ASSERT_NE(service, nullptr) << "round " << round << ": " << ClassModeService::lastError();
        CCDirector::sharedDirector()->setNotificationNode(service);
        isInClass = true;
        driver.advance(2);  // the creation's autorelease has passed; the director alone holds it
        EXPECT_EQ(ClassModeService::installed(), service);
        ClassModeService::endClass();
        EXPECT_EQ(CCDirector::sharedDirector()->getNotificationNode(), nullptr);
        EXPECT_FALSE(isInClass);
    }
    EXPECT_EQ(ClassModeService::installed(), nullptr);
    ClassModeService::endClass();  // without a class: nothing to do
}

TEST_F(ClassService, ANewClassReplacesTheInstalledOneOnTheSamePort)
{
    // The settings' class-mode button installs a new service over the old
    // one, which still holds the port when the new one binds.
    const unsigned short port = freePort();
    ClassModeService* first = createOn(false, port);
    ASSERT_NE(first, nullptr);
    CCDirector::sharedDirector()->setNotificationNode(first);
    driver.advance(2);
    // A foreign socket on the port makes create() return null, as the taken-port test shows. The
    // program's own installed service must not do so, because it goes away only when the new one
    // is installed.
    ClassModeService* second = createOn(false, port);
    ASSERT_NE(second, nullptr) << ClassModeService::lastError();
    // The director releases the old node and retains the new one here, so the first service must
    // not be used after this line.
    CCDirector::sharedDirector()->setNotificationNode(second);
    EXPECT_EQ(ClassModeService::installed(), second);
}

TEST_F(ClassService, TeacherAndPupilServicesRunAClassOverLoopback)
{
    const unsigned short pupilPort = freePort();
    ClassModeService* pupil = createOn(false, pupilPort);
    ASSERT_NE(pupil, nullptr) << ClassModeService::lastError();
    // This service is not installed, so without the extra reference it would be gone once the
    // frames below empty the autorelease pool.
    pupil->retain();  // the other program's service
    currentBookId = "7";
    // Both services live on one machine and need different ports, so the teacher is told to
    // broadcast to the pupil's port, not its own.
    ClassModeService* teacher = createOn(true, freePort(), pupilPort);
    ASSERT_NE(teacher, nullptr) << ClassModeService::lastError();
    CCDirector::sharedDirector()->setNotificationNode(teacher);
    isInClass = true;

    // The network side sets the flag, so each look at it takes the lock. The lock is released
    // again before the next frame is stepped.
    auto connected = [&] {
        std::lock_guard<std::mutex> lock(pupil->student->mutex);
        return pupil->student->connected;
    };
    // The gathering screen sends its discovery every frame with the teacher's book.
    ASSERT_TRUE(driver.stepUntil([&] {
        ClassModeService::installed()->teacher->broadcastDiscovery(std::atoi(currentBookId.c_str()));
        return connected();
    })) << "the pupil never joined";
    {
        std::lock_guard<std::mutex> lock(teacher->teacher->mutex);
        // Pupils are keyed by user id, and each entry is itself a map whose first key is the name.
        ASSERT_EQ(teacher->teacher->pupils.count(42), 1u);
        EXPECT_EQ(teacher->teacher->pupils.at(42).begin()->first, "ann");
    }

    // The section list's start-in-class action sends three starts.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(
            ClassModeService::sendStartPractice(CCDirector::sharedDirector()->getNotificationNode(), 7, 3, 2, 1));
    ASSERT_TRUE(driver.stepUntil([&] {
        std::lock_guard<std::mutex> lock(pupil->student->mutex);
        return pupil->student->practiceStarted;
    }));
    {
        std::lock_guard<std::mutex> lock(pupil->student->mutex);
        // Three checks in one number: chapter 3, section 2 and practice 1 give 300 + 20 + 1 = 321,
        // so swapped fields would show.
        EXPECT_EQ(pupil->student->chapter * 100 + pupil->student->section * 10 + pupil->student->practice, 321);
    }
    {
        // Only the acknowledgement can set it again.
        std::lock_guard<std::mutex> lock(pupil->student->mutex);
        pupil->student->answerAcknowledged = false;
    }
    ASSERT_TRUE(ClassModeService::reportAnswer(pupil, 1, 0));
    ASSERT_TRUE(driver.stepUntil([&] {
        std::lock_guard<std::mutex> lock(teacher->teacher->mutex);
        // answers.at(42) does not throw because the join already made an empty entry for the
        // pupil. The changed flag may still be up from the join or the start, so the count of
        // question 1 is what proves the arrival.
        return teacher->teacher->changed && teacher->teacher->answers.at(42).count(1) == 1;
    }));
    ASSERT_TRUE(driver.stepUntil([&] {
        std::lock_guard<std::mutex> lock(pupil->student->mutex);
        return pupil->student->answerAcknowledged;
    }));

    ClassModeService::endClass();
    // endClass() above ends the installed teacher service alone. The pupil is stopped by hand, and
    // the release then gives back the reference taken by retain().
    pupil->stopNetwork();
    pupil->release();
}

// Each call is tried with no node, a plain node, the wrong side and the right side. The first
// three must give false without crashing, since callers pass whatever the director holds.
TEST_F(ClassService, StartsAndAnswersGoOnlyThroughTheSideThatSendsThem)
{
    ClassModeService* pupil = createOn(false, freePort());
    ASSERT_NE(pupil, nullptr);
    ClassModeService* teacher = createOn(true, freePort(), freePort());
    ASSERT_NE(teacher, nullptr);
    CCNode* other = CCNode::create();
    EXPECT_FALSE(ClassModeService::sendStartPractice(nullptr, 7, 1, 1, 1));
    EXPECT_FALSE(ClassModeService::sendStartPractice(other, 7, 1, 1, 1));
    EXPECT_FALSE(ClassModeService::sendStartPractice(pupil, 7, 1, 1, 1));
    // True says that the node is a teacher's service and the start was handed to it. No pupil has
    // joined, so it does not promise that anyone received it.
    EXPECT_TRUE(ClassModeService::sendStartPractice(teacher, 7, 1, 1, 1));
    EXPECT_FALSE(ClassModeService::reportAnswer(nullptr, 1, 1));
    EXPECT_FALSE(ClassModeService::reportAnswer(other, 1, 1));
    EXPECT_FALSE(ClassModeService::reportAnswer(teacher, 1, 1));
    // No discovery has reached this pupil, so it knows no teacher, and the call still reports
    // true.
    EXPECT_TRUE(ClassModeService::reportAnswer(pupil, 1, 1));
    EXPECT_TRUE(driver.logContains("Class link: no teacher's class to start practice 1/1/1 of book 7"));
}

TEST_F(ClassService, TheLinksOwnLinesReachTheProgramsLog)
{
    ClassModeService* teacher = createOn(true, freePort(), freePort());
    ASSERT_NE(teacher, nullptr) << ClassModeService::lastError();
    CCDirector::sharedDirector()->setNotificationNode(teacher);
    // A pupil joins, and another socket joins in its name with no gathering
    // under way: the refusal is a line of the program's log, where the
    // roads and the teacher look for it.
    boost::asio::io_context io;
    const auto loopback = boost::asio::ip::make_address_v4("127.0.0.1");
    udp::socket pupil(io, udp::endpoint(loopback, 0)), forger(io, udp::endpoint(loopback, 0));
    // The datagrams go straight to the port the teacher is bound to, so no broadcast is involved.
    // The first join of an unknown pupil is accepted without a discovery.
    const udp::endpoint link(loopback, teacher->teacher->localPort());
    pupil.send_to(boost::asio::buffer(std::string("1b2a3e,1,42,ann")), link);
    // The receive below must return at once when nothing is there; a blocking one would stop the
    // frames that stepUntil drives.
    pupil.non_blocking(true);
    std::string joined;
    ASSERT_TRUE(driver.stepUntil([&] {
        char reply[64];
        udp::endpoint from;
        boost::system::error_code error;
        const std::size_t n = pupil.receive_from(boost::asio::buffer(reply), from, 0, error);
        if (!error) joined.assign(reply, n);
        return !error;
    })) << "the pupil's join was not answered";
    ASSERT_EQ(joined, "1b2a3e,2");
    // The same id 42 comes from another source port. No discovery has gone out, so the pupil may
    // not be moved and the join is refused.
    forger.send_to(boost::asio::buffer(std::string("1b2a3e,1,42,x")), link);
    // The system chose the second socket's port, so the expected line is put together at run time.
    const std::string refusal = "join of pupil 42 from 127.0.0.1:" + std::to_string(forger.local_endpoint().port()) +
                                " outside the gathering";
    EXPECT_TRUE(driver.stepUntil([&] { return driver.logContains(refusal); })) << "no line [" << refusal << "]";
}
