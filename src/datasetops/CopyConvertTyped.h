#pragma once

#include "datasetops/CopyConvert.h"

namespace ImageDatasetOps {

// The type-pair copy kernel under the name its callers use for cloning a
// mask directly (copyConvertTyped<bool, bool>(mask, nullptr, nullptr, 0, 1))
// or copying it as 0 and 1 into float, double, int64 or uint64.
template <typename S, typename T>
inline vorl::ImageDatasetPtr copyConvertTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                                              vorl::Progress* progress = nullptr, double from = 0.0,
                                              double to = 1.0)
{
    return copyConvertT<S, T>(source, target, progress, from, to);
}

}  // namespace ImageDatasetOps
