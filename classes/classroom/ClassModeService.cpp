#include "classroom/ClassModeService.h"
#include "base/CCJsonText.h"

#include <cstdlib>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "classroom/link/ClassModeSession.h"
#include "learning/PracticeState.h"

using namespace cocos2d;

namespace {
std::string g_lastError;
}

ClassModeService::ClassModeService() = default;

ClassModeService::~ClassModeService()
{
    // Stops the network thread and waits for it before the link goes.
    session.reset();
}

bool ClassModeService::init()
{
    if (!CCLayer::init()) return false;
    g_lastError.clear();
    std::string problem;
    const classmode::LinkOptions options = classmode::LinkOptions::fromEnvironment(&problem);
    if (!problem.empty()) CCLog("Class link: %s", problem.c_str());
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
