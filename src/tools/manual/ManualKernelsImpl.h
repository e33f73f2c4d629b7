#pragma once

#include "tools/manual/ManualKernels.h"

// Definitions of the typed manual kernels; only the instance files
// include this, so each voxel type compiles in a file of its own.
namespace manualseg::detail {

// Applies the rule with `selection` bits over the box [lo, hi] (inclusive,
// clipped by the caller) walking `outer`, then `inner`, with `fixed` held.
template <typename T>
void ruleOverPlane(const Views& m, const vorl::ImageDataset* input, const BitWord* selection, int fixedAxis,
                   int fixedValue, int outerAxis, int outerLo, int outerHi, int innerAxis, int innerLo,
                   int innerHi, double lower, double upper)
{
    const Reader<T> read(input);
    // A copy of the views no preview byte store can alias: its pointers stay
    // in registers rather than being read again for every voxel.
    const Views local = m;
    const std::size_t stride[3] = {1, local.dim[0], local.dim[0] * local.dim[1]};
    const std::size_t base = std::size_t(fixedValue) * stride[fixedAxis];
    const std::size_t step = stride[innerAxis];
    for (int o = outerLo; o <= outerHi; ++o) {
        const std::size_t row = base + std::size_t(o) * stride[outerAxis];
        for (int n = innerLo; n <= innerHi; ++n) {
            const std::size_t i = row + std::size_t(n) * step;
            applyRule(local, i, bitAt(selection, i), read(i), lower, upper);
        }
    }
}

template <typename T>
void paintSpansTyped(const Views& m, const vorl::ImageDataset* input, const SlicePlane& pl, int slice,
                     const std::vector<RowSpan>& spans, bool add, double lower, double upper)
{
    const Reader<T> read(input);
    const std::size_t stride[3] = {1, m.dim[0], m.dim[0] * m.dim[1]};
    const std::size_t base = std::size_t(slice) * stride[pl.axis];
    for (const RowSpan& s : spans) {
        const std::size_t row = base + std::size_t(s.row) * stride[pl.v];
        for (int c = s.first; c <= s.last; ++c) {
            const std::size_t i = row + std::size_t(c) * stride[pl.u];
            setBit(m.drawnMut, i, add);
            applyRule(m, i, add, add ? read(i) : 0.0, lower, upper);
        }
    }
}

}  // namespace manualseg::detail

#define VORL_MANUAL_KERNELS_INSTANCE(T)                                                                   \
    namespace manualseg::detail {                                                                           \
    template void ruleOverPlane<T>(const Views&, const vorl::ImageDataset*, const BitWord*, int, int, int, int, \
                                   int, int, int, int, double, double);                                      \
    template void paintSpansTyped<T>(const Views&, const vorl::ImageDataset*, const SlicePlane&, int,          \
                                     const std::vector<RowSpan>&, bool, double, double);                      \
    }
