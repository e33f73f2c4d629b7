#include "tools/regiongrowing/RegionGrowingComponents.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "core/ParallelFor.h"
#include "dataset/TImageDataset.h"
#include "dataset/VoxelMemory.h"

namespace IRGAH {

namespace {

using Labels = vorl::TImageDataset<std::uint16_t, 3>;

// Voxels of a piece of planes the threads take: the runs of 256^3 (some
// three million) were found, joined and written out on one thread in a
// quarter of a second after every growth.
constexpr std::uint64_t pieceVoxels = std::uint64_t(1) << 18;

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

ComponentHandler::ComponentHandler() : componentDataset(vorl::makeDataset<Labels>()) {}

ComponentHandler::~ComponentHandler() = default;

std::uint16_t ComponentHandler::getHighestComponent() const
{
    if (!componentDataset || componentDataset->isEmpty())
        return 0;
    const double m = componentDataset->getMaxValue();
    if (!(m >= 0.0))
        return 0;
    return std::uint16_t(std::min(m, 65535.0));
}

// The pieces of every wave come from one labelling of the whole volume over
// runs: a run is a longest stretch of one row with the same wave number, two
// runs of one wave in neighbouring rows join when they overlap or touch
// diagonally, and union-find over the runs (the smaller run index as root)
// gives each piece its first run, which holds its smallest voxel index.
void ComponentHandler::extractComponents(const Labels* waveDataset, std::uint16_t highestWave)
{
    componentDataset = vorl::makeDataset<Labels>();
    componentsPerWave.assign(1, 0);
    componentCount = 0;
    if (!waveDataset)
        return;
    const std::size_t extent[3] = {waveDataset->extent[0], waveDataset->extent[1], waveDataset->extent[2]};
    componentDataset->setDimensions(extent);
    componentDataset->worldEmbedding = waveDataset->worldEmbedding;
    componentDataset->setMinMaxValue(0.0, 0.0);
    if (waveDataset->isEmpty() || componentDataset->isEmpty())
        return;

    const std::uint64_t nx = extent[0], ny = extent[1], nz = extent[2];
    const std::uint64_t px = nx + 2, py = ny + 2, pz = nz + 2;
    if (px * py >= (std::uint64_t(1) << 32) || px * py * pz >= (std::uint64_t(1) << 32))
        return;
    const std::uint64_t rows = ny * nz;
    const std::uint16_t* in = waveDataset->blocks.front().voxels.data();
    // Waves past the highest count as never reached.
    auto waveAt = [in, highestWave](std::uint64_t i) -> std::uint16_t {
        const std::uint16_t w = in[i];
        return w <= highestWave ? w : 0;
    };

    // Pieces of whole planes, fixed by the volume's size alone.
    const std::uint64_t planeVoxels = nx * ny;
    const std::uint64_t planes =
        planesPerPiece ? planesPerPiece
                       : std::max<std::uint64_t>(1, pieceVoxels / vorl::pieceSizeDivisor / planeVoxels);
    const std::size_t pieces = std::size_t((nz + planes - 1) / planes);
    auto rowsOf = [&](std::size_t k) {
        const std::uint64_t z0 = k * planes, z1 = std::min(nz, z0 + planes);
        return std::pair<std::uint64_t, std::uint64_t>(z0 * ny, z1 * ny);
    };

    // Runs in raster order, rowStart[r] the first run of row r (y + ny * z).
    // Counted first, so that each array is made once at its size (on huge
    // pages) rather than copied as it grows.
    auto forEachRun = [in, nx, highestWave](std::uint64_t r, auto&& take) {
        const std::uint16_t* row = in + r * nx;
        std::uint64_t x = 0;
        while (x < nx) {
            const std::uint16_t w = row[x];
            std::uint64_t e = x + 1;
            while (e < nx && row[e] == w)
                ++e;
            if (w != 0 && w <= highestWave)
                take(x, e, w);
            x = e;
        }
    };
    std::vector<std::uint32_t, vorl::VoxelAllocator<std::uint32_t>> rowStart(rows + 1);
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        const auto [from, to] = rowsOf(k);
        for (std::uint64_t r = from; r < to; ++r) {
            std::uint32_t n = 0;
            forEachRun(r, [&n](std::uint64_t, std::uint64_t, std::uint16_t) { ++n; });
            rowStart[r] = n;
        }
    });
    // Fewer runs than voxels, and the voxels (with a border) below 2^32.
    std::uint32_t runCount = 0;
    for (std::uint64_t r = 0; r < rows; ++r) {
        const std::uint32_t n = rowStart[r];
        rowStart[r] = runCount;
        runCount += n;
    }
    rowStart[rows] = runCount;
    // x of the first and past the last voxel, and the wave of every run.
    std::vector<std::uint32_t, vorl::VoxelAllocator<std::uint32_t>> runBegin(runCount), runEnd(runCount);
    std::vector<std::uint16_t, vorl::VoxelAllocator<std::uint16_t>> runWave(runCount);
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        const auto [from, to] = rowsOf(k);
        std::uint32_t i = rowStart[from];
        for (std::uint64_t r = from; r < to; ++r)
            forEachRun(r, [&](std::uint64_t x, std::uint64_t e, std::uint16_t w) {
                runBegin[i] = std::uint32_t(x);
                runEnd[i] = std::uint32_t(e);
                runWave[i] = w;
                ++i;
            });
    });

    // Union-find over runs; a parent index is never larger than its child's,
    // so each root is its piece's first run whatever order the joins come in.
    std::vector<std::uint32_t, vorl::VoxelAllocator<std::uint32_t>> parent(runCount);
    std::uint32_t* up = parent.data();
    auto findRoot = [up](std::uint32_t v) {
        while (up[v] != v) {
            up[v] = up[up[v]];
            v = up[v];
        }
        return v;
    };
    auto joinRows = [&](std::uint64_t row, std::uint64_t before) {
        std::uint32_t j = rowStart[before];
        const std::uint32_t jEnd = rowStart[before + 1];
        for (std::uint32_t i = rowStart[row]; i < rowStart[row + 1] && j < jEnd; ++i) {
            // Runs of the row before that end left of this run's left
            // neighbour touch no later run of this row either.
            while (j < jEnd && runEnd[j] + 1 <= runBegin[i])
                ++j;
            for (std::uint32_t k = j; k < jEnd && runBegin[k] <= runEnd[i]; ++k) {
                if (runWave[k] != runWave[i])
                    continue;
                std::uint32_t a = findRoot(i), b = findRoot(k);
                if (a == b)
                    continue;
                if (a < b)
                    std::swap(a, b);
                up[a] = b;
            }
        }
    };
    auto joinPlaneBelow = [&](std::uint64_t row, std::uint64_t y) {
        const std::uint64_t below = row - ny;
        if (y > 0)
            joinRows(row, below - 1);
        joinRows(row, below);
        if (y + 1 < ny)
            joinRows(row, below + 1);
    };
    // Each piece joins its own runs (a find from one of them never leaves
    // the piece). Then the pieces join in pairs, the pairs in pairs, and so
    // on: the joins across one seam meet only runs of the two groups it
    // lies between, which no other seam of that round touches.
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        const auto [from, to] = rowsOf(k);
        for (std::uint32_t i = rowStart[from]; i < rowStart[to]; ++i)
            up[i] = i;
        for (std::uint64_t row = from; row < to; ++row) {
            if (rowStart[row] == rowStart[row + 1])
                continue;
            const std::uint64_t y = row % ny;
            if (y > 0)
                joinRows(row, row - 1);
            if (row >= from + ny)
                joinPlaneBelow(row, y);
        }
    });
    for (std::size_t step = 1; step < pieces; step *= 2) {
        const std::size_t seams = (pieces - step + 2 * step - 1) / (2 * step);
        vorl::parallelPieces(seams, 0, [&](std::size_t j) {
            const std::uint64_t from = rowsOf(step * (2 * j + 1)).first;
            for (std::uint64_t y = 0; y < ny; ++y)
                if (rowStart[from + y] != rowStart[from + y + 1])
                    joinPlaneBelow(from + y, y);
        });
    }

    // Pieces numbered by their first run; parent[] then holds each run's
    // piece, since a run's parent was numbered before it.
    std::vector<std::uint32_t> pieceRun;  // first run of each piece
    for (std::uint32_t i = 0; i < runCount; ++i) {
        if (up[i] == i) {
            up[i] = std::uint32_t(pieceRun.size());
            pieceRun.push_back(i);
        } else {
            up[i] = up[up[i]];
        }
    }
    const std::uint32_t* pieceOfRun = up;
    const std::size_t pieceCount = pieceRun.size();

    // Pieces by wave, each wave's in the order of their smallest index.
    const int last = highestWave;
    std::vector<std::uint32_t> waveFirst(std::size_t(last) + 2, 0);
    for (std::uint32_t r : pieceRun)
        ++waveFirst[runWave[r] + 1];
    for (int w = 1; w <= last + 1; ++w)
        waveFirst[std::size_t(w)] += waveFirst[std::size_t(w) - 1];
    std::vector<std::uint32_t> byWave(pieceCount);
    {
        std::vector<std::uint32_t> fill(waveFirst.begin(), waveFirst.end() - 1);
        for (std::uint32_t p = 0; p < pieceCount; ++p)
            byWave[fill[runWave[pieceRun[p]]]++] = p;
    }

    // The run holding voxel (x, row), which must lie in one.
    auto runAt = [&](std::uint64_t x, std::uint64_t row) {
        const std::uint32_t* b = runBegin.data();
        return std::uint32_t(std::upper_bound(b + rowStart[row], b + rowStart[row + 1], std::uint32_t(x)) - b - 1);
    };

    // Neighbour steps in raster order of the 3x3x3 block: z-1 plane first,
    // y-1 row first, x-1 first.
    struct Step {
        int dx, dy, dz;
        std::int64_t offset;
    };
    Step steps[26];
    {
        int k = 0;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy || dz)
                        steps[k++] = Step{dx, dy, dz, dx + std::int64_t(nx) * (dy + std::int64_t(ny) * dz)};
    }

    std::vector<std::uint16_t> pieceLabel(pieceCount, 0);
    BitSet searched(nx * ny * nz);
    std::vector<std::uint32_t> stack, touched;  // input indices, below 2^32 as checked above
    std::vector<std::uint16_t> parents;
    std::vector<std::uint32_t> parentCount(65536, 0);
    for (int w = 1; w <= last; ++w) {
        const std::uint16_t wave = std::uint16_t(w);
        const std::uint32_t begin = waveFirst[std::size_t(w)], end = waveFirst[std::size_t(w) + 1];
        const std::size_t count = end - begin;
        componentsPerWave.push_back(std::uint16_t(std::min<std::size_t>(count, 65535)));

        // Parent: the label of the first voxel of the wave before met by a
        // depth-first search from the piece's smallest index.
        parents.assign(count, 0);
        if (w > 1) {
            const std::uint16_t before = std::uint16_t(w - 1);
            for (std::size_t c = 0; c < count; ++c) {
                const std::uint32_t r = pieceRun[byWave[begin + c]];
                const std::uint64_t row = std::uint64_t(std::upper_bound(rowStart.begin(), rowStart.end(), r) -
                                                        rowStart.begin()) - 1;
                const std::uint32_t startVoxel = std::uint32_t(row * nx + runBegin[r]);
                touched.assign(1, startVoxel);
                searched.set(startVoxel);
                stack.assign(1, startVoxel);
                bool found = false;
                while (!stack.empty() && !found) {
                    const std::uint64_t u = stack.back();
                    stack.pop_back();
                    const std::uint64_t ux = u % nx, urow = u / nx, uy = urow % ny, uz = urow / ny;
                    for (const Step& s : steps) {
                        if ((s.dx < 0 && ux == 0) || (s.dx > 0 && ux + 1 == nx) || (s.dy < 0 && uy == 0) ||
                            (s.dy > 0 && uy + 1 == ny) || (s.dz < 0 && uz == 0) || (s.dz > 0 && uz + 1 == nz))
                            continue;
                        const std::uint64_t n = std::uint64_t(std::int64_t(u) + s.offset);
                        const std::uint16_t nw = waveAt(n);
                        if (nw == before) {
                            parents[c] = pieceLabel[pieceOfRun[runAt(n % nx, n / nx)]];
                            found = true;
                            break;
                        }
                        if (nw == wave && !searched.test(n)) {
                            searched.set(n);
                            touched.push_back(std::uint32_t(n));
                            stack.push_back(std::uint32_t(n));
                        }
                    }
                }
                for (std::uint32_t t : touched)
                    searched.reset(t);
            }
        }
        for (std::uint16_t p : parents)
            ++parentCount[p];
        for (std::size_t c = 0; c < count; ++c) {
            std::uint16_t label;
            if (parentCount[parents[c]] < 2 && w != 1) {
                label = parents[c];
            } else {
                if (componentCount < std::numeric_limits<std::uint16_t>::max())
                    ++componentCount;
                label = componentCount;
            }
            pieceLabel[byWave[begin + c]] = label;
        }
        for (std::uint16_t p : parents)
            parentCount[p] = 0;
    }

    // Every voxel written: runs get their piece's label, the gaps 0.
    std::uint16_t* out = componentDataset->blocks.front().voxels.data();
    struct Range {
        std::uint16_t lo = std::numeric_limits<std::uint16_t>::max(), hi = 0;
        std::uint64_t covered = 0;
    };
    std::vector<Range> ranges(pieces);
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        const auto [from, to] = rowsOf(k);
        Range& m = ranges[k];
        for (std::uint64_t row = from; row < to; ++row) {
            std::uint16_t* dst = out + row * nx;
            std::uint64_t x = 0;
            for (std::uint32_t r = rowStart[row]; r < rowStart[row + 1]; ++r) {
                std::fill(dst + x, dst + runBegin[r], std::uint16_t(0));
                const std::uint16_t l = pieceLabel[pieceOfRun[r]];
                std::fill(dst + runBegin[r], dst + runEnd[r], l);
                m.lo = std::min(m.lo, l);
                m.hi = std::max(m.hi, l);
                m.covered += runEnd[r] - runBegin[r];
                x = runEnd[r];
            }
            std::fill(dst + x, dst + nx, std::uint16_t(0));
        }
    });
    Range all;
    for (const Range& m : ranges) {
        all.lo = std::min(all.lo, m.lo);
        all.hi = std::max(all.hi, m.hi);
        all.covered += m.covered;
    }
    if (all.covered < nx * ny * nz)
        all.lo = 0;
    componentDataset->setMinMaxValue(all.lo, all.hi);
}

}  // namespace IRGAH
