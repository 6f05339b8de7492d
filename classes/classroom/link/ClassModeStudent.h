// The pupil's side of the class link: accepts the teacher's discovery and
// answers it with a join, notes the teacher's "joined", takes the start of
// a practice and sends each answer to the teacher.
//
// Threads: the receive handler and every send run on the network thread
// that runs the io_context; the class screens call reportAnswer and reset
// and read the state below from the main thread. Every member under "state"
// is read and written only while holding `mutex`.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "classroom/link/ClassModeLinkOptions.h"
#include "classroom/link/ClassModeMessage.h"

class ClassModeStudent {
public:
    // Binds the socket (throws boost::system::system_error when the port is
    // taken) and arms the first receive; handlers run once the io_context
    // runs. userId, bookId and username stay as given for the link's life.
    ClassModeStudent(boost::asio::io_context* ioService, int classCode, int userId, int bookId, std::string username,
                     const classmode::LinkOptions& options = {});
    // Closes the socket. The io_context must no longer run (the service
    // stops and joins its network thread first).
    ~ClassModeStudent();
    ClassModeStudent(const ClassModeStudent&) = delete;
    ClassModeStudent& operator=(const ClassModeStudent&) = delete;

    // Main thread: sends the answer to question (1-based), result 1 right or
    // 0 wrong, to the teacher of the last accepted discovery. Before any
    // teacher is known nothing is sent.
    void reportAnswer(int question, int result);
    // Main thread (the waiting screen): ready for the next start; the
    // teacher stays known.
    void reset();

    // Network thread: what a received datagram does. Returns the text to
    // send back to sender (empty: nothing). Reads nothing but its arguments
    // and the state, so tests and benchmarks call it without traffic.
    std::string handleDatagram(const char* data, std::size_t size, const boost::asio::ip::udp::endpoint& sender);

    // The port the socket is bound to.
    unsigned short localPort() const;

    // State.
    std::mutex mutex;
    bool connected = false;          // a "joined" arrived since creation or reset
    bool answerAcknowledged = true;  // no answer waits for its acknowledgement
    bool practiceStarted = false;    // a start was accepted and its numbers stored
    int practice = 0;                // 1-based; 0 while no start is pending
    int chapter = 0;
    int section = 0;
    boost::asio::ip::udp::endpoint teacherEndpoint;  // the last accepted discovery's sender

    const int classCode;
    const int userId;
    const int bookId;
    const std::string username;

private:
    // Tests reach the socket to make the system report errors it keeps quiet
    // by default (a port-unreachable answer).
    friend struct ClassModeLinkTestAccess;

    void startReceive();
    void handleReceive(const boost::system::error_code& error, std::size_t bytes);
    // Network thread only.
    void sendTo(std::shared_ptr<std::string> text, const boost::asio::ip::udp::endpoint& to);

    boost::asio::io_context* ioService;
    classmode::LinkOptions options;
    boost::asio::ip::udp::socket socket;
    boost::asio::ip::udp::endpoint senderEndpoint;
    std::array<char, classmode::kMaxDatagram> receiveBuffer{};
};
