/*
 * Builds small filter kernels as datasets of doubles: a binomial smoothing mask and gradient
 * masks. Both are separable, meaning each element is a product of one factor per axis taken from
 * short one-dimensional rows. The datasets are created with new and handed to the caller, who has
 * to delete them.
 */
#include "dataset/DatasetCalculations.h"

#include <cmath>
#include <vector>

#include "core/Mathematics.h"
#include "dataset/Dataset.h"

namespace vorl {

Dataset* DatasetCalculations::getBinomialKernelMask(int xSize, int ySize, int zSize)
{
    auto* mask = new Dataset(true);
    mask->newDataset<double>(DatasetCoordinates(xSize, ySize, zSize, 1, 1), DatasetWorldEmbedding());
    // Returning here keeps a size of zero or less away from row, where the cast to size_t would
    // turn a negative one into a huge length.
    if (!mask->hasData())
        return mask;
    auto row = [](int n) {
        std::vector<double> r(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            r[static_cast<std::size_t>(i)] = Mathematics::binomialCoefficient(n - 1, i);
        return r;
    };
    const std::vector<double> bx = row(xSize), by = row(ySize), bz = row(zSize);
    // A row of n binomial coefficients sums to 2^(n-1), so this factor makes the whole mask sum to
    // 1. For 3 x 3 x 1 it is 2^(3-7) = 1/16; with rows 1, 2, 1 the centre becomes 4/16 and a
    // corner 1/16.
    const double f = std::pow(2.0, 3.0 - static_cast<double>(xSize) - ySize - zSize);
    for (int i = 0; i < xSize; ++i)
        for (int j = 0; j < ySize; ++j)
            for (int k = 0; k < zSize; ++k)
                mask->setElement<long double>(DatasetCoordinates(i, j, k, 0, 0),
                                              bx[static_cast<std::size_t>(i)] * f *
                                                  by[static_cast<std::size_t>(j)] *
                                                  bz[static_cast<std::size_t>(k)]);
    return mask;
}

// Uses a derivative row along the chosen direction and a smoothing row along the other axes. Gives
// null for filter sizes other than 3 and 5 and for dimensionalities other than 2 and 3.
Dataset* DatasetCalculations::getGradientCorrelationMask(int dimensionality, int direction,
                                                         int filterSize)
{
    // The d rows are antisymmetric and respond with 1 to a ramp rising by 1 per voxel: -0.5 * -1 +
    // 0.5 * 1 = 1. The s rows each sum to 1, so smoothing keeps that scale; changed coefficients
    // must preserve both properties.
    static const double d3[] = {-0.5, 0.0, 0.5};
    static const double s3[] = {0.18296875, 0.6340625, 0.18296875};
    static const double d5a[] = {-0.083515625, -0.33296875, 0.0, 0.33296875, 0.083515625};
    static const double s5a[] = {0.02328125, 0.2414453125, 0.470546875, 0.2414453125, 0.02328125};
    static const double d5b[] = {-0.0830859375, -0.333828125, 0.0, 0.333828125, 0.0830859375};
    static const double s5b[] = {0.0230859375, 0.2412890625, 0.47125, 0.2412890625, 0.0230859375};

    const double* d;
    const double* s;
    if (filterSize == 3) {
        d = d3;
        s = s3;
    } else if (filterSize == 5) {
        d = dimensionality == 3 ? d5a : d5b;
        s = dimensionality == 3 ? s5a : s5b;
    } else {
        return nullptr;
    }
    const int n = filterSize;
    if (dimensionality == 2) {
        auto* mask = new Dataset(true);
        mask->newDataset<double>(DatasetCoordinates(n, n, 1, 1, 1), DatasetWorldEmbedding());
        mask->setAllElementsValue(0.0, nullptr);  // a direction out of range sets nothing
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const DatasetCoordinates c(x, y, 0, 0, 0);
                // For size 3, element (2, 1) is 0.5 * 0.6340625 = 0.31703125, and the column x = 1
                // is zero.
                if (direction == 0)
                    mask->setElement<double>(c, d[x] * s[y]);
                else if (direction == 1)
                    mask->setElement<double>(c, s[x] * d[y]);
            }
        return mask;
    }
    if (dimensionality == 3) {
        auto* mask = new Dataset(true);
        mask->newDataset<double>(DatasetCoordinates(n, n, n, 1, 1), DatasetWorldEmbedding());
        mask->setAllElementsValue(0.0, nullptr);
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                for (int z = 0; z < n; ++z) {
                    const DatasetCoordinates c(x, y, z, 0, 0);
                    // The derivative row moves with the direction, 0 for x, 1 for y and 2 for z;
                    // the other two axes are smoothed.
                    if (direction == 0)
                        mask->setElement<double>(c, d[x] * s[y] * s[z]);
                    else if (direction == 1)
                        mask->setElement<double>(c, s[x] * d[y] * s[z]);
                    else if (direction == 2)
                        mask->setElement<double>(c, s[x] * s[y] * d[z]);
                }
        return mask;
    }
    return nullptr;
}

}  // namespace vorl
