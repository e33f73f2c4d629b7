// The original voxel type's side of reverting a modality table, built once
// per original type rather than once per pair of voxel types.
#include "datasetops/ModalityLutReversionKernels.h"

#include "dataset/ImageDatasetPtr.h"

namespace ImageDatasetOps {

namespace detail {

namespace {

template <typename O>
vorl::ImageDatasetPtr createReverted(const vorl::ImageDataset* source)
{
    vorl::DatasetPtr<vorl::TImageDataset<O, 3>> target(new vorl::TImageDataset<O, 3>());
    try {
        target->setDimensionsForOverwrite(source->dimensions());  // every voxel is written
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    target->worldEmbedding = source->worldEmbedding;
    target->modalityLut.set(source->originalModalityLut.getSlope(), source->originalModalityLut.getIntercept());
    // The new voxels are stored values again, so the table the source had applied is once more the
    // one still to apply.
    target->originalModalityLut.set(1.0, 0.0);
    return target;
}

template <typename O>
std::size_t revertedBlockCount(const vorl::ImageDataset* target)
{
    return typed<O>(target)->blocks.size();
}

template <typename O>
std::size_t revertedBlockVoxels(const vorl::ImageDataset* target, std::size_t block)
{
    return typed<O>(target)->blocks[block].voxels.size();
}

// unmapped has already subtracted 0.5, so rounding up here is rounding to nearest with halves
// down: for slope 2 and intercept 0, v = 5 arrives as 2.0 and stores 2, v = 6 arrives as 2.5 and
// stores 3.
template <typename O>
inline O storedValue(double x)
{
    return revertedValue<O>(roundedFor<O>(x));
}

template <typename O>
void storeReverted(const double* x, std::size_t n, vorl::ImageDataset* target, std::size_t block, std::size_t first)
{
    auto& out = typed<O>(target)->blocks[block].voxels;
    if constexpr (std::is_same<O, bool>::value) {
        // The division is exact because the kernel passes bool rows in steps of 512 from 0; with
        // 64-bit words, first = 512 starts at word 8.
        SequentialBitWriter bits(vorl::detail::bitWords(out) + first / bitsPerWord);
        for (std::size_t j = 0; j < n; ++j)
            bits.put(storedValue<O>(x[j]));
        bits.finish();
    } else {
        O* d = out.data() + first;
        for (std::size_t j = 0; j < n; ++j)
            d[j] = storedValue<O>(x[j]);
    }
}

template <typename O>
double revertedBoundOf(double r)
{
    return revertedBound<O>(r);
}

// Entry u belongs to the C value with bit pattern u, the order in which the kernel filled
// unmappedValues: for int8, entry 255 is the one for -1.
template <typename C, typename O>
bool lookUpReverted(const C* s, std::size_t n, const double* unmappedValues, vorl::ImageDataset* target,
                    std::size_t block)
{
    std::vector<O> table;
    try {
        table.resize(valueCount<C>());
    } catch (const std::bad_alloc&) {
        // Nothing is written yet, so the kernel can still store this block row by row.
        return false;
    }
    for (std::size_t u = 0; u < table.size(); ++u)
        table[u] = storedValue<O>(unmappedValues[u]);
    lookUpEach(s, typed<O>(target)->blocks[block].voxels.data(), n, table);
    return true;
}

}  // namespace

// For an unknown type every pointer stays null. The kernel tests only create, so all five must be
// set together.
RevertedTarget revertedTarget(vorl::TypeID original)
{
    RevertedTarget side;
    visitVoxelType(original, [&side](auto t) {
        using O = typename decltype(t)::type;
        side.create = &createReverted<O>;
        side.blockCount = &revertedBlockCount<O>;
        side.blockVoxels = &revertedBlockVoxels<O>;
        side.store = &storeReverted<O>;
        side.bound = &revertedBoundOf<O>;
    });
    return side;
}

// Null for bool and unknown types. The kernel calls the result unchecked, having ruled out both
// beforehand.
template <typename C>
RevertedLookup<C> revertedLookup(vorl::TypeID original)
{
    RevertedLookup<C> lookup = nullptr;
    visitVoxelType(original, [&lookup](auto t) {
        using O = typename decltype(t)::type;
        // std::vector<bool> is packed and has no plain array of elements, so bool gets no table.
        if constexpr (!std::is_same<O, bool>::value)
            lookup = &lookUpReverted<C, O>;
    });
    return lookup;
}

// The kernel asks for a lookup only for integer types of at most 16 bits other than bool; the
// template is defined here, so each needs its instance here.
template RevertedLookup<std::int8_t> revertedLookup<std::int8_t>(vorl::TypeID);
template RevertedLookup<std::uint8_t> revertedLookup<std::uint8_t>(vorl::TypeID);
template RevertedLookup<std::int16_t> revertedLookup<std::int16_t>(vorl::TypeID);
template RevertedLookup<std::uint16_t> revertedLookup<std::uint16_t>(vorl::TypeID);

}  // namespace detail

}  // namespace ImageDatasetOps
