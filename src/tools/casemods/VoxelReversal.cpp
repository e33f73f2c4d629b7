#include "tools/casemods/VoxelReversal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/ParallelFor.h"
#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace casemods {
namespace {

// Volumes above this size are written past the caches: the target is not
// read again soon, and a store that first fetches its line costs a third
// more memory traffic. (Whether memcpy streams a slice of its own accord
// depends on the cache sizes the C library detects: the same flip ran at
// the speed of a memcpy of the volume on one machine and at two thirds of
// it on another.)
constexpr std::size_t streamingBytes = std::size_t(32) << 20;

// memcpy with non-temporal stores where the target is 16-byte aligned.
void copyBytes(unsigned char* to, const unsigned char* from, std::size_t bytes, bool streaming)
{
#if defined(__SSE2__)
    if (streaming && bytes >= 256) {
        const std::size_t head = (16 - reinterpret_cast<std::uintptr_t>(to) % 16) % 16;
        std::memcpy(to, from, head);
        to += head;
        from += head;
        bytes -= head;
        const std::size_t blocks = bytes / 64;
        for (std::size_t i = 0; i < blocks; ++i, to += 64, from += 64) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
            _mm_stream_si128(reinterpret_cast<__m128i*>(to), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + 48), d);
        }
        std::memcpy(to, from, bytes % 64);
        return;
    }
#else
    (void)streaming;
#endif
    std::memcpy(to, from, bytes);
}

// One target slice z of a reversal of voxels of type T.
template <typename T>
void reverseSlice(const unsigned char* in, unsigned char* out, const std::size_t dim[3], int axis, std::size_t z)
{
    using W = T;
    const std::size_t nx = dim[0], ny = dim[1], nz = dim[2];
    const std::size_t row = nx * sizeof(T), slice = row * ny;
    unsigned char* to = out + z * slice;
    if (axis == 2) {
        const bool streaming = slice * nz >= streamingBytes;
        copyBytes(to, in + (nz - 1 - z) * slice, slice, streaming);
#if defined(__SSE2__)
        // The streamed stores are ordered before the slice counts as done.
        if (streaming)
            _mm_sfence();
#endif
        return;
    }
    const unsigned char* from = in + z * slice;
    if (axis == 1) {
        for (std::size_t y = 0; y < ny; ++y)
            std::memcpy(to + y * row, from + (ny - 1 - y) * row, row);
        return;
    }
    // Typed rows: the compiler turns the reversed copy into vector shuffles.
    for (std::size_t y = 0; y < ny; ++y) {
        W* __restrict w = reinterpret_cast<W*>(to + y * row);
        const W* __restrict r = reinterpret_cast<const W*>(from + y * row) + (nx - 1);
        for (std::size_t x = 0; x < nx; ++x)
            w[x] = *(r - x);
    }
}

void reverseBits(const std::vector<bool>& in, std::vector<bool>& out, const std::size_t dim[3], int axis)
{
    const std::size_t nx = dim[0], ny = dim[1], nz = dim[2];
    for (std::size_t z = 0; z < nz; ++z)
        for (std::size_t y = 0; y < ny; ++y) {
            const std::size_t sz = axis == 2 ? nz - 1 - z : z, sy = axis == 1 ? ny - 1 - y : y;
            const std::size_t to = nx * (y + ny * z), from = nx * (sy + ny * sz);
            for (std::size_t x = 0; x < nx; ++x)
                out[to + x] = in[from + (axis == 0 ? nx - 1 - x : x)];
        }
}

}  // namespace

bool reverseVoxels(const vorl::ImageDataset* source, vorl::ImageDataset* target, int axis, unsigned threads)
{
    if (!source || !target || source == target || axis < 0 || axis > 2)
        return false;
    const int type = source->type_id();
    if (target->type_id() != type || source->isEmpty() != target->isEmpty())
        return false;
    const std::size_t* dim = source->dimensions();
    const std::size_t* other = target->dimensions();
    if (dim[0] != other[0] || dim[1] != other[1] || dim[2] != other[2])
        return false;
    const bool known = ImageDatasetOps::visitVoxelType(type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        const auto* src = static_cast<const vorl::TImageDataset<T, 3>*>(source);
        auto* dst = static_cast<vorl::TImageDataset<T, 3>*>(target);
        if (src->blocks.empty())
            return;
        if constexpr (std::is_same<T, bool>::value) {
            reverseBits(src->blocks.front().voxels, dst->blocks.front().voxels, dim, axis);
        } else {
            const auto* in = reinterpret_cast<const unsigned char*>(src->blocks.front().voxels.data());
            auto* out = reinterpret_cast<unsigned char*>(dst->blocks.front().voxels.data());
            if (dim[2] > 0)
                vorl::parallelPieces(dim[2], threads, [&](std::size_t z) { reverseSlice<T>(in, out, dim, axis, z); });
        }
        dst->setMinMaxValue(1.0, 0.0);
    });
    return known;
}

}  // namespace casemods
