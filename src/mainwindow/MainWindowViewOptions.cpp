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
