// The window's side of its viewports (the slots menus, keys and tests know
// by name, handed on to the viewports controller, and the links of a
// viewport to the window's own signals), and the window's reactions to
// paint, blocking, language, enabled and window-state events.
#include "mainwindow/MainWindow.h"

#include "datasetsui/DatasetsControlsPanel.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/ViewStateControl.h"
#include "mainwindow/ViewportsController.h"
#include "mainwindow/WindowLevelSubmenu.h"
#include "meshgen/conversion/ConversionControl.h"
#include "viewport/KRVViewport.h"
#include "views/View3D.h"
#include "views/View2D.h"
#include "widgets/KRV_Dialog.h"
#include "widgets/StatusBarWidget.h"

#include <QMenuBar>
#include <QWindowStateChangeEvent>

namespace {

// A viewport shows the dataset; the 3D view as a volume in the window's
// layers with its slice planes on the crosshair. Which helpers it draws
// (planes, outline, box, marker) the view-state control says once the
// dataset is in.
void showDataset(krv::KRVViewport* v, const vorl::ImageDataset* dataset, bool reset,
                 const krv::VolumeRendererState& layers)
{
    v->setInput(dataset, reset);
    krv::View3D* view = v->view3D();
    if (!view)
        return;
    view->setInput(dataset);
    if (dataset) {
        v->refreshVolumeRenderer(layers);
        // A new dataset: middle slices, camera, window level and box for it.
        if (reset)
            view->reset(true, false);
        // The planes go where the shared crosshair is.
        view->onCrosshairPositionChanged();
    }
    v->update();
}

}  // namespace

krv::KRVViewport* MainWindow::viewport(int index) const
{
    return m_viewportsController->viewport(index);
}

krv::View3D* MainWindow::getView3D() const
{
    return m_viewportsController->view3D();
}

krv::KRVViewport* MainWindow::getViewport3D() const
{
    return m_viewportsController->viewport3D();
}

void MainWindow::setViewport(int index, krv::KRVViewport* viewport)
{
    m_viewportsController->setViewport(index, viewport);
}

void MainWindow::linkViewport(krv::KRVViewport* v)
{
    connect(v, &krv::KRVViewport::actor3DPicked, this, qOverload<vtkActor*>(&MainWindow::selectMesh));
    connect(v, &krv::KRVViewport::actor2DPicked, this, qOverload<const double*>(&MainWindow::selectMask));
    connect(this, &MainWindow::datasetChanged, v,
            [this, v](const vorl::ImageDataset* dataset) { showDataset(v, dataset, true, volumeLayers()); });
    connect(this, &MainWindow::datasetAltered, v,
            [this, v](const vorl::ImageDataset* dataset) { showDataset(v, dataset, false, volumeLayers()); });
    if (m_conversionControl)
        connect(m_conversionControl, &krv::ConversionControl::addMeshToViewport, v,
                [v](vtkPolyData* mesh) { v->addMesh(mesh); });
    connect(this, &MainWindow::voxelInterpolationChanged, v, &krv::KRVViewport::setVoxelInterpolation);
}

bool MainWindow::windowLevelSynchronized() const
{
    return m_viewportsController->windowLevelSynchronized();
}

void MainWindow::setWindowLevelSynchronized(bool on)
{
    m_viewportsController->setWindowLevelSynchronized(on);
}

void MainWindow::activateWindowLevel(double window, double level, bool isHU)
{
    m_viewportsController->activateWindowLevel(window, level, isHU);
}

void MainWindow::computeWindowLevelAutomatically()
{
    m_viewportsController->computeWindowLevelAutomatically(m_currentDataset);
}

void MainWindow::applyVoxelInterpolation(int mode)
{
    if (mode == 0 || mode == 1)
        emit voxelInterpolationChanged(mode);
}

void MainWindow::setWindowLevel(double window, double level)
{
    m_viewportsController->setWindowLevel(window, level);
}

void MainWindow::windowLevel(double& window, double& level) const
{
    m_viewportsController->windowLevel(window, level);
}

bool MainWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        if (!m_firstPaintDone) {
            m_firstPaintDone = true;
            // Never inside the paint: from the event queue.
            QMetaObject::invokeMethod(this, &MainWindow::postShowEventProcessing, Qt::QueuedConnection);
        }
        break;
    default:
        followWindowBlocking(this, event);
        break;
    }
    return QMainWindow::event(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LanguageChange:
        retranslateWindow();
        break;
    case QEvent::EnabledChange:
        m_form->statusBarWidget->refreshHelp();
        if (menuBar()->isVisible() && windowState() == Qt::WindowFullScreen) {
            menuBar()->hide();
            menuBar()->show();
        }
        break;
    case QEvent::WindowStateChange: {
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates now = windowState();
        if ((old & (Qt::WindowMaximized | Qt::WindowFullScreen)) && now == Qt::WindowNoState)
            restoreSideBarGeometry();
        if (bool(old & Qt::WindowFullScreen) != bool(now & Qt::WindowFullScreen)) {
            // The window system may switch by itself: the actions and their text follow.
            if (m_viewStateControl)
                m_viewStateControl->followFullscreenState(isFullScreen());
            emit fullscreenModeChanged(isFullScreen());
        }
        break;
    }
    default:
        break;
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::retranslateWindow()
{
    m_form->retranslateUi(this);
    m_form->datasetsControlsPanel->retranslate();
    m_windowLevelMenu->retranslate();
    retranslateMenus();
}
