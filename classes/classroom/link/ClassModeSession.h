// One live class on this machine: the io_context, the side of the link
// that suits the edition and the network thread that runs them. The class
// link service holds one; tests and benchmarks use it without the engine.
//
// The network thread sleeps in the system until a datagram arrives or a
// send is handed to it; stopping wakes it. The destructor stops the
// io_context and joins the thread before the link object goes, so no
// handler ever runs on a destroyed link.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "classroom/link/ClassModeLinkOptions.h"
#include "classroom/link/ClassModeStudent.h"
#include "classroom/link/ClassModeTeacher.h"

class ClassModeSession {
public:
    struct Pupil {
        int userId = 0;
        int bookId = 0;
        std::string username;
    };

    // The teacher's side. Null when the socket cannot be set up (the port is
    // taken, the broadcast address is not usable); *error then says why.
    static std::unique_ptr<ClassModeSession> startTeacher(int classCode, const classmode::LinkOptions& options,
                                                          std::string* error = nullptr);
    // The pupil's side, with the pupil's id, book and login name fixed for the
    // session's life.
    static std::unique_ptr<ClassModeSession> startStudent(int classCode, const Pupil& pupil,
                                                          const classmode::LinkOptions& options,
                                                          std::string* error = nullptr);

    ~ClassModeSession();
    ClassModeSession(const ClassModeSession&) = delete;
    ClassModeSession& operator=(const ClassModeSession&) = delete;

    // Stops the io_context: the network thread returns once the handler it
    // runs, if any, is done. Safe to call more than once, from any thread.
    void stop();

    boost::asio::io_context* ioService() { return &io; }
    ClassModeStudent* student() { return studentSide.get(); }
    ClassModeTeacher* teacher() { return teacherSide.get(); }

private:
    ClassModeSession();
    void startNetworkThread();
    void networkThread();

    // Declared first, destroyed last: the sockets of the link need it.
    boost::asio::io_context io;
    // Keeps the thread running while nothing is pending (after a receive
    // error, between sends) until stop.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work;
    std::unique_ptr<ClassModeStudent> studentSide;
    std::unique_ptr<ClassModeTeacher> teacherSide;
    std::thread thread;
};
