// The window wired as a whole: each sender of the late initialisation's
// connections fired on the real window, and what its receiver does checked.
// The tables run in the order the window makes its connections; a row that
// needs an open case runs on a window with a short volume in it.
#include "MainWindowTestApp.h"
#include "ToolResultFixtures.h"
#include "ToolWindow.h"

#include "../annotations/AnnotationCaseRecord.h"
#include "../support/ModalAnswer.h"
#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "dataset/TImageDataset.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "export/DatasetExporter.h"
#include "export/MaskExporter.h"
#include "export/MeshExporter.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "trees/TreeWidgetAbstractModel.h"
#include "trees/TreeWidgetModel.h"
#include "kernel/MedicalCaseRecord.h"
#include "mainwindow/HelpMenu.h"
#include "mainwindow/LeftControlPanel.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MaterialItemView.h"
#include "mainwindow/ProjectMenu.h"
#include "mainwindow/RecentFilesMenu.h"
#include "mainwindow/RightControlPanel.h"
#include "mainwindow/SettingsMenu.h"
#include "mainwindow/SidePanelOverlays.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/TopToolBar.h"
#include "mainwindow/ViewMenu.h"
#include "mainwindow/ViewStateControl.h"
#include "materials/MaterialItemsModel.h"
#include "materials/MaterialsCollection.h"
#include "materials/MaterialsController.h"
#include "materialsui/MaterialPropertiesDialog.h"
#include "materialsui/MaterialsAssistant.h"
#include "meshgen/conversion/ConversionControl.h"
#include "meshgen/conversion/MaterialConversion.h"
#include "meshgen/ui/MeshGenerationDialog.h"
#include "resources/MeshCreatorParameters.h"
#include "volumerender/ui/Material.h"
#include "multimedia/export/MultimediaExportControl.h"
#include "multimedia/export/MultimediaExportDialog.h"
#include "multimedia/ExportParameters.h"
#include "multimedia/VideoExportFormats.h"
#include "support/DisplayRequirement.h"
#include "project/BackupModule.h"
#include "project/MedicalCaseRecordModule.h"
#include "projectui/ProjectScrollTable.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewPlaneControl.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/KRV_TaskSingle.h"
#include "snapshots/DescriptionWidget.h"
#include "snapshots/SnapshotControlPanel.h"
#include "snapshots/SnapshotManager.h"
#include "snapshots/SnapshotState.h"
#include "structuretrees/TreeWidgetView.h"
#include "tools/bases/MaterialTool.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolPanel.h"
#include "tools/framework/ToolSet.h"
#include "tools/framework/ToolInputValidator.h"
#include "widgets/GettingStartedDialog.h"
#include "viewport/KRVViewport.h"
#include "views/Annotations2D.h"
#include "views/ClippingBoxWidget.h"
#include "views/Crosshair.h"
#include "views/ImagePlaneWidget.h"
#include "views/OrientationWidget.h"
#include "views/View2D.h"
#include "views/View3D.h"
#include "volumerender/CursorManager.h"
#include "volumerender/TransferFunctionManager.h"
#include "volumerender/ui/View3DVolumeRendering.h"
#include "volumerender/VolumeRenderModule.h"
#include "vtkAddons/MaskOverlayList.h"
#include "vtkAddons/VORLImageActor.h"
#include "vtkAddons/VolumeTransferFunction.h"
#include "widgets/FeedbackManager.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/StatusBarHelp.h"
#include "widgets/StatusBarWidget.h"
#include "widgets/WindowLevelWidget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkCubeAxesActor2D.h>

#include <functional>
#include <vector>

namespace {

// One connection under test. fire sends the signal or presses the button, check looks at the
// receiver afterwards. Both are lambdas that capture the test's locals by reference, so what fire
// learns reaches check through such a local, and the locals must outlive runRows.
struct Row {
    const char* what;
    std::function<void()> fire;
    std::function<void()> check;
};

void runRows(const std::vector<Row>& rows)
{
    // The rows share one window and run strictly in order; many of them start from the state the
    // row before left behind. A failed ASSERT inside a lambda returns from that lambda alone, so
    // check still runs after a broken fire and the following rows run too. The trace names the row
    // in each failure.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.fire();
        row.check();
    }
}

// The class name of the next modal window the call opens; it is closed unanswered.
QString modalOpenedBy(const std::function<void()>& fire, std::function<void(QWidget*)> look = {})
{
    QString opened;
    vorl::test::ModalAnswer answers;
    // The answer is set up before fire, because a modal dialog keeps the call from returning until
    // it is closed. If no dialog opens, the handler does not run and the result stays empty, which
    // makes a comparison with a class name fail.
    answers.then([&](QWidget* modal) {
        opened = modal->metaObject()->className();
        // look sees the dialog while it is still open. Whatever a test wants to know about it must
        // be read here, since the pointer is not to be used after the forced close.
        if (look)
            look(modal);
        vorl::test::ModalAnswer::forceClose(modal);
    });
    fire();
    return opened;
}

// The call opens no modal window (one that opens is closed and fails the test).
void noModalOpenedBy(const std::function<void()>& fire)
{
    vorl::test::ModalAnswer answers;
    fire();
}

// The file dialogs the window asks for, answered with a cancel.
struct FileDialogs {
    QStringList captions;
    QStringList filters;
    KRV_FileDialog::Backend previous;
    FileDialogs()
    {
        // The backend is shared by the whole program, so the previous one is kept and put back by
        // the destructor. Objects of this kind must therefore end in the reverse order of their
        // creation. The lambda holds this, so the object has to stay where it was built.
        previous = KRV_FileDialog::setBackend([this](const KRV_FileDialog::Request& r) {
            captions << r.caption;
            filters << r.filter;
            // The empty list is what a cancelled dialog gives, so the rows can ask for a save or
            // an export without a file being chosen.
            return QStringList();
        });
    }
    ~FileDialogs() { KRV_FileDialog::setBackend(previous); }
};

// A 12^3 mask with a cube set in it.
vorl::TImageDataset<unsigned char, 3>* cubeMask()
{
    // The caller receives the mask with the reference that new gave it and must release it, as
    // addMask does once the resource manager has the mask.
    auto* mask = new vorl::TImageDataset<unsigned char, 3>();
    const std::size_t dims[3] = {toolresults::volumeSide, toolresults::volumeSide, toolresults::volumeSide};
    mask->setDimensions(dims);
    auto& v = mask->blocks.front().voxels;
    std::fill(v.begin(), v.end(), 0);
    // 3 to 7 on each axis, so 5 x 5 x 5 = 125 voxels are set and (5, 5, 5) is the middle of the
    // cube. The index runs x fastest: with a side of 12 the first voxel, (3, 3, 3), is at 3 * 144
    // + 3 * 12 + 3 = 471. Other tests rely on the 125 and on the middle.
    for (int z = 3; z < 8; ++z)
        for (int y = 3; y < 8; ++y)
            for (int x = 3; x < 8; ++x)
                v[std::size_t(z) * dims[0] * dims[1] + std::size_t(y) * dims[0] + std::size_t(x)] = 1;
    return mask;
}

vtkSmartPointer<vtkPolyData> triangleMesh()
{
    // A new object on each call, so a test can recognise its own mesh by the pointer when it asks
    // a viewport for the actor.
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->InsertNextPoint(1, 1, 1);
    points->InsertNextPoint(8, 1, 1);
    points->InsertNextPoint(1, 8, 4);
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    const vtkIdType triangle[3] = {0, 1, 2};
    cells->InsertNextCell(3, triangle);
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    return mesh;
}

void referToResource(kernel::InformationTreeNode* element, const KRV_Resource* resource)
{
    // A structure's entry names its resource twice, by file name and by id. Both paths must exist
    // in the element, because they are used directly. One row later spoils the id and expects it
    // to be found again, for which the file name is left in place.
    element->findByPath("Filename")->fromText(resource->fileName().toStdString());
    element->findByPath("DB_ID")->fromText(std::to_string(resource->id()));
}

// A tool that takes any input, registered before the window builds its tool
// panel: its button shows when the window checks the tools' inputs. Only ids
// up to 43 get a button; the program's tools use 0 to 40.
constexpr int probeToolId = 43;

// Has neither a widget nor a view, so it can become the active tool without adding anything to the
// window. What counts is its button, its being active and its help line.
class ProbeTool : public Tool {
public:
    ToolWidget* createWidget(QWidget*) override { return nullptr; }
    ToolView* createView(int) override { return nullptr; }
    // A help line of its own that changes each time it is asked, so that the
    // window's help line shows every status change.
    QList<int> helpLineItems() override { return {++asked % 2 ? HelpSliceChangeLeft : HelpSliceChangeRight}; }
    // Raised before it is used: the first question makes it 1 and gives HelpSliceChangeLeft, the
    // second makes it 2 and gives HelpSliceChangeRight, so two questions in a row differ.
    int asked = 0;
};

// A material tool beside it: it may ask for every tool to close.
constexpr int probeMaterialToolId = 42;

// Derives from MaterialTool for its closeTool signal; the last row of the tool panel test finds it
// by a cast to that base and sends the signal.
class ProbeMaterialTool : public MaterialTool {
public:
    ToolWidget* createWidget(QWidget*) override { return nullptr; }
    ToolView* createView(int) override { return nullptr; }
};

struct ProbeToolRegistered {
    ProbeToolRegistered()
    {
        // The registry is one object for the process, and a fixture is constructed anew for each
        // test. Testing one id is enough, since both tools are registered together below.
        ToolRegistry& registry = ToolRegistry::instance();
        if (registry.hasTool(probeToolId))
            return;
        // Makes a new info object on each call; both tools use the same maker, so neither is held
        // back by its input.
        const auto anyInput = [] {
            auto* info = new DatasetToolInfo;
            info->inputInfo().accepts = ToolInputInfo::anyInput;
            return info;
        };
        registry.registerTool(probeToolId, [] { return new ProbeTool; });
        registry.registerToolInfo(probeToolId, anyInput);
        registry.registerTool(probeMaterialToolId, [] { return new ProbeMaterialTool; });
        registry.registerToolInfo(probeMaterialToolId, anyInput);
    }
};

// The window with a short volume, its creation dialogs accepted and its
// message boxes recorded.
struct WiredWindow : public ::testing::Test, public toolresults::ToolWindow {
    // Bound after the base classes are built, so the window of ToolWindow already exists. The
    // reference is good as long as that window is.
    MainWindowForm& f = *window.form();

    // When the volume did not open, the fatal failure here keeps the test body from running, so
    // the tests can use the current dataset without asking first.
    void SetUp() override { ASSERT_TRUE(opened); }

    bool modified() const { return f.projectsPanel->isProjectModified(); }
    // Clears the flag in the panel and the one in the project, because each keeps its own. Rows
    // that expect an edit call this first; otherwise the mark of an earlier row would pass for
    // theirs.
    void unmodify()
    {
        f.projectsPanel->setProjectModified(false);
        window.project()->setProjectModified(false);
    }
    int rowsUnderRoot(int category) const
    {
        // Counts direct children of the root, so an item placed inside a group does not add to the
        // number. Category 1 is the tree addMask fills, 2 the one addMesh fills.
        return trees()->modelForCategory(category)->rowCount(trees()->rootIndex(category));
    }
    QString lastBoxTitle() const { return boxes.requests.isEmpty() ? QString() : boxes.requests.last().title; }
    krv::ViewportStateTransitionControl* transitions() const
    {
        return window.viewContainer()->renderWidget()->viewportStateTransitionControl();
    }
    bool animating(int viewport) const
    {
        // A viewport without an animation counts as not animating, so the callers need no check of
        // their own. The answer holds for this moment: an animation that has run out gives false
        // as well.
        krv::ViewportStateTransitionAnimation* a = transitions()->animation(viewport);
        return a && a->state() == QAbstractAnimation::Running;
    }
    krv::View3DVolumeRendering* volume() const
    {
        // Null when the 3D view holds another kind of volume rendering; the rows use the result
        // directly and so require this one.
        return dynamic_cast<krv::View3DVolumeRendering*>(window.getView3D()->volumeRendering());
    }
    krv::DescriptionWidget* description() const
    {
        return qobject_cast<krv::DescriptionWidget*>(window.toolSideBar()->descriptionPane());
    }
    // A mask structure with its resource, as the mask tree lists it.
    TreeWidgetItem* addMask(const QString& name, KRV_ResourceMask** resource = nullptr)
    {
        // Three steps make a usable mask: the structure in the tree, the voxel data as a resource,
        // and the entry in the record that points from one to the other. The views are not told
        // here; tests that need the overlay call maskStructureChanged themselves.
        TreeWidgetItem* item = addStructure(1, name, Qt::red);
        auto* mask = cubeMask();
        KRV_ResourceMask* r = window.resourceManager()->addMaskResource(mask);
        // Gives up the reference cubeMask returned. From here on the data belongs to the resource,
        // and the tests reach it through the resource's dataset().
        mask->UnRegister();
        referToResource(item->structure()->getMask(), r);
        if (resource)
            *resource = r;
        return item;
    }
    TreeWidgetItem* addMesh(const QString& name, KRV_ResourceMesh** resource = nullptr)
    {
        TreeWidgetItem* item = addStructure(2, name, Qt::green);
        KRV_ResourceMesh* r = window.resourceManager()->addMeshResource(triangleMesh());
        // The mesh counterpart of addMask. A structure can hold more than one mesh, and the first
        // one is tied to the new resource. The views learn of it when a test sends
        // meshStructureChanged.
        referToResource(item->structure()->getMesh(0), r);
        if (resource)
            *resource = r;
        return item;
    }
    // Shown: the description pane holds the project's description text.
    void describeProject(const QString& text)
    {
        // Changes the record alone. The rows set a new text, fire one signal and then look for the
        // text in the pane, so it is the signal that has to bring it there.
        kernel::getProjectDescription(window.caseRecordModule()->caseRecord()->getProjectData())
            ->setDescription(text.toStdString(), "en");
    }
    bool paneShows(const QString& text) const { return description()->browser()->toPlainText().contains(text); }
    bool probeToolEnabled() const
    {
        // A panel without this button counts as not enabled, so the test that needs the button
        // asserts its presence separately.
        QToolButton* button = window.toolSideBar()->panel()->button(probeToolId);
        return button && button->isEnabled();
    }
    // Save As under that name, to its end.
    bool saveNamed(const QString& fileName)
    {
        // Answers the file question with the given name instead of cancelling it. The previous
        // backend may itself be a fake of the test, so it is kept rather than reset to a default.
        const KRV_FileDialog::Backend previous =
            KRV_FileDialog::setBackend([fileName](const KRV_FileDialog::Request&) { return QStringList{fileName}; });
        // Listening starts before the save, so an end that is announced during saveCaseAs is not
        // missed.
        QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
        const bool started = window.project()->saveCaseAs();
        // Put back as soon as saveCaseAs has returned, so the fixed name answers this one save and
        // no later question.
        KRV_FileDialog::setBackend(previous);
        // True needs three things: the save started, it ended within 30 s, and the first argument
        // of its last saveEnded was true. If the start failed, nothing is waited for.
        return started && (ended.count() > 0 || ended.wait(30000)) && ended.last().value(0).toBool();
    }
};

}  // namespace

// Rows of the constructor and the exporters: the first table built.
TEST(MainWindowWiring, EachSenderReachesItsReceiver)
{
    mainwindowtest::app();
    kernel::registerStartupRegistrations();
    MainWindow window;
    window.lateInit();
    MainWindowForm& f = *window.form();
    QString title;
    const std::vector<Row> rows = {
        {"mask exporter busy: controls, then tools held", [&] { emit window.maskExporter()->busy(); },
         [&] {
             // Busy and done come as a pair of rows: this one leaves the controls and the tools
             // held, and the next row shows that done releases them. Running the second alone
             // would prove nothing, as both start enabled.
             EXPECT_FALSE(window.mainWindowControlsEnabled());
             EXPECT_FALSE(window.toolsEnabled());
         }},
        {"mask exporter done: both back", [&] { emit window.maskExporter()->done(); },
         [&] {
             EXPECT_TRUE(window.mainWindowControlsEnabled());
             EXPECT_TRUE(window.toolsEnabled());
         }},
        {"mesh exporter busy: controls, then tools held", [&] { emit window.meshExporter()->busy(); },
         [&] {
             // The mesh exporter has connections of its own, so the pair is repeated for it. It
             // starts from the enabled state the mask exporter's done row has left.
             EXPECT_FALSE(window.mainWindowControlsEnabled());
             EXPECT_FALSE(window.toolsEnabled());
         }},
        {"mesh exporter done: both back", [&] { emit window.meshExporter()->done(); },
         [&] {
             EXPECT_TRUE(window.mainWindowControlsEnabled());
             EXPECT_TRUE(window.toolsEnabled());
         }},
        {"no recent files: the button is held", [&] { emit window.recentFilesMenu()->recentFilesAvailableChanged(false); },
         [&] { EXPECT_FALSE(f.recentlyOpenedButton->isEnabled()); }},
        {"recent files again", [&] { emit window.recentFilesMenu()->recentFilesAvailableChanged(true); },
         [&] { EXPECT_TRUE(f.recentlyOpenedButton->isEnabled()); }},
        {"materials ask to overwrite",
         [&] {
             // Starts as true, so the false expected below can only come from the receiver having
             // written its answer through the pointer.
             bool confirm = true;
             // A recorder of its own for this row, so the count of 1 covers this question alone.
             // It ends with the lambda, which is why the title is copied out for the check.
             mainwindowtest::RecordedBoxes boxes;
             emit window.materialsController()->requestOverwriteConfirm(&confirm, "Bone");
             ASSERT_EQ(boxes.requests.size(), 1);
             title = boxes.requests.first().title;
             EXPECT_FALSE(confirm) << "Ok is no Yes";
         },
         [&] { EXPECT_EQ(title, "Overwrite Material"); }},
        {"project panel properties",
         [&] { title = modalOpenedBy([&] { emit f.projectsPanel->openProperties(); }); },
         [&] { EXPECT_EQ(title, "ProjectPropertyWindow"); }},
        {"project menu properties",
         [&] { title = modalOpenedBy([&] { window.mainMenuBar()->projectMenu()->propertiesAction()->trigger(); }); },
         [&] { EXPECT_EQ(title, "ProjectPropertyWindow"); }},
        {"project menu close", [&] { window.mainMenuBar()->projectMenu()->closeAction()->trigger(); },
         [&] { EXPECT_FALSE(window.caseRecordModule()->hasCaseRecord()); }},
    };
    // Done after the table is built and before it runs; the lambdas do not execute until runRows.
    // The property rows need a case record to show, and the close row needs one whose
    // disappearance can be seen.
    window.caseRecordModule()->resetCaseRecord();
    runRows(rows);
}

// The datasets panel, the view layout, the cursor and the project menu.
TEST_F(WiredWindow, DatasetsPanelLayoutAndProjectMenu)
{
    krv::ViewStateControl* state = window.viewStateControl();
    krv::RenderWidget* area = window.viewContainer()->renderWidget();
    krv::ProjectMenu* project = window.mainMenuBar()->projectMenu();
    QString opened;
    QList<std::pair<krv::Tribool, bool>> dicomAsked;
    // Stands in for the DICOM import dialog for the whole test. It notes what was asked for and
    // returns no files, so nothing is imported and the open case stays for the rows that follow.
    window.setDicomImportDialog([&](krv::Tribool pacs, bool import, const QString&) {
        dicomAsked.append({pacs, import});
        return QStringList();
    });
    FileDialogs files;
    // Compares the whole list, so a second dialog fails as much as a missing one. It then empties
    // captions and filters for the next row, which means a check that looks at the filters must do
    // so before calling this.
    auto askedOnce = [&](const char* caption) {
        EXPECT_EQ(files.captions, QStringList{caption});
        files.captions.clear();
        files.filters.clear();
    };
    const std::vector<Row> rows = {
        {"datasets panel properties: the dataset dialog",
         [&] { opened = modalOpenedBy([&] { emit f.datasetsControlsPanel->requestProperties(); }); },
         [&] { EXPECT_EQ(opened, "krv::DatasetPropertyDialog"); }},
        {"datasets panel export: the dataset file dialog", [&] { emit f.datasetsControlsPanel->requestExportDataset(); },
         [&] { askedOnce("Export Dataset"); }},
        {"datasets panel import: the image file dialog", [&] { emit f.datasetsControlsPanel->requestImportDataset(); },
         [&] {
             // Looked at before askedOnce, which empties the list. The project ending must be
             // missing here, whereas the project menu's Open File further down must offer it.
             ASSERT_EQ(files.filters.size(), 1);
             EXPECT_FALSE(files.filters.first().contains("*.qvn")) << "images only";
             askedOnce("Open File");
         }},
        {"datasets panel library: the DICOM import, PACS tab undecided",
         [&] { emit f.datasetsControlsPanel->requestPatientManagement(); },
         [&] {
             // The list of requests is not emptied between rows: this row expects the first entry,
             // the import from the project menu later expects a second one.
             ASSERT_EQ(dicomAsked.size(), 1);
             EXPECT_EQ(dicomAsked.first().first, krv::Tribool::Indeterminate);
             EXPECT_FALSE(dicomAsked.first().second);
         }},
        {"the views' layout reaches the view state", [&] { emit area->viewSplittingChanged(0, 2); },
         [&] {
             // The view area announces mode 0 with view 2 in focus, and both numbers must arrive
             // in the view state unchanged. The next row tests the opposite direction.
             EXPECT_EQ(state->viewportLayout().mode, 0);
             EXPECT_EQ(state->viewportLayout().focused, 2);
         }},
        {"the view state's layout animates the views", [&] { state->setViewportLayout(4, 0); },
         [&] {
             // The target mode is set as soon as the animation is asked for, so there is no need
             // to wait for its end. Afterwards another layout is chosen, so later rows do not run
             // in this one.
             EXPECT_EQ(area->layoutAnimationControl()->targetMode(), 4);
             state->setViewportLayout(3, -2);
         }},
        {"one cursor for the window",
         [&] { emit krv::CursorManager::instance()->cursorChanged(QCursor(Qt::PointingHandCursor)); },
         [&] { EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor); }},
        {"Save: a project never saved asks for its name", [&] { project->saveAction()->trigger(); },
         [&] { askedOnce("Save Project"); }},
        {"Save As asks for a name", [&] { project->saveAsAction()->trigger(); }, [&] { askedOnce("Save Project"); }},
        {"Export Case asks for the legacy project's name", [&] { project->exportAction()->trigger(); },
         [&] { askedOnce("Export Project"); }},
        {"the backup writes a container where it asks",
         [&] { emit window.project()->backups().caseBackupTriggered(tmp.filePath("cube.qvn.bak.temp")); },
         [&] {
             // Written as a container and taken over by the backup module once complete.
             EXPECT_TRUE(mainwindowtest::waitFor([&] {
                 // All three conditions are needed. The name pattern also matches the temporary
                 // file, which may exist while it is still being written, so a matching file
                 // counts only once the save has ended and no task is left.
                 return !window.project()->saveRunning() && window.taskManager()->isIdle() &&
                        !QDir(tmp.path()).entryList({"cube.qvn.bak*"}, QDir::Files).isEmpty();
             }));
         }},
        {"a modified project panel arms the backups", [&] { emit f.projectsPanel->projectModified(true); },
         [&] { EXPECT_TRUE(window.project()->backups().isModified()); }},
        {"an unmodified one disarms them", [&] { emit f.projectsPanel->projectModified(false); },
         [&] { EXPECT_FALSE(window.project()->backups().isModified()); }},
        {"DICOM import of the project menu", [&] { project->dicomCollectionAction()->trigger(); },
         [&] {
             // Two entries now, the first being from the datasets panel. The menu has to ask in
             // the same way, with the PACS choice open and the flag false.
             ASSERT_EQ(dicomAsked.size(), 2);
             EXPECT_EQ(dicomAsked.last().first, krv::Tribool::Indeterminate);
             EXPECT_FALSE(dicomAsked.last().second);
         }},
        {"Open File asks for any kind", [&] { project->openAction()->trigger(); },
         [&] {
             // Again before askedOnce empties the filters. This entry opens projects as well as
             // images, so the project ending has to be among the choices.
             ASSERT_EQ(files.filters.size(), 1);
             EXPECT_TRUE(files.filters.first().contains("*.qvn"));
             askedOnce("Open File");
         }},
        {"start center action: the start page",
         [&] { project->startCenterAction()->trigger(); },
         [&] {
             // The page is found as a child of the window, and it stays open without blocking, so
             // the row itself has to close it.
             auto* page = window.findChild<krv::GettingStartedDialog*>();
             ASSERT_TRUE(page);
             EXPECT_TRUE(page->isVisible());
             page->close();
             // A deferred delete normally waits for the event loop. It is carried out at once
             // here, so a page that is to be deleted on closing is gone before the next row.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
        {"a recent file that is gone is reported",
         [&] { emit window.recentFilesMenu()->openRecentFile(tmp.filePath("gone.mhd")); },
         [&] { EXPECT_TRUE(boxes.requests.last().text.contains("gone.mhd")); }},
        {"the datasets panel's new dataset closes the case first",
         [&] { opened = modalOpenedBy([&] { emit f.datasetsControlsPanel->requestNewDataset(); }); },
         [&] {
             // From this row on there is no case any more, which is why the two rows for a new
             // dataset stand at the end, after those that need the open one.
             EXPECT_FALSE(window.caseRecordModule()->hasCaseRecord());
             EXPECT_FALSE(opened.isEmpty()) << "the new-dataset dialog";
         }},
        {"New of the project menu: the same dialog",
         [&] { opened = modalOpenedBy([&] { project->newAction()->trigger(); }); },
         [&] { EXPECT_FALSE(opened.isEmpty()); }},
    };
    runRows(rows);
}

// The settings and help menus, the left panel and the feedback.
TEST_F(WiredWindow, SettingsHelpAndPanelRows)
{
    krv::SettingsMenu* settings = window.mainMenuBar()->settingsMenu();
    krv::HelpMenu* help = window.mainMenuBar()->helpMenu();
    QString opened;
    // Both spies run from the beginning, so the counts of 1 further down say two things: the
    // feedback signal arrived, and no row before it touched the splash screen.
    QSignalSpy hide(&window, &MainWindow::hideSplashScreen);
    QSignalSpy show(&window, &MainWindow::showSplashScreen);
    const std::vector<Row> rows = {
        {"the data bar may be hidden", [&] { emit window.leftControlPanel()->requestVisibilityChange(false); },
         [&] { EXPECT_TRUE(f.leftControlsPanel->isHidden()); }},
        {"and shown again", [&] { emit window.leftControlPanel()->requestVisibilityChange(true); },
         [&] { EXPECT_FALSE(f.leftControlsPanel->isHidden()); }},
        {"the settings entry opens the settings window",
         [&] {
             // The settings window is recognised by its object name and not by its class, so the
             // name is read inside look while the window is open.
             modalOpenedBy([&] { emit settings->showSettingsDialog(); },
                           [&](QWidget* modal) { opened = modal->objectName(); });
         },
         [&] { EXPECT_EQ(opened, "SettingsWindow"); }},
        {"the project collection of the project menu opens the project browser",
         [&] {
             opened = modalOpenedBy([&] { window.mainMenuBar()->projectMenu()->projectCollectionAction()->trigger(); });
         },
         [&] { EXPECT_EQ(opened, "ProjectBrowser"); }},
        {"a side-panel widget hidden from the settings menu",
         [&] { emit settings->objectWidgetVisibilityChanged(MaterialsWidget, false); },
         [&] { EXPECT_TRUE(f.materialsControlPanel->isHidden()); }},
        {"about", [&] { emit help->showAboutDialog(); },
         [&] {
             // The about box is a top-level window that does not block, so it is searched for
             // among those of the application. The test for visibility skips a splash screen that
             // exists but is hidden. It is closed here so it does not stay open for the rest of
             // the test.
             QWidget* about = nullptr;
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (top->inherits("krv::SplashScreen") && top->isVisible())
                     about = top;
             ASSERT_TRUE(about);
             about->close();
         }},
        {"licence", [&] { opened = modalOpenedBy([&] { emit help->showLicenseAgreementDialog(); }); },
         [&] { EXPECT_EQ(opened, "LicenseAgreementDialog"); }},
        {"acknowledgements", [&] { opened = modalOpenedBy([&] { emit help->showAcknowledgementDialog(); }); },
         [&] { EXPECT_EQ(opened, "AcknowledgementDialog"); }},
        {"getting started from the help menu", [&] { emit help->showGettingStartedDialog(); },
         [&] {
             auto* page = window.findChild<krv::GettingStartedDialog*>();
             ASSERT_TRUE(page);
             page->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
        {"tutorials without a known address say so", [&] { emit help->showOnlineTutorialsWebpage(); },
         [&] { EXPECT_EQ(lastBoxTitle(), "Online Tutorials"); }},
        {"a feedback dialog hides the splash", [&] { emit window.feedbackManager()->feedbackDialogShown(); },
         [&] { EXPECT_EQ(hide.count(), 1); }},
        {"and shows it again", [&] { emit window.feedbackManager()->feedbackDialogHidden(); },
         [&] { EXPECT_EQ(show.count(), 1); }},
        {"an altered dataset is an edit",
         [&] {
             // The dataset is announced as altered without being altered; the signal alone has to
             // set the mark that was just cleared.
             unmodify();
             emit window.datasetAltered(window.currentDataset());
         },
         [&] { EXPECT_TRUE(modified()); }},
        {"Quit closes the window",
         [&] {
             // The row before has left the project marked as edited. Clearing the marks lets the
             // window close with nothing unsaved.
             unmodify();
             window.mainMenuBar()->projectMenu()->quitAction()->trigger();
         },
         [&] { EXPECT_FALSE(window.isVisible()); }},
    };
    // The test program goes on: neither its last window closed nor the
    // feedback's end of the program may end it.
    const bool quits = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    bool programEnded = false;
    // Takes the place of what would end the program, and notes that it was asked to. The flag is
    // checked after the rows, since it is the last row that closes the window.
    window.feedbackManager()->setQuitFunction([&] { programEnded = true; });
    // The window must be visible first, otherwise the Quit row would find it invisible without
    // having closed anything. The table itself was built before that, but its lambdas run from
    // here on.
    window.show();
    runRows(rows);
    EXPECT_TRUE(programEnded) << "closing the window ends the program";
    // Events left over from closing are handled during these 50 ms, while the last window still
    // may not end the application. Restoring the setting earlier would let such an event stop the
    // test program.
    QTest::qWait(50);
    QApplication::setQuitOnLastWindowClosed(quits);
}

// The display buttons and panel buttons that reach the views and the trees.
TEST_F(WiredWindow, DisplayAndStructureButtons)
{
    KRV_ResourceMask* maskResource = nullptr;
    TreeWidgetItem* liver = addMask("Liver", &maskResource);
    // addMask does not tell the views. This call brings the mask to them, so the 2D switches below
    // act on a view with an overlay.
    window.maskStructureChanged(liver->structure());
    krv::View2D* axial = window.viewContainer()->view(0);
    QString opened;
    const std::vector<Row> rows = {
        {"2D off hides the slices' images", [&] { emit f.datasetsControlsPanel->showViews(false); },
         [&] { EXPECT_FALSE(axial->imageActor()->GetVisibility()); }},
        {"2D on shows them", [&] { emit f.datasetsControlsPanel->showViews(true); },
         [&] { EXPECT_TRUE(axial->imageActor()->GetVisibility()); }},
        {"segmentations in 2D off", [&] { f.volumeRendererMasks2DButton->setChecked(false); },
         [&] {
             // Switching off is checked in each slice view, with the view's number in the failure.
             // The row after it, switching on, looks at the first view.
             for (int v = 0; v < SliceViewContainer::viewCount; ++v)
                 EXPECT_FALSE(window.viewContainer()->view(v)->maskOverlays()->overlaysAreShown()) << v;
         }},
        {"segmentations in 2D on", [&] { f.volumeRendererMasks2DButton->setChecked(true); },
         [&] { EXPECT_TRUE(axial->maskOverlays()->overlaysAreShown()); }},
        {"segmentation properties with nothing selected show nothing",
         [&] {
             // The empty selection is made explicitly, so the row does not depend on what adding
             // the mask has selected.
             trees()->clearSelection();
             noModalOpenedBy([&] { f.structureControlsProperties->click(); });
         },
         [] {}},
        {"segmentation properties of the selected mask",
         [&] {
             // The same button as in the row before; the selection alone makes the difference
             // between no dialog and this one.
             select(QList<TreeWidgetItem*>{liver});
             opened = modalOpenedBy([&] { f.structureControlsProperties->click(); });
         },
         [&] { EXPECT_EQ(opened, "MaskPropertiesDialog"); }},
        {"3D model properties of the selected mesh",
         [&] {
             // The mesh is made here and not at the top. It becomes the one row of the mesh tree,
             // which the count for the new 3D model group below includes.
             select(QList<TreeWidgetItem*>{addMesh("Vessel")});
             opened = modalOpenedBy([&] { f.meshControlsProperties->click(); });
         },
         [&] { EXPECT_EQ(opened, "MeshPropertiesDialog"); }},
        {"a new segmentation from the panel",
         [&] {
             // The dialog for a new segmentation blocks the click until it is answered, so OK is
             // arranged before the button is pressed. The result is counted under the root:
             // "Liver" and the new one make 2.
             vorl::test::ModalAnswer answers;
             answers.click(QDialogButtonBox::Ok);
             f.structureControlsAddStructButton->click();
         },
         [&] { EXPECT_EQ(rowsUnderRoot(1), 2); }},
        {"a new segmentation group",
         [&] {
             // With nothing selected the group is expected directly under the root, where
             // rowsUnderRoot counts it: the two segmentations and the group make 3.
             trees()->clearSelection();
             vorl::test::ModalAnswer answers;
             answers.click(QDialogButtonBox::Ok);
             f.structureControlsAddGroupButton->click();
         },
         [&] { EXPECT_EQ(rowsUnderRoot(1), 3); }},
        {"a new 3D model group",
         [&] {
             // Needs no clearing of its own, since the mask row before has cleared the selection.
             // The mesh from the properties row and this group make 2.
             vorl::test::ModalAnswer answers;
             answers.click(QDialogButtonBox::Ok);
             f.meshControlsAddGroupButton->click();
         },
         [&] { EXPECT_EQ(rowsUnderRoot(2), 2); }},
        {"the annotations head toggles its panel",
         [&] {
             // Keeps the state as the text "0" or "1" in the string the rows share. The check asks
             // for a change and not for a fixed state, so the row works whichever way the panel
             // starts.
             opened = QString::number(f.actionToggleAnnotations->isChecked());
             emit f.annotationControlsPanel->expandedStateChanged();
         },
         [&] { EXPECT_NE(QString::number(f.actionToggleAnnotations->isChecked()), opened); }},
        {"the datasets head toggles its panel",
         [&] {
             opened = QString::number(f.actionToggleDatasets->isChecked());
             emit f.datasetsControlsPanel->expandedStateChanged();
         },
         [&] { EXPECT_NE(QString::number(f.actionToggleDatasets->isChecked()), opened); }},
        {"a finished load shows the project entry",
         [&] {
             // The open case already has an entry, so it is removed first; its being there
             // afterwards is then the work of the signal. The null argument shows that no
             // particular resource is needed for it.
             f.projectsPanel->removeProjectEntry();
             emit window.resourceManager()->loadingComplete(nullptr);
         },
         [&] { EXPECT_TRUE(f.projectsPanel->hasProjectEntry()); }},
    };
    runRows(rows);
}

// The view state, the render widget and the annotation panel.
TEST_F(WiredWindow, ViewStateRenderWidgetAndAnnotations)
{
    krv::ViewStateControl* state = window.viewStateControl();
    krv::RenderWidget* area = window.viewContainer()->renderWidget();
    krv::ViewMenu* view = window.mainMenuBar()->viewMenu();
    describeProject("First words");
    // Read before the table runs. The toggle row compares with this value, so it does not matter
    // whether the box starts on or off.
    const bool clipping = state->clippingBoxEnabled();
    const std::vector<Row> rows = {
        {"a new initial view state is captured from the views",
         [&] {
             // The two asserts frame the move: the first view is not on slice 2 before, and it is
             // after the crosshair's axis 2 was set to 2. So a captured 2 can only be the new
             // position and not the one from the start.
             ASSERT_NE(window.viewport(0)->viewportState().slice, 2);
             window.viewPlaneControl()->crosshair()->setPosition(2, 2);
             ASSERT_EQ(window.viewport(0)->viewportState().slice, 2);
             emit state->newInitialViewState(false);
         },
         [&] { EXPECT_EQ(transitions()->initialState(0).slice, 2); }},
        {"Reset Views: free planes off, every view animated back",
         [&] {
             // The plane is switched on before the reset, so that finding it off in the check is
             // the reset's doing.
             state->setViewPlaneVisible(krv::ViewPerspective(3), true, false);
             view->resetViewsAction()->trigger();
         },
         [&] {
             EXPECT_FALSE(state->viewPlaneVisible(krv::ViewPerspective(3)));
             // Looked at right after the trigger, while the animations still run; waiting here
             // would let them end and make animating false.
             for (int i = 0; i < MainWindow::viewportCount; ++i)
                 EXPECT_TRUE(animating(i)) << i;
             // Stops them so the next rows start with views at rest. The row after this one
             // expects a view that does not move, which a left-over animation would spoil.
             transitions()->stopAnimations();
         }},
        {"Reset 3D Perspective without synchronised window levels: the camera only",
         [&] {
             // Viewport 3 is the 3D view and viewport 0 a slice view. With the window levels apart
             // the reset concerns the first alone, and the same action is repeated below with them
             // joined.
             window.setWindowLevelSynchronized(false);
             view->reset3DAction()->trigger();
         },
         [&] {
             EXPECT_TRUE(animating(3));
             EXPECT_FALSE(animating(0)) << "the 2D window levels stay";
             transitions()->stopAnimations();
         }},
        {"with synchronised window levels the 2D views reset theirs too",
         [&] {
             window.setWindowLevelSynchronized(true);
             view->reset3DAction()->trigger();
         },
         [&] {
             EXPECT_TRUE(animating(0));
             transitions()->stopAnimations();
             // Back to separate window levels, so a change in one view in later rows is not
             // carried over to the others.
             window.setWindowLevelSynchronized(false);
         }},
        {"the views toggle the clipping box", [&] { emit area->clippingBoxToggled(); },
         [&] { EXPECT_NE(state->clippingBoxEnabled(), clipping); }},
        {"the views end presentation mode",
         [&] {
             // The mode is entered and confirmed first; without that, its being off in the check
             // would hold even if the signal had gone nowhere.
             state->setPresentationMode(true);
             ASSERT_TRUE(state->presentationMode());
             emit area->stopPresentationMode();
         },
         [&] { EXPECT_FALSE(state->presentationMode()); }},
        {"the views remove the presentation hint",
         [&] {
             state->showPresentationHint();
             ASSERT_TRUE(state->presentationHint());
             // Taking the hint away may mean deleting it or hiding it, and the check accepts
             // either.
             emit area->killOverlayHints();
         },
         [&] { EXPECT_TRUE(!state->presentationHint() || state->presentationHint()->isHidden()); }},
        {"an annotation's bounds move the views onto it",
         [&] {
             // Lower and upper limit for each axis in turn, here a box from 2 to 6 on all three.
             double bounds[6] = {2, 6, 2, 6, 2, 6};
             emit f.annotationControlsPanel->focusAnnotation(bounds);
         },
         [&] {
             EXPECT_TRUE(animating(0));
             transitions()->stopAnimations();
         }},
        {"an annotation selection refreshes the description",
         [&] {
             // The text is changed before the signal is sent. The pane still holding "First words"
             // would fail the check, so a refresh is what is tested and not the text being there
             // from before.
             describeProject("Second words");
             emit f.annotationControlsPanel->itemSelectionChanged();
         },
         [&] { EXPECT_TRUE(paneShows("Second words")); }},
        {"an annotation needing a repaint repaints the views",
         [&] {
             // The spy lives inside fire and counts the requests of this signal alone. Its count
             // must be read before the lambda ends, which is why the check of this row is empty.
             QSignalSpy renders(window.viewport(0), &krv::KRVViewport::requestRenderTargetUpdate);
             emit f.annotationControlsPanel->renderUpdateNeeded();
             EXPECT_GT(renders.count(), 0);
         },
         [] {}},
        {"an annotation's new description shows",
         [&] {
             describeProject("Third words");
             emit f.annotationControlsPanel->descriptionChanged();
         },
         [&] { EXPECT_TRUE(paneShows("Third words")); }},
        {"an annotation edit is an edit of the project",
         [&] {
             // The panel's signal comes with no change behind it, so the mark must follow from the
             // signal.
             unmodify();
             emit f.annotationControlsPanel->caserecordModified();
         },
         [&] { EXPECT_TRUE(modified()); }},
        {"the annotation tree animates the views to its states",
         [&] {
             // The goal is the state the views are already in. Nothing has to move for this row;
             // it is enough that the animation runs.
             emit f.annotationControlsPanel->treeWidget()->animateViews(transitions()->currentViewportStates(),
                                                                          krv::Interpolation{0, 400});
         },
         [&] {
             EXPECT_TRUE(animating(0));
             transitions()->stopAnimations();
         }},
    };
    runRows(rows);
}

// Tools, snapshots and the picture and video export.
TEST_F(WiredWindow, ToolsSnapshotsAndExport)
{
    ToolSet* tools = window.toolSet();
    krv::SnapshotManager* snapshots = window.snapshotManager();
    krv::MultimediaExportControl* exporter = window.multimediaExportControl();
    StatusBarWidget* statusBar = f.statusBarWidget;
    krv::SnapshotControlPanel* panel = window.leftControlPanel()->snapshotControlPanel();
    // Both previews belong to the test body, so they last through the rows but end before the
    // fixture's window does. The size differs from the 12 voxels of the opened volume.
    auto preview = vorl::makeDataset<vorl::TImageDataset<short, 3>>();
    const std::size_t dims[3] = {6, 6, 6};
    preview->setDimensions(dims);
    auto tf = vtkSmartPointer<VolumeTransferFunction>::New();
    QString baseName;
    const std::vector<Row> rows = {
        {"a tool's preview volume reaches the 3D view", [&] { emit tools->previewVolumeChanged(preview.get()); },
         [&] {
             // The volume is compared by address and waited for, up to 20 s, since it need not be
             // in place when the signal returns.
             EXPECT_TRUE(mainwindowtest::waitFor([&] { return volume()->module()->shownDataset() == preview.get(); },
                                                 20000));
             // Hands the view its own dataset again, so it does not go on with a volume that ends
             // with this test.
             emit tools->previewVolumeChanged(window.currentDataset());
         }},
        {"a tool's preview colours reach the 3D view", [&] { emit tools->previewTransferFunctionChanged(tf); },
         [&] { EXPECT_EQ(volume()->transferFunctions()->maskTransferFunction(), tf.Get()); }},
        {"a tool's error is a tool error", [&] { emit tools->showErrorMessage("No mask."); },
         [&] {
             // Title and icon together tell a tool's error from the errors of the exporters, which
             // come through other connections and are named otherwise.
             EXPECT_EQ(lastBoxTitle(), "Tool Error");
             EXPECT_EQ(boxes.requests.last().iconType, "Critical");
         }},
        {"a tool's results reach the project",
         [&] {
             auto mask = vorl::makeDataset<vorl::TImageDataset<bool, 3>>();
             const std::size_t d[3] = {toolresults::volumeSide, toolresults::volumeSide, toolresults::volumeSide};
             mask->setDimensions(d);
             // A single set voxel makes the mask non-empty. With a side of 12, index 40 is x = 4,
             // y = 3, z = 0, as 3 * 12 + 4 = 40.
             mask->blocks.front().voxels[40] = true;
             emit tools->rewriteMaskToCaseRecordClicked(nullptr, {toolresults::maskResult(mask.get())});
         },
         [&] { EXPECT_EQ(count(1), 1); }},
        {"an edited snapshot list is an edit",
         [&] {
             // This row and the next belong together: the signal for an edit has to mark the
             // project, while the one for a list that is merely announced must leave it unmarked.
             unmodify();
             emit snapshots->snapshotsEdited();
         },
         [&] { EXPECT_TRUE(modified()); }},
        {"a list announced again, as after a restore, is no edit",
         [&] {
             // Clears the mark the row before has set; otherwise the false expected here could not
             // come about.
             unmodify();
             emit snapshots->snapshotListChanged();
         },
         [&] { EXPECT_FALSE(modified()); }},
        {"the snapshots ask the views to repaint",
         [&] {
             // As with the annotation's repaint, the count is read where the spy lives. This time
             // the 3D viewport is watched.
             QSignalSpy renders(window.viewport(3), &krv::KRVViewport::requestRenderTargetUpdate);
             emit snapshots->viewUpdateRequested();
             EXPECT_GT(renders.count(), 0);
         },
         [] {}},
        {"the snapshots' volume refresh hands the 3D view the buttons' layers",
         [&] {
             // Pressed unheard: only the snapshots' refresh can tell the view.
             QSignalBlocker quiet(f.volumeRendererMaterialsButton);
             f.volumeRendererMaterialsButton->setChecked(!f.volumeRendererMaterialsButton->isChecked());
             // Proves that the blocked button and the view now disagree. Without this the check
             // could be met although the refresh did nothing.
             ASSERT_NE(window.getView3D()->volumeRendererState().materialFunctionOn,
                       f.volumeRendererMaterialsButton->isChecked());
             emit snapshots->refreshVolumeRenderer(krv::VisibilityApplicationContext3D());
         },
         [&] {
             EXPECT_EQ(window.getView3D()->volumeRendererState().materialFunctionOn,
                       f.volumeRendererMaterialsButton->isChecked());
             // The blocker ended together with fire, so this toggle is heard again. It returns the
             // button to its first state and takes the view along.
             f.volumeRendererMaterialsButton->toggle();
         }},
        {"a video capture offers to cancel", [&] { emit exporter->videoCaptureStarted(); },
         [&] { EXPECT_FALSE(statusBar->cancelButton()->isHidden()); }},
        {"its end withdraws the offer", [&] { emit exporter->videoCaptureEnded(); },
         [&] { EXPECT_TRUE(statusBar->cancelButton()->isHidden()); }},
        {"an export error is a file error", [&] { emit exporter->showErrorMessage("Disk full."); },
         [&] { EXPECT_EQ(lastBoxTitle(), "File Error"); }},
        {"what an export wrote is told on the status bar",
         [&] { emit exporter->exportOutcome("3 pictures saved in /out"); },
         [&] { EXPECT_EQ(statusBar->outcomeText(), "3 pictures saved in /out"); }},
        {"a failed export takes it away", [&] { emit exporter->exportOutcome(QString()); },
         [&] { EXPECT_TRUE(statusBar->outcomeText().isEmpty()); }},
        {"what a tool's export wrote is told there too",
         [&] { emit tools->exportOutcome("Table saved as /out/s.csv"); },
         [&] {
             // The tools and the export control have separate signals for the same line of the
             // status bar. The text was emptied by the row before, so this one can only come from
             // the tools.
             EXPECT_EQ(statusBar->outcomeText(), "Table saved as /out/s.csv");
             // Empties the line again, as an outcome stays there until something replaces it.
             statusBar->showOutcome(QString());
         }},
        {"a running export holds the snapshot area", [&] { emit exporter->exportRunningStateChanged(true); },
         [&] {
             // isEnabledTo asks about the widgets between the area and the panel, so the answer
             // does not change if the panel or the window around it is disabled for another
             // reason.
             EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("snapshotPanel"))->isEnabledTo(panel));
             // Ends the pretended export, so the area can be used again by the rows that follow.
             emit exporter->exportRunningStateChanged(false);
         }},
        {"the export dialog offers \"Untitled\" without a project file",
         [&] {
             modalOpenedBy([&] { emit panel->openMultimediaExport(); },
                           [&](QWidget* modal) {
                               // The name is read while the dialog is open. Should another window
                               // appear, the cast gives null, baseName keeps its old value and the
                               // check fails.
                               if (auto* d = qobject_cast<krv::MultimediaExportDialog*>(modal))
                                   baseName = d->fileNameTemplate();
                           });
         },
         [&] { EXPECT_EQ(baseName, "Untitled"); }},
        {"and the project's base name with one",
         [&] {
             // The name the dialog kept from the first showing would stay.
             QSettings().remove("multimediaexport/filename_template");
             // A real save under this name. "knee" is expected as the file name without folder and
             // ending; the row before has shown "Untitled" for the project without a file, so the
             // two must run in this order.
             ASSERT_TRUE(saveNamed(tmp.filePath("knee.qvn")));
             modalOpenedBy([&] { emit panel->openMultimediaExport(); },
                           [&](QWidget* modal) {
                               if (auto* d = qobject_cast<krv::MultimediaExportDialog*>(modal))
                                   baseName = d->fileNameTemplate();
                           });
         },
         [&] { EXPECT_EQ(baseName, "knee"); }},
        {"restore last snapshot without one does nothing",
         [&] { window.mainMenuBar()->viewMenu()->restoreLastSnapshotAction()->trigger(); },
         [&] { EXPECT_TRUE(window.snapshotManager()->isPlaybackIdle()); }},
    };
    runRows(rows);
}

// The structure trees, the materials and the current dataset.
TEST_F(WiredWindow, TreesMaterialsAndTheCurrentDataset)
{
    KRV_ResourceMask* maskResource = nullptr;
    TreeWidgetItem* liver = addMask("Liver", &maskResource);
    KRV_ResourceMesh* meshResource = nullptr;
    TreeWidgetItem* vessel = addMesh("Vessel", &meshResource);
    MaterialsController* materials = window.materialsController();
    MaterialConversion* conversion = window.materialConversion();
    krv::KRVViewport* threeD = window.getViewport3D();
    int orderAsked = 0;
    // Counts how often the order is asked for and lists the one mask that exists. The row for a
    // new mask order expects exactly one question, and it comes from the signal and not from
    // setting the source.
    window.setMaskOrderSource([&] {
        ++orderAsked;
        return QList<int>{maskResource->id()};
    });
    auto other = vorl::makeDataset<vorl::TImageDataset<short, 3>>();
    const std::size_t dims[3] = {4, 4, 4};
    other->setDimensions(dims);
    // Two distinct values in a small volume that is not part of the case. -500 is the minimum the
    // rows below expect the materials to take over, which tells this volume from the opened one.
    other->blocks.front().voxels[0] = -500;
    other->blocks.front().voxels[1] = 700;
    auto tf = vtkSmartPointer<VolumeTransferFunction>::New();
    // A signal spy records the arguments and needs their types known to the meta type system, so
    // this has to come before the spy.
    qRegisterMetaType<QList<ToolResult>*>("QList<ToolResult>*");
    QSignalSpy converted(conversion, &MaterialConversion::conversionMaterialToMaskFinished);
    kernel::CRSnapshot* snapshot = nullptr;
    // Counts are compared with this start value, so the materials that the case already has do not
    // matter: the panel's button makes it one more, the tree two and the new group three.
    const int materialsBefore = materials->model()->rowCount();
    QString opened;
    const std::vector<Row> rows = {
        {"a changed mask shows in the slice views", [&] { emit trees()->maskStructureChanged(liver->structure()); },
         [&] {
             for (int v = 0; v < SliceViewContainer::viewCount; ++v)
                 EXPECT_TRUE(window.viewport(v)->containsOverlay(maskResource->dataset())) << v;
         }},
        {"a new mask order reaches the views", [&] { emit trees()->maskOrderModified(); },
         [&] { EXPECT_EQ(orderAsked, 1); }},
        {"a deleted mesh leaves the snapshots",
         [&] {
             // Kept in a variable of the test so that check can look into the same snapshot. It
             // goes into the snapshot list of the open record, because that is where the receiver
             // has to search.
             snapshot = new kernel::CRSnapshot("Snapshot 1");
             kernel::getSnapshots(window.caseRecordModule()->caseRecord())->getEntries()->addChild(snapshot);
             auto* appearances = dynamic_cast<kernel::InformationTreeNode*>(snapshot->findByPath("StructureAppearances"));
             ASSERT_TRUE(appearances);
             auto* appearance = new kernel::CRStructureAppearance("StructureAppearance 1");
             dynamic_cast<kernel::ITStringAttribute*>(appearance->findByPath("ReferringStructure"))
                 ->setValue(kernel::getId(vessel->structure())->getValue());
             appearances->getEntries()->addChild(appearance);
             // Only the signal is sent; the structure itself stays in the tree, and the next rows
             // go on using it.
             emit trees()->meshDeleted(vessel->structure());
         },
         [&] {
             // Searched for again by its path, since the variable of the same name ended with
             // fire. The list must be empty, as the one appearance in it referred to the deleted
             // mesh.
             auto* appearances = dynamic_cast<kernel::InformationTreeNode*>(snapshot->findByPath("StructureAppearances"));
             EXPECT_EQ(appearances->getEntries()->getChildCount(), 0u);
         }},
        {"a changed mesh shows in the 3D view", [&] { emit trees()->meshStructureChanged(vessel->structure()); },
         [&] { EXPECT_TRUE(threeD->meshActor(meshResource->polyData())); }},
        {"3D models off hide the mesh", [&] { f.volumeRendererMeshesButton->setChecked(false); },
         [&] { EXPECT_FALSE(threeD->meshActor(meshResource->polyData())->GetVisibility()); }},
        {"3D models on show it again", [&] { f.volumeRendererMeshesButton->setChecked(true); },
         [&] { EXPECT_TRUE(threeD->meshActor(meshResource->polyData())->GetVisibility()); }},
        {"a resource added later finds its entry in the case record",
         [&] {
             kernel::InformationTreeNode* mask = liver->structure()->getMask();
             // Makes the entry lose its id, as if the resource had not been there yet. The file
             // name written by referToResource still matches, and the check expects the resource's
             // real id to be filled in again.
             mask->findByPath("DB_ID")->fromText("-1");
             emit window.resourceManager()->resourceAdded(maskResource);
         },
         [&] {
             EXPECT_EQ(QString::fromStdString(liver->structure()->getMask()->findByPath("DB_ID")->toString()),
                       QString::number(maskResource->id()));
         }},
        {"a tree edit is an edit of the project",
         [&] {
             // The mark has to come from the tree's signal; adding the structures above may have
             // set it before.
             unmodify();
             emit trees()->treeWidgetModified();
         },
         [&] { EXPECT_TRUE(modified()); }},
        {"an altered dataset reaches the viewports, keeping the window level, then the materials and the conversion",
         [&] {
             // A window level that is easy to recognise. It has to survive datasetAltered here,
             // whereas the row for datasetChanged sets the same values and expects them to be
             // gone.
             window.viewContainer()->view(0)->setWindowLevel(11, 5);
             emit window.datasetAltered(other.get());
         },
         [&] {
             // Covers the 3D viewport as well as the slice views, with the number of the viewport
             // in the failure.
             for (int v = 0; v < MainWindow::viewportCount; ++v)
                 EXPECT_EQ(window.viewport(v)->inputDataset(), other.get()) << v;
             double w = 0, l = 0;
             window.viewContainer()->view(0)->getWindowLevel(w, l);
             EXPECT_DOUBLE_EQ(w, 11);
             EXPECT_DOUBLE_EQ(l, 5);
             EXPECT_DOUBLE_EQ(materials->datasetMinimum(), -500);
             EXPECT_EQ(conversion->inputImage(), other.get());
             // Announces the opened dataset again, which puts the window back for later rows and
             // at the same time shows that the materials and the conversion follow a second time
             // and do not stick to the small volume.
             emit window.datasetAltered(window.currentDataset());
             EXPECT_DOUBLE_EQ(materials->datasetMinimum(), window.currentDataset()->getMinValue());
             EXPECT_EQ(conversion->inputImage(), window.currentDataset());
         }},
        {"a changed dataset does the same and resets the window level",
         [&] {
             window.viewContainer()->view(0)->setWindowLevel(11, 5);
             emit window.datasetChanged(other.get());
         },
         [&] {
             for (int v = 0; v < MainWindow::viewportCount; ++v)
                 EXPECT_EQ(window.viewport(v)->inputDataset(), other.get()) << v;
             double w = 0, l = 0;
             window.viewContainer()->view(0)->getWindowLevel(w, l);
             // Denies the pair and not each number, because a reset may well arrive at one of the
             // two values by itself.
             EXPECT_FALSE(w == 11 && l == 5);
             EXPECT_DOUBLE_EQ(materials->datasetMinimum(), -500);
             EXPECT_EQ(conversion->inputImage(), other.get());
             // Ends the row on the dataset of the case. The materials and conversion rows below
             // work on it, and the small volume must not stay in the views beyond this test.
             emit window.datasetChanged(window.currentDataset());
             EXPECT_EQ(window.viewport(0)->inputDataset(), window.currentDataset());
             EXPECT_EQ(conversion->inputImage(), window.currentDataset());
         }},
        {"the materials' colours reach the 3D view", [&] { emit materials->transferFunctionChanged(tf); },
         [&] { EXPECT_EQ(volume()->transferFunctions()->materialTransferFunction(), tf.Get()); }},
        {"a new material from the panel's button", [&] { f.materialsControlsAddMaterialButton->click(); },
         [&] { EXPECT_EQ(materials->model()->rowCount(), materialsBefore + 1); }},
        {"a material edit marks the project modified",
         [&] {
             // Two signals of the controller are told apart by one capital letter,
             // caseRecordModified here and caserecordModified in the next row. Each is a
             // connection of its own, so both are fired.
             unmodify();
             emit materials->caseRecordModified();
         },
         [&] { EXPECT_TRUE(modified()); }},
        {"and is an edit of the dataset",
         [&] {
             // Cleared once more, since the row before has just set the mark that this one is to
             // set again.
             unmodify();
             emit materials->caserecordModified();
         },
         [&] { EXPECT_TRUE(modified()); }},
        {"a new material from the tree", [&] { emit f.materialsTreeView->requestNewMaterial(); },
         [&] { EXPECT_EQ(materials->model()->rowCount(), materialsBefore + 2); }},
        {"a new material group from the tree", [&] { emit f.materialsTreeView->requestNewMaterialGroup(QModelIndex()); },
         [&] { EXPECT_EQ(materials->model()->rowCount(), materialsBefore + 3); }},
        {"a new material's name and colour are asked",
         [&] {
             // This window answers creation questions with Accept.
             f.materialsTreeView->setCurrentIndex(materials->model()->index(materialsBefore, 0));
             // Rows count from 0, so the index materialsBefore is the first material added by this
             // test, the one from the panel's button.
             ASSERT_TRUE(materials->selectedMaterial());
             // Starts as false, so the true expected below has to be written by the receiver. As
             // the signal is answered within the emit, the value can be read in the next line.
             bool accepted = false;
             emit materials->requestNewMaterialDialog(materials->selectedMaterial(), &accepted);
             EXPECT_TRUE(accepted);
         },
         [] {}},
        {"the convert button turns the selected material into a mask",
         [&] {
             // Chooses the material again, so the row does not rely on the selection surviving the
             // question before it.
             f.materialsTreeView->setCurrentIndex(materials->model()->index(materialsBefore, 0));
             ASSERT_TRUE(materials->selectedMaterial());
             f.materialControlsConvertStructures->click();
         },
         [&] { EXPECT_TRUE(converted.count() > 0 || converted.wait(30000)); }},
        {"whose result lands in the segmentation tree",
         [] {},
         [&] { EXPECT_TRUE(mainwindowtest::waitFor([&] { return count(1) == 2; }, 10000)) << count(1); }},
        {"the tree's conversion does the same", [&] { emit f.materialsTreeView->convertMaterialToMask(); },
         [&] { EXPECT_TRUE(converted.count() > 1 || converted.wait(30000)); }},
        {"a mask selection refreshes the description",
         [&] {
             describeProject("Masks chosen");
             emit f.maskTreeView->selectionChanged(1);
         },
         [&] { EXPECT_TRUE(paneShows("Masks chosen")); }},
        {"a mesh selection too",
         [&] {
             // The mesh tree has its own connection to the pane. A new text again makes sure that
             // this signal and not the mask's has refreshed it.
             describeProject("Meshes chosen");
             emit f.meshTreeView->selectionChanged(2);
         },
         [&] { EXPECT_TRUE(paneShows("Meshes chosen")); }},
    };
    runRows(rows);
    // The second conversion may still have work to do after its signal. Waiting keeps the window
    // and the locals of this test alive until the last task has ended.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return window.taskManager()->isIdle(); }));
}

// The View menu's switches, the navigation modes, picks and cameras in the
// views, the exclusive tree selections, the materials' dialogs and resources
// that go: each reaches the viewports or the trees.
TEST_F(WiredWindow, ViewSwitchesPicksSelectionsAndResources)
{
    KRV_ResourceMask* maskResource = nullptr;
    TreeWidgetItem* liver = addMask("Liver", &maskResource);
    // The views have to hold the mask and, further down, the mesh before the rows start, as the
    // picks and the removals look for them there.
    window.maskStructureChanged(liver->structure());
    KRV_ResourceMesh* meshResource = nullptr;
    TreeWidgetItem* vessel = addMesh("Vessel", &meshResource);
    window.meshStructureChanged(vessel->structure());
    // Gives the annotation tree its one entry, which the row for a selected annotation searches
    // for.
    ASSERT_TRUE(apply({toolresults::textAnnotationResult("note")}));
    krv::ViewStateControl* state = window.viewStateControl();
    krv::ViewMenu* menu = window.mainMenuBar()->viewMenu();
    krv::KRVViewport* threeD = window.getViewport3D();
    krv::View3D* view3D = window.getView3D();
    krv::Crosshair* cross = window.viewPlaneControl()->crosshair();
    krv::CursorManager* cursors = krv::CursorManager::instance();
    MaterialsController* materials = window.materialsController();
    AnnotationControlsPanel* annotations = f.annotationControlsPanel;
    int collected = 0;
    // The three helpers ask the trees anew at each call, so a row can state which of the
    // selections is there and which has been cleared.
    auto annotationSelected = [&] { return !annotations->treeWidget()->selectedItems().isEmpty(); };
    auto maskSelected = [&] { return trees()->selectedStructures(1).contains(liver->structure()); };
    auto meshSelected = [&] { return trees()->selectedStructures(2).contains(vessel->structure()); };
    // Runs one check on each slice view, with the view's number in the trace, so the rows for the
    // texts need no loop of their own.
    auto slices = [&](const std::function<void(krv::View2D*)>& check) {
        for (int v = 0; v < SliceViewContainer::viewCount; ++v) {
            SCOPED_TRACE(v);
            check(window.viewContainer()->view(v));
        }
    };
    // Voxel (5, 5, 5) of the cube, in world coordinates.
    vorl::WorldCoordinates centre(5, 5, 5, 0);
    // Changes the point in place from voxel to world coordinates. The cube reaches from 3 to 7, so
    // (5, 5, 5) is its middle and the pick hits the mask whatever position and spacing the volume
    // has.
    window.currentDataset()->worldEmbedding.getVoxel2WorldMatrix().transform(centre);
    const double inside[3] = {centre[0], centre[1], centre[2]};
    // Taken while the resource exists. The removal row needs it afterwards, when maskResource can
    // no longer be asked.
    const vorl::ImageDataset* maskData = maskResource->dataset();
    QString opened;
    const std::vector<Row> rows = {
        {"the clipping box on reaches the 3D view", [&] { state->setClippingBoxEnabled(true); },
         [&] { EXPECT_TRUE(view3D->clippingBox()->GetEnabled()); }},
        {"and off", [&] { menu->clippingBoxAction()->setChecked(false); },
         [&] { EXPECT_FALSE(view3D->clippingBox()->GetEnabled()); }},
        {"the orientation marker", [&] { menu->positionAction()->setChecked(!menu->positionAction()->isChecked()); },
         [&] { EXPECT_EQ(view3D->orientationWidget()->GetEnabled() != 0, menu->positionAction()->isChecked()); }},
        {"the bounding box", [&] { menu->boundingBoxAction()->setChecked(!menu->boundingBoxAction()->isChecked()); },
         [&] { EXPECT_EQ(view3D->outlineActor()->GetVisibility() != 0, menu->boundingBoxAction()->isChecked()); }},
        {"the coordinate system",
         [&] { menu->coordinateSystemAction()->setChecked(!menu->coordinateSystemAction()->isChecked()); },
         [&] { EXPECT_EQ(view3D->worldAxes()->GetVisibility() != 0, menu->coordinateSystemAction()->isChecked()); }},
        {"the dataset information off hides the slice views' texts",
         [&] { menu->datasetInformationAction()->setChecked(false); },
         [&] { slices([](krv::View2D* v) { EXPECT_FALSE(v->annotations()->isTextVisible()); }); }},
        {"and on shows them", [&] { menu->datasetInformationAction()->setChecked(true); },
         [&] { slices([](krv::View2D* v) { EXPECT_TRUE(v->annotations()->isTextVisible()); }); }},
        {"the crosshairs off", [&] { menu->crosshairsAction()->setChecked(false); },
         [&] { EXPECT_FALSE(cross->isVisible()); }},
        {"and on", [&] { menu->crosshairsAction()->setChecked(true); }, [&] { EXPECT_TRUE(cross->isVisible()); }},
        {"the XY plane in 3D", [&] { menu->planeVisibleAction(krv::XYPlane)->setChecked(true); },
         [&] {
             // Index 2 is the axis the XY plane stands upright on. The crosshair and the plane in
             // the 3D view are told separately, so both are looked at.
             EXPECT_TRUE(cross->isPlaneShown(2));
             EXPECT_TRUE(view3D->planeWidget(2)->GetEnabled());
         }},
        {"and hidden again", [&] { menu->planeVisibleAction(krv::XYPlane)->setChecked(false); },
         [&] {
             // The opposite state of the same two receivers; it leaves the planes as they are
             // expected to be by the rows that follow.
             EXPECT_FALSE(cross->isPlaneShown(2));
             EXPECT_FALSE(view3D->planeWidget(2)->GetEnabled());
         }},
        {"contrast navigation: the window-level cursor, every viewport in the mode",
         [&] { state->setNavigationMode(krv::ContrastControl); },
         [&] {
             // Kind 1 is what the contrast mode shows. The next row only requires that it is gone,
             // since leaving the mode may bring back any other cursor.
             EXPECT_EQ(cursors->currentCursorKind(), 1);
             for (int i = 0; i < MainWindow::viewportCount; ++i)
                 EXPECT_EQ(window.viewport(i)->navigationMode(), int(krv::ContrastControl)) << i;
         }},
        {"object navigation withdraws the cursor", [&] { state->setNavigationMode(krv::ObjectNavigation); },
         [&] {
             EXPECT_NE(cursors->currentCursorKind(), 1);
             EXPECT_EQ(threeD->navigationMode(), int(krv::ObjectNavigation));
         }},
        {"the 3D camera reaches the slice views",
         [&] {
             // Position, direction and view angle travel together; the angle of 42 is the one
             // followed to the slice view, as it is easy to recognise.
             const double pos[3] = {1, 2, 3}, dir[3] = {0, 0, -1};
             emit threeD->camera3dChanged(pos, dir, 42.0);
         },
         [&] { EXPECT_DOUBLE_EQ(window.viewport(0)->view()->getCamera3dViewAngle(), 42.0); }},
        {"a click on the mask in a slice view selects it", [&] { emit window.viewport(0)->actor2DPicked(inside); },
         [&] { EXPECT_TRUE(maskSelected()); }},
        {"a click beside every mask clears the selection",
         [&] {
             // Far away from the cube on all axes. The row before has selected the mask, so this
             // click has a selection to clear; on its own the check would hold from the start.
             const double outside[3] = {-1000, -1000, -1000};
             emit window.viewport(0)->actor2DPicked(outside);
         },
         [&] { EXPECT_FALSE(maskSelected()); }},
        {"a click on the mesh in 3D selects it", [&] { emit threeD->actor3DPicked(threeD->meshActor(meshResource->polyData())); },
         [&] { EXPECT_TRUE(meshSelected()); }},
        {"an annotation selected clears the structure selection", [&] {
             // The annotation is the one leaf of the annotation tree.
             QTreeWidgetItem* leaf = nullptr;
             // Walks through groups and entries alike and keeps the item without children.
             for (QTreeWidgetItemIterator it(annotations->treeWidget()); *it; ++it)
                 if ((*it)->childCount() == 0)
                     leaf = *it;
             ASSERT_TRUE(leaf);
             annotations->treeWidget()->setCurrentItem(leaf);
         },
         [&] {
             // The mesh was selected by the pick in the row before, so the second expectation
             // shows a selection being taken away. The next row goes the other way and needs the
             // annotation selected here.
             EXPECT_TRUE(annotationSelected());
             EXPECT_FALSE(meshSelected());
         }},
        {"a structure selected clears the annotation selection",
         [&] { trees()->selectByResourceId(maskResource->id(), 1); },
         [&] {
             EXPECT_TRUE(maskSelected());
             EXPECT_FALSE(annotationSelected());
         }},
        {"a tool's render mode reaches the volume's layers",
         [&] { emit window.toolSet()->changeVolumeRendererType(2); },
         [&] {
             EXPECT_EQ(window.tools()->toolRenderMode(), 2);
             // Sets the mode back, so the volume is not drawn in a tool's way in the rows that
             // follow.
             window.tools()->setToolRenderMode(0);
         }},
        {"material properties without a selected material open nothing",
         [&] {
             // Both the selection and the current index are emptied, because other rows choose a
             // material through the current index and either could still name one.
             f.materialsTreeView->selectionModel()->clear();
             f.materialsTreeView->setCurrentIndex(QModelIndex());
             noModalOpenedBy([&] { f.materialsControlsPropertiesButton->click(); });
         },
         [] {}},
        {"material properties of the selected material; its edits are the project's",
         [&] {
             f.materialsControlsAddMaterialButton->click();
             // A new material is appended, so it is the last row: with 4 rows its index is 3. It
             // stays selected for the rows after this one, which open its properties and export
             // it.
             const int row = materials->model()->rowCount() - 1;
             f.materialsTreeView->setCurrentIndex(materials->model()->index(row, 0));
             ASSERT_TRUE(materials->selectedMaterial());
             // Cleared after the material was added, because adding one can be an edit too. What
             // sets the mark again is the signal the open dialog sends below.
             unmodify();
             opened = modalOpenedBy([&] { f.materialsControlsPropertiesButton->click(); }, [](QWidget* modal) {
                 if (auto* dialog = qobject_cast<MaterialPropertiesDialog*>(modal))
                     emit dialog->datasetModified();
             });
         },
         [&] {
             EXPECT_EQ(opened, "MaterialPropertiesDialog");
             EXPECT_TRUE(modified());
         }},
        {"the materials' own properties request opens the same dialog",
         [&] { opened = modalOpenedBy([&] { emit materials->requestPropertyDialog(); }); },
         [&] { EXPECT_EQ(opened, "MaterialPropertiesDialog"); }},
        {"the general export action keeps the selected material in the general collection",
         [&] {
             ASSERT_TRUE(materials->selectedMaterial());
             // The collection can hold materials from before, so the number is noted first and one
             // more is expected.
             collected = materials->collection()->categoryModel(MaterialsCollection::generalCategory())->rowCount();
             f.actionExportMaterialToGeneral->trigger();
         },
         [&] {
             EXPECT_EQ(materials->collection()->categoryModel(MaterialsCollection::generalCategory())->rowCount(),
                       collected + 1);
         }},
        {"the modality export action keeps it under the dataset's modality",
         [&] {
             // Without a modality there would be no category to look at. The name goes through
             // safeCategory here and in the check, so both count in the same place.
             ASSERT_FALSE(materials->modality().isEmpty());
             collected = materials->collection()->categoryModel(MaterialsCollection::safeCategory(materials->modality()))
                             ->rowCount();
             f.actionExportMaterialToModality->trigger();
         },
         [&] {
             EXPECT_EQ(materials->collection()
                           ->categoryModel(MaterialsCollection::safeCategory(materials->modality()))
                           ->rowCount(),
                       collected + 1);
         }},
        {"the materials collection from the panel's button", [&] { f.materialsControlsImportMaterial->click(); },
         [&] {
             EXPECT_TRUE(window.materialsAssistant()->isVisible());
             // Closed again, so that the next row, which asks for the same window from the tree,
             // sees it opened by its own signal.
             window.materialsAssistant()->close();
         }},
        {"and from the tree", [&] { emit f.materialsTreeView->requestImportMaterial(); },
         [&] {
             EXPECT_TRUE(window.materialsAssistant()->isVisible());
             window.materialsAssistant()->close();
         }},
        {"a removed mask leaves every slice view",
         [&] {
             // The overlay must be there first, otherwise its absence afterwards would say
             // nothing. After the removal maskData serves as a key to search with, and the test
             // does not look into it.
             ASSERT_TRUE(window.viewport(0)->containsOverlay(maskData));
             window.resourceManager()->removeResource(maskResource->id());
         },
         [&] {
             for (int v = 0; v < SliceViewContainer::viewCount; ++v)
                 EXPECT_FALSE(window.viewport(v)->containsOverlay(maskData)) << v;
         }},
        {"a removed mesh leaves the 3D view",
         [&] {
             // The pointer is fetched before the resource goes, since meshResource must not be
             // used after that. It is local to fire, so the result is tested here and the check
             // stays empty.
             vtkPolyData* mesh = meshResource->polyData();
             window.resourceManager()->removeResource(meshResource->id());
             EXPECT_FALSE(threeD->meshActor(mesh));
         },
         [] {}},
        {"the removed image of the shown dataset empties the views",
         [&] {
             // The last row, as it takes the dataset away from the window that the rows before
             // depend on. The resource is found through the dataset it holds.
             const auto image =
                 window.resourceManager()->findResourceByData(window.currentDataset(), KrvResourceType::Image);
             ASSERT_TRUE(image);
             window.resourceManager()->removeResource(image->id());
         },
         [&] {
             EXPECT_FALSE(window.currentDataset());
             EXPECT_FALSE(window.viewport(0)->inputDataset());
         }},
    };
    runRows(rows);
}

// Exporters, conversions, resources and the case record.
TEST_F(WiredWindow, ExportersConversionsResourcesAndTheCaseRecord)
{
    krv::ConversionControl* conversions = window.conversionControl();
    StatusBarWidget* statusBar = f.statusBarWidget;
    // Carries the cube of 125 set voxels; the row for a conversion's new size counts on that
    // number.
    TreeWidgetItem* sized = addMask("Liver");
    int confirmations = 0;
    const vorl::ImageDataset* confirmed = nullptr;
    QString opened;
    const std::vector<Row> rows = {
        {"a mask exporter's error is a file error", [&] { emit window.maskExporter()->errorOccured("No room."); },
         [&] { EXPECT_EQ(lastBoxTitle(), "File Error"); }},
        {"a mesh exporter's error too", [&] { emit window.meshExporter()->errorOccured("No room."); },
         [&] { EXPECT_EQ(lastBoxTitle(), "File Error"); }},
        {"a VTI export is confirmed for the shown dataset first",
         [&] {
             // Replaces the question to the user. It notes how often and for which dataset it was
             // asked and says no, so nothing is written.
             window.maskExporter()->setVtiConfirmation([&](const vorl::ImageDataset* dataset) {
                 ++confirmations;
                 confirmed = dataset;
                 return false;
             });
             emit window.maskExporter()->requestVTIConfirmation();
         },
         [&] {
             EXPECT_EQ(confirmations, 1);
             EXPECT_EQ(confirmed, window.currentDataset());
         }},
        {"a cancelable conversion offers to cancel",
         [&] {
             // The task is not started; the row sends its signals by hand. The button is checked
             // between start and finish, while it has to show.
             auto* task = new KRV_TaskSingle([](ThreadProgress*) {}, 1);
             emit conversions->taskStarted(task);
             EXPECT_FALSE(statusBar->cancelButton()->isHidden());
             // The end is announced while the task still exists, so receivers can let go of the
             // pointer before the next line deletes it.
             emit task->taskFinished(task);
             delete task;
         },
         [&] { EXPECT_TRUE(statusBar->cancelButton()->isHidden()); }},
        {"a conversion's error is a conversion error", [&] { emit conversions->showError("No mask."); },
         [&] {
             // The warning icon belongs to the check: errors of a conversion are shown as a
             // warning, a tool's error as critical.
             EXPECT_EQ(lastBoxTitle(), "Error");
             EXPECT_EQ(boxes.requests.last().iconType, "Warning");
         }},
        {"the mesh parameters are asked",
         [&] {
             MeshCreatorParameters params;
             // Starts as true, so a false afterwards shows that the closed dialog was understood
             // as a refusal. The parameters are local, which is fine because the emit does not
             // return before the dialog is closed.
             bool result = true;
             opened = modalOpenedBy(
                 [&] { emit conversions->queryMeshConversionParams(&params, nullptr, nullptr, &result); });
             EXPECT_FALSE(result) << "a closed question converts nothing";
         },
         [&] { EXPECT_EQ(opened, "MeshGenerationDialog"); }},
        {"the dialog's preview mesh replaces the volume in the 3D view while it shows",
         [&] {
             // The volume has to show beforehand, so that its disappearance under the preview and
             // its return afterwards both mean something.
             ASSERT_TRUE(volume()->isVolumeVisible());
             vtkSmartPointer<vtkPolyData> mesh = triangleMesh();
             MeshCreatorParameters params;
             bool result = true;
             modalOpenedBy([&] { emit conversions->queryMeshConversionParams(&params, nullptr, nullptr, &result); },
                           [&](QWidget* modal) {
                               // The preview lasts as long as the dialog, so its effect is tested
                               // in here; the check runs when the dialog has gone and expects the
                               // opposite of both.
                               auto* dialog = qobject_cast<MeshGenerationDialog*>(modal);
                               ASSERT_TRUE(dialog);
                               emit dialog->previewMeshChanged(mesh);
                               EXPECT_TRUE(window.getViewport3D()->previewMeshActor());
                               EXPECT_FALSE(volume()->isVolumeVisible());
                           });
         },
         [&] {
             EXPECT_FALSE(window.getViewport3D()->previewMeshActor()) << "gone with the dialog";
             EXPECT_TRUE(volume()->isVolumeVisible());
         }},
        {"a conversion's new size reaches the structure",
         [&] {
             ASSERT_TRUE(kernel::getOriginalStructureSize(sized->structure()));
             // Sets a wrong size on purpose. The expected 125 is 5 * 5 * 5, the set voxels of the
             // mask, so it has to be found anew from the voxels after the signal.
             kernel::getOriginalStructureSize(sized->structure())->setValue(0);
             emit conversions->updateOriginalDataSize(sized->structure());
         },
         [&] { EXPECT_DOUBLE_EQ(kernel::getOriginalStructureSize(sized->structure())->getValue(), 125); }},
        {"a converted mesh shows in the 3D view",
         [&] {
             // The actor is looked up by this very mesh, which is local to fire, so the
             // expectation stands here.
             vtkSmartPointer<vtkPolyData> mesh = triangleMesh();
             emit conversions->addMeshToViewport(mesh, window.resourceManager());
             EXPECT_TRUE(window.getViewport3D()->meshActor(mesh));
         },
         [] {}},
        {"a resource manager error is a file error", [&] { emit window.resourceManager()->errorOccured("Locked."); },
         [&] { EXPECT_EQ(lastBoxTitle(), "File Error"); }},
        {"a case record error fails the open, with its details",
         [&] { emit window.caseRecordModule()->errorOccured("Bad project.", "line 3"); },
         [&] {
             EXPECT_EQ(lastBoxTitle(), "Failed to Open");
             // The second argument of the signal is meant for the details of the box, apart from
             // its text; this shows that it is not lost on the way.
             EXPECT_EQ(boxes.requests.last().details, "line 3");
         }},
        {"a case record warning warns", [&] { emit window.caseRecordModule()->warningOccured("Old project.", ""); },
         [&] {
             EXPECT_EQ(lastBoxTitle(), "Warning");
             EXPECT_EQ(boxes.requests.last().iconType, "Warning");
         }},
        {"a dataset exporter's error is a file error", [&] { emit DatasetExporter::instance().errorOccured("No disk."); },
         [&] { EXPECT_EQ(lastBoxTitle(), "File Error"); }},
        {"a window level from the presets reaches the views",
         [&] { emit window.windowLevelWidget()->windowLevelChanged(80, 40, false); },
         [&] {
             // Starts at zero, so values that are not filled in cannot pass for the expected 80
             // and 40.
             double w = 0, l = 0;
             window.windowLevel(w, l);
             EXPECT_DOUBLE_EQ(w, 80);
             EXPECT_DOUBLE_EQ(l, 40);
         }},
        {"and the automatic one", [&] { emit window.windowLevelWidget()->changeWindowLevelAutomatically(); },
         [&] {
             double w = 0, l = 0;
             window.windowLevel(w, l);
             // The width of 80 is left by the row before. The automatic level depends on the
             // volume, so the check asks for another width and not for a fixed one.
             EXPECT_NE(w, 80);
         }},
        {"pasting with nothing copied says so",
         [&] {
             // The boxes of the earlier rows are dropped, so the count covers the two pastes
             // alone, one box for the mask tree and one for the mesh tree.
             boxes.requests.clear();
             f.maskTreeView->action(QStringLiteral("Paste"))->trigger();
             f.meshTreeView->action(QStringLiteral("Paste"))->trigger();
         },
         [&] { EXPECT_EQ(boxes.requests.size(), 2); }},
    };
    runRows(rows);
}

// The mesh generation dialog the conversions ask starts from the mask's
// base material: its range is the iso range, not an estimate.
TEST_F(WiredWindow, TheMeshParametersStartFromTheMasksBaseMaterial)
{
    krv::ConversionControl* conversions = window.conversionControl();
    struct Case {
        const char* what;
        bool withMaterial;
    };
    // Both cases run on the same window, each with a mask of its own, so the material linked in
    // the first does not belong to the second.
    for (const Case& c : {Case{"a mask with a base material", true}, Case{"a mask without one", false}}) {
        SCOPED_TRACE(c.what);
        KRV_ResourceMask* maskResource = nullptr;
        TreeWidgetItem* item = addMask(c.what, &maskResource);
        if (c.withMaterial) {
            // The material ends with this block, so what remains is the link stored in the
            // structure. The range of 30 to 70 must reach the dialog from there.
            Material material(QStringLiteral("Bone"), 30, 70, nullptr);
            material.linkAsBaseMaterial(item->structure());
            ASSERT_TRUE(kernel::hasBaseMaterial(item->structure()));
        }
        MeshCreatorParameters params;
        // Set the way a caller would for each case, and expected unchanged afterwards: asking for
        // the parameters must not switch the estimate on for a mask with a material, nor off for
        // one without.
        params.estimateIsoRange = !c.withMaterial;
        // -1 lies outside the material's range, so 30 and 70 in the check must have been written
        // after this.
        params.isoLower = params.isoUpper = -1;
        bool result = true;
        const QString opened = modalOpenedBy(
            [&] { emit conversions->queryMeshConversionParams(&params, item->structure(), maskResource, &result); });
        EXPECT_EQ(opened, "MeshGenerationDialog");
        EXPECT_FALSE(result);
        EXPECT_EQ(params.estimateIsoRange, !c.withMaterial);
        // The range arrives even though the dialog was closed unanswered and the result is false.
        // Without a material no particular range is expected.
        if (c.withMaterial) {
            EXPECT_DOUBLE_EQ(params.isoLower, 30);
            EXPECT_DOUBLE_EQ(params.isoUpper, 70);
        }
    }
}

// The description pane's links and the handlers of the window's own signals.
TEST_F(WiredWindow, DescriptionLinksAndTheWindowsHandlers)
{
    KRV_ResourceMask* maskResource = nullptr;
    addMask("Liver", &maskResource);
    KRV_ResourceMesh* meshResource = nullptr;
    addMesh("Vessel", &meshResource);
    kernel::CRAnnotation* root = kernel::getAnnotationRoot(window.caseRecordModule()->caseRecord());
    // The annotation goes straight into the record, behind the back of the panel. Giving the panel
    // the record again in the next line makes it known there, so the link has something to select.
    annotationstest::addLeaf(root, "Lesion", "Distance");
    f.annotationControlsPanel->setCaseRecord(window.caseRecordModule()->caseRecord());
    krv::DescriptionWidget* pane = description();
    ASSERT_TRUE(pane);
    // Watches from before the rows, for the last of them opens a file.
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    // The filter that watches the side panels belongs to the window and is found by its type, so
    // the row can send its signal without a real drag with the mouse.
    auto* resizing = window.findChild<krv::OverlayResize::ActivationFilter*>();
    ASSERT_TRUE(resizing);
    int before = 0;
    const std::vector<Row> rows = {
        {"a mask link selects its structure", [&] { emit pane->selectMask(maskResource->id()); },
         [&] { EXPECT_EQ(trees()->selectedItems(1).size(), 1); }},
        {"a mesh link selects its structure", [&] { emit pane->selectMesh(meshResource->id()); },
         [&] { EXPECT_EQ(trees()->selectedItems(2).size(), 1); }},
        {"an annotation link selects the annotation", [&] { emit pane->selectAnnotation("Lesion"); },
         [&] { EXPECT_EQ(f.annotationControlsPanel->currentAnnotationName(), "Lesion"); }},
        {"a dragged data bar fits its trees' columns again",
         [&] {
             // Far too narrow, so that a new fit of the columns can be told from the old width.
             f.maskTreeView->setColumnWidth(1, 10);
             emit resizing->widgetResized(f.leftControlsPanel);
             // Read directly after the signal and before the event loop runs. The width must still
             // be 10 here, which shows that the receiver works later and not within the emit.
             before = f.maskTreeView->columnWidth(1);
         },
         [&] {
             EXPECT_EQ(before, 10) << "queued: the layout follows once the drag's event has ended";
             // Names keep at least 40 px where the sizes take the rest whole.
             EXPECT_TRUE(mainwindowtest::waitFor([&] { return f.maskTreeView->columnWidth(1) >= 40; }, 5000));
         }},
        // The pane asks before it sends the link (its own test shows the
        // question); what reaches the window is a file the user agreed to.
        {"an agreed project link opens the file",
         [&] {
             // The link replaces the open case. With the marks cleared there are no unsaved edits
             // at that moment, and as the case is gone afterwards, this row comes last.
             unmodify();
             emit pane->openProject(tmp.filePath("cube.mhd"));
         },
         [&] {
             // Opening goes on after the signal has returned. The spy was made before the rows, so
             // an end that came early is counted as well.
             EXPECT_TRUE(filled.count() > 0 || filled.wait(30000));
             EXPECT_TRUE(window.currentDataset());
         }},
    };
    runRows(rows);
}

// With a tool button in the panel (the registration stays for the process:
// this suite runs alone): every sender that makes the window check the
// tools' inputs decides the buttons again.
struct MainWindowWiringToolInput : public ProbeToolRegistered, public WiredWindow {
};

TEST_F(MainWindowWiringToolInput, SelectionsAndNewMeshesCheckTheToolsInputs)
{
    // The registration is the first base class and is thus complete before the second one builds
    // the window. In the other order the panel would be made without the probe's button.
    ASSERT_TRUE(window.toolSideBar()->panel()->button(probeToolId));
    krv::ToolInputValidator* validator = window.toolSideBar()->validator();
    const std::vector<std::pair<const char*, std::function<void()>>> senders = {
        {"an annotation selection", [&] { emit f.annotationControlsPanel->itemSelectionChanged(); }},
        {"a mask selection", [&] { emit f.maskTreeView->selectionChanged(1); }},
        {"a mesh selection", [&] { emit f.meshTreeView->selectionChanged(2); }},
        {"a converted mesh",
         [&] { emit window.conversionControl()->addMeshToViewport(triangleMesh(), window.resourceManager()); }},
    };
    for (const auto& [what, fire] : senders) {
        SCOPED_TRACE(what);
        // The buttons are disabled and found disabled before each sender, so that an enabled
        // button is the result of the check this sender has caused and not of the one before it.
        validator->disableAllTools();
        ASSERT_FALSE(probeToolEnabled());
        fire();
        EXPECT_TRUE(probeToolEnabled());
    }
}

// On the shown window, with snapshots of two layouts: the view menu, the
// description pane and the status bar reach the snapshots and the export.
TEST_F(WiredWindow, SnapshotRowsOnTheShownWindow)
{
    // Stands before the window is shown, so without a display the test does not get as far as
    // waiting for a window that cannot appear.
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    window.show();
    // Waits until the window is really on the screen; the layouts and snapshots below are made
    // from views that are drawn.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(1200, 800);
    krv::ViewStateControl* state = window.viewStateControl();
    krv::SnapshotManager* snapshots = window.snapshotManager();
    krv::RenderWidget* area = window.viewContainer()->renderWidget();
    // A restore animates the shown window's views; under the sanitizers on a
    // loaded machine that has taken longer than 20 s, so the wait is long
    // while the condition stays the same.
    auto layoutSettled = [&](int mode) {
        // Both conditions are needed. Playback can be idle before a restore has begun, and the
        // mode can be reached while the playback still runs.
        return mainwindowtest::waitFor(
            [&] { return snapshots->isPlaybackIdle() && area->layoutAnimationControl()->currentMode() == mode; }, 60000);
    };
    state->setViewportLayout(3, -2);
    // The layout must have settled before the snapshot is taken, so that the snapshot holds mode 3
    // and not a state on the way to it.
    ASSERT_TRUE(layoutSettled(3));
    const krv::SnapshotManager::IdType grid = snapshots->createSnapshot(krv::SnapshotManager::GUI);
    state->setViewportLayout(4, 0);
    ASSERT_TRUE(layoutSettled(4));
    // The later of the two and thus the last in the list. It holds mode 4, the earlier one mode 3,
    // so the layout alone tells which snapshot was restored.
    const krv::SnapshotManager::IdType large = snapshots->createSnapshot(krv::SnapshotManager::GUI);
    // A negative id would mean that no snapshot was made, and the rows would have nothing to
    // restore.
    ASSERT_GE(grid, 0);
    ASSERT_GE(large, 0);
    krv::MultimediaExportControl* exporter = window.multimediaExportControl();
    const std::vector<Row> rows = {
        {"restore last snapshot restores the last of the list",
         [&] {
             // Goes to a third layout that belongs to neither snapshot. The return to mode 4 is
             // then visible as the restore of the last one.
             state->setViewportLayout(0, 3);
             ASSERT_TRUE(layoutSettled(0));
             window.mainMenuBar()->viewMenu()->restoreLastSnapshotAction()->trigger();
         },
         [&] { EXPECT_TRUE(layoutSettled(4)); }},
        {"a snapshot link restores its snapshot", [&] { emit description()->restoreSnapshot(grid); },
         [&] { EXPECT_TRUE(layoutSettled(3)); }},
        {"the status bar's cancel stops a running export",
         [&] {
             VideoExportParameters video;
             video.size = QSize(64, 48);
             video.snapshots = {0, 1};
             video.name = "Video";
             video.directory = tmp.path();
             video.format = defaultVideoExportFormat();
             // Ten minutes at 25 pictures a second are 600 * 25 = 15000 pictures, so the export is
             // still busy when the cancel comes, although the pictures are small.
             video.durationMs = 600000;
             video.frameRate = 25;
             ASSERT_TRUE(exporter->exportVideo(video));
             // An export that had already ended would satisfy the check without any cancelling, so
             // it has to be running here.
             ASSERT_TRUE(exporter->isExportRunning());
             emit f.statusBarWidget->cancelAllTasksButtonClicked();
         },
         [&] { EXPECT_TRUE(mainwindowtest::waitFor([&] { return !exporter->isExportRunning(); }, 30000)); }},
    };
    runRows(rows);
    // Cancelled work and a restore may still be finishing. The window is hidden after both have
    // come to rest.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return window.taskManager()->isIdle() && snapshots->isPlaybackIdle(); }));
    window.hide();
}

// The tool panel's tool reaches the window and the help line, and its
// closing takes it out of the window again.
TEST_F(MainWindowWiringToolInput, TheToolPanelsToolReachesTheWindowAndLeavesIt)
{
    krv::ToolPanel* panel = window.toolSideBar()->panel();
    StatusBarWidget* statusBar = f.statusBarWidget;
    QToolButton* button = panel->button(probeToolId);
    ASSERT_TRUE(button);
    // The number of times the help line was built. The rows compare with it and ask for more, so
    // it does not matter how many there were at the start.
    int rebuilds = statusBar->helpRebuildCount();
    const std::vector<Row> rows = {
        {"the panel's new tool is set in the window and told to the help line", [&] { button->click(); },
         [&] {
             // Asserted first, because two empty pointers would also be equal in the comparison
             // below.
             ASSERT_TRUE(panel->activeTool());
             EXPECT_EQ(window.tools()->activeTool(), panel->activeTool());
             EXPECT_FALSE(window.mainWindowControlsEnabled()) << "held while the tool works";
             EXPECT_GT(statusBar->helpRebuildCount(), rebuilds);
         }},
        {"a tool's new status reaches the help line",
         [&] {
             // Taken again at this moment, so what the new tool has caused in the row before is
             // not counted for the status change. The probe's changing help text makes sure that
             // there is something new to show.
             rebuilds = statusBar->helpRebuildCount();
             emit window.toolSet()->statusChanged();
         },
         [&] { EXPECT_GT(statusBar->helpRebuildCount(), rebuilds); }},
        {"the closing tool leaves the window", [&] { panel->closeAllTools(false); },
         [&] {
             // Undoes what the first row has checked: the window lets go of the tool and the
             // controls held for it come back. The next row therefore starts without an active
             // tool.
             EXPECT_FALSE(window.tools()->activeTool());
             EXPECT_TRUE(window.mainWindowControlsEnabled());
         }},
        {"a material tool's close request closes the panel's tools",
         [&] {
             QToolButton* material = panel->button(probeMaterialToolId);
             ASSERT_TRUE(material);
             material->click();
             // The cast makes sure that the active tool is the material probe and not the other
             // one. The plain pointer does not keep it alive, so it is not used any more once
             // closeTool was sent.
             auto* tool = dynamic_cast<MaterialTool*>(panel->activeTool().get());
             ASSERT_TRUE(tool);
             ASSERT_EQ(window.tools()->activeTool().get(), tool);
             emit tool->closeTool();
         },
         [&] {
             // Asks the panel and the window separately: the request goes to the panel, and the
             // window has to follow when the panel gives the tool up.
             EXPECT_FALSE(panel->activeTool());
             EXPECT_FALSE(window.tools()->activeTool());
         }},
    };
    runRows(rows);
}
