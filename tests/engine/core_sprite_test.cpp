// Sprites, textures, sprite frames from property lists and animations.
#include <gtest/gtest.h>
#include <fstream>
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {
// Points the resource directory at the core fixtures in the source tree, so the tests can load
// pictures and property lists by bare file name.
EngineDriver::Options fixtureOptions()
{
    EngineDriver::Options o;
    o.resourceDir = std::string(NUMIKO_SOURCE_DIR) + "/tests/engine/fixtures/core";
    return o;
}
}  // namespace

// Sprite and batch node factories answer null instead of handing out an object without a picture,
// so callers must check the result. An empty or null name counts as a missing file.
TEST(CoreSprite, CreatingFromAMissingFileGivesNull)
{
    EngineDriver drv(fixtureOptions());
    EXPECT_EQ(CCSprite::create("no-such-picture.png"), nullptr);
    EXPECT_EQ(CCSprite::create(""), nullptr);
    EXPECT_EQ(CCSprite::create(nullptr), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    EXPECT_EQ(CCSpriteBatchNode::create("no-such-picture.png"), nullptr);
    // A file that is not a picture is no sprite either.
    std::ofstream(drv.dataDir() + "fake.png") << "not a png";
    // The full path is given, so the null comes from the contents and not from a failed search.
    // The temporary stream above closed at the end of its statement, so the file is complete by
    // now.
    EXPECT_EQ(CCSprite::create((drv.dataDir() + "fake.png").c_str()), nullptr);
}

TEST(CoreSprite, TheCacheLoadsOnceUntilTheKeyIsRemoved)
{
    EngineDriver drv(fixtureOptions());
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    CCTexture2D* t1 = cache->addImage("core_ball.png");
    ASSERT_NE(t1, nullptr);
    // The same pointer shows that the second request was answered from the cache.
    EXPECT_EQ(cache->addImage("core_ball.png"), t1);
    EXPECT_EQ(t1->getPixelsWide(), 48u);
    EXPECT_TRUE(t1->getContentSize().equals(CCSizeMake(48, 48)));
    CCSprite* s = CCSprite::create("core_ball.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), t1);
    EXPECT_EQ(EngineDriver::textureFile(s), drv.resourceDir() + "/core_ball.png");
    // The key is the name the picture was asked for by, although the texture's file is reported
    // with its full path. Removal drops the cache's hold alone; the sprite's reference keeps t1
    // valid for the comparison below.
    cache->removeTextureForKey("core_ball.png");
    EXPECT_EQ(cache->textureForKey("core_ball.png"), nullptr);
    CCTexture2D* t2 = cache->addImage("core_ball.png");
    EXPECT_NE(t2, nullptr);
    EXPECT_EQ(s->getTexture(), t1) << "the sprite keeps its own texture alive";

    CCSprite* part = CCSprite::createWithTexture(t2, CCRectMake(0, 0, 24, 12));
    EXPECT_TRUE(part->getContentSize().equals(CCSizeMake(24, 12)));
    part->setTextureRect(CCRectMake(10, 10, 5, 6));
    // A new texture rectangle also resets the content size, here from 24 x 12 to 5 x 6.
    EXPECT_TRUE(part->getContentSize().equals(CCSizeMake(5, 6)));
}

TEST(CoreSprite, PlistFramesGiveRectsOffsetsAndTextures)
{
    EngineDriver drv(fixtureOptions());
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile("core_shapes.plist");
    // One row per frame in the sheet. The rectangle is the area in the sheet, the original size is
    // that of the picture before trimming, and the offset runs from the centre of the untrimmed
    // picture to the centre of the trimmed one.
    struct Case {
        const char* name;
        CCRect rect;
        bool rotated;
        CCPoint offset;
        CCSize original;
    } cases[] = {
        {"star.png", CCRectMake(0, 0, 32, 32), false, CCPointZero, CCSizeMake(32, 32)},
        {"ball.png", CCRectMake(32, 0, 32, 32), false, CCPointZero, CCSizeMake(32, 32)},
        {"triangle.png", CCRectMake(0, 32, 32, 32), false, ccp(2, -1), CCSizeMake(36, 34)},
        {"block.png", CCRectMake(32, 32, 32, 32), true, CCPointZero, CCSizeMake(32, 32)},
    };
    CCTexture2D* sheet = CCTextureCache::sharedTextureCache()->addImage("core_shapes.png");
    for (const Case& c : cases) {
        CCSpriteFrame* f = frames->spriteFrameByName(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_TRUE(f->getRect().equals(c.rect)) << c.name;
        EXPECT_EQ(f->isRotated(), c.rotated) << c.name;
        EXPECT_TRUE(f->getOffset().equals(c.offset)) << c.name;
        EXPECT_TRUE(f->getOriginalSize().equals(c.original)) << c.name;
        // Comparing pointers works because the cache gives back the texture already loaded for
        // that sheet.
        EXPECT_EQ(f->getTexture(), sheet) << c.name << " uses the sheet named in the metadata";
    }
    // A trimmed frame keeps the untrimmed size and shifts its quad.
    CCSprite* tri = CCSprite::createWithSpriteFrameName("triangle.png");
    ASSERT_NE(tri, nullptr);
    EXPECT_TRUE(tri->getContentSize().equals(CCSizeMake(36, 34)));
    // The quad's corner is the offset plus half the trimmed-off size: x is 2 + (36 - 32) / 2 = 4
    // and y is -1 + (34 - 32) / 2 = 0.
    EXPECT_TRUE(tri->getOffsetPosition().equals(ccp(4, 0)));
    // Swapping the displayed frame.
    CCSprite* s = CCSprite::createWithSpriteFrameName("star.png");
    s->setDisplayFrame(frames->spriteFrameByName("ball.png"));
    EXPECT_TRUE(s->isFrameDisplayed(frames->spriteFrameByName("ball.png")));
    // The rectangle follows the swapped frame: ball.png starts at x 32 in the sheet, where
    // star.png starts at 0.
    EXPECT_TRUE(s->getTextureRect().equals(CCRectMake(32, 0, 32, 32)));
}

// Builds animations in three ways: from separate picture files, from cells cut out of one sheet,
// and by name from a property list. Entries that cannot be found are left out, and the rest still
// make a usable animation.
TEST(CoreSprite, AnimationsFromFilesStripsAndTheAnimationCache)
{
    EngineDriver drv(fixtureOptions());
    CCAnimation* fromFiles = CCAnimation::create();
    fromFiles->addSpriteFrameWithFileName("core_ball.png");
    fromFiles->addSpriteFrameWithFileName("core_scene.png");
    fromFiles->addSpriteFrameWithFileName("missing.png");
    fromFiles->setDelayPerUnit(0.3f);
    EXPECT_EQ(fromFiles->getFrames()->count(), 2u) << "missing files are skipped";
    // Two frames of 0.3 s each. The delay was set after the frames were added and still counts for
    // all of them.
    EXPECT_FLOAT_EQ(fromFiles->getDuration(), 0.6f);

    CCTexture2D* sheet = CCTextureCache::sharedTextureCache()->addImage("core_shapes.png");
    CCArray* strip = CCArray::create();
    // Two cells of 32 x 32 side by side, at x 0 and x 32.
    for (int i = 0; i < 2; ++i)
        strip->addObject(CCSpriteFrame::createWithTexture(sheet, CCRectMake(i * 32, 0, 32, 32)));
    CCAnimation* fromStrip = CCAnimation::createWithSpriteFrames(strip, 0.1f);
    EXPECT_EQ(fromStrip->getFrames()->count(), 2u);
    EXPECT_FLOAT_EQ(fromStrip->getDuration(), 0.2f);

    CCAnimationCache::sharedAnimationCache()->addAnimationsWithFile("core_animations.plist");
    CCAnimation* cached = CCAnimationCache::sharedAnimationCache()->animationByName("shapes");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->getFrames()->count(), 2u) << "the unknown frame name is skipped";
    EXPECT_FLOAT_EQ(cached->getDelayPerUnit(), 0.3f);
    // The skipped frame is named in the log, which is the way to notice a typing error in the
    // property list.
    EXPECT_TRUE(drv.logContains("no-such-frame.png"));
}

TEST(CoreSprite, MaskedBinPicturesAreFoundUnderTheirPngNames)
{
    EngineDriver drv(fixtureOptions());
    std::string png;
    ASSERT_TRUE(CCFileUtils::sharedFileUtils()->readFile(drv.resourceDir() + "/core_ball.png", png));
    std::string mask;
    // Forty bytes that differ from each other, none of them zero, so every masked byte really
    // changes: 11, 48, 85 and so on, wrapping at 256.
    for (int i = 0; i < 40; ++i) mask.push_back((char)(i * 37 + 11));
    std::string masked = png;
    // Just the first 40 bytes are masked; the rest of the file stays as it was. XOR with the same
    // mask restores them.
    for (size_t i = 0; i < 40; ++i) masked[i] = (char)(masked[i] ^ mask[i]);
    // Binary mode matters, since text mode may rewrite line-end bytes inside the picture on some
    // platforms.
    std::ofstream(drv.dataDir() + "1234567.bin", std::ios::binary) << masked;
    CCFileUtils::sharedFileUtils()->addSearchPath(drv.dataDir().c_str());

    CCImage::setBinImageMask("");
    EXPECT_EQ(CCSprite::create("1234567.png"), nullptr) << "without a mask there is no .bin lookup";
    CCImage::setBinImageMask(mask);
    // The same name failed a moment ago, so this also shows that a failed lookup is not
    // remembered.
    CCSprite* s = CCSprite::create("1234567.png");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->getContentSize().equals(CCSizeMake(48, 48)));
    // The mask is set through a static function and not through the driver, so the test puts it
    // back itself for the tests that follow.
    CCImage::setBinImageMask("");
}
