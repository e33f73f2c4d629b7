// The deep copy of pasted and cloned meshes: equal to vtkPolyData::DeepCopy
// in every array and attribute, small and large (copied side by side), and
// sharing nothing with its source.
#include "resources/MeshCopy.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A sphere with normals, active scalars and texture coordinates, a cell
// array, a field array, and a few vertex and line cells besides its
// triangles.
vtkSmartPointer<vtkPolyData> mesh(int resolution)
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetThetaResolution(resolution);
    sphere->SetPhiResolution(resolution);
    sphere->Update();
    auto m = vtkSmartPointer<vtkPolyData>::New();
    // Copying detaches the mesh from the sphere filter's output, so the arrays and cells added
    // below change this mesh alone.
    m->DeepCopy(sphere->GetOutput());
    const vtkIdType n = m->GetNumberOfPoints();
    vtkNew<vtkFloatArray> scalars, tcoords;
    scalars->SetName("Heat");
    tcoords->SetName("UV");
    tcoords->SetNumberOfComponents(2);
    // The values follow the point index with the different periods 97, 13 and 7, so values copied
    // to the wrong offset tend to show up as a mismatch. Point 100, for example, gets heat 3 and
    // texture coordinates 9/13 and 2/7.
    for (vtkIdType i = 0; i < n; ++i) {
        scalars->InsertNextValue(float(i % 97));
        tcoords->InsertNextTuple2(double(i % 13) / 13.0, double(i % 7) / 7.0);
    }
    m->GetPointData()->SetScalars(scalars);
    m->GetPointData()->SetTCoords(tcoords);
    vtkNew<vtkCellArray> verts, lines;
    // InsertNextCell reads the ids during the call, so the address of the loop variable is enough.
    // The result is one vertex cell for each of the points 0 to 4.
    for (vtkIdType i = 0; i < 5; ++i)
        verts->InsertNextCell(1, &i);
    const vtkIdType line[3] = {0, 1, 2};
    lines->InsertNextCell(3, line);
    // The vertex and line cells must be set before the labels are filled in, because
    // GetNumberOfCells adds up all four cell arrays. At resolution 60 this gives 5 + 1 + 6960 =
    // 6966 labels, one per cell.
    m->SetVerts(verts);
    m->SetLines(lines);
    vtkNew<vtkIntArray> label;
    label->SetName("Patch");
    for (vtkIdType c = 0; c < m->GetNumberOfCells(); ++c)
        label->InsertNextValue(int(c % 5));
    m->GetCellData()->AddArray(label);
    vtkNew<vtkIntArray> note;
    note->SetName("Version");
    note->InsertNextValue(3);
    m->GetFieldData()->AddArray(note);
    // Links need the cell map, so both structures exist in the source by the time it is copied.
    m->BuildLinks();
    return m;
}

// Stops at the first differing value, so a large array yields one message instead of thousands. A
// failed ASSERT returns from this function only; the calling test carries on with its next
// comparison.
void expectSameArray(vtkDataArray* a, vtkDataArray* b, const std::string& what)
{
    ASSERT_TRUE(a && b) << what;
    EXPECT_STREQ(a->GetClassName(), b->GetClassName()) << what;
    // A missing name is compared as an empty one, since a std::string cannot be built from a null
    // pointer.
    EXPECT_EQ(std::string(a->GetName() ? a->GetName() : ""), std::string(b->GetName() ? b->GetName() : "")) << what;
    ASSERT_EQ(a->GetNumberOfComponents(), b->GetNumberOfComponents()) << what;
    ASSERT_EQ(a->GetNumberOfTuples(), b->GetNumberOfTuples()) << what;
    for (vtkIdType i = 0; i < a->GetNumberOfValues(); ++i)
        if (a->GetVariantValue(i) != b->GetVariantValue(i)) {
            ADD_FAILURE() << what << " differs at " << i;
            return;
        }
}

// Arrays are paired by index, so their order has to match as well. For the attributes it is enough
// to compare whether one is active, as the values are covered by the array loop.
void expectSameAttributes(vtkDataSetAttributes* a, vtkDataSetAttributes* b, const std::string& what)
{
    ASSERT_EQ(a->GetNumberOfArrays(), b->GetNumberOfArrays()) << what;
    for (int i = 0; i < a->GetNumberOfArrays(); ++i)
        expectSameArray(a->GetArray(i), b->GetArray(i), what + " array " + std::to_string(i));
    for (int attribute = 0; attribute < vtkDataSetAttributes::NUM_ATTRIBUTES; ++attribute)
        EXPECT_EQ(a->GetAttribute(attribute) != nullptr, b->GetAttribute(attribute) != nullptr)
            << what << " attribute " << attribute;
}

// Every data array a mesh holds, for the sharing check.
std::set<const void*> arraysOf(vtkPolyData* m)
{
    std::set<const void*> out;
    const auto add = [&](vtkDataArray* a) {
        // Empty arrays (a mesh without strips) hold no memory to share.
        if (a && a->GetNumberOfValues() > 0) {
            // Both the array object and its buffer are recorded, because two separate array
            // objects can still point to the same memory.
            out.insert(a);
            out.insert(a->GetVoidPointer(0));
        }
    };
    add(m->GetPoints()->GetData());
    for (vtkCellArray* c : {m->GetVerts(), m->GetLines(), m->GetPolys(), m->GetStrips()}) {
        add(c->GetOffsetsArray());
        add(c->GetConnectivityArray());
    }
    // The casts give the list one common element type. GetArray returns null for an array that is
    // not numeric, and add skips it.
    for (vtkFieldData* f : {static_cast<vtkFieldData*>(m->GetPointData()),
                            static_cast<vtkFieldData*>(m->GetCellData()), m->GetFieldData()})
        for (int i = 0; i < f->GetNumberOfArrays(); ++i)
            add(f->GetArray(i));
    return out;
}

}  // namespace

TEST(MeshCopy, EqualsDeepCopyAndSharesNothing)
{
    // 60 x 60 stays below the size copied side by side, 400 x 400 is above.
    for (int resolution : {60, 400}) {
        SCOPED_TRACE(resolution);
        auto source = mesh(resolution);
        vtkNew<vtkPolyData> expected;
        // This reference is made before the source is edited further down, so it still describes
        // the original mesh in the last checks of the loop.
        expected->DeepCopy(source);
        vtkSmartPointer<vtkPolyData> copy = krv::deepCopyMesh(source);
        ASSERT_EQ(copy->GetNumberOfPoints(), expected->GetNumberOfPoints());
        ASSERT_EQ(copy->GetNumberOfCells(), expected->GetNumberOfCells());
        expectSameArray(copy->GetPoints()->GetData(), expected->GetPoints()->GetData(), "points");
        const char* names[4] = {"verts", "lines", "polys", "strips"};
        vtkCellArray* ours[4] = {copy->GetVerts(), copy->GetLines(), copy->GetPolys(), copy->GetStrips()};
        vtkCellArray* theirs[4] = {expected->GetVerts(), expected->GetLines(), expected->GetPolys(),
                                   expected->GetStrips()};
        for (int k = 0; k < 4; ++k) {
            expectSameArray(ours[k]->GetOffsetsArray(), theirs[k]->GetOffsetsArray(), std::string(names[k]) + " offsets");
            expectSameArray(ours[k]->GetConnectivityArray(), theirs[k]->GetConnectivityArray(),
                            std::string(names[k]) + " connectivity");
        }
        expectSameAttributes(copy->GetPointData(), expected->GetPointData(), "point data");
        expectSameAttributes(copy->GetCellData(), expected->GetCellData(), "cell data");
        ASSERT_EQ(copy->GetFieldData()->GetNumberOfArrays(), 1);
        expectSameArray(copy->GetFieldData()->GetArray(0), expected->GetFieldData()->GetArray(0), "field data");
        EXPECT_STREQ(copy->GetPointData()->GetScalars()->GetName(), "Heat");

        // The addresses are collected before the source is edited: removing cells can replace its
        // arrays, and the comparison would then miss the ones the copy was made from.
        const std::set<const void*> mine = arraysOf(copy), sources = arraysOf(source);
        for (const void* p : mine)
            EXPECT_EQ(sources.count(p), 0u);
        // Changing the source afterwards leaves the copy alone: its points,
        // a deleted cell (the source's cell map) and a field value.
        const double before = copy->GetPoint(7)[0];
        source->GetPoints()->SetPoint(7, 1e6, 0, 0);
        // DeleteCell only marks a cell in the cell map, so the map has to be built first, and
        // RemoveDeletedCells then drops the marked cell. Cell 0 is a vertex, as vertices are
        // numbered ahead of lines, polygons and strips.
        source->BuildCells();
        source->DeleteCell(0);
        source->RemoveDeletedCells();
        static_cast<vtkIntArray*>(source->GetFieldData()->GetArray(0))->SetValue(0, 99);
        EXPECT_EQ(copy->GetPoint(7)[0], before);
        EXPECT_EQ(copy->GetNumberOfCells(), expected->GetNumberOfCells());
        EXPECT_EQ(copy->GetCellType(0), expected->GetCellType(0));
        EXPECT_EQ(static_cast<vtkIntArray*>(copy->GetFieldData()->GetArray(0))->GetValue(0), 3);
    }
    // A null source yields an empty mesh, not a null pointer, so the result can be used directly.
    EXPECT_EQ(krv::deepCopyMesh(nullptr)->GetNumberOfPoints(), 0);
}
