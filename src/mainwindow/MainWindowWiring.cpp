// Connections of the late initialisation: the window's modules, panels and
// buttons reach each other and the window's slots. Where one signal has
// several receivers they run in the order connected here.
#include "mainwindow/MainWindow.h"

#include "annotations/AnnotationControlsPanel.h"
#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "export/MaskExporter.h"
#include "export/MeshExporter.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowStructureCommands.h"
#include "mainwindow/MainWindowTools.h"
#include "mainwindow/MaterialItemView.h"
#include "mainwindow/RightControlPanel.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/ViewMenu.h"
#include "mainwindow/ViewStateControl.h"
#include "mainwindow/ViewportsController.h"
#include "materials/MaterialsController.h"
#include "meshgen/conversion/MaterialConversion.h"
#include "project/MedicalCaseRecordModule.h"
#include "projectui/ProjectScrollTable.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "snapshots/DescriptionWidget.h"
#include "snapshots/SnapshotManager.h"
#include "structuretrees/TreeWidgetView.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "tools/framework/ToolInputValidator.h"
#include "tools/framework/ToolSet.h"

#include <QAction>
#include <QToolButton>

// Ties the tools' enabled state to both exporters by one loop. The casts give the two exporter
// types a common base pointer, so that the list can hold them and the signals of StructureExporter
// apply to both.
void MainWindow::wireDialogsAndLocks()
{
    // An exporter at work holds the controls first, then the tools; when it
    // is done the controls come back before the tools.
    for (StructureExporter* exporter :
         {static_cast<StructureExporter*>(m_maskExporter), static_cast<StructureExporter*>(m_meshExporter)}) {
        // The window is the context object, so Qt drops the connection when either the exporter or
        // the window is destroyed, and the captured pointer is not used after that.
        connect(exporter, &StructureExporter::busy, this, [this] { setToolsEnabled(false); });
        connect(exporter, &StructureExporter::done, this, [this] { setToolsEnabled(true); });
    }
    connect(m_materialsController, &MaterialsController::requestOverwriteConfirm, this,
            &MainWindow::showOverwriteMaterialDialog);
}

// Call this once, after the form, the controllers and the tool side bar exist. A plain connect
// adds a further connection when it is repeated, so a second call would make the slots run twice
// for one signal. Objects that may be absent (application state, render widget, transitions,
// description pane) are tested before use; the others are used directly and must not be null.
void MainWindow::wireModules()
{
    MainWindowForm& f = *m_form;
    // The cast gives null when the running application object is not a krv::Application. The state
    // is then null too, and the block on application state below is skipped while the rest is
    // still wired.
    auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance());
    ApplicationState* state = application ? application->applicationState() : nullptr;
    krv::RenderWidget* area = f.viewContainer->renderWidget();
    krv::ViewportStateTransitionControl* transitions = area ? area->viewportStateTransitionControl() : nullptr;
    // The pane is taken by its actual type: if the side bar holds another kind of widget, this is
    // null and the description links below are left out.
    auto* description = qobject_cast<krv::DescriptionWidget*>(m_toolSideBar->descriptionPane());
    krv::ToolInputValidator* validator = m_toolSideBar->validator();
    // The lambdas below copy this raw pointer, not the owner. The object held by
    // m_structureCommands must therefore stay the same one for as long as the window's buttons can
    // be clicked.
    MainWindowStructureCommands* commands = m_structureCommands.get();
    // Also a raw copy, but here the controller is itself the receiver or context of its
    // connections, so Qt ends them with it. A replacement controller would have to be wired again.
    krv::ViewportsController* viewports = m_viewportsController.get();

    // Application state and the view area.
    if (state) {
        // Each side acts only on a change of the value, so the pair does not loop.
        connect(state, &ApplicationState::stereoscopicRenderingEnabledChanged, m_viewStateControl,
                &krv::ViewStateControl::setStereoscopicRenderingEnabled);
        connect(m_viewStateControl, &krv::ViewStateControl::stereoscopicRenderingEnabledChanged, state,
                &ApplicationState::setStereoscopicRenderingEnabled);
        connect(state, &ApplicationState::stylesheetChanged, this, &MainWindow::stylesheetSelected);
    }
    connect(f.datasetsControlsPanel, &DatasetsControlsPanel::requestPatientManagement, this,
            [this] { openPatientCollection(krv::Tribool::Indeterminate, false); });

    // Menus, buttons and panels.
    // Edits marked on the project panel (snapshots, meshes, materials, dataset
    // properties) are the project's: its title and Close ask the same flag.
    connect(f.projectsPanel, &ProjectScrollTable::projectModified, m_project.get(), [this](bool modified) {
        // Only a real change goes through setProjectModified. A repeated value is still passed to
        // the backups: with the flag already true, a second edit arriving as true takes the else
        // branch, so the backups hear of it although the flag stays as it is.
        if (modified != m_project->isModified())
            m_project->setProjectModified(modified);
        else
            m_project->backups().projectModificationChanged(modified);
    });
    // The lambda drops the checked state that triggered carries and passes a fixed true instead.
    connect(m_mainMenuBar->viewMenu()->reset3DAction(), &QAction::triggered, viewports,
            [viewports] { viewports->resetCamera(true); });
    // The number tells the commands which controls asked: 1 comes from the structure buttons, 2
    // from the mesh buttons and 3 from the materials side. The buttons further down that add
    // structures and groups use the same numbers, so they must change together.
    connect(f.structureControlsProperties, &QToolButton::clicked, this,
            [commands] { commands->showStructuresProperties(1); });
    connect(f.meshControlsProperties, &QToolButton::clicked, this, [commands] { commands->showStructuresProperties(2); });
    connect(f.datasetsControlsPanel, &DatasetsControlsPanel::showViews, viewports,
            &krv::ViewportsController::showViewRenderer);
    // Uses toggled and not clicked, so that the viewports also follow when code changes the
    // button's checked state without a click.
    connect(f.volumeRendererMasks2DButton, &QToolButton::toggled, viewports,
            &krv::ViewportsController::setVolumeRendererMasks2DOn);
    // A signal of the window tied to its own slot, so code that emits datasetAltered need not call
    // currentDatasetModified as well. It is connected ahead of the materials controller's link to
    // the same signal and so runs before it.
    connect(this, &MainWindow::datasetAltered, this, &MainWindow::currentDatasetModified);

    // View state, render widget, annotations and structure buttons.
    connect(m_viewStateControl, &krv::ViewStateControl::clippingBoxEnabledChanged, viewports,
            &krv::ViewportsController::onClippingBoxEnabledChanged);
    connect(m_viewStateControl, &krv::ViewStateControl::navigationModeChanged, viewports,
            &krv::ViewportsController::onNavigationModeChanged);
    if (transitions)
        connect(m_viewStateControl, &krv::ViewStateControl::newInitialViewState, transitions,
                &krv::ViewportStateTransitionControl::captureInitialStates);
    if (area) {
        connect(area, &krv::RenderWidget::clippingBoxToggled, m_viewStateControl,
                &krv::ViewStateControl::toggleClippingBoxEnabled);
        // The lambda supplies a fixed false, so this signal from the render widget can end
        // presentation mode but not start it.
        connect(area, &krv::RenderWidget::stopPresentationMode, m_viewStateControl,
                [this] { m_viewStateControl->setPresentationMode(false); });
        connect(area, &krv::RenderWidget::killOverlayHints, m_viewStateControl,
                &krv::ViewStateControl::hidePresentationHint);
    }
    AnnotationControlsPanel* annotations = f.annotationControlsPanel;
    // QAction::toggle takes no argument and flips the checked state, whatever value the signal
    // carries. Panel and action agree only if they start in agreement and one signal stands for
    // one change. The datasets panel below follows the same rule.
    connect(annotations, &AnnotationControlsPanel::expandedStateChanged, f.actionToggleAnnotations, &QAction::toggle);
    // Before the pane and the tool buttons hear of the selection.
    connect(annotations, &AnnotationControlsPanel::itemSelectionChanged, this,
            &MainWindow::clearDependentTreeSelections);
    if (transitions)
        connect(annotations, &AnnotationControlsPanel::focusAnnotation, transitions,
                &krv::ViewportStateTransitionControl::focusOnBounds);
    if (description)
        connect(annotations, &AnnotationControlsPanel::itemSelectionChanged, description,
                &krv::DescriptionWidget::updateDescription);
    // Connected last of the three receivers of this signal, so clearDependentTreeSelections and
    // the description pane have run before the validator looks at the input.
    connect(annotations, &AnnotationControlsPanel::itemSelectionChanged, validator,
            &krv::ToolInputValidator::checkToolInput);
    // The empty qOverload picks the selectionChanged without arguments, since the name is
    // overloaded and a plain member pointer would be ambiguous.
    connect(m_treeWrapper, qOverload<>(&TreeWidgetWrapper::selectionChanged), this,
            &MainWindow::clearDependentTreeSelections);
    connect(f.datasetsControlsPanel, &DatasetsControlsPanel::expandedStateChanged, f.actionToggleDatasets,
            &QAction::toggle);
    connect(f.meshControlsAddGroupButton, &QToolButton::clicked, this, [commands] { commands->addStructureGroup(2); });
    connect(f.structureControlsAddStructButton, &QToolButton::clicked, this, [commands] { commands->addStructure(1); });
    connect(f.structureControlsAddGroupButton, &QToolButton::clicked, this,
            [commands] { commands->addStructureGroup(1); });
    // The overload that carries a KRV_Task is chosen explicitly. The manager is a member object
    // and not a pointer, hence the address.
    connect(&m_resourceManager, qOverload<KRV_Task*>(&KRV_ResourceManager::loadingComplete), f.projectsPanel,
            &ProjectScrollTable::projectOpened);

    // Tools, snapshots and the picture and video export.
    connect(m_toolSet, &ToolSet::previewVolumeChanged, viewports, &krv::ViewportsController::setVolumeRenderDataset);
    // The slot takes a second argument that the signal does not have, so a lambda fills it in with
    // false.
    connect(m_toolSet, &ToolSet::previewTransferFunctionChanged, viewports,
            [viewports](VolumeTransferFunction* tf) { viewports->setPreviewTransferFunction(tf, false); });
    // Restores and an export's own view snapshot announce the list too, yet
    // leave nothing to save: only the user's changes to it are edits.
    connect(m_snapshotManager, &krv::SnapshotManager::snapshotsEdited, this, &MainWindow::currentDatasetModified);
    connect(m_snapshotManager, &krv::SnapshotManager::viewUpdateRequested, viewports,
            &krv::ViewportsController::updateViews);

    // Trees, materials and the current dataset.
    connect(m_treeWrapper, &TreeWidgetWrapper::maskOrderModified, this, &MainWindow::reloadMaskOrder);
    connect(m_treeWrapper, &TreeWidgetWrapper::meshDeleted, m_snapshotManager,
            &krv::SnapshotManager::removeMeshFromSnapshots);
    connect(m_treeWrapper, &TreeWidgetWrapper::treeWidgetModified, this, &MainWindow::currentDatasetModified);
    connect(this, &MainWindow::datasetAltered, m_materialsController, &MaterialsController::datasetChanged);
    // This signal and the next differ only in one capital letter. caseRecordModified goes to the
    // project panel, while caserecordModified, declared in the base controller, goes to
    // currentDatasetModified. Swapping them would mark the edit in the wrong place.
    connect(m_materialsController, &MaterialsController::caseRecordModified, f.projectsPanel,
            [this] { m_form->projectsPanel->setProjectModified(true); });
    connect(m_materialsController, &TreeWidgetAbstractController::caserecordModified, this,
            &MainWindow::currentDatasetModified);
    // The controller's request and the properties button below end in the same call with 3, so
    // both ways open the same dialog.
    connect(m_materialsController, &MaterialsController::requestPropertyDialog, this,
            [commands] { commands->showStructuresProperties(3); });
    connect(f.materialsControlsImportMaterial, &QToolButton::clicked, this, &MainWindow::openMaterialsAssistant);
    connect(f.materialsTreeView, &MaterialItemView::requestImportMaterial, this, &MainWindow::openMaterialsAssistant);
    // The same conversion object reports back through conversionMaterialToMaskFinished, connected
    // a little further down.
    connect(f.materialControlsConvertStructures, &QToolButton::clicked, m_materialConversion,
            &MaterialConversion::computeSegmentation);
    connect(f.materialsControlsPropertiesButton, &QToolButton::clicked, this,
            [commands] { commands->showStructuresProperties(3); });
    connect(f.materialsTreeView, &MaterialItemView::requestNewMaterialGroup, m_materialsController,
            &MaterialsController::addMaterialGroup);
    connect(m_materialConversion, &MaterialConversion::conversionMaterialToMaskFinished, this,
            [this](QList<ToolResult>* results) {
                // The signal may carry a null list, in which case no structure is rewritten.
                // Otherwise the list is only lent to the call: the lambda neither keeps nor
                // deletes it.
                if (results)
                    m_tools->rewriteStructures(nullptr, *results);
            });
    // Both trees feed one pane, here through the selectionChanged overload that carries an int,
    // unlike the wrapper's signal without arguments above.
    if (description)
        for (TreeWidgetView* tree : {f.maskTreeView, f.meshTreeView})
            connect(tree, qOverload<int>(&TreeWidgetView::selectionChanged), description,
                    &krv::DescriptionWidget::updateDescription);
    connect(annotations, &AnnotationControlsPanel::caserecordModified, this, &MainWindow::currentDatasetModified);

    // Resources and the case record.
    connect(&m_resourceManager, &KRV_ResourceManager::resourceAboutToBeRemoved, this, &MainWindow::removeResource);
    // Errors of the resource manager and of the case record module share a signal name but go to
    // different dialogs: the file error dialog here, the loading dialogs for the module.
    connect(&m_resourceManager, &KRV_ResourceManager::errorOccured, this, &MainWindow::showFileErrorDialog);
    connect(m_caseRecordModule, &kernel::MedicalCaseRecordModule::errorOccured, this,
            &MainWindow::showLoadingErrorDialog);
    connect(m_caseRecordModule, &kernel::MedicalCaseRecordModule::warningOccured, this,
            &MainWindow::showLoadingWarningDialog);

    // Annotations and the description pane.
    connect(annotations, &AnnotationControlsPanel::renderUpdateNeeded, viewports,
            &krv::ViewportsController::updateViews);
    // Links run both ways here: the annotations panel updates the pane, and the pane's own signals
    // ask the window to select something.
    if (description) {
        connect(annotations, &AnnotationControlsPanel::descriptionChanged, description,
                &krv::DescriptionWidget::updateDescription);
        // The window also has a selectMask that takes a position and a selectMesh that takes an
        // actor, both used for picks in the viewports, so the int versions must be named.
        connect(description, &krv::DescriptionWidget::selectMask, this, qOverload<int>(&MainWindow::selectMask));
        connect(description, &krv::DescriptionWidget::selectMesh, this, qOverload<int>(&MainWindow::selectMesh));
        connect(description, &krv::DescriptionWidget::selectAnnotation, this, &MainWindow::selectAnnotation);
    }
}
