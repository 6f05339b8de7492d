// Shared set-up of the maths-widget tests: the engine without a window, the
// screen metrics of its design size, and readers of what a widget drew.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "cocos2d.h"
#include "testing/EngineDriver.h"

namespace widgets {

using numiko::testing::EngineDriver;

// One picture a widget drew: its file name (without folders), the position
// and anchor of the sprite in the widget's space, and its scale.
struct Picture {
    std::string file;
    float x = 0, y = 0;
    float anchorX = 0, anchorY = 0;
    float scale = 1;
};

inline std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The sprites among node's children, in drawing order.
inline std::vector<Picture> pictures(cocos2d::CCNode* node)
{
    std::vector<Picture> out;
    cocos2d::CCArray* children = node ? node->getChildren() : nullptr;
    for (unsigned i = 0; children && i < children->count(); ++i) {
        auto* child = static_cast<cocos2d::CCNode*>(children->objectAtIndex(i));
        if (!dynamic_cast<cocos2d::CCSprite*>(child) || dynamic_cast<cocos2d::CCLabelTTF*>(child)) continue;
        out.push_back({baseName(EngineDriver::textureFile(child)), child->getPositionX(), child->getPositionY(),
                       child->getAnchorPoint().x, child->getAnchorPoint().y, child->getScale()});
    }
    return out;
}

// The labels among node's children, in drawing order.
inline std::vector<cocos2d::CCLabelTTF*> labels(cocos2d::CCNode* node)
{
    std::vector<cocos2d::CCLabelTTF*> out;
    cocos2d::CCArray* children = node ? node->getChildren() : nullptr;
    for (unsigned i = 0; children && i < children->count(); ++i)
        if (auto* label = dynamic_cast<cocos2d::CCLabelTTF*>(static_cast<cocos2d::CCNode*>(children->objectAtIndex(i))))
            out.push_back(label);
    return out;
}

inline std::string describe(const std::vector<Picture>& pics)
{
    std::ostringstream out;
    for (const Picture& p : pics) out << p.file << "@(" << p.x << "," << p.y << ") ";
    return out.str();
}

// Expected picture: file and position.
struct At {
    std::string file;
    float x, y;
};

// Checks that the pictures are exactly `expected`, in order.
inline void expectPictures(const std::vector<Picture>& got, const std::vector<At>& expected, const std::string& input)
{
    ASSERT_EQ(got.size(), expected.size()) << "input \"" << input << "\" drew " << describe(got);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].file, expected[i].file) << "input \"" << input << "\" picture " << i;
        EXPECT_FLOAT_EQ(got[i].x, expected[i].x) << "input \"" << input << "\" picture " << i << " " << got[i].file;
        EXPECT_FLOAT_EQ(got[i].y, expected[i].y) << "input \"" << input << "\" picture " << i << " " << got[i].file;
    }
}

class WidgetTest : public ::testing::Test {
protected:
    explicit WidgetTest(const EngineDriver::Options& options = EngineDriver::Options()) : driver(options)
    {
        win = cocos2d::CCDirector::sharedDirector()->getWinSize();
        setScreenMetrics(win.width, win.height);
        LanguagePack::reset();
    }
    ~WidgetTest() override { LanguagePack::reset(); }

    EngineDriver driver;
    cocos2d::CCSize win;
};

// Folder for screenshots, or "" when none is wanted.
inline std::string shotsDir() { return numiko::testing::EngineDriver::shotsDir(); }

}  // namespace widgets
