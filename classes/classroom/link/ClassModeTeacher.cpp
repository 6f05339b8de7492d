#include "classroom/link/ClassModeTeacher.h"

#include <chrono>

#include <boost/asio/post.hpp>

using boost::asio::ip::udp;

ClassModeTeacher::ClassModeTeacher(boost::asio::io_context* ioService, int classCode,
                                   const classmode::LinkOptions& options)
    : classCode(classCode),
      ioService(ioService),
      options(options),
      socket(*ioService, udp::endpoint(udp::v4(), options.port)),
      broadcastEndpoint(boost::asio::ip::make_address_v4(options.broadcastAddress), options.broadcastPort)
{
    socket.set_option(udp::socket::reuse_address(true));
    socket.set_option(boost::asio::socket_base::broadcast(true));
    startReceive();
}

ClassModeTeacher::~ClassModeTeacher()
{
    boost::system::error_code ignored;
    socket.close(ignored);
}

unsigned short ClassModeTeacher::localPort() const
{
    boost::system::error_code error;
    const udp::endpoint local = socket.local_endpoint(error);
    return error ? 0 : local.port();
}

std::string ClassModeTeacher::placeholderName(int userId) { return std::to_string(userId); }

ClassModeTeacher::Arrival ClassModeTeacher::Arrival::now()
{
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return {Clock::now(), seconds};
}

void ClassModeTeacher::broadcastDiscovery(int bookId, Clock::time_point sentAt)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        lastDiscovery = sentAt;
    }
    postSend(ClassModeMessage::discover(classCode, bookId), broadcastEndpoint);
}

void ClassModeTeacher::startPractice(int bookId, int chapter, int section, int practice)
{
    std::string text = ClassModeMessage::startPractice(classCode, bookId, chapter, section, practice);
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (text != runningStart) {
            // A new start: its results begin empty, whatever came in before
            // (from anyone on the network) is not an answer to it. Its
            // copies clear nothing: a pupil may have answered the first.
            clearAnswers();
            runningStart = text;
            strayAnswersLogged.clear();
            unjoinedAnswersLogged = false;
            changed = true;
        }
        practiceStarted = true;
        // The gathering is over: discoveries sent before a start open no way
        // into the class once its results are left.
        lastDiscovery.reset();
    }
    postSend(std::move(text), broadcastEndpoint);
}

void ClassModeTeacher::resetResults()
{
    std::lock_guard<std::mutex> lock(mutex);
    clearAnswers();
    runningStart.clear();
    changed = false;
}

void ClassModeTeacher::clearAnswers()
{
    for (auto& pupil : pupils) {
        for (auto& name : pupil.second) name.second.clear();
        answers[pupil.first].clear();
    }
}

void ClassModeTeacher::startReceive()
{
    socket.async_receive_from(
        boost::asio::buffer(receiveBuffer), senderEndpoint,
        [this](const boost::system::error_code& error, std::size_t bytes) { handleReceive(error, bytes); });
}

void ClassModeTeacher::handleReceive(const boost::system::error_code& error, std::size_t bytes)
{
    if (!classmode::keepsListening(error)) {
        if (error != boost::asio::error::operation_aborted)
            options.writeLog("Class link (teacher): receiving stopped: " + error.message());
        return;
    }
    if (!error || error == boost::asio::error::message_size) {
        std::string reply = handleDatagram(receiveBuffer.data(), bytes, senderEndpoint, Arrival::now());
        if (!reply.empty()) sendTo(std::make_shared<std::string>(std::move(reply)), senderEndpoint);
    }
    startReceive();
}

bool ClassModeTeacher::admit(int userId, const std::string& name)
{
    if (answers.count(userId)) return true;
    if (pupils.size() >= classmode::kMaxPupils) {
        if (!fullClassLogged) {
            options.writeLog("Class link (teacher): the class is full (" + std::to_string(classmode::kMaxPupils) +
                             " pupils); datagrams of further pupils are dropped");
            fullClassLogged = true;
        }
        return false;
    }
    answers[userId];
    pupils[userId][name];
    changed = true;
    return true;
}

namespace {

std::string endpointText(const udp::endpoint& endpoint)
{
    return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

}  // namespace

bool ClassModeTeacher::fromThePupil(int userId, const udp::endpoint& sender)
{
    const auto joined = joinedFrom.find(userId);
    if (joined == joinedFrom.end()) {
        if (!unjoinedAnswersLogged) {
            options.writeLog("Class link (teacher): answers of pupils that have not joined are dropped (pupil " +
                             std::to_string(userId) + " from " + endpointText(sender) + ")");
            unjoinedAnswersLogged = true;
        }
        return false;
    }
    if (joined->second == sender) return true;
    if (strayAnswersLogged.insert(userId).second)
        options.writeLog("Class link (teacher): answers for pupil " + std::to_string(userId) + " from " +
                         endpointText(sender) + " are dropped: the pupil joined from " + endpointText(joined->second));
    return false;
}

bool ClassModeTeacher::movesAJoinedPupil(int userId, const udp::endpoint& sender, Clock::time_point at)
{
    const auto joined = joinedFrom.find(userId);
    if (joined == joinedFrom.end() || joined->second == sender) return false;
    const std::string pupil = "pupil " + std::to_string(userId);
    const std::string from = endpointText(sender), before = endpointText(joined->second);
    if (!runningStart.empty()) {
        options.writeLog("Class link (teacher): a join of " + pupil + " from " + from +
                         " during a practice is ignored: the pupil joined from " + before);
        return true;
    }
    // A pupil's join answers a discovery at once; one that comes later
    // answers none, so it is not a pupil's.
    if (!lastDiscovery || at > *lastDiscovery + kJoinWindow) {
        options.writeLog("Class link (teacher): a join of " + pupil + " from " + from +
                         " outside the gathering is ignored (no discovery went out in the " +
                         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kJoinWindow).count()) +
                         " s before it): the pupil joined from " + before);
        return true;
    }
    options.writeLog("Class link (teacher): " + pupil + " joined again from " + from +
                     " while the class gathers: its answers are taken from there, no longer from " + before);
    return false;
}

std::string ClassModeTeacher::handleDatagram(const char* data, std::size_t size, const udp::endpoint& sender,
                                             const Arrival& arrival)
{
    if (size > classmode::kMaxDatagram) size = classmode::kMaxDatagram;
    classmode::writeReceived(options.receiveLog, "teacher", data, size);
    const std::optional<ClassModeMessage> message = ClassModeMessage::parse(data, size);
    if (!message) return {};
    switch (message->code) {
    case kClassModeJoin: {
        std::lock_guard<std::mutex> lock(mutex);
        // Neither answered nor kept: outside the gathering nobody takes a
        // pupil's place.
        if (movesAJoinedPupil(message->userId, sender, arrival.at)) return {};
        // A known pupil keeps the name of its first join.
        if (!admit(message->userId, message->username)) return {};
        // Its answers come from where it joined last: a pupil's program may
        // have joined again from a new port while the teacher gathers.
        joinedFrom[message->userId] = sender;
        return ClassModeMessage::joined();
    }
    case kClassModeAnswer: {
        std::lock_guard<std::mutex> lock(mutex);
        // No practice was started yet: there is nothing to answer, and a
        // result kept now would win over the pupil's real one later.
        if (!practiceStarted) return {};
        // Neither acknowledged nor kept: the first result of a question
        // counts, so a stranger's would stand for the pupil's own.
        if (!fromThePupil(message->userId, sender)) return {};
        std::map<int, std::map<int, int>>& byQuestion = answers[message->userId];
        if (!byQuestion.count(message->question)) {
            byQuestion[message->question] = {{0, message->result}, {1, static_cast<int>(arrival.seconds)}};
            changed = true;
        }
        return ClassModeMessage::answerAck(message->question);
    }
    case kClassModeDiscover:
    case kClassModeJoined:
    case kClassModeStartPractice:
    case kClassModeAnswerAck:
        // Among them the teacher's own broadcasts, which its socket receives.
        break;
    }
    return {};
}

void ClassModeTeacher::postSend(std::string text, const udp::endpoint& to)
{
    auto shared = std::make_shared<std::string>(std::move(text));
    // The socket belongs to the network thread; the send starts there.
    boost::asio::post(*ioService, [this, shared, to] { sendTo(shared, to); });
}

void ClassModeTeacher::sendTo(std::shared_ptr<std::string> text, const udp::endpoint& to)
{
    // The completion only keeps the text alive until the send is done: a
    // lost datagram is not sent again.
    socket.async_send_to(boost::asio::buffer(*text), to, [text](const boost::system::error_code&, std::size_t) {});
}
