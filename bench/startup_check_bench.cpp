// The start-up check: storing one synchronisation's assignments (20
// handed-in assignments of 3 practices each, every one already stored, so each is
// updated with its links rebuilt) into the database, and one idle frame of
// a program whose installed checker has finished its run.
#include <benchmark/benchmark.h>

#include <json/json.h>

#include "accounts/CheckUpdate.h"
#include "app/Globals.h"
#include "cocos2d.h"
#include "database/DBService.h"
#include "list_replies.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// `count` assignments of three practices each, all handed in: no reminder
// in the timed part.
std::string assignmentsReply(int count)
{
    Json::Value reply = bench_replies::assignmentList(count, 3, 80000);
    for (Json::Value& a : reply["assignments"]) a["submitted"] = "1";
    return Json::FastWriter().write(reply);
}

CheckUpdate* idleChecker()
{
    loginName.clear();  // an idle run: nothing is sent
    currentUserId = "25";
    checkUpdatePending = true;
    CheckUpdate* checker = CheckUpdate::create();
    CCDirector::sharedDirector()->setNotificationNode(checker);
    return checker;
}

void dropChecker()
{
    CCDirector* director = CCDirector::sharedDirector();
    if (CCNode* node = director->getNotificationNode()) node->onExit();
    director->setNotificationNode(nullptr);
}

void BM_StartupStoreAssignments(benchmark::State& state)
{
    EngineDriver driver;
    DBService::resetTableChecks();
    driver.run(CCScene::create());
    CheckUpdate* checker = idleChecker();
    checker->keepAssignmentsReply(assignmentsReply(20));
    checker->parseAssignments();  // stored once: the timed runs update
    for (auto _ : state) checker->parseAssignments();
    dropChecker();
}
BENCHMARK(BM_StartupStoreAssignments)->Unit(benchmark::kMillisecond);

void BM_StartupIdleCheckerFrame(benchmark::State& state)
{
    EngineDriver driver;
    driver.run(CCScene::create());
    idleChecker();
    driver.advanceSeconds(1);
    for (auto _ : state) driver.advance(1);
    dropChecker();
}
BENCHMARK(BM_StartupIdleCheckerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
