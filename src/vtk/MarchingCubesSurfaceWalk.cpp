// The surface walk of the marching cubes filter, built once: the value and
// mask voxel types reach it through their readers.
#include "vtk/MarchingCubesSurfaceWalk.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkIncrementalPointLocator.h>
#include <vtkPoints.h>

#include "core/DatasetCoordinates.h"
#include "core/ParallelFor.h"
#include "dataset/ImageDataset.h"
#include "dataset/VoxelMemory.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelTypeList.h"
#include "vtk/MarchingCubes.h"
#include "vtk/MarchingCubesCaseTable.h"

namespace krv::mc {

// The filter members the kernel reads and replaces.
struct FilterAccess {
    static vorl::ImageDataset* mask(MarchingCubes& f) { return f.maskDataset.get(); }
    static vorl::ImageDataset* values(MarchingCubes& f) { return f.valueDataset.get(); }
    static const double* range(MarchingCubes& f) { return f.valueRange; }
    static int slabCount(MarchingCubes& f) { return f.slabCount; }
    static int relaxationSteps(MarchingCubes& f) { return f.relaxationSteps; }
    static int threadCount(MarchingCubes& f) { return f.threadCount; }
    static vtkPoints* runPoints(MarchingCubes& f) { return f.runPoints; }
    static void resetLists(MarchingCubes& f)
    {
        f.CrossingPointIds = vtkSmartPointer<vtkIdList>::New();
        f.NonCrossingPointIds = vtkSmartPointer<vtkIdList>::New();
        f.BorderPointIds = vtkSmartPointer<vtkIdList>::New();
    }
    static vtkIdList* crossing(MarchingCubes& f) { return f.CrossingPointIds; }
    static vtkIdList* nonCrossing(MarchingCubes& f) { return f.NonCrossingPointIds; }
    static vtkIdList* border(MarchingCubes& f) { return f.BorderPointIds; }
};

// The value voxels, read through the walk's EdgeValueAccess.
struct ValueVoxels {
    const void* data = nullptr;
    bool present() const { return data != nullptr; }
};

// Shared constants of the walk: for each cube edge its axis and the offset
// of its first corner (edges run from the lower to the higher coordinate).
struct EdgeInfo {
    int axis;
    int dx, dy, dz;
};
constexpr EdgeInfo kEdges[12] = {
    {0, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 0, 1},
    {0, 0, 1, 1}, {1, 0, 0, 1}, {2, 0, 0, 0}, {2, 1, 0, 0}, {2, 0, 1, 0}, {2, 1, 1, 0},
};

enum PointKind { Crossing = 0, NonCrossing = 1, Border = 2 };

// Append-only id store in fixed blocks: growing never moves what is stored,
// and the ids are copied once, into their final array.
class IdBlocks {
public:
    void push(vtkIdType id)
    {
        if (used == kBlock) {
            blocks.emplace_back(new vtkIdType[kBlock]);
            used = 0;
        }
        blocks.back()[used++] = id;
    }
    std::size_t size() const { return blocks.empty() ? 0 : (blocks.size() - 1) * kBlock + used; }
    void copyTo(vtkIdType* out) const
    {
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            const std::size_t n = b + 1 < blocks.size() ? kBlock : used;
            std::memcpy(out, blocks[b].get(), n * sizeof(vtkIdType));
            out += n;
        }
    }
    template <typename F>
    void forEach(F f) const
    {
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            const std::size_t n = b + 1 < blocks.size() ? kBlock : used;
            for (std::size_t i = 0; i < n; ++i)
                f(blocks[b][i]);
        }
    }
    void clear()
    {
        blocks.clear();
        used = kBlock;
    }

private:
    static constexpr std::size_t kBlock = std::size_t(1) << 16;
    std::vector<std::unique_ptr<vtkIdType[]>> blocks;
    std::size_t used = kBlock;
};

// A growing array of plain values on malloc and realloc: a large block
// grows by remapping its pages, without copying them or touching them
// again, and can be handed to a VTK array as it is.
template <typename T>
class GrowArray {
    static_assert(std::is_trivially_copyable<T>::value, "plain values only");

public:
    GrowArray() = default;
    GrowArray(const GrowArray&) = delete;
    GrowArray& operator=(const GrowArray&) = delete;
    GrowArray(GrowArray&& o) noexcept : items(o.items), count(o.count), capacity(o.capacity)
    {
        o.items = nullptr;
        o.count = o.capacity = 0;
    }
    ~GrowArray() { std::free(items); }

    void push_back(const T& v)
    {
        if (count == capacity)
            grow(count + 1);
        items[count++] = v;
    }
    void append(const T* v, std::size_t n)
    {
        if (count + n > capacity)
            grow(count + n);
        std::memcpy(static_cast<void*>(items + count), v, n * sizeof(T));
        count += n;
    }
    std::size_t size() const { return count; }
    const T& operator[](std::size_t i) const { return items[i]; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }
    // The block, now the caller's to free().
    T* release()
    {
        T* p = items;
        items = nullptr;
        count = capacity = 0;
        return p;
    }
    void clear() { std::free(release()); }

private:
    void grow(std::size_t need)
    {
        const std::size_t c = std::max<std::size_t>(need, capacity < 1024 ? 1024 : capacity * 2);
        void* p = std::realloc(static_cast<void*>(items), c * sizeof(T));
        if (p == nullptr)
            throw std::bad_alloc();
        items = static_cast<T*>(p);
        capacity = c;
    }

    T* items = nullptr;
    std::size_t count = 0, capacity = 0;
};

// A point made by a worker: merged into the output, in walk order, after
// every worker is done.
struct ChunkPoint {
    float f[3];
    std::uint8_t kind;
    bool corner;      // rounds onto a voxel corner: merged through the locator
    std::int8_t axis;
    std::int64_t slot;  // cache slot on the chunk's bottom plane, else -1
};

// A run of slabs walked by one worker. Ids are the worker's own running
// point numbers, the first of this chunk being `base`.
struct Chunk {
    std::int64_t first = 0, end = 0;  // slabs [first, end)
    std::int64_t done = 0;            // slabs walked (fewer when aborted)
    vtkIdType base = 0;
    std::size_t corners = 0;  // points that round onto a corner
    std::size_t bottoms = 0;  // points on the bottom plane
    GrowArray<ChunkPoint> points;
    GrowArray<vtkIdType> triangles;
    // The x and y edge caches of the top plane, valid from topStart on: the
    // next chunk's bottom plane points are these.
    std::vector<vtkIdType> topX, topY;
    vtkIdType topStart = 0;
};

class SurfaceWalk {
public:
    SurfaceWalk(MarchingCubes& filter, const EdgeValueAccess& valueAccess, MaskPlaneReader reader,
                vtkIncrementalPointLocator* locator, vtkCellArray* cells)
        : filter(filter), readPlane(reader), locator(locator), cells(cells), valueAccess(valueAccess)
    {
    }

    void run(vtkDataArray* gradients, vtkDataArray* normals);

private:
    bool prepare();
    void allocateCaches();
    void walkSlabs(std::int64_t first, std::int64_t end, int bottom,
                   std::vector<std::uint64_t> (&planes)[2], std::int64_t denominator);
    bool walkInParallel(std::int64_t denominator);
    int walkThreads() const;
    bool walkByRows(std::int64_t denominator);
    const std::uint64_t* bitRow(std::int64_t pz, std::int64_t r) const
    {
        if (pz < 0 || pz > Z + 1 || r < 0 || r > Y + 1)
            return zeroRow.data();
        return bitVolume.data() + static_cast<std::size_t>(pz * (Y + 2) + r) * rowWords;
    }
    std::size_t rowIndex(std::int64_t yi, std::int64_t zi) const
    {
        return static_cast<std::size_t>(zi * (Y + 1) + yi);
    }
    struct RowOutput;
    // The ids of the points cube xi of a row made on its x, y and z edge,
    // less the row's first id (any value where it made none), as three
    // values from 3 xi on: small, so that a slab's records stay near the core.
    using MadeIds = std::uint16_t;
    // The row routines are compiled twice, once for the POPCNT instruction
    // (without it every bit count is a library call), and picked at run time.
    // With `cubesOnly`, `triangles` is the count of the row's cubes with
    // triangles instead.
    void countRow(std::int64_t yi, std::int64_t zi, vtkIdType& points, vtkIdType& triangles,
                  bool cubesOnly = false) const;
    bool emitRow(std::int64_t yi, std::int64_t zi, const RowOutput& out) const;
    struct MaskRow;
    bool emitRowAfter(std::int64_t yi, std::int64_t zi, const RowOutput& out, vtkIdType firstTriangle,
                      const MadeIds* below, MadeIds* here, const MaskRow& slab, vtkIdType& made,
                      vtkIdType& written) const;
    MaskRow maskRow(std::int64_t y, std::int64_t z) const;
    MaskRow maskSlab(std::int64_t z) const;
    MaskRow maskRow(std::int64_t y, const MaskRow& slab) const;
    __attribute__((always_inline)) inline void writeCube(int c, const vtkIdType (&ids)[12], std::int64_t x,
                                                         std::int64_t y, std::int64_t z, vtkIdType*& conn,
                                                         const RowOutput& out, const MaskRow& rule,
                                                         bool& offCorners) const;
    template <typename IdOf>
    __attribute__((always_inline)) inline void placeCubePoints(int c, unsigned edges, IdOf idOf, std::int64_t x,
                                                               std::int64_t y,
                                                               std::int64_t z, const RowOutput& out,
                                                               const MaskRow& rule, bool& offCorners) const;
    __attribute__((always_inline)) inline void countRowBody(std::int64_t yi, std::int64_t zi, vtkIdType& points,
                                                            vtkIdType& triangles, bool cubesOnly) const;
    __attribute__((always_inline)) inline bool emitRowBody(std::int64_t yi, std::int64_t zi,
                                                           const RowOutput& out) const;
#if defined(__x86_64__) && defined(__GNUC__)
    __attribute__((target("popcnt"))) void countRowNative(std::int64_t yi, std::int64_t zi, vtkIdType& points,
                                                          vtkIdType& triangles, bool cubesOnly) const
    {
        countRowBody(yi, zi, points, triangles, cubesOnly);
    }
    __attribute__((target("popcnt"))) bool emitRowNative(std::int64_t yi, std::int64_t zi,
                                                         const RowOutput& out) const
    {
        return emitRowBody(yi, zi, out);
    }
#endif
    void walkChunk(Chunk& chunk, const std::atomic<bool>& abort, std::atomic<std::int64_t>& slabsDone);
    void mergeChunks(std::vector<Chunk>& chunks);
    bool mergeChunksInParallel(std::vector<Chunk>& chunks, int threads);
    void loadPlane(std::int64_t z, std::uint64_t* plane);
    void walkRow(std::int64_t y, std::int64_t z, const std::uint64_t* bottom, const std::uint64_t* top);
    void emitCube(std::int64_t x, std::int64_t y, std::int64_t z, int cubeCase);
    vtkIdType edgePoint(int edge, std::int64_t x, std::int64_t y, std::int64_t z);
    vtkIdType newPoint(std::int64_t i, std::int64_t j, std::int64_t k, int axis);
    bool placePoint(std::int64_t i, std::int64_t j, std::int64_t k, int axis, float (&f)[3], double (&p)[3],
                    PointKind& kind) const;
    // A point's place along an edge of mask values, and whether it stays
    // off the edge's ends in single precision.
    struct MaskAlong {
        float along;
        bool offCorners;
    };
    __attribute__((always_inline)) static inline MaskAlong maskAlong(double t, bool swapped, std::int64_t low);
    bool inGrid(std::int64_t i, std::int64_t j, std::int64_t k) const
    {
        return i >= 0 && i < X && j >= 0 && j < Y && k >= 0 && k < Z;
    }
    bool inValues(std::int64_t i, std::int64_t j, std::int64_t k) const
    {
        const std::int64_t a = i - ox, b = j - oy, c = k - oz;
        return a >= 0 && a < vx && b >= 0 && b < vy && c >= 0 && c < vz;
    }
    std::int64_t valueIndex(std::int64_t i, std::int64_t j, std::int64_t k) const
    {
        return (i - ox) + vx * ((j - oy) + vy * (k - oz));
    }
    void flushTriangles();

    MarchingCubes& filter;
    MaskPlaneReader readPlane;
    vtkIncrementalPointLocator* locator;
    vtkCellArray* cells;

    const vorl::ImageDataset* mask = nullptr;
    const EdgeValueAccess& valueAccess;
    ValueVoxels values;
    std::int64_t X = 0, Y = 0, Z = 0;
    std::int64_t vx = 0, vy = 0, vz = 0;
    std::int64_t ox = 0, oy = 0, oz = 0;
    double lower = 0.5, upper = 1.5;

    std::size_t wordsPerRow = 0;
    std::int64_t px = 0;  // cache row length: X + 2
    // Edge caches: point ids of x and y edges on two planes (by plane
    // parity) and of the z edges of the current slab. An entry is current
    // when its id is not below the point count at the start of the slab
    // that first could have made it, so the caches are never cleared. The
    // five ids of one corner share a record: a cube's edges then meet a few
    // cache lines instead of a dozen scattered over five arrays.
    struct EdgeIds {
        vtkIdType x[2], y[2], z;
    };
    std::vector<EdgeIds> edgeIds;
    vtkIdType planeStart[2] = {0, 0};
    vtkIdType slabStart = 0;

    vtkFloatArray* directPoints = nullptr;
    vtkIdType pointCount = 0;
    vtkIdList* lists[3] = {nullptr, nullptr, nullptr};
    IdBlocks listIds[3];
    GrowArray<vtkIdType> connectivity;

    // The walk numbered from per-row counts: every mask plane as bit rows of
    // rowWords words (one more than a row needs, kept 0, so that a word's
    // successor can always be read), and each cube row's first point and
    // first triangle.
    std::vector<std::uint64_t> bitVolume, zeroRow;
    std::size_t rowWords = 0;
    std::vector<vtkIdType> rowPointFirst, rowTriangleFirst;
    // Set when the values are the bool mask itself: every intersected edge
    // then joins a 0 and a 1, so its point's place and class follow from the
    // mask bits (maskT, maskKind: those of a 0-1 edge inside the grid).
    bool maskValues = false;
    double maskT = 0.5;
    PointKind maskKind = Crossing;

    // Set while a worker walks a chunk: points and triangles go there.
    Chunk* chunk = nullptr;
    std::int64_t chunkBottom = 0;
};

bool SurfaceWalk::prepare()
{
    mask = FilterAccess::mask(filter);
    const vorl::ImageDataset* valueSet = FilterAccess::values(filter);
    const std::size_t* md = mask->dimensions();
    const std::size_t* vd = valueSet->dimensions();
    // The walk indexes with signed 64-bit arithmetic on (extent + 2)^2 caches;
    // grids beyond 32-bit coordinates are not walked.
    constexpr std::size_t limit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 2;
    if (md[0] > limit || md[1] > limit || md[2] > limit)
        return false;
    X = static_cast<std::int64_t>(md[0]);
    Y = static_cast<std::int64_t>(md[1]);
    Z = static_cast<std::int64_t>(md[2]);
    if (mask->isEmpty())
        X = Y = Z = 0;
    values.data = valueAccess.bind(valueSet);
    if (values.present()) {
        vx = static_cast<std::int64_t>(vd[0] > limit ? limit : vd[0]);
        vy = static_cast<std::int64_t>(vd[1] > limit ? limit : vd[1]);
        vz = static_cast<std::int64_t>(vd[2] > limit ? limit : vd[2]);
    }
    const double* r = FilterAccess::range(filter);
    lower = r[0];
    upper = r[1];
    return true;
}

void SurfaceWalk::run(vtkDataArray* gradients, vtkDataArray* normals)
{
    if (FilterAccess::values(filter) == nullptr || FilterAccess::mask(filter) == nullptr)
        return;
    const bool walkable = prepare();
    if (FilterAccess::values(filter) != FilterAccess::mask(filter)) {
        const vorl::DatasetCoordinates o = mask->worldEmbedding.worldToVoxel(
            FilterAccess::values(filter)->worldEmbedding.getDatasetOrigin());
        ox = o[0];
        oy = o[1];
        oz = o[2];
    }
    if (gradients != nullptr || normals != nullptr)
        std::cerr << "Computation of Gradients and Normals currently not supported : " << __FILE__ << ":"
                  << __LINE__ << std::endl;
    FilterAccess::resetLists(filter);
    lists[Crossing] = FilterAccess::crossing(filter);
    lists[NonCrossing] = FilterAccess::nonCrossing(filter);
    lists[Border] = FilterAccess::border(filter);
    if (!walkable)
        return;

    // Points that cannot coincide with another edge's point go straight into
    // the container; the locator merges the rest. Without a known container
    // every point goes through the locator.
    if (vtkPoints* pts = FilterAccess::runPoints(filter)) {
        directPoints = vtkFloatArray::FastDownCast(pts->GetData());
        if (directPoints != nullptr)
            pointCount = pts->GetNumberOfPoints();
    }

    wordsPerRow = static_cast<std::size_t>((X + 2 + 63) / 64);
    px = X + 2;

    // Summed in 64 bits: a huge relaxation step count must not overflow.
    const std::int64_t denominator =
        std::int64_t(FilterAccess::slabCount(filter)) + FilterAccess::relaxationSteps(filter) + 1;
    if (walkByRows(denominator))
        return;
    if (walkInParallel(denominator))
        return;
    allocateCaches();
    const std::size_t planeWords = wordsPerRow * static_cast<std::size_t>(Y + 2);
    std::vector<std::uint64_t> planes[2] = {std::vector<std::uint64_t>(planeWords, 0),
                                            std::vector<std::uint64_t>(planeWords, 0)};
    walkSlabs(0, Z + 1, 0, planes, denominator);
    flushTriangles();
}

void SurfaceWalk::allocateCaches()
{
    const std::size_t cacheSize = static_cast<std::size_t>(px * (Y + 2));
    edgeIds.assign(cacheSize, EdgeIds{{-1, -1}, {-1, -1}, -1});
}

// Walks slabs [first, end) in this thread; `bottom` indexes the plane
// z = first - 1, already loaded. A denominator above 0 reports progress and
// stops on abort per slab.
void SurfaceWalk::walkSlabs(std::int64_t first, std::int64_t end, int bottom,
                               std::vector<std::uint64_t> (&planes)[2], std::int64_t denominator)
{
    // Slab l holds the cubes with lowest z = l - 1; its bottom plane is the
    // top plane of the slab before.
    for (std::int64_t l = first; l < end; ++l) {
        if (denominator > 0) {
            if (filter.GetAbortExecute())
                break;
            filter.UpdateProgress(static_cast<double>(l) / static_cast<double>(denominator));
        }
        const std::int64_t z = l - 1;
        const int top = 1 - bottom;
        loadPlane(z + 1, planes[top].data());
        // Plane z + 1 can first be reached by this slab, plane z by the last.
        planeStart[(z + 2) & 1] = pointCount;
        slabStart = pointCount;
        for (std::int64_t y = -1; y < Y; ++y)
            walkRow(y, z, planes[bottom].data(), planes[top].data());
        bottom = top;
    }
}

// Large grids are cut into runs of slabs that workers walk on their own;
// their points and triangles are then merged in walk order, so that the
// result is the single-threaded one, id for id. False (nothing done) where
// one thread walks.
bool SurfaceWalk::walkInParallel(std::int64_t denominator)
{
    int threads = walkThreads();
    const std::int64_t slabs = Z + 1;
    constexpr std::int64_t minimumSlabs = 8;
    if (threads < 2 || directPoints == nullptr || slabs < 4 * minimumSlabs)
        return false;
    const std::int64_t chunkCount = std::min<std::int64_t>(slabs / minimumSlabs, std::int64_t(threads) * 4);
    threads = static_cast<int>(std::min<std::int64_t>(threads, chunkCount));
    std::vector<Chunk> chunks(static_cast<std::size_t>(chunkCount));
    for (std::int64_t c = 0; c < chunkCount; ++c) {
        chunks[c].first = slabs * c / chunkCount;
        chunks[c].end = slabs * (c + 1) / chunkCount;
    }
    // An abort asked for before the walk (from the first progress report)
    // must stop the workers before their first chunk, as it stops the
    // single-threaded walk before its first slab.
    std::atomic<bool> abort{filter.GetAbortExecute() != 0};
    std::atomic<std::int64_t> slabsDone{0};
    // Walkers with their caches, one per thread at work: a chunk borrows an
    // idle one (or makes one) and gives it back when walked.
    std::mutex idleGuard;
    std::vector<std::unique_ptr<SurfaceWalk>> idle;
    const auto borrow = [&]() {
        {
            std::lock_guard<std::mutex> lock(idleGuard);
            if (!idle.empty()) {
                std::unique_ptr<SurfaceWalk> w = std::move(idle.back());
                idle.pop_back();
                return w;
            }
        }
        auto worker = std::make_unique<SurfaceWalk>(filter, valueAccess, readPlane, nullptr, nullptr);
        worker->mask = mask;
        worker->values = values;
        worker->X = X, worker->Y = Y, worker->Z = Z;
        worker->vx = vx, worker->vy = vy, worker->vz = vz;
        worker->ox = ox, worker->oy = oy, worker->oz = oz;
        worker->lower = lower, worker->upper = upper;
        worker->wordsPerRow = wordsPerRow;
        worker->px = px;
        worker->allocateCaches();
        return worker;
    };
    const auto walk = [&](std::size_t c) {
        if (abort.load())
            return;
        std::unique_ptr<SurfaceWalk> worker = borrow();
        worker->walkChunk(chunks[c], abort, slabsDone);
        std::lock_guard<std::mutex> lock(idleGuard);
        idle.push_back(std::move(worker));
    };
    // Progress and aborts go through the filter on this thread, which owns it.
    const auto report = [&](std::size_t) {
        filter.UpdateProgress(static_cast<double>(slabsDone.load()) / static_cast<double>(denominator));
        if (!filter.GetAbortExecute())
            return true;
        abort.store(true);
        return false;
    };
    vorl::parallelPiecesReporting(chunks.size(), static_cast<unsigned>(threads), walk, report);
    if (filter.GetAbortExecute())
        abort.store(true);
    if (!mergeChunksInParallel(chunks, threads)) {
        mergeChunks(chunks);
        flushTriangles();
    }
    return true;
}

// The common case of the merge, on all threads: every chunk complete, no
// point on a corner (so no point merges with another and no triangle
// collapses) and empty outputs. Every new point then takes the next id in
// walk order, and the chunks' shares of points, triangles and point lists
// are known up front. False (nothing changed) where it does not apply.
bool SurfaceWalk::mergeChunksInParallel(std::vector<Chunk>& chunks, int threads)
{
    if (directPoints == nullptr || cells->GetNumberOfCells() != 0 || pointCount != 0)
        return false;
    for (int k = 0; k < 3; ++k)
        if (lists[k]->GetNumberOfIds() != 0 || listIds[k].size() != 0)
            return false;
    const std::size_t n = chunks.size();
    for (std::size_t c = 0; c < n; ++c) {
        const Chunk& ch = chunks[c];
        if (ch.done != ch.end - ch.first || ch.corners != 0 || (c == 0 && ch.bottoms != 0))
            return false;
    }
    // Every bottom-plane point must have its twin in the chunk below.
    std::atomic<bool> twins{true};
    vorl::parallelPieces(n - 1, static_cast<unsigned>(threads), [&](std::size_t i) {
        const Chunk& below = chunks[i];
        for (const ChunkPoint& q : chunks[i + 1].points)
            if (q.slot >= 0 &&
                (q.axis == 0 ? below.topX : below.topY)[static_cast<std::size_t>(q.slot)] < below.topStart) {
                twins.store(false);
                return;
            }
    });
    if (!twins.load())
        return false;

    std::vector<vtkIdType> pointBase(n + 1, 0), triangleBase(n + 1, 0);
    std::vector<vtkIdType> kindBase[3];
    for (auto& b : kindBase)
        b.assign(n + 1, 0);
    std::vector<std::array<vtkIdType, 3>> kindCount(n, {0, 0, 0});
    vorl::parallelPieces(n, static_cast<unsigned>(threads), [&](std::size_t c) {
        for (const ChunkPoint& q : chunks[c].points)
            if (q.slot < 0)
                ++kindCount[c][q.kind];
    });
    for (std::size_t c = 0; c < n; ++c) {
        const Chunk& ch = chunks[c];
        pointBase[c + 1] = pointBase[c] + static_cast<vtkIdType>(ch.points.size() - ch.bottoms);
        triangleBase[c + 1] = triangleBase[c] + static_cast<vtkIdType>(ch.triangles.size() / 3);
        for (int k = 0; k < 3; ++k)
            kindBase[k][c + 1] = kindBase[k][c] + kindCount[c][k];
    }
    const vtkIdType points = pointBase[n], triangles = triangleBase[n];
    directPoints->SetNumberOfTuples(points);
    float* xyz = directPoints->GetPointer(0);
    vtkIdType* listOut[3];
    for (int k = 0; k < 3; ++k) {
        lists[k]->SetNumberOfIds(kindBase[k][n]);
        listOut[k] = kindBase[k][n] > 0 ? lists[k]->GetPointer(0) : nullptr;
    }
    std::vector<std::vector<vtkIdType>> maps(n);
    vorl::parallelPieces(n, static_cast<unsigned>(threads), [&](std::size_t c) {
        const Chunk& ch = chunks[c];
        std::vector<vtkIdType>& map = maps[c];
        map.assign(ch.points.size(), -1);
        vtkIdType id = pointBase[c];
        vtkIdType at[3] = {kindBase[0][c], kindBase[1][c], kindBase[2][c]};
        for (std::size_t i = 0; i < ch.points.size(); ++i) {
            const ChunkPoint& q = ch.points[i];
            if (q.slot >= 0)
                continue;
            std::memcpy(xyz + 3 * id, q.f, sizeof q.f);
            listOut[q.kind][at[q.kind]++] = id;
            map[i] = id++;
        }
    });
    if (triangles == 0) {
        pointCount = points;
        return true;
    }
    vtkNew<vtkIdTypeArray> offsets;
    offsets->SetNumberOfValues(triangles + 1);
    vtkNew<vtkIdTypeArray> conn;
    conn->SetNumberOfValues(3 * triangles);
    vtkIdType* o = offsets->GetPointer(0);
    vtkIdType* out = conn->GetPointer(0);
    vorl::parallelPieces(n, static_cast<unsigned>(threads), [&](std::size_t c) {
        Chunk& ch = chunks[c];
        std::vector<vtkIdType>& map = maps[c];
        if (c > 0) {
            const Chunk& below = chunks[c - 1];
            const std::vector<vtkIdType>& belowMap = maps[c - 1];
            for (std::size_t i = 0; i < ch.points.size(); ++i) {
                const ChunkPoint& q = ch.points[i];
                if (q.slot >= 0) {
                    const vtkIdType twin = (q.axis == 0 ? below.topX : below.topY)[static_cast<std::size_t>(q.slot)];
                    map[i] = belowMap[static_cast<std::size_t>(twin - below.base)];
                }
            }
        }
        vtkIdType* dst = out + 3 * triangleBase[c];
        for (vtkIdType local : ch.triangles)
            *dst++ = map[static_cast<std::size_t>(local - ch.base)];
        for (vtkIdType t = triangleBase[c]; t < triangleBase[c + 1]; ++t)
            o[t] = 3 * t;
    });
    o[triangles] = 3 * triangles;
    cells->SetData(offsets, conn);
    pointCount = points;
    return true;
}

void SurfaceWalk::walkChunk(Chunk& c, const std::atomic<bool>& abort, std::atomic<std::int64_t>& slabsDone)
{
    chunk = &c;
    chunkBottom = c.first - 1;
    c.base = pointCount;
    // Caches from an earlier chunk hold ids below pointCount: all stale.
    planeStart[0] = planeStart[1] = slabStart = pointCount;
    const std::size_t planeWords = wordsPerRow * static_cast<std::size_t>(Y + 2);
    std::vector<std::uint64_t> planes[2] = {std::vector<std::uint64_t>(planeWords, 0),
                                            std::vector<std::uint64_t>(planeWords, 0)};
    loadPlane(c.first - 1, planes[0].data());
    int bottom = 0;
    for (std::int64_t l = c.first; l < c.end; ++l) {
        if (abort.load(std::memory_order_relaxed))
            break;
        walkSlabs(l, l + 1, bottom, planes, 0);
        bottom = 1 - bottom;
        ++c.done;
        slabsDone.fetch_add(1);
    }
    if (c.done == c.end - c.first) {
        const int parity = static_cast<int>(c.end & 1);
        c.topX.resize(edgeIds.size());
        c.topY.resize(edgeIds.size());
        for (std::size_t s = 0; s < edgeIds.size(); ++s) {
            c.topX[s] = edgeIds[s].x[parity];
            c.topY[s] = edgeIds[s].y[parity];
        }
        c.topStart = planeStart[parity];
    }
    chunk = nullptr;
}

// Numbers the chunks' points in walk order as the single-threaded walk
// does: a bottom-plane point is the one the chunk below made for that edge,
// a point on a corner goes through the locator, all others are appended.
// An aborted chunk ends the merge, as an abort ends the walk.
void SurfaceWalk::mergeChunks(std::vector<Chunk>& chunks)
{
    std::vector<vtkIdType> map, previousMap;
    const Chunk* previous = nullptr;
    for (Chunk& c : chunks) {
        map.assign(c.points.size(), -1);
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const ChunkPoint& q = c.points[i];
            if (q.slot >= 0 && previous != nullptr) {
                const vtkIdType below = (q.axis == 0 ? previous->topX : previous->topY)[static_cast<std::size_t>(q.slot)];
                if (below >= previous->topStart) {
                    map[i] = previousMap[static_cast<std::size_t>(below - previous->base)];
                    continue;
                }
            }
            vtkIdType id;
            if (q.corner) {
                const double d[3] = {q.f[0], q.f[1], q.f[2]};
                if (locator->InsertUniquePoint(d, id) == 0) {
                    map[i] = id;
                    continue;
                }
            } else {
                id = directPoints->InsertNextTypedTuple(q.f);
            }
            map[i] = id;
            listIds[q.kind].push(id);
        }
        for (std::size_t t = 0; t + 2 < c.triangles.size(); t += 3) {
            const vtkIdType a = map[static_cast<std::size_t>(c.triangles[t] - c.base)];
            const vtkIdType b = map[static_cast<std::size_t>(c.triangles[t + 1] - c.base)];
            const vtkIdType d = map[static_cast<std::size_t>(c.triangles[t + 2] - c.base)];
            if (a != b && b != d && a != d) {
                const vtkIdType t3[3] = {a, b, d};
                connectivity.append(t3, 3);
            }
        }
        c.points.clear();
        c.triangles.clear();
        if (c.done < c.end - c.first)
            break;
        if (previous != nullptr) {
            auto* p = const_cast<Chunk*>(previous);
            std::vector<vtkIdType>().swap(p->topX);
            std::vector<vtkIdType>().swap(p->topY);
        }
        previous = &c;
        previousMap.swap(map);
    }
}

void SurfaceWalk::loadPlane(std::int64_t z, std::uint64_t* plane)
{
    const std::size_t n = wordsPerRow * static_cast<std::size_t>(Y + 2);
    std::memset(plane, 0, n * sizeof(std::uint64_t));
    if (z >= 0 && z < Z && X > 0 && Y > 0)
        readPlane(mask, z, plane, wordsPerRow);
}

void SurfaceWalk::walkRow(std::int64_t y, std::int64_t z, const std::uint64_t* bottom,
                             const std::uint64_t* top)
{
    const std::size_t w = wordsPerRow;
    const std::uint64_t* r0 = bottom + static_cast<std::size_t>(y + 1) * w;  // corners 0, 1
    const std::uint64_t* r1 = r0 + w;                                         // corners 3, 2
    const std::uint64_t* r2 = top + static_cast<std::size_t>(y + 1) * w;     // corners 4, 5
    const std::uint64_t* r3 = r2 + w;                                         // corners 7, 6
    // Cube xi (lowest corner x = xi - 1) uses bit positions xi and xi + 1 of
    // the four rows; it has triangles unless all eight bits agree.
    std::uint64_t orNext = r0[0] | r1[0] | r2[0] | r3[0];
    std::uint64_t andNext = r0[0] & r1[0] & r2[0] & r3[0];
    for (std::size_t k = 0; k < w; ++k) {
        const std::uint64_t o = orNext, a = andNext;
        if (k + 1 < w) {
            orNext = r0[k + 1] | r1[k + 1] | r2[k + 1] | r3[k + 1];
            andNext = r0[k + 1] & r1[k + 1] & r2[k + 1] & r3[k + 1];
        } else {
            orNext = andNext = 0;
        }
        const std::uint64_t d = o ^ a;
        const std::uint64_t dNext = orNext ^ andNext;
        const std::uint64_t dShift = (d >> 1) | (dNext << 63);
        const std::uint64_t aShift = (a >> 1) | (andNext << 63);
        std::uint64_t active = d | dShift | (a ^ aShift);
        // The edge records of these cubes were last used a slab ago and are
        // rarely still cached: ask for all of them before the first is
        // needed, so that their misses overlap.
        for (std::uint64_t p = active; p != 0; p &= p - 1) {
            const std::int64_t xi = static_cast<std::int64_t>(k * 64) + __builtin_ctzll(p);
            if (xi > X)
                break;
            const EdgeIds* r = edgeIds.data() + static_cast<std::size_t>((y + 1) * px + xi);
            __builtin_prefetch(r, 1);
            __builtin_prefetch(r + px, 1);
        }
        while (active != 0) {
            const int b = __builtin_ctzll(active);
            active &= active - 1;
            const std::int64_t xi = static_cast<std::int64_t>(k * 64) + b;
            if (xi > X)
                break;
            // Two bits (xi, xi + 1) of each row.
            auto pair = [&](const std::uint64_t* r) -> int {
                std::uint64_t v = r[k] >> b;
                if (b == 63)
                    v |= (k + 1 < w ? r[k + 1] : 0) << 1;
                return static_cast<int>(v & 3u);
            };
            const int p0 = pair(r0), p1 = pair(r1), p2 = pair(r2), p3 = pair(r3);
            const int cubeCase = p0 | ((p1 & 2) << 1) | ((p1 & 1) << 3) | (p2 << 4) | ((p3 & 2) << 5) |
                                 ((p3 & 1) << 7);
            if (cubeCase != 0 && cubeCase != 255)
                emitCube(xi - 1, y, z, cubeCase);
        }
    }
}

void SurfaceWalk::emitCube(std::int64_t x, std::int64_t y, std::int64_t z, int cubeCase)
{
    const std::int8_t* row = marchingCubesCases[cubeCase];
    for (int t = 0; t < 5 && row[3 * t] >= 0; ++t) {
        vtkIdType ids[3];
        for (int k = 0; k < 3; ++k)
            ids[k] = edgePoint(row[3 * t + k], x, y, z);
        if (ids[0] != ids[1] && ids[1] != ids[2] && ids[0] != ids[2])
        {
            if (chunk != nullptr) {
                chunk->triangles.append(ids, 3);
                continue;
            }
            connectivity.append(ids, 3);
        }
    }
}

vtkIdType SurfaceWalk::edgePoint(int edge, std::int64_t x, std::int64_t y, std::int64_t z)
{
    const EdgeInfo& e = kEdges[edge];
    const std::int64_t i = x + e.dx, j = y + e.dy, k = z + e.dz;
    const std::size_t slot = static_cast<std::size_t>((j + 1) * px + (i + 1));
    vtkIdType* cache;
    vtkIdType current;
    if (e.axis == 2) {
        cache = &edgeIds[slot].z;
        current = slabStart;
    } else {
        const int parity = static_cast<int>((k + 1) & 1);
        cache = e.axis == 0 ? &edgeIds[slot].x[parity] : &edgeIds[slot].y[parity];
        current = planeStart[parity];
    }
    if (*cache >= current)
        return *cache;
    const vtkIdType id = newPoint(i, j, k, e.axis);
    *cache = id;
    return id;
}

// Where the point of edge (i, j, k)-axis goes and its class; false when it
// rounds onto a corner of its edge in single precision.
bool SurfaceWalk::placePoint(std::int64_t i, std::int64_t j, std::int64_t k, int axis, float (&f)[3],
                                double (&p)[3], PointKind& kind) const
{
    const std::int64_t lowCorner[3] = {i, j, k};
    std::int64_t highCorner[3] = {i, j, k};
    ++highCorner[axis];
    double t = 0.5;
    bool swapped = false;
    kind = Border;
    const bool bothInGrid = inGrid(i, j, k) && inGrid(highCorner[0], highCorner[1], highCorner[2]);
    // An edge end the value dataset does not hold is placed like an end
    // outside the grid rather than read out of bounds.
    if (bothInGrid && values.present() && inValues(i, j, k) &&
        inValues(highCorner[0], highCorner[1], highCorner[2])) {
        double a, b;
        swapped = valueAccess.read(values.data, valueIndex(i, j, k),
                                   valueIndex(highCorner[0], highCorner[1], highCorner[2]), a, b);
        t = MarchingCubes::edgeInterpolation(a, b, lower, upper);
        kind = ((a > lower && b < upper) || b < lower || a > upper) ? NonCrossing : Crossing;
        if (t == 0.0 || t == 1.0)
            t = (t + 0.05) * 0.95;
    }
    const double pa = static_cast<double>(swapped ? highCorner[axis] : lowCorner[axis]);
    const double pb = static_cast<double>(swapped ? lowCorner[axis] : highCorner[axis]);
    p[0] = static_cast<double>(i);
    p[1] = static_cast<double>(j);
    p[2] = static_cast<double>(k);
    p[axis] = (1.0 - t) * pa + t * pb;
    f[0] = static_cast<float>(p[0]);
    f[1] = static_cast<float>(p[1]);
    f[2] = static_cast<float>(p[2]);
    return f[axis] != static_cast<float>(pa) && f[axis] != static_cast<float>(pb);
}

// Where an edge of mask values (a 0 and a 1) has its point: t from the
// edge's lower end, from its upper end when swapped.
SurfaceWalk::MaskAlong SurfaceWalk::maskAlong(double t, bool swapped, std::int64_t low)
{
    const double pa = static_cast<double>(swapped ? low + 1 : low);
    const double pb = static_cast<double>(swapped ? low : low + 1);
    const float along = static_cast<float>((1.0 - t) * pa + t * pb);
    return MaskAlong{along, along != static_cast<float>(pa) && along != static_cast<float>(pb)};
}

// What the row routines read for placing the points of cube row (y, z),
// copied into each routine: the stores of the points' classes (bytes, which
// may alias anything) then do not force it to be read again per point.
// With mask values, a point's place follows from the mask bit of its
// edge's lower end and whether the edge is inside the grid, and all but x
// is fixed along the row: the places of the row's y and z edges by variant
// (0 an edge not inside, 1 lower end outside the mask, 2 inside) are set
// here. (Not from tables by x: such a table, allocated per run, moved the
// walk's large blocks in the allocator onto fresh pages, which doubled the
// all-core time of a small surface.)
struct SurfaceWalk::MaskRow {
    bool on;  // maskValues
    PointKind kind;
    std::int64_t X;
    double t;
    MaskAlong alongY[3], alongZ[3];
    bool inside[3];  // per axis: the row's edges inside the grid, but for their x
    float y1, z1;    // y + 1, z + 1
    std::int64_t z;  // the slab's
};

SurfaceWalk::MaskRow SurfaceWalk::maskRow(std::int64_t y, std::int64_t z) const
{
    return maskRow(y, maskSlab(z));
}

// The part of a row's MaskRow fixed for all rows of slab z: made once per
// slab, and completed per row by maskRow(y, slab).
SurfaceWalk::MaskRow SurfaceWalk::maskSlab(std::int64_t z) const
{
    MaskRow r{};
    r.on = maskValues;
    if (!maskValues)
        return r;
    r.kind = maskKind;
    r.X = X;
    r.t = maskT;
    r.z = z;
    // An edge not inside the grid takes its midpoint, unswapped.
    r.alongZ[0] = maskAlong(0.5, false, z);
    for (int v = 1; v < 3; ++v)
        r.alongZ[v] = maskAlong(maskT, v == 2, z);
    r.z1 = static_cast<float>(z + 1);
    return r;
}

SurfaceWalk::MaskRow SurfaceWalk::maskRow(std::int64_t y, const MaskRow& slab) const
{
    MaskRow r = slab;
    if (!r.on)
        return r;
    const std::int64_t z = r.z;
    r.alongY[0] = maskAlong(0.5, false, y);
    for (int v = 1; v < 3; ++v)
        r.alongY[v] = maskAlong(maskT, v == 2, y);
    const bool y1In = y + 1 >= 0 && y + 1 < Y, z1In = z + 1 >= 0 && z + 1 < Z;
    r.inside[0] = y1In && z1In;
    r.inside[1] = y >= 0 && y + 1 < Y && z1In;
    r.inside[2] = y1In && z >= 0 && z + 1 < Z;
    r.y1 = static_cast<float>(y + 1);
    return r;
}

vtkIdType SurfaceWalk::newPoint(std::int64_t i, std::int64_t j, std::int64_t k, int axis)
{
    float f[3];
    double p[3];
    PointKind kind;
    const bool offCorners = placePoint(i, j, k, axis, f, p, kind);
    if (chunk != nullptr) {
        const bool onBottom = k == chunkBottom && axis != 2 && chunkBottom >= 0;
        chunk->corners += offCorners ? 0 : 1;
        chunk->bottoms += onBottom ? 1 : 0;
        chunk->points.push_back(ChunkPoint{{f[0], f[1], f[2]}, static_cast<std::uint8_t>(kind), !offCorners,
                                 static_cast<std::int8_t>(axis),
                                 onBottom ? static_cast<std::int64_t>((j + 1) * px + (i + 1)) : -1});
        return pointCount++;
    }
    vtkIdType id;
    if (directPoints != nullptr && offCorners) {
        id = directPoints->InsertNextTypedTuple(f);
        pointCount = id + 1;
    } else {
        const double q[3] = {f[0], f[1], f[2]};
        if (locator->InsertUniquePoint(directPoints != nullptr ? q : p, id) == 0)
            return id;
        if (id + 1 > pointCount)
            pointCount = id + 1;
    }
    listIds[kind].push(id);
    return id;
}

void SurfaceWalk::flushTriangles()
{
    for (int k = 0; k < 3; ++k) {
        const vtkIdType n = static_cast<vtkIdType>(listIds[k].size());
        if (n > 0) {
            const vtkIdType start = lists[k]->GetNumberOfIds();
            lists[k]->SetNumberOfIds(start + n);
            listIds[k].copyTo(lists[k]->GetPointer(start));
        }
        listIds[k].clear();
    }
    const vtkIdType count = static_cast<vtkIdType>(connectivity.size() / 3);
    if (count == 0)
        return;
    if (cells->GetNumberOfCells() == 0) {
        vtkNew<vtkIdTypeArray> offsets;
        offsets->SetNumberOfValues(count + 1);
        vtkIdType* o = offsets->GetPointer(0);
        for (vtkIdType c = 0; c <= count; ++c)
            o[c] = 3 * c;
        vtkNew<vtkIdTypeArray> conn;
        // The walk's own block becomes the array: no copy.
        conn->SetArray(connectivity.release(), 3 * count, 0, vtkAbstractArray::VTK_DATA_ARRAY_FREE);
        cells->SetData(offsets, conn);
    } else {
        vtkIdType tri[3];
        int k = 0;
        for (vtkIdType id : connectivity) {
            tri[k++] = id;
            if (k == 3) {
                cells->InsertNextCell(3, tri);
                k = 0;
            }
        }
    }
    connectivity.clear();
}

int SurfaceWalk::walkThreads() const
{
    const int threads = FilterAccess::threadCount(filter);
    return threads > 0 ? threads : static_cast<int>(vorl::hardwareThreads());
}

// A block for a large output array, released with free(): big ones ask for
// huge pages, so that filling them takes a fraction of the page faults.
inline void* allocateOutput(std::size_t bytes)
{
    constexpr std::size_t huge = std::size_t(2) << 20;
    if (bytes >= 4 * huge) {
        const std::size_t rounded = (bytes + huge - 1) / huge * huge;
        void* p = nullptr;
        if (posix_memalign(&p, huge, rounded) != 0)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(p, rounded, MADV_HUGEPAGE);
#endif
        return p;
    }
    void* p = std::malloc(bytes > 0 ? bytes : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

// Per case: its intersected edges, and the order in its triangle list of
// the points a cube makes itself (those of its edges 6, 5 and 11, on the x,
// y and z edge through corner 6).
struct RowTables {
    std::uint16_t edges[256];
    std::uint8_t rank[256][3];
    std::uint8_t made[256];  // points the cube makes
    RowTables()
    {
        for (int c = 0; c < 256; ++c) {
            made[c] = 0;
            edges[c] = 0;
            rank[c][0] = rank[c][1] = rank[c][2] = 0;
            int next = 0;
            const std::int8_t* row = marchingCubesCases[c];
            for (int i = 0; i < 15 && row[i] >= 0; ++i) {
                const int e = row[i];
                const int axis = e == 6 ? 0 : e == 5 ? 1 : e == 11 ? 2 : -1;
                if (axis >= 0 && (edges[c] & (1u << e)) == 0) {
                    rank[c][axis] = static_cast<std::uint8_t>(next++);
                    made[c] = static_cast<std::uint8_t>(next);
                }
                edges[c] = static_cast<std::uint16_t>(edges[c] | (1u << e));
            }
        }
    }
};
inline const RowTables& rowTables()
{
    static const RowTables tables;
    return tables;
}

// The point of an intersected edge is made by the first cube in walk order
// that holds the edge, the one for which it is edge 6, 5 or 11. For each
// cube edge: the cube row of that cube (0: y - 1 and z - 1, 1: z - 1,
// 2: y - 1, 3: this row), whether it is the cube before in x, and the axis.
struct EdgeSource {
    int row, back, axis;
};
constexpr EdgeSource kEdgeSources[12] = {
    {0, 0, 0}, {1, 0, 1}, {1, 0, 0}, {1, 1, 1}, {2, 0, 0}, {3, 0, 1},
    {3, 0, 0}, {3, 1, 1}, {2, 1, 2}, {2, 0, 2}, {3, 1, 2}, {3, 0, 2},
};

namespace rows {

// Bits p + 1 of a row at bit positions p of word k.
__attribute__((always_inline)) inline std::uint64_t shifted(const std::uint64_t* r, std::size_t k)
{
    return (r[k] >> 1) | (r[k + 1] << 63);
}

__attribute__((always_inline)) inline int bitAt(const std::uint64_t* r, std::int64_t p)
{
    return static_cast<int>((r[p >> 6] >> (p & 63)) & 1u);
}

// The case of a cube from its corner bits as pairs (b, b + 1) of the four
// corner rows, pair q at bits 2q, 2q + 1: the rows (z, y + 1) and
// (z + 1, y + 1) hold the corners in the other order (3, 2 and 7, 6).
struct PairCases {
    std::uint8_t of[256];
    constexpr PairCases() : of()
    {
        for (int n = 0; n < 256; ++n)
            of[n] = static_cast<std::uint8_t>((n & 0x33) | ((n >> 1) & 0x44) | ((n << 1) & 0x88));
    }
};
constexpr PairCases kPairCases;

// One word of a cube row, whose corners are bit rows r[0] .. r[3] (z, y),
// (z, y + 1), (z + 1, y), (z + 1, y + 1): the cubes 64k + b with triangles,
// and each one's case.
struct CubeWord {
    std::uint64_t w[4], s[4];  // the rows' word k, and their bits shifted down by one
    std::uint64_t active;

    __attribute__((always_inline)) CubeWord(const std::uint64_t* const (&r)[4], std::size_t k)
    {
        const std::uint64_t o = r[0][k] | r[1][k] | r[2][k] | r[3][k];
        const std::uint64_t a = r[0][k] & r[1][k] & r[2][k] & r[3][k];
        const std::uint64_t oNext = r[0][k + 1] | r[1][k + 1] | r[2][k + 1] | r[3][k + 1];
        const std::uint64_t aNext = r[0][k + 1] & r[1][k + 1] & r[2][k + 1] & r[3][k + 1];
        // Cube 64k + b has corners at bits b and b + 1 of the four rows: it
        // has triangles unless all eight agree.
        const std::uint64_t d = o ^ a;
        const std::uint64_t aShift = (a >> 1) | (aNext << 63);
        active = d | ((d >> 1) | ((oNext ^ aNext) << 63)) | (a ^ aShift);
        for (int q = 0; q < 4; ++q) {
            w[q] = r[q][k];
            s[q] = shifted(r[q], k);
        }
    }
    __attribute__((always_inline)) int caseAt(int b) const
    {
        // Both bits of a row with one shift, but for the last cube of the
        // word, whose second bits are in the next word.
        if (__builtin_expect(b != 63, 1))
            return kPairCases.of[((w[0] >> b) & 3u) | (((w[1] >> b) & 3u) << 2) | (((w[2] >> b) & 3u) << 4) |
                                 (((w[3] >> b) & 3u) << 6)];
        return static_cast<int>(((w[0] >> b) & 1u) | (((s[0] >> b) & 1u) << 1) | (((s[1] >> b) & 1u) << 2) |
                                (((w[1] >> b) & 1u) << 3) | (((w[2] >> b) & 1u) << 4) | (((s[2] >> b) & 1u) << 5) |
                                (((s[3] >> b) & 1u) << 6) | (((w[3] >> b) & 1u) << 7));
    }
};

// One cube row (padded lowest corner y, z) as the walk of another row reads
// it: its corner rows, and per word of x the points its cubes make (bit b
// set when cube 64k + b makes the point of its x, y or z edge).
struct SourceRow {
    const std::uint64_t* c[4];  // corner rows: (z, y), (z, y + 1), (z + 1, y), (z + 1, y + 1)
    vtkIdType before = 0;       // points of the row's cubes before the current word, plus the row's first id
    std::uint64_t m[3] = {0, 0, 0}, previous[3] = {0, 0, 0};

    __attribute__((always_inline)) void load(std::size_t k)
    {
        previous[0] = m[0];
        previous[1] = m[1];
        previous[2] = m[2];
        const std::uint64_t top = shifted(c[3], k);
        m[0] = c[3][k] ^ top;
        m[1] = shifted(c[2], k) ^ top;
        m[2] = shifted(c[1], k) ^ top;
    }
    __attribute__((always_inline)) void advance()
    {
        before += __builtin_popcountll(m[0]) + __builtin_popcountll(m[1]) + __builtin_popcountll(m[2]);
    }
    __attribute__((always_inline)) int caseAt(std::int64_t x) const
    {
        return bitAt(c[0], x) | (bitAt(c[0], x + 1) << 1) | (bitAt(c[1], x + 1) << 2) | (bitAt(c[1], x) << 3) |
               (bitAt(c[2], x) << 4) | (bitAt(c[2], x + 1) << 5) | (bitAt(c[3], x + 1) << 6) |
               (bitAt(c[3], x) << 7);
    }
    // Id of the point on the `axis` edge made by cube x = 64k + b (back: the
    // cube before it), where `selfCase` is that cube's case if known.
    __attribute__((always_inline)) vtkIdType id(int b, bool back, int axis, std::int64_t x, int selfCase, const RowTables& t) const
    {
        const std::uint64_t low = (std::uint64_t(1) << b) - 1;
        vtkIdType n = before + __builtin_popcountll(m[0] & low) + __builtin_popcountll(m[1] & low) +
                      __builtin_popcountll(m[2] & low);
        int made;
        if (!back) {
            made = static_cast<int>(((m[0] >> b) & 1u) + ((m[1] >> b) & 1u) + ((m[2] >> b) & 1u));
        } else {
            --x;
            if (b > 0)
                made = static_cast<int>(((m[0] >> (b - 1)) & 1u) + ((m[1] >> (b - 1)) & 1u) +
                                        ((m[2] >> (b - 1)) & 1u));
            else
                made = static_cast<int>((previous[0] >> 63) + (previous[1] >> 63) + (previous[2] >> 63));
            n -= made;
        }
        if (made > 1)
            n += t.rank[selfCase >= 0 ? selfCase : caseAt(x)][axis];
        return n;
    }
};

// Calls f(b, xi, case) for cube xi = 64k + b of each of the word's cubes
// with triangles, in x order. f must be inlined (always_inline): a lambda
// does not take the POPCNT target of the row routine it is written in.
template <typename F>
__attribute__((always_inline)) inline void forEachActiveCube(const CubeWord& cubes, std::size_t k, std::int64_t X,
                                                             F&& f)
{
    // The cubes past X are cut from the word once, not tested per cube.
    std::uint64_t active = cubes.active;
    const std::int64_t first = static_cast<std::int64_t>(k * 64);
    if (X - first < 63)
        active &= X < first ? 0 : (std::uint64_t(2) << (X - first)) - 1;
    for (; active != 0; active &= active - 1) {
        const int b = __builtin_ctzll(active);
        f(b, first + b, cubes.caseAt(b));
    }
}

}  // namespace rows

template <typename F, int... Edges>
__attribute__((always_inline)) inline void forEachEdge(F& f, std::integer_sequence<int, Edges...>)
{
    (f(std::integral_constant<int, Edges>()), ...);
}

// Points made and triangles of cube row (y, z) (padded lowest corner).
inline bool hasPopcount()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool native = __builtin_cpu_supports("popcnt");
    return native;
#else
    return false;
#endif
}

void SurfaceWalk::countRow(std::int64_t yi, std::int64_t zi, vtkIdType& points, vtkIdType& triangles,
                           bool cubesOnly) const
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasPopcount())
        return countRowNative(yi, zi, points, triangles, cubesOnly);
#endif
    countRowBody(yi, zi, points, triangles, cubesOnly);
}

bool SurfaceWalk::emitRow(std::int64_t yi, std::int64_t zi, const RowOutput& out) const
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasPopcount())
        return emitRowNative(yi, zi, out);
#endif
    return emitRowBody(yi, zi, out);
}

void SurfaceWalk::countRowBody(std::int64_t yi, std::int64_t zi, vtkIdType& points, vtkIdType& triangles,
                               bool cubesOnly) const
{
    const std::uint64_t* const r[4] = {bitRow(zi, yi), bitRow(zi, yi + 1), bitRow(zi + 1, yi), bitRow(zi + 1, yi + 1)};
    points = 0;
    triangles = 0;
    for (std::size_t k = 0; k < wordsPerRow; ++k) {
        const rows::CubeWord cubes(r, k);
        if (cubes.active == 0)
            continue;
        points += __builtin_popcountll(cubes.w[3] ^ cubes.s[3]) + __builtin_popcountll(cubes.s[2] ^ cubes.s[3]) +
                  __builtin_popcountll(cubes.s[1] ^ cubes.s[3]);
        if (cubesOnly) {
            triangles += __builtin_popcountll(cubes.active);
            continue;
        }
        for (std::uint64_t active = cubes.active; active != 0; active &= active - 1) {
            const int c = cubes.caseAt(__builtin_ctzll(active));
            triangles += marchingCubesTrianglesPerCase[c];
        }
    }
}

struct SurfaceWalk::RowOutput {
    float* xyz;
    std::uint8_t* kinds;
    vtkIdType* connectivity;
    vtkIdType* offsets;
};

// Writes cube (x, y, z) of case c: its triangles at conn, which moves past
// them, and the points it makes, ids[e] being the id of edge e's point.
void SurfaceWalk::writeCube(int c, const vtkIdType (&ids)[12], std::int64_t x, std::int64_t y, std::int64_t z,
                            vtkIdType*& conn, const RowOutput& out, const MaskRow& rule, bool& offCorners) const
{
    const std::int8_t* list = marchingCubesCases[c];
    for (int i = 0; i < 15 && list[i] >= 0; ++i)
        *conn++ = ids[list[i]];
    placeCubePoints(
        c, rowTables().edges[c], [&](auto axis) __attribute__((always_inline)) { return ids[axis == 0 ? 6 : axis == 1 ? 5 : 11]; }, x, y,
        z, out, rule, offCorners);
}

// Places the points cube (x, y, z) of case c (intersected edges `edges`,
// passed in so that the table is not looked up again per cube) makes,
// idOf(axis constant)
// being the id of the one on its edge along that axis, asked only for the
// edges it has.
template <typename IdOf>
void SurfaceWalk::placeCubePoints(int c, unsigned edges, IdOf idOf, std::int64_t x, std::int64_t y, std::int64_t z,
                                  const RowOutput& out, const MaskRow& rule, bool& offCorners) const
{
    // The points this cube makes: x edge 6, y edge 5, z edge 11. The axis
    // is a constant in each, so that the point stays in registers.
    const auto place = [&](auto axisConstant) {
        constexpr int axis = decltype(axisConstant)::value;
        constexpr int edge = axis == 0 ? 6 : axis == 1 ? 5 : 11;
        if ((edges & (1u << edge)) == 0)
            return;
        const vtkIdType id = idOf(axisConstant);
        float f[3];
        PointKind kind;
        const std::int64_t i = axis == 0 ? x : x + 1;
        const std::int64_t j = axis == 1 ? y : y + 1;
        const std::int64_t kk = axis == 2 ? z : z + 1;
        if (rule.on) {
            // The edge's lower end: corner 7 for x, 5 for y, 2 for z.
            const bool lowInside = ((c >> (axis == 0 ? 7 : axis == 1 ? 5 : 2)) & 1) != 0;
            // Inside the grid: both ends, x < X for the x edge's upper one.
            const bool inside = rule.inside[axis] && (axis == 0 ? x >= 0 && x + 1 < rule.X : x + 1 < rule.X);
            const int variant = inside ? 1 + (lowInside ? 1 : 0) : 0;
            const MaskAlong a = axis == 0   ? maskAlong(inside ? rule.t : 0.5, inside && lowInside, x)
                                : axis == 1 ? rule.alongY[variant]
                                            : rule.alongZ[variant];
            kind = inside ? rule.kind : Border;
            f[0] = axis == 0 ? a.along : static_cast<float>(i);
            f[1] = axis == 1 ? a.along : rule.y1;
            f[2] = axis == 2 ? a.along : rule.z1;
            offCorners &= a.offCorners;
        } else {
            double p[3];
            offCorners &= placePoint(i, j, kk, axis, f, p, kind);
        }
        std::memcpy(out.xyz + 3 * id, f, sizeof f);
        out.kinds[id] = static_cast<std::uint8_t>(kind);
    };
    place(std::integral_constant<int, 0>());
    place(std::integral_constant<int, 1>());
    place(std::integral_constant<int, 2>());
}

// emitRow for a walk that goes through the rows in order in one thread:
// the ids of the points made by the row before and by the slab before are
// read from where those rows left them (`below`: slab zi - 1, `here`: this
// slab; row yi at record (yi + 1)(X + 2) + xi + 1), and a cube's own points
// are numbered by a running count, with no bit count per cube. The row's
// first point is rowPointFirst of its row (those of the rows before are
// set), its triangles go from `firstTriangle` on; `made` and `written` are
// its counts; `slab` is maskSlab of its slab. The caller writes the offsets.
bool SurfaceWalk::emitRowAfter(std::int64_t yi, std::int64_t zi, const RowOutput& out, vtkIdType firstTriangle,
                               const MadeIds* below, MadeIds* here, const MaskRow& slab, vtkIdType& made,
                               vtkIdType& written) const
{
    const RowTables& tables = rowTables();
    const std::uint64_t* const r[4] = {bitRow(zi, yi), bitRow(zi, yi + 1), bitRow(zi + 1, yi), bitRow(zi + 1, yi + 1)};
    const std::size_t stride = 3 * static_cast<std::size_t>(X + 2);
    // Rows yi - 1 and yi of the slab before, row yi - 1 and this row of this
    // slab, each from its cube xi = 0 on.
    const MadeIds* const s0 = below + static_cast<std::size_t>(yi) * stride + 3;
    const MadeIds* const s1 = s0 + stride;
    const MadeIds* const s2 = here + static_cast<std::size_t>(yi) * stride + 3;
    MadeIds* const s3 = here + static_cast<std::size_t>(yi + 1) * stride + 3;
    const std::size_t row = rowIndex(yi, zi);
    const auto firstOf = [&](std::int64_t ys, std::int64_t zs) {
        return ys >= 0 && zs >= 0 ? rowPointFirst[rowIndex(ys, zs)] : 0;
    };
    const vtkIdType f0 = firstOf(yi - 1, zi - 1), f1 = firstOf(yi, zi - 1), f2 = firstOf(yi - 1, zi),
                    f3 = rowPointFirst[row];
    // Where the id of each cube edge's point is: in the record of the cube
    // that made it (at 3 xi from `field`), plus its row's first id. Only
    // the edges of a cube's triangles are read.
    struct EdgeSlot {
        const MadeIds* field;
        vtkIdType first;
    };
    EdgeSlot slots[12];
    {
        const MadeIds* const sources[4] = {s0, s1, s2, s3};
        const vtkIdType firsts[4] = {f0, f1, f2, f3};
        for (int e = 0; e < 12; ++e) {
            const EdgeSource& from = kEdgeSources[e];
            slots[e] = EdgeSlot{sources[from.row] - 3 * from.back + from.axis, firsts[from.row]};
        }
    }
    unsigned next = 0;
    const RowOutput o = out;
    const MaskRow rule = maskRow(yi - 1, slab);
    vtkIdType* const connBegin = out.connectivity + 3 * firstTriangle;
    vtkIdType* conn = connBegin;
    const std::int64_t x0 = -1, y = yi - 1, z = zi - 1;
    bool offCorners = true;
    for (std::size_t k = 0; k < wordsPerRow; ++k) {
        const rows::CubeWord cubes(r, k);
        rows::forEachActiveCube(cubes, k, X, [&](int, std::int64_t xi, int c) __attribute__((always_inline)) {
            // An intersected edge's point was made by an active cube, which
            // wrote its record; records of edges not intersected go unread.
            const unsigned mx = next + tables.rank[c][0], my = next + tables.rank[c][1],
                           mz = next + tables.rank[c][2];
            next += tables.made[c];
            // The cube's own record first: its own edges (5, 6, 11) are read
            // from it like all others.
            const std::size_t at = 3 * static_cast<std::size_t>(xi);
            s3[at] = static_cast<MadeIds>(mx);
            s3[at + 1] = static_cast<MadeIds>(my);
            s3[at + 2] = static_cast<MadeIds>(mz);
            const std::int8_t* list = marchingCubesCases[c];
            for (int i = 0; i < 15 && list[i] >= 0; ++i) {
                const EdgeSlot& slot = slots[list[i]];
                *conn++ = slot.first + slot.field[at];
            }
            placeCubePoints(
                c, tables.edges[c], [&](auto axis) __attribute__((always_inline)) { return f3 + (axis == 0 ? mx : axis == 1 ? my : mz); },
                x0 + xi, y, z, o, rule, offCorners);
        });
    }
    made = next;
    written = (conn - connBegin) / 3;
    return offCorners;
}

// Writes the points cube row (y, z) makes and its triangles at the row's
// place in the output, every id computed from the counts of the rows that
// made the points. False when a point rounds onto a voxel corner.
bool SurfaceWalk::emitRowBody(std::int64_t yi, std::int64_t zi, const RowOutput& out) const
{
    const RowTables& tables = rowTables();
    rows::SourceRow src[4];
    const std::int64_t at[4][2] = {{yi - 1, zi - 1}, {yi, zi - 1}, {yi - 1, zi}, {yi, zi}};
    for (int s = 0; s < 4; ++s) {
        const std::int64_t ys = at[s][0], zs = at[s][1];
        src[s].c[0] = bitRow(zs, ys);
        src[s].c[1] = bitRow(zs, ys + 1);
        src[s].c[2] = bitRow(zs + 1, ys);
        src[s].c[3] = bitRow(zs + 1, ys + 1);
        src[s].before = ys >= 0 && zs >= 0 ? rowPointFirst[rowIndex(ys, zs)] : 0;
    }
    const std::size_t row = rowIndex(yi, zi);
    vtkIdType triangle = rowTriangleFirst[row];
    vtkIdType* conn = out.connectivity + 3 * triangle;
    const vtkIdType* const connEnd = out.connectivity + 3 * rowTriangleFirst[row + 1];
    const std::int64_t x0 = -1, y = yi - 1, z = zi - 1;
    const RowOutput o = out;
    const MaskRow rule = maskRow(y, z);
    bool offCorners = true;
    for (std::size_t k = 0; k < wordsPerRow; ++k) {
        for (auto& s : src)
            s.load(k);
        const rows::CubeWord cubes(src[3].c, k);
        if (cubes.active != 0) {
            rows::forEachActiveCube(cubes, k, X, [&](int b, std::int64_t xi, int c) __attribute__((always_inline)) {
                vtkIdType ids[12];
                const unsigned edges = tables.edges[c];
                // Unrolled per edge, so that each source row stays in registers.
                auto idOf = [&](auto edgeConstant) {
                    constexpr int edge = decltype(edgeConstant)::value;
                    constexpr EdgeSource from = kEdgeSources[edge];
                    if ((edges & (1u << edge)) != 0)
                        ids[edge] = src[from.row].id(b, from.back != 0, from.axis, xi,
                                                     from.row == 3 && from.back == 0 ? c : -1, tables);
                };
                forEachEdge(idOf, std::make_integer_sequence<int, 12>());
                writeCube(c, ids, x0 + xi, y, z, conn, o, rule, offCorners);
            });
        }
        // Past the row's last triangle nothing more happens in it.
        if (conn == connEnd)
            break;
        for (auto& s : src)
            s.advance();
    }
    const vtkIdType end = rowTriangleFirst[row + 1];
    for (vtkIdType t = triangle; t < end; ++t)
        out.offsets[t] = 3 * t;
    return offCorners;
}

// The surface walk with every id computed: per cube row, the points its
// cubes make first (one per intersected edge, counted from bits) and its
// triangles give, summed in walk order, the row's first point and triangle;
// then every row writes its part of the output on its own, on all threads.
// The result is that of the walk with edge caches, id for id. False
// (nothing changed) where it does not apply: outputs not empty, no plain
// point container, or a point that rounds onto a voxel corner and must be
// merged with others through the locator.
bool SurfaceWalk::walkByRows(std::int64_t denominator)
{
    if (directPoints == nullptr || pointCount != 0 || cells->GetNumberOfCells() != 0)
        return false;
    for (int k = 0; k < 3; ++k)
        if (lists[k]->GetNumberOfIds() != 0)
            return false;
    // An abort asked for before the walk leaves nothing, as in the slab walk.
    if (filter.GetAbortExecute())
        return true;
    const int threads = walkThreads();
    const std::int64_t slabs = Z + 1;
    maskValues = valueAccess.bitValues && values.present() &&
                 FilterAccess::values(filter) == FilterAccess::mask(filter);
    if (maskValues) {
        maskT = MarchingCubes::edgeInterpolation(0.0, 1.0, lower, upper);
        if (maskT == 0.0 || maskT == 1.0)
            maskT = (maskT + 0.05) * 0.95;
        maskKind = ((0.0 > lower && 1.0 < upper) || 1.0 < lower || 0.0 > upper) ? NonCrossing : Crossing;
    }

    // The mask planes z = -1 .. Z as bit rows, with a row of margin around.
    rowWords = wordsPerRow + 1;
    zeroRow.assign(rowWords, 0);
    const std::size_t planeWords = rowWords * static_cast<std::size_t>(Y + 2);
    bitVolume.assign(planeWords * static_cast<std::size_t>(Z + 2), 0);
    if (X > 0 && Y > 0)
        vorl::parallelPieces(static_cast<std::size_t>(Z), static_cast<unsigned>(threads), [&](std::size_t z) {
            readPlane(mask, static_cast<std::int64_t>(z), bitVolume.data() + (z + 1) * planeWords, rowWords);
        });

    // In one thread the rows go in walk order, numbering points and
    // triangles as they go, and each row reads the ids the rows before it
    // made: the records of two slabs, swapped per slab. A row makes at most
    // 3X + 1 points (its last cube only an x point): their offsets fit the
    // records unless rows are very long, which take the other way.
    const bool inOrder = (threads < 2 || slabs < 32) && 3 * X <= std::numeric_limits<std::uint16_t>::max();
    const std::size_t rowCount = static_cast<std::size_t>(slabs * (Y + 1));
    rowPointFirst.assign(rowCount + 1, 0);
    rowTriangleFirst.assign(rowCount + 1, 0);
    vtkIdType points = 0, triangles = 0;
    if (inOrder) {
        // Only the totals: the points exactly, and the cubes with triangles
        // for a bound on the triangles. Every intersected edge is an edge of
        // four cubes, and a cube with n intersected edges on p polygons has
        // n - 2p triangles, p >= 1: so at most 4 points - 2 cubes. Were the
        // bound short, the triangle blocks grow. Each row's cubes wait in
        // its rowTriangleFirst slot, so that the walk skips empty rows.
        vtkIdType cubes = 0;
        for (std::int64_t zi = 0; zi < slabs; ++zi)
            for (std::int64_t yi = 0; yi <= Y; ++yi) {
                vtkIdType p = 0, c = 0;
                countRow(yi, zi, p, c, true);
                points += p;
                cubes += c;
                rowTriangleFirst[rowIndex(yi, zi) + 1] = c;
            }
        // One row's most on top (5 triangles a cube), so that the check
        // per row below never grows a block the bound holds.
        triangles = std::max<vtkIdType>(0, 4 * points - 2 * cubes) + 5 * (X + 1);
    } else {
        // Each row's counts, then their running sums in walk order.
        vorl::parallelPieces(static_cast<std::size_t>(slabs), static_cast<unsigned>(threads), [&](std::size_t zi) {
            for (std::int64_t yi = 0; yi <= Y; ++yi) {
                const std::size_t r = rowIndex(yi, static_cast<std::int64_t>(zi));
                countRow(yi, static_cast<std::int64_t>(zi), rowPointFirst[r + 1], rowTriangleFirst[r + 1]);
            }
        });
        for (std::size_t r = 0; r < rowCount; ++r) {
            rowPointFirst[r + 1] += rowPointFirst[r];
            rowTriangleFirst[r + 1] += rowTriangleFirst[r];
        }
        points = rowPointFirst[rowCount];
        triangles = rowTriangleFirst[rowCount];
    }

    // The filter's room sized by its estimate goes before the exact blocks
    // come: held beside them it was most of the run's peak above the surface
    // (the cells' room is four ids per estimated point, offsets and ids).
    directPoints->Initialize();
    directPoints->SetNumberOfComponents(3);
    cells->Initialize();
    directPoints->SetArray(static_cast<float*>(allocateOutput(static_cast<std::size_t>(3 * points) * sizeof(float))),
                           3 * points, 0, vtkAbstractArray::VTK_DATA_ARRAY_FREE);
    std::unique_ptr<std::uint8_t[]> kinds(new std::uint8_t[static_cast<std::size_t>(points) + 1]);
    // The triangle blocks stay the walk's until the end, when they become
    // the arrays as they are, so that one sized by a bound is not copied.
    vtkIdType triangleRoom = triangles;
    auto* offsetBlock =
        static_cast<vtkIdType*>(allocateOutput(static_cast<std::size_t>(triangles + 1) * sizeof(vtkIdType)));
    auto* connectivity =
        static_cast<vtkIdType*>(allocateOutput(static_cast<std::size_t>(3 * triangles + 1) * sizeof(vtkIdType)));
    RowOutput out{directPoints->GetPointer(0), kinds.get(), connectivity, offsetBlock};

    // Slab by slab, each slab's rows in turn; a slab done is final.
    std::vector<std::uint8_t> slabDone(static_cast<std::size_t>(slabs), 0);
    std::atomic<bool> stop{false}, corner{false};
    auto walkSlab = [&](std::int64_t zi) {
        for (std::int64_t yi = 0; yi <= Y; ++yi) {
            const std::size_t r = rowIndex(yi, zi);
            if (rowTriangleFirst[r + 1] != rowTriangleFirst[r] && !emitRow(yi, zi, out)) {
                corner.store(true);
                stop.store(true);
                return;
            }
        }
        slabDone[static_cast<std::size_t>(zi)] = 1;
    };
    // Few slabs are walked in the calling thread, reporting each, as the
    // slab walk does.
    if (inOrder) {
        std::vector<MadeIds> made[2];
        for (auto& m : made)
            m.assign(3 * static_cast<std::size_t>((X + 2) * (Y + 2)), 0);
        const auto grow = [&](vtkIdType need) {
            const vtkIdType room = std::max(need, triangleRoom + triangleRoom / 2);
            void* c = std::realloc(out.connectivity, static_cast<std::size_t>(3 * room + 1) * sizeof(vtkIdType));
            if (c == nullptr)
                throw std::bad_alloc();
            out.connectivity = static_cast<vtkIdType*>(c);
            void* o = std::realloc(out.offsets, static_cast<std::size_t>(room + 1) * sizeof(vtkIdType));
            if (o == nullptr)
                throw std::bad_alloc();
            out.offsets = static_cast<vtkIdType*>(o);
            triangleRoom = room;
        };
        vtkIdType pointAt = 0, triangleAt = 0;
        for (std::int64_t zi = 0; zi < slabs && !stop.load(); ++zi) {
            if (filter.GetAbortExecute())
                break;
            filter.UpdateProgress(static_cast<double>(zi) / static_cast<double>(denominator));
            MadeIds* here = made[zi & 1].data();
            const MadeIds* below = made[(zi + 1) & 1].data();
            const MaskRow slab = maskSlab(zi - 1);
            for (std::int64_t yi = 0; yi <= Y; ++yi) {
                const std::size_t r = rowIndex(yi, zi);
                const vtkIdType cubesHere = rowTriangleFirst[r + 1];
                rowPointFirst[r] = pointAt;
                rowTriangleFirst[r] = triangleAt;
                rowPointFirst[r + 1] = pointAt;
                rowTriangleFirst[r + 1] = triangleAt;
                if (cubesHere == 0)
                    continue;
                // At most 5 triangles a cube.
                if (triangleAt + 5 * cubesHere > triangleRoom)
                    grow(triangleAt + 5 * cubesHere);
                vtkIdType madeHere = 0, written = 0;
                if (!emitRowAfter(yi, zi, out, triangleAt, below, here, slab, madeHere, written)) {
                    corner.store(true);
                    stop.store(true);
                    break;
                }
                // Bounds and array in locals: the stores would alias them.
                vtkIdType* const offsets = out.offsets;
                const vtkIdType offsetsEnd = triangleAt + written;
                for (vtkIdType t = triangleAt; t < offsetsEnd; ++t)
                    offsets[t] = 3 * t;
                pointAt += madeHere;
                triangleAt += written;
                rowPointFirst[r + 1] = pointAt;
                rowTriangleFirst[r + 1] = triangleAt;
            }
            if (!stop.load())
                slabDone[static_cast<std::size_t>(zi)] = 1;
        }
    } else if (threads < 2 || slabs < 32) {
        for (std::int64_t zi = 0; zi < slabs && !stop.load(); ++zi) {
            if (filter.GetAbortExecute())
                break;
            filter.UpdateProgress(static_cast<double>(zi) / static_cast<double>(denominator));
            walkSlab(zi);
        }
    } else {
        const auto walk = [&](std::size_t zi) {
            if (!stop.load())
                walkSlab(static_cast<std::int64_t>(zi));
        };
        // Progress and aborts go through the filter on this thread, which
        // owns it; a corner point found by a worker ends the walk too.
        const auto report = [&](std::size_t done) {
            filter.UpdateProgress(static_cast<double>(done) / static_cast<double>(denominator));
            if (filter.GetAbortExecute())
                stop.store(true);
            return !stop.load();
        };
        vorl::parallelPiecesReporting(static_cast<std::size_t>(slabs), static_cast<unsigned>(threads), walk, report);
    }
    bitVolume = std::vector<std::uint64_t>();
    if (corner.load()) {
        std::free(out.connectivity);
        std::free(out.offsets);
        directPoints->SetNumberOfTuples(0);
        return false;
    }

    // An abort keeps the slabs before the first one not walked, as the slab
    // walk does.
    std::int64_t complete = 0;
    while (complete < slabs && slabDone[static_cast<std::size_t>(complete)] != 0)
        ++complete;
    const std::size_t endRow = rowIndex(0, complete);
    const vtkIdType keptPoints = rowPointFirst[endRow], keptTriangles = rowTriangleFirst[endRow];
    if (keptPoints < points)
        directPoints->SetNumberOfTuples(keptPoints);
    pointCount = keptPoints;

    // The point classes in id order, on all threads.
    const std::size_t parts = static_cast<std::size_t>(std::max(1, threads)) * 4;
    std::vector<std::array<vtkIdType, 3>> kindFirst(parts + 1, {0, 0, 0});
    auto partBegin = [&](std::size_t p) { return static_cast<vtkIdType>(static_cast<std::size_t>(keptPoints) * p / parts); };
    // Counted as sums of comparisons, which vectorise, rather than by
    // incrementing a counter each class picks, one increment waiting on the last.
    vorl::parallelPieces(parts, static_cast<unsigned>(threads), [&](std::size_t p) {
        const std::uint8_t* const k = kinds.get();
        const std::size_t begin = static_cast<std::size_t>(partBegin(p)), end = static_cast<std::size_t>(partBegin(p + 1));
        vtkIdType nonCrossing = 0, border = 0;
        for (std::size_t i = begin; i < end; ++i) {
            nonCrossing += k[i] == NonCrossing;
            border += k[i] == Border;
        }
        kindFirst[p + 1] = {static_cast<vtkIdType>(end - begin) - nonCrossing - border, nonCrossing, border};
    });
    for (std::size_t p = 0; p < parts; ++p)
        for (int k = 0; k < 3; ++k)
            kindFirst[p + 1][k] += kindFirst[p][k];
    vtkIdType* listOut[3];
    for (int k = 0; k < 3; ++k) {
        lists[k]->SetNumberOfIds(kindFirst[parts][k]);
        listOut[k] = kindFirst[parts][k] > 0 ? lists[k]->GetPointer(0) : nullptr;
        // Fresh and not yet written: on large lists huge pages halve the
        // time of the fill, which their first-touch faults dominate. Small
        // lists are left as they are (no gain was measured there).
        const std::size_t listBytes = static_cast<std::size_t>(kindFirst[parts][k]) * sizeof(vtkIdType);
        if (listBytes >= (std::size_t(32) << 20))
            vorl::adviseHugePages(listOut[k], listBytes);
    }
    // The part's end is read once: the id stores may alias the captured
    // count, which would otherwise be read and divided again per point.
    // The most common class goes through a cursor in a register, the others
    // through the general way.
    int common = 0;
    for (int k = 1; k < 3; ++k)
        if (kindFirst[parts][k] > kindFirst[parts][common])
            common = k;
    vorl::parallelPieces(parts, static_cast<unsigned>(threads), [&](std::size_t p) {
        std::array<vtkIdType, 3> at = kindFirst[p];
        vtkIdType* const out[3] = {listOut[0], listOut[1], listOut[2]};
        vtkIdType* commonAt = out[common] + at[common];
        const std::uint8_t* const k = kinds.get();
        const vtkIdType end = partBegin(p + 1);
        for (vtkIdType i = partBegin(p); i < end; ++i) {
            const int c = k[static_cast<std::size_t>(i)];
            if (c == common)
                *commonAt++ = i;
            else
                out[c][at[c]++] = i;
        }
    });

    if (keptTriangles == 0) {
        std::free(out.connectivity);
        std::free(out.offsets);
        return true;
    }
    out.offsets[keptTriangles] = 3 * keptTriangles;
    // The walk's own blocks become the arrays: no copy.
    vtkNew<vtkIdTypeArray> offsets;
    offsets->SetArray(out.offsets, keptTriangles + 1, 0, vtkAbstractArray::VTK_DATA_ARRAY_FREE);
    vtkNew<vtkIdTypeArray> conn;
    conn->SetArray(out.connectivity, 3 * keptTriangles, 0, vtkAbstractArray::VTK_DATA_ARRAY_FREE);
    cells->SetData(offsets, conn);
    return true;
}

void walkSurface(MarchingCubes& filter, const EdgeValueAccess& values, MaskPlaneReader reader,
                 vtkIncrementalPointLocator* locator, vtkDataArray* gradients, vtkDataArray* normals,
                 vtkCellArray* cells)
{
    SurfaceWalk walk(filter, values, reader, locator, cells);
    walk.run(gradients, normals);
}

}  // namespace krv::mc
