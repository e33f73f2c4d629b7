/*
 * Pins down the numeric helpers and the random draws of Mathematics, mostly at the edges where an
 * implementation could differ: halves, integer limits, NaN, overflow and invalid arguments. The
 * number tests are stateless and compare results directly. The random tests depend on a generator
 * shared by the static calls, so they seed it first, then seed it again with the same number to
 * learn which draw a helper consumed and recompute its result from that.
 */
#include "core/Mathematics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>

using vorl::Mathematics;

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

TEST(MathematicsNumbers, RoundTakesHalvesUp)
{
    // Halves go towards positive infinity, so -2.5 gives -2 and not -3. The value
    // 0.49999999999999994 gives 1 because adding 0.5 to it already rounds to 1.0 in double
    // arithmetic. 2147483646.5 is the last half whose result still fits an int.
    const struct {
        double x;
        int expected;
    } cases[] = {
        {2.5, 3},   {-2.5, -2}, {-0.5, 0}, {-1.5, -1}, {0.49999999999999994, 1},
        {2.4, 2},   {-2.6, -3}, {0.0, 0},  {2147483646.5, 2147483647}, {-2147483648.0, INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mathematics::round(c.x), c.expected) << c.x;
}

TEST(MathematicsNumbers, RoundOutOfRangeGivesIntegerIndefinite)
{
    // 2147483647.5 would round up to 2147483648, one past INT_MAX. INT_MIN is also the proper
    // result for -2147483648.0, so a caller cannot tell the two cases apart by the result alone.
    for (double x : {2147483647.5, -2147483649.0, 1e300, -1e300, inf, -inf, nan})
        EXPECT_EQ(Mathematics::round(x), INT_MIN) << x;
}

TEST(MathematicsNumbers, HalfAndWholeTests)
{
    EXPECT_TRUE(Mathematics::pointFiveValue(2.5));
    EXPECT_TRUE(Mathematics::pointFiveValue(-2.5));
    EXPECT_FALSE(Mathematics::pointFiveValue(2.0));
    EXPECT_FALSE(Mathematics::pointFiveValue(2.4999));
    EXPECT_TRUE(Mathematics::pointZeroValue(-3.0));
    EXPECT_TRUE(Mathematics::pointZeroValue(0.0));
    EXPECT_FALSE(Mathematics::pointZeroValue(0.5));
    EXPECT_FALSE(Mathematics::pointZeroValue(nan));
}

TEST(MathematicsNumbers, SimilarWithToleranceIsInclusiveAndFalseForNaN)
{
    // The difference of 0.5 is exact in binary, so this meets the tolerance exactly and shows that
    // the bound itself counts as similar.
    EXPECT_TRUE(Mathematics::areSimilarWithTolerance(1.0, 1.5, 0.5));
    EXPECT_TRUE(Mathematics::areSimilarWithTolerance(1.5, 1.0, 0.5));
    EXPECT_FALSE(Mathematics::areSimilarWithTolerance(1.0, 1.5, 0.49));
    // A difference of 0 is still greater than -0.1, so with a negative tolerance even equal values
    // are not similar.
    EXPECT_FALSE(Mathematics::areSimilarWithTolerance(1.0, 1.0, -0.1));
    EXPECT_FALSE(Mathematics::areSimilarWithTolerance(nan, 1.0, 1.0));
    EXPECT_FALSE(Mathematics::areSimilarWithTolerance(1.0, nan, 1.0));
    EXPECT_FALSE(Mathematics::areSimilarWithTolerance(1.0, 1.0, nan));
}

TEST(MathematicsNumbers, FactorialAndBinomialCoefficient)
{
    // A negative argument is answered with -1, which no real factorial can equal.
    EXPECT_EQ(Mathematics::factorial(-1), -1.0);
    EXPECT_EQ(Mathematics::factorial(0), 1.0);
    EXPECT_EQ(Mathematics::factorial(1), 1.0);
    EXPECT_EQ(Mathematics::factorial(20), 2432902008176640000.0);
    // 170! is about 7.3e306 and still fits a double; 171! passes the limit of about 1.8e308 and
    // becomes infinity.
    EXPECT_EQ(Mathematics::factorial(170) < inf, true);
    EXPECT_EQ(Mathematics::factorial(171), inf);

    EXPECT_EQ(Mathematics::binomialCoefficient(5, 2), 10.0);
    EXPECT_EQ(Mathematics::binomialCoefficient(0, 0), 1.0);
    // More chosen than available, or a negative argument, gives the same -1 marker as factorial.
    EXPECT_EQ(Mathematics::binomialCoefficient(5, 6), -1.0);
    EXPECT_EQ(Mathematics::binomialCoefficient(-1, 0), -1.0);
    EXPECT_EQ(Mathematics::binomialCoefficient(5, -1), -1.0);
    // Formed from factorials, so overflowing ones follow floating-point rules.
    EXPECT_TRUE(std::isnan(Mathematics::binomialCoefficient(200, 100)));
}

TEST(MathematicsNumbers, SortedIDPair)
{
    EXPECT_EQ(Mathematics::makeSortedIDPair(7, 3), std::make_pair(3, 7));
    EXPECT_EQ(Mathematics::makeSortedIDPair(3, 7), std::make_pair(3, 7));
    EXPECT_EQ(Mathematics::makeSortedIDPair(4, 4), std::make_pair(4, 4));
}

TEST(MathematicsNumbers, MinMaxChains)
{
    EXPECT_EQ(Mathematics::min2(3, -1), -1);
    EXPECT_EQ(Mathematics::max2(3, -1), 3);
    EXPECT_EQ(Mathematics::min3(2, 3, 1), 1);
    EXPECT_EQ(Mathematics::min3(3, 1, 2), 1);
    EXPECT_EQ(Mathematics::max3(1, 3, 2), 3);
    EXPECT_EQ(Mathematics::max3(3, 1, 4), 4);
    EXPECT_EQ(Mathematics::min3(2.0, 3.0, 1.0), 1.0);
    EXPECT_EQ(Mathematics::max3(2.0, 3.0, 1.0), 3.0);

    // The comparison chain decides what a NaN operand yields.
    EXPECT_EQ(Mathematics::min2(nan, 1.0), 1.0);
    // A comparison with NaN is false, so the second operand is returned. The result therefore
    // depends on the order of the arguments.
    EXPECT_TRUE(std::isnan(Mathematics::min2(1.0, nan)));
    EXPECT_EQ(Mathematics::max2(nan, 1.0), 1.0);
    EXPECT_TRUE(std::isnan(Mathematics::max2(1.0, nan)));
    EXPECT_EQ(Mathematics::min3(nan, 1.0, 2.0), 1.0);  // a <= b false: b vs c
    // 1.0 wins against 2.0, then its comparison with NaN fails and the chain falls through to the
    // third operand.
    EXPECT_TRUE(std::isnan(Mathematics::min3(1.0, 2.0, nan)));
    EXPECT_EQ(Mathematics::max3(nan, 2.0, 1.0), 2.0);
    EXPECT_TRUE(std::isnan(Mathematics::max3(2.0, 1.0, nan)));
}

TEST(MathematicsRandom, SeededSequenceIsReproducibleAndFifteenBit)
{
    Mathematics::initializeRandomGenerator(1u);
    // The classic C library generator's sequence from seed 1.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected)
        EXPECT_EQ(Mathematics::randomDraw(), e);

    Mathematics::initializeRandomGenerator(12345u);
    // Both start at the opposite end of the range, so the draws themselves must move them to 0 and
    // 32767.
    int minimum = Mathematics::randomMaximum, maximum = 0;
    double sum = 0.0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const int r = Mathematics::randomDraw();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, Mathematics::randomMaximum);
        minimum = std::min(minimum, r);
        maximum = std::max(maximum, r);
        sum += r;
    }
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 32767);
    // The mean of 200000 even draws strays by about 21 (9459 / sqrt(200000)), so 200 leaves ample
    // room.
    EXPECT_NEAR(sum / n, 32767 / 2.0, 200.0);
}

TEST(MathematicsRandom, ValuesAndDecisionsUseTheDivisor32767)
{
    Mathematics::initializeRandomGenerator(7u);
    const int r = Mathematics::randomDraw();
    // Seeding again makes randomValue consume the same draw as r. Dividing by 32767 rather than
    // 32768 lets the value reach 1.0 exactly.
    Mathematics::initializeRandomGenerator(7u);
    EXPECT_EQ(Mathematics::randomValue(), r / 32767.0);

    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(Mathematics::randomDecision(1.0));
        EXPECT_FALSE(Mathematics::randomDecision(-0.1));
        EXPECT_FALSE(Mathematics::randomDecision(nan));
        const double v = Mathematics::randomValue();
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
    }
    // Probability 0 is met only by a draw of 0.
    Mathematics::initializeRandomGenerator(99u);
    const int draw = Mathematics::randomDraw();
    Mathematics::initializeRandomGenerator(99u);
    EXPECT_EQ(Mathematics::randomDecision(0.0), draw == 0);
}

TEST(MathematicsRandom, RandomVectorSpansTheBoxOfTheSharedComponents)
{
    const double av[] = {1.0, 2.0, 3.0};
    // Only two components, so the result is expected to have two and the third of a to be ignored.
    const double bv[] = {3.0, 2.0};
    const vorl::Vector a(3, av), b(2, bv);

    // With equal corners every side of the box has width 0, so the draws cannot change the result.
    const vorl::Vector same = Mathematics::randomVector(a, a);
    ASSERT_EQ(same.getComponentCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(same[i], a[i]);

    Mathematics::initializeRandomGenerator(5u);
    const int r0 = Mathematics::randomDraw();
    // This draw belongs to the second component, whose range is 2 to 2, so its value never shows;
    // it must still be consumed for r2 to come next.
    Mathematics::randomDraw();
    const int r2 = Mathematics::randomDraw();
    Mathematics::initializeRandomGenerator(5u);
    const vorl::Vector v = Mathematics::randomVector(a, b);
    ASSERT_EQ(v.getComponentCount(), 2);
    EXPECT_EQ(v[0], 1.0 + (r0 / 32767.0) * 2.0);
    EXPECT_EQ(v[1], 2.0);
    // One draw per component, in order.
    EXPECT_EQ(Mathematics::randomDraw(), r2);
}

}  // namespace
