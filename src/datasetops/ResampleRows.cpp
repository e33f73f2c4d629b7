// The target side of resampling into another voxel type, built once per
// carrier type rather than once per pair of voxel types.
#include "datasetops/ResampleKernels.h"

namespace ImageDatasetOps {

namespace detail {

// Resolves the voxel type once and sets the dimensions through the typed dataset. The overwrite
// variant fits callers that write each voxel afterwards.
void sizeResampleTarget(vorl::ImageDataset* target, const std::size_t* dims, bool overwrite)
{
    visitVoxelType(target->type_id(), [&](auto t) {
        using T = typename decltype(t)::type;
        if (overwrite)
            typed<T>(target)->setDimensionsForOverwrite(dims);
        else
            typed<T>(target)->setDimensions(dims);
    });
}

namespace {

// Converts n carrier values and stores them from linear voxel index first onwards. Bool targets
// are packed into words through a bit writer, so first need not lie on a word boundary.
template <typename C, typename T>
void storeRow(const C* values, std::uint64_t n, vorl::ImageDataset* target, std::uint64_t first)
{
    if constexpr (std::is_same<T, bool>::value) {
        BitStreamWriter out(words(target), first);
        for (std::uint64_t j = 0; j < n;) {
            const std::uint64_t m = std::min<std::uint64_t>(bitsPerWord, n - j);
            // Gathers up to one word of bits before each put; with 64-bit words, n = 100 gives
            // puts of 64 and 36.
            BitWord bits = 0;
            for (std::uint64_t b = 0; b < m; ++b)
                bits |= BitWord(storeAs<bool>(values[j + b])) << b;
            out.put(bits, m);
            j += m;
        }
        out.finish();
    } else {
        T* d = elements<T>(target) + first;
        for (std::uint64_t j = 0; j < n; ++j)
            d[j] = storeAs<T>(values[j]);
    }
}

}  // namespace

// The lookup happens once and yields a plain function pointer, null for an unknown type id, so
// test it before calling.
template <typename C>
RowStore<C> rowStore(int targetTypeId)
{
    return dispatchVoxelType(targetTypeId, RowStore<C>(nullptr), [](auto t) -> RowStore<C> {
        return &storeRow<C, typename decltype(t)::type>;
    });
}

// The template body is visible only here, so another carrier type needs its own line.
template RowStore<long long> rowStore<long long>(int);
template RowStore<unsigned long long> rowStore<unsigned long long>(int);
template RowStore<float> rowStore<float>(int);
template RowStore<double> rowStore<double>(int);

}  // namespace detail

}  // namespace ImageDatasetOps
