#pragma once

namespace vorl {

class Dataset;

// Correlation masks of the gradient and smoothing datasets, each a new
// dataset of doubles owned by the caller.
class DatasetCalculations {
public:
    // Normalised binomial kernel of x * y * z elements (sum 1); a size below
    // 1 gives a dataset without data.
    static Dataset* getBinomialKernelMask(int xSize, int ySize, int zSize);
    // Derivative kernel along direction, smoothed across the other axes;
    // null for a filter size other than 3 and 5 or a dimensionality other
    // than 2 and 3.
    static Dataset* getGradientCorrelationMask(int dimensionality, int direction, int filterSize);
};

}  // namespace vorl
