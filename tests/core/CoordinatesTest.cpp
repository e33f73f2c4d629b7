/*
 * Pins down how a coordinate tuple of zero to five numbers is built, assigned, printed and
 * compared. The helpers ints and doubles take the component count from the list length, and text
 * captures the stream output for checks and failure traces. Equality looks at the count and raw
 * bytes, while ordering looks at the count and numeric values, so the two can disagree for signed
 * zero and NaN.
 */
#include "core/Coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>

namespace vorl {
namespace {

using CI = Coordinates<int>;
using CD = Coordinates<double>;

CI ints(std::initializer_list<int> v)
{
    return CI(static_cast<int>(v.size()), v.begin());
}

CD doubles(std::initializer_list<double> v)
{
    return CD(static_cast<int>(v.size()), v.begin());
}

template <typename T>
std::string text(const Coordinates<T>& c)
{
    std::ostringstream os;
    os << c;
    return os.str();
}

TEST(CoordinatesTest, DefaultHasOneComponentAndCountsStayWithinStorage)
{
    EXPECT_EQ(CI().getComponentCount(), 1);
    EXPECT_EQ(CD().getComponentCount(), 1);
    EXPECT_EQ(CI(0).getComponentCount(), 0);
    // Counts outside 0..5 never reach past the inline storage.
    EXPECT_EQ(CI(6).getComponentCount(), 5);
    EXPECT_EQ(CD(-1).getComponentCount(), 0);
}

TEST(CoordinatesTest, PlainAssignmentAdoptsCountCopyFromKeepsIt)
{
    CI target = ints({9, 9, 9});
    target = ints({1, 2, 3, 4, 5});
    EXPECT_EQ(target, ints({1, 2, 3, 4, 5}));

    // The target keeps its three components: a longer source is cut to 1 2 3, a shorter one is
    // filled up with zero.
    CI three = ints({9, 9, 9});
    three.copyFrom(ints({1, 2, 3, 4, 5}));
    EXPECT_EQ(three, ints({1, 2, 3}));
    three = ints({9, 9, 9});
    three.copyFrom(ints({1, 2}));
    EXPECT_EQ(three, ints({1, 2, 0}));

    // The constructor that takes a count and a source cuts and zero-fills in the same way.
    EXPECT_EQ(CI(3, ints({7, 8, 9, 10})), ints({7, 8, 9}));
    EXPECT_EQ(CI(4, ints({7})), ints({7, 0, 0, 0}));
}

TEST(CoordinatesTest, SelfAssignmentKeepsValue)
{
    CD c = doubles({1.5, -2.5});
    CD& alias = c;
    c = alias;
    c.copyFrom(alias);
    EXPECT_EQ(c, doubles({1.5, -2.5}));
}

TEST(CoordinatesTest, StreamOutputIsBlankSeparatedWithoutDecoration)
{
    EXPECT_EQ(text(ints({1, -2, 3})), "1 -2 3");
    EXPECT_EQ(text(ints({7})), "7");
    EXPECT_EQ(text(CI(0)), "");

    std::ostringstream os;
    // The precision set by the caller applies, so three digits turn 1.23456 into 1.23.
    os.precision(3);
    os << doubles({1.23456, 0.5});
    EXPECT_EQ(os.str(), "1.23 0.5");
}

TEST(CoordinatesTest, EqualityComparesCountAndStoredBytes)
{
    EXPECT_EQ(ints({1, 2}), ints({1, 2}));
    EXPECT_NE(ints({1, 2}), ints({1, 2, 0}));
    EXPECT_FALSE(ints({1, 2}) == ints({1, 2, 3}));
    EXPECT_TRUE(ints({1, 2}) != ints({1, 2, 3}));

    // The two zeros differ in their sign bit and so are unequal, whereas a NaN with the same bits
    // equals itself.
    EXPECT_NE(doubles({0.0}), doubles({-0.0}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(doubles({nan}), doubles({nan}));
}

TEST(CoordinatesTest, OrderingByCountThenLexicographic)
{
    struct Case {
        CD a, b;
        bool less, greater;
    };
    // A NaN is neither less nor greater than 0, and the scan stops there: in {nan, 1} against {0,
    // 2} the later 1 < 2 no longer counts.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {doubles({9, 9}), doubles({0, 0, 0}), true, false},  // fewer components first
        {doubles({1, 2, 3}), doubles({1, 3, 0}), true, false},
        {doubles({2, 0}), doubles({1, 9}), false, true},
        {doubles({1, 2}), doubles({1, 2}), false, false},
        {CD(0), CD(0), false, false},
        {doubles({0.0}), doubles({-0.0}), false, false},      // numerically equal
        {doubles({nan, 1}), doubles({0, 2}), false, false},   // NaN ends the scan
        {doubles({1, nan}), doubles({1, 0}), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.a) + " vs " + text(c.b));
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a > c.b, c.greater);
        // Both are the negation of the opposite strict test, so a pair stopped by NaN satisfies <=
        // and >= at once.
        EXPECT_EQ(c.a <= c.b, !c.greater);
        EXPECT_EQ(c.a >= c.b, !c.less);
    }
}

TEST(CoordinatesTest, OrderIsUsableAsSetKey)
{
    // Five tuples go in, but {0, 5} appears twice and is kept once. One-component tuples sort
    // before two-component ones.
    std::set<CI> s{ints({3}), ints({1, 1}), ints({0, 5}), ints({2}), ints({0, 5})};
    ASSERT_EQ(s.size(), 4u);
    auto it = s.begin();
    EXPECT_EQ(*it++, ints({2}));
    EXPECT_EQ(*it++, ints({3}));
    EXPECT_EQ(*it++, ints({0, 5}));
    EXPECT_EQ(*it++, ints({1, 1}));
}

TEST(CoordinatesTest, SimilarityIsInclusiveAndNeedsEqualCounts)
{
    // The difference 0.5 is exact in binary and equals the tolerance, which still counts as
    // similar.
    EXPECT_TRUE(CD::areSimilarWithTolerance(doubles({1.0, 2.0}), doubles({1.5, 2.0}), 0.5));
    EXPECT_FALSE(CD::areSimilarWithTolerance(doubles({1.0, 2.0}), doubles({1.6, 2.0}), 0.5));
    EXPECT_FALSE(CD::areSimilarWithTolerance(doubles({1.0}), doubles({1.0, 0.0}), 1e9));
    EXPECT_TRUE(CI::areSimilarWithTolerance(ints({1, 5}), ints({2, 4}), 1.0));
}

}  // namespace
}  // namespace vorl
