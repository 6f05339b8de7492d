// The live class screens with a full class of 60 pupils, on the software
// renderer: a frame of the teacher's results while an answer arrives every
// frame (the rows are brought up to date and drawn), and a frame of the
// gathering screen (the discovery goes out, the 60 cards are laid out again
// because a pupil joined again, and drawn).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "app/Globals.h"
#include "classroom/ClassModeService.h"
#include "classroom/ConnectStudent.h"
#include "classroom/ResolvingQuestion.h"
#include "classroom/link/ClassModeTeacher.h"
#include "cocos2d.h"
#include "learning/PracticeState.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

const int kClass = 60;

EngineDriver::Options software()
{
    EngineDriver::Options o;
    o.renderer = "software";
    return o;
}

// A teacher's service on a free port, broadcasting where nobody listens,
// with a class of 60 pupils.
ClassModeTeacher* installTeacherWithClass()
{
    unsigned short port = 0;
    {
        boost::asio::io_context io;
        boost::asio::ip::udp::socket socket(io, boost::asio::ip::udp::endpoint(boost::asio::ip::udp::v4(), 0));
        port = socket.local_endpoint().port();
    }
    setenv("NUMIKO_CLASS_PORT", std::to_string(port).c_str(), 1);
    setenv("NUMIKO_CLASS_BROADCAST", "127.0.0.1:9", 1);
    isTeacherEdition = true;
    currentBookId = "301";
    ClassModeService* service = ClassModeService::create();
    if (!service) return nullptr;
    CCDirector::sharedDirector()->setNotificationNode(service);
    ClassModeTeacher* link = service->teacher;
    std::lock_guard<std::mutex> lock(link->mutex);
    for (int p = 0; p < kClass; ++p) {
        link->pupils[1000 + p]["pupil " + std::to_string(p + 1)];
        link->answers[1000 + p];
    }
    link->changed = true;
    return link;
}

void BM_ClassResultsFrameWithAnAnswerEachFrame(benchmark::State& state)
{
    EngineDriver driver(software());
    ClassModeTeacher* link = installTeacherWithClass();
    if (!link) {
        state.SkipWithError("the class link did not start");
        return;
    }
    practiceDocument = Json::Value();
    driver.run(ResolvingQuestion::scene());
    driver.advance(2);
    long n = 0;
    for (auto _ : state) {
        {
            // Pupils answer in turn, question after question; after ten
            // questions each the answers start again.
            std::lock_guard<std::mutex> lock(link->mutex);
            const int pupil = 1000 + static_cast<int>(n % kClass);
            const int question = static_cast<int>(n / kClass % 10) + 1;
            if (question == 1) link->answers[pupil].clear();
            link->answers[pupil][question] = {{0, static_cast<int>(n % 3 != 0)}, {1, 0}};
            link->changed = true;
        }
        driver.advance(1);
        ++n;
    }
    CCDirector::sharedDirector()->setNotificationNode(nullptr);
    isTeacherEdition = false;
}
BENCHMARK(BM_ClassResultsFrameWithAnAnswerEachFrame)->Unit(benchmark::kMicrosecond);

void BM_ClassGatheringFrameWith60Cards(benchmark::State& state)
{
    EngineDriver driver(software());
    ClassModeTeacher* link = installTeacherWithClass();
    if (!link) {
        state.SkipWithError("the class link did not start");
        return;
    }
    driver.run(ConnectStudent::scene(""));
    driver.advance(2);
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> lock(link->mutex);
            link->changed = true;  // a pupil joined again
        }
        driver.advance(1);
    }
    CCDirector::sharedDirector()->setNotificationNode(nullptr);
    isTeacherEdition = false;
}
BENCHMARK(BM_ClassGatheringFrameWith60Cards)->Unit(benchmark::kMicrosecond);

}  // namespace
