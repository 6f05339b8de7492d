// The busy scene of the frame benchmarks and of the frame probe: one picture
// over the window and 200 turned, tinted sprites.
#pragma once

#include <SDL.h>

#include <vector>

#include "testing/EngineDriver.h"

namespace busyscene {

using namespace cocos2d;

inline const char* const kPicture = "tests/engine/fixtures/core/core_ball.png";
inline const char* const kBackground = "tests/engine/fixtures/core/core_scene.png";

inline numiko::testing::EngineDriver::Options frameOptions(bool software)
{
    numiko::testing::EngineDriver::Options o;
    o.frameWidth = 1366;
    o.frameHeight = 768;
    o.renderer = software ? "software" : "opengl";
    o.resourceDir = NUMIKO_SOURCE_DIR;
    return o;
}

// Waits until the GPU-side work of the frame is done (llvmpipe renders in
// threads): without it an OpenGL frame only measures the queuing.
inline void syncRenderer()
{
    SDL_Renderer* r = CCRenderer::sharedRenderer()->getSDLRenderer();
    Uint32 px;
    SDL_Rect one = {0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

// One full-screen background and 200 rotated, tinted sprites.
inline std::vector<CCSprite*> buildBusyScene()
{
    CCScene* scene = CCScene::create();
    CCSize win = CCDirector::sharedDirector()->getWinSize();
    CCSprite* bg = CCSprite::create(kBackground);
    bg->setAnchorPoint(CCPointZero);
    bg->setScaleX(win.width / bg->getContentSize().width);
    bg->setScaleY(win.height / bg->getContentSize().height);
    scene->addChild(bg);
    std::vector<CCSprite*> sprites;
    for (int i = 0; i < 200; ++i) {
        CCSprite* s = CCSprite::create(kPicture);
        s->setPosition(ccp(40 + (i % 20) * 64, 60 + (i / 20) * 70));
        s->setRotation((float)(i * 17 % 360));
        s->setScale(1.2f);
        s->setColor(ccc3(255, (GLubyte)(100 + i % 155), (GLubyte)(255 - i % 200)));
        scene->addChild(s);
        sprites.push_back(s);
    }
    CCDirector::sharedDirector()->runWithScene(scene);
    return sprites;
}

// One frame of the busy scene: every sprite turns a degree.
inline void turnAndDraw(const std::vector<CCSprite*>& sprites)
{
    for (CCSprite* s : sprites) s->setRotation(s->getRotation() + 1.f);
    CCDirector::sharedDirector()->stepFrame(0.02f);
    syncRenderer();
}

}  // namespace busyscene
