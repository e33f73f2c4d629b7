/*
 * Converts VTK meshes into Open CASCADE shapes, writes them as STEP and IGES, and checks the
 * results by counting faces, reading the files back and searching their raw text. An exporter is
 * given a file name, a mesh and optionally a progress object and a memory limit before
 * exportStep() or exportIges() is called; both return an error object with a type and a message.
 * CancelAt serves as a plain recorder of progress or cancels from inside a report. The failure
 * tests also check that the target folder stays empty after a cancel or a refusal.
 */
#include "export/cad/OpenCascadeExporter.h"

#include <gtest/gtest.h>

#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "ExportTestMeshes.h"
#include "core/Progress.h"
#include "support/TestSupport.h"

namespace {

using exporttest::Cells;
using exporttest::mesh;

// The explorer visits a sub-shape once for each place it is used. An edge shared by two faces
// counts twice, so three edges per face holds whether or not faces share them.
int count(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind)
{
    int n = 0;
    for (TopExp_Explorer e(shape, kind); e.More(); e.Next())
        ++n;
    return n;
}

struct CancelAt : vorl::Progress {
    explicit CancelAt(double at) : at(at) {}
    void report(double fraction) override
    {
        last = fraction;
        // Cancels from inside the report, while the export is running. A threshold above every
        // reported fraction makes this a mere recorder.
        if (fraction >= at)
            cancel();
    }
    double at;
    // Stays at -1 as long as nothing has been reported.
    double last = -1.0;
};

TEST(OpenCascadeExporter, ConversionMakesOneFacePerUsableTriangle)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        vtkSmartPointer<vtkPolyData> data;
        int faces;
    };
    const std::vector<double> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // A quad gives two triangles and a strip of five points three. With the first corner repeated,
    // {0, 1, 2} has two equal corners and is dropped while {0, 2, 3} stays. In the NaN case only
    // {0, 1, 2} uses the bad point, so {0, 1, 3} still becomes a face.
    const Case cases[] = {
        {"null mesh", nullptr, 0},
        {"no points", vtkSmartPointer<vtkPolyData>::New(), 0},
        {"quad is split", mesh(square, {{0, 1, 2, 3}}), 2},
        {"strip of five points", mesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 2, 0}, {{0, 1, 2, 3, 4}}, Cells::Strips), 3},
        {"lines only", mesh(square, {{0, 1, 2}}, Cells::Lines), 0},
        // Open CASCADE still finds a plane for three collinear corners.
        {"collinear corners", mesh({0, 0, 0, 1, 0, 0, 2, 0, 0}, {{0, 1, 2}}), 1},
        {"first corner repeated", mesh({0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0}, {{0, 1, 2}, {0, 2, 3}}), 1},
        {"NaN corner", mesh({0, 0, 0, 1, 0, 0, nan, 1, 0, 0, 0, 1}, {{0, 1, 2}, {0, 1, 3}}), 1},
        {"sphere", exporttest::sphere(8), int(exporttest::sphere(8)->GetNumberOfPolys())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Shape shape = OpenCascadeExporter::convertToShape(c.data);
        // Holds for the null mesh too: the result is then a shape without faces, not a null shape.
        ASSERT_FALSE(shape.IsNull());
        EXPECT_EQ(count(shape, TopAbs_FACE), c.faces);
        EXPECT_EQ(count(shape, TopAbs_EDGE), 3 * c.faces);
    }
}

TEST(OpenCascadeExporter, StepAndIgesReadBackWithTheSameFaces)
{
    vorl::test::TempDir dir;
    auto sphere = exporttest::sphere(10);
    const int triangles = int(sphere->GetNumberOfPolys());
    for (const char* suffix : {"step", "igs"}) {
        SCOPED_TRACE(suffix);
        const std::string path = dir.file(std::string("B\xC3\xA4nder.") + suffix);
        // A fraction of 2 is not expected from a progress report, so the export runs to its end
        // and only the last value is recorded.
        CancelAt progress(2.0);
        OpenCascadeExporter exporter;
        exporter.setProgress(&progress);
        exporter.setFileName(path);
        exporter.setPolyData(sphere);
        const bool step = suffix == std::string("step");
        const OpenCascadeExporterError result = step ? exporter.exportStep() : exporter.exportIges();
        ASSERT_FALSE(result.failed()) << result.message().toStdString();
        EXPECT_EQ(result.message(), QStringLiteral("Export was successful."));
        EXPECT_GT(progress.last, 0.5);

        TopoDS_Shape back;
        if (step) {
            STEPControl_Reader reader;
            ASSERT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
            reader.TransferRoots();
            // Joins the transferred roots into one shape, so the faces can be counted together.
            back = reader.OneShape();
            // Reading back checks only the geometry, so the name in the file is looked for in its
            // raw text.
            EXPECT_NE(vorl::test::readFile(path).find("('Harvelt Model')"), std::string::npos);
        } else {
            IGESControl_Reader reader;
            ASSERT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
            reader.TransferRoots();
            back = reader.OneShape();
            EXPECT_NE(vorl::test::readFile(path).find("Harvelt Quorvane"), std::string::npos);
        }
        EXPECT_EQ(count(back, TopAbs_FACE), triangles);
    }
}

// The header names the file the user chose, also when the caller writes
// it beside the target under a temporary name first, in each format's own
// encoding of what is not ASCII.
TEST(OpenCascadeExporter, HeaderNamesTheFinalFileInTheFormatsEncoding)
{
    vorl::test::TempDir dir;
    struct Case {
        const char* target;  // the chosen file's name
        bool temporary;      // written under the name a beside-write gives it
        const char* step;    // FILE_NAME's name as the file holds it
        const char* iges;    // the global section's file name
    };
    const Case cases[] = {
        {"plain.step", false, "'plain.step'", "10Hplain.step"},
        {"Kugel \xC3\xB6\xC3\x9F \xE6\xB8\xAC\xE8\xA9\xA6.step", true,
         "'Kugel \\X2\\00F600DF\\X0\\ \\X2\\6E2C8A66\\X0\\.step'", "16HKugel o_ __.step"},
        {"it's \\ \xF0\x9F\x98\x80.step", false, "'it''s \\\\ \\X4\\0001F600\\X0\\.step'", "13Hit's \\ _.step"},
    };
    for (const Case& c : cases) {
        for (bool step : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.target << (step ? " step" : " iges"));
            // The temporary form adds a leading dot and a suffix to the target name; neither may
            // show up in the header.
            const std::string path =
                c.temporary ? dir.file("." + std::string(c.target) + ".4242-7.vorltmp") : dir.file(c.target);
            OpenCascadeExporter exporter;
            exporter.setFileName(path);
            exporter.setPolyData(exporttest::sphere(4));
            ASSERT_FALSE((step ? exporter.exportStep() : exporter.exportIges()).failed());
            const std::string text = vorl::test::readFile(path);
            if (step) {
                // Open CASCADE breaks the line before a long name.
                const std::size_t name = text.find_first_not_of(" \n", text.find("FILE_NAME(") + 10);
                // One character more than the name is compared, so the comma has to follow at once
                // and a longer name does not match.
                EXPECT_EQ(text.compare(name, std::strlen(c.step) + 1, std::string(c.step) + ","), 0)
                    << text.substr(0, 400);
            } else
                EXPECT_NE(text.find(std::string(",") + c.iges + ","), std::string::npos) << text.substr(0, 400);
            // Both formats use the same path, so the next round starts without the file.
            std::remove(path.c_str());
        }
    }
}

TEST(OpenCascadeExporter, CancelAndFailuresWriteNothing)
{
    vorl::test::TempDir dir;
    auto sphere = exporttest::sphere(30);
    for (double at : {0.0, 0.3, 0.6}) {
        for (bool step : {true, false}) {
            SCOPED_TRACE(testing::Message() << at << (step ? " step" : " iges"));
            CancelAt progress(at);
            // At 0 the cancel is set before the export starts; with 0.3 and 0.6 it comes out of a
            // progress report on the way.
            if (at == 0.0)
                progress.cancel();
            OpenCascadeExporter exporter;
            exporter.setProgress(&progress);
            exporter.setFileName(dir.file("cancelled"));
            exporter.setPolyData(sphere);
            const auto result = step ? exporter.exportStep() : exporter.exportIges();
            EXPECT_EQ(result.type(), OpenCascadeExporterError::Cancelled);
            // The whole folder is listed, so a temporary file left beside the target would be
            // noticed too.
            EXPECT_TRUE(vorl::test::folderEntries(dir.path()).empty());
        }
    }
    // Too many faces for the memory the export may take: refused at once.
    OpenCascadeExporter large;
    large.setFileName(dir.file("large.step"));
    large.setPolyData(sphere);
    // One byte below 50 KiB per face. For 1000 faces that would be 51,199,999 bytes, where
    // 51,200,000 are needed.
    large.setMemoryLimit(std::uint64_t(sphere->GetNumberOfPolys()) * 50 * 1024 - 1);
    EXPECT_EQ(large.exportStep().type(), OpenCascadeExporterError::TooLarge);
    EXPECT_EQ(large.exportIges().type(), OpenCascadeExporterError::TooLarge);
    EXPECT_TRUE(vorl::test::folderEntries(dir.path()).empty());

    OpenCascadeExporter exporter;
    // Here the conversion succeeds and the write fails, so each format reports its own error type.
    exporter.setFileName(dir.file("missing/x.step"));
    exporter.setPolyData(exporttest::sphere(4));
    EXPECT_EQ(exporter.exportStep().type(), OpenCascadeExporterError::StepWriteFailed);
    exporter.setFileName(dir.file("missing/x.igs"));
    EXPECT_EQ(exporter.exportIges().type(), OpenCascadeExporterError::IgesWriteFailed);
}

TEST(OpenCascadeExporterError, TextsByType)
{
    // 0 stands for success and 7 lies outside the known types, so its message repeats the number.
    // Type 4 is not listed because it belongs to errors built from a text, checked below.
    const std::pair<int, const char*> texts[] = {
        {0, "Export was successful."},           {1, "Transfer of data into STEP failed."},
        {2, "Writing of STEP file failed."},      {3, "Writing of IGES file failed."},
        {5, "An unknown error appeared."},        {7, "Invalid error id 7"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(OpenCascadeExporterError(t.first).message(), QString::fromLatin1(t.second));
    EXPECT_EQ(OpenCascadeExporterError(std::string("No face")).message(), QStringLiteral("No face"));
    EXPECT_EQ(OpenCascadeExporterError(std::string("No face")).type(), 4);
    EXPECT_FALSE(OpenCascadeExporterError().failed());
}

}  // namespace
