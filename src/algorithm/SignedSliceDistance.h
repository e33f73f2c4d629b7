#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorl {

// Two-sided exact Euclidean distance transform of one 2D slice of width x
// height points (Meijster, Roerdink and Hesselink: a column phase of squared
// distances, then the lower envelope of parabolas along each row). The caller
// fills the inside mask, row by row, and run() writes for every point minus
// its distance to the nearest outside point (inside points) or plus its
// distance to the nearest inside point (outside points). A slice that holds
// one class only gets -c or +c everywhere, c = width^2 + height^2.
//
// The buffers are sized once and serve every slice of one size, so a volume
// transform allocates nothing per slice.
class SignedSliceDistance {
public:
    // Largest c this kernel takes: its squared distances are kept in 32 bits.
    static constexpr std::int64_t maxSliceConstant = 0x7fffffff;

    // width and height at least 1 and width^2 + height^2 <= maxSliceConstant.
    SignedSliceDistance(std::int32_t width, std::int32_t height);

    std::int32_t width() const { return w; }
    std::int32_t height() const { return h; }
    std::uint32_t sliceConstant() const { return c; }

    // width * height bytes, point (u, v) at u + width * v: 1 inside, 0 outside.
    std::uint8_t* mask() { return inside.data(); }

    // sqrtTable holds the square roots of 0..c. Point (u, v) of the result
    // goes to out[u * uStride + v * vStride].
    void run(const float* sqrtTable, float* out, std::ptrdiff_t uStride, std::ptrdiff_t vStride)
    {
        run(inside.data(), sqrtTable, out, uStride, vStride);
    }
    // The same on a mask of the same layout held by the caller.
    void run(const std::uint8_t* mask, const float* sqrtTable, float* out, std::ptrdiff_t uStride,
             std::ptrdiff_t vStride);

private:
    void columnsForward();
    void columnsBackward(std::int32_t v);
    void row(std::int32_t v, const float* sqrtTable, float* out, std::ptrdiff_t uStride);
    // Squared distance of every column of one row to the nearest zero of f
    // along the row, through the lower envelope of the parabolas
    // (u - i)^2 + f[i].
    void envelope(const std::uint32_t* f, std::uint32_t* d2);
    template <typename I>
    void envelopeIn(const std::uint32_t* f, std::uint32_t* d2);

    std::int32_t w;
    std::int32_t h;
    std::uint32_t c;
    std::vector<std::uint8_t> inside;
    // The mask of the slice being transformed.
    const std::uint8_t* current = nullptr;
    // Squared column distance of each point to the nearest point of the
    // other class in its column, c + v^2 in a column of one class.
    std::vector<std::uint32_t> g;
    // Odd increments of the column sweeps, one per column.
    std::vector<std::uint32_t> step;
    std::vector<std::uint32_t> insideCountOfRow;
    // One row of column distances split by class, and the envelope results.
    std::vector<std::uint32_t> fIn, fOut, d2In, d2Out;
    std::vector<std::int32_t> s, t;
    std::vector<std::uint32_t> fs;
};

}  // namespace vorl
