// Datagrams of a live class come from any machine on the network: reading
// one never fails badly, a read message means what its fields say, and
// neither side of the link breaks its own rules whatever arrives.
#include <map>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "FuzzSupport.h"
#include "classroom/link/ClassModeMessage.h"
#include "classroom/link/ClassModeStudent.h"
#include "classroom/link/ClassModeTeacher.h"

namespace {

std::string rebuild(const ClassModeMessage& m)
{
    switch (m.code) {
    case kClassModeDiscover:
        return ClassModeMessage::discover(m.classCode, m.bookId);
    case kClassModeJoin:
        return ClassModeMessage::join(m.userId, m.username);
    case kClassModeJoined:
        return ClassModeMessage::joined();
    case kClassModeStartPractice:
        return ClassModeMessage::startPractice(m.classCode, m.bookId, m.chapter, m.section, m.practice);
    case kClassModeAnswer:
        return ClassModeMessage::answer(m.userId, m.question, m.result);
    case kClassModeAnswerAck:
        return ClassModeMessage::answerAck(m.question);
    }
    return "";
}

bool sameFields(const ClassModeMessage& a, const ClassModeMessage& b)
{
    return a.code == b.code && a.classCode == b.classCode && a.bookId == b.bookId && a.userId == b.userId &&
           a.username == b.username && a.chapter == b.chapter && a.section == b.section && a.practice == b.practice &&
           a.question == b.question && a.result == b.result;
}

struct Sides {
    Sides()
    {
        classmode::LinkOptions options;
        options.port = 0;
        options.broadcastAddress = "127.0.0.1";
        options.receiveLog = nullptr;
        options.log = [](const std::string&) {};
        // The io_context never runs: only the handling is under test.
        teacher = new ClassModeTeacher(&io, classmode::kClassCode, options);
        pupil = new ClassModeStudent(&io, classmode::kClassCode, 42, 7, "ann", options);
        // Answers count from here on.
        teacher->startPractice(7, 1, 1, 1);
    }
    boost::asio::io_context io;
    ClassModeTeacher* teacher;
    ClassModeStudent* pupil;
    // Where each pupil's first answered join came from.
    std::map<int, boost::asio::ip::udp::endpoint> joinedFrom;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Sides* sides = new Sides();
    const char* text = reinterpret_cast<const char*>(data);

    const std::optional<ClassModeMessage> message = ClassModeMessage::parse(text, size);
    if (message) {
        FUZZ_CHECK(size >= 8, "a message of %zu bytes", size);
        const std::string again = rebuild(*message);
        const std::optional<ClassModeMessage> back = ClassModeMessage::parse(again);
        // A name longer than a datagram can hold is cut when read back.
        if (again.size() <= classmode::kMaxDatagram) {
            FUZZ_CHECK(back && sameFields(*back, *message), "[%s] does not read back", again.c_str());
        }
    }

    // Two machines: joins and answers of one pupil from either.
    const boost::asio::ip::udp::endpoint sender(boost::asio::ip::make_address_v4(size % 2 ? "10.0.0.1" : "10.0.0.2"),
                                                5630);
    const std::string teacherReply =
        sides->teacher->handleDatagram(text, size, sender, {ClassModeTeacher::Clock::now(), 1000});
    if (!teacherReply.empty()) {
        const auto reply = ClassModeMessage::parse(teacherReply);
        FUZZ_CHECK(reply && (reply->code == kClassModeJoined || reply->code == kClassModeAnswerAck),
                   "teacher reply [%s]", teacherReply.c_str());
        // The practice runs: a pupil's joins are answered only from where
        // it first joined.
        if (message && message->code == kClassModeJoin) {
            const auto first = sides->joinedFrom.emplace(message->userId, sender).first;
            FUZZ_CHECK(first->second == sender, "pupil %d was moved by a join from another machine", message->userId);
        }
    }
    {
        std::lock_guard<std::mutex> lock(sides->teacher->mutex);
        FUZZ_CHECK(sides->teacher->pupils.size() <= classmode::kMaxPupils, "%zu pupils", sides->teacher->pupils.size());
        FUZZ_CHECK(sides->teacher->pupils.size() == sides->teacher->answers.size(), "pupils and answers differ");
        for (const auto& pupil : sides->teacher->pupils)
            FUZZ_CHECK(pupil.second.size() == 1 && sides->teacher->answers.count(pupil.first), "pupil %d has %zu names",
                       pupil.first, pupil.second.size());
    }

    const std::string pupilReply = sides->pupil->handleDatagram(text, size, sender);
    FUZZ_CHECK(pupilReply.empty() || pupilReply == "1b2a3e,1,42,ann", "pupil reply [%s]", pupilReply.c_str());
    {
        std::lock_guard<std::mutex> lock(sides->pupil->mutex);
        FUZZ_CHECK(sides->pupil->practiceStarted == (sides->pupil->practice != 0), "start flag and practice differ");
        FUZZ_CHECK(sides->pupil->practice >= 0 && sides->pupil->chapter >= 0 && sides->pupil->section >= 0,
                   "negative start %d/%d/%d", sides->pupil->chapter, sides->pupil->section, sides->pupil->practice);
    }
    // Ready for the next start, as the waiting screen makes it.
    if (size % 7 == 0) sides->pupil->reset();
    return 0;
}
