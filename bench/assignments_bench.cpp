// The homework lists: storing one synchronisation of 500 assignments (two
// practices each, into a database that has none of them, and the same reply
// again, which rewrites every row), the assignment list with 500 stored
// rows from its creation to its first drawn frame, and a school's reply of
// 5,000 assignments taken by the open list: the longest frame while it is
// read and stored, and the frame that shows the list again.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <json/json.h>

#include "base/CCJsonText.h"

#include "app/Globals.h"
#include "classroom/TaskSelect.h"
#include "cocos2d.h"
#include "database/DBService.h"
#include "frame_watch.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/SlicedStore.h"
#include "learning/AssignmentStore.h"
#include "list_replies.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// `count` open assignments of two practices each.
Json::Value assignmentsReply(int count, int practiceBase)
{
    return bench_replies::assignmentList(count, 2, practiceBase);
}

// Every timed run stores into a pupil who has none of them yet (a new user
// id, new practice ids), as a first synchronisation does.
void BM_AssignmentsSync500New(benchmark::State& state)
{
    EngineDriver driver;
    DBService::resetTableChecks();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++run;
        const std::string user = std::to_string(5000 + run);
        const Json::Value reply = assignmentsReply(500, 1000000 * run);
        state.ResumeTiming();
        AssignmentStore::applyReply(user, reply);
    }
}
BENCHMARK(BM_AssignmentsSync500New)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same reply again: every assignment is updated and its links rebuilt.
void BM_AssignmentsSync500Again(benchmark::State& state)
{
    EngineDriver driver;
    DBService::resetTableChecks();
    const Json::Value reply = assignmentsReply(500, 700000);
    AssignmentStore::applyReply("4999", reply);
    for (auto _ : state) AssignmentStore::applyReply("4999", reply);
}
BENCHMARK(BM_AssignmentsSync500Again)->Unit(benchmark::kMillisecond)->Iterations(5);

// The list made from 500 stored rows (all not done, so all shown) until its
// first frame has been drawn; without a request (as from the reminder).
void BM_AssignmentListFirstFrame500(benchmark::State& state)
{
    EngineDriver driver;
    DBService::resetTableChecks();
    currentUserId = "4998";
    AssignmentStore::applyReply(currentUserId, assignmentsReply(500, 600000));
    driver.run(CCScene::create());
    for (auto _ : state) {
        driver.run(TaskSelect::scene(true));  // enters and draws one frame
        state.PauseTiming();
        if (!driver.findRunning<TaskSelect>() || driver.findRunning<TaskSelect>()->getRows().size() != 500)
            state.SkipWithError("the list did not show its 500 rows");
        driver.run(CCScene::create());
        driver.advance(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AssignmentListFirstFrame500)->Unit(benchmark::kMillisecond);

// The list open (from the reminder: no request of its own) takes the text of
// a reply of 5,000 new assignments as the service would send it; the frames
// go on until the list shows them.
void BM_AssignmentListStore5000(benchmark::State& state)
{
    EngineDriver driver;
    DBService::resetTableChecks();
    FrameWatch watch;
    double listFrameMs = 0, commitFrameMs = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++run;
        currentUserId = std::to_string(8000 + run);
        const std::string body = Json::FastWriter().write(assignmentsReply(5000, 3000000 * run));
        driver.run(TaskSelect::scene(true));
        TaskSelect* list = driver.findRunning<TaskSelect>();
        state.ResumeTiming();
        list->takeReplyText(body);
        const bool stored = watch.stepUntilListed(driver, list, listFrameMs, commitFrameMs);
        state.PauseTiming();
        if (!stored || list->getRows().size() != 5000) {
            state.SkipWithError("the list does not show the 5,000 assignments");
            break;
        }
        driver.run(CCScene::create());
        driver.advance(1);
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = watch.longestMs;
    state.counters["list_frame_ms"] = listFrameMs;
    state.counters["commit_frame_ms"] = commitFrameMs;
}
BENCHMARK(BM_AssignmentListStore5000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same reply read, stored and listed in one frame, as the list did
// before it stored in slices: the frame the screen would stand still.
void BM_AssignmentListStore5000OneFrame(benchmark::State& state)
{
    EngineDriver driver;
    DBService::resetTableChecks();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++run;
        currentUserId = std::to_string(9000 + run);
        const std::string body = Json::FastWriter().write(assignmentsReply(5000, 4000000 * run));
        driver.run(CCScene::create());
        state.ResumeTiming();
        Json::Value reply;
        parseJsonText(body, reply);
        AssignmentStore::applyReply(currentUserId, reply);
        driver.run(TaskSelect::scene(true));
        state.PauseTiming();
        driver.run(CCScene::create());
        driver.advance(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AssignmentListStore5000OneFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
