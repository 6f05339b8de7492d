// The courseware lists: storing one large synchronisation (200 coursewares
// with 1,000 practices, into an empty encrypted database), a list of 200
// rows from its creation to its first frame, and a school's reply of 5,000
// coursewares taken by the open list and by the classroom strip: the longest
// frame while it is read and stored, and the frame that shows the list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <json/json.h>

#include "base/CCJsonText.h"

#include "app/Globals.h"
#include "classroom/CoursewareRules.h"
#include "classroom/Synchronous_Courseware.h"
#include "cocos2d.h"
#include "database/DBService.h"
#include "frame_watch.h"
#include "list_replies.h"
#include "learning/SlicedStore.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// `count` own (or classroom) coursewares of 5 practices each, every practice
// with 5 questions.
Json::Value largeReply(int count = 200) { return bench_replies::coursewareList(count); }

void clearDatabase(EngineDriver& driver)
{
    std::remove((driver.dataDir() + "/sys.db").c_str());
    DBService::resetTableChecks();
}

void BM_CoursewareStoreLargeSync(benchmark::State& state)
{
    EngineDriver driver;
    driver.run(CCScene::create());
    const Json::Value reply = largeReply();
    for (auto _ : state) {
        state.PauseTiming();
        clearDatabase(driver);
        state.ResumeTiming();
        courseware::storeReply(courseware::kOwn, reply, "10", "301");
    }
    state.counters["coursewares"] = 200;
    state.counters["practices"] = 1000;
}
BENCHMARK(BM_CoursewareStoreLargeSync)->Unit(benchmark::kMillisecond);

void BM_CoursewareListFirstFrame(benchmark::State& state)
{
    EngineDriver driver;
    driver.run(CCScene::create());
    clearDatabase(driver);
    currentUserId = "10";
    currentBookId = "301";
    courseware::storeReply(courseware::kOwn, largeReply(), currentUserId, currentBookId);
    for (auto _ : state) {
        driver.run(Synchronous_Courseware::scene(courseware::kOwn, false));
        driver.advance(1);
    }
    CCDirector::sharedDirector()->setNotificationNode(nullptr);
}
BENCHMARK(BM_CoursewareListFirstFrame)->Unit(benchmark::kMillisecond);

// The list (mode) open without a request of its own takes the text of a
// reply of 5,000 coursewares (25,000 practices); the frames go on until it
// shows them.
void storeIntoOpenList(benchmark::State& state, int mode)
{
    EngineDriver driver;
    driver.run(CCScene::create());
    clearDatabase(driver);
    currentUserId = "10";
    currentBookId = "301";
    const std::string body = Json::FastWriter().write(largeReply(5000));
    FrameWatch watch;
    double listFrameMs = 0, commitFrameMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearDatabase(driver);
        driver.run(Synchronous_Courseware::scene(mode, false));
        driver.advance(1);
        Synchronous_Courseware* list = driver.findRunning<Synchronous_Courseware>();
        state.ResumeTiming();
        list->storeReplyText(body);
        const bool stored = watch.stepUntilListed(driver, list, listFrameMs, commitFrameMs);
        state.PauseTiming();
        if (!stored || list->getRows().size() != 5000) {
            state.SkipWithError("the list does not show the 5,000 coursewares");
            break;
        }
        driver.run(CCScene::create());
        driver.advance(1);
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = watch.longestMs;
    state.counters["list_frame_ms"] = listFrameMs;
    state.counters["commit_frame_ms"] = commitFrameMs;
    CCDirector::sharedDirector()->setNotificationNode(nullptr);
}

void BM_CoursewareListStore5000(benchmark::State& state) { storeIntoOpenList(state, courseware::kOwn); }
BENCHMARK(BM_CoursewareListStore5000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CoursewareStripStore5000(benchmark::State& state) { storeIntoOpenList(state, courseware::kClassroom); }
BENCHMARK(BM_CoursewareStripStore5000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same reply read, stored and listed in one frame, as the lists did
// before they stored in slices: the frame the screen would stand still.
void storeInOneFrame(benchmark::State& state, int mode)
{
    EngineDriver driver;
    driver.run(CCScene::create());
    currentUserId = "10";
    currentBookId = "301";
    const std::string body = Json::FastWriter().write(largeReply(5000));
    for (auto _ : state) {
        state.PauseTiming();
        clearDatabase(driver);
        driver.run(CCScene::create());
        state.ResumeTiming();
        Json::Value reply;
        parseJsonText(body, reply);
        courseware::storeReply(mode, reply, currentUserId, currentBookId);
        driver.run(Synchronous_Courseware::scene(mode, false));
    }
    CCDirector::sharedDirector()->setNotificationNode(nullptr);
}

void BM_CoursewareListStore5000OneFrame(benchmark::State& state) { storeInOneFrame(state, courseware::kOwn); }
BENCHMARK(BM_CoursewareListStore5000OneFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CoursewareStripStore5000OneFrame(benchmark::State& state) { storeInOneFrame(state, courseware::kClassroom); }
BENCHMARK(BM_CoursewareStripStore5000OneFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
