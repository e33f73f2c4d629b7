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

constexpr std::size_t prefetchAhead = 4096;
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
            // Asked for a page ahead: one core's reads in flight then keep
            // up with its streamed writes (a slice copy took a tenth less).
            _mm_prefetch(reinterpret_cast<const char*>(from) + prefetchAhead, _MM_HINT_T0);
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

#if defined(__SSE2__)
// The elements of one 16-byte vector in reverse order, for elements of
// `size` bytes (SSE2 has no byte shuffle: bytes are reversed as 16-bit
// words, then swapped inside each word).
template <std::size_t size>
__m128i reversed(__m128i v)
{
    if constexpr (size == 8) {
        return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
    } else if constexpr (size == 4) {
        return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
    } else {
        v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
        v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
        v = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
        if constexpr (size == 1)
            v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        return v;
    }
}
#endif

// to[i] := from[n - 1 - i] for i in [0, n). The source is read forward
// and the target filled from its end: filling the target forward from a
// backward read ran at less than half the speed of a memcpy, this at about
// its speed. With SSE2 and a power-of-two element size up to 8, 16 bytes at
// a time, each target vector the mirrored source vector reversed, streamed
// past the caches when asked.
template <typename T>
void reverseRow(T* __restrict to, const T* __restrict from, std::size_t n, bool streaming)
{
    T* w = to + n;
#if defined(__SSE2__)
    constexpr std::size_t size = sizeof(T);
    if constexpr (size == 1 || size == 2 || size == 4 || size == 8) {
        constexpr std::size_t lanes = 16 / size;
        // Elements down to the last 16-byte boundary of the target (a vector
        // of T starts at a multiple of its size, so one is reached).
        std::size_t tail = reinterpret_cast<std::uintptr_t>(w) % 16 / size;
        if (tail > n)
            tail = n;
        for (const T* end = w - tail; w != end;)
            *--w = *from++;
        const std::size_t blocks = (n - tail) / lanes;
        for (std::size_t i = 0; i < blocks; ++i, from += lanes) {
            w -= lanes;
            const __m128i v = reversed<size>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
            if (streaming)
                _mm_stream_si128(reinterpret_cast<__m128i*>(w), v);
            else
                _mm_store_si128(reinterpret_cast<__m128i*>(w), v);
        }
    }
#else
    (void)streaming;
#endif
    while (w != to)
        *--w = *from++;
}

// One target slice z of a reversal of voxels of type T.
template <typename T>
void reverseSlice(const unsigned char* in, unsigned char* out, const std::size_t dim[3], int axis, std::size_t z)
{
    const std::size_t nx = dim[0], ny = dim[1], nz = dim[2];
    const std::size_t row = nx * sizeof(T), slice = row * ny;
    const bool streaming = slice * nz >= streamingBytes;
    unsigned char* to = out + z * slice;
    if (axis == 2) {
        copyBytes(to, in + (nz - 1 - z) * slice, slice, streaming);
    } else if (axis == 1) {
        // Rows copied as they are; the source read forward, as along x.
        const unsigned char* from = in + z * slice;
        for (unsigned char* t = to + slice; t != to; from += row)
            copyBytes(t -= row, from, row, streaming);
    } else {
        const T* from = reinterpret_cast<const T*>(in + z * slice);
        T* w = reinterpret_cast<T*>(to);
        for (std::size_t y = 0; y < ny; ++y, from += nx, w += nx)
            reverseRow(w, from, nx, streaming);
    }
#if defined(__SSE2__)
    // The streamed stores are ordered before the slice counts as done.
    if (streaming)
        _mm_sfence();
#endif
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
