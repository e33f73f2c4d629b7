#pragma once

#include <cstring>
#include <type_traits>

#include "core/Progress.h"
#include "datasetops/BoxRegionCopy.h"
#include "datasetops/BoxRegionCopyBits.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelConversion.h"

namespace ImageDatasetOps {

namespace detail {

// Copies n voxels from element si of the source storage to element di of the
// target storage, converting S to T. Bool storage is addressed by bit.
template <typename S, typename T>
struct BoxRowCopier {
    const S* src;
    T* dst;
    BoxRowCopier(const vorl::ImageDataset* s, vorl::ImageDataset* t) : src(elements<S>(s)), dst(elements<T>(t)) {}
    void operator()(std::size_t si, std::size_t di, std::size_t n) const
    {
        const S* s = src + si;
        T* d = dst + di;
        if constexpr (sizeof(S) == sizeof(T) && std::is_integral<S>::value == std::is_integral<T>::value) {
            // One type, or the signed and unsigned integer of one width: the same bytes.
            std::memcpy(static_cast<void*>(d), s, n * sizeof(T));
        } else {
            for (std::size_t i = 0; i < n; ++i)
                d[i] = storeAs<T>(s[i]);
        }
    }
};

template <>
struct BoxRowCopier<bool, bool> {
    const BitWord* src;
    BitWord* dst;
    BoxRowCopier(const vorl::ImageDataset* s, vorl::ImageDataset* t) : src(words(s)), dst(words(t)) {}
    void operator()(std::size_t si, std::size_t di, std::size_t n) const { copyBits(dst, di, src, si, n); }
};

template <typename T>
struct BoxRowCopier<bool, T> {
    const BitWord* src;
    T* dst;
    BoxRowCopier(const vorl::ImageDataset* s, vorl::ImageDataset* t) : src(words(s)), dst(elements<T>(t)) {}
    void operator()(std::size_t si, std::size_t di, std::size_t n) const
    {
        T* d = dst + di;
        for (std::size_t i = 0; i < n; i += bitsPerWord) {
            const std::size_t m = n - i < bitsPerWord ? n - i : bitsPerWord;
            spreadBits(extractBits(src, si + i, m), m, d + i);
        }
    }
};

template <typename S>
struct BoxRowCopier<S, bool> {
    const S* src;
    BitWord* dst;
    BoxRowCopier(const vorl::ImageDataset* s, vorl::ImageDataset* t) : src(elements<S>(s)), dst(words(t)) {}
    void operator()(std::size_t si, std::size_t di, std::size_t n) const
    {
        using R = BitTwin<S>;
        const R* s = reinterpret_cast<const R*>(src + si);
        // A word of tests at a time, placed at any bit offset of the target.
        std::size_t i = 0;
        for (; i + bitsPerWord <= n; i += bitsPerWord)
            depositBits(dst, di + i, nonZeroWord64(s + i), bitsPerWord);
        if (i < n)
            depositBits(dst, di + i, nonZeroWordN(s + i, n - i), n - i);
    }
};

}  // namespace detail

template <typename S, typename T>
void copyBoxRegionT(const vorl::ImageDataset* source, const vorl::DatasetBoundingBox& box, vorl::ImageDataset* target,
                    const vorl::DatasetCoordinates& position, vorl::Progress* progress, double start, double end)
{
    const std::size_t* sd = source->dimensions();
    const std::size_t* td = target->dimensions();
    std::size_t sourceCount = 0, targetCount = 0;
    detail::BoxCopyRegion r;
    // Storage that does not hold its dimensions' voxels counts as empty.
    if (source->isEmpty() || target->isEmpty() || box.isEmpty() || !vorl::ImageDataset::voxelCount(sd, sourceCount) ||
        !vorl::ImageDataset::voxelCount(td, targetCount) || detail::blockSize<S>(source) < sourceCount ||
        detail::blockSize<T>(target) < targetCount || !detail::clipBoxCopy(sd, box, td, position, r)) {
        if (progress)
            progress->report(end);
        return;
    }

    const detail::BoxRowCopier<S, T> copyRow(source, target);
    // Rows that span both datasets' full width follow each other in both
    // storages: a slice of them is one run.
    const bool wholeRows = r.size[0] == sd[0] && r.size[0] == td[0];
    const std::size_t runLength = wholeRows ? r.size[0] * r.size[1] : r.size[0];
    const std::size_t runs = wholeRows ? 1 : r.size[1];

    ProgressStepper stepper(progress, start, end, double(r.size[2]));
    for (std::size_t z = 0; z < r.size[2]; ++z) {
        std::size_t si = ((r.source[2] + z) * sd[1] + r.source[1]) * sd[0] + r.source[0];
        std::size_t di = ((r.target[2] + z) * td[1] + r.target[1]) * td[0] + r.target[0];
        for (std::size_t y = 0; y < runs; ++y, si += sd[0], di += td[0])
            copyRow(si, di, runLength);
        if (progress) {
            stepper.step();
            if (stepper.isCanceled())
                return;
        }
    }
}

}  // namespace ImageDatasetOps

#define VORL_BOXCOPY_INSTANCE(S, id, T, suffix)                                                                      \
    template void ImageDatasetOps::copyBoxRegionT<S, T>(const vorl::ImageDataset*, const vorl::DatasetBoundingBox&, \
                                                        vorl::ImageDataset*, const vorl::DatasetCoordinates&,      \
                                                        vorl::Progress*, double, double);
// Every pair with source type S.
#define VORL_BOXCOPY_INSTANCES_FROM(S) VORL_VOXEL_TYPES_WITH(VORL_BOXCOPY_INSTANCE, S)
