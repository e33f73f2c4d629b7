/*
 * Smooths one slice of a volume, directly on the voxels where layout and type allow it and through
 * ImageDatasetOps::filterSlice otherwise. Two flags steer this: handled tells whether the shortcut
 * took the slice, ok whether its filter succeeded. A slice the shortcut took is not tried again on
 * the general path.
 */
#include "tools/casemods/SliceFilterRun.h"

#include <new>

#include <opencv2/core.hpp>

#include "dataset/TImageDataset.h"
#include "datasetops/SliceSmoothing.h"
#include "datasetops/TypedDispatch.h"

namespace casemods {
namespace {

template <typename T>
constexpr int naturalDepth()
{
    return cv::DataType<T>::depth;
}

}  // namespace

bool smoothSlice(const vorl::ImageDataset* source, vorl::ImageDataset* target, const vorl::OpencvFilter& filter,
                 int slice, int plane)
{
    if (!source || !target || plane != 2 || slice < 0 || source->isEmpty() || target->isEmpty() ||
        source->type_id() != target->type_id())
        return ImageDatasetOps::filterSlice(source, target, filter, slice, plane);
    const std::size_t* a = source->dimensions();
    const std::size_t* b = target->dimensions();
    const int type = source->type_id();
    // The indexing below counts on equal dimensions, and the side limit of 2^30 lets both casts to
    // int hold.
    bool direct = a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && std::size_t(slice) < a[2] &&
                  filter.supportsType(type) && a[0] <= std::size_t(1) << 30 && a[1] <= std::size_t(1) << 30;
    bool ok = false, handled = false;
    if (direct) {
        ImageDatasetOps::visitVoxelType(type, [&](auto tag) {
            using T = typename decltype(tag)::type;
            // Leaving here keeps handled false, so these types go to filterSlice.
            if constexpr (std::is_same<T, bool>::value || (sizeof(T) == 8 && std::is_integral<T>::value) ||
                          std::is_same<T, std::uint32_t>::value) {
                return;
            } else {
                if (ImageDatasetOps::cvDepthOfType(type) != naturalDepth<T>())
                    return;
                const std::size_t plane2 = a[0] * a[1];
                // Slice s starts at voxel s * a[0] * a[1]: slice 3 of a 512 x 512 volume at
                // 786432. The const_cast serves cv::Mat, whose constructor takes a mutable
                // pointer.
                T* in = const_cast<T*>(static_cast<const vorl::TImageDataset<T, 3>*>(source)->blocks.front().voxels.data()) +
                        plane2 * std::size_t(slice);
                T* out = static_cast<vorl::TImageDataset<T, 3>*>(target)->blocks.front().voxels.data() +
                         plane2 * std::size_t(slice);
                try {
                    const cv::Mat from{int(a[1]), int(a[0]), CV_MAKETYPE(naturalDepth<T>(), 1), in};
                    cv::Mat to{int(a[1]), int(a[0]), CV_MAKETYPE(naturalDepth<T>(), 1), out};
                    // result shares the memory of to, so a filter that keeps this buffer has
                    // already written the target.
                    cv::Mat result = to;
                    ok = filter.apply(from, result);
                    // A filter that gave a matrix of its own is copied in, or refused.
                    if (ok && result.data != to.data) {
                        ok = result.size() == to.size() && result.type() == to.type();
                        if (ok)
                            result.copyTo(to);
                    }
                } catch (const cv::Exception&) {
                    ok = false;
                } catch (const std::bad_alloc&) {
                    ok = false;
                }
                // Also set after a failure, so that the refusal stands.
                handled = true;
            }
        });
    }
    if (!handled)
        return ImageDatasetOps::filterSlice(source, target, filter, slice, plane);
    if (ok)
        target->setMinMaxValue(1.0, 0.0);
    return ok;
}

}  // namespace casemods
