/*
 * Runs the marching cubes filter on generated masks and pins everything it returns, order
 * included, to recorded counts and checksums. Each fixture is a rule that says which voxels are
 * inside; maskOf() turns it into a volume, and runOnce() extracts the surface with a new filter
 * and hashes points, triangles and the three point lists in a fixed sequence. The noise comes from
 * a fixed integer hash, because a single changed voxel would invalidate the recorded numbers. The
 * last test stops the filter from a progress callback and checks that what remains is the
 * beginning of the full result.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkPoints.h>

#include "MarchingCubesFixtures.h"

using namespace mcfixture;

// The extraction's whole output (point coordinates, triangles, their order
// and the point classes) pinned by a checksum per fixture, for every thread
// count. The checksums were taken from the slab walk with edge caches, before
// points were numbered from per-row counts: a faster walk must number points
// and triangles exactly as that one did.

namespace {

// FNV-1a over the bytes of everything a caller can read back.
struct Hash {
    std::uint64_t h = 1469598103934665603ULL;
    // The multiplication after each byte makes the result depend on the order of the bytes, so the
    // same points or triangles in another order give another checksum.
    void add(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ULL;
        }
    }
    // Hashes the value's bytes as they lie in memory, so the type passed in matters: the same
    // number as a wider integer gives another checksum.
    template <typename T>
    void add(T v)
    {
        add(&v, sizeof v);
    }
};

struct Summary {
    std::uint64_t hash = 0;
    vtkIdType points = 0, triangles = 0;
};

// values may be null; then neither a value dataset nor a range is set. The filter is freed on
// return, so everything needed is reduced to the summary first.
Summary runOnce(vorl::ImageDataset* mask, vorl::ImageDataset* values, int threads)
{
    vtkNew<krv::MarchingCubes> f;
    f->setThreadCount(threads);
    f->setMaskDataset(mask);
    if (values != nullptr) {
        f->setValueDataset(values);
        f->setValueRange(0.5, 1.5);
    }
    f->Update();
    vtkPolyData* mesh = f->GetOutput();
    Hash h;
    Summary s;
    s.points = mesh->GetNumberOfPoints();
    s.triangles = mesh->GetNumberOfPolys();
    // The count goes in ahead of the items, here and for the triangles and lists below, so an item
    // moved from one section to the next cannot hash alike.
    h.add(s.points);
    for (vtkIdType i = 0; i < s.points; ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        // Hashed as float, so even a difference in the last bit, or a -0 in place of 0, shows up.
        for (double c : p)
            h.add(static_cast<float>(c));
    }
    h.add(s.triangles);
    if (vtkCellArray* polys = mesh->GetPolys()) {
        vtkIdType n = 0;
        const vtkIdType* ids = nullptr;
        for (polys->InitTraversal(); polys->GetNextCell(n, ids);) {
            h.add(n);
            for (vtkIdType k = 0; k < n; ++k)
                h.add(ids[k]);
        }
    }
    // The order of the lists is part of the checksum, so a point that changes its class changes
    // the result.
    vtkIdList* lists[3] = {f->crossingPointIds(), f->nonCrossingPointIds(), f->borderPointIds()};
    for (vtkIdList* l : lists) {
        h.add(l->GetNumberOfIds());
        for (vtkIdType i = 0; i < l->GetNumberOfIds(); ++i)
            h.add(l->GetId(i));
    }
    s.hash = h.h;
    return s;
}

// Deterministic noise, independent of the standard library.
std::uint64_t mix(std::uint64_t x)
{
    // Unsigned arithmetic wraps modulo 2^64, so the result is the same everywhere. Changing a
    // constant here would change the noisy masks and with them the recorded checksums.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

using Inside = std::function<bool(std::size_t, std::size_t, std::size_t)>;

// Only inside voxels are written, so the others rely on volume() starting out as zero. The tests
// put the raw pointer it returns straight into a Held.
template <typename T>
vorl::ImageDataset* maskOf(std::size_t nx, std::size_t ny, std::size_t nz, const Inside& inside)
{
    auto* d = volume<T>(nx, ny, nz);
    for (std::size_t z = 0; z < nz; ++z)
        for (std::size_t y = 0; y < ny; ++y)
            for (std::size_t x = 0; x < nx; ++x)
                if (inside(x, y, z))
                    put<T>(d, x, y, z, T(1));
    return d;
}

// The counts are compared next to the checksum, so a failure shows whether the surface itself
// changed in size or only its order or coordinates.
struct Fixture {
    const char* name;
    std::size_t nx, ny, nz;
    Inside inside;
    std::uint64_t hash;  // recorded from the edge-cache walk
    vtkIdType points, triangles;
};

bool ball(std::size_t x, std::size_t y, std::size_t z)
{
    // The coordinates become double before the subtraction, so they do not wrap below zero. The
    // ball spans about 5.3 to 33.7 in x and stays clear of the grid border in y and z too.
    const double dx = x - 19.5, dy = y - 17.0, dz = z - 21.25;
    return dx * dx + dy * dy + dz * dz <= 14.2 * 14.2;
}

bool noisyBlobs(std::size_t x, std::size_t y, std::size_t z)
{
    const double dx = x - 12.0, dy = y - 15.0, dz = z - 14.0;
    const bool blob = dx * dx + dy * dy + dz * dz < 81.0 ||
                      (x >= 22 && x < 40 && y >= 5 && y < 14 && z >= 8 && z < 30);
    // Flips about 4 in 100 voxels, which makes holes in the blobs and specks outside them. The
    // number hashed does not depend on the grid size, so a voxel has the same state in every grid
    // this is used with.
    const bool flip = mix(x + 1000 * (y + 1000 * z)) % 100 < 4;
    return blob != flip;
}

bool faceNoise(std::size_t x, std::size_t y, std::size_t z)
{
    // About 45 in 100 voxels are set with no margin, so the surface runs along the grid border as
    // well.
    return mix(7 + x + 977 * (y + 977 * z)) % 100 < 45;
}

const std::vector<Fixture>& fixtures()
{
    // The counts of simple shapes can be checked by hand. The full 20 x 21 x 40 grid has one point
    // per outer voxel face, 2 * (420 + 800 + 840) = 4120, so the surface is closed at the grid
    // border, and a closed surface of this kind has 2 * 4120 - 4 = 8236 triangles. The single
    // voxel gives 6 and 8 in the same way.
    static const std::vector<Fixture> all = {
        {"sphere", 40, 36, 44, ball, 0x15ca4841fa6d20e6ULL, 3804, 7604},
        {"noisy", 48, 40, 36, noisyBlobs, 0x2d784405f9be2094ULL, 19038, 28784},
        {"touchesEveryFace", 33, 17, 45, faceNoise, 0x2782ce15a037cd31ULL, 38710, 78512},
        {"oneVoxelX", 1, 20, 37, faceNoise, 0xbab060c6d971bb9fULL, 1426, 2556},
        {"oneVoxelY", 21, 1, 37, faceNoise, 0xd936b2ee5025582bULL, 1506, 2696},
        {"oneVoxelZ", 70, 33, 1, faceNoise, 0x8a9f0f5cceb94ea2ULL, 4334, 7848},
        {"singleVoxel", 1, 1, 1, [](std::size_t, std::size_t, std::size_t) { return true; }, 0x08164a7ac80c2d9aULL, 6, 8},
        {"empty", 20, 21, 40, [](std::size_t, std::size_t, std::size_t) { return false; }, 0x310ea34061520363ULL, 0, 0},
        {"full", 20, 21, 40, [](std::size_t, std::size_t, std::size_t) { return true; }, 0x774b019b3f539bb0ULL, 4120, 8236},
        // Wider than one 64-bit word per row, with runs across word ends.
        {"wideRows", 200, 9, 34, [](std::size_t x, std::size_t y, std::size_t z) {
             // The solid run from 60 to 130 crosses the word ends at 64 and 128, and the noise
             // fills only the last three bits of a word, such as 61 to 63.
             return (x >= 60 && x < 131 && y > 1 && z > 3) || (faceNoise(x, y, z) && x % 64 > 60);
         }, 0x8b8519a2e1db7a3fULL, 7970, 15704},
    };
    return all;
}

}  // namespace

TEST(MarchingCubesOutputOrder, EveryThreadCountGivesTheRecordedSurface)
{
    for (const Fixture& fx : fixtures()) {
        SCOPED_TRACE(fx.name);
        Held bits(maskOf<bool>(fx.nx, fx.ny, fx.nz, fx.inside));
        Held bytes(maskOf<std::uint8_t>(fx.nx, fx.ny, fx.nz, fx.inside));
        for (int threads : {1, 2, 3, 8, 0}) {
            SCOPED_TRACE(threads);
            // The same voxels stored as bool and as bytes must give the same checksum.
            for (vorl::ImageDataset* mask : {bits.get(), bytes.get()}) {
                const Summary s = runOnce(mask, nullptr, threads);
                EXPECT_EQ(s.points, fx.points);
                EXPECT_EQ(s.triangles, fx.triangles);
                EXPECT_EQ(s.hash, fx.hash);
            }
        }
    }
}

// Values that put points between corners and next to them (an edge ending on
// a bound), on edges crossing one bound, both or neither: every point class.
TEST(MarchingCubesOutputOrder, ValueDatasetPointsKeepTheRecordedOrder)
{
    const std::size_t nx = 70, ny = 23, nz = 41;
    Held mask(maskOf<std::uint8_t>(nx, ny, nz, noisyBlobs));
    Held values(volume<float>(nx, ny, nz));
    // Two levels lie below the range 0.5 to 1.5, two above it, and both bounds occur exactly. A
    // neighbouring 0 and 2 cross both bounds on one edge.
    const float levels[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f};
    for (std::size_t z = 0; z < nz; ++z)
        for (std::size_t y = 0; y < ny; ++y)
            for (std::size_t x = 0; x < nx; ++x)
                put<float>(values.get(), x, y, z, levels[mix(x + 131 * (y + 131 * z)) % 8]);
    for (int threads : {1, 2, 3, 8, 0}) {
        SCOPED_TRACE(threads);
        const Summary s = runOnce(mask.get(), values.get(), threads);
        EXPECT_EQ(s.points, 17674);
        EXPECT_EQ(s.triangles, 26832);
        EXPECT_EQ(s.hash, 0x0e196103bf129440ULL);
    }
}

namespace {

struct AbortAfter {
    int calls = 0, limit = 0;
};
void abortOnProgress(vtkObject* caller, unsigned long, void* client, void*)
{
    auto* a = static_cast<AbortAfter*>(client);
    // With a limit of 2 the third progress event is the first to set the flag. The cast holds
    // because the callback is only attached to this filter.
    if (++a->calls > a->limit)
        static_cast<krv::MarchingCubes*>(caller)->SetAbortExecute(1);
}

// Copies of the output, so that it can be compared after its filter is gone. Points are three
// floats each, and cells are the corner ids without their counts.
struct Surface {
    std::vector<float> points;
    std::vector<vtkIdType> cells;
    std::vector<vtkIdType> lists[3];
};

Surface surfaceOf(krv::MarchingCubes* f)
{
    Surface s;
    vtkPolyData* mesh = f->GetOutput();
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        s.points.insert(s.points.end(), {float(p[0]), float(p[1]), float(p[2])});
    }
    if (vtkCellArray* polys = mesh->GetPolys()) {
        vtkIdType n = 0;
        const vtkIdType* ids = nullptr;
        for (polys->InitTraversal(); polys->GetNextCell(n, ids);)
            s.cells.insert(s.cells.end(), ids, ids + n);
    }
    vtkIdList* lists[3] = {f->crossingPointIds(), f->nonCrossingPointIds(), f->borderPointIds()};
    for (int k = 0; k < 3; ++k)
        for (vtkIdType i = 0; i < lists[k]->GetNumberOfIds(); ++i)
            s.lists[k].push_back(lists[k]->GetId(i));
    return s;
}

template <typename T>
bool isPrefix(const std::vector<T>& part, const std::vector<T>& whole)
{
    // The size is compared first because std::equal reads as many elements of whole as part has.
    // An empty part counts as a prefix.
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

}  // namespace

// An abort during the walk keeps the surface of the slabs walked before it:
// the first points, the first triangles and the first ids of each class of
// the whole surface, and nothing after them, whatever the thread count.
TEST(MarchingCubesOutputOrder, AbortKeepsAPrefixOfTheSurface)
{
    Held mask(maskOf<bool>(48, 40, 36, noisyBlobs));
    Surface whole;
    {
        // The one-thread run is the reference for the aborted runs with four threads too; the
        // filter ends with this block and only the copy stays.
        vtkNew<krv::MarchingCubes> f;
        f->setThreadCount(1);
        f->setMaskDataset(mask.get());
        f->Update();
        whole = surfaceOf(f);
    }
    ASSERT_FALSE(whole.cells.empty());
    for (int threads : {1, 4}) {
        for (int limit : {2, 12, 30}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, abort after " << limit);
            // Declared before the filter, so it is still alive when the filter and its observer
            // are destroyed. A new one for each run starts the count at 0.
            AbortAfter counter;
            counter.limit = limit;
            vtkNew<vtkCallbackCommand> cb;
            cb->SetCallback(abortOnProgress);
            cb->SetClientData(&counter);
            vtkNew<krv::MarchingCubes> f;
            f->setThreadCount(threads);
            // The observer has to be attached before Update(), which is when the progress events
            // arrive.
            f->AddObserver(vtkCommand::ProgressEvent, cb);
            f->setMaskDataset(mask.get());
            f->Update();
            const Surface part = surfaceOf(f);
            EXPECT_TRUE(isPrefix(part.points, whole.points));
            EXPECT_TRUE(isPrefix(part.cells, whole.cells));
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(isPrefix(part.lists[k], whole.lists[k])) << "list " << k;
            // Every kept triangle refers to kept points only.
            for (vtkIdType id : part.cells)
                EXPECT_LT(static_cast<std::size_t>(id), part.points.size() / 3);
            if (threads == 1) {
                // Walked in the calling thread: the abort stops it part way.
                EXPECT_GT(part.cells.size(), 0u);
                // Together with the check above this rules out the two results that pass as a
                // prefix without an abort part way: nothing at all and the whole surface.
                EXPECT_LT(part.cells.size(), whole.cells.size());
            }
        }
    }
}
