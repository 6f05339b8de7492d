// The Verlet rope: how a length becomes points, sticks and sprites; one step
// against worked numbers; a rope held between two ends sags and stays
// finite; ropes too short for a stick (and coincident ends) never produce
// NaN or touch a point that does not exist.
#include <cmath>

#include <gtest/gtest.h>

#include "cocos2d.h"
#include "playhouse/VRope.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

bool allFinite(const VRope& rope)
{
    for (const VPoint* p : rope.getPoints())
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->previousX) ||
            !std::isfinite(p->previousY))
            return false;
    return true;
}

// Releases the rope at the end of a case.
struct Held {
    explicit Held(VRope* r) : rope(r) {}
    ~Held() { rope->release(); }
    VRope* operator->() const { return rope; }
    VRope& operator*() const { return *rope; }
    VRope* rope;
};

}  // namespace

TEST(VRope, LayoutByLength)
{
    struct Case {
        CCPoint a, b;
        float length;
        int points;
        float spacing;  // 0: none
        float rest;
    } cases[] = {
        // 300 units asked between ends 100 apart: the points run past b.
        {ccp(0, 0), ccp(100, 0), 300, 25, 12.5f, 11.25f},
        // Length 0 takes the distance between the ends.
        {ccp(0, 0), ccp(0, 120), 0, 10, 120.0f / 9, 12.0f},
        {ccp(683, 80), ccp(683, 0), 0, 6, 16.0f, 14.4f},  // a cast right at the anchor
        {ccp(0, 0), ccp(36, 0), 0, 3, 18.0f, 16.2f},
        {ccp(5, 5), ccp(50, 5), 20, 1, 0, 0},    // one point: no stick
        {ccp(5, 5), ccp(50, 5), 11, 0, 0, 0},    // under 12: nothing at all
        {ccp(10, 10), ccp(10, 10), 0, 0, 0, 0},  // ends together, no length
    };
    for (const Case& c : cases) {
        Held rope(new VRope(c.a, c.b, nullptr, c.length));
        const std::string what = "length " + std::to_string(c.length) + " from (" + std::to_string(c.a.x) + "," +
                                 std::to_string(c.a.y) + ")";
        ASSERT_EQ(rope->getPointCount(), c.points) << what;
        ASSERT_EQ(rope->getPoints().size(), static_cast<size_t>(c.points)) << what;
        EXPECT_EQ(rope->getSticks().size(), static_cast<size_t>(c.points > 1 ? c.points - 1 : 0)) << what;
        EXPECT_NEAR(rope->getSpacing(), c.spacing, 1e-4) << what;
        EXPECT_EQ(rope->getRequestedLength(), c.length) << what;
        EXPECT_TRUE(allFinite(*rope)) << what;
        for (const VStick* stick : rope->getSticks()) EXPECT_NEAR(stick->getRestLength(), c.rest, 1e-3) << what;
        // The points lie 0.9 spacing apart on the line from a towards b.
        const float dx = c.b.x - c.a.x, dy = c.b.y - c.a.y, d = std::sqrt(dx * dx + dy * dy);
        for (int i = 0; i < c.points; ++i) {
            const float along = i * c.spacing * 0.9f;
            EXPECT_NEAR(rope->getPoints()[i]->x, c.a.x + (d > 0 ? dx / d : 0) * along, 1e-3) << what << " point " << i;
            EXPECT_NEAR(rope->getPoints()[i]->y, c.a.y + (d > 0 ? dy / d : 0) * along, 1e-3) << what << " point " << i;
        }
    }
}

TEST(VRope, OneStepMatchesTheWorkedNumbers)
{
    // Three points 16.2 apart; the ends pinned 36 apart; half a second of
    // pull moves the middle point down 10 and the Verlet step another 10;
    // four over-relaxed passes then give these positions (worked by hand
    // with the same formulas in double precision).
    Held rope(new VRope(ccp(0, 0), ccp(36, 0), nullptr, 0));
    rope->stepBetween(ccp(0, 0), ccp(36, 0), 0.5f);
    const float expected[3][4] = {
        {3.5270f, -4.3836f, 0, 0}, {17.6061f, -12.3138f, 16.2f, -10}, {31.0669f, -3.3026f, 36, 0}};
    for (int i = 0; i < 3; ++i) {
        const VPoint* p = rope->getPoints()[i];
        EXPECT_NEAR(p->x, expected[i][0], 2e-3) << "point " << i;
        EXPECT_NEAR(p->y, expected[i][1], 2e-3) << "point " << i;
        EXPECT_NEAR(p->previousX, expected[i][2], 2e-3) << "point " << i;
        EXPECT_NEAR(p->previousY, expected[i][3], 2e-3) << "point " << i;
    }
}

TEST(VRope, HeldBetweenTwoEndsItSagsAndStaysFinite)
{
    // Laid from the hook towards the anchor, then pinned the other way round
    // every frame, as the fishing game does.
    Held rope(new VRope(ccp(683, 80), ccp(683, 0), nullptr, 150));
    const CCPoint anchor(683, 0), hook(900, 300);
    for (int frame = 0; frame < 300; ++frame) {
        rope->stepBetween(anchor, hook, 0.02f);
        ASSERT_TRUE(allFinite(*rope)) << "frame " << frame;
    }
    // Below the straight line somewhere in the middle: the rope hangs.
    const VPoint* middle = rope->getPoints()[rope->getPointCount() / 2];
    const float lineY = anchor.y + (hook.y - anchor.y) * (middle->x - anchor.x) / (hook.x - anchor.x);
    EXPECT_LT(middle->y, lineY) << "middle at (" << middle->x << "," << middle->y << ")";
}

TEST(VRope, ShortAndDegenerateRopesStepWithoutHarm)
{
    {
        // One point: placed first at a, then at b; nothing to draw.
        Held rope(new VRope(ccp(5, 5), ccp(50, 5), nullptr, 20));
        rope->stepBetween(ccp(1, 2), ccp(30, 40), 0.02f);
        rope->refreshSprites();
        EXPECT_EQ(rope->getPoints()[0]->x, 30);
        EXPECT_EQ(rope->getPoints()[0]->y, 40);
    }
    {
        // No points: a step and a redraw are skipped.
        Held rope(new VRope(ccp(683, 80), ccp(683, 0), nullptr, 5));
        rope->stepBetween(ccp(683, 0), ccp(690, 20), 0.02f);
        rope->refreshSprites();
        rope->relayBetween(ccp(0, 0), ccp(10, 0));
        EXPECT_EQ(rope->getPointCount(), 0);
    }
    {
        // Every point on one spot: no direction anywhere, still no NaN, and
        // once the ends part the rope opens out.
        Held rope(new VRope(ccp(10, 10), ccp(10, 10), nullptr, 48));
        ASSERT_EQ(rope->getPointCount(), 4);
        rope->stepBetween(ccp(10, 10), ccp(10, 10), 0.02f);
        EXPECT_TRUE(allFinite(*rope));
        for (int i = 0; i < 20; ++i) rope->stepBetween(ccp(0, 0), ccp(100, 0), 0.02f);
        EXPECT_TRUE(allFinite(*rope));
        rope->relayBetween(ccp(0, 0), ccp(30, 0));
        EXPECT_NEAR(rope->getPoints()[3]->x, 27, 1e-4) << "re-laid 0.9 of 10 apart";
        EXPECT_NEAR(rope->getSticks()[0]->getRestLength(), 0, 1e-6) << "rest lengths stay as built";
    }
}

TEST(VRope, SpritesSliceTheTextureOneSpacingWideAndFollowTheSticks)
{
    EngineDriver driver;
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create("ph_fishing_rope.png");
    ASSERT_NE(batch, nullptr);
    batch->retain();
    {
        Held rope(new VRope(ccp(0, 0), ccp(100, 0), batch, 300));
        ASSERT_EQ(rope->getSprites().size(), 24u);
        EXPECT_EQ(batch->getChildrenCount(), 24u);
        const float textureWidth = batch->getTexture()->getContentSize().width;
        EXPECT_GE(textureWidth, 36) << "every slice lies inside the rope picture";
        for (size_t i = 0; i < 24; ++i) {
            CCSprite* s = rope->getSprites()[i];
            EXPECT_NEAR(s->getTextureRect().size.width, 12.5f, 1e-4) << "sprite " << i;
            EXPECT_NEAR(s->getPositionX(), (i + 0.5f) * 11.25f, 1e-3) << "sprite " << i;
            EXPECT_NEAR(std::fabs(s->getRotation()), 180, 1e-3) << "sprite " << i;
        }
        // A stick pointing up and to the right turns its sprite to match.
        rope->relayBetween(ccp(0, 0), ccp(0, 100));
        rope->refreshSprites();
        EXPECT_NEAR(rope->getSprites()[0]->getRotation(), 90, 1e-3);
        EXPECT_NEAR(rope->getSprites()[0]->getTextureRect().size.width, 12.5f, 1e-4) << "never rescaled";

        Held single(new VRope(ccp(0, 0), ccp(100, 0), batch, 20));
        EXPECT_TRUE(single->getSprites().empty());
        EXPECT_EQ(batch->getChildrenCount(), 24u);
    }
    EXPECT_EQ(batch->getChildrenCount(), 0u) << "the rope takes its sprites along when it goes";
    batch->release();
}
