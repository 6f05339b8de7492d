#include "classroom/ClassModeService.h"
#include "base/CCJsonText.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "classroom/link/ClassModeSession.h"
#include "learning/PracticeState.h"

using namespace cocos2d;

namespace {
std::string g_lastError;
// How often the link's own lines reach the program's log.
const float kLinkLogInterval = 0.2f;
}  // namespace

// The link writes its own lines (a pupil moved or refused, dropped answers)
// on its network thread; they reach the program's log on the main thread, a
// few times a second while the class runs, so that what reads that log there
// (a road waiting for a line, a test's driver) never races the network.
class ClassModeLinkLog : public CCObject {
public:
    // Lines held between two flushes at most; a flood of datagrams beyond
    // it is counted, not kept.
    static constexpr std::size_t kMaxPending = 1000;

    // Network thread.
    void add(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (pending.size() < kMaxPending) {
            pending.push_back(line);
        } else {
            ++dropped;
        }
    }
    // Main thread.
    void flush(float = 0)
    {
        std::vector<std::string> lines;
        std::size_t droppedNow = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            lines.swap(pending);
            std::swap(droppedNow, dropped);
        }
        for (const std::string& line : lines) CCLog("%s", line.c_str());
        if (droppedNow) CCLog("Class link: %zu more line(s) of the link left out", droppedNow);
    }

private:
    std::mutex mutex;
    std::vector<std::string> pending;
    std::size_t dropped = 0;
};

ClassModeService::ClassModeService() = default;

ClassModeService::~ClassModeService()
{
    // Stops the network thread and waits for it before the link goes.
    session.reset();
    if (linkLog) {
        CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(linkLog);
        linkLog->flush();
        linkLog->release();
    }
}

bool ClassModeService::init()
{
    if (!CCLayer::init()) return false;
    g_lastError.clear();
    std::string problem;
    classmode::LinkOptions options = classmode::LinkOptions::fromEnvironment(&problem);
    if (!problem.empty()) CCLog("Class link: %s", problem.c_str());
    linkLog = new ClassModeLinkLog();
    options.log = [log = linkLog](const std::string& line) { log->add(line); };
    std::string error;
    auto start = [&] {
        if (isTeacherEdition) return ClassModeSession::startTeacher(classmode::kClassCode, options, &error);
        ClassModeSession::Pupil pupil;
        pupil.userId = textToIntClamped(currentUserId);
        pupil.bookId = textToIntClamped(currentBookId);
        pupil.username = loginName;
        return ClassModeSession::startStudent(classmode::kClassCode, pupil, options, &error);
    };
    session = start();
    if (!session && installed()) {
        // The new service is about to replace the installed one, whose link
        // still holds the port: that class ends now rather than after the
        // new one has failed to bind.
        CCLog("Class link: the class still running ends for the new one");
        endClass();
        session = start();
    }
    if (!session) {
        g_lastError = "UDP port " + std::to_string(options.port) + ": " + error;
        CCLog("Class link: cannot start the %s side on %s", isTeacherEdition ? "teacher" : "pupil",
              g_lastError.c_str());
        return false;
    }
    student = session->student();
    teacher = session->teacher();
    ioService = session->ioService();
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(ClassModeLinkLog::flush), linkLog,
                                                                   kLinkLogInterval, false);
    return true;
}

ClassModeService* ClassModeService::createOrExplain(CCNode* parent)
{
    if (ClassModeService* service = create()) return service;
    if (parent) MEMessageBox::create(LanguagePack::getStringForKey("classmode_port_busy"), parent, 257, 0);
    return nullptr;
}

ClassModeService* ClassModeService::installed()
{
    return dynamic_cast<ClassModeService*>(CCDirector::sharedDirector()->getNotificationNode());
}

void ClassModeService::endClass()
{
    if (ClassModeService* service = installed()) {
        service->stopNetwork();
        CCDirector::sharedDirector()->setNotificationNode(nullptr);
    }
    isInClass = false;
}

bool ClassModeService::sendStartPractice(CCNode* node, int bookId, int chapter, int section, int practice)
{
    ClassModeService* service = dynamic_cast<ClassModeService*>(node);
    if (!service || !service->teacher) {
        CCLog("Class link: no teacher's class to start practice %d/%d/%d of book %d", chapter, section, practice,
              bookId);
        return false;
    }
    service->teacher->startPractice(bookId, chapter, section, practice);
    return true;
}

bool ClassModeService::reportAnswer(CCNode* node, int question, int result)
{
    ClassModeService* service = dynamic_cast<ClassModeService*>(node);
    if (!service || !service->student) {
        CCLog("Class link: no pupil's class to report answer %d of question %d", result, question);
        return false;
    }
    service->student->reportAnswer(question, result);
    return true;
}

void ClassModeService::stopNetwork()
{
    if (session) session->stop();
}

const std::string& ClassModeService::lastError() { return g_lastError; }
