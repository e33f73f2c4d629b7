/*
 * Checks the linear value mapping, slope times x plus intercept, its inverse, and the valid flag
 * that set raises and reset clears.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "dataset/ModalityLUT.h"

namespace {

TEST(ModalityLUT, DefaultIsAnInvalidIdentity)
{
    vorl::ModalityLUT lut;
    EXPECT_FALSE(lut.isValid());
    EXPECT_EQ(lut.map(100.5), 100.5);
    EXPECT_EQ(lut.unmap(100.5), 100.5);
}

TEST(ModalityLUT, SetMapsBothWaysAndResetRestoresDefault)
{
    vorl::ModalityLUT lut;
    // 100 maps to 2 * 100 - 1024 = -824, and unmap gives 100 back.
    lut.set(2.0, -1024.0);
    EXPECT_TRUE(lut.isValid());
    EXPECT_EQ(lut.map(100.0), -824.0);
    EXPECT_EQ(lut.unmap(-824.0), 100.0);

    vorl::ModalityLUT copy;
    copy = lut;
    EXPECT_TRUE(copy.isValid());
    EXPECT_EQ(copy.getSlope(), 2.0);
    EXPECT_EQ(copy.getIntercept(), -1024.0);

    lut.reset();
    EXPECT_FALSE(lut.isValid());
    EXPECT_EQ(lut.map(7.0), 7.0);
    EXPECT_TRUE(copy.isValid());
}

TEST(ModalityLUT, ZeroSlopeIsStoredAndDividesLikeIeee)
{
    vorl::ModalityLUT lut;
    lut.set(0.0, 5.0);
    EXPECT_EQ(lut.map(123.0), 5.0);
    // unmap divides by the slope: (6 - 5) / 0 is infinite and (5 - 5) / 0 is NaN.
    EXPECT_TRUE(std::isinf(lut.unmap(6.0)));
    EXPECT_TRUE(std::isnan(lut.unmap(5.0)));
}

TEST(ModalityLUT, IdentitySetIsValid)
{
    vorl::ModalityLUT lut;
    // These are the default's values, yet passing them to set makes the mapping valid.
    lut.set(1.0, 0.0);
    EXPECT_TRUE(lut.isValid());
    EXPECT_EQ(lut.map(-3.25), -3.25);
}

}  // namespace
