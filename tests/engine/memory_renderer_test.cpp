// Keeping memory small: which renderer is made (OpenGL only on a graphics
// card, unless asked for), and pictures of scenes that were left let go.
#include "testing/EngineDriver.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {
const std::string kFixtures = std::string(NUMIKO_SOURCE_DIR) + "/tests/engine/fixtures/core";
using Request = CCRenderer::Request;

// Sets (or, with null, unsets) a variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_had)
      setenv(m_name.c_str(), m_old.c_str(), 1);
    else
      unsetenv(m_name.c_str());
  }

 private:
  std::string m_name, m_old;
  bool m_had = false;
};
}  // namespace

TEST(RendererChoice, RequestThenNumikoRendererThenSdlRenderDriverThenTheMachine) {
  struct Case {
    Request request;
    const char* numiko;
    const char* sdl;
    bool device;
    const char* driver;
    bool checkHardware;
  } cases[] = {
      {Request::kAuto, nullptr, nullptr, false, "software", false},
      {Request::kAuto, nullptr, nullptr, true, "opengl", true},
      {Request::kAuto, "", "", true, "opengl", true},
      {Request::kAuto, "opengl", nullptr, false, "opengl", false},
      {Request::kAuto, " OpenGL ", nullptr, false, "opengl", false},
      {Request::kAuto, "software", nullptr, true, "software", false},
      {Request::kAuto, "software", "opengl", true, "software", false},
      {Request::kAuto, "opengl", "software", false, "opengl", false},
      {Request::kAuto, "vulkan", nullptr, false, "software", false},  // unknown: ignored
      {Request::kAuto, "vulkan", "opengl", false, "opengl", false},
      {Request::kAuto, nullptr, "software", true, "software", false},
      {Request::kAuto, nullptr, "opengles2", false, "opengles2", false},
      {Request::kSoftware, "opengl", "opengl", true, "software", false},
      {Request::kOpenGL, "software", "software", false, "opengl", false},
  };
  for (const Case& c : cases) {
    const CCRenderer::Pick pick = CCRenderer::pickRenderer(c.request, c.numiko, c.sdl, c.device);
    const std::string input = "request " + std::to_string((int)c.request) +
                              ", NUMIKO_RENDERER=" + (c.numiko ? c.numiko : "(unset)") +
                              ", SDL_RENDER_DRIVER=" + (c.sdl ? c.sdl : "(unset)") +
                              (c.device ? ", a graphics device" : ", no graphics device");
    EXPECT_EQ(pick.driver, c.driver) << input;
    EXPECT_EQ(pick.checkHardware, c.checkHardware) << input;
    EXPECT_FALSE(pick.reason.empty()) << input;
  }
}

TEST(RendererChoice, RasterisersOnTheProcessorAreRecognised) {
  struct Case {
    const char* name;
    bool software;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
               {"softpipe", true},
               {"Software Rasterizer", true},
               {"Mesa DRI swrast", true},
               {"", true},
               {nullptr, true},
               {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
               {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
               {"NVIDIA GeForce GTX 1050/PCIe/SSE2", false}};
  for (const Case& c : cases)
    EXPECT_EQ(CCRenderer::isSoftwareRasteriser(c.name), c.software) << (c.name ? c.name : "(null)");
}

// The renderer actually made follows the overrides users and tests can set.
TEST(RendererChoice, TheMadeRendererFollowsTheOverrides) {
  struct Case {
    const char* numiko;
    const char* sdl;
    const char* expected;  // null: whatever this machine suits
  } cases[] = {{"opengl", nullptr, "opengl"}, {"software", nullptr, "software"},  {nullptr, "software", "software"},
               {nullptr, "opengl", "opengl"}, {"software", "opengl", "software"}, {nullptr, nullptr, nullptr}};
  for (const Case& c : cases) {
    ScopedEnv numiko("NUMIKO_RENDERER", c.numiko);
    ScopedEnv sdl("SDL_RENDER_DRIVER", c.sdl);
    EngineDriver drv;
    drv.run(CCScene::create());
    const std::string name = CCRenderer::sharedRenderer()->getName();
    const std::string input = std::string("NUMIKO_RENDERER=") + (c.numiko ? c.numiko : "(unset)") +
                              ", SDL_RENDER_DRIVER=" + (c.sdl ? c.sdl : "(unset)");
    if (c.expected) {
      EXPECT_EQ(name, c.expected) << input;
    } else if (!CCRenderer::hasGraphicsDevice()) {
      EXPECT_EQ(name, "software") << input << " on a machine without a graphics device";
    } else {
      EXPECT_TRUE(name == "opengl" || name == "software") << input << ": " << name;
    }
    EXPECT_TRUE(drv.logContains(std::string("renderer ") + name)) << input << ": the log names the choice";
  }
}

// Pictures of a scene that was replaced are let go after the switch; those
// the new scene (or a scene kept below a pushed one) still shows stay.
TEST(TextureRelease, PicturesOfALeftSceneLeaveTheCache) {
  enum How { kReplace, kPush, kTransition };
  struct Case {
    How how;
    const char* name;
    bool leftPictureStays;
  } cases[] = {
      {kReplace, "replaced", false}, {kTransition, "replaced through a fade", false}, {kPush, "pushed over", true}};
  for (const Case& c : cases) {
    EngineDriver::Options o;
    o.resourceDir = kFixtures;
    EngineDriver drv(o);
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    CCScene* first = CCScene::create();
    first->addChild(CCSprite::create("core_ball.png"));
    first->addChild(CCSprite::create("core_scene.png"));
    drv.run(first);
    ASSERT_NE(cache->textureForKey("core_ball.png"), nullptr) << c.name;

    CCScene* second = CCScene::create();
    second->addChild(CCSprite::create("core_scene.png"));
    CCDirector* d = CCDirector::sharedDirector();
    if (c.how == kReplace) d->replaceScene(second);
    if (c.how == kPush) d->pushScene(second);
    if (c.how == kTransition) {
      d->replaceScene(CCTransitionFade::create(0.5f, second));
      drv.advance(5);
      EXPECT_NE(cache->textureForKey("core_ball.png"), nullptr) << c.name << ": still shown during the fade";
    }
    drv.advanceSeconds(1.f);
    ASSERT_EQ(d->getRunningScene(), second) << c.name;
    EXPECT_EQ(cache->textureForKey("core_ball.png") != nullptr, c.leftPictureStays) << c.name;
    EXPECT_NE(cache->textureForKey("core_scene.png"), nullptr) << c.name << ": the new scene shows it";
    // A picture taken from the cache for later use (retained) stays too.
    if (c.how == kReplace) {
      CCTexture2D* kept = cache->addImage("core_ball.png");
      kept->retain();
      d->replaceScene(CCScene::create());
      drv.advance(2);
      EXPECT_EQ(cache->textureForKey("core_ball.png"), kept) << c.name << ": retained by its user";
      EXPECT_EQ(cache->textureForKey("core_scene.png"), nullptr) << c.name << ": nothing shows it any more";
      kept->release();
    }
  }
}
