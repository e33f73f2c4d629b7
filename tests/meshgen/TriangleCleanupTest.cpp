/*
 * Holds krv::cleanTriangles to the result of vtkCleanPolyData. The function either returns a mesh,
 * which then has to equal the filter's output in points, cells and point data, or returns null,
 * which leaves the mesh to the filter. The helpers flatten meshes into plain vectors for
 * comparison and build inputs with shuffled and unused points. Separate tests cover renumbering,
 * the sharing of arrays when nothing changes, the inputs that must give null, and a creator result
 * that the filter leaves as it is.
 */
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCleanPolyData.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "MeshgenFixtures.h"
#include "meshgen/MeshCreator.h"
#include "meshgen/TriangleCleanup.h"

namespace {

// Runs the filter with its default settings, which merge points only where they coincide exactly.
// The returned smart pointer keeps the output alive after the filter is gone.
vtkSmartPointer<vtkPolyData> vtkCleaned(vtkPolyData* mesh)
{
    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputData(mesh);
    clean->Update();
    return clean->GetOutput();
}

// Writes each cell as its size followed by its ids, so a triangle 4 5 6 becomes 3 4 5 6. Without
// the sizes, two triangles and one six-sided cell over the same ids would look alike.
std::vector<vtkIdType> connectivityOf(vtkPolyData* mesh)
{
    std::vector<vtkIdType> ids;
    vtkIdType n = 0;
    const vtkIdType* cell = nullptr;
    vtkCellArray* polys = mesh->GetPolys();
    for (polys->InitTraversal(); polys->GetNextCell(n, cell);) {
        ids.push_back(n);
        ids.insert(ids.end(), cell, cell + n);
    }
    return ids;
}

// Widening a float to double loses nothing, so values can be compared exactly. The original type
// is lost, however, and has to be compared separately.
std::vector<double> tuplesOf(vtkDataArray* a)
{
    std::vector<double> v;
    for (vtkIdType i = 0; i < a->GetNumberOfTuples(); ++i)
        for (int c = 0; c < a->GetNumberOfComponents(); ++c)
            v.push_back(a->GetComponent(i, c));
    return v;
}

// Points, cells and point data alike, bit for bit, names and normals too.
void expectSameMesh(vtkPolyData* ours, vtkPolyData* theirs)
{
    ASSERT_EQ(ours->GetNumberOfPoints(), theirs->GetNumberOfPoints());
    EXPECT_EQ(ours->GetPoints()->GetDataType(), theirs->GetPoints()->GetDataType());
    EXPECT_EQ(tuplesOf(ours->GetPoints()->GetData()), tuplesOf(theirs->GetPoints()->GetData()));
    EXPECT_EQ(connectivityOf(ours), connectivityOf(theirs));
    // The three counts cannot be negative, so a sum of 0 means that each of them is 0 and the mesh
    // holds polygons alone.
    EXPECT_EQ(ours->GetNumberOfVerts() + ours->GetNumberOfLines() + ours->GetNumberOfStrips(), 0);
    vtkPointData* a = ours->GetPointData();
    vtkPointData* b = theirs->GetPointData();
    // Has to stop here on a difference, since the loop fetches arrays from both sides by the same
    // index.
    ASSERT_EQ(a->GetNumberOfArrays(), b->GetNumberOfArrays());
    for (int i = 0; i < a->GetNumberOfArrays(); ++i) {
        EXPECT_STREQ(a->GetArray(i)->GetName(), b->GetArray(i)->GetName());
        EXPECT_EQ(a->GetArray(i)->GetDataType(), b->GetArray(i)->GetDataType());
        EXPECT_EQ(tuplesOf(a->GetArray(i)), tuplesOf(b->GetArray(i)));
    }
    // Being the active normals is a role apart from the array's name and values, so the loop above
    // would not notice its loss.
    EXPECT_EQ(a->GetNormals() != nullptr, b->GetNormals() != nullptr);
}

// A mesh whose points lie in an order of their own, some unused, with point
// normals: what the decimation and the normals step hand on.
vtkSmartPointer<vtkPolyData> scrambled(vtkPolyData* mesh, unsigned seed, int unused, bool doublePoints)
{
    std::mt19937 rng(seed);
    const vtkIdType n = mesh->GetNumberOfPoints();
    // perm[i] is the new id of old point i. The entries from n on belong to the unused points,
    // which the shuffle spreads among the others.
    std::vector<vtkIdType> perm(static_cast<std::size_t>(n + unused));
    for (std::size_t i = 0; i < perm.size(); ++i)
        perm[i] = static_cast<vtkIdType>(i);
    std::shuffle(perm.begin(), perm.end(), rng);
    vtkNew<vtkPoints> points;
    points->SetDataType(doublePoints ? VTK_DOUBLE : VTK_FLOAT);
    points->SetNumberOfPoints(n + unused);
    for (vtkIdType i = 0; i < n + unused; ++i) {
        // Unused points get an x of their own, 1000 + i, so they do not coincide with one another
        // and no merging comes into play.
        double x[3] = {1000.0 + i, 0.0, 0.0};
        if (i < n)
            mesh->GetPoint(i, x);
        points->SetPoint(perm[static_cast<std::size_t>(i)], x);
    }
    vtkNew<vtkCellArray> cells;
    vtkIdType count = 0;
    const vtkIdType* ids = nullptr;
    for (mesh->GetPolys()->InitTraversal(); mesh->GetPolys()->GetNextCell(count, ids);) {
        // Cells go through the same table as the points: if perm[0] is 5, old point 0 is stored at
        // 5 and a triangle 0 1 2 now starts with 5. Just three ids are read, so the input must
        // consist of triangles.
        const vtkIdType t[3] = {perm[static_cast<std::size_t>(ids[0])], perm[static_cast<std::size_t>(ids[1])],
                                perm[static_cast<std::size_t>(ids[2])]};
        cells->InsertNextCell(3, t);
    }
    vtkNew<vtkPolyData> shuffled;
    shuffled->SetPoints(points);
    shuffled->SetPolys(cells);
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputData(shuffled);
    // Splitting would duplicate points along sharp edges and so create coincident ones, and the
    // consistency pass could turn triangles round. With both off, the shuffled order reaches the
    // test unchanged.
    normals->SplittingOff();
    normals->ConsistencyOff();
    normals->Update();
    return normals->GetOutput();
}

}  // namespace

TEST(TriangleCleanup, RenumbersAsVtksCleanFilterDoes)
{
    struct Case {
        std::string name;
        std::function<vtkSmartPointer<vtkPolyData>()> make;
    };
    const std::vector<Case> cases = {
        {"sphere in its own order", [] { return meshgenfixture::sphere(20); }},
        {"scrambled with unused points", [] { return scrambled(meshgenfixture::sphere(24), 4, 17, false); }},
        {"double points", [] { return scrambled(meshgenfixture::sphere(12), 5, 3, true); }},
        {"open box", [] {
             const double lo[3] = {0, 0, 0}, hi[3] = {1, 2, 3};
             vtkSmartPointer<vtkPolyData> box = meshgenfixture::boxMesh(lo, hi);
             // The kept cells go into a new array because the box's own is still being traversed;
             // it is replaced after the loop. The counter k also advances past the skipped cell,
             // so exactly one cell is left out.
             vtkNew<vtkCellArray> open;
             vtkIdType n = 0;
             const vtkIdType* ids = nullptr;
             int k = 0;
             for (box->GetPolys()->InitTraversal(); box->GetPolys()->GetNextCell(n, ids); ++k)
                 if (k != 3)
                     open->InsertNextCell(n, ids);
             box->SetPolys(open);
             return box;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vtkSmartPointer<vtkPolyData> mesh = c.make();
        const vtkSmartPointer<vtkPolyData> ours = krv::cleanTriangles(mesh);
        // Null would mean that the mesh was left to the filter, which none of these cases may
        // cause.
        ASSERT_NE(ours, nullptr);
        expectSameMesh(ours, vtkCleaned(mesh));
    }
}

// A mesh the filter would leave as it is (in first-use order, every point
// used, nothing to merge) comes back sharing its arrays rather than as a
// copy, which would double the memory of the creator's last step; one
// coincident pair among many points still goes to the filter.
TEST(TriangleCleanup, CleanMeshesShareTheirArrays)
{
    meshgenfixture::Held mask(meshgenfixture::raggedBallMask(96));
    MeshCreatorParameters p;
    p.useIsoValues = false;
    const vtkSmartPointer<vtkPolyData> surface = meshgenfixture::surfaceOf(mask.get(), p);
    ASSERT_NE(surface, nullptr);
    ASSERT_GT(surface->GetNumberOfPolys(), 65536);
    // Without normals the pointer comparison at the end would hold as null against null.
    ASSERT_NE(surface->GetPointData()->GetNormals(), nullptr);
    const vtkSmartPointer<vtkPolyData> ours = krv::cleanTriangles(surface);
    ASSERT_NE(ours, nullptr);
    expectSameMesh(ours, vtkCleaned(surface));
    // The values are already known to be equal; comparing the pointers shows that these are the
    // same objects and not copies.
    EXPECT_EQ(ours->GetPoints(), surface->GetPoints());
    EXPECT_EQ(ours->GetPolys(), surface->GetPolys());
    EXPECT_EQ(ours->GetPointData()->GetNormals(), surface->GetPointData()->GetNormals());

    vtkNew<vtkPolyData> twin;
    // A deep copy, since moving a point of the surface itself would also move it in the result
    // that shares its points.
    twin->DeepCopy(surface);
    double x[3];
    twin->GetPoint(twin->GetNumberOfPoints() - 1, x);
    // Puts point 7 exactly onto the last point, so the two partners lie far apart in the
    // numbering.
    twin->GetPoints()->SetPoint(7, x);
    EXPECT_EQ(krv::cleanTriangles(twin), nullptr);
}

// Whatever the filter would merge or drop is left to it: coincident points
// (also 0 and -0), a non-finite point, repeated ids, quads, cell data.
TEST(TriangleCleanup, MeshesWithSomethingToMergeAreLeftToTheFilter)
{
    const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    // Builds a new box on each call, so moving a point in one mesh leaves the others alone.
    const auto withPoint = [&](int at, double x, double y, double z) {
        vtkSmartPointer<vtkPolyData> box = meshgenfixture::boxMesh(lo, hi);
        box->GetPoints()->SetPoint(at, x, y, z);
        return box;
    };
    std::vector<vtkSmartPointer<vtkPolyData>> meshes = {
        withPoint(7, 0.0, 0.0, 0.0),   // on point 0
        withPoint(0, -0.0, 0.0, 1.0),  // on point 4, through -0
        withPoint(3, std::nan(""), 1.0, 0.0),
        meshgenfixture::boxMesh(lo, hi, true),
    };
    vtkSmartPointer<vtkPolyData> repeated = meshgenfixture::boxMesh(lo, hi);
    // Two equal corners reduce the triangle to an edge. By default the filter turns such a cell
    // into a line, which a result made of polygons alone could not hold.
    const vtkIdType degenerate[3] = {0, 1, 1};
    repeated->GetPolys()->InsertNextCell(3, degenerate);
    meshes.push_back(repeated);
    vtkSmartPointer<vtkPolyData> cellData = meshgenfixture::boxMesh(lo, hi);
    vtkNew<vtkFloatArray> scalars;
    // One value per cell makes this a valid cell array. The points and triangles are those of a
    // plain box, so the cell data alone has to bring about the null.
    scalars->SetNumberOfTuples(cellData->GetNumberOfCells());
    scalars->Fill(1.0f);
    cellData->GetCellData()->SetScalars(scalars);
    meshes.push_back(cellData);
    // The index names the failing mesh: 0 to 3 are the list above, 4 has the repeated id and 5 the
    // cell data.
    for (std::size_t i = 0; i < meshes.size(); ++i)
        EXPECT_EQ(krv::cleanTriangles(meshes[i]), nullptr) << i;
}

// The creator's result is clean as the filter sees it: cleaning it again
// changes nothing.
TEST(TriangleCleanup, CreatorResultIsAFixedPointOfTheFilter)
{
    meshgenfixture::Held mask(meshgenfixture::sphereMask(20, 7.0));
    MeshCreatorParameters p;  // image values, a fifth of the triangles, strong smoothing
    p.decimateSmooth.decimationOn = p.decimateSmooth.smoothingOn = true;
    p.decimateSmooth.relativeTarget = 0.2;
    p.decimateSmooth.setSmoothingLevel(20, 20);
    const vtkSmartPointer<vtkPolyData> surface = meshgenfixture::surfaceOf(mask.get(), p);
    ASSERT_NE(surface, nullptr);
    ASSERT_GT(surface->GetNumberOfPolys(), 40);
    // The creator's surface itself stands on the left, without a call to cleanTriangles, so it has
    // to come out of the creator already in the filter's order.
    expectSameMesh(surface, vtkCleaned(surface));
}
