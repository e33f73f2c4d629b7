/*
 * Tests the curve as a linked chain of points and segments, which close turns into a ring and open
 * cuts again. Fixed cases pin down how many samples setMode puts on each segment and where spline
 * samples lie. Iterators must visit a ring just once, and a seeded run of random edits checks the
 * links after each step. Samples are worked out by setMode, so the tests call it after their edits
 * and before they count.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "actors/Curve.h"

namespace {

using orv::Curve;
using vorl::WorldCoordinates;

WorldCoordinates P(double x, double y) { return WorldCoordinates(x, y, 0.0, 0.0); }

// Lists the sample count of each segment in chain order; a segment that has not been sampled yet
// contributes 0.
std::vector<int> sampleCounts(Curve& c)
{
    std::vector<int> n;
    for (auto it = c.firstSegment(); it.isValid(); it.next())
        n.push_back(int(it.current()->samples.size()));
    return n;
}

// Every link is mutual and the iterators see each point once.
void expectConsistent(Curve& c)
{
    int seen = 0;
    for (auto it = c.firstPoint(); it.isValid(); it.next()) {
        Curve::Point* p = it.current();
        if (p->outgoing) {
            EXPECT_EQ(p->outgoing->start, p);
        }
        if (p->incoming) {
            EXPECT_EQ(p->incoming->end, p);
        }
        ++seen;
        // Stops the test if the iterator keeps circling a closed curve, which would otherwise loop
        // forever.
        ASSERT_LE(seen, c.pointCount());
    }
    EXPECT_EQ(seen, c.pointCount());
    // An open chain of n points has n - 1 segments and closing adds one, so 4 points give 3 open
    // and 4 closed.
    EXPECT_EQ(c.segmentCount(), c.pointCount() == 0 ? 0 : c.pointCount() - 1 + (c.isClosed() ? 1 : 0));
}

TEST(Curve, OnePointHasNoSegmentAndCannotClose)
{
    Curve c;
    c.addPoint(P(1, 2));
    c.close();
    EXPECT_FALSE(c.isClosed());
    EXPECT_EQ(c.pointCount(), 1);
    EXPECT_FALSE(c.firstSegment().isValid());
    c.setMode(3);
    EXPECT_FALSE(c.firstSegment().isValid());
}

TEST(Curve, TwoPointsCloseBackAndOpenAgain)
{
    Curve c;
    c.addPoint(P(0, 0));
    c.addPoint(P(1, 0));
    c.close();
    EXPECT_TRUE(c.isClosed());
    EXPECT_EQ(c.segmentCount(), 2);
    // Closing twice must not link a second closing segment.
    c.close();
    EXPECT_EQ(c.segmentCount(), 2);
    c.open();
    EXPECT_FALSE(c.isClosed());
    EXPECT_EQ(c.segmentCount(), 1);
    c.open();
    EXPECT_EQ(c.segmentCount(), 1);
}

TEST(Curve, SplineSampleCountsAndEnds)
{
    struct Case {
        int points;
        bool closed;
        std::vector<int> counts;
    };
    // An inner spline segment has one span of 11 samples, while the first and last segments of an
    // open curve have two spans, 22 samples. With three open points both segments are end
    // segments; a closed curve has no ends, so each gets 11. Two open points stay a straight pair
    // of samples.
    const Case cases[] = {
        {2, false, {2}},
        {3, false, {22, 22}},
        {4, false, {22, 11, 22}},
        {4, true, {11, 11, 11, 11}},
        {2, true, {11, 11}},
    };
    for (const Case& k : cases) {
        Curve c;
        for (int i = 0; i < k.points; ++i)
            c.addPoint(P(i * 3.0, (i % 2) * 5.0));
        if (k.closed)
            c.close();
        c.setMode(3);
        EXPECT_EQ(sampleCounts(c), k.counts) << k.points << (k.closed ? " closed" : " open");
        if (!k.closed && k.points > 2) {
            const auto& first = c.firstSegment().current()->samples.front();
            EXPECT_DOUBLE_EQ(first[0], 0.0);
            EXPECT_DOUBLE_EQ(first[1], 0.0);
        }
    }
}

TEST(Curve, OpenThreePointSplineRunsFromFirstToLastPoint)
{
    Curve c;
    c.addPoint(P(0, 0));
    // The y values 0, 6, 0 make the blend at this point (0 + 4 * 6 + 0) / 6 = 4, which is the
    // height checked at the end.
    c.addPoint(P(6, 6));
    c.addPoint(P(12, 0));
    c.setMode(3);
    auto it = c.firstSegment();
    // The reference stays with the first segment's samples after the iterator has moved on.
    const auto& ab = it.current()->samples;
    it.next();
    const auto& bc = it.current()->samples;
    EXPECT_DOUBLE_EQ(ab.front()[0], 0.0);
    EXPECT_DOUBLE_EQ(bc.back()[0], 12.0);
    EXPECT_DOUBLE_EQ(bc.back()[1], 0.0);
    // Spans meet: the end of one span is the start of the next.
    EXPECT_DOUBLE_EQ(ab[10][0], ab[11][0]);
    EXPECT_DOUBLE_EQ(ab.back()[0], bc.front()[0]);
    // The middle control point is approximated, not met: (A + 4B + C) / 6.
    EXPECT_DOUBLE_EQ(ab.back()[1], 4.0);
}

TEST(Curve, ClosedSquareSplineStaysInsideAndMissesCorners)
{
    Curve c;
    for (auto p : {P(0, 0), P(6, 0), P(6, 6), P(0, 6)})
        c.addPoint(p);
    c.close();
    c.setMode(3);
    // The spline passes near a corner, not through it: the blend (A + 4B + C) / 6 around (0, 0),
    // with neighbours (0, 6) and (6, 0), gives (1, 1). Hence the strict comparisons.
    for (auto it = c.firstSegment(); it.isValid(); it.next())
        for (const auto& s : it.current()->samples) {
            EXPECT_GT(s[0], 0.0);
            EXPECT_LT(s[0], 6.0);
            EXPECT_GT(s[1], 0.0);
            EXPECT_LT(s[1], 6.0);
        }
}

TEST(Curve, StraightAfterSplineKeepsSplineSamples)
{
    Curve c;
    for (auto p : {P(0, 0), P(6, 0), P(6, 6)})
        c.addPoint(p);
    c.setMode(3);
    c.setMode(2);
    // Mode 2 leaves segments that already have samples alone, so the spline's 22 remain.
    EXPECT_EQ(sampleCounts(c), (std::vector<int>{22, 22}));
    c.close();
    c.setMode(2);
    // Only the new closing segment had no samples, and it gets the two of a straight line.
    EXPECT_EQ(sampleCounts(c), (std::vector<int>{22, 22, 2}));
    c.clear();
    // Clearing drops the points but not the mode.
    EXPECT_EQ(c.mode(), 2);
    EXPECT_EQ(c.pointCount(), 0);
}

TEST(Curve, PointIterationStopsAfterOneLap)
{
    Curve c;
    for (int i = 0; i < 5; ++i)
        c.addPoint(P(i, 0));
    int open = 0;
    for (auto it = c.firstPoint(); it.isValid(); it.next())
        ++open;
    EXPECT_EQ(open, 5);
    c.close();
    int closed = 0;
    for (auto it = c.firstPoint(); it.isValid(); it.next())
        ++closed;
    EXPECT_EQ(closed, 5);
    int back = 0;
    for (auto it = c.lastPoint(); it.isValid(); it.previous())
        ++back;
    EXPECT_EQ(back, 5);
}

// Random edit sequences keep links mutual, closed state sound and give every
// spline segment 2, 11, 22 or 33 samples.
TEST(Curve, RandomEditSequencesKeepInvariants)
{
    // The fixed seed repeats the same edits on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        Curve c;
        for (int step = 0; step < 40; ++step) {
            switch (rng() % 6) {
            case 0:
            case 1:
                c.open();  // callers open before adding
                c.addPoint(P(double(rng() % 50), double(rng() % 50)));
                break;
            case 2:
                c.close();
                break;
            case 3:
                c.open();
                break;
            case 4:
                // Clears in only about one of 48 steps, so that curves can grow over the 40 steps
                // of a round.
                if (rng() % 8 == 0)
                    c.clear();
                break;
            default:
                c.setMode(2 + int(rng() % 2));
                break;
            }
            expectConsistent(c);
            if (c.mode() == 3 && c.segmentCount() > 0) {
                // Points may have been added or the ring opened or closed since the last sampling,
                // so the samples are renewed before they are counted.
                c.setMode(3);
                for (int n : sampleCounts(c)) {
                    if (c.isClosed())
                        EXPECT_EQ(n, 11);
                    else
                        EXPECT_TRUE(n == 11 || n == 22 || n == 33 || (n == 2 && c.segmentCount() == 1)) << n;
                }
            }
        }
    }
}

}  // namespace
