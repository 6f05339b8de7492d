#include "tools/SquaredPaper.h"

#include <algorithm>
#include <vector>

USING_NS_CC;

namespace {
const int kWidth = 1366, kHeight = 768;
// The side of a square; lines two pixels wide, the first ones two columns
// from the sheet's left edge and three rows from its top.
const int kSquare = 40;
const int kFirstColumn = 2, kFirstRow = 3, kLineWidth = 2;
const ccColor4B kPaper = {255, 253, 246, 255};
const ccColor4B kLine = {219, 234, 243, 255};
const ccColor4B kCrossing = {210, 229, 242, 255};

bool onLine(int i, int first)
{
    const int k = i % kSquare;
    return k >= first && k < first + kLineWidth;
}

// The RGBA pixels of the sheet's top rows, the top row first.
std::vector<unsigned char> sheetRows(int rows)
{
    std::vector<unsigned char> pixels((size_t)kWidth * (size_t)rows * 4);
    for (int y = 0; y < rows; ++y) {
        const bool rowLine = onLine(y, kFirstRow);
        for (int x = 0; x < kWidth; ++x) {
            const bool columnLine = onLine(x, kFirstColumn);
            const ccColor4B& c = rowLine && columnLine ? kCrossing : rowLine || columnLine ? kLine : kPaper;
            unsigned char* p = &pixels[((size_t)y * kWidth + (size_t)x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return pixels;
}
}  // namespace

SquaredPaper* SquaredPaper::create()
{
    SquaredPaper* paper = new SquaredPaper();
    if (!paper->init()) {
        delete paper;
        return nullptr;
    }
    paper->autorelease();
    return paper;
}

bool SquaredPaper::init()
{
    if (!CCNode::init()) return false;
    setContentSize(CCSize((float)kWidth, (float)kHeight));
    setAnchorPoint(ccp(0.5f, 0.5f));
    // A band and the first row of the next: scaled into a window, a band's
    // edges are cut to whole pixels, and the row more closes the seam that
    // could open below it.
    const int bandRows = kSquare + 1;
    const std::vector<unsigned char> pixels = sheetRows(bandRows);
    CCTexture2D* band = new CCTexture2D();
    if (!band->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, kWidth, bandRows,
                            CCSize((float)kWidth, (float)bandRows))) {
        band->release();
        return false;
    }
    band->autorelease();
    for (int top = 0; top < kHeight; top += kSquare) {
        const int rows = std::min(kSquare, kHeight - top) + 1;
        CCSprite* sprite = CCSprite::createWithTexture(band, CCRect(0, 0, (float)kWidth, (float)rows));
        if (!sprite) return false;
        sprite->setAnchorPoint(ccp(0, 1));
        sprite->setPosition(ccp(0, (float)(kHeight - top)));
        addChild(sprite);
    }
    return true;
}
