/*
 * Converts surface meshes into 0/1 voxel masks on a reference grid and compares the result voxel
 * by voxel, by count or by overlap. A test passes a reference volume and a mesh to a
 * MeshToMaskConversion. The mask it returns covers just the part of the grid around the mesh, so
 * its origin is mapped back to reference voxels before positions are compared. Box corners are
 * written as voxel indexes, which counts on the reference's world and voxel coordinates
 * coinciding. The sphere test starts from a mask and goes through MeshCreator first.
 */
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>
#include <limits>
#include <array>
#include <vector>

#include "core/Progress.h"
#include "meshgen/MeshCreator.h"
#include "meshgen/MeshToMaskConversion.h"
#include "MeshgenFixtures.h"

using namespace meshgenfixture;

namespace {

struct Recorder : vorl::Progress {
    std::vector<double> values;
    void report(double v) override { values.push_back(v); }
};

Held reference(std::size_t x, std::size_t y, std::size_t z)
{
    Held r(vorl::test::volume<short>(x, y, z));
    return r;
}

// Voxel (i, j, k) of the result in the reference grid.
vorl::DatasetCoordinates offsetOf(const vorl::ImageDataset* ref, const vorl::ImageDataset* result)
{
    // The two grids meet in world space: the result's origin, read through the reference's
    // embedding, is the result's first voxel counted in reference voxels.
    return ref->worldEmbedding.worldToVoxel(result->worldEmbedding.getDatasetOrigin());
}

}  // namespace

TEST(MeshToMaskConversion, BoxFillsExactlyTheVoxelsWhoseCentresLieInside)
{
    // Faces between voxel centres: 2.3..6.6 along x, 1.4..4.2 along y, 3.7..5.4 along z.
    Held ref = reference(12, 10, 9);
    // Along x the grid runs from round(2.3) - 1 = 1 up to, but not including, round(6.6) + 1 = 8:
    // 7 voxels. The centres inside are x 3..6, y 2..4 and z 4..5, so 4 * 3 * 2 = 24 voxels are set
    // and the margin around them must stay 0.
    const double lo[3] = {2.3, 1.4, 3.7};
    const double hi[3] = {6.6, 4.2, 5.4};
    // A four-corner cell must give the same mask as the two triangles it splits into.
    for (bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "quads" : "triangles");
        auto mesh = boxMesh(lo, hi, quads);
        MeshToMaskConversion conversion(1, ref.get(), mesh);
        Held result(conversion.run(nullptr));
        ASSERT_TRUE(result);
        // lower = round(min) - 1, upper = round(max) + 1, clamped to the grid.
        const vorl::DatasetCoordinates o = offsetOf(ref.get(), result.get());
        EXPECT_EQ(o[0], 1);
        EXPECT_EQ(o[1], 0);
        EXPECT_EQ(o[2], 3);
        const std::size_t* d = result->dimensions();
        EXPECT_EQ(d[0], 7u);  // 1 .. 8
        EXPECT_EQ(d[1], 5u);  // 0 .. 5
        EXPECT_EQ(d[2], 3u);  // 3 .. 5
        const unsigned char* v = voxelsOf(result.get());
        for (std::size_t k = 0; k < d[2]; ++k)
            for (std::size_t j = 0; j < d[1]; ++j)
                for (std::size_t i = 0; i < d[0]; ++i) {
                    const double x = i + o[0], y = j + o[1], z = k + o[2];
                    const bool inside = x >= lo[0] && x <= hi[0] && y >= lo[1] && y <= hi[1] && z >= lo[2] && z <= hi[2];
                    ASSERT_EQ(v[i + d[0] * (j + d[1] * k)], inside ? 1 : 0) << i << " " << j << " " << k;
                }
    }
}

TEST(MeshToMaskConversion, GridCornersRoundHalvesInward)
{
    struct Case {
        double lo, hi;
        int lower, upper;
    };
    // A minimum of exactly 2.5 gives lower 2; a maximum of 7.5 gives upper 8.
    const Case cases[] = {{2.5, 7.5, 2, 8}, {2.4, 7.6, 1, 9}, {0.2, 3.0, 0, 4}, {-5.0, 30.0, 0, 20}};
    // 2.4 rounds to 2 and gives 1; 7.6 rounds to 8 and gives 9. For 0.2 the lower corner would be
    // -1 and is held at 0, while -5 and 30 end up as the whole axis, 0 to 20.
    for (const Case& c : cases) {
        Held ref = reference(20, 20, 20);
        const double lo[3] = {c.lo, 4.2, 4.2};
        const double hi[3] = {c.hi, 8.8, 8.8};
        auto mesh = boxMesh(lo, hi);
        MeshToMaskConversion conversion(1, ref.get(), mesh);
        Held result(conversion.createMaskDataset());
        ASSERT_TRUE(result);
        EXPECT_EQ(offsetOf(ref.get(), result.get())[0], c.lower) << c.lo;
        // The upper corner is one past the last voxel: 2.5 to 7.5 gives 8 - 2 = 6 voxels, 2..7,
        // which still includes 7, the last centre inside.
        EXPECT_EQ(static_cast<int>(result->dimensions()[0]), c.upper - c.lower) << c.hi;
    }
}

TEST(MeshToMaskConversion, SharedEdgeCountsOnceAndGridClipsTheMesh)
{
    // The box's faces are split along diagonals; rows through y = z hit a
    // shared edge. A box reaching beyond x = 0 is clipped to the grid.
    Held ref = reference(10, 10, 10);
    // boxMesh splits both x faces from the (low y, low z) corner to the (high y, high z) one, so
    // the five rows with y = z from 2 to 6 meet a shared edge on entering and on leaving. A
    // miscount there would change up to 25 of the 125 voxels.
    const double lo[3] = {-4.5, 2.0, 2.0};
    const double hi[3] = {4.6, 6.0, 6.0};
    auto mesh = boxMesh(lo, hi);
    MeshToMaskConversion conversion(1, ref.get(), mesh);
    Held result(conversion.run(nullptr));
    ASSERT_TRUE(result);
    const vorl::DatasetCoordinates o = offsetOf(ref.get(), result.get());
    EXPECT_EQ(o[0], 0);
    const std::size_t* d = result->dimensions();
    const unsigned char* v = voxelsOf(result.get());
    std::size_t count = 0;
    for (std::size_t i = 0; i < d[0] * d[1] * d[2]; ++i)
        count += v[i];
    // x 0..4, y 2..6, z 2..6 (faces on voxel centres count as inside).
    EXPECT_EQ(count, 5u * 5u * 5u);
}

TEST(MeshToMaskConversion, EmptyMeshGivesZeroMaskAndThreeReports)
{
    Held ref = reference(10, 10, 10);
    // The temporary arrays live until the end of this statement, which is long enough because
    // boxMesh copies the coordinates into its points.
    auto mesh = boxMesh(std::array<double, 3>{2, 2, 2}.data(), std::array<double, 3>{5, 5, 5}.data());
    // The points stay when the triangles go, and the grid is sized from the points: round(2) - 1 =
    // 1 up to round(5) + 1 = 6, so 5 voxels along each axis.
    mesh->SetPolys(vtkSmartPointer<vtkCellArray>::New());
    Recorder progress;
    MeshToMaskConversion conversion(1, ref.get(), mesh);
    Held result(conversion.run(&progress));
    ASSERT_TRUE(result);
    const std::size_t* d = result->dimensions();
    EXPECT_EQ(d[0] * d[1] * d[2], 5u * 5u * 5u);
    for (std::size_t i = 0; i < d[0] * d[1] * d[2]; ++i)
        ASSERT_EQ(voxelsOf(result.get())[i], 0);
    // Comparing whole vectors also fixes the number of reports: with no cells to scan, nothing may
    // come between 0.1 and the final 1.0.
    EXPECT_EQ(progress.values, (std::vector<double>{0.05, 0.1, 1.0}));
}

TEST(MeshToMaskConversion, ScanProgressOfHundredTrianglesStepsEverySecondCell)
{
    Held ref = reference(40, 40, 40);
    auto points = vtkSmartPointer<vtkPoints>::New();
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    for (int i = 0; i < 100; ++i) {
        const double x = 5.0 + 0.2 * i;
        const vtkIdType a = points->InsertNextPoint(x, 30.0, 30.0);
        const vtkIdType b = points->InsertNextPoint(x, 31.0, 30.0);
        const vtkIdType c = points->InsertNextPoint(x, 30.0, 31.0);
        const vtkIdType ids[3] = {a, b, c};
        polys->InsertNextCell(3, ids);
    }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    Recorder progress;
    MeshToMaskConversion conversion(1, ref.get(), mesh);
    Held result(conversion.run(&progress));
    ASSERT_TRUE(result);
    // Guards the fixed indexes below, the highest of which is 51.
    ASSERT_GE(progress.values.size(), 52u);
    // The scan's reports follow the two opening ones. A report for every second of 100 cells makes
    // 50, each 0.01 further on: index 2 holds 0.11 and index 51 holds 0.11 + 49 * 0.01 = 0.60.
    EXPECT_NEAR(progress.values[2], 0.11, 1e-9);
    EXPECT_NEAR(progress.values[51], 0.60, 1e-9);
    for (double v : progress.values)
        EXPECT_LE(v, 1.0);
    EXPECT_EQ(progress.values.back(), 1.0);
}

TEST(MeshToMaskConversion, BadMeshesGiveNoHugeGridAndNoCrash)
{
    Held ref = reference(16, 16, 16);
    const double inLo[3] = {3, 3, 3};
    const double inHi[3] = {9, 9, 9};
    const double farLo[3] = {1e12, 1e12, 1e12};
    const double farHi[3] = {2e12, 2e12, 2e12};
    const double belowLo[3] = {-50, 3, 3};
    // Off the grid along x alone: the upper corner, round(-40) + 1 = -39, is clamped to 0 like the
    // lower one, which leaves no voxels.
    const double belowHi[3] = {-40, 9, 9};
    const double nan = std::numeric_limits<double>::quiet_NaN();

    auto offGrid = boxMesh(farLo, farHi);
    auto below = boxMesh(belowLo, belowHi);
    auto nanPoint = boxMesh(inLo, inHi);
    nanPoint->GetPoints()->SetPoint(3, nan, 4.0, 4.0);
    auto badIds = boxMesh(inLo, inHi);
    {
        // The box has points 0 to 7, so 99 and -7 are out of range at either end, while its own
        // twelve triangles stay valid.
        const vtkIdType ids[3] = {0, 99, -7};
        badIds->GetPolys()->InsertNextCell(3, ids);
    }
    auto noPoints = vtkSmartPointer<vtkPolyData>::New();

    struct Case {
        const char* name;
        // Borrowed pointers: the smart pointers above must outlive the table.
        vtkPolyData* mesh;
        bool hasResult;
    };
    const Case cases[] = {{"far off the grid", offGrid, false},
                          {"below the grid", below, false},
                          {"NaN point", nanPoint, false},
                          {"no points", noPoints, false},
                          {"bad ids", badIds, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshToMaskConversion conversion(1, ref.get(), c.mesh);
        Held result(conversion.run(nullptr));
        EXPECT_EQ(static_cast<bool>(result), c.hasResult);
        if (!c.hasResult) {
            EXPECT_FALSE(conversion.failureText().empty());
        }
    }
    // The bad cell is skipped; the box still fills 7^3 voxels.
    MeshToMaskConversion conversion(1, ref.get(), badIds);
    Held result(conversion.run(nullptr));
    ASSERT_TRUE(result);
    const std::size_t* d = result->dimensions();
    std::size_t count = 0;
    for (std::size_t i = 0; i < d[0] * d[1] * d[2]; ++i)
        count += voxelsOf(result.get())[i];
    EXPECT_EQ(count, 7u * 7u * 7u);
    // Missing inputs: null, no text.
    MeshToMaskConversion none(1, nullptr, badIds);
    EXPECT_EQ(none.run(nullptr), nullptr);
}

// A box reaching far past the grid on every side (beyond what an integer
// holds) encloses every voxel: its faces' rows are clamped to the grid
// before they are converted, where they once converted to nothing.
TEST(MeshToMaskConversion, ABoxFarBeyondTheGridFillsAllOfIt)
{
    Held ref = reference(8, 6, 5);
    // 1e19 is past the largest signed 64-bit integer, about 9.2e18, and converting such a double
    // to an integer is undefined in C++, so clamping has to come first. The unequal grid sides
    // would also show up swapped axes.
    const double lo[3] = {-1e19, -1e19, -1e19};
    const double hi[3] = {1e19, 1e19, 1e19};
    auto mesh = boxMesh(lo, hi);
    MeshToMaskConversion conversion(1, ref.get(), mesh);
    Held result(conversion.run(nullptr));
    ASSERT_TRUE(result) << conversion.failureText();
    const std::size_t* d = result->dimensions();
    ASSERT_EQ(d[0] * d[1] * d[2], 8u * 6u * 5u);
    std::size_t count = 0;
    for (std::size_t i = 0; i < d[0] * d[1] * d[2]; ++i)
        count += voxelsOf(result.get())[i];
    EXPECT_EQ(count, 8u * 6u * 5u);
}

TEST(MeshToMaskConversion, SphereMeshBackToMaskMatchesTheMask)
{
    // Mask -> mesh (default settings) -> mask; a 128^3 grid keeps the
    // sanitizer run short, the 512^3 check lives in the benchmark.
    const std::size_t n = 128;
    Held mask(sphereMask(n, 50.0));
    Held image(sphereMask(n, 50.0));
    MeshCreatorParameters p;
    p.useIsoValues = false;
    MeshCreator creator;
    creator.setParameters(p);
    creator.setImage(image.get());
    creator.setMask(mask.get());
    creator.run();
    ASSERT_NE(creator.polyData(), nullptr);
    ASSERT_GT(creator.polyData()->GetNumberOfPolys(), 1000);

    MeshToMaskConversion conversion(1, image.get(), creator.polyData());
    Held back(conversion.run(nullptr));
    ASSERT_TRUE(back);
    // dice walks both arrays with one index and the first mask's extent, so the smaller result has
    // to be copied to its place in a full-size grid first.
    Held full(vorl::test::volume<unsigned char>(n, n, n));
    const vorl::DatasetCoordinates o = offsetOf(image.get(), back.get());
    const std::size_t* d = back->dimensions();
    for (std::size_t k = 0; k < d[2]; ++k)
        for (std::size_t j = 0; j < d[1]; ++j)
            for (std::size_t i = 0; i < d[0]; ++i)
                voxelsOf(full.get())[(i + o[0]) + n * ((j + o[1]) + n * (k + o[2]))] =
                    voxelsOf(back.get())[i + d[0] * (j + d[1] * k)];
    // Dice is twice the shared voxels over the sum of both counts: two masks of 100 voxels sharing
    // 99 score 198 / 200 = 0.99.
    EXPECT_GE(dice(mask.get(), full.get()), 0.99);
}
