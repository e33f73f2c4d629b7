// The export buttons of the mask and mesh trees, as a user meets them in a
// reopened project: their menus list every format, a picture of the window
// with both menus open is kept, and each entry writes its file while the
// window's controls are held and then says on the status bar what it wrote
// and where; a failed write is never told there as a success.
#include "MainWindowTestApp.h"
#include "OpenCascadeReadBack.h"

#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "dataset/TImageDataset.h"
#include "export/MaskExporter.h"
#include "export/MeshExporter.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "structuretrees/TreeWidgetView.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/KRV_TaskManager.h"
#include "support/DisplayRequirement.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/StatusBarWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

// A namespace of its own: the test files share unity translation units.
namespace exportmenus {

// Edge length of the volume and of the mask in voxels. The mask's index arithmetic uses it, and it
// also gives the image stacks their 16 slices, numbered 00 to 15.
constexpr int n = 16;

// The shared wait with a limit of two minutes, as saving and exporting run on after the call that
// starts them.
template <class Done>
bool waitFor(Done done, int ms = 120000)
{
    return mainwindowtest::waitFor(done, ms);
}

// An int16 volume of n^3 voxels, bright in its middle, as "ball.mhd".
QString writeBall(const QDir& dir)
{
    // With n = 16 the third argument is 6.
    return mainwindowtest::writeBallVolume(dir, n, n * 0.375, 1000, -1000);
}

// Returns true once the window has been filled and its tasks are done, and false when either wait
// runs out. It initialises the window itself, so it is called once for each window.
bool openAndFill(MainWindow& window, const QString& file)
{
    kernel::registerStartupRegistrations();
    window.lateInit();
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{file}, MainWindow::OpenProject | MainWindow::OpenImage);
    return waitFor([&] { return filled.count() > 0; }) && waitFor([&] { return window.taskManager()->isIdle(); });
}

kernel::CRSegmentedStructure* addStructure(MainWindow& window, const std::string& name, const char* type)
{
    // Through the tree, as the user adds one: the record gets the structure
    // and its place in the hierarchy.
    TreeWidgetWrapper* trees = window.treeWrapper();
    // Any type other than "Mask" goes to the mesh tree, category 2.
    const int category = std::string(type) == "Mask" ? 1 : 2;
    TreeWidgetItem* item = trees->addItem(QString::fromStdString(name), trees->rootIndex(category), Qt::red);
    EXPECT_NE(item, nullptr) << name;
    return item ? item->structure() : nullptr;
}

// Points a record element at its resource by file name and id. The tree makes the element without
// them, and the saved project needs both to find the data again.
void refer(kernel::InformationTreeNode* element, const KRV_Resource* resource)
{
    element->findByPath("Filename")->fromText(resource->fileName().toStdString());
    element->findByPath("DB_ID")->fromText(std::to_string(resource->id()));
}

// Returns the first structure with this name, or null. Entries that are not structures or have no
// name are passed over.
kernel::CRSegmentedStructure* findStructure(MainWindow& window, const std::string& name)
{
    auto* entries = kernel::getStructures(window.caseRecordModule()->caseRecord())->getEntries();
    // The list keeps its own position, so a walk has to rewind it or it would start where an
    // earlier one stopped. For the same reason two walks over one list must not be nested.
    entries->rewindChildren();
    for (kernel::InformationTreeAttribute* child = entries->nextChild(); child; child = entries->nextChild()) {
        auto* structure = dynamic_cast<kernel::CRSegmentedStructure*>(child);
        if (structure && kernel::getName(structure) && kernel::getName(structure)->getValue() == name)
            return structure;
    }
    return nullptr;
}

// A project "knee.qvn" beside the ball: a 4^3 cube mask "Core" and a sphere
// mesh "Surface".
QString writeProject(const QDir& dir)
{
    // This window lives just as long as the function, so what the test sees afterwards has been
    // read back from the saved file.
    MainWindow window;
    EXPECT_TRUE(openAndFill(window, writeBall(dir)));
    auto* mask = new vorl::TImageDataset<unsigned char, 3>();
    const std::size_t dims[3] = {n, n, n};
    mask->setDimensions(dims);
    auto& v = mask->blocks.front().voxels;
    std::fill(v.begin(), v.end(), 0);
    // Sets the voxels 6 to 9 on each axis, 64 in all. The first one, at (6, 6, 6), has the index 6
    // * 256 + 6 * 16 + 6 = 1638.
    for (int z = 6; z < 10; ++z)
        for (int y = 6; y < 10; ++y)
            for (int x = 6; x < 10; ++x)
                v[std::size_t(z) * n * n + std::size_t(y) * n + x] = 1;
    refer(addStructure(window, "Core", "Mask")->getMask(), window.resourceManager()->addMaskResource(mask));
    // Drops the reference from new after the resource has been added and its name and id are in
    // the record.
    mask->UnRegister();
    vtkNew<vtkSphereSource> sphere;
    sphere->SetCenter(8, 8, 8);
    // With its centre at 8, the sphere reaches from 3 to 13 on each axis.
    sphere->SetRadius(5);
    sphere->Update();
    refer(addStructure(window, "Surface", "Mesh")->getMesh(0),
          window.resourceManager()->addMeshResource(sphere->GetOutput()));
    // The file names and ids were written straight into the record, so the project is told of the
    // change before it is saved.
    window.project()->projectChanged();

    const QString target = dir.filePath("knee.qvn");
    const KRV_FileDialog::Backend previous =
        KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request&) { return QStringList{target}; });
    // Made before the save starts, because the result comes with the signal and not with the
    // return value of saveCaseAs.
    QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
    EXPECT_TRUE(window.project()->saveCaseAs());
    EXPECT_TRUE(waitFor([&] { return ended.count() > 0; }));
    KRV_FileDialog::setBackend(previous);
    // One signal with a true first argument: the save ended once and succeeded.
    EXPECT_TRUE(ended.count() == 1 && ended.first().first().toBool()) << "the project is saved";
    return target;
}

// Lists the entries a user could choose, in menu order. Hidden and disabled ones are left out, so
// comparing the lists also proves that each format is available.
QStringList texts(const QMenu* menu)
{
    QStringList result;
    for (const QAction* action : menu->actions())
        if (action->isVisible() && action->isEnabled())
            result << action->text();
    return result;
}

// The window with its open menus painted where they stand; the offscreen
// platform keeps each top-level window apart, so they are laid over by hand.
QImage windowWithMenus(QWidget& window, const QList<QMenu*>& menus)
{
    // Grows to the smallest rectangle on the screen that holds the window and the menus.
    QRect area(window.geometry());
    for (const QMenu* menu : menus)
        area |= menu->geometry();
    QImage shot(area.size(), QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    QPainter painter(&shot);
    // Turns screen positions into positions in the picture. With the window at x = 100 and a menu
    // starting at x = 80, the picture begins at 80 and the window is painted at 20.
    painter.drawPixmap(window.geometry().topLeft() - area.topLeft(), window.grab());
    // Painted after the window, so the menus lie on top of it as on a screen.
    for (QMenu* menu : menus)
        painter.drawPixmap(menu->geometry().topLeft() - area.topLeft(), menu->grab());
    return shot;
}

TEST(MainWindowExportMenus, EachFormatOfTheExportButtonsWritesItsFile)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    mainwindowtest::RecordedBoxes boxes;
    // Beside the build.
    QTemporaryDir tmp(QDir::currentPath() + QStringLiteral("/export-menus-XXXXXX"));
    const QDir dir(tmp.path());
    const QString project = writeProject(dir);

    MainWindow window;
    window.resize(1400, 860);
    window.show();
    ASSERT_TRUE(openAndFill(window, project));
    MainWindowForm& f = *window.form();
    kernel::CRSegmentedStructure* core = findStructure(window, "Core");
    kernel::CRSegmentedStructure* surface = findStructure(window, "Surface");
    // Both pointers lead into the record of this window's project, so they hold while that project
    // stays open.
    ASSERT_TRUE(core && surface) << "the reopened project holds both structures";
    // Selecting in one tree clears the other: each export selects its own.
    TreeWidgetWrapper* trees = window.treeWrapper();
    // Selects the structure that belongs to the given exporter, "Core" for masks and "Surface" for
    // meshes, and returns false when the tree has no row for it. The row is looked up anew at each
    // call.
    auto selectFor = [&](StructureExporter* exporter) {
        const bool masks = exporter == window.maskExporter();
        const QModelIndex row = trees->structureIndexMap(masks ? 1 : 2).value(masks ? core : surface);
        trees->selectionModel(masks ? 1 : 2)->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return row.isValid();
    };

    // Both buttons carry their exporter's menu with every format.
    QToolButton* maskButton = f.structureControlsExportStructures;
    QToolButton* meshButton = f.meshControlsExportStructures;
    // It is the same menu object, so an entry triggered through the exporter's menu does what a
    // click on the button's menu does.
    ASSERT_EQ(maskButton->menu(), window.maskExporter()->exportMenu());
    ASSERT_EQ(meshButton->menu(), window.meshExporter()->exportMenu());
    // The comparison covers the order too, and the failing export at the end relies on STL being
    // the first mesh entry.
    EXPECT_EQ(texts(maskButton->menu()),
              (QStringList{"Export MetaIO / RAW", "Export DICOM", "Export VTK Image Data", "Export PNG Image Stack",
                           "Export JPG Image Stack", "Export BMP Image Stack", "Export TIF Image Stack"}));
    EXPECT_EQ(texts(meshButton->menu()),
              (QStringList{"Export STL Model", "Export Wavefront OBJ Model", "Export PLY", "Export VRML Model",
                           "Export VTK PolyData", "Export STEP", "Export IGES CAD Model",
                           "Export OpenInventor Model"}));

    // One picture per button with its menu open: two popups on this small
    // offscreen screen would be pushed onto each other.
    QTest::qWait(300);
    const std::pair<QToolButton*, const char*> buttons[] = {{maskButton, "masks"}, {meshButton, "meshes"}};
    for (const auto& b : buttons) {
        QMenu* menu = b.first->menu();
        // Opens at the button's lower left corner. popup() returns at once, so the test can take
        // its picture while the menu is open.
        menu->popup(b.first->mapToGlobal(QPoint(0, b.first->height())));
        QTest::qWait(300);
        EXPECT_TRUE(menu->isVisible()) << b.second;
        const QImage shot = windowWithMenus(window, {menu});
        if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
            shot.save(QString(shots) + "/mainwindow_export_menu_" + b.second + ".png");
        menu->hide();
    }

    // Every entry, chosen from its menu, writes the selected structure's
    // file.
    // STEP and IGES files are read back by Open CASCADE, one face per triangle.
    mainwindowtest::prepareOpenCascadeControllers();
    // A sphere of default size stands in for the saved one: centre and radius do not change the
    // number of triangles, and the project's sphere has the default resolution as well.
    vtkNew<vtkSphereSource> sphere;
    sphere->Update();
    const int triangles = int(sphere->GetOutput()->GetNumberOfPolys());
    // A menu entry, found by its text, and a file it must leave behind. For an image stack this is
    // one slice out of many.
    struct Entry {
        QMenu* menu;
        StructureExporter* exporter;
        const char* text;
        const char* file;
    };
    // The stack entries look at different slices: the first for PNG and TIF, an inner one for BMP,
    // and for JPG the last of the 16, which shows that the stack was written to its end.
    const Entry entries[] = {
        {maskButton->menu(), window.maskExporter(), "Export MetaIO / RAW", "Core.raw"},
        {maskButton->menu(), window.maskExporter(), "Export DICOM", "Core.dcm"},
        {maskButton->menu(), window.maskExporter(), "Export VTK Image Data", "Core.vti"},
        {maskButton->menu(), window.maskExporter(), "Export PNG Image Stack", "Core_00.png"},
        {maskButton->menu(), window.maskExporter(), "Export JPG Image Stack", "Core_15.jpg"},
        {maskButton->menu(), window.maskExporter(), "Export BMP Image Stack", "Core_07.bmp"},
        {maskButton->menu(), window.maskExporter(), "Export TIF Image Stack", "Core_00.tif"},
        {meshButton->menu(), window.meshExporter(), "Export STL Model", "Surface.stl"},
        {meshButton->menu(), window.meshExporter(), "Export Wavefront OBJ Model", "Surface.obj"},
        {meshButton->menu(), window.meshExporter(), "Export PLY", "Surface.ply"},
        {meshButton->menu(), window.meshExporter(), "Export VRML Model", "Surface.wrl"},
        {meshButton->menu(), window.meshExporter(), "Export VTK PolyData", "Surface.vtp"},
        {meshButton->menu(), window.meshExporter(), "Export OpenInventor Model", "Surface.iv"},
        {meshButton->menu(), window.meshExporter(), "Export STEP", "Surface.step"},
        {meshButton->menu(), window.meshExporter(), "Export IGES CAD Model", "Surface.igs"},
    };
    int folder = 0;
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.text);
        // Each entry gets a new folder, out0, out1 and so on, so a file left by an earlier entry
        // cannot pass for its own.
        const QString target = dir.filePath(QStringLiteral("out%1").arg(folder++));
        ASSERT_TRUE(QDir().mkpath(target));
        // The window is held from the folder question to the summary.
        bool heldWhenAsked = false, heldAtSummary = false;
        // True when the window's controls, the left panel and the menu bar are all disabled; one
        // that is still enabled makes it false.
        const auto held = [&] {
            return !window.mainWindowControlsEnabled() && !f.leftControlsPanel->isEnabled() &&
                   !window.menuBar()->isEnabled();
        };
        StructureExportDialogs dialogs;
        dialogs.chooseFolder = [&](QWidget*, const QString&, const QString&) {
            // Noted while the exporter is asking, because the controls are enabled again by the
            // time the test can look.
            heldWhenAsked = held();
            return target;
        };
        dialogs.warn = [](QWidget*, const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); };
        e.exporter->setDialogs(dialogs);
        QAction* action = nullptr;
        for (QAction* a : e.menu->actions())
            if (a->text() == QLatin1String(e.text))
                action = a;
        ASSERT_TRUE(action);
        ASSERT_TRUE(selectFor(e.exporter));
        QSignalSpy summary(e.exporter, &StructureExporter::showSummary);
        // Records the state at the moment of the signal; after it the controls are given back. The
        // lambda refers to locals of this loop pass, so it is disconnected before they go.
        const QMetaObject::Connection atSummary = QObject::connect(e.exporter, &StructureExporter::showSummary, [&] {
            heldAtSummary = held();
            const char* shots = std::getenv("QV_SCREENSHOT_DIR");
            if (shots && QLatin1String(e.file) == QLatin1String("Surface.step"))
                window.grab().save(QString(shots) + "/mainwindow_export_held.png");
        });
        // Boxes are counted from here on, so the check below concerns this entry alone.
        const int shown = boxes.requests.size();
        action->trigger();
        // The export may go on after trigger() returns, so its end is taken from the summary
        // signal.
        ASSERT_TRUE(waitFor([&] { return !summary.isEmpty(); }));
        QObject::disconnect(atSummary);
        EXPECT_TRUE(heldWhenAsked);
        EXPECT_TRUE(heldAtSummary);
        EXPECT_TRUE(window.mainWindowControlsEnabled() && f.leftControlsPanel->isEnabled() &&
                    window.menuBar()->isEnabled())
            << "given back when the exporter is done";
        const QString file = QDir(target).filePath(e.file);
        // The text is the same for all entries: an image stack counts as one file although it
        // writes one image for each slice.
        EXPECT_EQ(summary.first().first().toString(), QStringLiteral("1 files saved"));
        EXPECT_EQ(f.statusBarWidget->outcomeText(),
                  QStringLiteral("In ") + QDir::toNativeSeparators(target) + QStringLiteral(": 1 files saved"));
        EXPECT_TRUE(f.statusBarWidget->outcomeLabel()->isVisible());
        // The size of a missing file is 0, so this also fails when nothing was written.
        EXPECT_GT(QFileInfo(file).size(), 0) << e.file;
        EXPECT_EQ(boxes.requests.size(), shown);
        if (file.endsWith(".step") || file.endsWith(".igs"))
            EXPECT_EQ(mainwindowtest::openCascadeFaceCount(file.toStdString()), triangles);
    }
    ASSERT_TRUE(waitFor([&] { return window.taskManager()->isIdle(); }));

    // A name longer than the file system takes fails in the write, after
    // every check: its message box, and the count of the failure in place
    // of the success before it.
    kernel::getName(surface)->setValue(std::string(300, 'x'));
    const QString target = dir.filePath(QStringLiteral("failing"));
    ASSERT_TRUE(QDir().mkpath(target));
    StructureExportDialogs dialogs;
    dialogs.chooseFolder = [&](QWidget*, const QString&, const QString&) { return target; };
    // The failure is expected in a message box, not as a warning of the exporter, so a call here
    // still fails the test.
    dialogs.warn = [](QWidget*, const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); };
    window.meshExporter()->setDialogs(dialogs);
    ASSERT_TRUE(selectFor(window.meshExporter()));
    QSignalSpy summary(window.meshExporter(), &StructureExporter::showSummary);
    const int shown = boxes.requests.size();
    // The first entry is "Export STL Model", as the list checked above shows.
    window.meshExporter()->exportMenu()->actions().first()->trigger();
    ASSERT_TRUE(waitFor([&] { return !summary.isEmpty(); }));
    EXPECT_EQ(summary.first().first().toString(), QStringLiteral("0 files saved, 1 failed"));
    // Exactly one more box than before: a failure is reported once.
    EXPECT_EQ(boxes.requests.size(), shown + 1) << "the failure's own message";
    EXPECT_EQ(f.statusBarWidget->outcomeText(), QStringLiteral("In ") + QDir::toNativeSeparators(target) +
                                                     QStringLiteral(": 0 files saved, 1 failed"));
    // The failed write leaves no partial file in the folder.
    EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());
    // Lets running tasks end before the window they belong to is destroyed.
    ASSERT_TRUE(waitFor([&] { return window.taskManager()->isIdle(); }));
}

}  // namespace exportmenus
