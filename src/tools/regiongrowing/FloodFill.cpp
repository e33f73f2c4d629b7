#include "tools/regiongrowing/FloodFill.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <type_traits>
#include <utility>

#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "tools/regiongrowing/FloodFillKernels.h"

namespace ImageDatasetOps {

void floodFillFromSeeds(const vorl::ImageDataset* input, vorl::ImageDataset* output, double lower, double upper,
                        const std::vector<vorl::DatasetCoordinates>& seeds, vorl::Progress* progress,
                        int neighbourhood)
{
    floodFill(input, output, lower, upper, seeds, progress, neighbourhood);
}

void floodFill(const vorl::ImageDataset* input, vorl::ImageDataset* output, double lower, double upper,
               std::vector<vorl::DatasetCoordinates> seeds, vorl::Progress* progress, int neighbourhood)
{
    visitVoxelType(input->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        floodFillT<T>(input, output, lower, upper, seeds, progress, neighbourhood);
    });
}

namespace detail {

namespace {

constexpr std::size_t none = ~std::size_t(0);

// Bits s..63 of a word (s < 64).
inline BitWord bitsFrom(std::size_t s)
{
    return ~BitWord(0) << s;
}

inline bool testBit(const BitWord* w, std::size_t p)
{
    return (w[p / 64] >> (p % 64)) & 1u;
}

// The first set bit in [a, b], or none.
std::size_t findSet(const BitWord* w, std::size_t a, std::size_t b)
{
    std::size_t i = a / 64;
    const std::size_t last = b / 64;
    BitWord word = w[i] & bitsFrom(a % 64);
    for (;;) {
        if (i == last)
            word &= lowBits(b % 64 + 1);
        if (word)
            return i * 64 + std::size_t(__builtin_ctzl(word));
        if (i == last)
            return none;
        word = w[++i];
    }
}

// The last bit of the run of set bits through p, at most `limit`.
std::size_t runEnd(const BitWord* w, std::size_t p, std::size_t limit)
{
    std::size_t i = p / 64;
    BitWord gaps = ~w[i] & bitsFrom(p % 64);
    while (!gaps) {
        if (i * 64 + 63 >= limit)
            return limit;
        gaps = ~w[++i];
    }
    return std::min(i * 64 + std::size_t(__builtin_ctzl(gaps)) - 1, limit);
}

// The first bit of the run of set bits through p, at least `limit`.
std::size_t runStart(const BitWord* w, std::size_t p, std::size_t limit)
{
    std::size_t i = p / 64;
    BitWord gaps = ~w[i] & lowBits(p % 64 + 1);
    while (!gaps) {
        if (i * 64 <= limit)
            return limit;
        gaps = ~w[--i];
    }
    return std::max(i * 64 + 64 - std::size_t(__builtin_clzl(gaps)), limit);
}

// Moves bits a..b, all set in `from`, over to `to`.
void moveRun(BitWord* from, BitWord* to, std::size_t a, std::size_t b)
{
    std::size_t i = a / 64;
    const std::size_t last = b / 64;
    BitWord m = bitsFrom(a % 64);
    for (; i < last; ++i, m = ~BitWord(0)) {
        from[i] &= ~m;
        to[i] |= m;
    }
    m &= lowBits(b % 64 + 1);
    from[i] &= ~m;
    to[i] |= m;
}

// The first progress range, one step per voxel taken from the queue out of
// the voxel count. Large volumes step once per `perStep` voxels (at most about
// 2^20 steps) so that counting costs nothing next to the filling; the values
// reported are those of per-voxel steps at those counts.
class GrowthSteps {
public:
    GrowthSteps(vorl::Progress* progress, std::size_t voxels)
        : progress(progress),
          perStep(std::max<std::size_t>(1, voxels >> 20)),
          stepper(progress, 0.0, 0.9, double(voxels) / double(perStep))
    {
    }

    // Counts n voxels; false once a cancel is seen.
    bool add(std::size_t n)
    {
        if (!progress)
            return true;
        pending += n;
        while (pending >= perStep) {
            pending -= perStep;
            stepper.step();
            if (stepper.isCanceled())
                return false;
        }
        return true;
    }

    double lastValue() const { return stepper.lastValue(); }

private:
    vorl::Progress* progress;
    std::size_t perStep;
    ProgressStepper stepper;
    std::size_t pending = 0;
};

// A run of region voxels x0..x1 in row (y, z) whose neighbour rows are still
// to be searched.
struct Span {
    std::size_t x0, x1, y, z;
};

// A neighbour row of a run and how far the search reaches past the run's
// ends in x (1 where the diagonal offsets along x belong to the
// neighbourhood).
struct RowStep {
    int dy, dz;
    std::size_t reach;
};

// Scanline growth on bits: `open` holds the in-range voxels not yet taken,
// `region` the taken ones. Every run taken is a whole in-range run of its row,
// so a set bit of `open` next to the region always starts a new run.
class Grower {
public:
    Grower(const std::size_t* d, RangeMarker mark, const void* interval, GrowthSteps& steps)
        : X(d[0]), Y(d[1]), Z(d[2]), XY(d[0] * d[1]), mark(mark), interval(interval), steps(steps),
          open((XY * Z + 63) / 64), region(open.size()), marked(Z)
    {
    }

    // The seed's neighbours in the grid, with at most `nonZero` non-zero
    // offset components; then one step for the seed itself.
    bool seed(const vorl::DatasetCoordinates& s, int nonZero)
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const int count = (dx != 0) + (dy != 0) + (dz != 0);
                    if (count == 0 || count > nonZero)
                        continue;
                    // 64-bit sums: seeds may lie anywhere in int's range.
                    const long long x = (long long)s[0] + dx, y = (long long)s[1] + dy, z = (long long)s[2] + dz;
                    if (x < 0 || y < 0 || z < 0 || x >= (long long)X || y >= (long long)Y || z >= (long long)Z)
                        continue;
                    markSlice(std::size_t(z));
                    const std::size_t row = (std::size_t(y) + Y * std::size_t(z)) * X;
                    std::size_t end;
                    if (testBit(open.data(), row + std::size_t(x)) &&
                        !take(row + std::size_t(x), row, std::size_t(y), std::size_t(z), end))
                        return false;
                }
        return steps.add(1);
    }

    bool grow(int neighbourhood)
    {
        RowStep rows[8];
        int rowCount = 0;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dy = -1; dy <= 1; ++dy) {
                const bool diagonal = dy != 0 && dz != 0;
                if ((dy == 0 && dz == 0) || (diagonal && neighbourhood == 6))
                    continue;
                const bool alongX = neighbourhood == 26 || (neighbourhood == 18 && !diagonal);
                rows[rowCount++] = {dy, dz, alongX ? std::size_t(1) : std::size_t(0)};
            }

        BitWord* bits = open.data();
        while (!spans.empty()) {

            const Span s = spans.front();
            spans.pop_front();
            for (int k = 0; k < rowCount; ++k) {
                const RowStep& r = rows[k];
                // Unsigned wrap turns -1 into a value past the extent.
                const std::size_t y = s.y + std::size_t(r.dy), z = s.z + std::size_t(r.dz);
                if (y >= Y || z >= Z)
                    continue;
                if (r.dz != 0)
                    markSlice(z);
                const std::size_t row = (y + Y * z) * X;
                std::size_t a = row + s.x0 - std::min(s.x0, r.reach);
                const std::size_t b = row + std::min(s.x1 + r.reach, X - 1);
                while (a <= b) {
                    const std::size_t p = findSet(bits, a, b);
                    if (p == none)
                        break;
                    std::size_t end;
                    if (!take(p, row, y, z, end))
                        return false;
                    a = end + 2;  // end + 1 is out of range or the row's end
                }
            }
        }
        return true;
    }

    const BitWord* regionBits() const { return region.data(); }

private:
    void markSlice(std::size_t z)
    {
        if (!marked[z]) {
            marked[z] = 1;
            mark(interval, z * XY, XY, open.data());
        }
    }

    // Takes the whole open run through bit p of the row starting at bit
    // `row` and queues it; `end` receives its last bit.
    bool take(std::size_t p, std::size_t row, std::size_t y, std::size_t z, std::size_t& end)
    {
        const std::size_t a = runStart(open.data(), p, row);
        end = runEnd(open.data(), p, row + X - 1);
        moveRun(open.data(), region.data(), a, end);
        spans.push_back({a - row, end - row, y, z});
        return steps.add(end - a + 1);
    }

    const std::size_t X, Y, Z, XY;
    const RangeMarker mark;
    const void* const interval;
    GrowthSteps& steps;
    std::vector<BitWord> open;
    std::vector<BitWord> region;
    std::vector<std::uint8_t> marked;
    // First in, first out: the pending runs form a front around the region
    // rather than a deep trail, which keeps the queue small.
    std::deque<Span> spans;
};

// Byte b spread to eight bytes: byte j of spreadByte(b) is bit j of b.
constexpr std::uint64_t spreadByte(unsigned b)
{
    std::uint64_t r = 0;
    for (int j = 0; j < 8; ++j)
        r |= std::uint64_t((b >> j) & 1u) << (8 * j);
    return r;
}

struct SpreadTable {
    std::uint64_t bytes[256];
    constexpr SpreadTable() : bytes()
    {
        for (unsigned b = 0; b < 256; ++b)
            bytes[b] = spreadByte(b);
    }
};
constexpr SpreadTable spread;

// Bits 0..count-1 of w as 0/1 values.
template <typename O>
inline void expandWord(BitWord w, O* out, std::size_t count)
{
    std::uint8_t ones[64];
    for (int b = 0; b < 8; ++b) {
        const std::uint64_t eight = spread.bytes[(w >> (8 * b)) & 0xffu];
        std::memcpy(ones + 8 * b, &eight, 8);
    }
    for (std::size_t j = 0; j < count; ++j)
        out[j] = O(ones[j]);
}

// The region as 0/1 voxels of the output's type, every voxel overwritten.
void writeMask(const BitWord* region, std::size_t n, vorl::ImageDataset* output)
{
    const std::size_t full = n / 64, rest = n % 64;
    visitVoxelType(output->type_id(), [&](auto tag) {
        using O = typename decltype(tag)::type;
        if constexpr (std::is_same<O, bool>::value) {
            // Same bit layout; bits past the count in the last word stay.
            BitWord* w = words(output);
            std::memcpy(w, region, full * sizeof(BitWord));
            if (rest) {
                const BitWord m = lowBits(rest);
                w[full] = (w[full] & ~m) | (region[full] & m);
            }
        } else {
            O* out = elements<O>(output);
            for (std::size_t k = 0; k < full;) {
                const BitWord w = region[k];
                if (w == 0 || w == ~BitWord(0)) {
                    // Uniform words come in long stretches: one fill each.
                    std::size_t e = k + 1;
                    while (e < full && region[e] == w)
                        ++e;
                    std::fill(out + 64 * k, out + 64 * e, O(w ? 1 : 0));
                    k = e;
                } else {
                    expandWord(w, out + 64 * k, 64);
                    ++k;
                }
            }
            if (rest)
                expandWord(region[full], out + 64 * full, rest);
        }
    });
}

}  // namespace

bool sameGrid(const vorl::ImageDataset* input, const vorl::ImageDataset* output)
{
    const std::size_t* a = input->dimensions();
    const std::size_t* b = output->dimensions();
    if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])
        return false;
    const bool anyVoxel = a[0] != 0 && a[1] != 0 && a[2] != 0;
    return !anyVoxel || (!input->isEmpty() && !output->isEmpty());
}

void markInRangeBool(const void* context, std::size_t first, std::size_t count, BitWord* bits)
{
    const auto& c = *static_cast<const BoolInterval*>(context);
    if (c.lower && !c.upper)
        return;
    const BitWord* in = c.words;
    const std::size_t end = first + count;
    for (std::size_t i = first; i < end;) {
        const std::size_t k = i / 64, s = i % 64;
        const std::size_t n = std::min<std::size_t>(64 - s, end - i);
        const BitWord v = c.lower != c.upper ? ~BitWord(0) : (c.lower ? in[k] : ~in[k]);
        bits[k] |= v & (lowBits(n) << s);
        i += n;
    }
}

void growRegion(const vorl::ImageDataset* input, vorl::ImageDataset* output,
                const std::vector<vorl::DatasetCoordinates>& seeds, vorl::Progress* progress, int neighbourhood,
                RangeMarker mark, const void* interval)
{
    const std::size_t* d = input->dimensions();
    const std::size_t n = d[0] * d[1] * d[2];
    GrowthSteps steps(progress, n);
    Grower grower(d, mark, interval, steps);

    const int nonZero = neighbourhood == 6 ? 1 : neighbourhood == 18 ? 2 : neighbourhood == 26 ? 3 : 0;
    if (nonZero != 0 && !seeds.empty()) {
        for (const vorl::DatasetCoordinates& s : seeds)
            if (!grower.seed(s, nonZero))
                return;
        if (!grower.grow(neighbourhood))
            return;
    }

    ProgressStepper final(progress, std::max(steps.lastValue(), 0.0), 1.0, 3.0);
    final.step();
    if (final.isCanceled())
        return;
    final.step();
    if (final.isCanceled())
        return;
    if (n > 0)
        writeMask(grower.regionBits(), n, output);
    final.step();
    output->setMinMaxValue(0.0, 1.0);
    if (progress)
        progress->report(1.0);
}

}  // namespace detail

}  // namespace ImageDatasetOps
