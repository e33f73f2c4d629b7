#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "core/ParallelFor.h"
#include "core/Progress.h"

namespace vorl {

// Squared distances along one line by the lower envelope of parabolas:
// out[q] = min_p (w (q - p))^2 + f[p] over the sites p with a finite f, and
// infinity on every q of a line without such a site. Linear in the line's
// length; the buffers are kept between lines.
struct LowerEnvelope {
    std::vector<double> f, z, out;
    std::vector<std::ptrdiff_t> v;
    void resize(std::size_t n)
    {
        f.resize(n);
        out.resize(n);
        z.resize(n + 1);
        v.resize(n);
    }
    void transform(std::size_t n, double w)
    {
        constexpr double infinite = std::numeric_limits<double>::infinity();
        const double w2 = w * w;
        std::ptrdiff_t k = -1;
        for (std::ptrdiff_t q = 0; q < std::ptrdiff_t(n); ++q) {
            if (!std::isfinite(f[q]))
                continue;
            double s = -infinite;
            while (k >= 0) {
                const std::ptrdiff_t p = v[k];
                s = ((f[q] + w2 * double(q) * double(q)) - (f[p] + w2 * double(p) * double(p)))
                    / (2.0 * w2 * double(q - p));
                if (s <= z[k])
                    --k;
                else
                    break;
            }
            if (k < 0) {
                k = 0;
                z[0] = -infinite;
            } else {
                ++k;
                z[k] = s;
            }
            v[k] = q;
            z[k + 1] = infinite;
        }
        if (k < 0) {
            for (std::size_t q = 0; q < n; ++q)
                out[q] = infinite;
            return;
        }
        std::ptrdiff_t j = 0;
        for (std::ptrdiff_t q = 0; q < std::ptrdiff_t(n); ++q) {
            while (z[j + 1] < double(q))
                ++j;
            const double d = w * double(q - v[j]);
            out[q] = d * d + f[v[j]];
        }
    }
};

// Runs line(envelope, i) for the lines [0, lines) of the given length in 64
// fixed pieces on the shared threads (so results do not depend on the
// thread count), each piece with an envelope of its own; false once a
// cancel was seen (polled per piece).
template <typename L>
bool forEnvelopeLines(std::size_t lines, std::size_t length, Progress* progress, L&& line)
{
    constexpr std::size_t pieceCount = 64;
    const std::size_t pieces = std::min(pieceCount, std::max<std::size_t>(1, lines));
    std::atomic<bool> stop{false};
    parallelPieces(pieces, 0, [&](std::size_t k) {
        if (stop.load(std::memory_order_relaxed))
            return;
        if (progress && progress->canceled()) {
            stop = true;
            return;
        }
        LowerEnvelope work;
        work.resize(length);
        const std::size_t begin = lines * k / pieces, end = lines * (k + 1) / pieces;
        for (std::size_t i = begin; i < end; ++i)
            line(work, i);
    });
    return !stop;
}

}  // namespace vorl
