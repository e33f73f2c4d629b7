// Point normals of plain triangle meshes against vtkPolyDataNormals with the
// settings DecimateSmooth uses, bit for bit, and the meshes left to it.
#include "meshgen/PointNormals.h"
#include "MeshgenFixtures.h"
#include "meshgen/PlainTriangles.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCleanPolyData.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// A sphere without its normals, its points in float or double.
vtkSmartPointer<vtkPolyData> plainSphere(int theta, int phi, double radius, bool doublePoints = false)
{
    vtkNew<vtkSphereSource> source;
    source->SetThetaResolution(theta);
    source->SetPhiResolution(phi);
    source->SetRadius(radius);
    source->SetCenter(3.0, -41.5, 7.25);
    source->SetOutputPointsPrecision(doublePoints ? vtkAlgorithm::DOUBLE_PRECISION : vtkAlgorithm::SINGLE_PRECISION);
    source->Update();
    // A deep copy of its own, so that clearing the arrays below leaves the source's output alone.
    auto m = vtkSmartPointer<vtkPolyData>::New();
    m->DeepCopy(source->GetOutput());
    // The sphere source supplies point normals, and a mesh with point data is one that
    // PointNormals leaves to the filter.
    m->GetPointData()->Initialize();
    return m;
}

// The mesh in first-use order, as vtkCleanPolyData numbers it.
vtkSmartPointer<vtkPolyData> inFirstUse(vtkSmartPointer<vtkPolyData> mesh)
{
    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputData(mesh);
    clean->Update();
    // The returned smart pointer takes its own reference before the filter is destroyed, so the
    // output outlives it.
    return clean->GetOutput();
}

// A sheet with an edge, a point no triangle uses and a pair of triangles
// facing away from each other, whose sum at the shared points is zero.
vtkSmartPointer<vtkPolyData> awkward()
{
    auto m = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    const double x[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.2}, {5, 5, 5}, {0, 0, 1}};
    for (const auto& p : x)
        points->InsertNextPoint(p);
    vtkNew<vtkCellArray> polys;
    // The last two triangles have the same corners in opposite order: their normals are (0, -1, 0)
    // and (0, 1, 0). Point 5 belongs to no others, so its sum has zero length and cannot be scaled
    // to a unit normal, while points 0 and 1 still get a share from the sheet. Point 4 is the
    // unused one.
    const vtkIdType t[][3] = {{0, 1, 2}, {1, 3, 2}, {0, 1, 5}, {1, 0, 5}};
    for (const auto& c : t)
        polys->InsertNextCell(3, c);
    m->SetPoints(points);
    m->SetPolys(polys);
    return m;
}

TEST(PointNormals, SameBitsAsVtkPolyDataNormals)
{
    const struct {
        const char* name;
        std::function<vtkSmartPointer<vtkPolyData>()> make;
    } cases[] = {
        {"sphere", [] { return plainSphere(40, 40, 12.5); }},
        // Poles of many thin triangles: long float sums that nearly cancel.
        {"fan poles", [] { return plainSphere(300, 5, 80.0); }},
        {"double points", [] { return plainSphere(33, 17, 2.0, true); }},
        {"awkward", awkward},
        // Over one piece of points and of triangles.
        {"several pieces", [] { return plainSphere(200, 120, 30.0); }},
        // First-use order: points summed in their first piece, and those
        // reaching into later ones (the poles' fans over three pieces).
        {"first use, several pieces", [] { return inFirstUse(plainSphere(400, 300, 30.0)); }},
        {"first use, fans over pieces", [] { return inFirstUse(plainSphere(60000, 4, 50.0)); }},
        {"first use, double points", [] { return inFirstUse(plainSphere(300, 200, 3.0, true)); }},
        {"first use, creator's contour", [] {
             meshgenfixture::Held mask(meshgenfixture::raggedBallMask(96));
             MeshCreator creator;
             MeshCreatorParameters p;
             p.useIsoValues = false;
             creator.setParameters(p);
             creator.setImage(mask.get());
             creator.setMask(mask.get());
             creator.computeContours(nullptr);
             // The smart pointer keeps the contour alive once the creator and the mask go out of
             // scope here.
             return vtkSmartPointer<vtkPolyData>(creator.polyData());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtkSmartPointer<vtkPolyData> mesh = c.make();
        ASSERT_TRUE(krv::PointNormals::handles(mesh));
        // The case's name decides whether this check runs: "first use" is exactly nine characters.
        // A new first-use case needs that prefix, or a mesh in another order would pass unnoticed
        // and leave that path untested.
        if (std::strncmp(c.name, "first use", 9) == 0)
            ASSERT_TRUE(krv::inFirstUseOrder(krv::plainTriangleView(mesh)));
        vtkSmartPointer<vtkPolyData> ours = krv::PointNormals::withNormals(mesh);
        ASSERT_NE(ours, nullptr);
        vtkSmartPointer<vtkPolyData> theirs = meshgenfixture::filterNormals(mesh);
        // The normals are compared by position, so both meshes must have the same points; a filter
        // that split points at sharp edges would add some.
        EXPECT_EQ(ours->GetNumberOfPoints(), theirs->GetNumberOfPoints());
        EXPECT_EQ(ours->GetNumberOfPolys(), theirs->GetNumberOfPolys());
        vtkDataArray* a = ours->GetPointData()->GetNormals();
        vtkDataArray* b = theirs->GetPointData()->GetNormals();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(a->GetName(), b->GetName());
        ASSERT_EQ(a->GetDataType(), b->GetDataType());
        ASSERT_EQ(a->GetNumberOfTuples(), b->GetNumberOfTuples());
        // The 4 is the size of a float in bytes, and there are three values per point. Comparing
        // bytes is stricter than comparing numbers: 0.0 and -0.0 are equal as floats but differ
        // here, and a NaN matches if its bits do.
        EXPECT_EQ(std::memcmp(a->GetVoidPointer(0), b->GetVoidPointer(0), std::size_t(a->GetNumberOfValues()) * 4), 0);
        EXPECT_EQ(ours->GetPointData()->GetNumberOfArrays(), 1);
    }
}

// For a mesh it does not take, handles must say false and withNormals must return null, so that a
// caller can rely on either answer to fall back to the filter. The sphere cases each add one thing
// to a plain sphere, which ties the refusal to that addition.
TEST(PointNormals, LeavesOtherMeshesToTheFilter)
{
    const struct {
        const char* name;
        std::function<vtkSmartPointer<vtkPolyData>()> make;
    } cases[] = {
        {"empty", [] { return vtkSmartPointer<vtkPolyData>::New(); }},
        {"point data", [] {
             auto m = plainSphere(8, 8, 1.0);
             vtkNew<vtkFloatArray> heat;
             heat->SetName("Heat");
             // One value per point makes this a well-formed array, so its mere presence is the
             // reason for refusal.
             heat->SetNumberOfValues(m->GetNumberOfPoints());
             heat->FillValue(1.0f);
             m->GetPointData()->AddArray(heat);
             return m;
         }},
        {"cell data", [] {
             auto m = plainSphere(8, 8, 1.0);
             vtkNew<vtkFloatArray> patch;
             patch->SetName("Patch");
             patch->SetNumberOfValues(m->GetNumberOfCells());
             patch->FillValue(2.0f);
             m->GetCellData()->AddArray(patch);
             return m;
         }},
        {"a quad", [] {
             auto m = plainSphere(8, 8, 1.0);
             const vtkIdType q[4] = {0, 1, 2, 3};
             // The quad comes after the sphere's triangles, so looking at the first cells alone
             // would not find it.
             m->GetPolys()->InsertNextCell(4, q);
             return m;
         }},
        {"a repeated corner", [] {
             auto m = plainSphere(8, 8, 1.0);
             // Three corners but two distinct points: the triangle has no area, and counting
             // corners per cell would not tell it from a proper one.
             const vtkIdType t[3] = {0, 1, 1};
             m->GetPolys()->InsertNextCell(3, t);
             return m;
         }},
    };
    EXPECT_FALSE(krv::PointNormals::handles(nullptr));
    EXPECT_EQ(krv::PointNormals::withNormals(nullptr), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtkSmartPointer<vtkPolyData> m = c.make();
        EXPECT_FALSE(krv::PointNormals::handles(m));
        EXPECT_EQ(krv::PointNormals::withNormals(m), nullptr);
    }
}

}  // namespace
