/*
 * Runs small meshes through the Wavefront OBJ writer and compares the complete text of the file,
 * then lets VTK's own reader load a sphere back, provokes write failures and checks how the file
 * name property behaves. The tests that write go through writeObj(), which sets up a fresh writer
 * and returns its error code, 0 meaning success. Expected texts are put together from the shared
 * header and group blocks with the point and cell lines between and after them.
 */
#include "export/WavefrontObjWriter.h"

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkOBJReader.h>
#include <vtkPointData.h>

#include <cmath>
#include <functional>
#include <string>

#include "ExportTestMeshes.h"
#include "support/TestSupport.h"
#include "support/DisplayRequirement.h"
#include "support/WriteFailures.h"

namespace {

using exporttest::Cells;
using exporttest::mesh;

// Comparisons are byte for byte, so the blank lines count as well. Both blocks appear even for an
// empty mesh.
const std::string header = "# wavefront obj file written by the visualization toolkit\n\nmtllib NONE\n\n";
const std::string group = "\ng grp1\nusemtl mtlNONE\n";

// The values are given flat: nine floats with three components make three tuples. Their number
// should be a multiple of components.
vtkSmartPointer<vtkFloatArray> tuples(const char* name, int components, std::initializer_list<float> values)
{
    auto array = vtkSmartPointer<vtkFloatArray>::New();
    array->SetName(name);
    array->SetNumberOfComponents(components);
    for (float v : values)
        array->InsertNextValue(v);
    return array;
}

// The writer is new for each call, so the error code cannot be left over from an earlier write.
unsigned long writeObj(vtkPolyData* data, const std::string& path)
{
    vtkNew<vtkWavefrontOBJWriter> writer;
    writer->SetInputData(data);
    writer->SetFileName(path.c_str());
    writer->Update();
    return writer->GetErrorCode();
}

struct TextCase {
    const char* name;
    // A function and not a finished mesh, so each one is built when its case runs.
    std::function<vtkSmartPointer<vtkPolyData>()> make;
    std::string expected;
};

TEST(WavefrontObjWriter, WritesTheTextOfEachKindOfMesh)
{
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // OBJ counts points from 1, so point 0 appears as 1. In the strip case every second triangle
    // has two corners swapped to keep one orientation: points 0 to 4 give "1 2 3", then "3 2 4"
    // and not "2 3 4", then "3 4 5". In the digits case 1234567 is rounded to 1.23457e+06.
    const TextCase cases[] = {
        {"empty", [] { return vtkSmartPointer<vtkPolyData>::New(); }, header + group},
        {"normals",
         [] {
             auto m = mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
             // With normals but no texture coordinates the middle field stays empty, hence "1//1".
             m->GetPointData()->SetNormals(tuples("n", 3, {0, 0, 1, 0, 0, 1, 0, 0, 1}));
             return m;
         },
         header + triangle + "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\n" + group + "f 1//1 2//2 3//3 \n"},
        {"texture coordinates",
         [] {
             auto m = mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
             // Without normals the second slash is left out as well, hence "1/1".
             m->GetPointData()->SetTCoords(tuples("t", 2, {0, 0, 1, 0, 0.5f, 1}));
             return m;
         },
         header + triangle + "vt 0 0\nvt 1 0\nvt 0.5 1\n" + group + "f 1/1 2/2 3/3 \n"},
        {"both",
         [] {
             auto m = mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
             m->GetPointData()->SetNormals(tuples("n", 3, {0, 0, 1, 0, 0, 1, 0, 0, 1}));
             // The file lists normals before texture coordinates, but a face corner names them the
             // other way round: point, texture coordinate, normal.
             m->GetPointData()->SetTCoords(tuples("t", 2, {0, 0, 1, 0, 0.5f, 1}));
             return m;
         },
         header + triangle + "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvt 0 0\nvt 1 0\nvt 0.5 1\n" + group +
             "f 1/1/1 2/2/2 3/3/3 \n"},
        {"strip keeps its orientation",
         [] { return mesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 2, 0}, {{0, 1, 2, 3, 4}}, Cells::Strips); },
         header + "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 0 2 0\n" + group + "f 1 2 3\nf 3 2 4\nf 3 4 5\n"},
        {"vertices and lines",
         [] {
             auto m = mesh({0, 0, 0, 1, 0, 0}, {{0}, {1}}, Cells::Verts);
             vtkNew<vtkCellArray> lines;
             const vtkIdType line[2] = {0, 1};
             lines->InsertNextCell(2, line);
             // SetLines takes its own reference, so the array lives on after the vtkNew goes out
             // of scope. In the text the points come before the lines.
             m->SetLines(lines);
             return m;
         },
         header + "v 0 0 0\nv 1 0 0\n" + group + "p 1 \np 2 \nl 1 2 \n"},
        {"six significant digits",
         [] { return mesh({1234567, 0.5, 0.00001, -2.5, 1e-4, 100000}, {}); },
         header + "v 1.23457e+06 0.5 1e-05\nv -2.5 0.0001 100000\n" + group},
        {"more normals than points",
         [] {
             auto m = mesh({0, 0, 0}, {});
             // Two normals for a single point: both are written, so the number of vn lines follows
             // the normals array and not the points.
             m->GetPointData()->SetNormals(tuples("n", 3, {1, 0, 0, 0, 1, 0}));
             return m;
         },
         header + "v 0 0 0\nvn 1 0 0\nvn 0 1 0\n" + group},
    };
    vorl::test::TempDir dir;
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one path, so each write also has to replace the text of the case before
        // it completely.
        const std::string path = dir.file("mesh.obj");
        auto data = c.make();
        ASSERT_EQ(writeObj(data, path), 0u);
        EXPECT_EQ(vorl::test::readFile(path), c.expected);
    }
}

TEST(WavefrontObjWriter, VtkReadsBackTheSamePointsAndTriangles)
{
    vorl::test::TempDir dir;
    // A non-ASCII name: paths are UTF-8 bytes whatever the locale.
    const std::string path = dir.file("Kn\xC3\xB6" "chel.obj");
    auto sphere = exporttest::sphere();
    ASSERT_EQ(writeObj(sphere, path), 0u);
    vtkNew<vtkOBJReader> reader;
    reader->SetFileName(path.c_str());
    reader->Update();
    vtkPolyData* back = reader->GetOutput();
    // Counts are asserted because the loop reads both meshes with the same index.
    ASSERT_EQ(back->GetNumberOfPoints(), sphere->GetNumberOfPoints());
    ASSERT_EQ(back->GetNumberOfPolys(), sphere->GetNumberOfPolys());
    for (vtkIdType i = 0; i < back->GetNumberOfPoints(); ++i) {
        double a[3], b[3];
        sphere->GetPoint(i, a);
        back->GetPoint(i, b);
        // Six significant digits keep a coordinate within a relative 1e-5; below 1 the same figure
        // is used as an absolute bound.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(a[k], b[k], 1e-5 * std::max(1.0, std::abs(a[k])));
    }
}

TEST(WavefrontObjWriter, FailuresGiveAnErrorCodeAndKeepTheOldFile)
{
    vorl::test::TempDir dir;
    // The folder does not exist, so the file cannot even be created.
    EXPECT_NE(writeObj(exporttest::sphere(), dir.file("missing/mesh.obj")), 0u);

    const std::string path = dir.file("mesh.obj");
    vorl::test::writeFile(path, "old contents");
    auto big = exporttest::sphere(200);
    for (auto kind : {vorl::test::WriteFailure::FullDisk, vorl::test::WriteFailure::ReadOnlyFolder}) {
        SCOPED_TRACE(vorl::test::writeFailureName(kind));
        // The body gives its verdict as a return value: true only if the writer reported an error
        // and the old text is still in place.
        const auto outcome = vorl::test::runWithWriteFailure(kind, dir.path(), [&] {
            if (kind == vorl::test::WriteFailure::FullDisk)
                vorl::test::writeFile(path, "old contents");
            return writeObj(big, path) != 0 && vorl::test::readFile(path) == "old contents";
        });
        // A machine where the failure cannot be staged is kept apart from a writer that handles it
        // wrongly.
        VORL_NEEDS(outcome != vorl::test::ChildOutcome::Unavailable, "cannot set up the write failure here");
        EXPECT_EQ(outcome, vorl::test::ChildOutcome::Passed);
    }
    // Checked once more from the test itself, after both kinds of failure.
    EXPECT_EQ(vorl::test::readFile(path), "old contents");
}

TEST(WavefrontObjWriter, FileNameIsCopiedAndPrinted)
{
    vtkNew<vtkWavefrontOBJWriter> writer;
    std::ostringstream empty;
    writer->Print(empty);
    EXPECT_NE(empty.str().find("FileName: (null)"), std::string::npos);
    std::string name = "a.obj";
    writer->SetFileName(name.c_str());
    const auto time = writer->GetMTime();
    // Changes the caller's string after the call; the writer must still hold "a.obj", so it cannot
    // have kept the pointer.
    name[0] = 'b';
    EXPECT_STREQ(writer->GetFileName(), "a.obj");
    writer->SetFileName("a.obj");
    // Setting an equal name leaves the modification time alone, so VTK sees no reason to run the
    // writer again.
    EXPECT_EQ(writer->GetMTime(), time);
    writer->SetFileName(nullptr);
    EXPECT_EQ(writer->GetFileName(), nullptr);
    EXPECT_STREQ(writer->GetClassName(), "vtkWavefrontOBJWriter");
}

}  // namespace
