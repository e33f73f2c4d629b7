/*
 * Builds a tree over the voxels of an image in which each voxel's parent has an equal or lower
 * value, up to one root that is its own parent. The volume is cut into slabs of slices;
 * buildDomain makes a tree of each slab in parallel, then connect joins the trees across the slab
 * borders, level by level. Last, canonicalizeTree points parents at one representative per level
 * and writes order with parents before children. The steps after buildDomain read only val and
 * parent.
 */
#include "tools/separation/MaxTree.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/ParallelFor.h"
#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "tools/separation/UnionFind.h"

namespace separation {

namespace {

// Marks voxels not yet reached in zpar, which is why the constructor refuses images whose indices
// could take this value.
constexpr std::uint32_t unset = 0xFFFFFFFFu;
constexpr std::size_t bins = 65536;

// Slices [z0, z1) of the image.
struct Domain {
    std::size_t z0, z1;
};

struct Builder {
    const unsigned short* val;
    std::uint32_t* parent;
    std::size_t X, Y, Z, XY, N;
    // Per domain, its voxels by ascending value, equal values by index.
    vorl::VoxelVector<std::uint32_t> sorted;
    vorl::VoxelVector<std::uint32_t> zpar, lowest;
    vorl::VoxelVector<std::uint8_t> rank;

    // Counting sort. The running sum starts at the slab's first index, so slabs fill separate
    // ranges of the shared array. Values 5, 3, 5 at voxels 0 to 2 give start 0 for 3 and 1 for 5,
    // hence sorted = 1, 0, 2.
    void sortDomain(const Domain& d)
    {
        const std::size_t first = d.z0 * XY, last = d.z1 * XY;
        std::vector<std::uint32_t> count(bins, 0);
        for (std::size_t i = first; i < last; ++i)
            ++count[val[i]];
        std::uint32_t sum = std::uint32_t(first);
        for (std::size_t b = 0; b < bins; ++b) {
            const std::uint32_t c = count[b];
            count[b] = sum;
            sum += c;
        }
        for (std::size_t i = first; i < last; ++i)
            sorted[count[val[i]]++] = std::uint32_t(i);
    }

    // Union-find over the domain's voxels by decreasing value, then every
    // parent within the domain made canonical.
    void buildDomain(const Domain& d)
    {
        sortDomain(d);
        const std::size_t first = d.z0 * XY, last = d.z1 * XY;
        // Voxels come in value order, scattered over the slab: their
        // neighbours' entries are fetched a few voxels ahead.
        constexpr std::size_t ahead = 12;
        for (std::size_t k = last; k-- > first;) {
            if (k >= first + ahead) {
                const std::size_t f = sorted[k - ahead];
                const std::size_t lo = d.z0 * XY, hi = d.z1 * XY - 1;
                __builtin_prefetch(&zpar[f]);
                __builtin_prefetch(&zpar[f >= lo + X ? f - X : lo]);
                __builtin_prefetch(&zpar[f + X <= hi ? f + X : hi]);
                __builtin_prefetch(&zpar[f >= lo + XY ? f - XY : lo]);
                __builtin_prefetch(&zpar[f + XY <= hi ? f + XY : hi]);
            }
            const std::uint32_t p = sorted[k];
            // Two forests grow here: parent is the tree itself, zpar a balanced helper for finding
            // components fast. The helper's root can be any voxel of the component, so lowest
            // records which voxel is the component's root in parent.
            parent[p] = p;
            zpar[p] = p;
            lowest[p] = p;
            std::uint32_t r = p;
            const std::size_t x = p % X, y = (p / X) % Y, z = p / XY;
            std::uint32_t nb[6];
            int count = 0;
            // Only neighbours inside the slab are taken, so slabs built at once do not touch each
            // other's entries; mergeAbove adds the border links.
            if (z > d.z0)
                nb[count++] = std::uint32_t(p - XY);
            if (z + 1 < d.z1)
                nb[count++] = std::uint32_t(p + XY);
            if (y > 0)
                nb[count++] = std::uint32_t(p - X);
            if (y + 1 < Y)
                nb[count++] = std::uint32_t(p + X);
            if (x > 0)
                nb[count++] = p - 1;
            if (x + 1 < X)
                nb[count++] = p + 1;
            for (int o = 0; o < count; ++o) {
                const std::uint32_t n = nb[o];
                // Still unset means a later turn in the order; that neighbour makes the link when
                // its own turn comes.
                if (zpar[n] == unset)
                    continue;
                std::uint32_t t = findRoot(zpar, n);
                if (t == r)
                    continue;
                parent[lowest[t]] = p;
                if (rank[r] < rank[t])
                    std::swap(r, t);
                zpar[t] = r;
                lowest[r] = p;
                if (rank[r] == rank[t])
                    ++rank[r];
            }
        }
        // Ascending order handles a parent before its children, so parent[q] is final when i is
        // reached and one step is enough.
        for (std::size_t k = first; k < last; ++k) {
            const std::uint32_t i = sorted[k];
            const std::uint32_t q = parent[i];
            if (q != i && val[parent[q]] == val[q])
                parent[i] = parent[q];
        }
    }

    std::uint32_t levelRoot(std::uint32_t a)
    {
        // Iterative with path compression: the chain of one level.
        std::uint32_t r = a;
        // Climbs while the value stays the same, ending at the voxel whose parent has another
        // value or at the tree's root.
        while (!(r == parent[r] || val[r] != val[parent[r]]))
            r = parent[r];
        while (a != r && !(a == parent[a] || val[a] != val[parent[a]])) {
            const std::uint32_t next = parent[a];
            parent[a] = r;
            a = next;
        }
        return r;
    }

    // Zips the ancestor chains of voxel i and its upper neighbour j by
    // decreasing value.
    void connect(std::uint32_t i, std::uint32_t j)
    {
        std::uint32_t e = levelRoot(i), x = levelRoot(j);
        if (e != i)
            parent[i] = e;
        if (x != j)
            parent[j] = x;
        std::uint32_t g = x;
        if (val[e] < val[x]) {
            g = e;
            e = x;
        }
        // e is the voxel to attach next and g the head of the other chain, with val[e] >= val[g].
        // If e's parent is lower than g, g is put between them and the old parent heads the other
        // chain. Chains 9, 4, 1 and 7, 2 become 9, 7, 4, 2, 1. Meeting at one voxel ends the loop,
        // as does e being a root.
        while (e != g) {
            const std::uint32_t h = parent[e];
            std::uint32_t k = h;
            if (h != parent[h] && val[h] == val[parent[h]]) {
                k = levelRoot(parent[h]);
                parent[h] = k;
            }
            parent[e] = k;
            if (k == e) {
                parent[e] = g;
                break;
            }
            if (val[k] < val[g]) {
                parent[e] = g;
                e = g;
                g = k;
            } else {
                e = k;
            }
        }
    }

    void mergeAbove(const Domain& d)
    {
        if (d.z1 >= Z)
            return;
        const std::size_t base = (d.z1 - 1) * XY;
        for (std::size_t i = base; i < base + XY; ++i)
            connect(std::uint32_t(i), std::uint32_t(i + XY));
    }
};

// Parents made canonical root first, with an explicit stack: chains of
// millions of voxels are no matter.
void canonicalizeTree(const unsigned short* val, std::uint32_t* parent, std::uint32_t* order, std::size_t N)
{
    std::vector<std::uint8_t> visited(N, 0);
    std::vector<std::uint32_t> chain;
    std::size_t out = 0;
    for (std::size_t s = 0; s < N; ++s) {
        if (visited[s])
            continue;
        std::uint32_t c = std::uint32_t(s);
        // Climbs to the first visited voxel; unwinding then handles the voxel nearest the root
        // first, so its parent's own entry is already final and order gets parents first.
        while (!visited[c]) {
            visited[c] = 1;
            chain.push_back(c);
            c = parent[c];
        }
        while (!chain.empty()) {
            const std::uint32_t i = chain.back();
            chain.pop_back();
            const std::uint32_t p = parent[i];
            const std::uint32_t q = parent[p];
            if (val[q] == val[p])
                parent[i] = q;
            order[out++] = i;
        }
    }
}

}  // namespace

MaxTree::MaxTree(const vorl::TImageDataset<unsigned short, 3>& image, vorl::Progress* progress, unsigned partitions)
{
    const std::size_t* d = image.dimensions();
    for (int a = 0; a < 3; ++a)
        dims[a] = d[a];
    std::size_t N = 0;
    if (!vorl::ImageDataset::voxelCount(d, N) || N == 0 || N >= std::size_t(unset))
        return;
    voxels = N;
    Builder b;
    b.val = image.blocks.front().voxels.data();
    b.X = d[0];
    b.Y = d[1];
    b.Z = d[2];
    b.XY = b.X * b.Y;
    b.N = N;
    parent.resize(N);
    b.parent = parent.data();
    b.sorted.resize(N);
    b.zpar.resize(N);
    std::fill(b.zpar.begin(), b.zpar.end(), unset);
    b.lowest.resize(N);
    b.rank.resize(N);
    std::fill(b.rank.begin(), b.rank.end(), std::uint8_t(0));

    // No more slabs than slices: a slab count above Z would leave voxels
    // outside every slab.
    std::size_t k = partitions ? partitions : vorl::hardwareThreads();
    k = std::max<std::size_t>(1, std::min(k, b.Z));
    // The remainder forms a slab of its own: Z = 10 and k = 4 give c = 2 and a fifth slab [8, 10).
    const std::size_t c = b.Z / k;
    std::vector<Domain> domains;
    for (std::size_t j = 0; j < k; ++j)
        domains.push_back({j * c, (j + 1) * c});
    if (k * c < b.Z)
        domains.push_back({k * c, b.Z});
    const std::size_t S = domains.size();

    vorl::parallelPieces(S, unsigned(S), [&](std::size_t j) { b.buildDomain(domains[j]); });
    b.sorted = {};
    b.zpar = {};
    b.lowest = {};
    b.rank = {};

    // Level r joins the border after every domain whose index has exactly
    // r trailing one bits: the groups of one level share no voxel.
    for (std::size_t level = 0;; ++level) {
        // With S = 5, level 0 joins after slabs 0 and 2, level 1 after 1, level 2 after 3. connect
        // can walk up to the root, so joins that run together must work on separate trees.
        const std::size_t g = (std::size_t(1) << level) - 1;
        if (g >= S)
            break;
        std::vector<std::size_t> list;
        for (std::size_t j = g; j < S; j += std::size_t(1) << (level + 1))
            if (domains[j].z1 < b.Z)
                list.push_back(j);
        if (list.empty())
            break;
        vorl::parallelPieces(list.size(), unsigned(list.size()), [&](std::size_t m) { b.mergeAbove(domains[list[m]]); });
    }

    // A cancel here leaves order unsized and the joined parents not yet canonical.
    if (progress && progress->canceled())
        return;
    if (progress)
        progress->report(0.5);
    order.resize(N);
    canonicalizeTree(b.val, parent.data(), order.data(), N);
    if (progress && !progress->canceled())
        progress->report(1.0);
}

}  // namespace separation
