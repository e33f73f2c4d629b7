// View options the window passes to its four viewports, and the structure
// picks that select rows of the structure trees.
#include "mainwindow/MainWindow.h"

#include "annotations/AnnotationControlsPanel.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowTools.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "viewport/KRVViewport.h"
#include "views/View3D.h"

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
