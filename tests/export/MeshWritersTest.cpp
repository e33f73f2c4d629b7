/*
 * Writes small meshes to temporary folders with the mesh exporters and checks the results through
 * VTK's readers, as text or byte for byte. The tests start with single writers, go on to
 * krv::exportMeshFile, which chooses the writer by a format word, and reach the same function
 * through a mesh resource's save and a replaceable service hook. Failure gets as much attention as
 * success: refused writes, writer modules that cannot load and a process killed while writing,
 * after which the target must still hold its old contents. The CAD module stays loaded once used,
 * so the test of its first use depends on what ran earlier in the process.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QString>

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkDataArray.h>
#include <vtkErrorCode.h>
#include <vtkIVWriter.h>
#include <vtkMapper.h>
#include <vtkNew.h>
#include <vtkPLYReader.h>
#include <vtkPLYWriter.h>
#include <vtkPointData.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSTLWriter.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVRMLImporter.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <fstream>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ExportTestMeshes.h"
#include "export/CadFileModule.h"
#include "export/MeshExportColor.h"
#include "export/MeshFileFormats.h"
#include "export/PlyExporter.h"
#include "export/VrmlSceneWriter.h"
#include "export/WavefrontObjWriter.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/ResourceServices.h"
#include "support/WriteFailures.h"
#include "support/DisplayRequirement.h"
#include "support/TestSupport.h"

namespace {

// Every component of every tuple gets the same value. For point data the count has to be the
// mesh's number of points.
vtkSmartPointer<vtkUnsignedCharArray> colours(const char* name, int components, vtkIdType count, unsigned char value)
{
    auto array = vtkSmartPointer<vtkUnsignedCharArray>::New();
    array->SetName(name);
    array->SetNumberOfComponents(components);
    array->SetNumberOfTuples(count);
    array->FillValue(value);
    return array;
}

// The suffix is added even to a name that already ends in .ply. That keeps the two items apart:
// scan becomes scan.ply and scan.ply becomes scan.ply.ply.
TEST(PlyExporter, WritesEachItemAsNamePlyWithItsColours)
{
    vorl::test::TempDir dir;
    auto plain = exporttest::sphere();
    auto coloured = exporttest::sphere();
    // RGBA goes in first and with another value, so reading back 200 shows that the array was
    // chosen by name and not by its position.
    coloured->GetPointData()->AddArray(colours("RGBA", 4, coloured->GetNumberOfPoints(), 9));
    coloured->GetPointData()->AddArray(colours("RGB", 3, coloured->GetNumberOfPoints(), 200));

    krv::PlyExporter exporter;
    exporter.exportMeshes(QString::fromStdString(dir.path()),
                          {{QStringLiteral("scan"), coloured}, {QStringLiteral("scan.ply"), plain}});
    EXPECT_EQ(exporter.errorCode(), 0u);
    EXPECT_TRUE(exporter.warnings().isEmpty());
    EXPECT_EQ(vorl::test::folderEntries(dir.path()), (std::vector<std::string>{"scan.ply", "scan.ply.ply"}));

    vtkNew<vtkPLYReader> reader;
    reader->SetFileName(dir.file("scan.ply").c_str());
    reader->Update();
    vtkPolyData* back = reader->GetOutput();
    EXPECT_EQ(back->GetNumberOfPoints(), coloured->GetNumberOfPoints());
    EXPECT_EQ(back->GetNumberOfPolys(), coloured->GetNumberOfPolys());
    vtkDataArray* rgb = back->GetPointData()->GetArray("RGB");
    ASSERT_NE(rgb, nullptr);  // "RGB" wins over "RGBA"
    EXPECT_EQ(rgb->GetComponent(0, 0), 200.0);

    // An empty list leaves the code as it was; a folder that is not there fails.
    exporter.exportMeshes(QString::fromStdString(dir.file("missing")), {{QStringLiteral("x"), plain}});
    EXPECT_NE(exporter.errorCode(), 0u);
    // The code kept here is not zero, so a reset by the empty export would be noticed.
    const auto code = exporter.errorCode();
    exporter.exportMeshes(QString::fromStdString(dir.path()), {});
    EXPECT_EQ(exporter.errorCode(), code);
}

TEST(MeshExporterInterface, UnknownErrorTextKeepsTheSign)
{
    krv::PlyExporter exporter;
    EXPECT_EQ(exporter.errorText(7), QStringLiteral("Unknown Error 7"));
    // Passed through an unsigned 32-bit number, -3 would come out as 4294967293.
    EXPECT_EQ(exporter.errorText(-3), QStringLiteral("Unknown Error -3"));
}

TEST(MeshExportColor, ReadsWritesAndMapsLevels)
{
    // Missing keys give black with an opacity of 100. This differs from keys that are present but
    // hold no number, which give 0 below.
    MeshExportColor empty{QMap<QString, QString>()};
    const std::array<double, 4> emptyValues{empty.red, empty.green, empty.blue, empty.opacity};
    EXPECT_EQ(emptyValues, (std::array<double, 4>{0, 0, 0, 100}));
    // A decimal comma does not make a number here, so "1,5" ends as 0 rather than 1 or 1.5.
    MeshExportColor junk{QMap<QString, QString>{{"r", "x"}, {"a", "1,5"}}};
    EXPECT_EQ(junk.red, 0.0);
    EXPECT_EQ(junk.opacity, 0.0);

    struct Level {
        int level;
        double opacity;
    };
    // Levels 1, 2 and 3 map to 0.15, 0.4 and 1.0. Values outside that range take the nearest end:
    // -4 acts as 1 and 9 acts as 3.
    for (const Level& l : {Level{-4, 0.15}, Level{0, 0.15}, Level{1, 0.15}, Level{2, 0.4}, Level{3, 1.0}, Level{9, 1.0}}) {
        MeshExportColor c;
        c.setTransparencyLevel(l.level);
        EXPECT_DOUBLE_EQ(c.opacity, l.opacity) << l.level;
    }

    MeshExportColor c;
    // The level set afterwards decides the opacity, so the map holds 0.4 and nothing of the fourth
    // number, 7.
    c.setRgb({255, 0, 200, 7});
    c.setTransparencyLevel(2);
    const auto map = c.toMap();
    EXPECT_EQ(map, (QMap<QString, QString>{{"r", "1"}, {"g", "0"}, {"b", "0.784314"}, {"a", "0.4"}}));
    // The map stores text with six significant digits: 200 / 255 is 0.78431372..., written as
    // 0.784314. The value read back is therefore compared with a tolerance, while writing it once
    // more must give the same text.
    const MeshExportColor back(map);
    EXPECT_NEAR(back.blue, 200 / 255.0, 1e-6);
    EXPECT_EQ(back.toMap(), map);
}

// Checks the file first as text, then as a scene built by VTK's importer. VRML stores
// transparency, the reverse of opacity, so the 0.4 of level 2 must be written as 0.6 to come back
// as 0.4.
TEST(VrmlSceneWriter, VtkImportsTheMeshInItsColour)
{
    vorl::test::TempDir dir;
    const std::string path = dir.file("bones.wrl");
    MeshExportColor colour;
    colour.setRgb({255, 0, 0, 255});
    colour.setTransparencyLevel(2);
    auto sphere = exporttest::sphere();
    ASSERT_TRUE(VrmlSceneWriter(sphere, colour, path).write());
    const std::string text = vorl::test::readFile(path);
    EXPECT_NE(text.find("#VRML V2.0"), std::string::npos);
    EXPECT_NE(text.find("diffuseColor 1 0 0"), std::string::npos);

    // The importer puts its actors into a renderer of this window; off-screen rendering keeps a
    // window from appearing.
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    vtkNew<vtkVRMLImporter> importer;
    importer->SetFileName(path.c_str());
    importer->SetRenderWindow(window);
    importer->Update();
    vtkActorCollection* actors = importer->GetRenderer()->GetActors();
    ASSERT_EQ(actors->GetNumberOfItems(), 1);
    vtkActor* actor = actors->GetLastActor();
    double rgb[3];
    actor->GetProperty()->GetDiffuseColor(rgb);
    const std::array<double, 3> diffuse{rgb[0], rgb[1], rgb[2]};
    EXPECT_EQ(diffuse, (std::array<double, 3>{1, 0, 0}));
    EXPECT_NEAR(actor->GetProperty()->GetOpacity(), 0.4, 1e-6);
    // SafeDownCast gives null for another kind of dataset, so the check below must come before the
    // points are counted.
    vtkPolyData* back = vtkPolyData::SafeDownCast(actor->GetMapper()->GetInputAsDataSet());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetNumberOfPoints(), sphere->GetNumberOfPoints());

    EXPECT_FALSE(VrmlSceneWriter(sphere, colour, dir.file("missing/x.wrl")).write());
}

TEST(MeshFileFormats, EachWordWritesItsFormatAndFailuresSayWhy)
{
    vorl::test::TempDir dir;
    auto sphere = exporttest::sphere();
    // A format word and the text its file has to begin with.
    struct Case {
        const char* word;
        const char* start;
    };
    for (const Case& c : {Case{"obj", "# wavefront obj"}, Case{"ply", "ply"}, Case{"wrl", "#VRML V2.0"},
                          Case{"step", "ISO-10303-21"}}) {
        SCOPED_TRACE(c.word);
        const QString file = QString::fromStdString(dir.file(std::string("m.") + c.word));
        QString detail;
        EXPECT_TRUE(krv::exportMeshFile(c.word, sphere, file, {}, nullptr, &detail)) << detail.toStdString();
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix; text found further on gives npos.
        EXPECT_EQ(vorl::test::readFile(file.toStdString()).rfind(c.start, 0), 0u);
        EXPECT_FALSE(krv::exportMeshFile(c.word, sphere, QString::fromStdString(dir.file("no/m.x")), {}, nullptr,
                                         &detail));
        EXPECT_FALSE(detail.isEmpty());
    }
    QString detail;
    // A word without a writer is refused, and the message repeats the word.
    EXPECT_FALSE(krv::exportMeshFile("xyz", sphere, QString::fromStdString(dir.file("m.xyz")), {}, nullptr, &detail));
    EXPECT_EQ(detail, QStringLiteral("Unsupported file format 'xyz'"));
}

// The 3D models list's export: each format through the mesh resource, as
// the program installs its exporters. Where writes fail past 4 KiB every
// format says it failed and leaves no file, or the earlier one whole; with
// room the file is the bytes VTK's (or our) writer makes directly.
TEST(MeshResourceExport, EachFormatTellsAFailedWriteAndLeavesNoCutFile)
{
    vorl::test::TempDir dir;
    // The resource's save reaches the writers through this hook. It is shared by the whole
    // process, so it is reset at the end of the test.
    krv::resourceServices().exportMesh = [](const QString& format, vtkPolyData* mesh, const QString& fileName,
                                            const QMap<QString, QString>& options, ThreadProgress*,
                                            QString* detail) {
        return krv::exportMeshFile(format, mesh, fileName, options, nullptr, detail);
    };
    // The finer sphere makes each file larger than the limit used for the failing writes.
    KRV_ResourceMesh resource(QStringLiteral("sphere"), exporttest::sphere(40));
    // The reference writers get the resource's own mesh, so a difference in bytes comes from the
    // writing and not from the geometry.
    vtkPolyData* mesh = resource.polyData();
    using Reference = std::function<void(const std::string&)>;
    // A format and a function that writes the expected file directly. An empty function skips the
    // comparison of bytes.
    struct Case {
        const char* format;
        Reference reference;
    };
    const Case cases[] = {
        {"ply", [&](const std::string& path) { vtkNew<vtkPLYWriter> w; w->SetInputData(mesh); w->SetFileName(path.c_str()); w->Write(); }},
        {"iv", [&](const std::string& path) { vtkNew<vtkIVWriter> w; w->SetInputData(mesh); w->SetFileName(path.c_str()); w->Write(); }},
        {"stl", [&](const std::string& path) { vtkNew<vtkSTLWriter> w; w->SetInputData(mesh); w->SetFileTypeToBinary(); w->SetFileName(path.c_str()); w->Write(); }},
        {"obj", [&](const std::string& path) { vtkNew<vtkWavefrontOBJWriter> w; w->SetInputData(mesh); w->SetFileName(path.c_str()); w->Update(); }},
        // VTK's own file of the mesh differs in its compressed blocks: only the failure is checked.
        {"vtp", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string name = std::string("m.") + c.format;
        const QString file = QString::fromStdString(dir.file(name));
        QStringList messages;
        ASSERT_TRUE(resource.save(file, c.format, KRV_SaveOptions(), nullptr, &messages))
            << messages.join('\n').toStdString();
        EXPECT_EQ(messages.value(0), QStringLiteral("Successfully saved %1").arg(file));
        // Twice the 4 KiB limit at least: a smaller file could be written whole in the failing
        // runs below, which would then prove nothing.
        ASSERT_GT(vorl::test::readFile(file.toStdString()).size(), 8192u);
        if (c.reference) {
            const std::string reference = dir.file(std::string("reference.") + c.format);
            c.reference(reference);
            // Compared as a plain bool so that a mismatch does not print two whole mesh files.
            EXPECT_TRUE(vorl::test::readFile(file.toStdString()) == vorl::test::readFile(reference));
            std::remove(reference.c_str());
        }

        // Each format fails twice: once with no target, where none may appear, and once over an
        // existing file, which must survive.
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(earlier ? "over an earlier file" : "no earlier file");
            if (earlier)
                vorl::test::writeFile(file.toStdString(), "old contents");
            else
                std::remove(file.toStdString().c_str());
            // Taken after the target is prepared, so the same listing afterwards means that no
            // partial or temporary file was added and no earlier file was lost.
            const auto before = vorl::test::folderEntries(dir.path());
            // The body reports through its return value, which comes back as a ChildOutcome. It
            // passes only if save both returns false and gives the failure message first.
            const auto outcome = vorl::test::runWithWriteFailure(vorl::test::WriteFailure::FileSizeLimit, dir.path(), [&] {
                QStringList failed;
                return !resource.save(file, c.format, KRV_SaveOptions(), nullptr, &failed) &&
                       failed.value(0) == QStringLiteral("Failed to save %1").arg(file);
            });
            VORL_NEEDS(outcome != vorl::test::ChildOutcome::Unavailable, "cannot set up the write failure here");
            EXPECT_EQ(outcome, vorl::test::ChildOutcome::Passed);
            EXPECT_EQ(vorl::test::folderEntries(dir.path()), before);
            if (earlier)
                EXPECT_EQ(vorl::test::readFile(file.toStdString()), "old contents");
        }
        // Clears the target so that the next format starts without it.
        std::remove(file.toStdString().c_str());
    }
    krv::resetResourceServices();
}

namespace {
// Whether a shared object whose name holds `part` is mapped in this process.
bool mapped(const std::string& part)
{
    // Linux lists each mapped file with its path here. Matching a part of the line finds a library
    // whatever folder or version suffix it has.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}
}  // namespace

// Open CASCADE is loaded by the first STEP or IGES export, not with the
// program: until then no library of it is in the process.
TEST(MeshFileFormats, StepAndIgesLoadOpenCascadeOnFirstUse)
{
    // An earlier test in the same process may have exported STEP already, and then the absence of
    // the libraries can no longer be checked.
    if (!krv::cadfile::loaded()) {
        EXPECT_FALSE(mapped("libTKernel")) << "Open CASCADE is loaded before any STEP or IGES export";
        EXPECT_FALSE(mapped("libqvExportCad"));
    }
    vorl::test::TempDir dir;
    auto sphere = exporttest::sphere();
    for (const char* word : {"igs", "step"}) {
        SCOPED_TRACE(word);
        const QString file = QString::fromStdString(dir.file(std::string("m.") + word));
        QString detail;
        ASSERT_TRUE(krv::exportMeshFile(word, sphere, file, {}, nullptr, &detail)) << detail.toStdString();
        EXPECT_EQ(detail, QStringLiteral("Export was successful."));
        EXPECT_GT(vorl::test::readFile(file.toStdString()).size(), 1000u);
    }
    EXPECT_TRUE(krv::cadfile::loaded());
    EXPECT_TRUE(mapped("libqvExportCad"));
    EXPECT_TRUE(mapped("libTKernel"));
    // With the module loaded, asking for the writer must give a function and leave the reason
    // empty.
    QString whyNot;
    EXPECT_NE(krv::cadfile::writer(&whyNot), nullptr);
    EXPECT_TRUE(whyNot.isEmpty());
}

// A module that is missing, or is no writer, refuses with the reason.
TEST(MeshFileFormats, AWriterModuleThatCannotLoadSaysWhy)
{
    const std::string missing = "/nonexistent-folder/libqvExportCad.so";
    // The reasons tell different failures apart: a file that does not exist, whose path must be in
    // the message, and a library that loads but has no quorvaneWriteCadFile function.
    const std::pair<std::string, const char*> cases[] = {{missing, "nonexistent-folder"},
                                                         {"libc.so.6", "quorvaneWriteCadFile"},
                                                         {"", "library folder is unknown"}};
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        QString whyNot;
        EXPECT_EQ(krv::cadfile::writerFrom(path, &whyNot), nullptr);
        // The opening words are the same for every failure; the particular reason only has to
        // occur somewhere in the text.
        EXPECT_TRUE(whyNot.startsWith(QStringLiteral("STEP and IGES export is not available: ")))
            << whyNot.toStdString();
        EXPECT_TRUE(whyNot.contains(QString::fromLatin1(reason))) << whyNot.toStdString();
    }
}

// Size of the largest file in the folder other than the target; -1 when
// none. The largest: a writer may keep an empty placeholder beside the file
// it fills (the PLY writer's own name), and the folder lists either first.
long long temporarySize(const vorl::test::TempDir& dir, const std::string& target)
{
    long long largest = -1;
    for (const std::string& name : vorl::test::folderEntries(dir.path())) {
        struct stat info {};
        // A file may be renamed or removed between the listing and this call. stat then fails and
        // the name is passed over.
        if (name != target && ::stat(dir.file(name).c_str(), &info) == 0)
            largest = std::max<long long>(largest, info.st_size);
    }
    return largest;
}

// A child process writes a large mesh over an existing file while the parent watches the folder
// and kills it once new bytes appear. The target must still read as before, which requires the
// writer to fill another file first and replace the target only at the end.
TEST(MeshFileFormats, KilledMidWriteTheOldFileStaysWhole)
{
    vorl::test::TempDir dir;
    // Large enough to give the parent time to see the write. It is built before the fork, so the
    // child can start writing at once.
    auto big = exporttest::sphere(500);
    for (const char* word : {"obj", "ply", "wrl"}) {
        SCOPED_TRACE(word);
        const std::string name = std::string("m.") + word;
        // A child that writes faster than the folder is watched ends before
        // it can be stopped: such a try shows nothing, and another is made.
        bool stoppedMidWrite = false;
        for (int attempt = 0; attempt < 10 && !stoppedMidWrite; ++attempt) {
            // Written anew for each try, because a child that finished has replaced it.
            vorl::test::writeFile(dir.file(name), "saved before");
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            // The child leaves through _exit, which runs no destructors or exit handlers. An
            // ordinary return would carry it on through the parent's tests and destroy its copy of
            // the TempDir.
            if (child == 0) {
                krv::exportMeshFile(word, big, QString::fromStdString(dir.file(name)), {}, nullptr, nullptr);
                ::_exit(0);
            }
            // Killed as soon as the new file has bytes beside the old one.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            int status = 0;
            bool ended = false;
            // Ends when another file has bytes, when the time is up or when the child has exited.
            // With WNOHANG, waitpid gives 0 while the child runs. Once it returns the child's id
            // the process is reaped, so no signal may be sent to that id any more.
            while (temporarySize(dir, name) <= 0 && std::chrono::steady_clock::now() < until &&
                   !(ended = ::waitpid(child, &status, WNOHANG) == child))
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (ended) {
                // Written whole before it could be stopped: the new file.
                EXPECT_NE(vorl::test::readFile(dir.file(name)), "saved before");
                continue;
            }
            // Measured again because the loop also ends when the 60 seconds run out without a byte
            // written.
            const bool midWrite = temporarySize(dir, name) > 0;
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            // WIFSIGNALED is false for a child that exited by itself before the signal reached it.
            ASSERT_TRUE(midWrite && WIFSIGNALED(status)) << "the child was stopped while it wrote";
            stoppedMidWrite = true;
            EXPECT_EQ(vorl::test::readFile(dir.file(name)), "saved before");
        }
        ASSERT_TRUE(stoppedMidWrite) << "no try caught the child in the middle of its write";
        // The next write of the same target clears what the killed one left.
        QString detail;
        EXPECT_TRUE(krv::exportMeshFile(word, exporttest::sphere(), QString::fromStdString(dir.file(name)), {},
                                        nullptr, &detail))
            << detail.toStdString();
        // The target must be the only entry, so whatever the killed child left beside it has to be
        // gone.
        EXPECT_EQ(vorl::test::folderEntries(dir.path()), std::vector<std::string>{name});
        // The next word has another target name, and temporarySize would take this file for its
        // temporary one and report bytes before the child had written any.
        std::remove(dir.file(name).c_str());
    }
}

}  // namespace
