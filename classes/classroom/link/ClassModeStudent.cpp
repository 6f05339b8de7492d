/*
 * Runs the pupil's end of the link on one UDP socket. Each finished receive passes through
 * handleReceive to handleDatagram, which updates the state and may return a reply; the reply is
 * sent before the next receive is armed. Answers come in from another thread through reportAnswer,
 * which posts the send to the io_context. They need an earlier accepted discovery, since that is
 * what supplies the teacher's endpoint.
 */
#include "classroom/link/ClassModeStudent.h"

#include <cstdio>

#include <boost/asio/post.hpp>

using boost::asio::ip::udp;

// With port 0 in the options the system picks a free port, which localPort then reports.
ClassModeStudent::ClassModeStudent(boost::asio::io_context* ioService, int classCode, int userId, int bookId,
                                   std::string username, const classmode::LinkOptions& options)
    : classCode(classCode),
      userId(userId),
      bookId(bookId),
      username(std::move(username)),
      ioService(ioService),
      options(options),
      socket(*ioService, udp::endpoint(udp::v4(), options.port))
{
    startReceive();
}

ClassModeStudent::~ClassModeStudent()
{
    // The overload taking an error code does not throw, which matters in a destructor.
    boost::system::error_code ignored;
    socket.close(ignored);
}

unsigned short ClassModeStudent::localPort() const
{
    boost::system::error_code error;
    const udp::endpoint local = socket.local_endpoint(error);
    return error ? 0 : local.port();
}

void ClassModeStudent::startReceive()
{
    // The operation writes into receiveBuffer and senderEndpoint until its handler runs, so only
    // one receive may be pending at a time.
    socket.async_receive_from(
        boost::asio::buffer(receiveBuffer), senderEndpoint,
        [this](const boost::system::error_code& error, std::size_t bytes) { handleReceive(error, bytes); });
}

void ClassModeStudent::handleReceive(const boost::system::error_code& error, std::size_t bytes)
{
    // Returning here without startReceive ends listening for good, as nothing else arms it again.
    // An aborted receive is the normal result of closing the socket, so it is not logged.
    if (!classmode::keepsListening(error)) {
        if (error != boost::asio::error::operation_aborted)
            options.writeLog("Class link (pupil): receiving stopped: " + error.message());
        return;
    }
    // message_size means the datagram was longer than the buffer; the part that fitted is still
    // handled. Other tolerated errors bring no datagram and go straight to the next receive.
    if (!error || error == boost::asio::error::message_size) {
        std::string reply = handleDatagram(receiveBuffer.data(), bytes, senderEndpoint);
        if (!reply.empty()) sendTo(std::make_shared<std::string>(std::move(reply)), senderEndpoint);
    }
    startReceive();
}

std::string ClassModeStudent::handleDatagram(const char* data, std::size_t size, const udp::endpoint& sender)
{
    if (size > classmode::kMaxDatagram) size = classmode::kMaxDatagram;
    classmode::writeReceived(options.receiveLog, "student", data, size);
    const std::optional<ClassModeMessage> message = ClassModeMessage::parse(data, size);
    if (!message) return {};
    switch (message->code) {
    case kClassModeDiscover:
        if (message->classCode != classCode || message->bookId != bookId) return {};
        {
            std::lock_guard<std::mutex> lock(mutex);
            teacherEndpoint = sender;
        }
        // Every matching discovery gets a join, even when the pupil is already connected.
        return ClassModeMessage::join(userId, username);
    case kClassModeJoined: {
        std::lock_guard<std::mutex> lock(mutex);
        connected = true;
        return {};
    }
    case kClassModeStartPractice:
        if (message->classCode != classCode || message->bookId != bookId) return {};
        {
            std::lock_guard<std::mutex> lock(mutex);
            // A nonzero practice marks a start as pending; parse lets no practice below 1 through.
            // When a start for practice 4 arrives twice, the second copy finds 4 here and changes
            // nothing until reset sets it back to 0.
            if (practice != 0) return {};
            if (options.receiveLog) std::fputs("startpractice====\n", options.receiveLog);
            chapter = message->chapter;
            section = message->section;
            practice = message->practice;
            practiceStarted = true;
        }
        return {};
    case kClassModeAnswerAck: {
        std::lock_guard<std::mutex> lock(mutex);
        answerAcknowledged = true;
        return {};
    }
    case kClassModeJoin:
    case kClassModeAnswer:
        break;
    }
    return {};
}

void ClassModeStudent::reportAnswer(int question, int result)
{
    udp::endpoint teacher;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Port 0 is the endpoint's default value, so no discovery has been accepted yet.
        if (teacherEndpoint.port() == 0) {
            options.writeLog("Class link (pupil): no teacher yet; answer to question " + std::to_string(question) +
                             " not sent");
            return;
        }
        // Cleared before the send is posted; done afterwards, it could wipe out an acknowledgement
        // that had already arrived.
        answerAcknowledged = false;
        // Copied under the lock, because the network thread may replace teacherEndpoint at any
        // later discovery.
        teacher = teacherEndpoint;
    }
    auto text = std::make_shared<std::string>(ClassModeMessage::answer(userId, question, result));
    // The socket belongs to the network thread; the send starts there.
    boost::asio::post(*ioService, [this, text, teacher] { sendTo(text, teacher); });
}

void ClassModeStudent::reset()
{
    std::lock_guard<std::mutex> lock(mutex);
    practiceStarted = false;
    connected = false;
    answerAcknowledged = true;
    // Setting practice to 0 is what lets handleDatagram accept the next start.
    practice = chapter = section = 0;
}

void ClassModeStudent::sendTo(std::shared_ptr<std::string> text, const udp::endpoint& to)
{
    // The completion only keeps the text alive until the send is done: a
    // lost datagram is not sent again.
    socket.async_send_to(boost::asio::buffer(*text), to, [text](const boost::system::error_code&, std::size_t) {});
}
