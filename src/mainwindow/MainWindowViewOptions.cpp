// View options the window passes to its four viewports, and the structure
// picks that select rows of the structure trees.
#include "mainwindow/MainWindow.h"

#include "annotations/AnnotationControlsPanel.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowTools.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/ViewStateControl.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "viewport/KRVViewport.h"
#include "views/View3D.h"
#include "vtkAddons/VolumeTransferFunction.h"
#include "widgets/StatusBarWidget.h"

#include <QStyle>

#include <vtkActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>

namespace {

template <class F>
void forEachViewport(krv::KRVViewport* const (&viewports)[MainWindow::viewportCount], F apply)
{
    for (krv::KRVViewport* v : viewports)
        if (v)
            apply(v);
}

}  // namespace

void MainWindow::selectMask(int dbId)
{
    // A working tool keeps the structures it was given.
    if (m_tools && m_tools->activeTool())
        return;
    m_treeWrapper->selectByResourceId(dbId, 1);
}

void MainWindow::selectMesh(int dbId)
{
    if (m_tools && m_tools->activeTool())
        return;
    m_treeWrapper->selectByResourceId(dbId, 2);
}

void MainWindow::selectMask(const double* worldPos)
{
    if ((m_tools && m_tools->activeTool()) || !m_treeWrapper)
        return;
    krv::KRVViewport* first = m_viewports[0];
    const vorl::ImageDataset* picked = first && worldPos ? first->pickMaskAtWorldPos(worldPos, false) : nullptr;
    const KRV_ResourceManager::ResourcePtr mask =
        picked ? m_resourceManager.findResourceByData(picked, KrvResourceType::Mask) : nullptr;
    m_treeWrapper->selectByResourceId(mask && mask->typeId() == KrvResourceType::Mask ? mask->id() : -1, 1);
}

void MainWindow::selectMesh(vtkActor* actor)
{
    if ((m_tools && m_tools->activeTool()) || !m_treeWrapper)
        return;
    // The actor draws its mesh through filters (clipping, normals): the mesh
    // is the first polygon data up its pipeline that is a mesh resource.
    auto meshOf = [this](vtkDataObject* data) -> KRV_ResourceManager::ResourcePtr {
        auto* polyData = vtkPolyData::SafeDownCast(data);
        return polyData ? m_resourceManager.findResourceByData(polyData, KrvResourceType::Mesh) : nullptr;
    };
    auto* mapper = actor ? vtkPolyDataMapper::SafeDownCast(actor->GetMapper()) : nullptr;
    KRV_ResourceManager::ResourcePtr mesh = mapper ? meshOf(mapper->GetInput()) : nullptr;
    for (vtkAlgorithm* current = mapper; current && !mesh;) {
        vtkAlgorithm* input = current->GetNumberOfInputPorts() > 0 && current->GetNumberOfInputConnections(0) > 0
                                  ? current->GetInputAlgorithm(0, 0)
                                  : nullptr;
        if (!input)
            break;
        if (input->GetNumberOfInputPorts() > 0 && input->GetNumberOfInputConnections(0) > 0)
            mesh = meshOf(input->GetInputDataObject(0, 0));
        current = input;
    }
    m_treeWrapper->selectByResourceId(mesh ? mesh->id() : -1, 2);
}

void MainWindow::clearDependentTreeSelections()
{
    AnnotationControlsPanel* annotations = m_form->annotationControlsPanel;
    if (!annotations || !m_treeWrapper || m_clearingSelections)
        return;
    // Clearing one side reports a selection change of its own, which must
    // not come back here. A guard rather than lifting the two connections:
    // connected again they would run after the pane and the tool buttons.
    QObject* from = sender();
    m_clearingSelections = true;
    if (from != annotations)
        annotations->clearSelection();
    if (from != m_treeWrapper)
        m_treeWrapper->clearSelection();
    m_clearingSelections = false;
}

void MainWindow::selectAnnotation(const std::string& name)
{
    if (m_tools && m_tools->activeTool())
        return;
    if (m_form->annotationControlsPanel)
        m_form->annotationControlsPanel->selectAnnotation(name);
}

void MainWindow::resetViews(bool animated)
{
    m_viewStateControl->disableFreePlanes();
    if (krv::RenderWidget* area = m_form->viewContainer->renderWidget())
        if (krv::ViewportStateTransitionControl* transitions = area->viewportStateTransitionControl())
            transitions->resetToInitialState(animated);
}

void MainWindow::resetCamera(bool animated)
{
    // The synchronisation of the moment decides whether window levels reset too.
    const bool sync = windowLevelSynchronized();
    if (krv::RenderWidget* area = m_form->viewContainer->renderWidget())
        if (krv::ViewportStateTransitionControl* transitions = area->viewportStateTransitionControl())
            transitions->resetCameras(animated, sync);
}

void MainWindow::stylesheetSelected()
{
    style()->unpolish(this);
    style()->polish(this);
    m_form->statusBarWidget->refreshHelp();
}

void MainWindow::showViewRenderer(bool on)
{
    forEachViewport(m_viewports, [on](krv::KRVViewport* v) {
        v->toggleViewRenderer(on);
        v->update();
    });
}

void MainWindow::setVolumeRendererMasks2DOn(bool value)
{
    forEachViewport(m_viewports, [value](krv::KRVViewport* v) { v->showAllOverlays(value); });
    for (int i = 0; i < SliceViewContainer::viewCount; ++i)
        if (m_viewports[i])
            m_viewports[i]->update();
}

void MainWindow::setVolumeRenderDataset(const vorl::ImageDataset* dataset)
{
    forEachViewport(m_viewports, [dataset](krv::KRVViewport* v) { v->setVolumeRenderDataset(dataset, true); });
}

void MainWindow::setPreviewTransferFunction(VolumeTransferFunction* tf, bool smooth)
{
    const vtkSmartPointer<VolumeTransferFunction> function(tf);
    forEachViewport(m_viewports, [&function, smooth](krv::KRVViewport* v) { v->previewTransferFunction(function, smooth); });
}

void MainWindow::resetWindowLevel()
{
    forEachViewport(m_viewports, [](krv::KRVViewport* v) { v->resetWindowLevel(); });
}

void MainWindow::setClosedSurfaceClipping(bool on)
{
    forEachViewport(m_viewports, [on](krv::KRVViewport* v) { v->enableClippedSurfaceClosing(on); });
}

void MainWindow::setHighQualityRendering(bool quality)
{
    forEachViewport(m_viewports, [quality](krv::KRVViewport* v) { v->setHighQualityRendering(quality); });
}

void MainWindow::setMaskDatasetBlendingEnabled(bool enabled)
{
    m_maskDatasetBlending = enabled;
    forEachViewport(m_viewports, [enabled](krv::KRVViewport* v) { v->setMaskDatasetBlending(enabled); });
}

void MainWindow::setMeshClippingActive(bool on)
{
    forEachViewport(m_viewports, [on](krv::KRVViewport* v) { v->enableMeshClipping(on); });
}

void MainWindow::setParallelProjection(bool on)
{
    forEachViewport(m_viewports, [on](krv::KRVViewport* v) {
        if (krv::View3D* view = v->view3D())
            view->setProjection(on ? 0 : 1);
    });
}

void MainWindow::setViewportBackground3D(krv::Background3D background)
{
    forEachViewport(m_viewports, [background](krv::KRVViewport* v) { v->setBackground3D(background); });
}

void MainWindow::updateViews()
{
    forEachViewport(m_viewports, [](krv::KRVViewport* v) { v->update(); });
}
