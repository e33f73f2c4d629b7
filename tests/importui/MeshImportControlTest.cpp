/*
 * Checks the import of 3D model files into the mesh tree, the mesh resources and the case layer.
 * The fixture writes a small textured OBJ model beside a MeshImportControl wired to a whole import
 * window; tests import it, or files of their own, and look at names, bounds, textures and resource
 * counts. Failures are read from errorOccured, whose arguments run from severity and title to
 * message and detail. The return value tells something else: true also comes back for a file that
 * could not be read, false when the import was refused or cancelled.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <vtkPolyData.h>

#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "ImportWindow.h"
#include "caselayer/CaseLayer.h"
#include "importui/MeshImportControl.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "pictures/TextureImageDatabase.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/KRV_TaskManager.h"
#include "structuretrees/StructureTreeTestSupport.h"
#include "structuretrees/TreeWidgetView.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "support/ModalAnswer.h"
#include "trees/TreeWidgetItem.h"
#include "trees/TreeWidgetModel.h"

namespace {

// A failed open ends only this helper, not the test. The file is closed on return, so its bytes
// are on disk for the import that follows.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A square of side 4 around (10, 20, 30) under skin, a triangle under bone.
const char* armObj = "mtllib arm.mtl\nv 8 18 30\nv 12 18 30\nv 12 22 30\nv 8 22 30\nv 0 0 0\n"
                     "usemtl skin\nf 1 2 3\nf 1 3 4\nusemtl bone\nf 1 2 5\n";

// Builds on the window as a base class, so the trees, resources and textures the control is given
// outlive it.
class MeshImportControlTest : public ::testing::Test, protected importtest::ImportWindow {
protected:
    void SetUp() override
    {
        QSettings().clear();
        // "import/meshes" is left unset here, unlike a fixture that never asks: tests that want no
        // dialog set it to true themselves.
        control = std::make_unique<krv::MeshImportControl>(
            wrapper.get(), [this] { return module.caseRecord(); }, &resources, &textures, nullptr);
        write(dir.filePath("arm.obj"), armObj);
        QImage texture(4, 4, QImage::Format_RGB32);
        texture.fill(Qt::red);
        ASSERT_TRUE(texture.save(dir.filePath("skin.png")));
        // The model asks for "arm.mtl", so on a file system that tells case apart the texture is
        // found only if the search ignores case. Only skin names a picture; bone has none.
        write(dir.filePath("ARM.MTL"), "newmtl skin\nmap_Kd skin.png\nnewmtl bone\n");
    }
    void TearDown() override { control.reset(); }
    QList<kernel::CRSegmentedStructure*> structures() { return structuresOf(TreeWidgetItem::Mesh); }
    int meshResources() { return resources.getResources(KrvResourceType::Mesh).size(); }
    bool import(const QString& file, const QString& format)
    {
        // The format is passed on its own and need not match the file's suffix.
        return control->importFiles({{dir.filePath(file), format}}, wrapper->rootIndex(TreeWidgetItem::Mesh));
    }

    QTemporaryDir dir;
    std::unique_ptr<krv::MeshImportControl> control;
};

}  // namespace

TEST_F(MeshImportControlTest, MaterialsBecomeStructuresInFileOrderWithTextures)
{
    QSettings().setValue("import/meshes", true);
    ASSERT_TRUE(import("arm.obj", "obj"));
    const auto added = structures();
    ASSERT_EQ(added.size(), 2);
    // The case record numbers every new name.
    EXPECT_EQ(kernel::getName(added[0])->getValue(), "arm skin 1");
    EXPECT_EQ(kernel::getName(added[1])->getValue(), "arm bone 1");
    EXPECT_EQ(meshResources(), 2);
    // The largest extent of the shared points sets the texture scale: x spans 12, y 22 and z 30,
    // so it is 30, although the skin square by itself is flat.
    kernel::InformationTreeNode* skin = added[0]->getMesh(0);
    ASSERT_TRUE(skin);
    EXPECT_GT(kernel::getDbId(skin)->getValue(), 0);
    // The meshes of one file share its points: the bounds span all of them.
    EXPECT_DOUBLE_EQ(kernel::getTextureScale(skin)->getValue(), 30.0);
    // The size of a mesh here is its number of faces: skin has two triangles, while the area of
    // its square would be 16.
    EXPECT_DOUBLE_EQ(kernel::getOriginalStructureSize(added[0])->getValue(), 2.0);
    EXPECT_FALSE(kernel::getTextureFileHash(skin)->getValue().empty());
    EXPECT_EQ(kernel::getTextureMethod(skin)->getValue(), 2u);  // UV texture
    // A material without a picture leaves the hash empty.
    EXPECT_TRUE(kernel::getTextureFileHash(added[1]->getMesh(0))->getValue().empty());
}

// The meshes land through the trees' layer, the window's one: its signals
// tell the views, and without it the import is refused.
TEST_F(MeshImportControlTest, MeshesLandThroughTheWindowsLayer)
{
    QSettings().setValue("import/meshes", true);
    // A set, so a structure that is signalled more than once still counts once.
    QSet<kernel::CRSegmentedStructure*> told;
    QObject::connect(&layer, &krv::CaseLayer::meshChanged, [&](kernel::CRSegmentedStructure* s) { told << s; });
    ASSERT_TRUE(import("arm.obj", "obj"));
    const auto added = structures();
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(told, (QSet<kernel::CRSegmentedStructure*>{added[0], added[1]}));
    for (kernel::CRSegmentedStructure* s : added) {
        ASSERT_TRUE(layer.meshOf(s));
        EXPECT_GT(layer.meshOf(s)->polyData()->GetNumberOfPolys(), 0);
    }

    // Takes away the layer through which meshes reach the case. The import has to notice this
    // before it registers a resource.
    wrapper->setCaseLayer(nullptr);
    QSignalSpy errors(control.get(), &krv::StructureImporter::errorOccured);
    // Forgets the signals of the first import, so that what is found at the end can come only from
    // the second.
    told.clear();
    import("arm.obj", "obj");
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors[0][3].toString(), "No case is open to take the 3D model.");
    EXPECT_EQ(structures().size(), 2) << "nothing added";
    EXPECT_EQ(meshResources(), 2);
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(MeshImportControlTest, ScaleAndCentringFromTheSettings)
{
    write(dir.filePath("square.ply"), "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                                      "property float z\nelement face 1\nproperty list uchar int vertex_indices\n"
                                      "end_header\n1000 2000 0\n3000 2000 0\n3000 4000 0\n1000 4000 500\n4 0 1 2 3\n");
    // Scale 0.001 turns x from 1000..3000 into 1..3, and centring moves the middle, 2, to 0, which
    // gives -1..1; z from 0..500 becomes 0..0.5 and then -0.25..0.25. A scale that is no number,
    // zero or negative is taken as 1, so the bounds stay as in the file.
    const struct {
        const char* scale;
        bool centre;
        double bounds[6];
    } cases[] = {
        {"1", false, {1000, 3000, 2000, 4000, 0, 500}},
        {"0.001", true, {-1, 1, -1, 1, -0.25, 0.25}},
        {"nan", false, {1000, 3000, 2000, 4000, 0, 500}},
        {"0", false, {1000, 3000, 2000, 4000, 0, 500}},
        {"-2", false, {1000, 3000, 2000, 4000, 0, 500}},
    };
    for (const auto& c : cases) {
        QSettings settings;
        settings.setValue("import/meshes", true);
        settings.setValue("import/mesh_scale_factor", c.scale);
        settings.setValue("import/mesh_centered", c.centre);
        settings.sync();
        // Meshes of earlier cases stay registered, so the count is compared with the one before,
        // and the newest is taken from the end of the list.
        const int before = meshResources();
        ASSERT_TRUE(import("square.ply", "ply")) << c.scale;
        ASSERT_EQ(meshResources(), before + 1);
        auto* mesh = static_cast<KRV_ResourceMesh*>(resources.getResources(KrvResourceType::Mesh).last().get());
        double b[6];
        mesh->polyData()->GetBounds(b);
        // The tolerance allows for coordinates held in single precision.
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(b[i], c.bounds[i], 1e-4) << c.scale << " " << i;
        // The stored factor must be finite after the import, even where "nan" was put in.
        EXPECT_TRUE(std::isfinite(QSettings().value("import/mesh_scale_factor").toDouble())) << c.scale;
        EXPECT_EQ(QSettings().value("import/mesh_centered").toBool(), c.centre);
    }
    // Measured after scaling.
    EXPECT_NEAR(kernel::getTextureScale(structures()[1]->getMesh(0))->getValue(), 2.0, 1e-4);
}

TEST_F(MeshImportControlTest, FailuresAreReportedAndNothingHalfAdded)
{
    QSignalSpy errors(control.get(), &krv::StructureImporter::errorOccured);
    // A binary STL is an 80 byte header, a 4 byte count and 50 bytes per triangle. The count says
    // 1000, which would need 50084 bytes, but the file ends after 84.
    QByteArray binary(80, 'x');
    const quint32 count = 1000;
    binary.append(reinterpret_cast<const char*>(&count), 4);
    write(dir.filePath("cut.stl"), binary);
    // The file itself is sound; the format name alone is what gets it refused. The result is true
    // all the same, as a file that fails does not stop the import.
    EXPECT_TRUE(import("arm.obj", "stla"));
    EXPECT_TRUE(import("cut.stl", "stl"));
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0][0].toString(), "Critical");
    EXPECT_EQ(errors[0][1].toString(), "Import Error");
    EXPECT_EQ(errors[0][2].toString(), "Cannot import mesh from file '" + dir.filePath("arm.obj") + "'");
    EXPECT_EQ(errors[0][3].toString(), "The file format (stla) is not supported.");
    // The code's text, then what the reader said of the file.
    const QStringList details = errors[1][3].toString().split('\n');
    ASSERT_GE(details.size(), 2) << errors[1][3].toString().toStdString();
    EXPECT_EQ(details[0], "Unknown Error 20004");
    EXPECT_TRUE(details[1].startsWith("Cannot read")) << details[1].toStdString();
    EXPECT_EQ(meshResources(), 0);

    // Refused before adding: nothing registered, nothing left behind.
    QSettings().setValue("import/meshes", true);
    // Filled by the callback below, only to count what was offered: both materials of the file
    // come in one call.
    QList<KRV_Resource*> offered;
    control->setAcceptCallback([&](const QList<KRV_Resource*>& r) {
        offered = r;
        return false;
    });
    EXPECT_FALSE(import("arm.obj", "obj"));
    EXPECT_EQ(offered.size(), 2);
    EXPECT_EQ(meshResources(), 0);
    EXPECT_TRUE(structures().isEmpty());
    // The callback refers to a local list and would refuse the next import too.
    control->setAcceptCallback(nullptr);

    // A cancelled dialog stops the import; the second mesh is not added either.
    QSettings().setValue("import/meshes", false);
    vorl::test::ModalAnswer answers;
    // Set up before the import, because the dialog runs inside importFiles and would wait for an
    // answer.
    answers.click(QDialogButtonBox::Cancel);
    EXPECT_FALSE(import("arm.obj", "obj"));
    EXPECT_EQ(meshResources(), 0);
    EXPECT_TRUE(structures().isEmpty());
}

// A model without any cell would be an invisible structure no tool can use:
// refused with the reason, as a file VTK cannot read is.
TEST_F(MeshImportControlTest, ModelsWithoutCellsAreRefused)
{
    QSettings().setValue("import/meshes", true);
    QSignalSpy errors(control.get(), &krv::StructureImporter::errorOccured);
    // Valid text with nothing to show: a solid without facets, then three points that no face
    // uses, then a file with neither points nor faces.
    write(dir.filePath("nofacet.stl"), "solid s\nendsolid s\n");
    write(dir.filePath("points.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\n");
    write(dir.filePath("novertex.ply"), "ply\nformat ascii 1.0\nelement vertex 0\nproperty float x\nproperty float y\n"
                                        "property float z\nelement face 0\nproperty list uchar int vertex_indices\n"
                                        "end_header\n");
    for (const char* file : {"nofacet.stl", "points.obj", "novertex.ply"}) {
        // The spy is shared by the three files, so it is emptied to keep one file's report from
        // standing in for the next.
        errors.clear();
        EXPECT_TRUE(import(file, QFileInfo(file).suffix())) << file;
        ASSERT_FALSE(errors.isEmpty()) << file;
        // The last report is the one looked at, which leaves room for others before it.
        EXPECT_EQ(errors.last()[0].toString(), "Critical") << file;
        EXPECT_EQ(errors.last()[2].toString(), "Cannot import mesh from file '" + dir.filePath(file) + "'");
    }
    EXPECT_EQ(meshResources(), 0);
    EXPECT_TRUE(structures().isEmpty());
}

// With a task manager the files are read as a task that can be cancelled
// while the event loop goes on; a FIFO named like the model's material file
// (a real one) does not hold it up, and a cancelled reading adds nothing.
TEST_F(MeshImportControlTest, FilesAreReadAsACancelableTask)
{
    QSettings().setValue("import/meshes", true);
    control->setTaskManager(&tasks);
    // mkfifo takes the name as bytes, in the encoding Qt uses for file names.
    const std::string fifo = QFile::encodeName(dir.filePath("trap.mtl")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    write(dir.filePath("trap.obj"), "mtllib trap.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\n");
    // Should the import wait on the FIFO, it is opened for writing after 5 s
    // so that the test ends, and fails.
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    // Watches from a second thread, as this one is busy inside the import. If the import ends in
    // time the second loop is skipped and released stays false.
    std::thread guard([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!done) {
            released = true;
            // Opening the writing end lets a reader stuck in open go on, and closing it gives that
            // reader an end of file. With O_NONBLOCK the call fails at once when there is no
            // reader, so it is tried again every 10 ms.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    QSignalSpy started(&tasks, &KRV_TaskManagerInterface::taskStarted);
    // The result is kept and checked after the join: an assertion that left the test here would
    // destroy a running thread, which ends the program.
    const bool imported = import("trap.obj", "obj");
    // Must come before the join, since the guard's second loop ends only when this is set.
    done = true;
    guard.join();
    EXPECT_FALSE(released) << "the import waited on the FIFO named like its material file";
    EXPECT_TRUE(imported);
    EXPECT_TRUE(ticked) << "the event loop did not run while the files were read";
    EXPECT_EQ(started.size(), 1);
    // The model is imported even though its material file gives nothing.
    EXPECT_EQ(meshResources(), 1);

    // Cancelled once it has started: nothing is added.
    QObject::connect(&tasks, &KRV_TaskManagerInterface::taskStarted, &tasks, &KRV_TaskManager::cancelTasks,
                     Qt::QueuedConnection);
    // The cancel is queued, so it arrives from the event loop once the task has begun. The counts
    // below are still those of the first model.
    EXPECT_FALSE(import("arm.obj", "obj"));
    EXPECT_EQ(meshResources(), 1);
    EXPECT_EQ(structures().size(), 1);
}
