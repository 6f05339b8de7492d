#include "classroom/link/ClassModeSession.h"

#include <system_error>

ClassModeSession::ClassModeSession() : work(boost::asio::make_work_guard(io)) {}

ClassModeSession::~ClassModeSession()
{
    stop();
    if (thread.joinable()) thread.join();
    // Now nothing runs the io_context: closing the sockets only queues the
    // cancelled receives, which are dropped unrun with the io_context.
    studentSide.reset();
    teacherSide.reset();
}

void ClassModeSession::stop() { io.stop(); }

std::unique_ptr<ClassModeSession> ClassModeSession::startTeacher(int classCode, const classmode::LinkOptions& options,
                                                                 std::string* error)
{
    std::unique_ptr<ClassModeSession> session(new ClassModeSession());
    try {
        session->teacherSide = std::make_unique<ClassModeTeacher>(&session->io, classCode, options);
        session->startNetworkThread();
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return session;
}

std::unique_ptr<ClassModeSession> ClassModeSession::startStudent(int classCode, const Pupil& pupil,
                                                                 const classmode::LinkOptions& options,
                                                                 std::string* error)
{
    std::unique_ptr<ClassModeSession> session(new ClassModeSession());
    try {
        session->studentSide = std::make_unique<ClassModeStudent>(&session->io, classCode, pupil.userId, pupil.bookId,
                                                                  pupil.username, options);
        session->startNetworkThread();
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return session;
}

void ClassModeSession::startNetworkThread()
{
    // The link armed its first receive in its constructor, so the receive is
    // pending before the thread starts. std::thread throws when no thread
    // can be made: the session then fails as a bind failure would.
    thread = std::thread([this] { networkThread(); });
}

void ClassModeSession::networkThread() { io.run(); }
