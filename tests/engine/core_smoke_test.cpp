/*
 * Runs a scene holding one red square, finds the square by its tag, and reads one pixel inside it
 * and one outside.
 */
#include <gtest/gtest.h>
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

TEST(CoreSmoke, RunsASceneAndDrawsIt)
{
    EngineDriver drv;
    CCScene* scene = CCScene::create();
    CCLayerColor* red = CCLayerColor::create(ccc4(255, 0, 0, 255), 100, 100);
    red->setPosition(ccp(10, 10));
    scene->addChild(red, 0, 7);
    drv.run(scene);
    EXPECT_EQ(drv.find("7"), red);
    unsigned int px = drv.pixelAt(ccp(50, 50));
    // Pixels read as red, green, blue, alpha, highest byte first.
    EXPECT_EQ(px, 0xFF0000FFu) << std::hex << px;
    unsigned int outside = drv.pixelAt(ccp(500, 500));
    EXPECT_EQ(outside, 0x000000FFu) << std::hex << outside;
}
