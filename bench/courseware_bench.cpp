// The courseware lists: storing one large synchronisation (200 coursewares
// with 1,000 practices, into an empty encrypted database) and a list of 200
// rows from its creation to its first frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <json/json.h>

#include "app/Globals.h"
#include "classroom/CoursewareRules.h"
#include "classroom/Synchronous_Courseware.h"
#include "cocos2d.h"
#include "database/DBService.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// 200 own coursewares of 5 practices each, every practice with 5 questions.
Json::Value largeReply()
{
    Json::Value reply(Json::objectValue);
    reply["status"] = 1;
    Json::Value& tasks = reply["tasks"] = Json::Value(Json::arrayValue);
    for (int c = 0; c < 200; ++c) {
        Json::Value courseware(Json::objectValue);
        courseware["task_id"] = std::to_string(1000 + c);
        courseware["task_name"] = "Courseware " + std::to_string(c);
        courseware["target"] = "Add and take away within 20";
        courseware["updated"] = "2026-12-" + std::to_string(10 + c % 18) + " 08:00:00";
        courseware["level"] = "2";
        courseware["note"] = "Ten minutes at the start of the lesson";
        for (int p = 0; p < 5; ++p) {
            Json::Value practice(Json::objectValue);
            practice["practice_id"] = std::to_string(50000 + c * 5 + p);
            practice["practice_name"] = "Practice " + std::to_string(p + 1);
            practice["icon"] = "";
            practice["target"] = "Sums";
            practice["template_id"] = "3";
            practice["game_id"] = "0";
            for (int q = 0; q < 5; ++q) {
                Json::Value question(Json::objectValue);
                question["question_id"] = std::to_string(q + 1);
                question["text"] = "How much is 7 + " + std::to_string(q) + "?";
                question["content"] = "5|6|7|8";
                question["answer"] = "3";
                practice["questions"].append(question);
            }
            courseware["practices"].append(practice);
        }
        tasks.append(courseware);
    }
    return reply;
}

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

}  // namespace
