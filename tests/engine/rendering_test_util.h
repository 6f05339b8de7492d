#pragma once
// Small helpers shared by the rendering tests.
#include <cstdio>
#include <string>
#include <vector>

#include "cocos2d.h"

namespace rendering_test {

// A sprite of one solid colour, w x h points.
inline cocos2d::CCSprite* solidSprite(int w, int h, cocos2d::ccColor4B c)
{
    std::vector<unsigned char> px((size_t)w * (size_t)h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    cocos2d::CCTexture2D* tex = new cocos2d::CCTexture2D();
    tex->initWithData(px.data(), cocos2d::kCCTexture2DPixelFormat_RGBA8888, (unsigned)w, (unsigned)h,
                      cocos2d::CCSize((float)w, (float)h));
    tex->autorelease();
    return cocos2d::CCSprite::createWithTexture(tex);
}

// A picture with detail in both directions (so any change of the filter
// shows), see-through at the edges when `alpha`.
inline cocos2d::CCTexture2D* patternTexture(int w, int h, bool alpha, int seed)
{
    std::vector<unsigned char> px((size_t)w * (size_t)h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[((size_t)y * w + x) * 4];
            p[0] = (unsigned char)((x * 7 + y * 3 + seed * 40) & 255);
            p[1] = (unsigned char)(((x ^ y) * 5 + seed) & 255);
            p[2] = (unsigned char)((y * 11 + seed * 17) & 255);
            const bool edge = x < 6 || y < 6 || x >= w - 6 || y >= h - 6;
            p[3] = alpha ? (unsigned char)(edge ? 40 + (x + y) % 100 : 255) : 255;
        }
    cocos2d::CCTexture2D* tex = new cocos2d::CCTexture2D();
    tex->initWithData(px.data(), cocos2d::kCCTexture2DPixelFormat_RGBA8888, (unsigned)w, (unsigned)h,
                      cocos2d::CCSize((float)w, (float)h));
    tex->autorelease();
    return tex;
}

// A scene filled with one colour.
inline cocos2d::CCScene* colourScene(cocos2d::ccColor3B c)
{
    cocos2d::CCScene* scene = cocos2d::CCScene::create();
    scene->addChild(cocos2d::CCLayerColor::create(cocos2d::ccc4(c.r, c.g, c.b, 255)));
    return scene;
}

inline std::string hex(unsigned int rgba)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", rgba);
    return buf;
}

// Channels of 0xRRGGBBAA.
inline int R(unsigned int p) { return (int)(p >> 24) & 255; }
inline int G(unsigned int p) { return (int)(p >> 16) & 255; }
inline int B(unsigned int p) { return (int)(p >> 8) & 255; }
inline int A(unsigned int p) { return (int)p & 255; }

// True when every channel is within tol of the expected colour.
inline bool near(unsigned int p, unsigned int expected, int tol = 3)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (int)(p >> shift) & 255, b = (int)(expected >> shift) & 255;
        if (a - b > tol || b - a > tol) return false;
    }
    return true;
}

// Where pictures meant for a person to look at are kept.
inline std::string lookFolder()
{
    std::string dir = std::string(NUMIKO_BINARY_DIR) + "/rendering-look";
    std::string cmd = "mkdir -p '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) return NUMIKO_BINARY_DIR;
    return dir;
}

}  // namespace rendering_test
