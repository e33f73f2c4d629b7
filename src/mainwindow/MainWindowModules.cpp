// The modules the main window builds and owns (menu bar, tool bar, view
// state, textures, snapshots, materials, structure trees and exporters, side
// panels, histogram), their teardown, and what the window asks of them while
// a case is loaded.
#include "mainwindow/MainWindow.h"

#include "mainwindow/CaseRecordModuleStore.h"

#include "app/program/Application.h"
#include "app/services/MessageBoxPresenter.h"
#include "caselayer/CaseEntries.h"
#include "caselayer/CaseLayer.h"
#include "app/ApplicationState.h"
#include "views/VolumeRendering.h"
#include "views/View3D.h"
#include "tools/framework/ToolInputValidator.h"
#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskManager.h"
#include "app/services/LocalizationControl.h"
#include "dataset/ImageDataset.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "dicom/DcmHeader.h"
#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "mainwindow/MainWindowBuildObserver.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowStructureCommands.h"
#include "mainwindow/MaterialItemView.h"
#include "kernel/CRMaterialGroup.h"
#include "projectui/ProjectScrollTable.h"
#include "mainwindow/SliceViewContainer.h"
#include "multimedia/export/MultimediaExportControl.h"
#include "export/MaskExporter.h"
#include "export/MeshExporter.h"
#include "mainwindow/ExportStructureChoice.h"
#include "materials/MaterialsController.h"
#include "materialsui/MaterialsAssistant.h"
#include "volumerender/ui/Material.h"
#include "meshgen/conversion/MaterialConversion.h"
#include "meshgen/conversion/ConversionControl.h"
#include "meshgen/ui/MeshParameterQuery.h"
#include "resources/MeshCreatorParameters.h"
#include "mainwindow/LeftControlPanel.h"
#include "mainwindow/ViewStateControl.h"
#include "mainwindow/MainWindowStateHelper.h"
#include "pictures/TextureImageDatabase.h"
#include "snapshots/SnapshotManager.h"
#include "snapshots/DescriptionWidget.h"
#include "snapshots/RenderWidgetStage.h"
#include "snapshots/SnapshotControlPanel.h"
#include "snapshots/SnapshotExportRecorder.h"
#include "renderwidget/RenderWidget.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "materials/HistogramWidget.h"
#include "structuretrees/TreeWidgetView.h"
#include "viewport/KRVViewport.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "mainwindow/RightControlPanel.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/StatusBarWidget.h"
#include "widgets/WindowLevelWidget.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <algorithm>
#include <memory>

// Builds the controller first, because the assistant and the conversion both keep working with its
// pointer; deleteOwnedModules therefore drops those two before it. The form's widgets must exist
// already, as they are used here without a check.
void MainWindow::createMaterialModules()
{
    MainWindowForm& f = *m_form;
    // The controller tells the buttons apart by key, not by their order in this list, so a button
    // that moves to another key changes its role.
    const QMap<int, QToolButton*> materialButtons{{0, f.materialsControlsAddMaterialButton},
                                                  {5, f.materialsControlsImportMaterial},
                                                  {3, f.materialControlsConvertStructures},
                                                  {2, f.materialsControlsPropertiesButton},
                                                  {6, f.materialControlsExportButton}};
    m_materialsController = new MaterialsController(f.materialsTreeView, materialButtons);
    noteBuilt(m_materialsController, "MaterialsController");
    m_materialsController->setupView();
    MaterialsController* materials = m_materialsController;
    // The button and the tree's own request end in the same slot, so a new material is made in one
    // way whichever the user picks.
    connect(f.materialsControlsAddMaterialButton, &QToolButton::clicked, materials,
            &MaterialsController::addEmptyMaterial);
    connect(f.materialsTreeView, &MaterialItemView::requestNewMaterial, materials,
            &MaterialsController::addEmptyMaterial);
    connect(f.materialsTreeView, &MaterialItemView::requestExportMaterialGeneral, materials,
            &MaterialsController::createGeneralPresetMaterial);
    connect(f.materialsTreeView, &MaterialItemView::requestExportMaterialModality, materials,
            &MaterialsController::createModalityPresetMaterial);
    // The index is read when the action fires, not when the connection is made, so the preset
    // comes from the row that is current then. With the controller as context, Qt drops the
    // connection when the controller is destroyed, and the captured pointer is not used after
    // that.
    connect(f.actionExportMaterialToGeneral, &QAction::triggered, materials,
            [materials] { materials->createGeneralPresetMaterial(materials->view()->currentIndex()); });
    connect(f.actionExportMaterialToModality, &QAction::triggered, materials,
            [materials] { materials->createModalityPresetMaterial(materials->view()->currentIndex()); });
    m_materialsAssistant = new MaterialsAssistant(this, m_materialsController);
    noteBuilt(m_materialsAssistant, "MaterialsAssistant");
    auto* materialExportMenu = new QMenu;
    materialExportMenu->addAction(f.actionExportMaterialToGeneral);
    materialExportMenu->addAction(f.actionExportMaterialToModality);
    // The button does not own its menu; the menu goes with the button.
    connect(f.materialControlsExportButton, &QObject::destroyed, [materialExportMenu] { delete materialExportMenu; });
    f.materialControlsExportButton->setMenu(materialExportMenu);
    m_materialConversion = new MaterialConversion;
    noteBuilt(m_materialConversion, "MaterialConversion");
    m_materialConversion->SetTaskManager(&m_taskManager);
    m_materialConversion->setMaterialsController(m_materialsController);
    // A new dataset and a change to the present one both go to the same slot, so the conversion is
    // given its input again in either case.
    connect(this, &MainWindow::datasetChanged, m_materialConversion, &MaterialConversion::SetInputDataset);
    connect(this, &MainWindow::datasetAltered, m_materialConversion, &MaterialConversion::SetInputDataset);
    connect(m_materialsController->view(), &MaterialItemView::convertMaterialToMask, m_materialConversion,
            &MaterialConversion::computeSegmentation);
    f.materialsTreeView->header()->hide();
}

// Sets up the structure trees and the case layer in a state without a case; attachCaseModules
// supplies the record later. The texture database must have been built before, since it is used
// here. The case layer has to exist before the trees and the two panels are given its pointer.
void MainWindow::createTreeModules()
{
    MainWindowForm& f = *m_form;
    // Comes before the wrapper, which receives the raw pointer. In deleteOwnedModules the wrapper
    // is dropped while this object still stands.
    m_structureCommands = std::make_unique<MainWindowStructureCommands>(makeWindowStructureHost(this));
    m_treeWrapper = new TreeWidgetWrapper({f.maskTreeView, f.meshTreeView}, m_structureCommands.get());
    noteBuilt(m_treeWrapper, "TreeWidgetWrapper");
    m_treeWrapper->setResourceManager(&m_resourceManager);
    m_caseLayer = std::make_unique<krv::CaseLayer>(&m_resourceManager);
    // The window owns the store and the layer gets a plain pointer to it, which deleteOwnedModules
    // clears before it deletes the case record module.
    m_recordStore = std::make_unique<CaseRecordModuleStore>(m_caseRecordModule);
    m_caseLayer->setRecordStore(m_recordStore.get());
    connect(m_caseLayer.get(), &krv::CaseLayer::reloadEnded, this, &MainWindow::reloadFinished);
    // The structure's display has to go while the structure still exists, so this is tied to the
    // notice given ahead of the release and not to reloadEnded.
    connect(m_caseLayer.get(), &krv::CaseLayer::structureAboutToBeReleased, this,
            [this](kernel::CRSegmentedStructure* structure) { m_structureCommands->dropStructureDisplay(structure); });
    m_treeWrapper->setCaseLayer(m_caseLayer.get());
    m_treeWrapper->setCaseRecordModule(nullptr);
    f.annotationControlsPanel->setCaseRecord(nullptr);
    f.annotationControlsPanel->setResourceManager(&m_resourceManager);
    f.annotationControlsPanel->setCaseLayer(m_caseLayer.get());
    f.datasetsControlsPanel->setCaseLayer(m_caseLayer.get());
    f.annotationControlsPanel->createConnections();
    // Aligning a free plane starts from the views' current states; the
    // transition that animates to the new ones is connected to animateViews.
    f.annotationControlsPanel->treeWidget()->setAlignmentProviders(
        [this] {
            // A missing viewport adds a default state instead of being skipped, so position i in
            // the result still belongs to m_viewports[i]. With viewports A, null, B the list has
            // three entries and B stays at index 2.
            QVector<krv::ViewportState> states;
            for (krv::KRVViewport* viewport : m_viewports)
                states.append(viewport ? viewport->viewportState() : krv::ViewportState());
            return states;
        },
        [this] { return m_currentDataset; });
    // No case is open yet, so the dataset panel and the texture database start with null and the
    // trees are locked against changes.
    f.datasetsControlsPanel->setModule(nullptr);
    TextureImageDatabase::setCaseRecord(nullptr);
    m_textureDatabase->setCaseRecordModule(nullptr);
    m_treeWrapper->disableTreeManipulation();
}

// Builds the modules that export, record and convert. It needs the tree wrapper from
// createTreeModules, and also the tool side bar, the texture database and the window state helper.
// Inside, the snapshot manager comes before the left panel and the recorder, and the recorder
// before the multimedia control, because each is passed on to the next.
void MainWindow::createExportModules()
{
    MainWindowForm& f = *m_form;
    // Both exporters read the one mask directory string.
    m_exportChoice = new ExportStructureChoice(m_treeWrapper, &m_resourceManager);
    m_maskExporter = new MaskExporter(this, &m_taskManager, &m_lastMaskDir);
    // This form reports the name alone and does not watch the object, so deleteOwnedModules has to
    // report the exporter's end by hand.
    noteBuilt("MaskExporter");
    f.structureControlsExportStructures->setMenu(m_maskExporter->exportMenu());
    m_meshExporter = new MeshExporter(this, &m_taskManager, &m_lastMaskDir);
    noteBuilt("MeshExporter");
    f.meshControlsExportStructures->setMenu(m_meshExporter->exportMenu());
    // The casts give both list elements the same type. Without them the loop could not deduce a
    // type from a MaskExporter pointer next to a MeshExporter pointer.
    for (StructureExporter* exporter : {static_cast<StructureExporter*>(m_maskExporter),
                                        static_cast<StructureExporter*>(m_meshExporter)}) {
        // Both exporters ask the same choice object what to export, so it must outlive them; the
        // teardown deletes it after both.
        exporter->setSource(m_exportChoice);
        connect(exporter, &StructureExporter::busy, this, &MainWindow::disableMainWindowControls);
        connect(exporter, &StructureExporter::done, this, &MainWindow::enableMainWindowControls);
        connect(exporter, &StructureExporter::errorOccured, this, &MainWindow::showFileErrorDialog);
        connect(exporter, &StructureExporter::exportOutcome, f.statusBarWidget, &StatusBarWidget::showOutcome);
    }
    auto* snapshotStage = new krv::RenderWidgetStage(f.viewContainer->renderWidget(), this);
    m_snapshotManager =
        new krv::SnapshotManager(&m_resourceManager, m_textureDatabase, m_windowStateHelper, snapshotStage);
    if (krv::DescriptionWidget* pane = m_toolSideBar ? m_toolSideBar->descriptionPane() : nullptr) {
        krv::DescriptionWidget::DataSources sources;
        // The sources are functions, so the pane gets the record and file name that are valid when
        // it asks. A change of case needs no new call to setDataSources.
        sources.caseRecord = [this] { return m_caseRecordModule ? m_caseRecordModule->caseRecord() : nullptr; };
        sources.projectFileName = [this] { return projectFileName(); };
        sources.descriptionProvider = [this](QString& description, QString& name) {
            currentDescription(description, name);
        };
        pane->setDataSources(sources);
        m_toolSideBar->retranslateDescription();
        connect(pane, &krv::DescriptionWidget::restoreSnapshot, m_snapshotManager,
                &krv::SnapshotManager::restoreSnapshotAnimated);
        // The pane has shown the file and the user agreed before it asks.
        connect(pane, &krv::DescriptionWidget::openProject, this, [this](const QString& file) { openFile(file); });
    }
    noteBuilt(m_snapshotManager, "SnapshotManager");
    m_leftControlPanel = new krv::LeftControlPanel(m_snapshotManager, m_form.get(), this);
    noteBuilt(m_leftControlPanel, "LeftControlPanel");
    // The recorder is needed by the control's constructor, so it starts without a parent. It is
    // then made a child of the control, and deleting the control deletes it too.
    auto* snapshotRecorder = new krv::SnapshotExportRecorder(m_snapshotManager);
    m_multimediaExportControl = new krv::MultimediaExportControl(snapshotRecorder, &m_taskManager, this);
    snapshotRecorder->setParent(m_multimediaExportControl);
    noteBuilt(m_multimediaExportControl, "MultimediaExportControl");
    connect(m_multimediaExportControl, &krv::MultimediaExportControl::videoCaptureStarted, f.statusBarWidget,
            &StatusBarWidget::showCancelAllTasksButton);
    connect(m_multimediaExportControl, &krv::MultimediaExportControl::videoCaptureEnded, f.statusBarWidget,
            &StatusBarWidget::hideCancelAllTasksButton);
    connect(f.statusBarWidget, &StatusBarWidget::cancelAllTasksButtonClicked, m_multimediaExportControl,
            &krv::MultimediaExportControl::stopExport);
    connect(m_multimediaExportControl, &krv::MultimediaExportControl::showErrorMessage, this,
            &MainWindow::showFileErrorDialog);
    connect(m_multimediaExportControl, &krv::MultimediaExportControl::exportOutcome, f.statusBarWidget,
            &StatusBarWidget::showOutcome);
    // The panel hears of each start and end of an export, so its state follows the control even
    // when the export was not started from the panel.
    connect(m_multimediaExportControl, &krv::MultimediaExportControl::exportRunningStateChanged,
            m_leftControlPanel->snapshotControlPanel(), &krv::SnapshotControlPanel::setExportRunning);
    connect(m_leftControlPanel->snapshotControlPanel(), &krv::SnapshotControlPanel::openMultimediaExport, this,
            &MainWindow::showMultimediaExportDialog);
    m_conversionControl = new krv::ConversionControl(&m_resourceManager, &m_taskManager, m_treeWrapper, this);
    noteBuilt(m_conversionControl, "ConversionControl");
    connect(m_conversionControl, &krv::ConversionControl::showError, this, &MainWindow::showConversionError);
    connect(m_conversionControl, &krv::ConversionControl::updateOriginalDataSize, m_treeWrapper,
            &TreeWidgetWrapper::computeStructuresOriginalDatasize);
    // Answered before the control goes on, so the connection is direct.
    connect(
        m_conversionControl, &krv::ConversionControl::queryMeshConversionParams, this,
        [this](MeshCreatorParameters* params, kernel::CRSegmentedStructure* structure, KRV_ResourceMask* mask,
               bool* result) {
            // The conversion works on the image resource behind the current dataset. With no
            // dataset, or one the resource manager does not know, image is null and the query ends
            // below without showing a dialog.
            KRV_ResourceManager::ResourcePtr image =
                m_currentDataset ? m_resourceManager.findResourceByData(m_currentDataset, KrvResourceType::Image)
                                 : nullptr;
            // The answer is set to false before the checks, so an early return reads as a refusal
            // and the caller does not go on with values nobody confirmed.
            if (result)
                *result = false;
            if (!params || !result || !image)
                return;
            MeshParameterQuery query;
            query.image = image.get();
            query.mask = mask;
            query.histogram = m_histogramWidget;
            query.resources = &m_resourceManager;
            // The mask's base material presets the dialog's iso range; the
            // wrapper only reads the structure's node, which stays the case's.
            std::unique_ptr<Material> baseMaterial;
            if (structure && kernel::hasBaseMaterial(structure))
                if (kernel::CRMaterial* node = kernel::getBaseMaterial(structure))
                    baseMaterial = std::make_unique<Material>(node, nullptr);
            // Null when the structure has no base material. The query holds a plain pointer, so
            // the unique_ptr is declared in this handler's scope and lasts until the dialog has
            // returned.
            query.material = baseMaterial.get();
            // The preview replaces the volume in the 3D view while it shows.
            krv::View3D* view = getView3D();
            // Read once, before the dialog opens. The preview itself changes what the viewports
            // draw, so asking again afterwards could give another answer and leave the preview
            // mesh in place.
            const bool volumeShown = view && view->volumeRendering() && view->volumeRendering()->isVolumeVisible();
            if (volumeShown)
                query.showPreview = [this](vtkPolyData* mesh) { showMeshPreview(mesh); };
            // Without the application object or its state, storeDefaults is not set here, and the
            // query still runs.
            if (auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance()))
                if (ApplicationState* state = application->applicationState())
                    query.storeDefaults = [state](const MeshCreatorParameters& p) { state->setDefaultMeshParameter(p); };
            *result = queryMeshParameters(*params, query);
            // The preview is removed whether the user accepted or cancelled, under the same
            // condition that allowed it.
            if (volumeShown)
                showMeshPreview(nullptr);
        },
        Qt::DirectConnection);
    // Each viewport shows a converted mesh through its own wiring.
    connect(m_conversionControl, &krv::ConversionControl::addMeshToViewport, m_toolSideBar->validator(),
            &krv::ToolInputValidator::checkToolInput);
    // The task reports its own end, so the handler connects to each task as it starts.
    connect(m_conversionControl, &krv::ConversionControl::taskStarted, this, &MainWindow::followConversionTask);
    // Each request starts from the defaults the last Generate stored.
    if (auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance()))
        m_conversionControl->setApplicationState(application->applicationState());
    // The cancel button is also connected to the multimedia control's stopExport. One click
    // therefore reaches both the video capture and the task manager, whichever of them made the
    // button appear.
    connect(f.statusBarWidget, &StatusBarWidget::cancelAllTasksButtonClicked, &m_taskManager,
            &KRV_TaskManager::cancelTasks);
}

// Runs for each conversion task that the control starts. A null task, or one that cannot be
// cancelled, is left out entirely: it neither makes the tools wait nor shows the button.
void MainWindow::followConversionTask(KRV_Task* task)
{
    // While a conversion runs the tools wait and the status bar offers to
    // cancel it; the button goes with the last one.
    if (!task || !task->isCancelable())
        return;
    krv::ToolInputValidator* validator = m_toolSideBar->validator();
    validator->conversionStarted();
    m_form->statusBarWidget->showCancelAllTasksButton();
    // The validator is told first and asked for its count afterwards. With two conversions
    // running, the end of the first leaves a count of 1 and the button stays; the end of the
    // second gives 0 and the button is hidden.
    auto ended = [this, validator] {
        validator->conversionFinished();
        if (validator->runningConversions() == 0)
            m_form->statusBarWidget->hideCancelAllTasksButton();
    };
    // Both endings run the same handler, so a cancelled task frees the tools just as a completed
    // one does.
    connect(task, &KRV_Task::taskFinished, this, ended);
    connect(task, &KRV_Task::taskTerminated, this, ended);
}

// Shows the mesh in each existing viewport, or ends the preview when given null. The conversion
// query uses it both ways, once per preview and once after the dialog closes.
void MainWindow::showMeshPreview(vtkPolyData* mesh)
{
    for (krv::KRVViewport* v : m_viewports)
        if (v)
            v->setPreviewMesh(mesh);
    // The volume steps aside while a preview shows; afterwards it comes
    // back in the window's layers.
    if (!mesh) {
        // This is the window's own refresh, which applies the layers it keeps; the other branch
        // goes to the viewports directly.
        refreshVolumeRenderer();
    } else {
        // The default state is given to the viewports alone and the window's own settings are not
        // written, which is why the null call can bring the volume back.
        for (krv::KRVViewport* v : m_viewports)
            if (v)
                v->refreshVolumeRenderer(krv::VolumeRendererState());
    }
    if (krv::KRVViewport* v3 = getViewport3D())
        v3->update();
}

// Reports a module as built and arranges the matching report for its end. The name is captured as
// a plain pointer and read again when the module dies, so it must be a string literal or live
// equally long.
void MainWindow::noteBuilt(QObject* module, const char* name)
{
    if (!m_buildObserver || !module)
        return;
    m_buildObserver->moduleBuilt(QString::fromLatin1(name));
    // Qt children go after the window's own destructor: their destruction
    // is the only moment to tell.
    MainWindowBuildObserver* observer = m_buildObserver;
    // The connection has no context object and so lasts until the module itself is destroyed. The
    // observer must therefore outlive the modules noted here.
    connect(module, &QObject::destroyed, [observer, name] { observer->moduleTakenDown(QString::fromLatin1(name)); });
}

// For modules whose end is reported by a call to noteTakenDown with the same name; without that
// call the observer would see a start and no end.
void MainWindow::noteBuilt(const char* name)
{
    if (m_buildObserver)
        m_buildObserver->moduleBuilt(QString::fromLatin1(name));
}

void MainWindow::noteTakenDown(const char* name)
{
    if (m_buildObserver)
        m_buildObserver->moduleTakenDown(QString::fromLatin1(name));
}

// Deletes the modules so that users go before what they use: the left panel before the snapshot
// manager, the exporters before the export choice, that before the tree wrapper, and the material
// conversion and assistant before the materials controller. Moving a line can leave a module with
// a pointer to a deleted one.
void MainWindow::deleteOwnedModules()
{
    // Buttons must not keep menus that are about to go.
    if (m_form->centralwidget) {
        m_form->structureControlsExportStructures->setMenu(nullptr);
        m_form->meshControlsExportStructures->setMenu(nullptr);
    }
    // The combo box shows the materials controller's model: the histogram goes first.
    auto drop = [](auto*& module) {
        // The module is taken by reference, so the member itself becomes null. Dropping it again
        // does nothing, and detachCaseModules can tell from the null controller that the teardown
        // has happened.
        delete module;
        module = nullptr;
    };
    drop(m_histogramWidget);
    drop(m_multimediaExportControl);
    drop(m_leftControlPanel);
    drop(m_snapshotManager);
    // Reported while the pointer is still set, so the observer hears of an exporter's end once and
    // not at all if it was never built.
    if (m_meshExporter)
        noteTakenDown("MeshExporter");
    drop(m_meshExporter);
    if (m_maskExporter)
        noteTakenDown("MaskExporter");
    drop(m_maskExporter);
    drop(m_exportChoice);
    drop(m_treeWrapper);
    drop(m_materialConversion);
    drop(m_materialsAssistant);
    drop(m_materialsController);
    // This widget belongs to the form, so the form's field is what gets cleared.
    drop(m_form->projectsPanel);
    // Running exports and saves read the case record and its resources:
    // they end, with the project object that holds them, before it goes.
    m_taskManager.cancelAllTasks();
    m_project.reset();
    // The case layer is not deleted here. Its store pointer is cleared first so that it does not
    // reach for the record module deleted next.
    if (m_caseLayer)
        m_caseLayer->setRecordStore(nullptr);
    drop(m_caseRecordModule);
    drop(m_windowLevelWidget);
    // Closing the window normally released it already.
    releasePacsModule();
}

// Connects just before the delete, so that notices raised during the module's shutdown still reach
// the user. A second call finds null, skips the connection and deletes nothing.
void MainWindow::releasePacsModule()
{
    // A local server that will not stop is told while the window closes.
    if (m_pacsModule)
        connect(m_pacsModule, &PACSNetworkModule::noticeRaised, this,
                [](const krv::PacsNotice& notice) { krv::MessageBoxPresenter::show(notice.request()); });
    delete m_pacsModule;
    m_pacsModule = nullptr;
}

// Gives the loaded case to the modules that createTreeModules and detachCaseModules left with
// null. The record module must already hold the case, since the textures and the trees are given
// the module and not the record itself.
void MainWindow::attachCaseModules(kernel::MedicalCaseRecord* caseRecord)
{
    m_textureDatabase->setCaseRecordModule(m_caseRecordModule);
    TextureImageDatabase::setCaseRecord(caseRecord);
    m_treeWrapper->setCaseRecordModule(m_caseRecordModule);
    m_treeWrapper->disableTreeManipulation();
    m_treeWrapper->adjustColumnWidths();
    m_viewStateControl->initInitialViewState(false);
    m_materialsController->setCaseRecord(caseRecord);
    // A case may come without a dataset. The size is then not set, while the exporter below still
    // receives the null dataset.
    if (m_currentDataset) {
        const std::size_t* dims = m_currentDataset->dimensions();
        m_maskExporter->setOriginalDatasetSize({{dims[0], dims[1], dims[2]}});
    }
    m_maskExporter->setDataset(m_currentDataset);
    // Last, so that the export actions are brought up to date after the size and the dataset have
    // been handed over.
    m_maskExporter->updateActions();
}

// Takes the case away from the modules while the modules themselves stay, ready for the next
// attachCaseModules.
void MainWindow::detachCaseModules()
{
    // The controller stands for the whole group: deleteOwnedModules drops the snapshot manager,
    // exporters and tree wrapper before it, so while it is set during normal running they can be
    // used below.
    if (!m_materialsController)
        return;  // already taken down
    m_textureDatabase->setCaseRecordModule(nullptr);
    TextureImageDatabase::setCaseRecord(nullptr);
    m_treeWrapper->setCaseRecordModule(nullptr);
    // Must come before the next two calls, while the controller still has the case's record and
    // materials to read the visibility from.
    m_materialsController->rememberPresetVisibility();
    m_materialsController->setCaseRecord(nullptr);
    m_materialsController->setMaterialRoot(nullptr, QString());
    m_maskExporter->setDataset(nullptr);
    m_snapshotManager->clearSnapshotList();
    if (krv::DescriptionWidget* pane = m_toolSideBar->descriptionPane())
        pane->updateDescription();
}

// Runs its steps from general to specific: the volume default, then the first snapshot, then the
// description and the objects whose visibility depends on conditions. Restoring the snapshot
// before setting the default would let the default overwrite what the snapshot says.
void MainWindow::finishFillingCaseModules()
{
    // The volume renderer's switch belongs to the case: on, as a new window
    // starts, unless the case's first snapshot says otherwise; never what the
    // case before left.
    if (!m_viewStateControl->volumeVisible())
        m_viewStateControl->setVolumeVisible(true);
    // A missing setting counts as true, so the first snapshot is restored unless the user's
    // settings turn it off.
    if (QSettings().value(QStringLiteral("import/restore_first_snapshot"), true).toBool())
        m_snapshotManager->restoreFirstSnapshot();
    // The side bar may have no description pane; where there is one, it is refreshed after the
    // snapshot so that it shows the state just restored.
    if (krv::DescriptionWidget* pane = m_toolSideBar->descriptionPane())
        pane->updateDescription();
    m_viewStateControl->updateConditionalVisibleObjects();
    addDefaultData();
}

// Passes the case's snapshots and materials on, together with the modality found for the image.
// The file suffix is tested last and wins over the header: a file named scan.VOL gives US whatever
// the header held. With neither source the modality stays empty.
void MainWindow::adoptDatasetRoot(kernel::MedicalCaseRecord* caseRecord, KRV_Resource* image)
{
    m_snapshotManager->setSnapshotList(kernel::getSnapshots(caseRecord));
    QString modality;
    // The type check is what makes the static_cast below valid; a mask or mesh resource leaves the
    // modality empty.
    if (image && image->typeId() == KrvResourceType::Image) {
        const auto& header = static_cast<KRV_ResourceImage*>(image)->dicomHeader;
        if (header && !header->isEmpty()) {
            OFString value;
            // A header without this tag is normal and leaves the modality empty. DICOM pads text
            // values with spaces to an even length, so the value is trimmed before it is used as a
            // key.
            if (header->dataset()->findAndGetOFString(DCM_Modality, value).good())
                modality = QString::fromLatin1(value.c_str()).trimmed();
        }
    }
    // Ultrasound volumes carry no DICOM header to say so.
    if (QFileInfo(m_currentDatasetFileName).suffix().toLower() == QLatin1String("vol"))
        modality = QStringLiteral("US");
    m_materialsController->setMaterialRoot(kernel::getMaterialRoot(caseRecord), modality);
    // The assistant gets the same string as the controller, so both work with presets for one
    // modality.
    m_materialsAssistant->setModality(modality);
}

// Fills in a texture scale for meshes that have none, using the longest side of the mesh's
// bounding box. Scales above zero are kept, so a second run leaves the values it wrote before
// unchanged.
void MainWindow::addDefaultData()
{
    kernel::MedicalCaseRecord* caseRecord = m_caseRecordModule->caseRecord();
    auto* structures = caseRecord ? kernel::getStructures(caseRecord) : nullptr;
    auto* entries = structures ? structures->getEntries() : nullptr;
    if (!entries)
        return;
    // The mesh tree lists the structures that have a mesh entry.
    for (int i = 0, n = int(entries->getChildCount()); i < n; ++i) {
        // Entries of another type become null here and are skipped by the check below instead of
        // ending the loop.
        auto* structure = dynamic_cast<kernel::CRSegmentedStructure*>(entries->childAt(i));
        auto* meshes = structure ? kernel::getMeshList(structure) : nullptr;
        if (!meshes || !meshes->getEntries() || meshes->getEntries()->getChildCount() == 0)
            continue;
        // Works on the structure's first mesh; further meshes in its list are not looked at.
        kernel::CRSegmentationMesh* mesh = structure->getMesh(0);
        kernel::ITDoubleAttribute* scale = mesh ? kernel::getTextureScale(mesh) : nullptr;
        // Zero and negative values count as not set. The check on the name comes before the
        // resource lookup, which needs a mesh entry that can name a resource.
        if (!scale || !krv::CaseEntries::canNameResource(mesh) || scale->getValue() > 0.0)
            continue;
        const KRV_ResourceManager::ResourcePtr resource = krv::CaseEntries::resource(&m_resourceManager, mesh);
        auto* meshResource = resource && resource->typeId() == KrvResourceType::Mesh
                                 ? static_cast<KRV_ResourceMesh*>(resource.get())
                                 : nullptr;
        // Without loaded geometry there is nothing to measure, so the scale keeps its unset value.
        if (!meshResource || !meshResource->polyData())
            continue;
        double b[6];
        meshResource->polyData()->GetBounds(b);
        // VTK orders the bounds as min and max for x, y and z. For -10, 30, 0, 25, 5, 65 the sides
        // are 40, 25 and 60, so the scale becomes 60.
        scale->setValue(std::max({b[1] - b[0], b[3] - b[2], b[5] - b[4]}));
    }
}

// Finds the text for the description pane by trying the selected structure, then the current
// annotation, then the project. Both outputs are cleared first, so without a case the caller gets
// two empty strings and not leftovers.
void MainWindow::currentDescription(QString& description, QString& name)
{
    description.clear();
    name.clear();
    kernel::MedicalCaseRecord* caseRecord = m_caseRecordModule->caseRecord();
    if (!caseRecord)
        return;
    auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance());
    const krv::Language language = application && application->localizationControl()
                                       ? application->localizationControl()->language()
                                       : krv::English;
    // Used for the project's text alone; the structure and annotation texts are taken as their
    // widgets give them.
    const std::string tag = krv::LocalizationControl::languageCode(language).toStdString();
    // The selected structure's text first (the tree's current one).
    if (!m_treeWrapper->currentName().isEmpty()) {
        description = m_treeWrapper->currentDescription();
        name = m_treeWrapper->currentName();
    }
    // The test is on the description, and name is replaced together with it. A structure called
    // Liver without text thus gives way to the annotation's text and name, so the pane does not
    // show one object's name over another's text.
    if (description.isEmpty()) {
        description = m_form->annotationControlsPanel->currentAnnotationDescription();
        name = m_form->annotationControlsPanel->currentAnnotationName();
    }
    // The last resort sets both values even if they turn out empty. With no text anywhere, the
    // pane still gets the project's name if it has one.
    if (description.isEmpty()) {
        kernel::InformationTreeNode* projectData = caseRecord->getProjectData();
        kernel::CRDetailedDescription* project = kernel::getProjectDescription(projectData);
        description = project ? QString::fromStdString(project->getDescription(tag)) : QString();
        kernel::ITStringAttribute* projectName = kernel::getProjectName(projectData);
        name = projectName ? QString::fromStdString(projectName->getValue()) : QString();
    }
}
