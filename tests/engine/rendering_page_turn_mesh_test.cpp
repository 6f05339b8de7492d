// Geometry of the page turn: flat at the start, gone at the end, a rolled
// page in between.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/CCPageTurnMesh.h"

using cocos2d::CCPageTurnMesh;
using cocos2d::CCPoint;
using cocos2d::CCSize;

namespace {
// Samples the page mesh on grids of points over a 1366 x 768 page and checks the position, height,
// kind and shade that deform returns for a progress from 0 to 1. Each test builds its own mesh and
// calls deform directly, with no window or renderer. The checks fix both ends of the turn, then
// the middle, then how neighbouring points and successive progress values relate.
const CCSize kPage(1366, 768);

// The half unit of slack counts as inside, so a point at x = -0.3 still fails the check for a page
// that has gone; it has to lie more than 0.5 beyond an edge.
bool insidePage(const CCPoint& p)
{
    return p.x >= -0.5f && p.x <= kPage.width + 0.5f && p.y >= -0.5f && p.y <= kPage.height + 0.5f;
}
}  // namespace

TEST(RenderingPageTurnMesh, ProgressZeroLeavesEveryPointInPlace)
{
    CCPageTurnMesh mesh(kPage);
    for (float x = 0; x <= kPage.width; x += 97.f) {
        for (float y = 0; y <= kPage.height; y += 61.f) {
            const CCPageTurnMesh::Point p = mesh.deform(CCPoint(x, y), 0.f);
            EXPECT_FLOAT_EQ(p.pos.x, x) << "at (" << x << "," << y << ")";
            EXPECT_FLOAT_EQ(p.pos.y, y) << "at (" << x << "," << y << ")";
            EXPECT_EQ(p.kind, CCPageTurnMesh::kFlat) << "at (" << x << "," << y << ")";
        }
    }
}

TEST(RenderingPageTurnMesh, ProgressOneMovesTheWholePageOutOfItsBox)
{
    CCPageTurnMesh mesh(kPage);
    for (float x = 0; x <= kPage.width; x += 50.f) {
        for (float y = 0; y <= kPage.height; y += 40.f) {
            const CCPageTurnMesh::Point p = mesh.deform(CCPoint(x, y), 1.f);
            EXPECT_FALSE(insidePage(p.pos))
                << "(" << x << "," << y << ") still shows at (" << p.pos.x << "," << p.pos.y << ")";
        }
    }
}

TEST(RenderingPageTurnMesh, MidwayTheCornerHasTurnedOverAndTheFarCornerLiesFlat)
{
    CCPageTurnMesh mesh(kPage);
    const CCPageTurnMesh::Point corner = mesh.deform(CCPoint(kPage.width, 0), 0.5f);
    const CCPageTurnMesh::Point far = mesh.deform(CCPoint(0, kPage.height), 0.5f);
    EXPECT_EQ(corner.kind, CCPageTurnMesh::kTurned);
    EXPECT_GT(corner.z, 0.f);
    // The turned-over corner now lies towards the middle of the page.
    EXPECT_LT(corner.pos.x, kPage.width * 0.8f);
    EXPECT_EQ(far.kind, CCPageTurnMesh::kFlat);
    EXPECT_FLOAT_EQ(far.pos.x, 0.f);
    EXPECT_FLOAT_EQ(far.pos.y, kPage.height);
}

TEST(RenderingPageTurnMesh, ThePaperStaysInOnePieceAlongALine)
{
    // Neighbouring points of the sheet stay neighbours (no tears): walking along
    // the bottom edge in small steps never jumps.
    CCPageTurnMesh mesh(kPage);
    for (float t : {0.1f, 0.35f, 0.6f, 0.9f}) {
        CCPoint previous = mesh.deform(CCPoint(0, 0), t).pos;
        for (float x = 2; x <= kPage.width; x += 2) {
            const CCPageTurnMesh::Point p = mesh.deform(CCPoint(x, 0), t);
            ASSERT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y)) << "t=" << t << " x=" << x;
            // Points 2 apart on the flat sheet must stay less than 6 apart, which leaves room for
            // some stretch but not for a break.
            EXPECT_LT(p.pos.getDistance(previous), 6.f) << "t=" << t << " x=" << x;
            EXPECT_GE(p.shade, 0.f);
            EXPECT_LE(p.shade, 1.f);
            previous = p.pos;
        }
    }
}

TEST(RenderingPageTurnMesh, MorePaperTurnsAsProgressGrows)
{
    CCPageTurnMesh mesh(kPage);
    int previousLifted = -1;
    // An eighth is exact in binary, so the sum reaches 1 without rounding and the last round tests
    // the finished turn.
    for (float t = 0.f; t <= 1.f; t += 0.125f) {
        int lifted = 0;
        for (float x = 0; x <= kPage.width; x += 40.f)
            for (float y = 0; y <= kPage.height; y += 40.f)
                if (mesh.deform(CCPoint(x, y), t).kind != CCPageTurnMesh::kFlat) ++lifted;
        // Equal counts pass, since a step of progress may lift no further grid point; only a
        // falling count is an error.
        EXPECT_GE(lifted, previousLifted) << "t=" << t;
        previousLifted = lifted;
    }
}
