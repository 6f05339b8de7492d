/*
 * Prints how long Main::scene() takes to build and how long its first frame takes, three times
 * over; nothing is asserted, so only the printed numbers tell.
 */
#include <chrono>
#include "accounts_support.h"
using namespace startscreens;
class TimingTmp : public StartTest { protected: TimingTmp() : StartTest(false) {} };
TEST_F(TimingTmp, MenuBuild)
{
    Json::Value list(Json::arrayValue);
    list.append(userEntry(1, 1, "mia", 2));
    storeUsers(list, 1);
    for (int i = 0; i < 3; ++i) {
        startHintPending = true;
        // Without this, rounds two and three would find their pictures cached and look faster.
        cocos2d::CCTextureCache::sharedTextureCache()->removeAllTextures();
        auto t0 = std::chrono::steady_clock::now();
        cocos2d::CCScene* s = Main::scene();
        auto t1 = std::chrono::steady_clock::now();
        driver.run(s);
        driver.advance(1);
        auto t2 = std::chrono::steady_clock::now();
        printf("build %.1f ms, first frames %.1f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count(),
               std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
}
