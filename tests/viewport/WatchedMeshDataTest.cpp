#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkPolyDataNormals.h>

#include "viewport/WatchedMeshData.h"

namespace {

vtkSmartPointer<vtkPolyData> sphereWithNormals()
{
    vtkNew<vtkSphereSource> s;
    s->SetThetaResolution(8);
    s->SetPhiResolution(6);
    vtkNew<vtkPolyDataNormals> n;
    n->SetInputConnection(s->GetOutputPort());
    n->Update();
    vtkSmartPointer<vtkPolyData> mesh = n->GetOutput();
    vtkNew<vtkFloatArray> field;
    field->SetName("field");
    field->InsertNextValue(1);
    mesh->GetFieldData()->AddArray(field);
    return mesh;
}

vtkFloatArray* newArray(const char* name, vtkIdType tuples)
{
    auto* a = vtkFloatArray::New();
    a->SetName(name);
    a->SetNumberOfTuples(tuples);
    a->Fill(0.5);
    return a;
}

// Each way a mesh's time can move: through the mesh, or inside one of its
// parts only (the part marked modified, not the mesh), including parts
// that joined or replaced others in an earlier step.
struct Change {
    const char* what;
    std::function<void(vtkPolyData*)> make;
    bool moves = true;  // VTK's own time of the mesh moves (its cell arrays' storage does not count there)
};

const Change changes[] = {
    {"a point written, only the points' array marked",
     [](vtkPolyData* m) {
         m->GetPoints()->GetData()->SetComponent(0, 0, 3.0);
         m->GetPoints()->GetData()->Modified();
     }},
    {"a point written, the points marked",
     [](vtkPolyData* m) {
         m->GetPoints()->SetPoint(1, 2, 2, 2);
         m->GetPoints()->Modified();
     }},
    {"a normal written, only the normals marked",
     [](vtkPolyData* m) {
         m->GetPointData()->GetNormals()->SetComponent(0, 0, -1.0);
         m->GetPointData()->GetNormals()->Modified();
     }},
    {"the triangles' connectivity array marked",
     [](vtkPolyData* m) { m->GetPolys()->GetConnectivityArray()->Modified(); }, false},
    {"the triangles' offsets array marked", [](vtkPolyData* m) { m->GetPolys()->GetOffsetsArray()->Modified(); },
     false},
    {"the triangles marked", [](vtkPolyData* m) { m->GetPolys()->Modified(); }},
    {"the field data's array marked", [](vtkPolyData* m) { m->GetFieldData()->GetArray(0)->Modified(); }},
    {"a point array added",
     [](vtkPolyData* m) {
         vtkSmartPointer<vtkFloatArray> a = vtk::TakeSmartPointer(newArray("added", m->GetNumberOfPoints()));
         m->GetPointData()->AddArray(a);
     }},
    {"the added array written in place", [](vtkPolyData* m) { m->GetPointData()->GetArray("added")->Modified(); }},
    {"a cell array added",
     [](vtkPolyData* m) {
         vtkSmartPointer<vtkFloatArray> a = vtk::TakeSmartPointer(newArray("cells", m->GetNumberOfCells()));
         m->GetCellData()->AddArray(a);
     }},
    {"the cell array written in place", [](vtkPolyData* m) { m->GetCellData()->GetArray("cells")->Modified(); }},
    {"new points set",
     [](vtkPolyData* m) {
         vtkNew<vtkPoints> points;
         points->DeepCopy(m->GetPoints());
         m->SetPoints(points);
     }},
    {"the new points' array written in place", [](vtkPolyData* m) { m->GetPoints()->GetData()->Modified(); }},
    {"new triangles set",
     [](vtkPolyData* m) {
         vtkNew<vtkCellArray> polys;
         polys->DeepCopy(m->GetPolys());
         m->SetPolys(polys);
     }},
    {"the new triangles marked", [](vtkPolyData* m) { m->GetPolys()->Modified(); }},
    {"lines set",
     [](vtkPolyData* m) {
         vtkNew<vtkCellArray> lines;
         const vtkIdType ids[2] = {0, 1};
         lines->InsertNextCell(2, ids);
         m->SetLines(lines);
     }},
    {"the lines marked", [](vtkPolyData* m) { m->GetLines()->Modified(); }},
    {"the mesh marked", [](vtkPolyData* m) { m->Modified(); }},
};

// Runs the changes on a mesh and checks after each that the watched time
// is the one VTK computes, and moved.
void expectEveryChangeSeen(vtkPolyData* mesh, const std::function<vtkMTimeType()>& watched,
                           const std::function<vtkMTimeType()>& vtkTime)
{
    ASSERT_EQ(watched(), vtkTime());
    // Reading builds nothing new: asked again, the same time.
    mesh->BuildLinks();
    EXPECT_EQ(watched(), vtkTime()) << "after building links";
    for (const Change& change : changes) {
        const vtkMTimeType before = watched();
        change.make(mesh);
        if (change.moves)
            EXPECT_GT(watched(), before) << change.what;
        EXPECT_EQ(watched(), vtkTime()) << change.what;
    }
}

}  // namespace

TEST(WatchedMeshData, AProducersTimeFollowsEveryChangeInsideItsMesh)
{
    vtkSmartPointer<vtkPolyData> mesh = sphereWithNormals();
    vtkNew<krv::WatchedProducer> producer;
    producer->SetOutput(mesh);
    const auto vtkTime = [&] { return std::max(producer->vtkObject::GetMTime(), mesh->GetMTime()); };
    expectEveryChangeSeen(mesh, [&] { return producer->GetMTime(); }, vtkTime);
}

TEST(WatchedMeshData, AWatchedPolyDataFollowsEveryChangeInsideItself)
{
    vtkNew<krv::WatchedPolyData> mesh;
    mesh->DeepCopy(sphereWithNormals());
    expectEveryChangeSeen(mesh, [&] { return mesh->GetMTime(); }, [&] { return mesh->vtkPolyData::GetMTime(); });
}

// A producer given another mesh watches that one, not the parts of the
// first (which may be freed and its address used again).
TEST(WatchedMeshData, AProducerGivenAnotherMeshWatchesTheNewOne)
{
    vtkNew<krv::WatchedProducer> producer;
    vtkSmartPointer<vtkPolyData> first = sphereWithNormals();
    producer->SetOutput(first);
    producer->GetMTime();
    vtkSmartPointer<vtkPolyData> second = sphereWithNormals();
    producer->SetOutput(second);
    const vtkMTimeType before = producer->GetMTime();
    second->GetPoints()->GetData()->Modified();
    EXPECT_GT(producer->GetMTime(), before);
    const vtkMTimeType after = producer->GetMTime();
    first->GetPoints()->GetData()->Modified();
    EXPECT_EQ(producer->GetMTime(), after) << "the old mesh is no longer watched";
}
