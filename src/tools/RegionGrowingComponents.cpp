/*
 * Splits each wave of a labelled volume into 26-connected pieces and gives the pieces component
 * labels that carry on from wave to wave. The voxels are sorted by wave, then each wave is joined
 * into pieces by union-find, each piece looks up a parent label in the wave before, and a parent
 * shared by several pieces makes them take new labels. Waves must be handled in ascending order,
 * because the parent lookup reads labels written in the previous round. The work runs on a copy
 * with a one-voxel border, and the result goes to the handler's own dataset, replaced on each
 * extraction.
 */
#include "tools/RegionGrowingComponents.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "dataset/TImageDataset.h"

namespace IRGAH {

namespace {

using Labels = vorl::TImageDataset<std::uint16_t, 3>;

// One bit per index, packed in 64-bit words; the size is rounded up, so 65 bits take two words.
// Indices are not checked and must be below n.
class BitSet {
public:
    explicit BitSet(std::uint64_t n) : words((n + 63) / 64, 0) {}
    bool test(std::uint64_t i) const { return (words[i >> 6] >> (i & 63)) & 1; }
    void set(std::uint64_t i) { words[i >> 6] |= std::uint64_t(1) << (i & 63); }
    void reset(std::uint64_t i) { words[i >> 6] &= ~(std::uint64_t(1) << (i & 63)); }

private:
    std::vector<std::uint64_t> words;
};

}  // namespace

ComponentHandler::ComponentHandler()
{
    componentDataset = new Labels();
}

ComponentHandler::~ComponentHandler()
{
    if (componentDataset)
        componentDataset->UnRegister();
}

std::uint16_t ComponentHandler::getHighestComponent() const
{
    if (!componentDataset || componentDataset->isEmpty())
        return 0;
    const double m = componentDataset->getMaxValue();
    // Written as a negation so that NaN, for which m >= 0.0 is false, also gives 0.
    if (!(m >= 0.0))
        return 0;
    return std::uint16_t(std::min(m, 65535.0));
}

// The waves are sorted once into buckets of voxel indices (ascending within
// each wave), so each wave costs as much as its own voxels and their
// neighbours rather than a scan of the whole volume.
void ComponentHandler::extractComponents(const Labels* waveDataset, std::uint16_t highestWave)
{
    if (componentDataset)
        componentDataset->UnRegister();
    componentDataset = new Labels();
    // The entry for wave 0 is a placeholder, so that the index is the wave number.
    componentsPerWave.assign(1, 0);
    componentCount = 0;
    if (!waveDataset)
        return;
    const std::size_t extent[3] = {waveDataset->extent[0], waveDataset->extent[1], waveDataset->extent[2]};
    componentDataset->setDimensions(extent);
    componentDataset->worldEmbedding = waveDataset->worldEmbedding;
    // Set ahead of the early returns below, which leave the range at 0 to 0.
    componentDataset->setMinMaxValue(0.0, 0.0);
    if (waveDataset->isEmpty() || componentDataset->isEmpty())
        return;

    const std::uint64_t nx = extent[0], ny = extent[1], nz = extent[2];
    // The border of zeros lets all 26 neighbours of an inner voxel be read without a bounds test.
    const std::uint64_t px = nx + 2, py = ny + 2, pz = nz + 2;
    // Voxel indices are kept in 32 bits from here on. A larger volume returns with its dimensions
    // set but no components extracted.
    if (px * py >= (std::uint64_t(1) << 32) || px * py * pz >= (std::uint64_t(1) << 32))
        return;
    const std::uint64_t total = px * py * pz;
    // An int, so that the loops up to and including the last wave end even at 65535, where a
    // 16-bit counter would wrap to 0.
    const int last = highestWave;

    // The padded copy (border 0, waves past the highest dropped), counted by
    // wave on the way.
    std::vector<std::uint16_t> waves(total, 0);
    std::vector<std::uint64_t> first(std::size_t(last) + 2, 0);
    const std::uint16_t* in = waveDataset->blocks.front().voxels.data();
    for (std::uint64_t z = 0; z < nz; ++z)
        for (std::uint64_t y = 0; y < ny; ++y) {
            const std::uint16_t* src = in + (z * ny + y) * nx;
            // Shifts by one in each direction: with nx = ny = 2, input voxel (0, 0, 0) lands at (1
            // * 4 + 1) * 4 + 1 = 21.
            std::uint16_t* dst = waves.data() + ((z + 1) * py + y + 1) * px + 1;
            for (std::uint64_t x = 0; x < nx; ++x) {
                const std::uint16_t w = src[x] <= highestWave ? src[x] : 0;
                dst[x] = w;
                ++first[w];
            }
        }
    // Bucket starts by wave; wave 0 is not collected.
    std::uint64_t sum = 0;
    // Turns counts into starts: 3 voxels in wave 1 and 2 in wave 2 give first[1] = 0, first[2] = 3
    // and the end first[3] = 5. Wave w then occupies first[w] up to, not including, first[w + 1].
    for (int w = 1; w <= last; ++w) {
        const std::uint64_t c = first[w];
        first[w] = sum;
        sum += c;
    }
    first[std::size_t(last) + 1] = sum;
    first[0] = 0;
    // Written before read: no zero fill.
    std::unique_ptr<std::uint32_t[]> order(new std::uint32_t[sum]);
    {
        // The write positions advance in a copy, since the starts in first are still needed for
        // each wave.
        std::vector<std::uint64_t> next(first.begin(), first.end());
        for (std::uint64_t z = 1; z + 1 < pz; ++z)
            for (std::uint64_t y = 1; y + 1 < py; ++y) {
                const std::uint64_t row = (z * py + y) * px;
                for (std::uint64_t x = 1; x + 1 < px; ++x) {
                    const std::uint16_t w = waves[row + x];
                    if (w != 0)
                        order[next[w]++] = std::uint32_t(row + x);
                }
            }
    }

    // Neighbour offsets in raster order of the 3x3x3 block: z-1 plane first,
    // y-1 row first, x-1 first.
    std::int64_t offsets[26];
    {
        int k = 0;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy || dz)
                        offsets[k++] = dx + std::int64_t(px) * (dy + std::int64_t(py) * dz);
    }

    // The 13 neighbours with a smaller index. Each adjacent pair is thus met once, from its later
    // voxel.
    std::int64_t backward[13];
    {
        int k = 0;
        for (std::int64_t off : offsets)
            if (off < 0)
                backward[k++] = off;
    }
    std::vector<std::uint16_t> labels(total, 0);
    // Left uninitialised: an entry is read only for voxels of the current wave that come earlier
    // in order, and those have been written by then.
    std::unique_ptr<std::uint32_t[]> forestStorage(new std::uint32_t[total]);
    std::uint32_t* forest = forestStorage.get();
    // Follows links to the root and halves the path on the way: in the chain 9, 7, 4, 2 a search
    // from 9 links 9 directly to 4.
    auto findRoot = [forest](std::uint32_t v) {
        while (forest[v] != v) {
            forest[v] = forest[forest[v]];
            v = forest[v];
        }
        return v;
    };
    std::vector<std::uint32_t> roots, pieceOf;
    std::vector<std::size_t> stackPositions;
    BitSet searched(total);
    std::vector<std::uint32_t> members, stack, touched;
    std::vector<std::size_t> componentStart;
    std::vector<std::uint16_t> parents;
    std::vector<std::uint32_t> parentCount(65536, 0);

    for (int w = 1; w <= last; ++w) {
        const std::uint16_t wave = std::uint16_t(w);
        // Pieces by union-find over the neighbours earlier in index order;
        // each root is its piece's smallest index, so numbering the roots in
        // ascending order numbers the pieces by their smallest index.
        const std::uint64_t begin = first[w], end = first[w + 1];
        for (std::uint64_t i = begin; i < end; ++i) {
            const std::uint32_t v = order[i];
            std::uint32_t rv = v;
            forest[v] = v;
            for (std::int64_t off : backward) {
                const std::uint32_t n = std::uint32_t(std::int64_t(v) + off);
                if (waves[n] != wave)
                    continue;
                std::uint32_t rn = findRoot(n);
                rv = findRoot(rv);
                if (rn == rv)
                    continue;
                // The larger root goes under the smaller: for roots 20 and 5, forest[20] becomes
                // 5.
                if (rn < rv)
                    std::swap(rn, rv);
                forest[rn] = rv;
            }
        }
        roots.clear();
        pieceOf.resize(end - begin);
        for (std::uint64_t i = begin; i < end; ++i) {
            const std::uint32_t v = order[i];
            const std::uint32_t r = findRoot(v);
            std::uint32_t piece;
            // Voxels come in ascending order, so a root is met before the rest of its piece. That
            // keeps roots sorted and guarantees that the binary search below finds r.
            if (r == v) {
                piece = std::uint32_t(roots.size());
                roots.push_back(v);
            } else {
                piece = std::uint32_t(std::lower_bound(roots.begin(), roots.end(), r) - roots.begin());
            }
            pieceOf[i - begin] = piece;
        }
        // Members grouped by piece, each group ascending.
        componentStart.assign(roots.size() + 1, 0);
        // A counting sort: counts are stored one place up, so pieces of 2 and 3 voxels give the
        // starts 0, 2, 5 after summing.
        for (std::uint32_t piece : pieceOf)
            ++componentStart[piece + 1];
        for (std::size_t c = 1; c < componentStart.size(); ++c)
            componentStart[c] += componentStart[c - 1];
        members.resize(end - begin);
        {
            // Borrows a vector that lives across the waves as write positions.
            std::vector<std::size_t>& fill = stackPositions;
            fill.assign(componentStart.begin(), componentStart.end() - 1);
            for (std::uint64_t i = begin; i < end; ++i)
                members[fill[pieceOf[i - begin]]++] = order[i];
        }
        // The end entry is taken off only to count the pieces, then put back, because
        // componentStart[c + 1] is read for the last piece too.
        componentStart.pop_back();
        const std::size_t count = componentStart.size();
        componentStart.push_back(members.size());
        // Only the reported number is capped; the loops below still run over all count pieces.
        componentsPerWave.push_back(std::uint16_t(std::min<std::size_t>(count, 65535)));

        // Parent: the label of the first voxel of the wave before met by a
        // depth-first search from the piece's smallest index.
        parents.assign(count, 0);
        if (w > 1) {
            const std::uint16_t before = std::uint16_t(w - 1);
            for (std::size_t c = 0; c < count; ++c) {
                const std::uint32_t startVoxel = members[componentStart[c]];
                touched.assign(1, startVoxel);
                searched.set(startVoxel);
                stack.assign(1, startVoxel);
                bool found = false;
                // Stops at the first hit in search order, which need not be the nearest one. A
                // piece that touches no voxel of the wave before keeps parent 0.
                while (!stack.empty() && !found) {
                    const std::uint32_t u = stack.back();
                    stack.pop_back();
                    for (std::int64_t off : offsets) {
                        const std::uint32_t n = std::uint32_t(std::int64_t(u) + off);
                        const std::uint16_t nw = waves[n];
                        if (nw == before) {
                            parents[c] = labels[n];
                            found = true;
                            break;
                        }
                        if (nw == wave && !searched.test(n)) {
                            searched.set(n);
                            // Popped voxels leave the stack, so this list remembers which bits to
                            // clear.
                            touched.push_back(n);
                            stack.push_back(n);
                        }
                    }
                }
                // Clears just the bits that were set, so a piece costs its own search and not a
                // pass over the volume.
                for (std::uint32_t t : touched)
                    searched.reset(t);
            }
        }
        for (std::uint16_t p : parents)
            ++parentCount[p];
        for (std::size_t c = 0; c < count; ++c) {
            std::uint16_t label;
            // A parent with a single piece passes its label on; wave 1 takes new labels
            // throughout. With componentCount at 5 and parents 2, 2, 5, the pieces get 6, 7 and 5.
            if (parentCount[parents[c]] < 2 && w != 1) {
                label = parents[c];
            } else {
                // The count stays at 65535 once reached, and later new pieces share that label
                // instead of wrapping to 0.
                if (componentCount < std::numeric_limits<std::uint16_t>::max())
                    ++componentCount;
                label = componentCount;
            }
            for (std::size_t m = componentStart[c]; m < componentStart[c + 1]; ++m)
                labels[members[m]] = label;
        }
        // Resets only the entries used, leaving the table at zero for the next wave.
        for (std::uint16_t p : parents)
            parentCount[p] = 0;
    }

    std::uint16_t* out = componentDataset->blocks.front().voxels.data();
    // Starting from opposite extremes, the first voxel sets both; the volume is not empty here.
    std::uint16_t lo = std::numeric_limits<std::uint16_t>::max(), hi = 0;
    for (std::uint64_t z = 0; z < nz; ++z)
        for (std::uint64_t y = 0; y < ny; ++y) {
            // Same shift as on the way in, so the border is left out of the result and of its
            // range.
            const std::uint16_t* src = labels.data() + ((z + 1) * py + y + 1) * px + 1;
            std::uint16_t* dst = out + (z * ny + y) * nx;
            for (std::uint64_t x = 0; x < nx; ++x) {
                dst[x] = src[x];
                lo = std::min(lo, src[x]);
                hi = std::max(hi, src[x]);
            }
        }
    componentDataset->setMinMaxValue(lo, hi);
}

}  // namespace IRGAH
