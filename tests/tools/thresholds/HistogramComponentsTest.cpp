/*
 * Checks how computeComponentBorders turns a 256-bin difference histogram into a value interval
 * around its heaviest positive run. Each input is built from a fill value and a few stretches,
 * then the borders and the valid flag are compared with worked results. The upper border is
 * exclusive, one past the last bin, except at the top of the range.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tools/thresholds/HistogramComponents.h"

namespace {

// A 256-bin difference histogram: `fill` everywhere, then value v on bins
// [first, last] for each stretch.
struct Stretch {
    int first, last;
    double value;
};
std::vector<double> histogram(double fill, std::initializer_list<Stretch> stretches)
{
    std::vector<double> d(256, fill);
    for (const Stretch& s : stretches)
        for (int i = s.first; i <= s.last; ++i)
            d[std::size_t(i)] = s.value;
    return d;
}

TEST(HistogramComponents, Cases)
{
    // 2^64 does not fit into 64 bits, so a run that reaches the last bin ends at the largest value
    // instead.
    constexpr std::uint64_t all64 = ~std::uint64_t(0);
    struct Case {
        const char* name;
        std::vector<double> d;
        int depth;
        std::uint64_t lower, upper;
        bool valid;
    };
    // Borders are bin numbers shifted up by depth - 8: at depth 16 the run 10 to 20 gives 10 * 256
    // = 2560 and 21 * 256 = 5376. A single bin also takes in the one below, so bin 5 gives 4 to 6,
    // while bin 0 stays at 0.
    const Case cases[] = {
        {"worked example", histogram(0.0, {{0, 9, -0.6}, {10, 19, 0.6}}), 8, 10, 20, true},
        {"all zero", histogram(0.0, {}), 8, 0, 0, false},
        {"all negative", histogram(-0.1, {}), 8, 0, 0, false},
        {"single bin", histogram(-0.01, {{5, 5, 0.5}}), 8, 4, 6, true},
        {"single bin 0", histogram(-0.01, {{0, 0, 0.5}}), 8, 0, 1, true},
        {"single last bin", histogram(-0.01, {{255, 255, 0.5}}), 8, 254, 255, true},
        {"shallow dip joins", histogram(-0.01, {{10, 12, 1.0}, {13, 13, -0.04}, {14, 15, 1.0}}), 8, 10, 16, true},
        {"deep dip splits", histogram(-0.01, {{10, 12, 1.0}, {13, 13, -0.06}, {14, 15, 1.0}}), 8, 10, 13, true},
        {"zero run joins", histogram(-0.01, {{10, 11, 1.0}, {12, 12, 0.0}, {13, 14, 1.0}}), 8, 10, 15, true},
        {"equal sums: first", histogram(-0.5, {{10, 11, 1.0}, {20, 21, 1.0}}), 8, 10, 12, true},
        {"depth 16", histogram(-0.01, {{10, 20, 1.0}}), 16, 2560, 5376, true},
        {"depth 16, last bin", histogram(-0.01, {{250, 255, 1.0}}), 16, 250 * 256, 65535, true},
        {"depth 32, last bin", histogram(-0.01, {{250, 255, 1.0}}), 32, std::uint64_t(250) << 24, 4294967295u, true},
        {"depth 64, last bin", histogram(-0.01, {{250, 255, 1.0}}), 64, std::uint64_t(250) << 56, all64, true},
        {"depth 64, first bins", histogram(-0.01, {{0, 3, 1.0}}), 64, 0, std::uint64_t(4) << 56, true},
    };
    for (const Case& c : cases) {
        std::vector<double> d = c.d;
        const ComponentBorders b = computeComponentBorders(d, 8, c.depth, 1.0f);
        EXPECT_EQ(b.lower, c.lower) << c.name;
        EXPECT_EQ(b.upper, c.upper) << c.name;
        EXPECT_EQ(b.valid, c.valid) << c.name;
    }
}

// The kept fraction trims the thin ends: with 0.5 the run keeps its heavier
// half.
TEST(HistogramComponents, KeptFractionTrimsThinEnds)
{
    // The run sums to 0.4 + 2.0 + 0.4 = 2.8. Bins 14 and 15 alone hold 2.0, more than half, so the
    // borders close in on them.
    std::vector<double> d = histogram(-0.01, {{10, 13, 0.1}, {14, 15, 1.0}, {16, 19, 0.1}});
    const ComponentBorders b = computeComponentBorders(d, 8, 8, 0.5f);
    EXPECT_EQ(b.lower, 14u);
    EXPECT_EQ(b.upper, 16u);
    EXPECT_EQ(d[9], -0.01);  // outside the run: untouched
}

}  // namespace
