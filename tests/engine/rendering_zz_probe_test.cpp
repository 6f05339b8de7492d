/*
 * Draws a frame-sized solid sprite on the software renderer at opacity 128, or at the number in
 * the environment variable OPA, marks the director dirty before each of five more frames, then
 * prints the renderer's name.
 */
#include <gtest/gtest.h>
#include "rendering_test_util.h"
#include "testing/EngineDriver.h"
using namespace cocos2d;
using namespace rendering_test;
TEST(RenderingZZProbe, FullScreenTranslucentQuadSoftware) {
  numiko::testing::EngineDriver::Options o;
  o.softwareRenderer = true;
  numiko::testing::EngineDriver driver(o);
  CCScene* s = colourScene(ccc3(10, 20, 30));
  CCSprite* sp = solidSprite(1366, 768, ccc4(200, 100, 50, 255));
  sp->setPosition(CCPoint(683, 384));
  sp->setOpacity((GLubyte)(getenv("OPA") ? atoi(getenv("OPA")) : 128));
  s->addChild(sp);
  driver.run(s);
  for (int i = 0; i < 5; ++i) { CCDirector::markDirty(); driver.advance(); }
  printf("renderer %s\n", CCRenderer::sharedRenderer()->getName().c_str());
}
