/*
 * Pins the numbers of two kernel generators: binomial kernels, whose weights sum to 1, and
 * gradient masks, whose response is one per voxel step. Each call hands back a dataset that the
 * tests take into a unique_ptr, so the caller owns it. Unusable arguments show in the result: a
 * dataset without data from the first generator, a null pointer or a mask with maximum 0 from the
 * second.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GraphTestSupport.h"
#include "dataset/DatasetCalculations.h"

using namespace vorl;
using namespace vorl::graphtest;

TEST(DatasetCalculations, BinomialKernels)
{
    std::unique_ptr<Dataset> one(DatasetCalculations::getBinomialKernelMask(1, 1, 1));
    ASSERT_EQ(one->getSize(), dc(1, 1, 1, 1, 1));
    EXPECT_EQ(one->getElementType(), VORL_DOUBLE);
    EXPECT_EQ(one->getElement<double>(dc(0)), 1.0);

    std::unique_ptr<Dataset> row(DatasetCalculations::getBinomialKernelMask(3, 1, 1));
    EXPECT_EQ(row->getElement<double>(dc(0)), 0.25);
    EXPECT_EQ(row->getElement<double>(dc(1)), 0.5);
    EXPECT_EQ(row->getElement<double>(dc(2)), 0.25);

    // Weights multiply across the axes: the centre is 0.5 * 0.5 * 0.5 = 0.125 and a corner 0.25 *
    // 0.25 * 0.25 = 0.015625.
    std::unique_ptr<Dataset> cube(DatasetCalculations::getBinomialKernelMask(3, 3, 3));
    EXPECT_EQ(cube->getElement<double>(dc(1, 1, 1)), 0.125);
    EXPECT_EQ(cube->getElement<double>(dc(2, 0, 2)), 0.015625);
    std::unique_ptr<Dataset> odd(DatasetCalculations::getBinomialKernelMask(5, 2, 4));
    // 5 * 2 * 4 makes 40 voxels, so the mean times 40 is the sum of the weights.
    EXPECT_NEAR(odd->getAverageValue() * 40, 1.0, 1e-15);

    std::unique_ptr<Dataset> none(DatasetCalculations::getBinomialKernelMask(0, 3, 3));
    EXPECT_FALSE(none->hasData());
    std::unique_ptr<Dataset> negative(DatasetCalculations::getBinomialKernelMask(-2, 3, 3));
    EXPECT_FALSE(negative->hasData());
}

TEST(DatasetCalculations, GradientMasks)
{
    std::unique_ptr<Dataset> m(DatasetCalculations::getGradientCorrelationMask(2, 0, 3));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getSize(), dc(3, 3, 1, 1, 1));
    // With both corners of a side column alike, the column adds up to 0.31703125 + 2 * 0.091484375
    // = 0.5 in size; two such columns of opposite sign, one voxel from the centre, give the moment
    // 1.
    EXPECT_DOUBLE_EQ(m->getElement<double>(dc(0, 1)), -0.31703125);
    EXPECT_DOUBLE_EQ(m->getElement<double>(dc(2, 0)), 0.091484375);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(m->getElement<double>(dc(1, y)), 0.0);

    // Each mask measures the change per voxel: its first moment along the
    // direction is 1 and its sum 0.
    for (int dim : {2, 3})
        for (int size : {3, 5})
            for (int dir = 0; dir < dim; ++dir) {
                std::unique_ptr<Dataset> g(DatasetCalculations::getGradientCorrelationMask(dim, dir, size));
                ASSERT_NE(g, nullptr);
                double sum = 0, moment = 0;
                for (auto it = g->getStartCoordinatesIterator(); it.valid; g->incrementCoordinatesIterator(it)) {
                    const double v = g->getElement<double>(it.coordinates);
                    sum += v;
                    // Integer division finds the middle index, 1 for size 3 and 2 for size 5, so
                    // offsets are counted from the mask centre.
                    moment += (it.coordinates[dir] - size / 2) * v;
                }
                EXPECT_NEAR(sum, 0.0, 1e-12);
                EXPECT_NEAR(moment, 1.0, 1e-12) << dim << " " << dir << " " << size;
            }
    EXPECT_EQ(DatasetCalculations::getGradientCorrelationMask(3, 0, 4), nullptr);
    EXPECT_EQ(DatasetCalculations::getGradientCorrelationMask(4, 0, 3), nullptr);
    std::unique_ptr<Dataset> off(DatasetCalculations::getGradientCorrelationMask(2, 5, 3));
    EXPECT_EQ(off->getMaximumValue(), 0.0);
}
