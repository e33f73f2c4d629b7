// The structure picks that select rows of the structure trees, and the view
// options the settings and menus give the window, handed to its viewports.
#include "mainwindow/MainWindow.h"

#include "annotations/AnnotationControlsPanel.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowTools.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/ViewportsController.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "viewport/KRVViewport.h"
#include "widgets/StatusBarWidget.h"

#include <QStyle>

#include <vtkActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>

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

void MainWindow::stylesheetSelected()
{
    style()->unpolish(this);
    style()->polish(this);
    m_form->statusBarWidget->refreshHelp();
}

void MainWindow::resetViews(bool animated)
{
    m_viewportsController->resetViews(animated);
}

void MainWindow::resetWindowLevel()
{
    m_viewportsController->resetWindowLevel();
}

void MainWindow::setClosedSurfaceClipping(bool on)
{
    m_viewportsController->setClosedSurfaceClipping(on);
}

void MainWindow::setHighQualityRendering(bool quality)
{
    m_viewportsController->setHighQualityRendering(quality);
}

void MainWindow::setMaskDatasetBlendingEnabled(bool enabled)
{
    m_maskDatasetBlending = enabled;
    m_viewportsController->setMaskDatasetBlending(enabled);
}

void MainWindow::setMeshClippingActive(bool on)
{
    m_viewportsController->setMeshClippingActive(on);
}

void MainWindow::setParallelProjection(bool on)
{
    m_viewportsController->setParallelProjection(on);
}

void MainWindow::setViewportBackground3D(krv::Background3D background)
{
    m_viewportsController->setBackground3D(background);
}

void MainWindow::updateViewMetaData()
{
    m_viewportsController->updateViewMetaData(m_currentDataset);
}
