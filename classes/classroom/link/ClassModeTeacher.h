// The teacher's side of the class link: broadcasts the discovery and the
// start of a practice, registers the pupils that join and keeps the first
// answer of each pupil to each question, acknowledging every join and every
// answer. Its own broadcasts come back to its socket and are skipped.
//
// A pupil's answers are taken only from the address and port its latest
// join came from: a pupil sends both from its class socket, and anyone else
// on the network could otherwise set its marks. Pupils join only in answer
// to the discovery, which only the gathering screen sends; so a join moves a
// pupil that has joined to another address (a pupil's program that joined
// again from a new port) only while discoveries go out, and never while a
// practice runs. At any other moment one forged join would hand the pupil's
// marks to the forger and silence the pupil, who cannot join back without a
// discovery. Every move and every refused move is logged.
//
// Threads: the receive handler and every send run on the network thread
// that runs the io_context; the class screens call broadcastDiscovery,
// startPractice and resetResults and copy the maps from the main thread.
// `answers`, `pupils` and `changed` are read and written only while holding
// `mutex`; a screen tests `changed`, clears it and copies what it shows.
#pragma once

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "classroom/link/ClassModeLinkOptions.h"
#include "classroom/link/ClassModeMessage.h"

class ClassModeTeacher {
public:
    // Per pupil and question: entry 0 the result (1 right, 0 wrong), entry 1
    // the arrival time in whole seconds since the epoch.
    using AnswerMap = std::map<int, std::map<int, std::map<int, int>>>;
    // Per pupil exactly one entry: its name, mapped to a map the results
    // screen fills in its own copy.
    using PupilMap = std::map<int, std::map<std::string, std::map<int, int>>>;

    // Binds the socket (throws boost::system::system_error when the port is
    // taken), allows broadcasting and arms the first receive.
    ClassModeTeacher(boost::asio::io_context* ioService, int classCode, const classmode::LinkOptions& options = {});
    // Closes the socket. The io_context must no longer run.
    ~ClassModeTeacher();
    ClassModeTeacher(const ClassModeTeacher&) = delete;
    ClassModeTeacher& operator=(const ClassModeTeacher&) = delete;

    using Clock = std::chrono::steady_clock;
    // How long after the last discovery a join may still move a pupil: the
    // gathering screen sends one every frame, and a pupil answers each at
    // once, so only a join that answers no discovery comes later.
    static constexpr Clock::duration kJoinWindow = std::chrono::seconds(2);

    // When a datagram arrived: on the steady clock, for the rules on time,
    // and in whole seconds of the wall clock, which an answer keeps.
    struct Arrival {
        Clock::time_point at;
        long long seconds = 0;
        static Arrival now();
    };

    // Main thread: the discovery for pupils of book bookId (the teacher's
    // current book; pupils of other books do not answer it), sent at
    // `sentAt`.
    void broadcastDiscovery(int bookId, Clock::time_point sentAt = Clock::now());
    // Main thread: sends the start of a practice (1-based numbers) to the
    // pupils of book bookId; it ends the gathering, whose discoveries no
    // longer let a join move a pupil. Answers are taken only once a practice
    // was started. A new start forgets the answers kept so far; the section list
    // sends every start three times, and a call that repeats the running
    // start (same numbers, no resetResults since) is one of those copies: it
    // keeps the answers that came after the first, since a pupil answers as
    // soon as the first copy reaches it.
    void startPractice(int bookId, int chapter, int section, int practice);
    // Main thread: forgets the answers; the pupils stay registered. The next
    // start is a new one, whatever its numbers.
    void resetResults();

    // Network thread: what a datagram from `sender` does when it arrives at
    // `arrival`. Returns the text to send back to sender (empty: nothing).
    std::string handleDatagram(const char* data, std::size_t size, const boost::asio::ip::udp::endpoint& sender,
                               const Arrival& arrival);

    // The port the socket is bound to.
    unsigned short localPort() const;

    // The name shown for a pupil the screens know by its answers only (it
    // joined after they took their copy of the pupils): its user id.
    static std::string placeholderName(int userId);

    // State.
    std::mutex mutex;
    AnswerMap answers;
    PupilMap pupils;
    bool changed = false;

    const int classCode;

private:
    // Tests reach the socket to make the system report errors it keeps quiet
    // by default (a port-unreachable answer).
    friend struct ClassModeLinkTestAccess;

    void startReceive();
    void handleReceive(const boost::system::error_code& error, std::size_t bytes);
    // Network thread only.
    void sendTo(std::shared_ptr<std::string> text, const boost::asio::ip::udp::endpoint& to);
    // Main thread: hands the send to the network thread.
    void postSend(std::string text, const boost::asio::ip::udp::endpoint& to);
    // Under `mutex`: empties every pupil's answers; the pupils stay.
    void clearAnswers();
    // Under `mutex`: registers a new pupil unless the class is full.
    bool admit(int userId, const std::string& name);
    // Under `mutex`: whether an answer for userId from `sender` is the
    // pupil's own; logs the first one of each pupil per start that is not.
    bool fromThePupil(int userId, const boost::asio::ip::udp::endpoint& sender);
    // Under `mutex`: whether a join of userId from `sender`, arriving at
    // `at`, would move a pupil that has joined elsewhere at a moment no join
    // may (a practice runs, or no discovery went out within kJoinWindow).
    // Logs every such join, and every move it lets happen.
    bool movesAJoinedPupil(int userId, const boost::asio::ip::udp::endpoint& sender, Clock::time_point at);

    boost::asio::io_context* ioService;
    classmode::LinkOptions options;
    boost::asio::ip::udp::socket socket;
    boost::asio::ip::udp::endpoint senderEndpoint;
    boost::asio::ip::udp::endpoint broadcastEndpoint;
    std::array<char, classmode::kMaxDatagram> receiveBuffer{};
    // Under `mutex`: where each pupil's latest join came from.
    std::map<int, boost::asio::ip::udp::endpoint> joinedFrom;
    // Under `mutex`: pupils whose answers from elsewhere were logged during
    // the running start, and whether answers of pupils that never joined were.
    std::set<int> strayAnswersLogged;
    // Under `mutex`: when the latest discovery went out; none since the
    // link began or the last start.
    std::optional<Clock::time_point> lastDiscovery;
    bool unjoinedAnswersLogged = false;
    bool fullClassLogged = false;  // under `mutex`
    bool practiceStarted = false;  // under `mutex`: a start was sent
    // Under `mutex`: the running start's datagram; empty after resetResults.
    std::string runningStart;
};
