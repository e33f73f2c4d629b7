/*
 * Runs one small triangle through known 4x4 world matrices and compares the placed copy with
 * values worked out by hand. The first two tests call the placement functions directly: moving a
 * mesh, judging a matrix, and turning a matrix into text and back. The last two go through the
 * callers, a mesh save with the matrix passed as a text option and a mask task that hands the
 * placed mesh to a replaced service. Throughout, the source mesh has to keep its own coordinates.
 */
#include "ResourceTestSupport.h"

#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/KRV_ToolTasks.h"
#include "resources/MeshPlacement.h"
#include "tasks/KRV_TaskManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkIdList.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSTLReader.h>

#include <gtest/gtest.h>

using vorl::test::HeldDataset;

namespace {

// One triangle, counter-clockwise seen from +z, with point normals +z.
vtkSmartPointer<vtkPolyData> triangle()
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(0, 0, 0);
    points->InsertNextPoint(10, 0, 0);
    points->InsertNextPoint(0, 10, 0);
    vtkNew<vtkCellArray> cells;
    const vtkIdType ids[3] = {0, 1, 2};
    cells->InsertNextCell(3, ids);
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    vtkNew<vtkDoubleArray> normals;
    normals->SetNumberOfComponents(3);
    for (int i = 0; i < 3; ++i)
        normals->InsertNextTuple3(0, 0, 1);
    mesh->GetPointData()->SetNormals(normals);
    return mesh;
}

// The sixteen numbers run row by row, so elements 3, 7 and 11 hold the move and elements 12 to 15
// are the bottom row, 0 0 0 1 for a matrix that only turns, scales, shears and moves.
constexpr krv::MeshWorldMatrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Scales by 2 and moves by (5, -3, 7).
constexpr krv::MeshWorldMatrix scaledAndMoved{2, 0, 0, 5, 0, 2, 0, -3, 0, 0, 2, 7, 0, 0, 0, 1};
// Mirrors z and tilts x into z: the normal's new direction is not the
// matrix times the old one.
constexpr krv::MeshWorldMatrix mirroredAndSheared{1, 0, 0, 0, 0, 1, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};

// Works out the expected point independently of the tested code. The bottom row is not read, so
// the result holds only for matrices whose bottom row is 0 0 0 1. With scaledAndMoved, (10, 0, 0)
// gives x = 2 * 10 + 5 = 25, y = -3 and z = 7.
std::array<double, 3> placeBy(const krv::MeshWorldMatrix& m, const double p[3])
{
    std::array<double, 3> q{};
    for (int r = 0; r < 3; ++r)
        q[std::size_t(r)] = m[std::size_t(4 * r)] * p[0] + m[std::size_t(4 * r + 1)] * p[1] +
                            m[std::size_t(4 * r + 2)] * p[2] + m[std::size_t(4 * r + 3)];
    return q;
}

TEST(MeshPlacement, PointsMoveNormalsTurnAndAMirrorReversesTheCells)
{
    struct Case {
        const char* name;
        krv::MeshWorldMatrix matrix;
        std::array<double, 3> normal;  // of the placed triangle, unit length
        bool reversed;
    };
    // Normals turn with the inverse transpose. For mirroredAndSheared that takes (0, 0, 1) to (1,
    // 0, -1), which has length sqrt(2), hence (r, 0, -r); the plain matrix would give (0, 0, -1).
    // Its determinant is -1, so the cell's order has to flip as well.
    const double r = 1 / std::sqrt(2.0);
    const Case cases[] = {{"scaled and moved", scaledAndMoved, {0, 0, 1}, false},
                          {"mirrored and sheared", mirroredAndSheared, {r, 0, -r}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vtkSmartPointer<vtkPolyData> mesh = triangle();
        vtkSmartPointer<vtkPolyData> placed = krv::placedInWorld(mesh, c.matrix);
        ASSERT_TRUE(placed);
        ASSERT_NE(placed.GetPointer(), mesh.GetPointer());
        for (vtkIdType i = 0; i < 3; ++i) {
            double own[3], at[3], n[3];
            mesh->GetPoint(i, own);
            placed->GetPoint(i, at);
            const std::array<double, 3> expected = placeBy(c.matrix, own);
            placed->GetPointData()->GetNormals()->GetTuple(i, n);
            for (int a = 0; a < 3; ++a) {
                EXPECT_DOUBLE_EQ(at[a], expected[std::size_t(a)]) << "point " << i;
                EXPECT_NEAR(n[a], c.normal[std::size_t(a)], 1e-12) << "normal " << i;
            }
        }
        // The mesh itself is untouched.
        double first[3];
        mesh->GetPoint(1, first);
        EXPECT_EQ(first[0], 10.0);
        // The cell's order agrees with the normals: reversed exactly when mirrored.
        vtkNew<vtkIdList> ids;
        placed->GetCellPoints(0, ids);
        ASSERT_EQ(ids->GetNumberOfIds(), 3);
        // The ids 0, 1, 2 must come back as 2, 1, 0. Without the flip the winding would contradict
        // the normals after a mirror.
        const bool reversed = ids->GetId(0) == 2 && ids->GetId(2) == 0;
        EXPECT_EQ(reversed, c.reversed);
    }
    EXPECT_FALSE(krv::placedInWorld(nullptr, scaledAndMoved));
}

TEST(MeshPlacement, WorldMatricesThatPlaceAMeshAndTheirText)
{
    // Each bad matrix breaks one rule: flat has determinant zero, projective has a bottom row
    // other than 0 0 0 1, and notFinite holds a NaN in its move.
    krv::MeshWorldMatrix flat = identity;
    flat[10] = 0;  // squashed to a plane
    krv::MeshWorldMatrix projective = identity;
    projective[12] = 1;
    krv::MeshWorldMatrix notFinite = scaledAndMoved;
    notFinite[3] = std::nan("");
    EXPECT_TRUE(krv::placesMesh(identity));
    EXPECT_TRUE(krv::placesMesh(mirroredAndSheared));
    for (const krv::MeshWorldMatrix& bad : {flat, projective, notFinite})
        EXPECT_FALSE(krv::placesMesh(bad));
    EXPECT_TRUE(krv::isIdentity(identity));
    EXPECT_FALSE(krv::isIdentity(scaledAndMoved));

    // The value needs about thirteen decimals, so text written with a default of six digits would
    // read back as 0.1 and fail the exact comparison.
    krv::MeshWorldMatrix exact = scaledAndMoved;
    exact[3] = 0.1 + 1e-13;
    EXPECT_EQ(krv::worldMatrixFromText(krv::worldMatrixText(exact)), exact) << "kept to the last digit";
    // Refused are an empty text, one with too few numbers, and one with fifteen numbers and a
    // letter in the last place.
    for (const char* text : {"", "1 0 0", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 x"})
        EXPECT_FALSE(krv::worldMatrixFromText(QString::fromLatin1(text))) << text;
}

TEST(MeshPlacement, ASaveWithAWorldMatrixWritesThePlacedMeshAndRefusesOneThatCannotPlaceIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    KRV_ResourceMesh mesh("m.vtp", triangle());
    const QString file = dir.filePath("placed.stl");
    QStringList messages;
    ASSERT_TRUE(mesh.save(file, "stl", {{krv::worldMatrixOption(), krv::worldMatrixText(scaledAndMoved)}}, nullptr,
                          &messages))
        << messages.join('\n').toStdString();
    vtkNew<vtkSTLReader> reader;
    reader->SetFileName(QFile::encodeName(file).constData());
    reader->Update();
    double bounds[6];
    reader->GetOutput()->GetBounds(bounds);
    // x runs from 2 * 0 + 5 to 2 * 10 + 5, y from -3 to 2 * 10 - 3, and z is 7 for the whole
    // triangle. The tolerance allows for the single precision of STL coordinates.
    const double expected[6] = {5, 25, -3, 17, 7, 7};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(bounds[k], expected[k], 1e-4) << "bound " << k;
    double own[3];
    mesh.polyData()->GetPoint(1, own);
    EXPECT_EQ(own[0], 10.0) << "the resource keeps its own coordinates";

    // Element 0 scales x, so zero squashes the mesh into a plane. The save has to refuse before it
    // creates the file, and it must give exactly one message.
    krv::MeshWorldMatrix flat = identity;
    flat[0] = 0;
    const QString refused = dir.filePath("refused.stl");
    messages.clear();
    EXPECT_FALSE(mesh.save(refused, "stl", {{krv::worldMatrixOption(), krv::worldMatrixText(flat)}}, nullptr,
                           &messages));
    EXPECT_FALSE(QFile::exists(refused));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("world matrix")) << messages.first().toStdString();
}

TEST(MeshPlacement, AMaskIsMadeFromTheMeshWhereItsWorldMatrixPutsIt)
{
    restest::ServicesGuard guard;
    double seen[6] = {};
    krv::resourceServices().meshToMask = [&seen](vorl::ImageDataset*, vtkPolyData* mesh, int, bool, vorl::Progress*,
                                                 bool*) -> vorl::ImageDataset* {
        mesh->GetBounds(seen);
        return nullptr;
    };
    HeldDataset reference(restest::rampVolume(2, 2, 2));
    KRV_ResourceMask mask("k.mhd", reference.get());
    KRV_ResourceMesh mesh("m.vtp", triangle());
    auto* task = new KRV_TaskCreateMask;
    task->setMaskResource(&mask);
    task->setMeshResource(&mesh);
    task->setReferenceDataset(reference.get());
    task->setWorldMatrix(scaledAndMoved);
    QSignalSpy finished(task, &KRV_Task::taskFinished);
    KRV_TaskManager manager;
    manager.addTask(task, true);
    ASSERT_TRUE(finished.wait(10000));
    const double expected[6] = {5, 25, -3, 17, 7, 7};
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(seen[k], expected[k]) << "bound " << k;
    // Carries out pending deleteLater calls now, while the mask, mesh and reference that the task
    // points to still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
