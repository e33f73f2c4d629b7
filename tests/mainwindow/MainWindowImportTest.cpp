// Importing segmentations and 3D models into the open project: the per-file
// questions in order, where the rows land, and bad files told to the user
// while the good ones still arrive. Names are the file's base name, numbered
// so that none repeats.
#include "StructureFiles.h"

#include "../support/ModalAnswer.h"

#include <QMessageBox>
#include <QToolButton>
#include "datasetops/Predicates.h"
#include "mainwindow/MainWindowForm.h"
#include "projectui/ProjectScrollTable.h"
#include "project/BackupModule.h"
#include "tasks/KRV_TaskManager.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/StatusBarWidget.h"
#include "resources/KRV_ResourceMask.h"
#include "trees/TreeWidgetItem.h"

#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace structurefiles {
namespace {

struct ImportFixture : mainwindowtest::AppFirst, ::testing::Test {
    QTemporaryDir tmp;
    QDir dir{tmp.path()};
    MainWindow window;
    void SetUp() override
    {
        const QString volume = writeByteVolume(dir, "grey", 16, [](int x, int, int) { return 10 * x; });
        ASSERT_TRUE(openAndFill(window, volume));
    }
};

}  // namespace

// A raw file whose question is cancelled is skipped, the next file still
// arrives, and the mask folder is the first file's, skipped or not.
TEST_F(ImportFixture, CancelledRawQuestionSkipsOnlyThatFile)
{
    QDir other(dir.filePath("other"));
    ASSERT_TRUE(dir.mkpath("other"));
    const QString raw = dir.filePath("plain.raw");
    mainwindowtest::writeFile(raw, QByteArray(16 * 16 * 16, '\1'));
    const QString mhd = writeByteVolume(other, "core", 16, cube(4, 7));
    vorl::test::ModalAnswer answers;
    answers.click(QDialogButtonBox::Cancel);
    window.importMasks(QStringList{raw, mhd});
    EXPECT_EQ(structureNames(window, TreeWidgetItem::Mask), QStringList{"core 1"});
    EXPECT_EQ(window.maskDirectory(), dir.absolutePath());
    EXPECT_TRUE(window.mainWindowControlsEnabled());
    EXPECT_TRUE(window.toolsEnabled());
}

// A cancelled stack question drops the whole call, files before it included.
TEST_F(ImportFixture, CancelledStackQuestionImportsNothing)
{
    const QString mhd = writeByteVolume(dir, "core", 16, cube(4, 7));
    QImage picture(16, 16, QImage::Format_Grayscale8);
    picture.fill(1);
    ASSERT_TRUE(picture.save(dir.filePath("slice000.png")));
    vorl::test::ModalAnswer answers;
    answers.click(QDialogButtonBox::Cancel);
    window.importMasks(QStringList{mhd, dir.filePath("slice000.png")});
    EXPECT_TRUE(structureNames(window, TreeWidgetItem::Mask).isEmpty());
}

// A mask goes into the selected group; its voxels are the file's.
TEST_F(ImportFixture, MaskLandsInTheSelectedGroupWithTheFilesVoxels)
{
    TreeWidgetWrapper* trees = window.treeWrapper();
    TreeWidgetItem* group = trees->addGroupItem("Organs", trees->rootIndex(TreeWidgetItem::Mask), Qt::red);
    ASSERT_TRUE(group);
    trees->selectionModel(TreeWidgetItem::Mask)
        ->select(trees->indexOfItem(group), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    window.importMasks(QStringList{writeByteVolume(dir, "core", 16, cube(4, 7))});
    const QList<kernel::CRSegmentedStructure*> inGroup = trees->indexItems(trees->indexOfItem(group));
    ASSERT_EQ(inGroup.size(), 1);
    const auto mask = std::dynamic_pointer_cast<KRV_ResourceMask>(
        window.resourceManager()->getResource(int(kernel::getDbId(inGroup.first()->getMask())->getValue())));
    ASSERT_TRUE(mask && mask->dataset());
    EXPECT_EQ(ImageDatasetOps::countNonZeroVoxels(mask->dataset()), 4u * 4 * 4);
}

// Each bad file is told to the user by name. A missing file or a folder
// stops the call; an empty file is skipped and the good one beside it
// arrives; a mask that fits nowhere stops the run at that file.
TEST_F(ImportFixture, BadMaskFilesAreTold)
{
    ASSERT_TRUE(dir.mkpath("folder.mhd"));
    mainwindowtest::writeFile(dir.filePath("empty.mhd"), QByteArray());
    // Named like a file list, and a real file all the same.
    const QString semicolon = writeByteVolume(dir, "left;right", 16, cube(2, 3));
    // Larger than the volume, with content beyond it: it fits nowhere.
    const QString offGeometry = writeByteVolume(dir, "wide", 24, cube(17, 20));
    struct Case {
        QString file;
        QString told;
        bool goodArrives;
    };
    const Case cases[] = {{dir.filePath("missing.mhd"), "does not exist", false},
                          {dir.filePath("folder.mhd"), "is a folder", false},
                          {dir.filePath("empty.mhd"), "is empty", true},
                          {offGeometry, "Cannot import segmentation from file", false}};
    for (const Case& c : cases) {
        const int before = structureNames(window, TreeWidgetItem::Mask).size();
        mainwindowtest::RecordedBoxes boxes;
        window.importMasks(QStringList{c.file, semicolon});
        ASSERT_FALSE(boxes.requests.isEmpty()) << c.file.toStdString();
        EXPECT_TRUE(boxes.requests.first().text.contains(c.told)) << boxes.requests.first().text.toStdString();
        EXPECT_EQ(structureNames(window, TreeWidgetItem::Mask).size(), before + (c.goodArrives ? 1 : 0));
        EXPECT_TRUE(window.mainWindowControlsEnabled());
    }
    EXPECT_EQ(structureNames(window, TreeWidgetItem::Mask), QStringList{"left;right 1"});
}

// Meshes: an STL arrives and turns the 3D model display on; a file of an
// unknown kind is named to the user instead of vanishing.
TEST_F(ImportFixture, MeshImportTakesKnownKindsAndNamesTheRest)
{
    window.form()->volumeRendererMeshesButton->setChecked(false);
    const QString stl = writeStl(dir, "tetra.stl", 2, 10);
    mainwindowtest::writeFile(dir.filePath("notes.txt"), "not a mesh");
    mainwindowtest::RecordedBoxes boxes;
    window.importMeshes(QStringList{stl, dir.filePath("notes.txt")});
    EXPECT_EQ(structureNames(window, TreeWidgetItem::Mesh), QStringList{"tetra 1"});
    EXPECT_TRUE(window.form()->volumeRendererMeshesButton->isChecked());
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_TRUE(boxes.requests.first().text.contains("notes.txt"));
}

// An imported segmentation or 3D model is an edit of the project: the title
// marks it and the timed backup counts it; an import that brings nothing
// leaves the project unmodified.
TEST_F(ImportFixture, ImportedStructuresMarkTheProjectModified)
{
    mainwindowtest::writeFile(dir.filePath("notes.txt"), "not a mesh");
    const struct {
        const char* what;
        std::function<void()> import;
        bool modifies;
    } cases[] = {
        {"nothing", [&] { window.importMeshes(QStringList{dir.filePath("notes.txt")}); }, false},
        {"a mask", [&] { window.importMasks(QStringList{writeByteVolume(dir, "core", 16, cube(4, 7))}); }, true},
        {"a mesh", [&] { window.importMeshes(QStringList{writeStl(dir, "tetra.stl", 2, 10)}); }, true},
    };
    for (const auto& c : cases) {
        window.project()->setProjectModified(false);
        mainwindowtest::RecordedBoxes boxes;
        c.import();
        EXPECT_EQ(window.project()->isModified(), c.modifies) << c.what;
        EXPECT_EQ(window.isWindowModified(), c.modifies) << c.what;
        EXPECT_EQ(window.project()->backups().isModified(), c.modifies) << c.what;
    }
}

// The segmentations and 3D models given with the volume to open (the
// command line's) are edits of the case opened for them: Close asks to save
// them. Given files that bring nothing leave the opened case saved.
TEST(StartupImports, StructuresGivenWithTheVolumeMarkTheProjectModified)
{
    mainwindowtest::AppFirst app;
    QTemporaryDir tmp;
    QDir dir{tmp.path()};
    const QString volume = writeByteVolume(dir, "grey", 16, [](int x, int, int) { return 10 * x; });
    const QString mask = writeByteVolume(dir, "core", 16, cube(4, 7));
    // Larger than the volume, with content beyond it: refused.
    const QString offGrid = writeByteVolume(dir, "wide", 24, cube(17, 20));
    const QString mesh = writeStl(dir, "tetra.stl", 2, 10);
    const struct {
        const char* what;
        QStringList masks, meshes;
        int structures;
        bool modified;
    } cases[] = {
        {"a mask", {mask}, {}, 1, true},
        {"a mesh", {}, {mesh}, 1, true},
        {"a refused mask", {offGrid}, {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindow window;
        prepareImports();
        window.lateInit();
        mainwindowtest::RecordedBoxes boxes;
        QSignalSpy filled(&window, &MainWindow::windowFilled);
        window.openFile(QStringList{volume}, MainWindow::OpenProject | MainWindow::OpenImage | MainWindow::OpenMesh);
        window.setMasksToImport(c.masks);
        window.setMeshesToImport(c.meshes);
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return window.taskManager()->isIdle(); }));
        EXPECT_EQ(structureNames(window, TreeWidgetItem::Mask).size() + structureNames(window, TreeWidgetItem::Mesh).size(),
                  c.structures);
        EXPECT_EQ(window.project()->isModified(), c.modified);
        EXPECT_EQ(window.isWindowModified(), c.modified);
        EXPECT_EQ(window.form()->projectsPanel->isProjectModified(), c.modified);
    }
}

// The files are read as a task that the status bar offers to cancel: a
// click on its button while they are read brings nothing, the button goes
// and the window is unlocked again.
TEST_F(ImportFixture, MeshImportCanBeCancelledFromTheStatusBar)
{
    const QString stl = writeStl(dir, "tetra.stl", 2, 10);
    StatusBarWidget* status = window.form()->statusBarWidget;
    bool shown = false;
    const QMetaObject::Connection click = QObject::connect(
        window.taskManager(), &KRV_TaskManagerInterface::taskStarted, status,
        [status, &shown] {
            shown = status->cancelButton()->isVisibleTo(status);
            status->cancelButton()->click();
        },
        Qt::QueuedConnection);
    window.importMeshes(QStringList{stl});
    QObject::disconnect(click);
    EXPECT_TRUE(shown) << "the status bar offered no cancel while the files were read";
    EXPECT_TRUE(structureNames(window, TreeWidgetItem::Mesh).isEmpty());
    EXPECT_FALSE(status->cancelButton()->isVisibleTo(status));
    EXPECT_TRUE(window.form()->meshControlsImportStructures->isEnabled());
    // Not cancelled, the same file arrives.
    window.importMeshes(QStringList{stl});
    EXPECT_EQ(structureNames(window, TreeWidgetItem::Mesh), QStringList{"tetra 1"});
}

// The side panels' Import buttons ask with the dialogs of their kind; a
// call without a sender does nothing.
TEST_F(ImportFixture, ImportButtonsAskForTheirKind)
{
    QStringList captions;
    const auto previous = KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request& r) {
        captions << r.caption;
        return QStringList();
    });
    window.importStructures();
    window.form()->structureControlsImportStructures->click();
    window.form()->meshControlsImportStructures->click();
    KRV_FileDialog::setBackend(previous);
    EXPECT_EQ(captions, QStringList({"Import Segmentation", "Import 3D Model"}));
}

// Both trees' Convert buttons reach the conversion: without a dataset each
// one says why nothing can be converted.
TEST(StructureConversionButtons, ReachTheConversionOfTheirTree)
{
    mainwindowtest::app();
    MainWindow window;
    for (QToolButton* button :
         {window.form()->structureControlsConvertStructures, window.form()->meshControlsConvertStructures}) {
        QString text;
        vorl::test::ModalAnswer answers;
        answers.then([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                text = box->text();
            modal->close();
        });
        emit button->clicked();
        EXPECT_TRUE(text.startsWith("No reference dataset loaded")) << button->objectName().toStdString();
    }
}

}  // namespace structurefiles
