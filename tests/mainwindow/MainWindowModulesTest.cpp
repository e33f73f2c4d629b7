// The modules the main window builds and owns while theirs are still to
// come: the order of building and teardown, what they are given while a case
// is loaded, default mesh data, the current description, the 3D view lookup
// and the DICOM import entries.
#include "MainWindowTestApp.h"

#include "dataset/ImageDataset.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowBuildObserver.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MaterialItemView.h"
#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationsTreeWrapper.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "snapshots/SnapshotExportRecorder.h"
#include "widgets/StatusBarWidget.h"
#include "snapshots/SnapshotControlPanel.h"
#include "snapshots/SnapshotToolWidget.h"
#include "multimedia/export/MultimediaExportDialog.h"
#include "multimedia/export/MultimediaExportControl.h"
#include "export/MaskExporter.h"
#include "export/MeshExporter.h"
#include "materials/MaterialsController.h"
#include "materialsui/MaterialsAssistant.h"
#include "meshgen/conversion/MaterialConversion.h"
#include "meshgen/conversion/ConversionControl.h"
#include "mainwindow/LeftControlPanel.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/StatusHelpControl.h"
#include "mainwindow/TopToolBar.h"
#include "mainwindow/ViewStateControl.h"
#include "mainwindow/MainWindowStateHelper.h"
#include "pictures/TextureImageDatabase.h"
#include "snapshots/SnapshotManager.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetModel.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"
#include "materials/HistogramWidget.h"
#include "volumerender/CursorManager.h"
#include "structuretrees/TreeWidgetView.h"
#include "trees/TreeWidgetItem.h"
#include "viewport/KRVViewport.h"
#include "project/CaseRecordQueries.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceMesh.h"
#include "mainwindow/SliceViewContainer.h"
#include "support/DicomFixtures.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolInputValidator.h"
#include "tools/framework/ToolPanel.h"
#include "mainwindow/RightControlPanel.h"
#include "widgets/FeedbackManager.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace {

// The window's modules as they come ("Name+") and go ("Name-"), in order.
struct BuildTrace : MainWindowBuildObserver {
    // The list is open to others as well: TracedViewport writes into the same one, which puts
    // viewports and modules into a single order.
    QStringList entries;
    void moduleBuilt(const QString& name) override { entries << name + '+'; }
    void moduleTakenDown(const QString& name) override { entries << name + '-'; }
};

// The entries of the trace that end in suffix, in order, without it.
QStringList traced(const QStringList& trace, QChar suffix)
{
    // Picks one half of the trace: from "A+", "B+", "B-" the suffix '+' gives "A", "B" and the
    // suffix '-' gives "B".
    QStringList names;
    for (const QString& entry : trace)
        if (entry.endsWith(suffix))
            names << entry.chopped(1);
    return names;
}

// One CT slice of 8 x 8 as a DICOM file in dir.
QString writeDicomSlice(const QDir& dir)
{
    vorl::test::dicom::DicomImageFixture spec;
    spec.rows = spec.columns = 8;
    // One value for each of the 8 x 8 pixels, all the same; the tests need a readable file, not a
    // picture.
    spec.values.assign(64, 100);
    const QString path = dir.filePath("slice.dcm");
    // writeImage() returns an error text, empty on success. EXPECT is used because an ASSERT
    // cannot stand in a function that returns a value.
    EXPECT_EQ(vorl::test::dicom::writeImage(spec, path.toStdString()), "");
    return path;
}

// A small ball as a MetaImage, opened up to the filled window.
bool openVolume(MainWindow& window, const QDir& dir)
{
    const int n = 8;
    // 8 x 8 x 8 voxels of two bytes make 1024 bytes, all zero. The size has to agree with DimSize
    // and MET_SHORT in the header below.
    QByteArray data(n * n * n * 2, '\0');
    QFile raw(dir.filePath("ball.raw"));
    if (!raw.open(QIODevice::WriteOnly) || raw.write(data) != data.size())
        return false;
    raw.close();
    QFile mhd(dir.filePath("ball.mhd"));
    if (!mhd.open(QIODevice::WriteOnly))
        return false;
    // The header names its data file without a directory, so both files have to lie in the same
    // one. Both are closed before the window opens them, so that their contents are on disk.
    mhd.write("ObjectType = Image\nNDims = 3\nDimSize = 8 8 8\nElementSpacing = 1 1 1\nOffset = 0 0 0\n"
              "ElementType = MET_SHORT\nElementByteOrderMSB = False\nElementDataFile = ball.raw\n");
    mhd.close();
    // Called here for the callers, who hand over a window that has not had its lateInit() yet.
    window.lateInit();
    // The spy is there before the file is opened, since the window may be filled within
    // openFile(). wait() sees just the signals that come after it is called, so the count is
    // looked at first.
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{dir.filePath("ball.mhd")}, MainWindow::OpenImage);
    return (filled.count() > 0 || filled.wait(60000)) && window.currentDataset();
}

// A viewport that does nothing but report the type and the view it was given; the other calls are
// empty, so tests can fill the window's slots without drawing.
class FakeViewport : public krv::KRVViewport {
public:
    FakeViewport(int type, krv::View3D* view) : krv::KRVViewport(type == View3DType ? 3 : 0), m_type(type), m_view(view) {}
    int viewType() const override { return m_type; }
    krv::View3D* view3D() const override { return m_view; }
    void setInput(const vorl::ImageDataset*, bool) override {}
    void setWindowLevel(double, double) override {}
    void setPlaneWindowLevel(double, double) override {}
    void applyWindowLevel(double, double, bool) override {}
    void setVoxelInterpolation(int) override {}
    void setOverlayOrder(const QVector<const vorl::ImageDataset*>&) override {}
    void update() override {}

private:
    int m_type;
    // Not deleted here: whoever makes the view keeps it alive for as long as the viewport.
    krv::View3D* m_view;
};

// Notes when its view lets go of the crosshair and when it goes.
class TracedViewport : public FakeViewport {
public:
    // The trace is kept by reference and still written to in the destructor, so it has to outlive
    // the window that owns the viewport.
    TracedViewport(int index, QStringList& trace) : FakeViewport(View2DType, nullptr), m_index(index), m_trace(trace) {}
    ~TracedViewport() override { m_trace << QStringLiteral("Viewport%1-").arg(m_index); }
    void detachCrosshair() override { m_trace << QStringLiteral("Crosshair%1").arg(m_index); }

private:
    int m_index;
    QStringList& m_trace;
};

// A tool that asks for the given selection.
class SelectionTool : public DatasetToolInfo {
public:
    // The predicate goes into the tool's input rules, where the validator finds it. A test can
    // thus ask about one kind of selection without a real tool.
    explicit SelectionTool(ToolInputInfo::Predicate accepts) { inputInfo().accepts = std::move(accepts); }
    QString displayName() const override { return QStringLiteral("Selection"); }
    QString identifier() const override { return QStringLiteral("selection"); }
};


}  // namespace

TEST(MainWindowModules, BuiltInOrderHandedTheirPartsAndTakenDownInOrder)
{
    mainwindowtest::app();
    BuildTrace trace;
    // Made with new so that the test decides when the window goes. The trace is declared before it
    // and stays alive, as the window still reports to it while being deleted.
    auto* window = new MainWindow(&trace);
    // The whole list is compared, so a module that is added, missing or moved fails here. The
    // order carries meaning: SnapshotManager, for one, comes before the LeftControlPanel that is
    // checked below to hold it.
    EXPECT_EQ(traced(trace.entries, '+'),
              QStringList({"TextureImageDatabase", "MainMenuBar", "TopToolBar", "ViewStateControl",
                           "MainWindowStateHelper", "StatusHelpControl", "MaterialsController", "MaterialsAssistant",
                           "MaterialConversion", "TreeWidgetWrapper", "MaskExporter", "MeshExporter",
                           "SnapshotManager", "LeftControlPanel", "MultimediaExportControl", "ConversionControl",
                           "HistogramWidget", "PACSNetworkModule"}));
    MainWindowForm& f = *window->form();
    EXPECT_EQ(window->menuBar(), window->mainMenuBar());
    EXPECT_TRUE(window->mainMenuBar()->projectMenu());
    EXPECT_TRUE(window->mainMenuBar()->viewMenu());
    EXPECT_EQ(f.verticalLayout->indexOf(window->topToolBar()), 0);
    EXPECT_EQ(window->topToolBar()->forcedKeyHandler(), window->forcedKeyHandler());
    EXPECT_EQ(window->viewStateControl()->parent(), window);
    EXPECT_EQ(window->viewStateControl()->leftPanel(), f.leftControlsPanel);
    EXPECT_EQ(window->viewStateControl()->topToolBar(), window->topToolBar());
    EXPECT_EQ(window->textureImageDatabase()->parent(), window);
    // The window has no case yet, so the modules have none either;
    // FillingTheWindowReachesEveryCaseModule checks that a loaded file changes this.
    EXPECT_EQ(window->textureImageDatabase()->caseRecordModule(), nullptr);
    // Without a parent Qt does not delete the module along with the window, so the window has to
    // do it. The same goes for the histogram widget below.
    EXPECT_EQ(window->pacsNetworkModule()->parent(), nullptr);
    EXPECT_EQ(window->feedbackManager()->parent(), window);

    // The window state follows the view state; the help line is the status bar's.
    EXPECT_EQ(window->windowStateHelper()->parent(), window);
    EXPECT_EQ(window->windowStateHelper()->form(), &f);
    EXPECT_EQ(window->windowStateHelper()->viewStateControl(), window->viewStateControl());
    EXPECT_EQ(window->statusHelpControl()->parent(), window);
    EXPECT_EQ(window->statusHelpControl()->statusBar(), f.statusBarWidget);

    // Snapshots and what is built on them.
    krv::SnapshotManager* snapshots = window->snapshotManager();
    EXPECT_EQ(snapshots->playbackControl()->parent(), snapshots);
    EXPECT_EQ(snapshots->snapshotList(), nullptr);
    EXPECT_TRUE(snapshots->isPlaybackIdle());
    EXPECT_EQ(window->leftControlPanel()->snapshotManager(), snapshots);
    EXPECT_EQ(window->leftControlPanel()->form(), &f);
    EXPECT_EQ(window->leftControlPanel()->parent(), window);
    // The control knows its recorder by a more general type, so the cast is needed to reach the
    // snapshot manager behind it. It must be the window's own, or an export would work on other
    // snapshots than the panel shows.
    auto* recorder = qobject_cast<krv::SnapshotExportRecorder*>(window->multimediaExportControl()->snapshotRecorder());
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->snapshotManager(), snapshots);
    EXPECT_EQ(window->multimediaExportControl()->taskManager(), window->taskManager());
    EXPECT_EQ(window->multimediaExportControl()->parent(), window);
    EXPECT_EQ(window->conversionControl()->resourceManager(), window->resourceManager());
    EXPECT_EQ(window->conversionControl()->taskManager(), window->taskManager());
    EXPECT_EQ(window->conversionControl()->treeWrapper(), window->treeWrapper());
    EXPECT_EQ(window->conversionControl()->parent(), window);

    // The trees: masks and meshes, each with its model, no case yet. The
    // button rules that end setting up switch editing on in both.
    TreeWidgetWrapper* trees = window->treeWrapper();
    // Masks come first, then meshes. Their categories 1 and 2 are the numbers with which the other
    // tests ask for a root index or a selection model.
    EXPECT_EQ(trees->views(), QList<TreeWidgetView*>({f.maskTreeView, f.meshTreeView}));
    EXPECT_EQ(f.maskTreeView->category(), 1);
    EXPECT_EQ(f.meshTreeView->category(), 2);
    for (TreeWidgetView* view : trees->views()) {
        // The cast brings both sides to the same pointer type, as a view knows its model just as a
        // QAbstractItemModel.
        EXPECT_EQ(view->model(), static_cast<QAbstractItemModel*>(trees->modelForCategory(view->category())));
        EXPECT_TRUE(view->treeManipulationEnabled());
        EXPECT_EQ(view->editTriggers(), QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    }
    EXPECT_EQ(trees->resourceManager(), window->resourceManager());
    EXPECT_EQ(trees->caseRecordModule(), nullptr);
    EXPECT_EQ(f.annotationControlsPanel->treeWrapper()->resourceManager(), window->resourceManager());
    EXPECT_EQ(f.annotationControlsPanel->treeWrapper()->caseRecord(), nullptr);
    EXPECT_EQ(f.datasetsControlsPanel->module(), nullptr);
    // This store is reached through static functions and not through the window, so its existence
    // is checked here and again after the window is gone.
    EXPECT_TRUE(TextureImageDatabase::storeExists());
    EXPECT_EQ(TextureImageDatabase::storeResourceManager(), window->resourceManager());
    EXPECT_EQ(TextureImageDatabase::storeCaseRecord(), nullptr);

    // Materials: the button map, the export menu, no tree header, the histogram's list.
    EXPECT_EQ(window->materialsController()->buttons().keys(), QList<int>({0, 2, 3, 5, 6}));
    EXPECT_EQ(window->materialsController()->buttons().value(6), f.materialControlsExportButton);
    ASSERT_TRUE(f.materialControlsExportButton->menu());
    EXPECT_EQ(f.materialControlsExportButton->menu()->actions(),
              QList<QAction*>({f.actionExportMaterialToGeneral, f.actionExportMaterialToModality}));
    EXPECT_TRUE(f.materialsTreeView->header()->isHidden());
    EXPECT_EQ(window->materialConversion()->materialsController(), window->materialsController());
    EXPECT_EQ(window->histogramWidget()->parent(), nullptr);
    ASSERT_TRUE(window->materialsController()->itemModel());
    // The histogram's list and the controller share one model, so there is no second list of
    // materials to keep in step.
    EXPECT_EQ(window->histogramWidget()->materialsComboBox()->model(), window->materialsController()->itemModel());

    // Both exporters start from the one mask directory and give the buttons their menus.
    EXPECT_EQ(window->maskExporter()->directory(), QDir::homePath());
    EXPECT_EQ(window->meshExporter()->directory(), window->maskExporter()->directory());
    EXPECT_EQ(f.structureControlsExportStructures->menu(), window->maskExporter()->exportMenu());
    EXPECT_EQ(f.meshControlsExportStructures->menu(), window->meshExporter()->exportMenu());

    // The empty window: controls and tools off, the delete buttons hidden.
    EXPECT_FALSE(window->mainWindowControlsEnabled());
    EXPECT_FALSE(window->toolsEnabled());
    // isHidden() is asked because this window is never shown: isVisible() would be false for every
    // button, whether it was hidden on purpose or not.
    for (QToolButton* button : {f.structureControlsDeleteStructure, f.meshControlsDeleteMesh, f.materialsControlsDeleteButton})
        EXPECT_TRUE(button->isHidden()) << button->objectName().toStdString();

    // Taken down before lateInit: the owned modules in order, then the children;
    // the process-wide stores go with the window.
    krv::CursorManager::instance();
    trace.entries.clear();
    delete window;
    const QStringList down = traced(trace.entries, '-');
    // What uses another module goes before it: the export control and the left panel before the
    // SnapshotManager they hold, MaterialConversion before the MaterialsController. Swapping these
    // would leave a module with a pointer to a deleted one during teardown.
    EXPECT_EQ(down.mid(0, 11),
              QStringList({"HistogramWidget", "MultimediaExportControl", "LeftControlPanel", "SnapshotManager",
                           "MeshExporter", "MaskExporter", "TreeWidgetWrapper", "MaterialConversion",
                           "MaterialsAssistant", "MaterialsController", "PACSNetworkModule"}));
    // For the window's other children the test fixes no order, just that each is reported once.
    // With the eleven above they make 18, as many as were built, so nothing is left over or
    // reported twice.
    for (const char* child : {"TextureImageDatabase", "MainMenuBar", "TopToolBar", "ViewStateControl",
                              "MainWindowStateHelper", "StatusHelpControl", "ConversionControl"})
        EXPECT_EQ(down.count(child), 1) << child;
    EXPECT_EQ(down.size(), 18);
    EXPECT_FALSE(TextureImageDatabase::storeExists());
    EXPECT_FALSE(krv::CursorManager::exists());

    // Closing the window releases the PACS module at once.
    MainWindow closing;
    // The window object lives on after close(), and its accessor must give null from then on
    // instead of a pointer to the released module.
    closing.close();
    EXPECT_EQ(closing.pacsNetworkModule(), nullptr);
    // Closing told the application to quit; Qt 5 then ends every later event
    // loop at once. Let that quit run out here so the next test's loops wait.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    // exec() returns with the quit that is pending or, if there is none, with the exit queued
    // above, so it cannot hang.
    QCoreApplication::exec();
}

TEST(MainWindowModules, ViewportsLetGoOfTheCrosshairBeforeAnyViewportOrModuleGoes)
{
    mainwindowtest::app();
    BuildTrace built;
    auto* window = new MainWindow(&built);
    // Slots 1 and 3 stay empty.
    for (int i : {0, 2})
        window->setViewport(i, new TracedViewport(i, built.entries));
    built.entries.clear();
    delete window;
    const QStringList& trace = built.entries;
    // Two full passes: every viewport lets go of the crosshair before the first one is deleted.
    // Going through them one at a time would give "Crosshair0", "Viewport0-", "Crosshair2" and
    // fail.
    ASSERT_EQ(trace.mid(0, 4), QStringList({"Crosshair0", "Crosshair2", "Viewport0-", "Viewport2-"}));
    // value() gives an empty string when the trace is too short, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(trace.value(4), "HistogramWidget-");
}

TEST(MainWindowModules, MultimediaExportSignalsReachTheStatusBarAndTheSnapshotPanel)
{
    mainwindowtest::app();
    MainWindow window;
    krv::MultimediaExportControl* control = window.multimediaExportControl();
    StatusBarWidget* statusBar = window.form()->statusBarWidget;
    krv::SnapshotControlPanel* panel = window.leftControlPanel()->snapshotControlPanel();
    // The control's signals are emitted by hand, so what is tested is the window's wiring and no
    // capture has to run. The cancel button answers to the capture signals, the panel's content to
    // the running state.
    emit control->videoCaptureStarted();
    EXPECT_FALSE(statusBar->cancelButton()->isHidden());
    auto* content = panel->findChild<QWidget*>(QStringLiteral("snapshotPanel"));
    ASSERT_TRUE(content);
    emit control->exportRunningStateChanged(true);
    // The content is asked relative to the panel. isEnabled() would also count the parents above
    // it, and in a window without data those may be disabled for reasons of their own.
    EXPECT_FALSE(content->isEnabledTo(panel));
    emit control->videoCaptureEnded();
    EXPECT_TRUE(statusBar->cancelButton()->isHidden());
    emit control->exportRunningStateChanged(false);
    EXPECT_TRUE(content->isEnabledTo(panel));
    // Without a project there is no snapshot to export.
    PictureExportParameters parameters;
    // The size and the list of snapshots are filled in, so the refusal comes from the missing
    // snapshot and not from an empty request.
    parameters.size = QSize(8, 8);
    parameters.snapshots = {0};
    EXPECT_FALSE(control->exportPictures(parameters));
    EXPECT_FALSE(control->isExportRunning());
    // The panel's export opens the export dialog over the window's control.
    krv::MultimediaExportDialog* opened = nullptr;
    // Queued before the panel's signal, because the dialog may block until it is closed. The timer
    // then fires in the dialog's own event loop and rejects it, which lets the emit below return.
    QTimer::singleShot(0, &window, [&opened] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<krv::MultimediaExportDialog*>(top); dialog && dialog->isVisible())
                opened = dialog;
        if (opened)
            opened->reject();
    });
    emit panel->openMultimediaExport();
    // The pointer is just compared with null; the dialog may already be deleted.
    EXPECT_TRUE(opened);
}

TEST(MainWindowModules, SelectedMasksAndMeshesOfTheTreesDecideTheTools)
{
    mainwindowtest::app();
    mainwindowtest::RecordedBoxes boxes;
    QTemporaryDir dir;
    MainWindow window;
    // Checked before and after loading: the tools are off in the empty window and on once a volume
    // is there, even with nothing selected. Which tool may be used is then up to the validator.
    EXPECT_FALSE(window.toolsEnabled());
    ASSERT_TRUE(openVolume(window, QDir(dir.path())));
    EXPECT_TRUE(window.toolsEnabled());
    EXPECT_TRUE(window.toolSideBar()->panel()->isEnabled());
    krv::ToolInputValidator* validator = window.toolSideBar()->validator();
    const SelectionTool oneMask(ToolInputInfo::singleMask);
    const SelectionTool oneMesh(ToolInputInfo::singleMesh);
    TreeWidgetWrapper* trees = window.treeWrapper();
    // The two items are added straight to the trees, one under masks and one under meshes, without
    // any voxels or surface behind them.
    TreeWidgetItem* liver = trees->addItem("liver", trees->rootIndex(1), Qt::red);
    TreeWidgetItem* bone = trees->addItem("bone", trees->rootIndex(2), Qt::white);
    ASSERT_TRUE(liver && bone);
    // The last row repeats the first to catch a selection that is remembered after it was cleared.
    struct Case {
        const char* name;
        TreeWidgetItem* selected;
        bool mask, mesh;
    } cases[] = {{"nothing selected", nullptr, false, false}, {"a mask", liver, true, false},
                 {"a mesh", bone, false, true}, {"nothing again", nullptr, false, false}};
    for (const Case& c : cases) {
        trees->clearSelection();
        // Each category has its own selection model, so the item's category picks the right one.
        // Both tools are asked for every row: a selected mask has to enable the mask tool and
        // leave the mesh tool off.
        if (c.selected)
            trees->selectionModel(c.selected->category())
                ->select(trees->indexOfItem(c.selected), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EXPECT_EQ(validator->isToolEnabled(oneMask), c.mask) << c.name;
        EXPECT_EQ(validator->isToolEnabled(oneMesh), c.mesh) << c.name;
    }
}

TEST(MainWindowModules, FillingTheWindowReachesEveryCaseModule)
{
    mainwindowtest::app();
    mainwindowtest::RecordedBoxes boxes;
    QTemporaryDir dir;
    MainWindow window;
    // The spy is set up before loading, since exactly one new initial view state may come out of
    // the fill.
    QSignalSpy initialViewStates(window.viewStateControl(), &krv::ViewStateControl::newInitialViewState);
    // Shown before the fill: a volume without structures hides it.
    window.form()->structureControlsPanel->show();
    ASSERT_TRUE(openVolume(window, QDir(dir.path())));
    kernel::MedicalCaseRecord* caseRecord = window.caseRecordModule()->caseRecord();
    EXPECT_EQ(window.textureImageDatabase()->caseRecordModule(), window.caseRecordModule());
    ASSERT_EQ(initialViewStates.size(), 1);
    EXPECT_FALSE(initialViewStates.at(0).at(0).toBool());
    EXPECT_TRUE(window.form()->structureControlsPanel->isHidden()) << "the conditional panels were updated";
    EXPECT_EQ(window.materialsController()->caseRecord(), caseRecord);
    EXPECT_EQ(window.materialsController()->materialRoot(), kernel::getMaterialRoot(caseRecord));
    // The MetaImage header written by openVolume() names no modality, and this is the text the
    // materials then get.
    EXPECT_EQ(window.materialsController()->modality(), "No_Modality");
    EXPECT_EQ(window.maskExporter()->dataset(), window.currentDataset());
    // These are the 8 x 8 x 8 voxels of DimSize in the header.
    EXPECT_EQ(window.maskExporter()->originalDatasetSize(), (std::array<std::uint64_t, 3>{{8, 8, 8}}));
    // The list was null in the empty window. Now it is the case's own, and as nothing has been
    // recorded yet it has no snapshots.
    EXPECT_EQ(window.snapshotManager()->snapshotList(), kernel::getSnapshots(caseRecord));
    EXPECT_EQ(window.snapshotManager()->snapshotCount(), 0);
    EXPECT_EQ(window.treeWrapper()->caseRecordModule(), window.caseRecordModule());
    // Loading the case ends with the button rules, which switch editing on.
    EXPECT_TRUE(window.form()->maskTreeView->treeManipulationEnabled());
    EXPECT_EQ(TextureImageDatabase::storeCaseRecord(), caseRecord);

    // A "vol" file in any letter case is ultrasound.
    kernel::firstDatasetLeaf(caseRecord)->findByPath("Filename")->fromText("/scans/heart.VOL");
    window.OnCRDatasetRootChanged();
    EXPECT_EQ(window.materialsController()->modality(), "US");
    EXPECT_EQ(window.materialsAssistant()->modality(), "US");
}

TEST(MainWindowModules, DicomImportEntriesAskTheDialogAndOpenWhatItGives)
{
    mainwindowtest::app();
    mainwindowtest::RecordedBoxes boxes;
    QTemporaryDir dir;
    const QString slice = writeDicomSlice(QDir(dir.path()));
    MainWindow window;
    window.lateInit();
    // One call of the import dialog with what it was asked, so the tests can check the arguments
    // after the fact.
    struct Ask {
        krv::Tribool pacs;
        bool import;
        QString folder;
    };
    QList<Ask> asked;
    QStringList answer;
    // The replacement dialog notes the question and returns whatever answer holds at the time.
    // Both are captured by reference, so changing answer further down changes the next reply. An
    // empty list means the user cancelled.
    window.setDicomImportDialog([&](krv::Tribool pacs, bool import, const QString& folder) {
        asked.append({pacs, import, folder});
        return answer;
    });

    // Cancelled: nothing is opened.
    window.openPatientCollection(krv::Tribool::True, true);
    window.openDiskWithPatientCollection(QDir(dir.path()));
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].pacs, krv::Tribool::True);
    EXPECT_TRUE(asked[0].import);
    EXPECT_TRUE(asked[0].folder.isEmpty());
    EXPECT_EQ(asked[1].pacs, krv::Tribool::False);
    EXPECT_FALSE(asked[1].import);
    EXPECT_EQ(asked[1].folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(window.currentDataset(), nullptr);

    // Files chosen on a disk are opened as DICOM; their modality reaches the materials.
    answer = QStringList{slice};
    // Set up after the cancelled calls and before the next one, so it counts just the fill by the
    // chosen slice.
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openDiskWithPatientCollection(QDir(dir.path()));
    ASSERT_TRUE(filled.count() > 0 || filled.wait(60000));
    EXPECT_NE(window.currentDataset(), nullptr);
    EXPECT_EQ(window.materialsController()->modality(), "CT");
    EXPECT_TRUE(boxes.requests.isEmpty());
}

TEST(MainWindowModules, DefaultMeshDataAndTheCurrentDescription)
{
    mainwindowtest::app();
    mainwindowtest::RecordedBoxes boxes;
    // Filled with something beforehand, so that the check sees the texts being cleared and not
    // merely left alone.
    QString description = "x", name = "y";
    {
        MainWindow empty;
        empty.currentDescription(description, name);
        EXPECT_TRUE(description.isEmpty() && name.isEmpty());
    }
    QTemporaryDir dir;
    MainWindow window;
    ASSERT_TRUE(openVolume(window, QDir(dir.path())));
    kernel::MedicalCaseRecord* caseRecord = window.caseRecordModule()->caseRecord();

    // A mesh of bounds 10 x 30 x 20.
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(0, 0, 0);
    points->InsertNextPoint(10, 30, 20);
    vtkNew<vtkPolyData> poly;
    poly->SetPoints(points);
    auto* mesh = new KRV_ResourceMesh(dir.filePath("m.vtp"), poly);
    window.resourceManager()->addResource(mesh);

    // Zero and negative scales count as unset and become 30, while 2.5 is a value to keep. Without
    // the mesh resource there are no bounds to measure, so the scale stays at 0.
    struct Case {
        const char* name;
        double scale;
        bool hasResource;
        double expected;
    } cases[] = {{"unset", 0.0, true, 30.0},
                 {"negative", -1.0, true, 30.0},
                 {"kept", 2.5, true, 2.5},
                 {"resource missing", 0.0, false, 0.0}};
    QList<kernel::CRSegmentationMesh*> meshes;
    for (const Case& c : cases) {
        auto* structure = new kernel::CRSegmentedStructure(c.name);
        kernel::getName(structure)->setValue(c.name);
        // A new structure has no mesh entry, and getMesh(0) supplies one. The mask-only structure
        // further down is therefore never asked for a mesh by the test, which lets it show whether
        // addDefaultData() adds one.
        kernel::CRSegmentationMesh* element = structure->getMesh(0);
        kernel::getTextureScale(element)->setValue(c.scale);
        // The id links the entry to the resource added above; 99999 is meant to match no resource.
        kernel::getDbId(element)->setValue(c.hasResource ? mesh->id() : 99999);
        kernel::getStructures(caseRecord)->getEntries()->addChild(structure);
        meshes << element;
    }
    // A mask-only structure gets no mesh entry.
    auto* maskOnly = new kernel::CRSegmentedStructure("mask only");
    kernel::getStructures(caseRecord)->getEntries()->addChild(maskOnly);
    // Called once, after all structures are in the case, so every row is also checked next to the
    // others. The entry meshes[i] belongs to cases[i], as both follow the same order.
    window.addDefaultData();
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_DOUBLE_EQ(kernel::getTextureScale(meshes[i])->getValue(), cases[i].expected) << cases[i].name;
    EXPECT_EQ(kernel::getMeshList(maskOnly)->getEntries()->getChildCount(), 0u);

    // The selected structure's text first, else the project's.
    kernel::getProjectName(caseRecord->getProjectData())->setValue("Knee study");
    kernel::getProjectDescription(caseRecord->getProjectData())->setDescription("The project", "en");
    TreeWidgetWrapper* trees = window.treeWrapper();
    TreeWidgetItem* row = trees->addItem("Described", trees->rootIndex(2), Qt::white);
    ASSERT_NE(row, nullptr);
    trees->selectionModel(2)->select(trees->indexOfItem(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The structure is selected but has no text yet, so description and name both come from the
    // project and are not mixed.
    window.currentDescription(description, name);
    EXPECT_EQ(description, "The project");
    EXPECT_EQ(name, "Knee study");
    // The text is added while the row stays selected, and the next call has to pick it up without
    // a new selection. The name now changes along with the text.
    row->structure()->setDescription("The structure", "en");
    window.currentDescription(description, name);
    EXPECT_EQ(description, "The structure");
    EXPECT_EQ(name, "Described");
}

TEST(MainWindowModules, TheView3DIsThatOfTheFirst3DViewport)
{
    mainwindowtest::app();
    // New() returns a view with one reference and Take() takes that over instead of adding
    // another. The views are declared before the windows, so they outlive the viewports that point
    // to them.
    vtkSmartPointer<krv::View3D> first = vtkSmartPointer<krv::View3D>::Take(krv::View3D::New());
    vtkSmartPointer<krv::View3D> second = vtkSmartPointer<krv::View3D>::Take(krv::View3D::New());
    // In types, 1 makes a 2D viewport and 2 a 3D one, as the row names tell. In the second row
    // slots 1 and 3 both have a view, and slot 1 wins. In the third the 3D viewport has none, so
    // the result is null.
    struct Case {
        const char* name;
        int types[4];
        krv::View3D* views[4];
        krv::View3D* expected;
    } cases[] = {{"only 2D", {1, 1, 1, 1}, {nullptr, nullptr, nullptr, nullptr}, nullptr},
                 {"first 3D wins", {1, 2, 1, 2}, {nullptr, first, nullptr, second}, first},
                 {"3D viewport without a view", {1, 1, 2, 1}, {nullptr, nullptr, nullptr, nullptr}, nullptr}};
    for (const Case& c : cases) {
        MainWindow window;
        // Each row gets a new window, so no viewport of the row before is left in a slot.
        for (int i = 0; i < 4; ++i)
            window.setViewport(i, new FakeViewport(c.types[i], c.views[i]));
        EXPECT_EQ(window.getView3D(), c.expected) << c.name;
    }
    // With all four slots empty the lookup has to skip the null entries and return null.
    MainWindow none;
    EXPECT_EQ(none.getView3D(), nullptr);
}
