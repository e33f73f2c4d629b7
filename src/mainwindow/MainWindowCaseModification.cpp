// After a crop, flip or alignment of the whole case: the structures whose
// masks it emptied go, the rest are shown again, the views start afresh and
// the controls come back.
#include "mainwindow/MainWindow.h"

#include "caselayer/CaseEntries.h"
#include "caselayer/CaseLayer.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "mainwindow/ConsistencyCheck.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowStructureCommands.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/ViewStateControl.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewPlaneControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "projectui/ProjectScrollTable.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "tools/bases/CaseModifier.h"
#include "trees/TreeWidgetItem.h"
#include "viewport/KRVViewport.h"

#include <QSet>

#include <vtkPolyData.h>


void MainWindow::finishCaseModification(const CaseModifier& modifier)
{
    finishCaseModification(modifier, {});
}

void MainWindow::finishCaseModification(const CaseModifier& modifier, const QVector<krv::ViewportState>& savedStates)
{
    if (m_treeWrapper && m_caseLayer && !modifier.removedMaskIds.isEmpty()) {
        // The emptied structures leave the case through the layer, which
        // lets the views and trees drop them; found first, as the removals
        // change the trees.
        QList<kernel::CRSegmentedStructure*> emptied;
        const auto indexes = m_treeWrapper->structureIndexMap(TreeWidgetItem::Mask);
        for (auto it = indexes.begin(); it != indexes.end(); ++it) {
            const long id = krv::CaseEntries::resourceId(it.key()->getMask());
            if (id >= 0 && modifier.removedMaskIds.contains(int(id)))
                emptied << it.key();
        }
        krv::ConsistencyBatch batch(&m_structureCommands->consistency());
        for (kernel::CRSegmentedStructure* structure : emptied)
            m_caseLayer->removeStructure(structure);
    }
    m_form->projectsPanel->updateProjectLabel();
    for (krv::KRVViewport* v : m_viewports)
        if (v)
            v->reset(false);
    m_viewStateControl->initInitialViewState(true);
    if (m_treeWrapper) {
        // The trees were filled from the changed record with the window;
        // filling them again would show every structure twice. What the
        // modification cut away leaves the counts shown and stored.
        for (kernel::CRSegmentedStructure* structure : m_treeWrapper->structuresInTreeOrder(TreeWidgetItem::Mask))
            m_treeWrapper->computeStructuresOriginalDatasize(structure);
        m_treeWrapper->updateAnatomicalStructureTree();
    }
    // A model given new polygons (a flip reverses their sense) would keep
    // the actor of its old ones beside the new, at the old place.
    QSet<vtkPolyData*> held;
    for (const KRV_ResourceManager::ResourcePtr& resource : m_resourceManager.getResources(KrvResourceType::Mesh))
        if (auto* mesh = qobject_cast<KRV_ResourceMesh*>(resource.get()); mesh && mesh->polyData())
            held.insert(mesh->polyData());
    for (krv::KRVViewport* v : m_viewports)
        if (v)
            for (vtkPolyData* mesh : v->meshes())
                if (!held.contains(mesh))
                    v->removeMesh(mesh);
    // The masks changed under their overlays: shown again from their data.
    showAllStructures();
    krv::ViewportStateTransitionControl* transitions =
        m_form->viewContainer->renderWidget() ? m_form->viewContainer->renderWidget()->viewportStateTransitionControl()
                                              : nullptr;
    // The case moved in space: each view glides back to where it looked,
    // moved along with the case. The resets below only set where the glide
    // starts from.
    if (transitions && modifier.changesWorldEmbedding() && savedStates.size() == viewportCount)
        transitions->applyViewportStates(savedStates, krv::Interpolation());
    // The crosshair and the planes went with the emptied views: back as the
    // view state has them.
    if (m_viewPlaneControl)
        m_viewPlaneControl->updateVisibility();
    m_viewStateControl->disableFreePlanes();
    if (transitions)
        transitions->resetToInitialState(false);
    refreshVolumeRendererForced();
    m_project->setProjectModified(true);
    setMainWindowControlsEnabled(true, false);
    setToolsEnabled(true);
}
