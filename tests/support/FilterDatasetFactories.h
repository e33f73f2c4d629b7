#pragma once

// Every filter dataset class with its default constructor, for the tests and
// fuzz targets that run the same checks over all of them.

#include <functional>
#include <vector>

#include "dataset/CastDataset.h"
#include "dataset/ConstantDataset.h"
#include "dataset/DirectionFilteredVectorLengthDataset.h"
#include "dataset/GradientDataset.h"
#include "dataset/IntervalPlateauDataset.h"
#include "dataset/IntervalThresholdDataset.h"
#include "dataset/LinearTransformationDataset.h"
#include "dataset/ScaleDataset.h"
#include "dataset/SmoothDataset.h"
#include "dataset/VectorLengthDataset.h"

namespace vorl::test {

inline const std::vector<std::function<DependentDataset*()>>& filterDatasetFactories()
{
    static const std::vector<std::function<DependentDataset*()>> all = {
        [] { return new CastDataset(); },
        [] { return new ConstantDataset(); },
        [] { return new VectorLengthDataset(); },
        [] { return new DirectionFilteredVectorLengthDataset(); },
        [] { return new GradientDataset(); },
        [] { return new IntervalPlateauDataset(); },
        [] { return new IntervalThresholdDataset(); },
        [] { return new LinearTransformationDataset(); },
        [] { return new ScaleDataset(); },
        [] { return new SmoothDataset(); },
    };
    return all;
}

}  // namespace vorl::test
