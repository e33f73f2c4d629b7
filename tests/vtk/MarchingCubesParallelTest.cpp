#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkTypeInt64Array.h>
#include <vtkIdList.h>
#include <vtkPoints.h>

#include "MarchingCubesFixtures.h"
#include "core/ParallelFor.h"

using namespace mcfixture;

namespace {

// Everything a caller can read back, in order.
struct Result {
    std::vector<float> points;
    std::vector<vtkIdType> cells;
    std::vector<vtkIdType> lists[3];
};

Result run(vorl::ImageDataset* mask, vorl::ImageDataset* values, int threads, double lower = 0.5,
           double upper = 1.5)
{
    vtkNew<krv::MarchingCubes> f;
    f->setThreadCount(threads);
    f->setMaskDataset(mask);
    if (values != nullptr) {
        f->setValueDataset(values);
        f->setValueRange(lower, upper);
    }
    f->Update();
    // Read back from the arrays themselves where their layout allows: a call
    // per point or cell costs more than the extraction in sanitizer builds.
    Result r;
    vtkPolyData* mesh = f->GetOutput();
    const vtkIdType n = mesh->GetNumberOfPoints();
    vtkPoints* points = mesh->GetPoints();
    if (n > 0 && points->GetDataType() == VTK_FLOAT && points->GetData()->HasStandardMemoryLayout()) {
        const auto* p = static_cast<const float*>(points->GetVoidPointer(0));
        r.points.assign(p, p + 3 * n);
    } else {
        for (vtkIdType i = 0; i < n; ++i) {
            double p[3];
            mesh->GetPoint(i, p);
            r.points.insert(r.points.end(), {float(p[0]), float(p[1]), float(p[2])});
        }
    }
    vtkCellArray* polys = mesh->GetPolys();
    if (polys->IsStorage64Bit() && sizeof(vtkIdType) == 8) {
        const auto* offsets = polys->GetOffsetsArray64()->GetPointer(0);
        const auto* ids = polys->GetConnectivityArray64()->GetPointer(0);
        for (vtkIdType c = 0; c < polys->GetNumberOfCells(); ++c) {
            r.cells.push_back(vtkIdType(offsets[c + 1] - offsets[c]));
            r.cells.insert(r.cells.end(), ids + offsets[c], ids + offsets[c + 1]);
        }
    } else {
        polys->InitTraversal();
        vtkNew<vtkIdList> cell;
        while (polys->GetNextCell(cell)) {
            r.cells.push_back(cell->GetNumberOfIds());
            for (vtkIdType k = 0; k < cell->GetNumberOfIds(); ++k)
                r.cells.push_back(cell->GetId(k));
        }
    }
    vtkIdList* lists[3] = {f->crossingPointIds(), f->nonCrossingPointIds(), f->borderPointIds()};
    for (int k = 0; k < 3; ++k)
        r.lists[k].assign(lists[k]->GetPointer(0), lists[k]->GetPointer(0) + lists[k]->GetNumberOfIds());
    return r;
}

void expectSame(const Result& a, const Result& b)
{
    ASSERT_GT(a.cells.size(), 0u);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.cells, b.cells);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(a.lists[k], b.lists[k]) << "list " << k;
}

}  // namespace

// Random masks touching every face, and values whose points land on,
// next to and between voxel corners (those merge through the locator):
// every thread count gives the single-threaded points, triangles, order
// and point classes.
TEST(MarchingCubesParallel, EveryThreadCountGivesTheSingleThreadedSurface)
{
    const std::size_t nx = 37, ny = 29, nz = 83;
    Held mask(volume<std::uint8_t>(nx, ny, nz));
    Held values(volume<float>(nx, ny, nz));
    std::mt19937 rng(7);
    const float levels[] = {0.0f, 0.5f - 1e-7f, 0.5f, 0.75f, 1.0f, 1.5f, 3.0f};
    std::uniform_int_distribution<int> pick(0, 6);
    std::bernoulli_distribution blob(0.35);
    for (std::size_t z = 0; z < nz; ++z)
        for (std::size_t y = 0; y < ny; ++y)
            for (std::size_t x = 0; x < nx; ++x) {
                put<std::uint8_t>(mask.get(), x, y, z, blob(rng) ? 1 : 0);
                put<float>(values.get(), x, y, z, levels[pick(rng)]);
            }
    const Result maskOnly = run(mask.get(), nullptr, 1);
    const Result withValues = run(mask.get(), values.get(), 1, 0.5, 1.5);
    for (int threads : {2, 3, 8, 0}) {
        SCOPED_TRACE(threads);
        expectSame(maskOnly, run(mask.get(), nullptr, threads));
        expectSame(withValues, run(mask.get(), values.get(), threads, 0.5, 1.5));
    }
    // No thread, or only one, to be had: the calling thread takes the rest.
    for (int limit : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "thread starts " << limit);
        vorl::ThreadStartLimit held(limit);
        expectSame(maskOnly, run(mask.get(), nullptr, 8));
        expectSame(withValues, run(mask.get(), values.get(), 8, 0.5, 1.5));
    }
}

// A bool mask that is its own value dataset places its points from its bits
// alone. With ranges that put the points off the edges' middles, on either
// side, or span both values, in one thread and in several, they must be
// where the same values as bytes put them, with the same classes.
TEST(MarchingCubesParallel, BoolMaskValuesPlacePointsAsByteValues)
{
    const std::size_t nx = 37, ny = 29, nz = 45;
    Held bits(volume<bool>(nx, ny, nz)), bytes(volume<std::uint8_t>(nx, ny, nz));
    std::mt19937 rng(11);
    std::bernoulli_distribution blob(0.35);
    for (std::size_t z = 0; z < nz; ++z)
        for (std::size_t y = 0; y < ny; ++y)
            for (std::size_t x = 0; x < nx; ++x)
                if (blob(rng)) {
                    put<bool>(bits.get(), x, y, z, true);
                    put<std::uint8_t>(bytes.get(), x, y, z, 1);
                }
    const double ranges[][2] = {{0.25, 1.5}, {0.5, 0.75}, {-1.0, 2.0}, {0.9, 0.95}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r[0] << ".." << r[1]);
        for (int threads : {1, 0}) {
            SCOPED_TRACE(threads);
            expectSame(run(bytes.get(), bytes.get(), threads, r[0], r[1]), run(bits.get(), bits.get(), threads, r[0], r[1]));
        }
    }
}

// In one thread a row's points are numbered from 16-bit offsets, which a
// row of 21845 voxels just fits when every cube makes all three of its
// points (a checkerboard); longer rows are numbered the other way. On
// either side of that width the one-thread surface is the one several
// threads make.
TEST(MarchingCubesParallel, RowsAsLongAsTheShortOffsetsReach)
{
    for (std::size_t nx : {std::size_t(21845), std::size_t(21846)}) {
        SCOPED_TRACE(nx);
        // 32 slabs, so that several threads share them.
        Held mask(volume<bool>(nx, 3, 31));
        for (std::size_t z = 0; z < 3; ++z)
            for (std::size_t y = 0; y < 3; ++y)
                for (std::size_t x = 0; x < nx; ++x)
                    if ((x + y + z) % 2 == 0)
                        put<bool>(mask.get(), x, y, z, true);
        expectSame(run(mask.get(), nullptr, 1), run(mask.get(), nullptr, 3));
    }
}

namespace {
struct Progress {
    std::vector<double> values;
    int abortAfter = -1;  // calls before the abort, -1: never
};
void onProgress(vtkObject* caller, unsigned long, void* client, void* data)
{
    auto* log = static_cast<Progress*>(client);
    log->values.push_back(*static_cast<double*>(data));
    if (log->abortAfter >= 0 && static_cast<int>(log->values.size()) > log->abortAfter)
        static_cast<krv::MarchingCubes*>(caller)->SetAbortExecute(1);
}
}  // namespace

// With several threads (or none to be had) progress still rises to 1 from
// the calling thread, and an abort, before or during the walk, leaves no
// more than the single-threaded walk would have.
TEST(MarchingCubesParallel, KeepsProgressAndAbort)
{
    Held mask(volume<bool>(64, 64, 96));
    for (std::size_t z = 4; z < 92; ++z)
        for (std::size_t y = 4; y < 60; ++y)
            for (std::size_t x = 4; x < 60; x += 2)
                put<bool>(mask.get(), x, y, z, true);
    const Result whole = run(mask.get(), nullptr, 1);
    for (int limit : {-1, 0}) {
        for (int abortAfter : {-1, 0, 3}) {
            SCOPED_TRACE(testing::Message() << "thread starts " << limit << ", abort after " << abortAfter);
            std::unique_ptr<vorl::ThreadStartLimit> held;
            if (limit >= 0)
                held = std::make_unique<vorl::ThreadStartLimit>(limit);
            Progress log;
            log.abortAfter = abortAfter;
            vtkNew<vtkCallbackCommand> cb;
            cb->SetCallback(onProgress);
            cb->SetClientData(&log);
            vtkNew<krv::MarchingCubes> f;
            f->setThreadCount(4);
            f->AddObserver(vtkCommand::ProgressEvent, cb);
            f->setMaskDataset(mask.get());
            f->Update();
            ASSERT_FALSE(log.values.empty());
            for (std::size_t i = 1; i < log.values.size(); ++i)
                EXPECT_LE(log.values[i - 1], log.values[i]);
            EXPECT_EQ(log.values.back(), 1.0);
            const vtkIdType polys = f->GetOutput()->GetNumberOfPolys();
            if (abortAfter < 0)
                EXPECT_EQ(polys * 4, static_cast<vtkIdType>(whole.cells.size()));
            else if (abortAfter == 0)
                EXPECT_EQ(polys, 0);
            else
                EXPECT_LT(polys * 4, static_cast<vtkIdType>(whole.cells.size()));
        }
    }
}
