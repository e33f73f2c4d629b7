// DICOM folders as the window meets them: a file of a folder holding two
// series opens with its own series only, and a project saved and a mask
// exported as DICOM into a folder with a scan cache appear in that cache.
#include "MainWindowTestApp.h"

#include "dicom/DcmDirectoryScanner.h"
#include "dicom/DcmScanCache.h"
#include "dataset/TImageDataset.h"
#include "export/MaskExporter.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceMask.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "support/DicomFixtures.h"
#include "tasks/KRV_TaskManager.h"
#include "trees/TreeWidgetItem.h"
#include "widgets/KRV_FileDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

namespace dicomcache {

// `count` slices of 12 x 12 of one series; every voxel holds `value`.
QStringList writeSeries(const QDir& dir, const QString& prefix, const char* uid, int count, int value)
{
    // Filled in slice order, so the index in the list is also the z position.
    QStringList files;
    for (int z = 0; z < count; ++z) {
        vorl::test::dicom::DicomImageFixture spec;
        spec.rows = spec.columns = 12;
        spec.isSigned = false;
        // The series UID is what keeps the slices of one call together and apart from those of the
        // other call in the same folder.
        spec.seriesUid = uid;
        spec.position[2] = z;
        spec.instanceNumber = z + 1;
        // One value for each of the 144 pixels, so the minimum and the maximum of a loaded volume
        // tell which series it came from.
        spec.values.assign(std::size_t(spec.rows) * spec.columns, value);
        const QString path = dir.filePath(QStringLiteral("%1%2.dcm").arg(prefix).arg(z));
        EXPECT_EQ(vorl::test::dicom::writeImage(spec, path.toStdString()), "");
        files << path;
    }
    return files;
}

// Opens the file in a window not yet initialised and waits in two steps: first for the fill, then
// for the task manager to run dry. Returns false when either wait runs out. The spy is made before
// openFile so that an early fill is not missed.
bool openAndFill(MainWindow& window, const QString& file)
{
    kernel::registerStartupRegistrations();
    window.lateInit();
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{file}, MainWindow::OpenProject | MainWindow::OpenImage);
    return mainwindowtest::waitFor([&] { return filled.count() > 0; }) &&
           mainwindowtest::waitFor([&] { return window.taskManager()->isIdle(); });
}

// Whether the folder's cache records the file, and whether as a file of
// one of its series.
std::pair<bool, bool> cacheLists(const QDir& folder, const QString& file)
{
    // Reads the cache into a new scanner, so the answer comes from what was written in the folder
    // and not from anything the window holds in memory.
    krv::DcmDirectoryScanner s;
    s.setDirectory(folder);
    krv::DcmScanCache::read(s);
    return {s.scannedFiles().contains(file), !s.seriesKeyForFile(file).isEmpty()};
}

}  // namespace dicomcache

TEST(MainWindowDicomCache, OpensOwnSeriesAndSavesIntoTheFoldersScanCache)
{
    using namespace dicomcache;
    mainwindowtest::app();
    mainwindowtest::RecordedBoxes boxes;
    // Beside the build.
    QTemporaryDir tmp(QDir::currentPath() + QStringLiteral("/dicom-cache-XXXXXX"));
    const QDir dir(tmp.path());
    ASSERT_TRUE(dir.mkpath("two"));
    const QDir two(dir.filePath("two"));
    // Two series in one folder, with 8 slices of value 300 and 5 slices of value 700. They differ
    // in depth and in value, so each can be recognised by either.
    const QStringList eight = writeSeries(two, "a", "1.2.826.0.1.3680043.99.81", 8, 300);
    const QStringList five = writeSeries(two, "b", "1.2.826.0.1.3680043.99.82", 5, 700);
    struct Case {
        QString file;
        std::size_t depth;
        double value;
    } cases[] = {{eight[2], 8, 300}, {five[4], 5, 700}};
    // One case opens its series from an inner slice and the other from its last, so the remaining
    // slices have to be found from any of them.
    for (const Case& c : cases) {
        MainWindow window;
        ASSERT_TRUE(openAndFill(window, c.file)) << qPrintable(c.file);
        const vorl::ImageDataset* d = window.currentDataset();
        ASSERT_TRUE(d);
        // A volume joined from both series would have 8 + 5 = 13 slices.
        EXPECT_EQ(d->dimensions()[2], c.depth) << qPrintable(c.file);
        // Equal minimum and maximum show that no slice of the other series slipped in.
        EXPECT_DOUBLE_EQ(d->getMinValue(), c.value);
        EXPECT_DOUBLE_EQ(d->getMaxValue(), c.value);
    }

    // A folder the DICOM browser scanned before: it has a cache.
    ASSERT_TRUE(dir.mkpath("cached"));
    const QDir cached(dir.filePath("cached"));
    {
        // A scanner that has scanned nothing writes a cache without entries, so what is found in
        // it later was added by the save or by the export.
        krv::DcmDirectoryScanner empty;
        empty.setDirectory(cached);
        ASSERT_TRUE(krv::DcmScanCache::write(empty));
    }
    MainWindow window;
    ASSERT_TRUE(openAndFill(window, five[0]));
    // A mask of the volume's size, as a structure "Core" of the mask tree.
    auto* mask = new vorl::TImageDataset<unsigned char, 3>();
    // The size of the five-slice series opened above.
    const std::size_t dims[3] = {12, 12, 5};
    mask->setDimensions(dims);
    std::fill(mask->blocks.front().voxels.begin(), mask->blocks.front().voxels.end(), 1);
    KRV_ResourceMask* resource = window.resourceManager()->addMaskResource(mask);
    // Gives up the reference that came with new, and does so after the resource has been added, so
    // the mask is still held.
    mask->UnRegister();
    TreeWidgetWrapper* trees = window.treeWrapper();
    TreeWidgetItem* item = trees->addItem(QStringLiteral("Core"), trees->rootIndex(1), Qt::red);
    ASSERT_TRUE(item && item->structure());
    // The structure was added by name alone. The file name and the id tie its record to the
    // resource with the voxels.
    item->structure()->getMask()->findByPath("Filename")->fromText(resource->fileName().toStdString());
    item->structure()->getMask()->findByPath("DB_ID")->fromText(std::to_string(resource->id()));

    // Save As into the cached folder.
    const QString project = cached.filePath("case.qvnm");
    {
        // Saving goes on after saveCaseAs returns, so its end is awaited through this signal.
        QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
        const KRV_FileDialog::Backend previous =
            KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request&) { return QStringList{project}; });
        ASSERT_TRUE(window.project()->saveCaseAs());
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return ended.count() > 0; }));
        // Put back after the save has ended, since the lambda refers to a local of this test.
        KRV_FileDialog::setBackend(previous);
        ASSERT_TRUE(ended.first().first().toBool());
    }
    // For a project file the test asks just that the cache knows it, not that it belongs to a
    // series.
    EXPECT_TRUE(cacheLists(cached, project).first);

    // The mask exported as DICOM into the same folder.
    StructureExportDialogs dialogs;
    dialogs.chooseFolder = [&](QWidget*, const QString&, const QString&) { return cached.absolutePath(); };
    // This export should have nothing to warn about, so a warning fails the test with its own
    // text.
    dialogs.warn = [](QWidget*, const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); };
    window.maskExporter()->setDialogs(dialogs);
    const QModelIndex row = trees->structureIndexMap(1).value(item->structure());
    // The export works on the selection in the tree, so the row must be selected before the action
    // runs.
    trees->selectionModel(1)->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QAction* exportDicom = nullptr;
    for (QAction* a : window.form()->structureControlsExportStructures->menu()->actions())
        if (a->text() == QLatin1String("Export DICOM"))
            exportDicom = a;
    ASSERT_TRUE(exportDicom);
    QSignalSpy summary(window.maskExporter(), &StructureExporter::showSummary);
    exportDicom->trigger();
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !summary.isEmpty(); }));
    // The summary may come while a task is still finishing, so the cache is read once the manager
    // is idle.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return window.taskManager()->isIdle(); }));
    const QString exported = cached.filePath("Core.dcm");
    ASSERT_TRUE(QFileInfo::exists(exported));
    // Asked again after the export: adding the new file must not drop the project's entry from the
    // cache.
    EXPECT_TRUE(cacheLists(cached, project).first);
    EXPECT_EQ(cacheLists(cached, exported), std::make_pair(true, true)) << "the exported file is in a series";
    EXPECT_TRUE(boxes.requests.isEmpty());
}
