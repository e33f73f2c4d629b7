#include "algorithm/SignedSliceDistance.h"

#include <algorithm>
#include <type_traits>

namespace vorl {

SignedSliceDistance::SignedSliceDistance(std::int32_t width, std::int32_t height)
    : w(width),
      h(height),
      c(static_cast<std::uint32_t>(std::int64_t(width) * width + std::int64_t(height) * height)),
      inside(std::size_t(width) * std::size_t(height)),
      g(std::size_t(width) * std::size_t(height)),
      step(width),
      insideCountOfRow(height),
      fIn(width),
      fOut(width),
      d2In(width),
      d2Out(width),
      s(width),
      t(width),
      fs(width)
{
}

void SignedSliceDistance::run(const std::uint8_t* mask, const float* sqrtTable, float* out,
                              std::ptrdiff_t uStride, std::ptrdiff_t vStride)
{
    current = mask;
    std::size_t total = 0;
    for (std::int32_t v = 0; v < h; ++v) {
        const std::uint8_t* m = current + std::size_t(v) * w;
        std::uint32_t count = 0;
        for (std::int32_t u = 0; u < w; ++u)
            count += m[u];
        insideCountOfRow[v] = count;
        total += count;
    }

    if (total == 0 || total == std::size_t(w) * std::size_t(h)) {
        // No boundary: the sum of squares itself marks the slice as one class.
        const float value = current[0] ? -static_cast<float>(c) : static_cast<float>(c);
        for (std::int32_t v = 0; v < h; ++v) {
            float* o = out + v * vStride;
            for (std::int32_t u = 0; u < w; ++u)
                o[u * uStride] = value;
        }
        return;
    }

    columnsForward();
    // A row is final once the backward sweep has passed it, so each row's
    // envelopes run while it is still in cache.
    row(h - 1, sqrtTable, out + (h - 1) * vStride, uStride);
    std::fill(step.begin(), step.end(), 1u);
    for (std::int32_t v = h - 2; v >= 0; --v) {
        columnsBackward(v);
        row(v, sqrtTable, out + v * vStride, uStride);
    }
}

// Down each column, across all columns at once: within a run of one class
// the squared distance to the run's start grows by the odd numbers 1, 3, 5,
// ...; a run that starts at the top edge starts at c.
void SignedSliceDistance::columnsForward()
{
    std::uint32_t* g0 = g.data();
    std::uint32_t* a = step.data();
    for (std::int32_t u = 0; u < w; ++u) {
        g0[u] = c;
        a[u] = 1;
    }
    for (std::int32_t v = 1; v < h; ++v) {
        const std::uint8_t* m = current + std::size_t(v) * w;
        const std::uint8_t* mPrev = m - w;
        std::uint32_t* gv = g.data() + std::size_t(v) * w;
        const std::uint32_t* gPrev = gv - w;
        for (std::int32_t u = 0; u < w; ++u) {
            const bool same = m[u] == mPrev[u];
            gv[u] = same ? gPrev[u] + a[u] : 1u;
            a[u] = same ? a[u] + 2u : 3u;
        }
    }
}

// Up each column: a point takes the distance to the run's lower end when
// that is smaller.
void SignedSliceDistance::columnsBackward(std::int32_t v)
{
    const std::uint8_t* m = current + std::size_t(v) * w;
    const std::uint8_t* mNext = m + w;
    std::uint32_t* gv = g.data() + std::size_t(v) * w;
    const std::uint32_t* gNext = gv + w;
    std::uint32_t* b = step.data();
    for (std::int32_t u = 0; u < w; ++u) {
        const bool same = m[u] == mNext[u];
        const bool lower = same && gv[u] > gNext[u];
        const std::uint32_t bu = b[u];
        gv[u] = !same ? 1u : (lower ? gNext[u] + bu : gv[u]);
        b[u] = !same ? 3u : (lower ? bu + 2u : 1u);
    }
}

void SignedSliceDistance::row(std::int32_t v, const float* sqrtTable, float* out,
                              std::ptrdiff_t uStride)
{
    const std::uint8_t* m = current + std::size_t(v) * w;
    const std::uint32_t* gv = g.data() + std::size_t(v) * w;
    const std::uint32_t count = insideCountOfRow[v];
    const bool anyInside = count != 0;
    const bool anyOutside = count != std::uint32_t(w);

    if (anyInside) {
        for (std::int32_t u = 0; u < w; ++u)
            fIn[u] = m[u] ? gv[u] : 0u;
        envelope(fIn.data(), d2In.data());
    }
    if (anyOutside) {
        for (std::int32_t u = 0; u < w; ++u)
            fOut[u] = m[u] ? 0u : gv[u];
        envelope(fOut.data(), d2Out.data());
    }

    const std::uint32_t* dIn = d2In.data();
    const std::uint32_t* dOut = d2Out.data();
    auto emit = [&](auto stride) {
        if (!anyInside) {
            for (std::int32_t u = 0; u < w; ++u)
                out[u * stride] = sqrtTable[dOut[u]];
        } else if (!anyOutside) {
            for (std::int32_t u = 0; u < w; ++u)
                out[u * stride] = -sqrtTable[dIn[u]];
        } else {
            for (std::int32_t u = 0; u < w; ++u)
                out[u * stride] = m[u] ? -sqrtTable[dIn[u]] : sqrtTable[dOut[u]];
        }
    };
    if (uStride == 1)
        emit(std::integral_constant<std::ptrdiff_t, 1>());
    else
        emit(uStride);
}

void SignedSliceDistance::envelope(const std::uint32_t* f, std::uint32_t* d2)
{
    // Every sum below stays under 2c; 32-bit arithmetic where that fits.
    if (c < (1u << 30))
        envelopeIn<std::int32_t>(f, d2);
    else
        envelopeIn<std::int64_t>(f, d2);
}

template <typename I>
void SignedSliceDistance::envelopeIn(const std::uint32_t* f, std::uint32_t* d2)
{
    std::int32_t* S = s.data();
    std::int32_t* T = t.data();
    // f at each site of the stack, so that no comparison waits on a load
    // through S.
    std::uint32_t* F = fs.data();
    std::int32_t q = 0;
    S[0] = 0;
    T[0] = 0;
    F[0] = f[0];
    for (std::int32_t u = 1; u < w; ++u) {
        const I fu = I(f[u]);
        while (q >= 0) {
            const I sq = S[q];
            const I tq = T[q];
            // Strict: on equality the earlier parabola stays.
            if ((tq - sq) * (tq - sq) + I(F[q]) > (tq - u) * (tq - u) + fu)
                --q;
            else
                break;
        }
        if (q < 0) {
            q = 0;
            S[0] = u;
            F[0] = f[u];
        } else {
            const I sq = S[q];
            const I numerator = I(u) * u - sq * sq + fu - I(F[q]);
            // Exact: the numerator stays below 2^53, so the rounded quotient
            // never crosses an integer, and a double division is several
            // times quicker than an integer one.
            const I sep = static_cast<I>(double(numerator) / double(2 * (u - sq)));
            const I start = sep + 1;
            if (start < w) {
                ++q;
                S[q] = u;
                T[q] = static_cast<std::int32_t>(start);
                F[q] = f[u];
            }
        }
    }
    for (std::int32_t u = w - 1; u >= 0; --u) {
        const std::int64_t du = u - S[q];
        d2[u] = static_cast<std::uint32_t>(du * du + F[q]);
        if (u == T[q])
            --q;
    }
}

}  // namespace vorl
