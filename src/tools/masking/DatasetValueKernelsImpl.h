#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

#include "core/Progress.h"
#include "datasetops/VoxelAccess.h"
#include "tools/masking/DatasetValueKernels.h"
#include "tools/masking/VoxelSaturation.h"

namespace datasetvalues::detail {

using ImageDatasetOps::detail::elements;

inline bool sameShape(const vorl::ImageDataset* a, const vorl::ImageDataset* b)
{
    return a && b && a->dimensions()[0] == b->dimensions()[0] && a->dimensions()[1] == b->dimensions()[1]
        && a->dimensions()[2] == b->dimensions()[2];
}

inline bool sliceDone(vorl::Progress* progress, std::size_t z, std::size_t dimZ)
{
    if (!progress)
        return true;
    progress->report(double(z + 1) / double(dimZ));
    return !progress->canceled();
}

}  // namespace datasetvalues::detail

namespace datasetvalues {

template <typename T>
bool invertValuesTyped(const vorl::ImageDataset* input, vorl::ImageDataset* output, vorl::Progress* progress)
{
    if (!detail::sameShape(input, output) || output->type_id() != input->type_id())
        return false;
    const std::size_t* d = input->dimensions();
    const std::size_t slice = d[0] * d[1];
    const T* in = detail::elements<T>(input);
    T* out = detail::elements<T>(output);
    if (slice * d[2] == 0)
        return true;
    if (!in || !out)
        return false;
    if constexpr (std::is_integral<T>::value) {
        __int128 sum;
        if constexpr (sizeof(T) == 8) {
            const auto mm = std::minmax_element(in, in + slice * d[2]);
            sum = static_cast<__int128>(*mm.first) + static_cast<__int128>(*mm.second);
        } else {
            sum = static_cast<__int128>(std::llround(input->getMinValue()))
                + static_cast<__int128>(std::llround(input->getMaxValue()));
        }
        for (std::size_t z = 0; z < d[2]; ++z) {
            const T* s = in + z * slice;
            T* o = out + z * slice;
            for (std::size_t i = 0; i < slice; ++i)
                o[i] = clampWide<T>(sum - static_cast<__int128>(s[i]));
            if (!detail::sliceDone(progress, z, d[2]))
                return false;
        }
    } else {
        const double sum = input->getMinValue() + input->getMaxValue();
        for (std::size_t z = 0; z < d[2]; ++z) {
            const T* s = in + z * slice;
            T* o = out + z * slice;
            for (std::size_t i = 0; i < slice; ++i)
                o[i] = clampToVoxel<T>(sum - static_cast<double>(s[i]));
            if (!detail::sliceDone(progress, z, d[2]))
                return false;
        }
    }
    output->setMinMaxValue(input->getMinValue(), input->getMaxValue());
    return true;
}

template <typename T>
bool maskValuesTyped(const vorl::ImageDataset* input, const vorl::ImageDataset* mask, vorl::ImageDataset* output,
                     double value, bool replace, vorl::Progress* progress)
{
    if (!detail::sameShape(input, output) || !detail::sameShape(input, mask) || output->type_id() != input->type_id()
        || mask->type_id() != vorl::TYPE_BOOL)
        return false;
    const std::size_t* d = input->dimensions();
    const std::size_t slice = d[0] * d[1];
    if (slice * d[2] == 0)
        return true;
    const T* in = detail::elements<T>(input);
    T* out = detail::elements<T>(output);
    const ImageDatasetOps::detail::BitWord* bits = ImageDatasetOps::detail::words(mask);
    if (!in || !out || !bits)
        return false;
    const T replacement = clampToVoxel<T>(value);
    T lo = std::numeric_limits<T>::max();
    T hi = std::numeric_limits<T>::lowest();
    if constexpr (!std::is_integral<T>::value)
        lo = std::numeric_limits<T>::max(), hi = -std::numeric_limits<T>::max();
    for (std::size_t z = 0; z < d[2]; ++z) {
        const std::size_t base = z * slice;
        for (std::size_t i = 0; i < slice; ++i) {
            const T v = in[base + i];
            T r = v;
            if (ImageDatasetOps::detail::bitAt(bits, base + i))
                r = replace ? replacement : saturatedAdd<T>(v, value);
            out[base + i] = r;
            if (r < lo)
                lo = r;
            if (r > hi)
                hi = r;
        }
        if (!detail::sliceDone(progress, z, d[2]))
            return false;
    }
    if (lo <= hi)
        output->setMinMaxValue(static_cast<double>(lo), static_cast<double>(hi));
    else
        output->setMinMaxValue(1.0, 0.0);
    return true;
}

}  // namespace datasetvalues

#define VORL_DATASET_VALUE_INSTANCE(T)                                                                                \
    template bool datasetvalues::invertValuesTyped<T>(const vorl::ImageDataset*, vorl::ImageDataset*,                \
                                                      vorl::Progress*);                                               \
    template bool datasetvalues::maskValuesTyped<T>(const vorl::ImageDataset*, const vorl::ImageDataset*,            \
                                                    vorl::ImageDataset*, double, bool, vorl::Progress*);
