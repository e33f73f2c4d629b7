/*
 * Splits one segment into two labelled parts, guided by the max tree of its distance map. Two
 * marker nodes are picked in the tree, their subtrees are painted into a marker image, and
 * assignParts turns markers into labels. Voxels outside both markers first copy the label of their
 * steepest neighbour, from the largest distance down. Whatever is still undecided goes to
 * assignUndecidedRegions, which merges connected regions with a union-find that keeps the two
 * seeds apart. The marker image must be complete before assignParts runs, because that call may
 * overwrite the tree's order array.
 */
#include "tools/separation/PartAssignment.h"

#include <algorithm>
#include <utility>

#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "tools/components/RegionLabelling.h"
#include "tools/separation/MaxTree.h"
#include "tools/separation/RangeProgress.h"
#include "tools/separation/UnionFind.h"

namespace separation {

namespace {

// Union-find with union by rank over region labels 0 to n.
struct Sets {
    // The rank decides which root goes below the other in a join. It is only raised when two roots
    // of equal rank meet.
    std::vector<std::int32_t> parent, rank;
    explicit Sets(std::size_t n) : parent(n + 1), rank(n + 1, 0)
    {
        for (std::size_t i = 0; i <= n; ++i)
            parent[i] = std::int32_t(i);
    }
    std::int32_t find(std::int32_t a) { return findRoot(parent, a); }
    // Joins the sets of a and b unless they are the two seeds' sides.
    void join(std::int32_t a, std::int32_t b, std::int32_t regA, std::int32_t regB)
    {
        // Roots are looked up afresh on each call, since earlier joins may have changed the root
        // of a seed's side as well as those of a and b.
        const std::int32_t ra = find(a), rb = find(b);
        if (ra == rb)
            return;
        const std::int32_t sa = find(regA), sb = find(regB);
        // This is the one refused join: it would merge the set holding seed A's region with the
        // set holding seed B's. If both seeds already share a set, the condition cannot hold and
        // nothing is refused.
        if ((ra == sa && rb == sb) || (ra == sb && rb == sa))
            return;
        if (rank[rb] < rank[ra]) {
            parent[rb] = ra;
        } else {
            parent[ra] = rb;
            if (rank[ra] == rank[rb])
                ++rank[rb];
        }
    }
};

}  // namespace

// Sends one bit per maximum from the leaves towards the root. A node whose bits are exactly 1
// holds a alone, exactly 2 holds b alone, and 3 holds both.
int findMarkerNodes(const MaxTree& tree, std::uint32_t a, std::uint32_t b, std::uint32_t nodes[2])
{
    const std::size_t N = tree.size();
    std::vector<std::uint8_t> flag(N, 0);
    flag[a] = 1;
    // The bit is or-ed in because a and b may be the same voxel.
    flag[b] |= 2;
    const std::uint32_t* parent = tree.parent.data();
    // Walking the order backwards visits children before their parent, so flag[v] is final when it
    // is read. The last voxel assigned to a or b is therefore the one nearest the root that still
    // holds a single maximum. The root at position 0 has no parent to pass bits to and is left
    // out.
    for (std::size_t k = N; k-- > 1;) {
        const std::uint32_t v = tree.order[k];
        flag[parent[v]] |= flag[v];
        if ((flag[v] & 3) == 1)
            a = v;
        else if ((flag[v] & 3) == 2)
            b = v;
    }
    // If one node lies on the other's path to the root, the subtrees are nested and cannot serve
    // as two separate markers.
    for (std::uint32_t v = a; parent[v] != v; v = parent[v])
        if (v == b)
            return 8;
    for (std::uint32_t v = b; parent[v] != v; v = parent[v])
        if (v == a)
            return 7;
    nodes[0] = a;
    nodes[1] = b;
    return 0;
}

void labelMarkerSubtrees(const std::uint32_t nodes[2], const MaxTree& tree, vorl::VoxelVector<std::int8_t>& marker)
{
    const std::size_t N = tree.size();
    marker.resize(N);
    // -1 means not labelled yet. Only the root and the two nodes get a value up front; the rest
    // inherit from their parent, and the check below keeps the nodes' own marks from being
    // overwritten.
    std::fill(marker.begin(), marker.end(), std::int8_t(-1));
    marker[tree.order[0]] = 0;
    marker[nodes[0]] = 1;
    marker[nodes[1]] = 2;
    // Root first: every parent is labelled before its children.
    for (std::size_t k = 1; k < N; ++k) {
        const std::uint32_t v = tree.order[k];
        if (marker[v] < 0)
            marker[v] = marker[tree.parent[v]];
    }
}

bool sortByDistance(const float* distance, std::size_t n, vorl::VoxelVector<std::uint32_t>& order,
                    vorl::Progress* progress)
{
    // As a float, 2^25 - 1 rounds up to 2^25, so the comparison sends distances from 2^25 on to
    // the last bin and keeps the integer conversion in range. Negative values and NaN fall into
    // bin 0.
    constexpr std::uint32_t lastBin = (std::uint32_t(1) << 25) - 1;
    const auto bin = [distance](std::size_t i) {
        const float d = distance[i];
        return d >= float(lastBin) ? lastBin : d > 0 ? std::uint32_t(d) : 0u;
    };
    std::uint32_t top = 0;
    for (std::size_t i = 0; i < n; ++i)
        top = std::max(top, bin(i));
    // Only as many bins as the largest distance needs.
    std::vector<std::uint32_t> count(std::size_t(top) + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        ++count[bin(i)];
    if (progress && progress->canceled())
        return false;
    if (progress)
        progress->report(0.3);
    // Turns the counts into the first output position of each bin. Distances 4, 0, 1.5, 0 give
    // counts 2, 1, 0, 0, 1 and starts 0, 2, 3, 3, 3.
    std::uint32_t sum = 0;
    for (std::uint32_t& c : count) {
        const std::uint32_t k = c;
        c = sum;
        sum += k;
    }
    if (progress && progress->canceled())
        return false;
    if (progress)
        progress->report(0.6);
    order.resize(n);
    // Each placement moves its bin's start one on, and ascending i keeps equal bins in index
    // order. The example above yields the order 1, 3, 2, 0.
    for (std::size_t i = 0; i < n; ++i)
        order[count[bin(i)]++] = std::uint32_t(i);
    if (progress && !progress->canceled())
        progress->report(1.0);
    return !(progress && progress->canceled());
}

int assignParts(vorl::TImageDataset<int, 3>& image, const vorl::VoxelVector<std::int8_t>& marker, int labelA,
                int maxLabel, const float* distance, vorl::VoxelVector<std::uint32_t>& order, std::uint32_t seedA,
                std::uint32_t seedB, vorl::Progress* progress)
{
    const std::size_t* d = image.dimensions();
    const std::ptrdiff_t X = std::ptrdiff_t(d[0]), XY = X * std::ptrdiff_t(d[1]);
    const std::size_t N = d[0] * d[1] * d[2];
    int* P = image.blocks.front().voxels.data();
    const int labelB = maxLabel + 1, undecided = maxLabel + 2;
    std::size_t countA = 0, countB = 0, open = 0;
    // Each voxel is tested once before it is rewritten, so a labelA equal to 1 is not picked up
    // again.
    for (std::size_t v = 0; v < N; ++v) {
        if (P[v] != 1)
            continue;
        if (marker[v] == 1) {
            P[v] = labelA;
            ++countA;
        } else if (marker[v] == 2) {
            P[v] = labelB;
            ++countB;
        } else {
            P[v] = undecided;
            ++open;
        }
    }
    // With open voxels left, an empty side is no reason to stop here, because the region pass can
    // still fill it.
    if (open == 0 && (countA == 0 || countB == 0))
        return 5;

    RangeProgress sorting(progress, 0.0, 0.3);
    if (open && sortByDistance(distance, N, order, sorting.get())) {
        std::vector<std::uint32_t> list;
        for (std::size_t k = 0; k < N; ++k) {
            const std::uint32_t v = order[k];
            if (P[v] == undecided && marker[v] == 0)
                list.push_back(v);
        }
        // Index offsets of the 26 neighbours. The background border keeps a segment voxel's
        // neighbours inside the image.
        std::ptrdiff_t offsets[26];
        int o = 0;
        for (std::ptrdiff_t dz = -1; dz <= 1; ++dz)
            for (std::ptrdiff_t dy = -1; dy <= 1; ++dy)
                for (std::ptrdiff_t dx = -1; dx <= 1; ++dx)
                    if (dx || dy || dz)
                        offsets[o++] = dz * XY + dy * X + dx;
        // Largest distance first; a label set here is seen by the voxels after.
        for (std::size_t k = list.size(); k-- > 0;) {
            const std::ptrdiff_t v = list[k];
            // The voxel's own distance is not compared, so the best neighbour may be lower than
            // the voxel itself. On a tie the first offset wins.
            float best = -1.0f;
            std::ptrdiff_t bestVoxel = v;
            for (const std::ptrdiff_t off : offsets) {
                const std::ptrdiff_t n = v + off;
                if (n >= 0 && n < std::ptrdiff_t(N) && distance[n] > best) {
                    best = distance[n];
                    bestVoxel = n;
                }
            }
            // Background never passes its 0 on to a voxel of the segment.
            const int l = P[bestVoxel];
            // A voxel whose best neighbour is itself undecided stays open and is left to the
            // region pass.
            if (l != undecided && l != 0) {
                P[v] = l;
                --open;
            }
        }
    }
    if (progress && progress->canceled())
        return 1;
    if (open) {
        RangeProgress regions(progress, 0.3, 1.0);
        if (!assignUndecidedRegions(image, seedA, seedB, labelA, maxLabel, regions.get())
            || (progress && progress->canceled()))
            return 1;
        P = image.blocks.front().voxels.data();  // the region pass swaps the buffer
    } else if (progress) {
        progress->report(1.0);
    }
    // Two different nonzero values anywhere prove that a split exists, so the scan stops at the
    // second one.
    int first = 0;
    for (std::size_t v = 0; v < N; ++v) {
        if (!P[v])
            continue;
        if (!first)
            first = P[v];
        else if (P[v] != first)
            return 0;
    }
    return 6;
}

bool assignUndecidedRegions(vorl::TImageDataset<int, 3>& image, std::uint32_t seedA, std::uint32_t seedB, int labelA,
                            int maxLabel, vorl::Progress* progress)
{
    const std::size_t* d = image.dimensions();
    const std::size_t X = d[0], XY = X * d[1], N = XY * d[2];
    auto& voxels = image.blocks.front().voxels;
    vorl::VoxelVector<int> regions;
    regions.resize(N);
    std::int32_t n = 0;
    if (!RegionLabelling::labelNonZeroRegions<int>(voxels.data(), d, regions.data(), n, nullptr))
        return false;
    if (progress && progress->canceled())
        return false;
    if (progress)
        progress->report(0.5);
    // From here the image holds region numbers instead of labels, and the seeds' regions must be
    // read after this swap.
    voxels.swap(regions);
    regions = {};
    image.setMinMaxValue(1.0, 0.0);
    const int* P = voxels.data();
    const std::int32_t regA = P[seedA], regB = P[seedB];

    // Faces between two regions, once per face, as (larger, smaller) pairs.
    std::vector<std::uint64_t> faces;
    for (std::size_t j = 0; j < N; ++j) {
        const std::int32_t a = P[j];
        if (a <= 0)
            continue;
        // Looking only forward along each axis meets every face once. A step past a row's end
        // starts from a border voxel, which is background and already skipped.
        for (const std::size_t step : {XY, std::size_t(1), X}) {
            if (j + step >= N)
                continue;
            const std::int32_t b = P[j + step];
            if (b > 0 && b != a)
                faces.push_back(std::uint64_t(std::max(a, b)) << 32 | std::uint32_t(std::min(a, b)));
        }
    }
    std::sort(faces.begin(), faces.end());
    struct Edge {
        std::int32_t a, b, count;
    };
    std::vector<Edge> edges;
    // Equal keys are adjacent after the sort, so the run length is the number of shared faces.
    // Three keys for regions 5 and 3 become the edge 5, 3 with count 3.
    for (std::size_t i = 0; i < faces.size();) {
        std::size_t j = i;
        while (j < faces.size() && faces[j] == faces[i])
            ++j;
        edges.push_back({std::int32_t(faces[i] >> 32), std::int32_t(faces[i] & 0xFFFFFFFFu), std::int32_t(j - i)});
        i = j;
    }
    faces = {};
    // Most faces first; ties in pair order.
    std::stable_sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.count > r.count; });
    Sets sets{std::size_t(n)};
    for (const Edge& e : edges)
        sets.join(e.a, e.b, regA, regB);
    edges = {};
    // Then the pairs without contact, a ascending and b below it: every
    // region joins the first earlier set it may. Earlier regions lie in at
    // most two sets (the two sides), so two candidates suffice.
    std::vector<std::int32_t> firsts;
    // firsts keeps one representative per distinct set. With three regions that do not touch and
    // seeds in 1 and 3, region 2 joins 1, region 3 is refused by 1, and firsts ends as 1 and 3.
    for (std::int32_t a = 1; a <= n; ++a) {
        for (const std::int32_t b : firsts)
            sets.join(a, b, regA, regB);
        std::vector<std::int32_t> kept;
        for (const std::int32_t b : firsts)
            if (std::none_of(kept.begin(), kept.end(), [&](std::int32_t k) { return sets.find(k) == sets.find(b); }))
                kept.push_back(b);
        if (std::none_of(kept.begin(), kept.end(), [&](std::int32_t k) { return sets.find(k) == sets.find(a); }))
            kept.push_back(a);
        firsts.swap(kept);
    }
    if (progress && progress->canceled())
        return false;
    if (progress)
        progress->report(0.6);
    // If both seeds ended in one set, the first test below wins, their voxels take labelA, and
    // assignParts can report a single label.
    const std::int32_t rootA = sets.find(regA), rootB = sets.find(regB);
    int* out = voxels.data();
    for (std::size_t q = 0; q < N; ++q) {
        if (out[q] <= 0)
            continue;
        const std::int32_t r = sets.find(out[q]);
        if (r == rootA)
            out[q] = labelA;
        else if (r == rootB)
            out[q] = maxLabel + 1;
    }
    if (progress && !progress->canceled())
        progress->report(1.0);
    return true;
}

}  // namespace separation
