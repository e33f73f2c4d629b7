#pragma once

// The marching cubes kernel's typed entry points: the walk itself
// (MarchingCubesSurfaceWalk.cpp) is built once and reads the value and mask
// voxels through the small readers below, one per voxel type.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "dataset/ImageDataset.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelTypeList.h"
#include "vtk/MarchingCubes.h"

class vtkCellArray;
class vtkDataArray;
class vtkIncrementalPointLocator;

namespace krv::mc {

// Fills the rows of one mask slice z as bit rows of `wordsPerRow` 64-bit
// words: row y + 1, bit x + 1 is set when voxel (x, y, z) is non-zero. The
// plane has (Y + 2) rows; the caller clears it, so rows 0 and Y + 1 and the
// margin bits stay 0.
using MaskPlaneReader = void (*)(const vorl::ImageDataset* mask, std::int64_t z, std::uint64_t* plane,
                                 std::size_t wordsPerRow);

template <typename M>
void readMaskPlane(const vorl::ImageDataset* mask, std::int64_t z, std::uint64_t* plane,
                   std::size_t wordsPerRow);

// The value voxels of an edge: a and b are the values at linear indices
// ia and ib, ordered as the value type orders them (the result tells that
// they were swapped), then converted to double as the edge rule wants them.
struct EdgeValueAccess {
    const void* (*bind)(const vorl::ImageDataset* values);  // null: no voxels
    bool (*read)(const void* data, std::int64_t ia, std::int64_t ib, double& a, double& b);
    bool bitValues;  // the values are a bool mask
};

template <typename V>
inline double valueAsDouble(V v)
{
    return static_cast<double>(v);
}
template <>
inline double valueAsDouble<bool>(bool v)
{
    return v ? 1.0 : 0.0;
}
// Unsigned 64-bit values convert through their signed bit pattern, lifted by
// 2^64 when the top bit is set.
template <>
inline double valueAsDouble<unsigned long long>(unsigned long long v)
{
    const double d = static_cast<double>(static_cast<long long>(v));
    return (v >> 63) != 0 ? d + 18446744073709551616.0 : d;
}

template <typename V>
const void* bindValues(const vorl::ImageDataset* d)
{
    if constexpr (std::is_same<V, bool>::value)
        return ImageDatasetOps::detail::words(d);
    else
        return ImageDatasetOps::detail::elements<V>(d);
}

template <typename V>
bool readEdgeValues(const void* data, std::int64_t ia, std::int64_t ib, double& a, double& b)
{
    V va, vb;
    if constexpr (std::is_same<V, bool>::value) {
        const auto* w = static_cast<const ImageDatasetOps::detail::BitWord*>(data);
        va = ImageDatasetOps::detail::bitAt(w, static_cast<std::size_t>(ia));
        vb = ImageDatasetOps::detail::bitAt(w, static_cast<std::size_t>(ib));
    } else {
        va = static_cast<const V*>(data)[ia];
        vb = static_cast<const V*>(data)[ib];
    }
    const bool swapped = va > vb;
    if (swapped)
        std::swap(va, vb);
    a = valueAsDouble(va);
    b = valueAsDouble(vb);
    return swapped;
}

template <typename V>
inline const EdgeValueAccess& edgeValueAccess()
{
    static const EdgeValueAccess access{&bindValues<V>, &readEdgeValues<V>, std::is_same<V, bool>::value};
    return access;
}

void walkSurface(MarchingCubes& filter, const EdgeValueAccess& values, MaskPlaneReader reader,
                 vtkIncrementalPointLocator* locator, vtkDataArray* gradients, vtkDataArray* normals,
                 vtkCellArray* cells);

}  // namespace krv::mc

namespace krv {

template <typename TValue, typename TMask>
void marchingCubesKernel(MarchingCubes& filter, vtkIncrementalPointLocator* locator, void* /*reserved*/,
                         vtkDataArray* gradients, vtkDataArray* normals, vtkCellArray* cells)
{
    mc::walkSurface(filter, mc::edgeValueAccess<TValue>(), &mc::readMaskPlane<TMask>, locator, gradients, normals, cells);
}

}  // namespace krv

// One file per value type instantiates the kernel for it with every mask
// type: KRV_MC_INSTANCES(V) inside no namespace.
#define KRV_MC_KERNEL_INSTANCE(V, id, M, suffix)                                                        \
    template void krv::marchingCubesKernel<V, M>(krv::MarchingCubes&, vtkIncrementalPointLocator*,      \
                                                 void*, vtkDataArray*, vtkDataArray*, vtkCellArray*);
#define KRV_MC_INSTANCES(V) VORL_VOXEL_TYPES_WITH(KRV_MC_KERNEL_INSTANCE, V)
