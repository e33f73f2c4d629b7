/*
 * Measures how two 8-bit masks meet: their volumes, the area over which they touch, and how deep
 * each reaches into the other. computeContactOverlap drives the work: buildCommonGrid copies both
 * masks into one voxel grid, a parallel pass over its z slices counts voxels and faces, and two
 * calls of deepestOverlapVoxel search the overlap, once against each mask's boundary. That search
 * runs a squared distance transform over the overlap's bounding box, in integers for cubic voxels
 * and in doubles for unequal spacings. Counts become areas and volumes only at the end, through
 * the voxel spacing, and the caller's result is written only after the last cancellation check.
 */
#include "tools/comparison/ContactOverlap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "core/ParallelFor.h"
#include "tools/comparison/MaskVoxels.h"
#include "dataset/TImageDataset.h"
#include "datasetops/Predicates.h"

namespace comparison {

namespace {

// A null flag means the run cannot be cancelled. Relaxed order is enough, because the flag only
// asks for a stop and no other data is read on the strength of it.
bool raised(const std::atomic<bool>* flag)
{
    return flag && flag->load(std::memory_order_relaxed);
}

// Zero asks for the hardware's thread count capped at four; an explicit count is taken as given.
// On 16 hardware threads, 0 gives 4 and 16 gives 16.
unsigned threadCount(unsigned threads)
{
    return threads == 0 ? std::min(vorl::hardwareThreads(), 4u) : threads;
}

// Null unless the dataset holds 8-bit voxels in three dimensions and has a block, so
// buildCommonGrid also uses it as its type check. The pointer belongs to the dataset and lasts no
// longer than its voxels.
const std::uint8_t* bytesOf(const vorl::ImageDataset* d)
{
    auto* typed = dynamic_cast<const vorl::TImageDataset<std::uint8_t, 3>*>(d);
    return typed && !typed->blocks.empty() ? typed->blocks.front().voxels.data() : nullptr;
}

// Copies a whole mask into the grid at a voxel offset, clipped to the grid.
void place(const vorl::ImageDataset* mask, const long long offset[3], CommonGrid& grid, std::vector<std::uint8_t>& to)
{
    // Not tested for null here: buildCommonGrid turns away masks without bytes before it places
    // them.
    const std::uint8_t* from = bytesOf(mask);
    const std::size_t* n = mask->dimensions();
    const long long G[3] = {(long long)grid.dims[0], (long long)grid.dims[1], (long long)grid.dims[2]};
    // The range of mask columns that land inside the grid, in the mask's own coordinates. With a
    // grid 10 wide, a mask 8 wide and offset 5, x0 = 0 and x1 = min(8, 5) = 5, so columns 0 to 4
    // fill grid columns 5 to 9.
    const long long x0 = std::max(0LL, -offset[0]), x1 = std::min((long long)n[0], G[0] - offset[0]);
    if (x0 >= x1)
        return;
    for (long long z = 0; z < (long long)n[2]; ++z) {
        const long long gz = z + offset[2];
        if (gz < 0 || gz >= G[2])
            continue;
        for (long long y = 0; y < (long long)n[1]; ++y) {
            const long long gy = y + offset[1];
            if (gy < 0 || gy >= G[1])
                continue;
            // Voxels of a row are adjacent and one byte each, so the clipped row is a single copy
            // of x1 - x0 bytes. The clipping above keeps offset[0] + x0 from going negative.
            std::memcpy(to.data() + std::size_t((gz * G[1] + gy) * G[0] + offset[0] + x0),
                        from + std::size_t((z * (long long)n[1] + y) * (long long)n[0] + x0), std::size_t(x1 - x0));
        }
    }
}

// The tallies of one z slice. Faces are kept apart by axis because, with unequal spacings, a
// face's area depends on the axis it is crossed along.
struct PassCounts {
    long long input = 0, target = 0, overlap = 0;
    long long inputFaces[3] = {0, 0, 0};
    long long targetFaces[3] = {0, 0, 0};
    // Faces between a voxel only the input holds and one only the target holds.
    long long adjacentFaces[3] = {0, 0, 0};
    // Box of the overlap voxels, empty while lo > hi.
    std::size_t lo[3] = {std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::size_t>::max(),
                         std::numeric_limits<std::size_t>::max()};
    std::size_t hi[3] = {0, 0, 0};
    bool hasOverlap() const { return overlap != 0; }
};

// Faces of voxel i of A towards voxels that only B holds; `adjacent` too when
// i itself is not in B.
void countFaces(const std::uint8_t* A, const std::uint8_t* B, std::size_t i, const std::size_t c[3],
                const std::size_t dims[3], const std::size_t stride[3], long long contact[3], long long* adjacent)
{
    // Voxel i must be in A. For A = 1 1 0 and B = 0 1 1 along one axis, the middle voxel has one
    // contact face towards the last, but no adjacent one since B holds it too. For A = 1 0 and B =
    // 0 1 the face counts as both.
    const bool notInB = B[i] == 0;
    for (int a = 0; a < 3; ++a) {
        // Without the coordinate tests, i - stride or i + stride would wrap into another row or
        // slice, or leave the array. A face on the rim of the grid is therefore not counted.
        if (c[a] > 0) {
            const std::size_t q = i - stride[a];
            if (A[q] == 0 && B[q] != 0) {
                ++contact[a];
                if (adjacent && notInB)
                    ++adjacent[a];
            }
        }
        if (c[a] + 1 < dims[a]) {
            const std::size_t q = i + stride[a];
            if (A[q] == 0 && B[q] != 0) {
                ++contact[a];
                if (adjacent && notInB)
                    ++adjacent[a];
            }
        }
    }
}

// Squared distance transform over one box of the grid, seeds 0, others the
// largest value of D ("none"). Separable: exact distances along x, then the
// lower envelope of parabolas along y and along z.
template <typename D>
class BoxTransform {
public:
    // Doubles as the mark for "no seed reached yet", so every real squared distance must stay
    // below it; deepestOverlapVoxel chooses D accordingly.
    static constexpr D none = std::numeric_limits<D>::max();

    BoxTransform(const std::size_t n[3], unsigned threads, const std::atomic<bool>* cancel)
        : threads(threads), cancel(cancel)
    {
        for (int a = 0; a < 3; ++a)
            this->n[a] = n[a];
        values.assign(n[0] * n[1] * n[2], none);
    }

    // Laid out with x running fastest, then y, then z. Seeds are set to 0 between construction and
    // run(), which replaces the values in place by squared distances.
    std::vector<D> values;

    // False when cancelled.
    bool run()
    {
        // The x pass has to come first: it knows only seeds and non-seeds, while the later passes
        // take any earlier result as a parabola's height. For a seed 3 columns and 4 rows away,
        // the x pass leaves 9 in the seed's row and the y pass makes it 9 + 16 = 25.
        const std::size_t rows = n[1] * n[2];
        if (!lines(rows, [this](std::size_t r, std::vector<long long>& left, std::vector<long long>&,
                                std::vector<double>&) { alongX(values.data() + r * n[0], left); }))
            return false;
        // Columns along y: one per x of every z.
        if (!lines(n[0] * n[2], [this](std::size_t k, std::vector<long long>& f, std::vector<long long>& v,
                                       std::vector<double>& z) {
                // Splits the column number into its x and its slice: with n[0] = 5, column 12 is x
                // = 2 in slice 2.
                const std::size_t x = k % n[0], zz = k / n[0];
                envelope(values.data() + zz * n[0] * n[1] + x, n[1], n[0], f, v, z);
            }))
            return false;
        // Along z a column starts in slice 0, so its number is already its offset.
        return lines(n[0] * n[1], [this](std::size_t k, std::vector<long long>& f, std::vector<long long>& v,
                                         std::vector<double>& z) {
            envelope(values.data() + k, n[2], n[0] * n[1], f, v, z);
        });
    }

private:
    // Runs `line` for each index below `count`, in pieces shared among threads. Lines of one pass
    // have no voxel in common, so they are rewritten in place without locks, and a pass ends
    // before the next one starts.
    template <typename Line>
    bool lines(std::size_t count, Line line)
    {
        constexpr std::size_t perPiece = 256;
        // Rounded up so that the remainder gets a piece: 600 lines make 3 pieces, the last
        // covering 512 to 599.
        const std::size_t pieces = (count + perPiece - 1) / perPiece;
        std::atomic<bool> stopped{false};
        vorl::parallelPieces(pieces, threads, [&](std::size_t k) {
            // The first piece to see the flag marks the whole pass as stopped, and pieces begun
            // later do nothing. Cancelling thus takes effect between pieces, not inside one.
            if (stopped.load(std::memory_order_relaxed) || raised(cancel)) {
                stopped.store(true, std::memory_order_relaxed);
                return;
            }
            // Scratch space belongs to the piece, so threads don't share it and its allocation is
            // reused by up to 256 lines.
            std::vector<long long> f, v;
            std::vector<double> z;
            const std::size_t end = std::min(count, (k + 1) * perPiece);
            for (std::size_t i = k * perPiece; i < end; ++i)
                line(i, f, v, z);
        });
        // Reads the flag once more, so a cancel that arrives after the last piece has started is
        // still reported.
        return !stopped.load() && !raised(cancel);
    }

    // Seeds (0) to squared distances along a row.
    void alongX(D* row, std::vector<long long>& left) const
    {
        // Two sweeps: the forward one notes the nearest seed at or before each voxel, the backward
        // one compares it with the nearest at or after. With a seed only at 1 in a row of 5, the
        // distances are 1, 0, 1, 2, 3 and the row becomes 1, 0, 1, 4, 9.
        const std::size_t m = n[0];
        long long last = -1;
        left.resize(m);
        for (std::size_t x = 0; x < m; ++x) {
            if (row[x] == 0)
                last = (long long)x;
            left[x] = last;
        }
        last = -1;
        // Overwriting during this sweep does no harm: each voxel is tested for a seed before it is
        // replaced and is not read again.
        for (std::size_t x = m; x-- > 0;) {
            if (row[x] == 0)
                last = (long long)x;
            long long best = -1;
            if (left[x] >= 0)
                best = (long long)x - left[x];
            if (last >= 0 && (best < 0 || last - (long long)x < best))
                best = last - (long long)x;
            // A row without seeds stays "none", and the passes along y and z can still fill it.
            row[x] = best < 0 ? none : D(best * best);
        }
    }

    // Lower envelope of the parabolas f(q) + (p - q)^2 over one column of
    // `count` values `step` apart; "none" takes no part.
    void envelope(D* col, std::size_t count, std::size_t step, std::vector<long long>& f, std::vector<long long>& v,
                  std::vector<double>& z) const
    {
        // f is a copy of the column, needed because the second loop overwrites col. v lists the
        // positions of the parabolas on the envelope from left to right, and v[k] is the lowest
        // between z[k] and z[k + 1], hence one more entry in z.
        f.resize(count);
        v.resize(count);
        z.resize(count + 1);
        std::size_t k = 0;
        bool any = false;
        for (std::size_t q = 0; q < count; ++q) {
            const D value = col[q * step];
            f[q] = value == none ? -1 : (long long)value;
            if (f[q] < 0)
                continue;
            if (!any) {
                any = true;
                k = 0;
                v[0] = (long long)q;
                z[0] = -std::numeric_limits<double>::infinity();
                z[1] = std::numeric_limits<double>::infinity();
                continue;
            }
            double s;
            for (;;) {
                const long long p = v[k];
                // Where the parabolas of p and q cross, from f(q) + (s - q)^2 = f(p) + (s - p)^2.
                // With f = 0 at p = 0 and f = 1 at q = 3, s = (1 + 9 - 0) / 6, about 1.67:
                // positions 0 and 1 belong to p, 2 and 3 to q.
                s = (double((f[q] + (long long)q * (long long)q) - (f[p] + p * p))) / (2.0 * double((long long)q - p));
                // A crossing at or before the start of the last parabola's stretch means the new
                // one hides it entirely, so it is dropped and the one before it is tried.
                if (s <= z[k] && k > 0)
                    --k;
                else
                    break;
            }
            if (s <= z[k]) {
                // k == 0 and the new parabola lies below everywhere to the right of -inf.
                v[0] = (long long)q;
                z[0] = -std::numeric_limits<double>::infinity();
                z[1] = std::numeric_limits<double>::infinity();
                continue;
            }
            ++k;
            v[k] = (long long)q;
            z[k] = s;
            z[k + 1] = std::numeric_limits<double>::infinity();
        }
        // A column without a finite value is left as "none".
        if (!any)
            return;
        // Positions rise, so k only moves forward and the column takes linear time. The infinite
        // last entry of z keeps k from running past the envelope.
        k = 0;
        for (std::size_t q = 0; q < count; ++q) {
            while (z[k + 1] < double(q))
                ++k;
            const long long p = v[k];
            const long long d = (long long)q - p;
            col[q * step] = D(f[p] + d * d);
        }
    }

    std::size_t n[3];
    unsigned threads;
    const std::atomic<bool>* cancel;
};

// The same search for voxels of unequal sides: squared distances in world
// units, each axis weighed by its spacing squared, so that the deepest voxel
// and its nearest boundary voxel are those of the world, not of voxel steps
// (a voxel thin along one axis is close to a boundary along it).
class WeightedBoxTransform {
public:
    // Infinity cannot be mistaken for a finite distance, and its negative serves as the left end
    // of the envelope.
    static constexpr double none = std::numeric_limits<double>::infinity();

    // The weights in w must be positive, since envelope divides by them.
    WeightedBoxTransform(const std::size_t n[3], const double w[3], unsigned threads, const std::atomic<bool>* cancel)
        : threads(threads), cancel(cancel)
    {
        for (int a = 0; a < 3; ++a) {
            this->n[a] = n[a];
            this->w[a] = w[a];
        }
        values.assign(n[0] * n[1] * n[2], none);
    }

    std::vector<double> values;

    // False when cancelled.
    bool run()
    {
        // Distance in memory between neighbours along x, y and z. All three axes go through the
        // envelope: a line of zeros and infinities is a valid input, so x needs no sweep of its
        // own.
        const std::size_t step[3] = {1, n[0], n[0] * n[1]};
        for (int a = 0; a < 3; ++a) {
            const int b = (a + 1) % 3, c = (a + 2) % 3;
            const std::size_t count = n[b] * n[c];
            const std::size_t pieces = (count + 255) / 256;
            std::atomic<bool> stopped{false};
            vorl::parallelPieces(pieces, threads, [&](std::size_t k) {
                if (stopped.load(std::memory_order_relaxed) || raised(cancel)) {
                    stopped.store(true, std::memory_order_relaxed);
                    return;
                }
                std::vector<double> f, z;
                std::vector<std::size_t> v;
                const std::size_t end = std::min(count, (k + 1) * 256);
                for (std::size_t i = k * 256; i < end; ++i) {
                    const std::size_t start = (i % n[b]) * step[b] + (i / n[b]) * step[c];
                    envelope(values.data() + start, n[a], step[a], w[a], f, v, z);
                }
            });
            if (stopped.load() || raised(cancel))
                return false;
        }
        return true;
    }

private:
    // Lower envelope of the parabolas f(q) + weight * (p - q)^2 over one
    // line of `count` values `step` apart; "none" takes no part.
    static void envelope(double* line, std::size_t count, std::size_t step, double weight, std::vector<double>& f,
                         std::vector<std::size_t>& v, std::vector<double>& z)
    {
        f.resize(count);
        v.resize(count);
        z.resize(count + 1);
        std::size_t k = 0;
        bool any = false;
        for (std::size_t q = 0; q < count; ++q) {
            f[q] = line[q * step];
            if (f[q] == none)
                continue;
            // The part of q's expanded parabola that does not depend on the position, computed
            // once for all the crossings tried below.
            const double fq = f[q] + weight * double(q) * double(q);
            if (!any) {
                any = true;
                k = 0;
                v[0] = q;
                z[0] = -none;
                z[1] = none;
                continue;
            }
            double s;
            for (;;) {
                const std::size_t p = v[k];
                // The crossing as in BoxTransform, with the squared steps scaled by the weight.
                // Positions stay in voxel steps; only the heights are in world units.
                s = (fq - (f[p] + weight * double(p) * double(p))) / (2.0 * weight * (double(q) - double(p)));
                if (s <= z[k] && k > 0)
                    --k;
                else
                    break;
            }
            if (s <= z[k]) {
                v[0] = q;
                z[0] = -none;
                z[1] = none;
                continue;
            }
            ++k;
            v[k] = q;
            z[k] = s;
            z[k + 1] = none;
        }
        if (!any)
            return;
        k = 0;
        for (std::size_t q = 0; q < count; ++q) {
            while (z[k + 1] < double(q))
                ++k;
            const double d = double(q) - double(v[k]);
            line[q * step] = f[v[k]] + weight * d * d;
        }
    }

    std::size_t n[3];
    double w[3];
    unsigned threads;
    const std::atomic<bool>* cancel;
};

// The search of both transforms: the overlap voxels on the boundary seed
// the transform over the box; the deepest overlap voxel is the farthest from
// them (the first in z, y, x order among the equally far), its boundary
// voxel the nearest one by `distance` of the coordinate differences (the
// smallest (x, y, z) among the equally near). `best` is the deepest voxel's
// transform value; nothing is found when no boundary voxel seeds it.
struct BoxSearch {
    // At most one of the two flags is set. With neither, the search ran to a regular end without a
    // seed, and the positions mean nothing.
    bool cancelled = false;
    bool found = false;
    std::size_t deepest[3] = {0, 0, 0};
    std::size_t boundary[3] = {0, 0, 0};
};

template <typename Transform, typename Best, typename Distance>
BoxSearch searchBox(const CommonGrid& grid, const std::uint8_t* boundaryOf, const std::size_t lo[3],
                    const std::size_t hi[3], Transform& transform, Distance distance, const std::atomic<bool>* cancel,
                    Best& best)
{
    BoxSearch result;
    // Both corners belong to the box, hence the + 1. The corners must enclose at least one voxel.
    const std::size_t n[3] = {hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1};
    const std::size_t G0 = grid.dims[0], G1 = grid.dims[1];
    const std::uint8_t* I = grid.input.data();
    const std::uint8_t* T = grid.target.data();
    bool anySeed = false;
    for (std::size_t z = 0; z < n[2]; ++z)
        for (std::size_t y = 0; y < n[1]; ++y)
            for (std::size_t x = 0; x < n[0]; ++x) {
                const std::size_t gx = x + lo[0], gy = y + lo[1], gz = z + lo[2];
                const std::size_t i = (gz * G1 + gy) * G0 + gx;
                // The boundary is judged in the whole grid, not in the box: a voxel on the side of
                // the box is no seed unless the mask really ends there.
                if (I[i] && T[i] && isBoundaryVoxel(boundaryOf, grid.dims, gx, gy, gz)) {
                    transform.values[(z * n[1] + y) * n[0] + x] = 0;
                    anySeed = true;
                }
            }
    if (raised(cancel)) {
        result.cancelled = true;
        return result;
    }
    // Happens when the overlap lies wholly in the interior of the mask measured against, as when
    // one mask is buried inside the other.
    if (!anySeed)
        return result;
    if (!transform.run()) {
        result.cancelled = true;
        return result;
    }
    // Starts below zero so that a distance of 0 still counts: in an overlap made up of boundary
    // voxels alone, the first of them is the deepest.
    best = Best(-1);
    for (std::size_t z = 0; z < n[2]; ++z)
        for (std::size_t y = 0; y < n[1]; ++y)
            for (std::size_t x = 0; x < n[0]; ++x) {
                const std::size_t i = ((z + lo[2]) * G1 + y + lo[1]) * G0 + x + lo[0];
                if (!I[i] || !T[i])
                    continue;
                const Best d = Best(transform.values[(z * n[1] + y) * n[0] + x]);
                if (d > best) {
                    best = d;
                    result.deepest[0] = x + lo[0];
                    result.deepest[1] = y + lo[1];
                    result.deepest[2] = z + lo[2];
                }
            }
    using Near = decltype(distance(0LL, 0LL, 0LL));
    Near nearest = std::numeric_limits<Near>::max();
    // The transform yields distances but not which seed they come from, so the seeds are scanned
    // again. With x outermost and a strict comparison, the first of equally near voxels has the
    // smallest (x, y, z).
    for (std::size_t gx = lo[0]; gx <= hi[0]; ++gx)
        for (std::size_t gy = lo[1]; gy <= hi[1]; ++gy)
            for (std::size_t gz = lo[2]; gz <= hi[2]; ++gz) {
                const std::size_t i = (gz * G1 + gy) * G0 + gx;
                if (!I[i] || !T[i] || !isBoundaryVoxel(boundaryOf, grid.dims, gx, gy, gz))
                    continue;
                const Near d = distance((long long)gx - (long long)result.deepest[0],
                                        (long long)gy - (long long)result.deepest[1],
                                        (long long)gz - (long long)result.deepest[2]);
                if (d < nearest) {
                    nearest = d;
                    result.boundary[0] = gx;
                    result.boundary[1] = gy;
                    result.boundary[2] = gz;
                }
            }
    if (raised(cancel)) {
        result.cancelled = true;
        return result;
    }
    result.found = true;
    return result;
}

std::size_t gridIndex(const CommonGrid& grid, const std::size_t at[3])
{
    return (at[2] * grid.dims[1] + at[1]) * grid.dims[0] + at[0];
}

template <typename D>
DeepestVoxel deepestInBox(const CommonGrid& grid, const std::uint8_t* boundaryOf, const std::size_t lo[3],
                          const std::size_t hi[3], unsigned threads, const std::atomic<bool>* cancel)
{
    const std::size_t n[3] = {hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1};
    BoxTransform<D> transform(n, threads, cancel);
    long long best = -1;
    const BoxSearch found = searchBox(
        grid, boundaryOf, lo, hi, transform,
        [](long long dx, long long dy, long long dz) { return dx * dx + dy * dy + dz * dz; }, cancel, best);
    DeepestVoxel result;
    result.cancelled = found.cancelled;
    // The distance is left at its default here; computeContactOverlap reads a negative one as "no
    // depth".
    if (!found.found)
        return result;
    result.squaredDistance = best;
    result.deepest = gridIndex(grid, found.deepest);
    result.boundary = gridIndex(grid, found.boundary);
    return result;
}

DeepestVoxel deepestInBoxWeighted(const CommonGrid& grid, const std::uint8_t* boundaryOf, const std::size_t lo[3],
                                  const std::size_t hi[3], const double w[3], unsigned threads,
                                  const std::atomic<bool>* cancel)
{
    const std::size_t n[3] = {hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1};
    WeightedBoxTransform transform(n, w, threads, cancel);
    double best = -1.0;
    const BoxSearch found = searchBox(
        grid, boundaryOf, lo, hi, transform,
        [w](long long dx, long long dy, long long dz) {
            return w[0] * double(dx) * double(dx) + w[1] * double(dy) * double(dy) + w[2] * double(dz) * double(dz);
        },
        cancel, best);
    DeepestVoxel result;
    result.cancelled = found.cancelled;
    if (!found.found)
        return result;
    // In voxel steps, as the isotropic search reports it.
    long long steps = 0;
    // For a difference of (2, 0, 1) this gives 5, although with spacings 1, 1, 3 the search itself
    // compared 4 + 9 = 13. computeContactOverlap looks only at the sign and measures the depth
    // from world positions.
    for (int a = 0; a < 3; ++a) {
        const long long d = (long long)found.boundary[a] - (long long)found.deepest[a];
        steps += d * d;
    }
    result.squaredDistance = steps;
    result.deepest = gridIndex(grid, found.deepest);
    result.boundary = gridIndex(grid, found.boundary);
    return result;
}

vorl::WorldCoordinates worldOf(const CommonGrid& grid, std::size_t i)
{
    // Undoes gridIndex: in a grid 10 by 5 in x and y, index 123 is x = 3, y = 12 % 5 = 2, z = 2,
    // and (2 * 5 + 2) * 10 + 3 = 123.
    const std::size_t x = i % grid.dims[0];
    const std::size_t y = (i / grid.dims[0]) % grid.dims[1];
    const std::size_t z = i / grid.dims[0] / grid.dims[1];
    return grid.embedding.voxelToWorld(vorl::DatasetCoordinates(int(x), int(y), int(z), 0, 0));
}

double worldDistance(const vorl::WorldCoordinates& a, const vorl::WorldCoordinates& b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// A voxel outside the mask counts as boundary too, so callers that want the mask's own rim must
// test membership themselves, as searchBox does. Only the six face neighbours matter; a gap across
// an edge or corner does not.
bool isBoundaryVoxel(const std::uint8_t* mask, const std::size_t dims[3], std::size_t x, std::size_t y, std::size_t z)
{
    const std::size_t i = (z * dims[1] + y) * dims[0] + x;
    if (mask[i] == 0)
        return true;
    // The grid's rim counts as the end of the mask. This has to come before the neighbour reads,
    // which would otherwise leave the array or wrap into the next row.
    if (x == 0 || y == 0 || z == 0 || x + 1 == dims[0] || y + 1 == dims[1] || z + 1 == dims[2])
        return true;
    const std::size_t sy = dims[0], sz = dims[0] * dims[1];
    return mask[i - 1] == 0 || mask[i + 1] == 0 || mask[i - sy] == 0 || mask[i + sy] == 0 || mask[i - sz] == 0 ||
           mask[i + sz] == 0;
}

ContactOverlapStatus buildCommonGrid(const vorl::ImageDataset* S, const vorl::ImageDataset* T, CommonGrid& grid)
{
    if (!hasVoxels(S) || !hasVoxels(T) || !bytesOf(S) || !bytesOf(T) ||
        !ImageDatasetOps::haveSimilarWorldEmbedding(S, T) || !T->worldEmbedding.hasInverse())
        return ContactOverlapStatus::Incomparable;
    // The voxel of T nearest to the origin of S. Seen from S, voxel 0 of T therefore lies at -o.
    vorl::DatasetCoordinates o;
    switch (nearestVoxel(T->worldEmbedding, S->worldEmbedding.getDatasetOrigin(), o)) {
    case VoxelPlace::NotFinite: return ContactOverlapStatus::Incomparable;
    case VoxelPlace::TooFar: return ContactOverlapStatus::TooLarge;
    case VoxelPlace::Found: break;
    }
    const std::size_t* sn = S->dimensions();
    const std::size_t* tn = T->dimensions();
    long long lo[3], hi[3];
    std::uint64_t count = 1;
    std::size_t dims[3];
    for (int a = 0; a < 3; ++a) {
        // The span of both masks along one axis in voxels of S. With S 10 long, T 6 long and o =
        // 2, T covers -2 to 3 and S covers 0 to 9, so lo = -2, hi = 9 and the grid is 12 long.
        lo[a] = std::min(0LL, -(long long)o[a]);
        hi[a] = std::max((long long)sn[a] - 1, (long long)tn[a] - 1 - (long long)o[a]);
        const std::uint64_t d = std::uint64_t(hi[a] - lo[a] + 1);
        // Testing d by itself first keeps both factors of the product within maximumGridVoxels.
        if (d > maximumGridVoxels || count * d > maximumGridVoxels)
            return ContactOverlapStatus::TooLarge;
        count *= d;
        dims[a] = std::size_t(d);
    }
    // Built apart and moved out at the end, so the caller's grid stays as it was on every failure.
    CommonGrid made;
    made.embedding = S->worldEmbedding;
    // Moves the origin to the lowest corner, so that grid indices start at 0. With lo = -2, voxel
    // 0 of S becomes grid voxel 2.
    made.embedding.setDatasetOrigin(
        S->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(int(lo[0]), int(lo[1]), int(lo[2]), 0, 0)));
    for (int a = 0; a < 3; ++a)
        made.dims[a] = dims[a];
    try {
        made.input.assign(count, 0);
        made.target.assign(count, 0);
    } catch (const std::bad_alloc&) {
        return ContactOverlapStatus::TooLarge;
    }
    // These must follow the shift of the origin: they give the place of each mask's first voxel in
    // the finished grid, which is the offset that place expects.
    const vorl::DatasetCoordinates os = made.embedding.worldToVoxel(S->worldEmbedding.getDatasetOrigin());
    const vorl::DatasetCoordinates ot = made.embedding.worldToVoxel(T->worldEmbedding.getDatasetOrigin());
    const long long offS[3] = {os[0], os[1], os[2]}, offT[3] = {ot[0], ot[1], ot[2]};
    place(S, offS, made, made.input);
    place(T, offT, made, made.target);
    grid = std::move(made);
    return ContactOverlapStatus::Complete;
}

DeepestVoxel deepestOverlapVoxel(const CommonGrid& grid, bool fromTarget, const std::atomic<bool>* cancel,
                                 unsigned threads)
{
    DeepestVoxel result;
    const std::size_t* G = grid.dims;
    // Limits the transform to the bounding box of the overlap, which saves memory and time when
    // the masks share only a small part of the grid.
    std::size_t lo[3] = {G[0], G[1], G[2]}, hi[3] = {0, 0, 0};
    bool any = false;
    for (std::size_t z = 0; z < G[2]; ++z) {
        if (raised(cancel)) {
            result.cancelled = true;
            return result;
        }
        for (std::size_t y = 0; y < G[1]; ++y) {
            const std::size_t row = (z * G[1] + y) * G[0];
            for (std::size_t x = 0; x < G[0]; ++x) {
                if (!grid.input[row + x] || !grid.target[row + x])
                    continue;
                any = true;
                lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
                lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
                lo[2] = std::min(lo[2], z), hi[2] = std::max(hi[2], z);
            }
        }
    }
    if (!any)
        return result;
    const std::uint8_t* boundaryOf = fromTarget ? grid.target.data() : grid.input.data();
    const vorl::WorldCoordinates& s = grid.embedding.getVoxelSpacing();
    const double w[3] = {s[0] * s[0], s[1] * s[1], s[2] * s[2]};
    // Equal spacings leave the order of distances the same in voxel steps, so the exact integer
    // search is enough. A spacing of zero also goes there, since the weighted search would divide
    // by it.
    if (!(w[0] == w[1] && w[1] == w[2]) && w[0] > 0.0 && w[1] > 0.0 && w[2] > 0.0) {
        return deepestInBoxWeighted(grid, boundaryOf, lo, hi, w, threadCount(threads), cancel);
    }
    // No distance inside the box exceeds its diagonal, so that decides whether 32 bits suffice. A
    // cube of 1001 voxels a side gives 3 * 1000 * 1000 = 3,000,000, far below the limit. The
    // comparison is strict because the largest value means "none".
    double diagonal = 0.0;
    for (int a = 0; a < 3; ++a)
        diagonal += double(hi[a] - lo[a]) * double(hi[a] - lo[a]);
    const unsigned t = threadCount(threads);
    if (diagonal < double(std::numeric_limits<std::uint32_t>::max()))
        return deepestInBox<std::uint32_t>(grid, boundaryOf, lo, hi, t, cancel);
    return deepestInBox<std::uint64_t>(grid, boundaryOf, lo, hi, t, cancel);
}

ContactOverlapStatus computeContactOverlap(const vorl::ImageDataset* input, const vorl::ImageDataset* target,
                                           ContactOverlapResult& out, const std::atomic<bool>* cancel,
                                           const std::function<void(int)>& progress, unsigned threads)
{
    auto report = [&progress](int percent) {
        if (progress)
            progress(percent);
    };
    report(0);
    CommonGrid grid;
    const ContactOverlapStatus built = buildCommonGrid(input, target, grid);
    if (built != ContactOverlapStatus::Complete)
        return built;
    const unsigned t = threadCount(threads);
    const std::size_t* G = grid.dims;
    const std::size_t stride[3] = {1, G[0], G[0] * G[1]};
    // Pieces of whole slices, each with counters of its own, summed in order.
    const std::size_t pieces = G[2];
    std::vector<PassCounts> counts(pieces);
    const std::uint8_t* I = grid.input.data();
    const std::uint8_t* T = grid.target.data();
    std::atomic<bool> stopped{false};
    // Reads voxels of the neighbouring slices but writes only to counts[z], so slices can run at
    // once without locks.
    auto slab = [&](std::size_t z) {
        PassCounts& c = counts[z];
        // Takes the adjacent faces seen from the target's side and is then dropped: they are the
        // same faces the input's side has already counted.
        long long spare[3] = {0, 0, 0};
        for (std::size_t y = 0; y < G[1]; ++y) {
            if (stopped.load(std::memory_order_relaxed))
                return;
            for (std::size_t x = 0; x < G[0]; ++x) {
                const std::size_t i = (z * G[1] + y) * G[0] + x;
                const bool a = I[i] != 0, b = T[i] != 0;
                if (!a && !b)
                    continue;
                const std::size_t at[3] = {x, y, z};
                if (a) {
                    ++c.input;
                    countFaces(I, T, i, at, G, stride, c.inputFaces, c.adjacentFaces);
                }
                if (b) {
                    ++c.target;
                    countFaces(T, I, i, at, G, stride, c.targetFaces, spare);
                }
                if (a && b)
                    ++c.overlap;
            }
        }
    };
    int lastPercent = 0;
    // This pass fills the first half of the progress: 30 of 200 slices give 7 percent. On a
    // cancel, `stopped` makes slices already under way quit at their next row.
    vorl::parallelPiecesReporting(pieces, t, slab, [&](std::size_t finished) {
        if (raised(cancel)) {
            stopped.store(true);
            return false;
        }
        const int percent = int(double(finished) * 50.0 / double(pieces));
        if (percent != lastPercent)
            report(lastPercent = percent);
        return true;
    });
    // After a stop some slices are counted only in part, so the totals must not be used.
    if (raised(cancel) || stopped.load())
        return ContactOverlapStatus::Cancelled;
    PassCounts total;
    for (const PassCounts& c : counts) {
        total.input += c.input;
        total.target += c.target;
        total.overlap += c.overlap;
        for (int a = 0; a < 3; ++a) {
            total.inputFaces[a] += c.inputFaces[a];
            total.targetFaces[a] += c.targetFaces[a];
            total.adjacentFaces[a] += c.adjacentFaces[a];
        }
    }
    // Distances to the target's own boundary tell how far the input reaches into the target; the
    // second search swaps the roles.
    const DeepestVoxel inTarget = deepestOverlapVoxel(grid, true, cancel, t);
    if (inTarget.cancelled || raised(cancel))
        return ContactOverlapStatus::Cancelled;
    report(75);
    const DeepestVoxel inInput = deepestOverlapVoxel(grid, false, cancel, t);
    if (inInput.cancelled || raised(cancel))
        return ContactOverlapStatus::Cancelled;

    // The input's spacing serves for both masks, which relies on buildCommonGrid having refused
    // pairs whose embeddings are not similar.
    const vorl::WorldCoordinates& s = input->worldEmbedding.getVoxelSpacing();
    const double voxelVolume = s[0] * s[1] * s[2];
    ContactOverlapResult r;
    r.volumeInput = double(total.input) * voxelVolume;
    r.volumeTarget = double(total.target) * voxelVolume;
    r.volumeOverlap = double(total.overlap) * voxelVolume;
    // A face whose neighbour lies along one axis spans the other two.
    auto surface = [&s](const long long faces[3]) {
        // With spacings 1, 1, 3 a face crossed along x has an area of 1 * 3 = 3, and one crossed
        // along z an area of 1.
        return s[1] * s[2] * double(faces[0]) + s[0] * s[2] * double(faces[1]) + s[0] * s[1] * double(faces[2]);
    };
    r.contactSurfaceInput = surface(total.inputFaces);
    r.contactSurfaceTarget = surface(total.targetFaces);
    r.adjacentBoundarySurface = surface(total.adjacentFaces);
    auto depth = [&grid](const DeepestVoxel& d, double& value, vorl::WorldCoordinates& deepest,
                         vorl::WorldCoordinates& boundary) {
        // Without a depth both points fall back to grid voxel 0 and the value is NaN, so the value
        // has to be checked before the points are used.
        deepest = worldOf(grid, d.squaredDistance < 0 ? 0 : d.deepest);
        boundary = worldOf(grid, d.squaredDistance < 0 ? 0 : d.boundary);
        value = d.squaredDistance < 0 ? std::numeric_limits<double>::quiet_NaN() : worldDistance(deepest, boundary);
    };
    depth(inTarget, r.depthInTarget, r.deepestPointInTarget, r.boundaryPointInTarget);
    depth(inInput, r.depthInInput, r.deepestPointInInput, r.boundaryPointInInput);
    out = r;
    report(100);
    return ContactOverlapStatus::Complete;
}

}  // namespace comparison
