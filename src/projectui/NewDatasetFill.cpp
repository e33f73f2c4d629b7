/*
 * Checks the byte count of a new volume, then builds the volume with one value in every voxel.
 * checkSize is plain arithmetic and allocates nothing, so a caller can refuse a size before
 * createFilled asks for memory. createFilled does not run that check itself; it reports failure
 * through a null pointer.
 */
#include "projectui/NewDatasetFill.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <new>

#include "datasetops/DatasetFactory.h"
#include "datasetops/Fill.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelConversion.h"

namespace krv::newdataset {

SizeCheck checkSize(int bytesPerVoxel, std::uint64_t nx, std::uint64_t ny, std::uint64_t nz,
                    std::uint64_t available, std::uint64_t* bytes)
{
    std::uint64_t product = bytesPerVoxel > 0 ? std::uint64_t(bytesPerVoxel) : 0;
    bool overflow = false;
    // Once a step overflows, the short circuit keeps the flag set and skips the remaining factors,
    // so a later zero cannot hide it. With 2 bytes and 512 x 512 x 100 voxels the product is
    // 52428800.
    for (std::uint64_t n : {nx, ny, nz})
        overflow = overflow || __builtin_mul_overflow(product, n, &product);
    if (bytes)
        *bytes = overflow ? std::numeric_limits<std::uint64_t>::max() : product;
    if (overflow)
        return SizeCheck::Overflows;
    if (available > 0 && product > available)
        return SizeCheck::ExceedsMemory;
    return SizeCheck::Fits;
}

vorl::ImageDatasetPtr createFilled(int typeId, const std::uint64_t dims[3], double value)
{
    vorl::ImageDataset* created = nullptr;
    ImageDatasetOps::createDataset(created, typeId);
    vorl::ImageDatasetPtr dataset(created);
    if (!dataset)
        return dataset;
    const std::size_t extent[3] = {std::size_t(dims[0]), std::size_t(dims[1]), std::size_t(dims[2])};
    try {
        ImageDatasetOps::visitVoxelType(typeId, [&](auto tag) {
            using T = typename decltype(tag)::type;
            ImageDatasetOps::detail::typed<T>(dataset.get())->setDimensionsForOverwrite(extent);
        });
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
    // One pass over the fresh block, on all cores.
    ImageDatasetOps::fillWithReal(dataset.get(), value);
    return dataset;
}

}  // namespace krv::newdataset
