// The binary STL of plain triangle meshes: byte for byte what vtkSTLWriter
// writes for the same mesh (points in float and double, 32- and 64-bit cell
// storage, degenerate triangles, meshes over several write blocks), the
// meshes it leaves to vtkSTLWriter, and the mesh resource's save through it.
#include "resources/BinaryStlWriter.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkErrorCode.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSTLWriter.h>
#include <vtkSphereSource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "resources/KRV_ResourceMesh.h"

namespace {

// Builds small meshes in memory, saves each one through the writer under test and through
// vtkSTLWriter into a temporary folder, then reads both files back and compares them. Small
// factory functions supply the meshes, and tables of named cases pair each mesh with the expected
// outcome. Meshes the writer must refuse go through the same table pattern, but there the checks
// are the error code and the absence of a file. The last test repeats the comparison one level up,
// through the mesh resource's save.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The reference side of each comparison. A failed write is recorded here without stopping the
// test, so the caller still gets whatever bytes the file holds, or an empty array if it cannot be
// opened.
QByteArray vtkBytes(vtkPolyData* mesh, const QString& path)
{
    vtkNew<vtkSTLWriter> writer;
    writer->SetInputData(mesh);
    writer->SetFileTypeToBinary();
    writer->SetFileName(QFile::encodeName(path).constData());
    EXPECT_EQ(writer->Write(), 1);
    return fileBytes(path);
}

vtkSmartPointer<vtkPolyData> sphere(int resolution)
{
    vtkNew<vtkSphereSource> source;
    source->SetThetaResolution(resolution);
    source->SetPhiResolution(resolution);
    source->SetRadius(37.25);
    source->SetCenter(-3.5, 12.0, 101.75);
    source->Update();
    auto m = vtkSmartPointer<vtkPolyData>::New();
    // The deep copy gives the caller a mesh of its own, which the helpers and cases below alter in
    // place.
    m->DeepCopy(source->GetOutput());
    return m;
}

vtkSmartPointer<vtkPolyData> withDoublePoints(vtkSmartPointer<vtkPolyData> m)
{
    vtkNew<vtkPoints> points;
    // The type is set before the points are sized, because changing it replaces the underlying
    // array.
    points->SetDataTypeToDouble();
    points->SetNumberOfPoints(m->GetNumberOfPoints());
    for (vtkIdType i = 0; i < m->GetNumberOfPoints(); ++i) {
        double x[3];
        m->GetPoint(i, x);
        // Digits a float does not hold, so the cast to float shows.
        points->SetPoint(i, x[0] + 1e-9 * double(i % 7), x[1] - 1e-10 * double(i % 5), x[2] / 3.0);
    }
    // Swapped in only after the loop, which still reads the old points from the mesh.
    m->SetPoints(points);
    return m;
}

vtkSmartPointer<vtkPolyData> with64BitCells(vtkSmartPointer<vtkPolyData> m)
{
    vtkNew<vtkCellArray> polys;
    polys->Use64BitStorage();
    polys->DeepCopy(m->GetPolys());
    // Converting after the copy settles the width, whatever storage the copied cells came with.
    polys->ConvertTo64BitStorage();
    m->SetPolys(polys);
    return m;
}

vtkSmartPointer<vtkPolyData> with32BitCells(vtkSmartPointer<vtkPolyData> m)
{
    vtkNew<vtkCellArray> polys;
    polys->DeepCopy(m->GetPolys());
    polys->ConvertTo32BitStorage();
    m->SetPolys(polys);
    return m;
}

// A sliver, a triangle with a repeated corner and a zero-area one with
// three collinear points: normals of zero length stay zero.
vtkSmartPointer<vtkPolyData> degenerate()
{
    auto m = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    // The fifth point gives triangle {0, 4, 1} a cross product of about 1e-30. Its square, 1e-60,
    // is zero in float but not in double, so the precision used for the normal shows in the bytes.
    const double x[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {1e-30f, 0, 1e-30f}, {0.5, 1e-7, 0}};
    for (const auto& p : x)
        points->InsertNextPoint(p);
    vtkNew<vtkCellArray> polys;
    // The last triangle is the first with its corners reversed, so its normal points the other
    // way.
    const vtkIdType t[][3] = {{0, 1, 2}, {0, 1, 1}, {0, 1, 3}, {0, 4, 1}, {0, 3, 5}, {2, 1, 0}};
    for (const auto& c : t)
        polys->InsertNextCell(3, c);
    m->SetPoints(points);
    m->SetPolys(polys);
    return m;
}

TEST(BinaryStlWriter, WritesTheBytesOfVtkSTLWriter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        // A function rather than a mesh, so each mesh is built only when its case runs and is
        // released before the next.
        std::function<vtkSmartPointer<vtkPolyData>()> make;
    } cases[] = {
        {"sphere", [] { return sphere(24); }},
        {"one triangle", [] {
             auto m = degenerate();
             // Keeps only the first triangle, {0, 1, 2}. All six points stay, so the mesh also has
             // points that no triangle uses.
             m->GetPolys()->ResizeExact(1, 3);
             return m;
         }},
        {"double points", [] { return withDoublePoints(sphere(30)); }},
        {"64-bit cells", [] { return with64BitCells(sphere(20)); }},
        {"32-bit cells", [] { return with32BitCells(sphere(20)); }},
        {"degenerate triangles", degenerate},
        // Over 262144 triangles: more than one write block, the last one short.
        {"several blocks", [] { return sphere(370); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtkSmartPointer<vtkPolyData> m = c.make();
        ASSERT_TRUE(krv::BinaryStlWriter::handles(m));
        // Both file names are reused by every case. The single triangle follows a sphere of 1056
        // triangles, so an old file that was not cut to its new length would fail the size check.
        const QString ours = dir.filePath("ours.stl");
        EXPECT_EQ(krv::BinaryStlWriter::write(m, QFile::encodeName(ours).toStdString(), nullptr), 0u);
        const QByteArray expected = vtkBytes(m, dir.filePath("vtk.stl"));
        // Binary STL is an 80-byte header, a 4-byte count and 50 bytes per triangle, so one
        // triangle makes 134 bytes. Checking the reference first keeps two unreadable files from
        // passing as equal.
        ASSERT_EQ(expected.size(), 84 + 50 * m->GetNumberOfPolys());
        const QByteArray written = fileBytes(ours);
        ASSERT_EQ(written.size(), expected.size());
        // Comparing to a bool keeps a mismatch from printing both arrays, about 13.6 MB each for
        // the 272320 triangles of the largest case.
        EXPECT_TRUE(written == expected);
    }
}

// Apart from the empty mesh, each case takes a sphere that would be accepted and changes one
// thing, so a refusal points to that one condition.
TEST(BinaryStlWriter, LeavesOtherMeshesToVtk)
{
    const struct {
        const char* name;
        std::function<vtkSmartPointer<vtkPolyData>()> make;
    } cases[] = {
        {"no points", [] { return vtkSmartPointer<vtkPolyData>::New(); }},
        {"no triangles", [] {
             auto m = sphere(8);
             m->SetPolys(vtkSmartPointer<vtkCellArray>::New());
             return m;
         }},
        {"a quad", [] {
             auto m = sphere(8);
             const vtkIdType quad[4] = {0, 1, 2, 3};
             // The quad comes after 96 triangles, so looking at the first cells alone would not
             // find it.
             m->GetPolys()->InsertNextCell(4, quad);
             return m;
         }},
        {"a strip", [] {
             auto m = sphere(8);
             vtkNew<vtkCellArray> strips;
             const vtkIdType s[4] = {0, 1, 2, 3};
             strips->InsertNextCell(4, s);
             m->SetStrips(strips);
             return m;
         }},
        {"a vertex", [] {
             auto m = sphere(8);
             vtkNew<vtkCellArray> verts;
             const vtkIdType v = 0;
             verts->InsertNextCell(1, &v);
             m->SetVerts(verts);
             return m;
         }},
        {"a line", [] {
             auto m = sphere(8);
             vtkNew<vtkCellArray> lines;
             const vtkIdType l[2] = {0, 1};
             lines->InsertNextCell(2, l);
             m->SetLines(lines);
             return m;
         }},
        {"an id past the points", [] {
             auto m = sphere(8);
             // Valid ids end at the point count minus one. This sphere has 50 points, so id 50 is
             // the first one out of range.
             const vtkIdType t[3] = {0, 1, m->GetNumberOfPoints()};
             m->GetPolys()->InsertNextCell(3, t);
             return m;
         }},
        {"a negative id", [] {
             auto m = sphere(8);
             const vtkIdType t[3] = {0, -1, 2};
             m->GetPolys()->InsertNextCell(3, t);
             return m;
         }},
        {"cell data", [] {
             auto m = sphere(8);
             vtkNew<vtkIntArray> label;
             label->SetName("Patch");
             // One value per cell. The geometry is still plain triangles, so the refusal rests on
             // the array alone.
             label->SetNumberOfValues(m->GetNumberOfCells());
             label->FillValue(3);
             m->GetCellData()->AddArray(label);
             return m;
         }},
    };
    EXPECT_FALSE(krv::BinaryStlWriter::handles(nullptr));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtkSmartPointer<vtkPolyData> m = c.make();
        EXPECT_FALSE(krv::BinaryStlWriter::handles(m));
        const std::string path = QFile::encodeName(dir.filePath("refused.stl")).toStdString();
        EXPECT_EQ(krv::BinaryStlWriter::write(m, path, nullptr), static_cast<unsigned long>(vtkErrorCode::UnknownError));
        // A refusal must leave no file at the path. The cases share that path, so a file left by
        // one would fail the later ones too.
        EXPECT_FALSE(QFile::exists(dir.filePath("refused.stl")));
    }
}

TEST(BinaryStlWriter, ReportsAFileItCannotOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder "missing" is never created, so opening the file fails although the mesh itself is
    // acceptable.
    const std::string path = QFile::encodeName(dir.filePath("missing/folder.stl")).toStdString();
    EXPECT_EQ(krv::BinaryStlWriter::write(sphere(8), path, nullptr), static_cast<unsigned long>(vtkErrorCode::CannotOpenFileError));
}

// The resource's STL save: its own writer for triangle meshes and VTK's for
// the rest, the same bytes either way, and the same result lines.
TEST(BinaryStlWriter, MeshResourceSavesTheSameFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto quads = sphere(10);
    const vtkIdType quad[4] = {0, 1, 2, 3};
    quads->GetPolys()->InsertNextCell(4, quad);
    const struct {
        const char* name;
        vtkSmartPointer<vtkPolyData> mesh;
        bool ownWriter;
    } cases[] = {{"triangles", sphere(40), true}, {"with a quad", quads, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath("saved.stl");
        KRV_ResourceMesh resource(file, c.mesh);
        // The saved bytes are the same by either route, so this check is what tells which kind of
        // mesh the case covers.
        EXPECT_EQ(krv::BinaryStlWriter::handles(resource.polyData()), c.ownWriter);
        QStringList messages;
        ASSERT_TRUE(resource.save(file, QStringLiteral("stl"), KRV_SaveOptions(), nullptr, &messages));
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last(), QStringLiteral("Successfully saved %1").arg(file));
        EXPECT_TRUE(fileBytes(file) == vtkBytes(resource.polyData(), dir.filePath("vtk.stl")));
        // Nothing is left beside the target.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}

}  // namespace
