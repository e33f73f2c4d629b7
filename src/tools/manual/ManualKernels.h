#pragma once

#include <algorithm>

#include "datasetops/VoxelAccess.h"
#include "tools/manual/ManualMasks.h"

// The typed halves of the manual drawing kernels, one instance file per
// voxel type. Only the instance files and the dispatchers include this.
namespace manualseg::detail {

using ImageDatasetOps::detail::bitAt;
using ImageDatasetOps::detail::BitWord;
using ImageDatasetOps::detail::setBit;
using ImageDatasetOps::detail::words;

// What a kernel needs of the masks, read once.
struct Views {
    const BitWord* drawn;
    BitWord* drawnMut;
    const BitWord* interpolated;
    unsigned char* drawnPreview;
    unsigned char* labelPreview;
    std::size_t dim[3];
};
Views views(const ManualMasks& masks);

template <typename T>
struct Reader {
    const T* p;
    explicit Reader(const vorl::ImageDataset* d) : p(ImageDatasetOps::detail::elements<T>(d)) {}
    double operator()(std::size_t i) const { return double(p[i]); }
};
template <>
struct Reader<bool> {
    const BitWord* w;
    explicit Reader(const vorl::ImageDataset* d) : w(words(d)) {}
    double operator()(std::size_t i) const { return bitAt(w, i) ? 1.0 : 0.0; }
};

inline void applyRule(const Views& m, std::size_t i, bool s, double value, double lower, double upper)
{
    const bool sel = s && inRange(value, lower, upper);
    const bool interp = bitAt(m.interpolated, i);
    m.drawnPreview[i] = (sel && !interp) ? 1 : 0;
    m.labelPreview[i] = sel ? (interp ? 1 : 2) : 0;
}

// Applies the rule with `selection` bits over a plane: `fixedAxis` held at
// `fixedValue`, `outerAxis` over [outerLo, outerHi], `innerAxis` over
// [innerLo, innerHi], all inclusive and already clipped by the caller.
template <typename T>
void ruleOverPlane(const Views& m, const vorl::ImageDataset* input, const BitWord* selection, int fixedAxis,
                   int fixedValue, int outerAxis, int outerLo, int outerHi, int innerAxis, int innerLo,
                   int innerHi, double lower, double upper);

// Stroke spans, clipped by the caller.
template <typename T>
void paintSpansTyped(const Views& m, const vorl::ImageDataset* input, const SlicePlane& pl, int slice,
                     const std::vector<RowSpan>& spans, bool add, double lower, double upper);

}  // namespace manualseg::detail

