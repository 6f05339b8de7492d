// The class link service: exists while a live class runs on this machine,
// installed as the director's notification node so that every class screen
// finds it across scene changes. It owns the side of the link that suits the
// edition and the network thread that runs it; it draws nothing.
#pragma once

#include <memory>
#include <string>

#include "cocos2d.h"

namespace boost {
namespace asio {
class io_context;
}
}  // namespace boost
class ClassModeLinkLog;
class ClassModeSession;
class ClassModeStudent;
class ClassModeTeacher;

class ClassModeService : public cocos2d::CCLayer {
public:
    // The teacher side in the teacher edition, else the pupil side with the
    // signed-in pupil's id, current book and login name. Null when the link
    // cannot be set up (lastError() then says why). Port and broadcast
    // address come from the environment (README).
    CREATE_FUNC(ClassModeService);
    ClassModeService();
    ~ClassModeService() override;
    bool init() override;

    // create, or, when that fails, the language-pack message "classmode_port_busy"
    // in a box on parent (z-order 257, tag 0) and null.
    static ClassModeService* createOrExplain(cocos2d::CCNode* parent);

    // The installed service, or null when the notification node is not one.
    static ClassModeService* installed();
    // The class teardown of a screen that leaves the class (after it has
    // stopped its own per-frame poll): stops the network, releases the
    // installed service and clears isInClass. The screen then changes scene.
    static void endClass();

    // The section list's start-in-class action: sends the start of a practice
    // (1-based numbers, the teacher's current book) through the teacher side of
    // the service `node`. False when node is not a teacher's service.
    static bool sendStartPractice(cocos2d::CCNode* node, int bookId, int chapter, int section, int practice);
    // The question page in a class: sends the pupil's answer to question
    // (1-based), result 1 right or 0 wrong, through the pupil side of the
    // service `node`. False when node is not a pupil's service.
    static bool reportAnswer(cocos2d::CCNode* node, int question, int result);

    // Stops the io_context; the network thread ends once the handler it
    // runs, if any, is done. The destructor does it too.
    void stopNetwork();

    // Why the last create failed ("" after a success).
    static const std::string& lastError();

    ClassModeStudent* student = nullptr;  // pupil edition
    ClassModeTeacher* teacher = nullptr;  // teacher edition
    boost::asio::io_context* ioService = nullptr;

private:
    // Where the link's lines wait for the main thread; it goes after the
    // session, which writes to it.
    ClassModeLinkLog* linkLog = nullptr;
    std::unique_ptr<ClassModeSession> session;
};
