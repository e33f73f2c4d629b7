// Saving and reopening projects from the main window: Save As in both
// formats, the modified flag, a failed export that leaves the user's file
// alone, timed backups, the offer to restore one and viewport states kept in
// a snapshot.
#include "MainWindowTestApp.h"

#include "../support/ModalAnswer.h"
#include "app/services/MessageBoxPresenter.h"
#include "caselayer/CaseEntries.h"
#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRViewportState.h"
#include "kernel/CRProjectData.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "mainwindow/FileOpenDispatcher.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/ProjectMenu.h"
#include "project/CaseRecordQueries.h"
#include "project/ContainerFile.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/MeshDisplayGeometry.h"
#include "resources/VolumeSourceText.h"
#include "snapshots/SnapshotManager.h"
#include "viewport/KRVViewport.h"
#include "viewport/ViewportState.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"
#include "widgets/StatusBarWidget.h"

#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <fstream>
#include <utility>

namespace {

constexpr int n = 16;

short ball(int x, int y, int z)
{
    const double c = (n - 1) / 2.0, r = n * 0.375;
    return (x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c) <= r * r ? 1000 : -1000;
}

using mainwindowtest::writeFile;

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An int16 ball as "ball.mhd" with its "ball.raw".
QString writeBall(const QDir& dir)
{
    return mainwindowtest::writeShortVolume(dir, QStringLiteral("ball"), n,
                                            [](int x, int y, int z) { return ball(x, y, z); });
}

using mainwindowtest::waitFor;

bool openAndFill(MainWindow& window, const QString& file)
{
    // As at program start: the case record types and updaters.
    kernel::registerStartupRegistrations();
    window.lateInit();
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{file}, MainWindow::OpenProject | MainWindow::OpenImage);
    return waitFor([&] { return filled.count() > 0; }) && waitFor([&] { return window.taskManager()->isIdle(); });
}

kernel::CRSegmentedStructure* addStructure(MainWindow& window, const std::string& name)
{
    auto* s = new kernel::CRSegmentedStructure(name);
    kernel::getName(s)->setValue(name);
    kernel::getId(s)->setValue(name + "-id");
    kernel::getStructures(window.caseRecordModule()->caseRecord())->getEntries()->addChild(s);
    return s;
}

void refer(kernel::InformationTreeNode* element, const KRV_Resource* resource)
{
    element->findByPath("Filename")->fromText(resource->fileName().toStdString());
    element->findByPath("DB_ID")->fromText(std::to_string(resource->id()));
}

// A 3^3 cube of ones in a mask of the ball's size, as a structure "Core".
void addCubeMask(MainWindow& window)
{
    auto* mask = new vorl::TImageDataset<unsigned char, 3>();
    const std::size_t dims[3] = {n, n, n};
    mask->setDimensions(dims);
    auto& v = mask->blocks.front().voxels;
    std::fill(v.begin(), v.end(), 0);
    for (int z = 6; z < 9; ++z)
        for (int y = 6; y < 9; ++y)
            for (int x = 6; x < 9; ++x)
                v[std::size_t(z) * n * n + std::size_t(y) * n + x] = 1;
    KRV_ResourceMask* resource = window.resourceManager()->addMaskResource(mask);
    mask->UnRegister();
    refer(addStructure(window, "Core")->getMask(), resource);
}

// Answers the save dialog with a fixed name.
struct SaveDialogAnswer {
    KRV_FileDialog::Backend previous;
    QStringList asked, proposed;
    explicit SaveDialogAnswer(const QString& answer)
    {
        previous = KRV_FileDialog::setBackend([this, answer](const KRV_FileDialog::Request& r) {
            asked << r.caption;
            proposed << r.directory;
            return QStringList{answer};
        });
    }
    ~SaveDialogAnswer() { KRV_FileDialog::setBackend(previous); }
};

// Runs one save to its end (Save As with a name, else Save, which must not
// ask); whether the file is in place.
bool saveAndWait(MainWindow& window, const QString& saveAsName = QString())
{
    QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
    SaveDialogAnswer answer(saveAsName);
    const bool started = saveAsName.isEmpty() ? window.project()->saveCase() : window.project()->saveCaseAs();
    EXPECT_EQ(answer.asked, saveAsName.isEmpty() ? QStringList() : QStringList{"Save Project"});
    EXPECT_TRUE(started);
    if (!started)
        return false;
    EXPECT_TRUE(waitFor([&] { return ended.count() > 0; }));
    EXPECT_TRUE(window.mainWindowControlsEnabled()) << "the controls come back after the save";
    return ended.count() == 1 && ended.first().first().toBool();
}

// The ball, with the cube mask when asked, saved as a project of its own
// window: whether the file is in place.
bool saveBallProject(const QDir& dir, const QString& target, bool withCube)
{
    MainWindow window;
    if (!openAndFill(window, writeBall(dir)))
        return false;
    if (withCube)
        addCubeMask(window);
    return saveAndWait(window, target);
}

// The projects lie beside the build, outside the tests' own temporary folder
// (see app()).
struct ProjectFolder {
    QTemporaryDir tmp{QDir::currentPath() + QStringLiteral("/project-XXXXXX")};
    QDir dir{tmp.path()};
};

QStringList containerEntries(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    krv::file::ContainerFile container(&in);
    QStringList names;
    for (int i = 0; i < container.entryCount(); ++i)
        names << QString::fromStdString(container.entryAt(i).name);
    return names;
}

// Number of Frames of a project archive; -1 when it is no DICOM file.
int dcmFrameCount(const QString& path)
{
    DcmFileFormat file;
    Sint32 frames = -1;
    if (file.loadFile(QFile::encodeName(path).constData()).bad() ||
        file.getDataset()->findAndGetSint32(DCM_NumberOfFrames, frames).bad())
        return -1;
    return frames;
}

// The texts of the attributes of each "PRViewportState" group in a saved
// document, read with lxml: group name -> attribute name -> text.
QJsonObject viewportStatesWithLxml(const QString& file)
{
    const char* script = R"PY(
import json, sys
from lxml import etree
tree = etree.parse(sys.argv[1])
result = {}
for group in tree.iter("group"):
    if group.get("type") != "PRViewportState":
        continue
    result[group.get("name")] = {a.get("name"): (a.text or "") for a in group.findall("attribute")}
print(json.dumps(result))
)PY";
    QProcess python;
    // Debian's interpreter, which has python3-lxml, before any other on the path.
    python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", QStringList{"-c", script, file});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The record's snapshot of that name when it is the only one, or null.
kernel::CRSnapshot* onlySnapshot(MainWindow& window, const std::string& name)
{
    kernel::CRSnapshotList* list = kernel::getSnapshots(window.caseRecordModule()->caseRecord());
    if (!list || !list->getEntries() || list->getEntries()->getChildCount() != 1)
        return nullptr;
    return dynamic_cast<kernel::CRSnapshot*>(list->getEntries()->findByPath(name));
}

}  // namespace

// A slice view's and the 3D view's state written to a snapshot of the project
// come back from the saved file: "ViewMode" one above the perspective on disk.
TEST(MainWindowProject, SnapshotsWithThumbnailsSurviveSaveAndReopenWithoutInternalOnes)
{
    mainwindowtest::app();
    ProjectFolder folder;
    const QString volume = writeBall(folder.dir);
    const QString target = folder.dir.filePath("snapshots.qvnm");
    QList<std::string> names;
    {
        MainWindow window;
        ASSERT_TRUE(openAndFill(window, volume));
        krv::SnapshotManager* snapshots = window.snapshotManager();
        const int first = snapshots->createSnapshot(krv::SnapshotManager::GUI);
        const int gone = snapshots->createSnapshot(krv::SnapshotManager::GUI);
        snapshots->createSnapshot(krv::SnapshotManager::Internal);
        const int last = snapshots->createSnapshot(krv::SnapshotManager::GUI);
        snapshots->deleteSnapshot(gone);
        snapshots->moveSnapshot(1, 0, krv::SnapshotManager::GUI);
        ASSERT_EQ(snapshots->snapshotIds(krv::SnapshotManager::GUI), (QList<int>{last, first}));
        for (int id : {last, first})
            names << snapshots->findSnapshot(id)->getKey();
        ASSERT_TRUE(saveAndWait(window, target));
        EXPECT_TRUE(snapshots->snapshotIds(krv::SnapshotManager::Internal).isEmpty());
    }
    MainWindow reopened;
    ASSERT_TRUE(openAndFill(reopened, target));
    krv::SnapshotManager* snapshots = reopened.snapshotManager();
    EXPECT_EQ(snapshots->snapshotCount(), 2);
    EXPECT_TRUE(snapshots->snapshotIds(krv::SnapshotManager::Internal).isEmpty());
    const QList<int> ids = snapshots->snapshotIds(krv::SnapshotManager::GUI);
    ASSERT_EQ(ids.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(snapshots->findSnapshot(ids[i])->getKey(), names[i]);
    // The thumbnails came back with the project: both are shown.
    EXPECT_EQ(snapshots->shownSnapshotIds(), ids);
    const int next = snapshots->createSnapshot(krv::SnapshotManager::GUI);
    EXPECT_EQ(snapshots->findSnapshot(next)->getKey(), "Snapshot 4");
}

TEST(MainWindowProject, ViewportStatesInASnapshotSurviveSaveAndReopen)
{
    mainwindowtest::app();
    ProjectFolder folder;
    const QString volume = writeBall(folder.dir);
    const QString target = folder.dir.filePath("views.qvnm");
    struct Case {
        int viewport, perspective, slice;
    };
    const Case cases[] = {{1, 2, 5}, {2, 0, 11}};
    krv::ViewportState written[4];
    {
        MainWindow window;
        ASSERT_TRUE(openAndFill(window, volume));
        auto* snapshot = new kernel::CRSnapshot("Snapshot 1");
        kernel::getSnapshots(window.caseRecordModule()->caseRecord())->getEntries()->addChild(snapshot);
        for (const Case& c : cases) {
            krv::KRVViewport* port = window.viewport(c.viewport);
            ASSERT_TRUE(port && port->view2D()) << c.viewport;
            krv::ViewportState s = port->viewportState();
            s.viewMode = c.perspective;
            s.slice = c.slice;
            s.colorWindow = 400;
            s.colorLevel = 40;
            port->applyViewportState(s);
            written[c.viewport] = port->viewportState();
            ASSERT_EQ(written[c.viewport].viewMode, c.perspective);
            ASSERT_EQ(written[c.viewport].slice, c.slice);
            written[c.viewport].writeToNode(*kernel::getViewportState(snapshot, c.viewport));
        }
        krv::KRVViewport* port3D = window.viewport(3);
        ASSERT_TRUE(port3D && !port3D->view2D());
        written[3] = port3D->viewportState();
        written[3].camPos = {{written[3].lookAt[0] + 30, written[3].lookAt[1] - 40, written[3].lookAt[2] + 50}};
        written[3].up = {{0, 0, 1}};
        written[3].writeToNode(*kernel::getViewportState(snapshot, 3));
        ASSERT_TRUE(saveAndWait(window, target));
    }

    const QJsonObject saved = viewportStatesWithLxml(target);
    for (const Case& c : cases) {
        const QJsonObject node = saved.value(QString("ViewportState %1").arg(c.viewport)).toObject();
        EXPECT_EQ(node.value("ViewMode").toString().trimmed(), QString::number(c.perspective + 1)) << c.viewport;
        EXPECT_EQ(node.value("Slice").toString().trimmed(), QString::number(c.slice)) << c.viewport;
    }
    EXPECT_EQ(saved.value("ViewportState 0").toObject().value("ViewMode").toString().trimmed(), "0")
        << "an unset state stays unset";

    MainWindow reopened;
    ASSERT_TRUE(openAndFill(reopened, target));
    kernel::CRSnapshot* snapshot = onlySnapshot(reopened, "Snapshot 1");
    ASSERT_TRUE(snapshot);
    for (const Case& c : cases) {
        krv::ViewportState read;
        read.readFromNode(*kernel::getViewportState(snapshot, c.viewport));
        EXPECT_EQ(read.viewportMode, written[c.viewport].viewportMode);
        EXPECT_EQ(read.viewMode, c.perspective);
        EXPECT_EQ(read.slice, c.slice);
        EXPECT_DOUBLE_EQ(read.zoom, written[c.viewport].zoom);
        EXPECT_DOUBLE_EQ(read.colorWindow, 400);
        EXPECT_DOUBLE_EQ(read.colorLevel, 40);
        // Applied to the reopened window's viewport, the view shows it.
        krv::KRVViewport* port = reopened.viewport(c.viewport);
        port->applyViewportState(read);
        const krv::ViewportState shown = port->viewportState();
        EXPECT_EQ(shown.viewMode, c.perspective) << c.viewport;
        EXPECT_EQ(shown.slice, c.slice) << c.viewport;
        EXPECT_NEAR(shown.zoom, written[c.viewport].zoom, 1e-9) << c.viewport;
    }
    krv::ViewportState read3D;
    read3D.readFromNode(*kernel::getViewportState(snapshot, 3));
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(read3D.camPos[k], written[3].camPos[k]);
        EXPECT_DOUBLE_EQ(read3D.lookAt[k], written[3].lookAt[k]);
        EXPECT_DOUBLE_EQ(read3D.up[k], written[3].up[k]);
    }
    krv::KRVViewport* port3D = reopened.viewport(3);
    port3D->applyViewportState(read3D);
    const krv::ViewportState shown3D = port3D->viewportState();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(shown3D.camPos[k], written[3].camPos[k], 1e-9);
}

TEST(MainWindowProject, SavedProjectsReopenWithTheirVolumeAndMask)
{
    mainwindowtest::app();
    ProjectFolder folder;
    const QDir& dir = folder.dir;
    const QString volume = writeBall(dir);
    for (const QString name : {"knee.qvn", "knee.qvnm", "knee.dcm"}) {
        const QString target = dir.filePath(name);
        {
            MainWindow window;
            ASSERT_TRUE(openAndFill(window, volume));
            EXPECT_FALSE(window.project()->isModified());
            addCubeMask(window);
            EXPECT_TRUE(window.project()->isModified()) << "a new mask is an edit";
            EXPECT_TRUE(window.isWindowModified());
            ASSERT_TRUE(saveAndWait(window, target)) << qPrintable(name);
            EXPECT_FALSE(window.project()->isModified()) << qPrintable(name);
            EXPECT_EQ(window.projectFileName(), target);
            EXPECT_EQ(window.recentFiles().value(0), target);
        }
        // Nothing of the save is left beside the project.
        const QStringList left = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& entry : left)
            EXPECT_FALSE(entry.contains("_shadow")) << qPrintable(entry);
        if (name.endsWith("qvnm"))
            EXPECT_TRUE(QFileInfo(dir.filePath("knee.data")).isDir());
        else if (name.endsWith("dcm"))
            EXPECT_EQ(dcmFrameCount(target), 1) << "a project without snapshots shows its current view";
        else
            EXPECT_EQ(containerEntries(target), (QStringList{"project.xml", "img1.raw", "img1.mhd", "mask1.raw", "mask1.mhd",
                                                           "case_record.qvnm"}));

        MainWindow reopened;
        ASSERT_TRUE(openAndFill(reopened, target)) << qPrintable(name);
        const vorl::ImageDataset* d = reopened.currentDataset();
        ASSERT_TRUE(d) << qPrintable(name);
        EXPECT_EQ(d->dimensions()[0], std::size_t(n));
        EXPECT_EQ(d->dimensions()[2], std::size_t(n));
        const auto& voxels = static_cast<const vorl::TImageDataset<short, 3>*>(d)->blocks.front().voxels;
        EXPECT_EQ(voxels[std::size_t(8) * n * n + 8 * n + 8], 1000);
        EXPECT_EQ(voxels[0], -1000);
        const auto masks = reopened.resourceManager()->getResources(KrvResourceType::Mask);
        ASSERT_EQ(masks.size(), 1) << qPrintable(name);
        const vorl::ImageDataset* mask = static_cast<KRV_ResourceMask*>(masks.first().get())->dataset();
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->dimensions()[0] * mask->dimensions()[1] * mask->dimensions()[2], 27u) << "the cube";
        EXPECT_EQ(reopened.projectFileName(), target);
        EXPECT_FALSE(reopened.project()->isModified());
        EXPECT_TRUE(reopened.mainWindowControlsEnabled());
        // The case record finds its mask again.
        kernel::CRSegmentationMask* element =
            kernel::findMaskByStructureName(reopened.caseRecordModule()->caseRecord(), "Core");
        ASSERT_TRUE(element) << qPrintable(name);
        EXPECT_EQ(element->findByPath("DB_ID")->toString(), std::to_string(masks.first()->id()));
    }
}

// A project's shown meshes arrive with what the 3D view draws of them,
// computed on the loading thread: on the GUI thread the normals of a big
// mesh held the window for tens of seconds after the load. Hidden meshes
// are left to the view, which computes them when they are shown.
TEST(MainWindowProject, ShownMeshesArePreparedForTheViewWhileTheProjectLoads)
{
    mainwindowtest::app();
    ProjectFolder folder;
    const QString volume = writeBall(folder.dir);
    for (const QString name : {"meshes.qvn", "meshes.qvnm", "meshes.dcm"}) {
        const QString target = folder.dir.filePath(name);
        {
            MainWindow window;
            ASSERT_TRUE(openAndFill(window, volume));
            for (const char* structure : {"Shown", "Hidden"}) {
                vtkNew<vtkSphereSource> sphere;
                sphere->SetCenter(8, 8, 8);
                sphere->SetRadius(4);
                sphere->Update();
                kernel::CRSegmentedStructure* s = addStructure(window, structure);
                refer(s->getMesh(0), window.resourceManager()->addMeshResource(sphere->GetOutput()));
                kernel::setTextAttribute(s, "Visibility", structure == std::string("Shown") ? "1" : "0");
            }
            ASSERT_TRUE(saveAndWait(window, target)) << qPrintable(name);
        }
        MainWindow reopened;
        ASSERT_TRUE(openAndFill(reopened, target)) << qPrintable(name);
        for (const auto& [structure, shown] : {std::pair{"Shown", true}, std::pair{"Hidden", false}}) {
            kernel::CRSegmentationMesh* element =
                kernel::findMeshByStructureName(reopened.caseRecordModule()->caseRecord(), structure);
            ASSERT_TRUE(element) << qPrintable(name) << " " << structure;
            const auto mesh = std::dynamic_pointer_cast<KRV_ResourceMesh>(
                krv::CaseEntries::resourceOfId(reopened.resourceManager(), krv::CaseEntries::resourceId(element)));
            ASSERT_TRUE(mesh && mesh->polyData()) << qPrintable(name) << " " << structure;
            const vtkSmartPointer<vtkPolyData> geometry = krv::MeshDisplayGeometry::find(mesh->polyData());
            EXPECT_EQ(geometry != nullptr, shown) << qPrintable(name) << " " << structure;
            if (geometry) {
                EXPECT_EQ(geometry->GetNumberOfCells(), mesh->polyData()->GetNumberOfCells());
                EXPECT_TRUE(geometry->GetPointData()->GetNormals()) << qPrintable(name);
            }
        }
    }
}

// The title names the open project and marks its unsaved changes: after a
// saved project was changed and saved again, Close leaves a title that names
// no project and marks nothing, and a change reported late (a deferred job,
// a preview that ends after the close) marks nothing either.
TEST(MainWindowProject, TheTitleIsRightAfterOpenSaveAndClose)
{
    mainwindowtest::app();
    ProjectFolder folder;
    const QString target = folder.dir.filePath("knee.qvn");
    ASSERT_TRUE(saveBallProject(folder.dir, target, false));
    using Title = std::pair<std::string, bool>;
    MainWindow window;
    const auto title = [&window] { return Title(window.windowTitle().toStdString(), window.isWindowModified()); };
    const Title saved("knee.qvn[*] - Quorvane", false), closed("Quorvane[*]", false);
    ASSERT_TRUE(openAndFill(window, target));
    EXPECT_EQ(title(), saved) << "opened";
    addCubeMask(window);
    EXPECT_EQ(title(), Title("knee.qvn[*] - Quorvane", true)) << "changed";
    ASSERT_TRUE(saveAndWait(window));
    EXPECT_EQ(title(), saved) << "saved";
    window.project()->projectChanged();
    EXPECT_TRUE(window.isWindowModified()) << "changed again";
    ASSERT_TRUE(saveAndWait(window));
    EXPECT_EQ(title(), saved) << "saved again";

    EXPECT_TRUE(window.form()->statusBarWidget->outcomeText().startsWith("Project saved as "));
    ASSERT_TRUE(window.closeCase());
    EXPECT_EQ(title(), closed) << "closed";
    EXPECT_EQ(window.form()->statusBarWidget->outcomeText(), QString()) << "the save was of the closed case";
    window.project()->setProjectModified(true);
    QTest::qWait(50);
    EXPECT_EQ(title(), closed) << "a change reported after the close";
    EXPECT_FALSE(window.project()->isModified());

    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{target}, MainWindow::OpenProject | MainWindow::OpenImage);
    ASSERT_TRUE(waitFor([&] { return filled.count() > 0 && window.taskManager()->isIdle(); }));
    EXPECT_EQ(title(), saved) << "opened again";
}

// A project whose file gave up a part as it opened (the user told) is not
// saved over that file without asking: Save asks for the file as Save As
// does, whose dialog asks before replacing one. Once saved so, the file
// holds what the case holds, and Save writes in place again.
TEST(MainWindowProject, SaveOfAProjectThatOpenedWithoutAPartAsksForTheFile)
{
    mainwindowtest::app();
    ProjectFolder folder;
    const QString target = folder.dir.filePath("knee.qvn");
    ASSERT_TRUE(saveBallProject(folder.dir, target, true));
    // The mask's header (the cube's box) declares more voxels than its data
    // holds.
    QByteArray bytes = readFile(target);
    const QByteArray dims = "DimSize = 3 3 3";
    const int at = bytes.indexOf(dims);
    ASSERT_GE(at, 0);
    bytes.replace(at, dims.size(), "DimSize = 9 9 9");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }

    MainWindow window;
    ASSERT_TRUE(openAndFill(window, target));
    ASSERT_TRUE(window.currentDataset());
    EXPECT_TRUE(window.resourceManager()->getResources(KrvResourceType::Mask).isEmpty()) << "the damaged mask";
    window.project()->projectChanged();
    {
        SaveDialogAnswer cancelled{QString()};
        EXPECT_FALSE(window.project()->saveCase());
        EXPECT_EQ(cancelled.asked, QStringList{"Save Project"});
    }
    EXPECT_EQ(readFile(target), bytes) << "the file keeps the mask's data";
    EXPECT_TRUE(window.project()->isModified());

    ASSERT_TRUE(saveAndWait(window, target)) << "replaced, as the user chose";
    EXPECT_NE(readFile(target), bytes);
    window.project()->projectChanged();
    ASSERT_TRUE(saveAndWait(window)) << "in place, without asking";
}

// An export that reports any error leaves the user's file as it was and the
// project modified; Save writes in place once it can.
TEST(MainWindowProject, AFailedSaveKeepsTheFileAndTheModifiedFlag)
{
    mainwindowtest::app();
    ProjectFolder folder;
    const QDir& dir = folder.dir;
    const QString target = dir.filePath("knee.qvn");
    MainWindow window;
    ASSERT_TRUE(openAndFill(window, writeBall(dir)));
    ASSERT_TRUE(saveAndWait(window, target));
    const QByteArray saved = readFile(target);
    ASSERT_FALSE(saved.isEmpty());
    // Each save says on the status bar what it wrote; a failed one takes
    // that away, so that no earlier success stands for it.
    StatusBarWidget* statusBar = window.form()->statusBarWidget;
    EXPECT_EQ(statusBar->outcomeText(), "Project saved as " + QDir::toNativeSeparators(target));

    // A mesh without data cannot be written: the export completes with an error.
    KRV_ResourceMesh* broken = window.resourceManager()->addMeshResource(nullptr);
    refer(addStructure(window, "Broken")->getMesh(0), broken);
    window.project()->projectChanged();
    // The project's date is that of its last save, and stays so through failed ones.
    kernel::ITDateAttribute* date =
        kernel::getProjectDate(window.caseRecordModule()->caseRecord()->getProjectData());
    const boost::gregorian::date lastSave(2001, 2, 3);
    date->setValue(lastSave);
    QSignalSpy errors(&window, &MainWindow::fileErrorReported);
    EXPECT_FALSE(saveAndWait(window));
    EXPECT_FALSE(errors.isEmpty()) << "the user learns why";
    EXPECT_TRUE(statusBar->outcomeText().isEmpty()) << qPrintable(statusBar->outcomeText());
    EXPECT_EQ(readFile(target), saved) << "the user's file is untouched";
    EXPECT_TRUE(window.project()->isModified());
    EXPECT_EQ(date->getValue(), lastSave);
    for (const QString& entry : dir.entryList(QDir::Files))
        EXPECT_FALSE(entry.contains("_shadow")) << qPrintable(entry);
    {
        // Save As into a "folder" that is the project's regular file.
        QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
        SaveDialogAnswer answer(target + "/under.qvn");
        if (window.project()->saveCaseAs())
            EXPECT_TRUE(waitFor([&] { return ended.count() > 0; }));
        EXPECT_TRUE(ended.isEmpty() || !ended.first().first().toBool());
        EXPECT_EQ(date->getValue(), lastSave);
        EXPECT_EQ(window.projectFileName(), target);
    }

    window.resourceManager()->removeResource(broken->id());
    kernel::getStructures(window.caseRecordModule()->caseRecord())->getEntries()->deleteChild("Broken");
    EXPECT_TRUE(saveAndWait(window)) << "Save writes in place without asking";
    EXPECT_EQ(statusBar->outcomeText(), "Project saved as " + QDir::toNativeSeparators(target));
    EXPECT_FALSE(window.project()->isModified());
    EXPECT_NE(date->getValue(), lastSave) << "a save dates the project";
    EXPECT_EQ(containerEntries(target).size(), 4) << "the project without the broken mesh";
}

// An export writes a copy and leaves the open project as it was: after a
// failed Save the project is still unsaved, the status line names the copy
// (never the project), and the timed backup keeps to the project's folder.
TEST(MainWindowProject, AnExportNamesItsCopyAndLeavesTheProjectAndItsBackupAlone)
{
    mainwindowtest::app();
    ProjectFolder folder;
    const QString project = folder.dir.filePath("p2.qvn");
    ASSERT_TRUE(folder.dir.mkdir("exports"));
    const QString exported = folder.dir.filePath("exports/exp2.qvnm");
    MainWindow window;
    ASSERT_TRUE(openAndFill(window, writeBall(folder.dir)));
    ASSERT_TRUE(saveAndWait(window, project));
    const QByteArray saved = readFile(project);
    // A mesh without data cannot be written: this Save fails.
    KRV_ResourceMesh* broken = window.resourceManager()->addMeshResource(nullptr);
    refer(addStructure(window, "Broken")->getMesh(0), broken);
    window.project()->projectChanged();
    EXPECT_FALSE(saveAndWait(window));
    window.resourceManager()->removeResource(broken->id());
    kernel::getStructures(window.caseRecordModule()->caseRecord())->getEntries()->deleteChild("Broken");
    StatusBarWidget* statusBar = window.form()->statusBarWidget;
    ASSERT_TRUE(statusBar->outcomeText().isEmpty());

    {
        QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
        SaveDialogAnswer answer(exported);
        ASSERT_TRUE(window.exportCase());
        ASSERT_TRUE(waitFor([&] { return ended.count() > 0; }));
        EXPECT_TRUE(ended.first().first().toBool());
    }
    EXPECT_TRUE(QFile::exists(exported));
    EXPECT_EQ(window.recentFiles().value(0), exported);
    EXPECT_EQ(statusBar->outcomeText(), "Project exported as " + QDir::toNativeSeparators(exported));
    EXPECT_EQ(readFile(project), saved) << "the project's file is as its last good save left it";
    EXPECT_EQ(window.projectFileName(), project);
    EXPECT_EQ(window.windowTitle(), "p2.qvn[*] - Quorvane");
    EXPECT_TRUE(window.isWindowModified()) << "the project's changes are still unsaved";
    EXPECT_TRUE(window.project()->isModified());

    const QString backup = folder.dir.filePath("p2.qvn.bak");
    const QString besideTheCopy = folder.dir.filePath("exports/exp2.qvn.bak");
    window.project()->backups().setIntervalMs(50);
    ASSERT_TRUE(waitFor([&] {
        return (QFile::exists(backup) || QFile::exists(besideTheCopy)) && window.taskManager()->isIdle() &&
               !window.project()->saveRunning();
    }));
    window.project()->backups().setIntervalMs(0);
    EXPECT_TRUE(QFile::exists(backup)) << "a crash now offers it when p2.qvn opens";
    EXPECT_FALSE(QFile::exists(besideTheCopy));
}

// While a tool holds the project's menu, an error box that comes and goes
// over the window does not give the menu back; an export asked for then is
// refused and says so.
TEST(MainWindowProject, AnExportRefusedWhileAToolHoldsTheWindowSaysSo)
{
    mainwindowtest::app();
    ProjectFolder folder;
    const QString exported = folder.dir.filePath("exp.qvnm");
    MainWindow window;
    ASSERT_TRUE(openAndFill(window, writeBall(folder.dir)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QAction* projectMenu = window.mainMenuBar()->projectMenu()->menuAction();
    ASSERT_TRUE(projectMenu->isEnabled());
    window.setMainWindowControlsEnabled(false, true);  // as a tool does while it is open
    EXPECT_FALSE(projectMenu->isEnabled());
    {
        vorl::test::ModalAnswer answers;
        answers.click(QDialogButtonBox::Ok);
        KRV_MessageBox box(&window);
        box.setText("The table could not be written.");
        box.setStandardButtons(QDialogButtonBox::Ok);
        box.exec();
    }
    EXPECT_FALSE(projectMenu->isEnabled()) << "the tool still holds the project's menu";
    EXPECT_FALSE(window.mainMenuBar()->projectMenu()->isEnabled());

    QSignalSpy errors(&window, &MainWindow::fileErrorReported);
    SaveDialogAnswer answer(exported);
    EXPECT_FALSE(window.exportCase());
    ASSERT_EQ(errors.count(), 1) << "a refused export says so";
    EXPECT_TRUE(errors.first().first().toString().startsWith("The project was not exported")) <<
        qPrintable(errors.first().first().toString());
    EXPECT_FALSE(QFile::exists(exported));
    EXPECT_FALSE(window.project()->saveCase());
    ASSERT_EQ(errors.count(), 2) << "so does a refused Save";
    EXPECT_TRUE(errors.last().first().toString().startsWith("The project was not saved"));

    window.setMainWindowControlsEnabled(true, true);
    EXPECT_TRUE(projectMenu->isEnabled()) << "the closed tool gives the menu back";
}

// Backups follow a modified project at a short interval, never replace the
// project itself, and are offered when the project is opened again.
TEST(MainWindowProject, BackupsAreWrittenBesideAndOfferedOnOpening)
{
    mainwindowtest::app();
    ProjectFolder folder;
    const QDir& dir = folder.dir;
    const QString target = dir.filePath("knee.qvn");
    const QString backup = dir.filePath("knee.qvn.bak");
    QByteArray saved;
    {
        MainWindow window;
        ASSERT_TRUE(openAndFill(window, writeBall(dir)));
        ASSERT_TRUE(saveAndWait(window, target));
        saved = readFile(target);
        window.project()->backups().setIntervalMs(50);
        EXPECT_FALSE(QFile::exists(backup)) << "an unmodified project gets no backup";
        addCubeMask(window);
        ASSERT_TRUE(waitFor([&] { return QFile::exists(backup) && window.taskManager()->isIdle(); }));
        ASSERT_TRUE(waitFor([&] { return !window.project()->saveRunning(); }));
        EXPECT_EQ(containerEntries(backup).size(), 6) << "a whole project with the new mask";
        EXPECT_FALSE(QFile::exists(backup + ".temp"));
        EXPECT_EQ(readFile(target), saved) << "a backup never touches the project";
        EXPECT_TRUE(window.project()->isModified()) << "a backup is no save";
        EXPECT_EQ(window.projectFileName(), target);
        window.project()->backups().setIntervalMs(0);
    }
    // The window closed with unsaved work: its backup stays for the next opening.
    ASSERT_TRUE(QFile::exists(backup));

    MainWindow window;
    {
        vorl::test::ModalAnswer answers(30000);
        answers.click(QDialogButtonBox::Yes);
        ASSERT_TRUE(openAndFill(window, target));
        EXPECT_EQ(answers.lastTitle(), "Restore Project Backup");
    }
    EXPECT_EQ(window.resourceManager()->getResources(KrvResourceType::Mask).size(), 1) << "the backup's mask";
    EXPECT_TRUE(window.project()->isModified()) << "restored work is unsaved";
    EXPECT_EQ(window.projectFileName(), target) << "and saves to the project it stands for";
    EXPECT_TRUE(saveAndWait(window));
    EXPECT_FALSE(QFile::exists(backup)) << "a save makes the backup obsolete";
    EXPECT_NE(readFile(target), saved);
}

// A user's projects below the system's temporary folder: a new case proposes
// its data's folder, Save writes in place without a question, a name typed
// with a dot of its own keeps it, and two projects of names that differ only
// before the suffix keep backups of their own.
TEST(MainWindowProject, ProjectsBelowTheTemporaryFolderAreSavedInPlaceWithBackupsOfTheirOwn)
{
    mainwindowtest::app();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.path().startsWith(QDir::tempPath()));
    const QDir dir(tmp.path());
    const QString first = dir.filePath("case1.qvn"), second = dir.filePath("case1.saved1.qvn");
    const QString secondBackup = dir.filePath("case1.saved1.qvn.bak");
    QStringList asked;
    bool restore = false;
    const auto previous = krv::MessageBoxPresenter::setPresenter([&](const krv::MessageBoxRequest& r) {
        asked << r.title;
        return int(restore ? QDialogButtonBox::Yes : QDialogButtonBox::No);
    });
    {
        MainWindow window;
        ASSERT_TRUE(openAndFill(window, writeBall(dir)));
        {
            SaveDialogAnswer answer(first);
            QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
            ASSERT_TRUE(window.project()->saveCase());
            ASSERT_TRUE(waitFor([&] { return ended.count() > 0; }));
            EXPECT_EQ(answer.proposed, QStringList(dir.path())) << "the data's folder";
        }
        ASSERT_TRUE(saveAndWait(window, dir.filePath("case1.saved1")));
        EXPECT_EQ(window.projectFileName(), second) << "the typed name with the type's suffix";
        window.project()->backups().setIntervalMs(50);
        addCubeMask(window);
        ASSERT_TRUE(waitFor([&] { return QFile::exists(secondBackup) && window.taskManager()->isIdle(); }));
        ASSERT_TRUE(waitFor([&] { return !window.project()->saveRunning(); }));
        window.project()->backups().setIntervalMs(0);
        EXPECT_FALSE(QFile::exists(dir.filePath("case1.qvn.bak")));
    }
    ASSERT_TRUE(QFile::exists(secondBackup));
    {
        // The first project has no backup to offer: the second's is not its.
        MainWindow window;
        restore = true;
        ASSERT_TRUE(openAndFill(window, first));
        EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(", "));
        EXPECT_TRUE(window.resourceManager()->getResources(KrvResourceType::Mask).isEmpty());
        EXPECT_FALSE(window.project()->isModified());
    }
    EXPECT_TRUE(QFile::exists(secondBackup)) << "closing the first leaves the second's backup";

    MainWindow window;
    ASSERT_TRUE(openAndFill(window, second));
    EXPECT_EQ(asked, QStringList("Restore Project Backup"));
    EXPECT_EQ(window.resourceManager()->getResources(KrvResourceType::Mask).size(), 1) << "the backup's mask";
    EXPECT_TRUE(window.project()->isModified()) << "restored work is unsaved";
    EXPECT_EQ(window.projectFileName(), second);
    const QByteArray firstBytes = readFile(first);
    EXPECT_TRUE(saveAndWait(window)) << "Save writes in place without asking";
    EXPECT_FALSE(QFile::exists(secondBackup));
    EXPECT_EQ(containerEntries(second).size(), 6) << "the saved project holds the mask";
    EXPECT_EQ(readFile(first), firstBytes);
    krv::MessageBoxPresenter::setPresenter(previous);
}

// The dispatcher offers the backup for every file it can open, and opens
// it in place of a project or a dataset.
TEST(MainWindowProject, TheDispatcherOpensARestoredBackupInsteadOfTheChoice)
{
    struct Loaders : FileOpenLoaders {
        QStringList calls;
        bool restore = false;
        bool closeCase() override { return true; }
        krv::DicomLook lookAt(const QString&) override { return krv::DicomLook::None; }
        bool isDatasetImporterSuffix(const QString&) override { return false; }
        bool isMeshImporterSuffix(const QString&) override { return false; }
        void openXmlProject(const QString& f) override { calls << "xml " + f; }
        void openContainerProject(const QString& f) override { calls << "qvn " + f; }
        void openProjectArchive(const QString& f) override { calls << "archive " + f; }
        void openDataset(const krv::VolumeSource& source) override
        {
            calls << "dataset " + krv::VolumeSourceText::fileName(source) + " ";
        }
        void importMeshes(const QStringList&, bool) override {}
        void showFileError(const QString&) override {}
        void showUnsupportedFormat() override { calls << "unsupported"; }
        void addRecentFileOnceOpened(const QString&) override {}
        bool restoreBackup(const QString& f) override
        {
            calls << "offer " + f;
            return restore;
        }
        void openBackup(const QString& projectFile) override { calls << "backup for [" + projectFile + "]"; }
    };
    struct Case {
        QString file;
        bool restore;
        QStringList calls;
    } cases[] = {
        {"/p/knee.qvnm", true, {"offer /p/knee.qvnm", "backup for [/p/knee.qvnm]"}},
        {"/p/knee.qvn", false, {"offer /p/knee.qvn", "qvn /p/knee.qvn"}},
        {"/p/knee.mhd", true, {"offer /p/knee.mhd", "backup for []"}},
        {"/p/knee.mhd", false, {"offer /p/knee.mhd", "dataset /p/knee.mhd "}},
        {"/p/knee.xyz", true, {"unsupported"}},
    };
    for (const Case& c : cases) {
        Loaders loaders;
        loaders.restore = c.restore;
        fileopen::openFile(loaders, c.file, QString(), false);
        EXPECT_EQ(loaders.calls, c.calls) << qPrintable(c.file);
    }
}
