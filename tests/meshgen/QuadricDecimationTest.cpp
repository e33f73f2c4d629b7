// The decimation that hands out its spent edge table: the triangles of
// vtkQuadricDecimation, run after run, and DecimateSmooth (which frees the
// table beside its smoothing and normals) equal to VTK's own chain of
// filters to the last bit.
#include "meshgen/QuadricDecimation.h"

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkEdgeTable.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkQuadricDecimation.h>
#include <vtkSmoothPolyDataFilter.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "meshgen/DecimateSmooth.h"
#include "MeshgenFixtures.h"

namespace {

// A sphere with its points pushed in and out, so that the edge costs differ.
vtkSmartPointer<vtkPolyData> bumpySphere(int resolution)
{
    vtkNew<vtkSphereSource> source;
    source->SetThetaResolution(resolution);
    source->SetPhiResolution(resolution);
    source->SetRadius(20.0);
    source->Update();
    auto m = vtkSmartPointer<vtkPolyData>::New();
    m->DeepCopy(source->GetOutput());
    // The normals that the sphere source adds go here, since they would no longer fit the points
    // moved below.
    m->GetPointData()->Initialize();
    vtkPoints* p = m->GetPoints();
    for (vtkIdType i = 0; i < p->GetNumberOfPoints(); ++i) {
        double x[3];
        p->GetPoint(i, x);
        // The factor depends on the point id alone, so each call gives the same mesh. Since 7919 %
        // 13 is 2, point 0 keeps its place, point 1 is scaled by 1 + 0.03 * 2 / 13 = 1.0046, and
        // the largest factor is 1 + 0.03 * 12 / 13 = 1.0277.
        const double s = 1.0 + 0.03 * ((i * 7919) % 13) / 13.0;
        p->SetPoint(i, x[0] * s, x[1] * s, x[2] * s);
    }
    return m;
}

// Copies the raw memory, so that a comparison tells apart values that == would call equal, such as
// 0 and -0. A missing array gives no bytes, so two meshes without normals compare alike.
std::vector<char> arrayBytes(vtkDataArray* a)
{
    if (a == nullptr)
        return {};
    const std::size_t n = std::size_t(a->GetNumberOfValues()) * std::size_t(a->GetDataTypeSize());
    const char* v = static_cast<const char*>(a->GetVoidPointer(0));
    return std::vector<char>(v, v + n);
}

// Joins the point ids of the cells without their sizes, which is enough while the cells are
// triangles. The order of the triangles and the corner each starts from count in a comparison.
std::vector<vtkIdType> triangleIds(vtkPolyData* m)
{
    std::vector<vtkIdType> ids;
    vtkIdType n = 0;
    const vtkIdType* c = nullptr;
    vtkCellArray* polys = m->GetPolys();
    for (polys->InitTraversal(); polys->GetNextCell(n, c);)
        ids.insert(ids.end(), c, c + n);
    return ids;
}

void expectDecimatedAlike(vtkPolyData* a, vtkPolyData* b)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The type is compared on its own because the bytes below do not carry it.
    EXPECT_EQ(a->GetPoints()->GetDataType(), b->GetPoints()->GetDataType());
    EXPECT_TRUE(arrayBytes(a->GetPoints()->GetData()) == arrayBytes(b->GetPoints()->GetData()));
    EXPECT_TRUE(triangleIds(a) == triangleIds(b));
    EXPECT_TRUE(arrayBytes(a->GetPointData()->GetNormals()) == arrayBytes(b->GetPointData()->GetNormals()));
}

TEST(QuadricDecimation, SameTrianglesAsVtkRunAfterRun)
{
    auto input = bumpySphere(70);
    vtkNew<vtkQuadricDecimation> reference;
    reference->SetInputData(input);
    reference->SetTargetReduction(0.5);
    reference->VolumePreservationOn();
    reference->Update();
    // An empty reference would let the comparison below pass without showing anything.
    ASSERT_GT(reference->GetOutput()->GetNumberOfPolys(), 0);

    vtkNew<krv::QuadricDecimation> filter;
    filter->SetInputData(input);
    filter->SetTargetReduction(0.5);
    filter->VolumePreservationOn();
    EXPECT_EQ(filter->takeSpentEdges(), nullptr);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Marks the filter as changed. Without it the second Update would find the output up to
        // date and not execute, and the table taken in the first run would not be replaced.
        filter->Modified();
        filter->Update();
        expectDecimatedAlike(filter->GetOutput(), reference->GetOutput());
        vtkSmartPointer<vtkEdgeTable> spent = filter->takeSpentEdges();
        ASSERT_NE(spent, nullptr);
        EXPECT_GT(spent->GetNumberOfEdges(), 0);
        // Taking the table empties the filter's hold on it, so a second call in the same run gets
        // null.
        EXPECT_EQ(filter->takeSpentEdges(), nullptr);
    }
    // A table not taken goes with the filter.
    filter->Modified();
    filter->Update();
}

// Decimation, smoothing and normals through DecimateSmooth against the VTK
// filters it stands for, with and without each step.
TEST(QuadricDecimation, DecimateSmoothEqualsVtksChain)
{
    auto input = bumpySphere(64);
    const struct {
        bool decimate, smooth;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "decimate " << c.decimate << " smooth " << c.smooth);
        DecimateSmooth worker;
        worker.parameters.decimationOn = c.decimate;
        worker.parameters.relativeTarget = 0.4;
        worker.parameters.smoothingOn = c.smooth;
        worker.parameters.setSmoothingLevel(100, 10);
        worker.setInput(input);
        worker.run();

        // Carries the mesh from step to step. The smart pointer keeps each output alive after the
        // filter that made it has gone out of scope.
        vtkSmartPointer<vtkPolyData> expected = input;
        if (c.decimate) {
            vtkNew<vtkQuadricDecimation> q;
            q->SetInputData(expected);
            const long long n = expected->GetNumberOfPolys();
            const long long t = static_cast<long long>(n * 0.4);
            // The target is cut to whole triangles before it becomes a fraction again. The 64 x 64
            // sphere has 7936 triangles, so t is 3174 (from 3174.4) and the reduction is about
            // 0.60005 rather than 0.6.
            q->SetTargetReduction(1.0 - static_cast<double>(t) / static_cast<double>(n));
            q->VolumePreservationOn();
            q->Update();
            expected = q->GetOutput();
        }
        if (c.smooth) {
            vtkNew<vtkSmoothPolyDataFilter> s;
            s->SetInputData(expected);
            s->FeatureEdgeSmoothingOff();
            s->BoundarySmoothingOff();
            // Iterations and factor are read back from the worker, so both sides smooth with the
            // same values, whatever setSmoothingLevel made of its arguments.
            s->SetNumberOfIterations(worker.parameters.smoothingIterations);
            s->SetRelaxationFactor(worker.parameters.smoothingFactor);
            s->Update();
            expected = s->GetOutput();
        }
        // The normals step belongs to each of the four cases, also to the one with neither
        // decimation nor smoothing.
        expectDecimatedAlike(worker.output(), meshgenfixture::filterNormals(expected));
    }
}

}  // namespace
