#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "core/ParallelFor.h"
#include "core/Progress.h"
#include "dataset/PackedBits.h"
#include "tools/components/RegionLabelling.h"

namespace RegionLabelling::detail {

// Slabs below this many voxels gain nothing from a thread of their own.
constexpr std::size_t minSlabVoxels = std::size_t(1) << 20;
// Fixed slab count limit: more slabs cost more sequential joins.
constexpr std::size_t maxSlabs = 32;

// Union-find over provisional labels. Each slab numbers its labels from the
// storage index of its first voxel on, in the order it opens them, so labels
// grow in storage order of the voxels that opened them and a slab's labels
// lie close together in the forest. Roots are the smallest label of their
// set: a parent always lies before its child, and the root of a region is
// the label of its first voxel in storage order.
class Forest {
public:
    explicit Forest(std::int32_t* parent) : parent(parent) {}

    std::int32_t find(std::int32_t a) const
    {
        while (parent[a] != a) {
            parent[a] = parent[parent[a]];
            a = parent[a];
        }
        return a;
    }
    void unite(std::int32_t a, std::int32_t b) const
    {
        a = find(a);
        b = find(b);
        if (a < b)
            parent[b] = a;
        else if (b < a)
            parent[a] = b;
    }

    std::int32_t* parent;
};

// Values told apart by ==: every value is a region's value, 0 included.
struct ExactValues {
    static constexpr bool transitive = true;
    static constexpr bool background = false;
    template <typename V>
    static bool equal(V a, V b)
    {
        return a == b;
    }
    template <typename V>
    static bool zero(V)
    {
        return false;
    }
};

// Values near 0 are the background, label 0; the rest are regions.
// Integers of up to 32 bits compare exactly (1 + v and 1 + w are never
// within 10^-12 of each other there), so == serves.
struct NonZeroExactValues : ExactValues {
    static constexpr bool background = true;
    template <typename V>
    static bool zero(V v)
    {
        return v == V(0);
    }
};

// Qt's fuzzy comparison of 1 + v and 1 + w: not transitive, so every
// neighbour pair is tested on its own. NaN and infinities never compare.
struct FuzzyValues {
    static constexpr bool transitive = false;
    static constexpr bool background = true;
    static bool fuzzy(double p, double q) { return std::fabs(p - q) * 1000000000000.0 <= std::min(std::fabs(p), std::fabs(q)); }
    template <typename V>
    static bool equal(V a, V b)
    {
        return fuzzy(1.0 + double(a), 1.0 + double(b));
    }
    template <typename V>
    static bool zero(V v)
    {
        return fuzzy(1.0 + double(v), 1.0);
    }
};

template <typename V, typename Tests = ExactValues>
class Labeller {
public:
    // With a background, provisional labels start at 1 and 0 is its own
    // root, the smallest label of all.
    static constexpr std::int32_t offset = Tests::background ? 1 : 0;

    Labeller(const void* voxels, bool packed, const std::size_t dims[3], std::int32_t* labels, std::int32_t* parent)
        : values(packed ? nullptr : static_cast<const V*>(voxels)),
          bits(packed ? static_cast<const vorl::detail::BitWord*>(voxels) : nullptr),
          X(dims[0]), Y(dims[1]), Z(dims[2]), XY(dims[0] * dims[1]), labels(labels), forest(parent)
    {
    }

    static bool eq(V a, V b) { return Tests::equal(a, b); }

    // Slice z as values; packed bits are unpacked into `buffer`.
    const V* slice(std::size_t z, std::vector<V>& buffer) const
    {
        if (values)
            return values + z * XY;
        buffer.resize(XY);
        vorl::detail::readBits(bits, z * XY, XY, buffer.data());
        return buffer.data();
    }

    // Provisional labels of slices [z0, z1), looking at no voxel before z0;
    // `opened` gets the count of labels opened. Returns false when `stop`
    // was raised.
    bool labelSlab(std::size_t z0, std::size_t z1, const std::atomic<bool>& stop, std::int32_t& opened) const
    {
        const std::int32_t firstLabel = static_cast<std::int32_t>(z0 * XY) + offset;
        std::int32_t next = firstLabel;
        std::vector<V> bufferA, bufferB;
        const V* back = nullptr;
        for (std::size_t z = z0; z < z1; ++z) {
            if (stop.load(std::memory_order_relaxed)) {
                opened = next - firstLabel;
                return false;
            }
            const V* cur = slice(z, (z - z0) % 2 ? bufferA : bufferB);
            std::int32_t* L = labels + z * XY;
            for (std::size_t y = 0; y < Y; ++y) {
                const V* row = cur + y * X;
                const V* up = y ? row - X : nullptr;
                const V* behind = back ? back + y * X : nullptr;
                std::int32_t* lr = L + y * X;
                for (std::size_t x = 0; x < X; ++x) {
                    const V v = row[x];
                    if (Tests::background && Tests::zero(v)) {
                        lr[x] = 0;
                        continue;
                    }
                    std::int32_t l = -1;
                    const bool left = x > 0 && eq(row[x - 1], v);
                    if (left)
                        l = lr[x - 1];
                    // A neighbour whose left twin matched too was joined
                    // through the voxel on the left already (only where
                    // equality is transitive).
                    if (up && eq(up[x], v)) {
                        const std::int32_t m = (lr - X)[x];
                        if (l < 0)
                            l = m;
                        else if (!(Tests::transitive && left && eq(up[x - 1], v)))
                            forest.unite(l, m);
                    }
                    if (behind && eq(behind[x], v)) {
                        const std::int32_t m = (lr - XY)[x];
                        if (l < 0)
                            l = m;
                        else if (!(Tests::transitive && left && eq(behind[x - 1], v)))
                            forest.unite(l, m);
                    }
                    if (l < 0) {
                        l = next++;
                        forest.parent[l] = l;
                    }
                    lr[x] = l;
                }
            }
            back = cur;
        }
        opened = next - firstLabel;
        return true;
    }

    // Joins the regions of slice z with those of slice z - 1.
    void joinSlices(std::size_t z) const
    {
        std::vector<V> bufferA, bufferB;
        const V* cur = slice(z, bufferA);
        const V* back = slice(z - 1, bufferB);
        const std::int32_t* L = labels + z * XY;
        for (std::size_t i = 0; i < XY; ++i) {
            const V v = cur[i];
            if (Tests::background && Tests::zero(v))
                continue;
            if (!eq(back[i], v))
                continue;
            if (Tests::transitive && i % X && eq(cur[i - 1], v) && eq(back[i - 1], v))
                continue;
            forest.unite(L[i], (L - XY)[i]);
        }
    }

    const V* values;
    const vorl::detail::BitWord* bits;
    std::size_t X, Y, Z, XY;
    std::int32_t* labels;
    Forest forest;
};

struct Stat {
    std::int32_t count = 0;
    std::int32_t box[6];
};

inline void widen(std::int32_t* box, std::int32_t x0, std::int32_t x1, std::int32_t y, std::int32_t z)
{
    box[0] = std::min(box[0], x0);
    box[3] = std::max(box[3], x1);
    box[1] = std::min(box[1], y);
    box[4] = std::max(box[4], y);
    box[2] = std::min(box[2], z);
    box[5] = std::max(box[5], z);
}

}  // namespace RegionLabelling::detail

namespace RegionLabelling {

namespace detail {

// The labelling behind both entries; `regions` null: labels only, counted
// into `count`.
template <typename V, typename Tests>
bool labelWith(const void* voxels, bool packedBits, const std::size_t dims[3], std::int32_t* labels,
               Regions* regions, std::int32_t& count, vorl::Progress* progress)
{
    constexpr std::int32_t off = Labeller<V, Tests>::offset;
    if (regions)
        *regions = Regions();
    count = 0;
    const std::size_t X = dims[0], Y = dims[1], Z = dims[2];
    const std::size_t N = X * Y * Z;
    const std::size_t limit = maxVoxels - std::size_t(off);
    if (N == 0) {
        if (progress && !progress->canceled())
            progress->report(1.0);
        return !(progress && progress->canceled());
    }
    if (N > limit || (Y && X > limit / Y) || (X * Y != 0 && Z > limit / (X * Y)))
        return false;
    const std::size_t XY = X * Y;

    // Huge pages, and no pass to clear: only opened labels are read.
    vorl::VoxelVector<std::int32_t> parent;
    parent.resize(N + std::size_t(off));
    if (off)
        parent[0] = 0;
    const Labeller<V, Tests> labeller(voxels, packedBits, dims, labels, parent.data());

    // Slab boundaries depend on the volume only.
    const std::size_t slabs = std::max<std::size_t>(1, std::min({Z, maxSlabs, N / minSlabVoxels}));
    std::vector<std::size_t> z0(slabs + 1);
    for (std::size_t s = 0; s <= slabs; ++s)
        z0[s] = Z * s / slabs;

    std::atomic<bool> stop{false};
    const auto proceed = [progress, &stop](double fraction) {
        if (progress && progress->canceled()) {
            stop = true;
            return false;
        }
        if (progress)
            progress->report(fraction);
        return true;
    };
    std::atomic<bool> complete{true};
    std::vector<std::int32_t> opened(slabs, 0);
    vorl::parallelPiecesReporting(
        slabs, 0,
        [&](std::size_t s) {
            if (!labeller.labelSlab(z0[s], z0[s + 1], stop, opened[s]))
                complete = false;
        },
        [&](std::size_t finished) { return proceed(0.7 * double(finished) / double(slabs)); });
    if (!complete || !proceed(0.7))
        return false;

    for (std::size_t s = 1; s < slabs; ++s)
        labeller.joinSlices(z0[s]);
    if (!proceed(0.75))
        return false;

    // Every opened label points at its root, or at a label of an earlier
    // slab ("foreign"), which the sequential step then resolves.
    std::int32_t* P = parent.data();
    std::vector<std::vector<std::int32_t>> foreign(slabs), roots(slabs);
    vorl::parallelPieces(slabs, 0, [&](std::size_t s) {
        const std::int32_t begin = static_cast<std::int32_t>(z0[s] * XY) + off;
        const std::int32_t end = begin + opened[s];
        for (std::int32_t i = begin; i < end; ++i) {
            const std::int32_t p = P[i];
            if (p == i) {
                roots[s].push_back(i);
                continue;
            }
            if (p >= begin)
                P[i] = P[p];
            if (P[i] < begin)
                foreign[s].push_back(i);
        }
    });
    for (std::size_t s = 1; s < slabs; ++s)
        for (const std::int32_t i : foreign[s])
            P[i] = P[P[i]];
    foreign.clear();

    std::vector<std::int32_t> base(slabs + 1, off);
    for (std::size_t s = 0; s < slabs; ++s)
        base[s + 1] = base[s] + static_cast<std::int32_t>(roots[s].size());
    const std::size_t K = static_cast<std::size_t>(base[slabs]);
    count = static_cast<std::int32_t>(K) - off;
    if (off)
        P[0] = -1;
    if (!regions) {
        // Roots take their dense label, kept as -(label + 1) in the forest.
        vorl::parallelPieces(slabs, 0, [&](std::size_t s) {
            std::int32_t id = base[s];
            for (const std::int32_t r : roots[s])
                P[r] = -(id++ + 1);
        });
        roots.clear();
        vorl::parallelPieces(slabs, 0, [&](std::size_t s) {
            std::int32_t* L = labels + z0[s] * XY;
            const std::size_t n = (z0[s + 1] - z0[s]) * XY;
            for (std::size_t i = 0; i < n; ++i) {
                const std::int32_t p = P[L[i]];
                L[i] = p < 0 ? -p - 1 : -P[p] - 1;
            }
        });
        return proceed(1.0);
    }
    // Fresh voxel memory reads 0.
    regions->voxelCount.resize(K);
    regions->seed.resize(K);
    regions->box.resize(6 * K);
    if (!proceed(0.8))
        return false;

    // Roots take their dense label, kept as -(label + 1) in the forest.
    vorl::parallelPieces(slabs, 0, [&](std::size_t s) {
        std::int32_t id = base[s];
        for (const std::int32_t r : roots[s])
            P[r] = -(id++ + 1);
    });
    roots.clear();

    // Final labels, counts, first voxels and boxes, run by run along x. A
    // region's first voxel lies in the slab that owns its label; regions
    // first met in an earlier slab are gathered apart and added after.
    std::vector<std::unordered_map<std::int32_t, Stat>> earlier(slabs);
    std::int32_t* counts = regions->voxelCount.data();
    std::int32_t* boxes = regions->box.data();
    vorl::parallelPieces(slabs, 0, [&](std::size_t s) {
        const std::int32_t own = base[s];
        auto& seen = earlier[s];
        // Runs of one foreign region follow each other (the background).
        std::int32_t lastForeign = -1;
        Stat* lastStat = nullptr;
        for (std::size_t z = z0[s]; z < z0[s + 1]; ++z) {
            for (std::size_t y = 0; y < Y; ++y) {
                std::int32_t* row = labels + z * XY + y * X;
                std::size_t x = 0;
                while (x < X) {
                    const std::int32_t l = row[x];
                    const std::int32_t p = P[l];
                    const std::int32_t id = p < 0 ? -p - 1 : -P[p] - 1;
                    const std::size_t start = x;
                    row[x++] = id;
                    while (x < X && row[x] == l)
                        row[x++] = id;
                    const auto n = static_cast<std::int32_t>(x - start);
                    const auto xs = static_cast<std::int32_t>(start), xe = static_cast<std::int32_t>(x - 1);
                    const auto yy = static_cast<std::int32_t>(y), zz = static_cast<std::int32_t>(z);
                    if (id >= own) {
                        std::int32_t* box = boxes + 6 * std::size_t(id);
                        if (counts[id] == 0) {
                            regions->seed[std::size_t(id)] = std::int64_t(z * XY + y * X + start);
                            box[0] = box[3] = xs;
                            box[1] = box[4] = yy;
                            box[2] = box[5] = zz;
                        }
                        counts[id] += n;
                        widen(box, xs, xe, yy, zz);
                    } else {
                        if (id != lastForeign) {
                            auto [it, added] = seen.try_emplace(id);
                            lastStat = &it->second;
                            lastForeign = id;
                            if (added) {
                                lastStat->box[0] = lastStat->box[3] = xs;
                                lastStat->box[1] = lastStat->box[4] = yy;
                                lastStat->box[2] = lastStat->box[5] = zz;
                            }
                        }
                        lastStat->count += n;
                        widen(lastStat->box, xs, xe, yy, zz);
                    }
                }
            }
        }
    });
    for (const auto& seen : earlier) {
        for (const auto& [id, st] : seen) {
            counts[id] += st.count;
            std::int32_t* box = boxes + 6 * std::size_t(id);
            widen(box, st.box[0], st.box[3], st.box[1], st.box[2]);
            widen(box, st.box[0], st.box[3], st.box[4], st.box[5]);
        }
    }
    return proceed(1.0);
}

}  // namespace detail

template <typename V>
bool labelRegions(const void* voxels, bool packedBits, const std::size_t dims[3], std::int32_t* labels,
                  Regions& regions, vorl::Progress* progress)
{
    std::int32_t count = 0;
    return detail::labelWith<V, detail::ExactValues>(voxels, packedBits, dims, labels, &regions, count, progress);
}

template <typename V>
bool labelNonZeroRegions(const V* voxels, const std::size_t dims[3], std::int32_t* labels, std::int32_t& count,
                         vorl::Progress* progress)
{
    using Tests = std::conditional_t<std::is_integral<V>::value && sizeof(V) <= 4, detail::NonZeroExactValues,
                                     detail::FuzzyValues>;
    return detail::labelWith<V, Tests>(voxels, false, dims, labels, nullptr, count, progress);
}

}  // namespace RegionLabelling

#define VORL_REGION_LABELLING_INSTANCE(V)                                                                        \
    template bool RegionLabelling::labelRegions<V>(const void*, bool, const std::size_t[3], std::int32_t*,       \
                                                   RegionLabelling::Regions&, vorl::Progress*);

#define VORL_NONZERO_REGION_LABELLING_INSTANCE(V)                                                                \
    template bool RegionLabelling::labelNonZeroRegions<V>(const V*, const std::size_t[3], std::int32_t*,         \
                                                          std::int32_t&, vorl::Progress*);
