// The main window's viewports: their wiring, window and level kept in step
// between them, and the window's reactions to paint, blocking, language,
// enabled and window-state events.
#include "mainwindow/MainWindow.h"
#include "mainwindow/ViewStateControl.h"

#include "annotations/AnnotationControlsPanel.h"
#include "app/Application.h"
#include "app/ApplicationState.h"
#include "dataset/ImageDataset.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/SliceViewContainer.h"
#include "viewport/KRVViewport.h"
#include "viewport/TextureMapping.h"
#include "views/View3D.h"
#include "mainwindow/WindowLevelSubmenu.h"
#include "views/View2D.h"
#include "widgets/AutomaticWindowLevel.h"
#include "widgets/KRV_Dialog.h"
#include "widgets/StatusBarWidget.h"

#include <QApplication>
#include <QMenuBar>
#include <QWindowStateChangeEvent>

namespace {

// A viewport shows the dataset; the 3D view as a volume in the window's
// layers with the three slice planes on the crosshair, its outline, the
// clipping box around it and the orientation marker.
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
        for (int i = 0; i < 3; ++i)
            view->setAlignedPlaneVisible(i, true);
        view->setDisplayBoundingBox(true);
        view->set3DWorldCoordinatesSystem(false);
        view->setClippingPlanes(true);
        view->enableOrientationWidget(true);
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
    return index >= 0 && index < viewportCount ? m_viewports[index] : nullptr;
}

krv::View3D* MainWindow::getView3D() const
{
    krv::KRVViewport* viewport = getViewport3D();
    return viewport ? viewport->view3D() : nullptr;
}

void MainWindow::setViewport(int index, krv::KRVViewport* viewport)
{
    if (index < 0 || index >= viewportCount || m_viewports[index] == viewport)
        return;
    delete m_viewports[index];
    m_viewports[index] = viewport;
    if (m_form && m_form->annotationControlsPanel)
        m_form->annotationControlsPanel->setViewport(index, viewport);
    if (viewport) {
        viewport->setParent(this);
        connectViewport(index);
    }
}

void MainWindow::connectViewport(int index)
{
    krv::KRVViewport* v = m_viewports[index];
    if (!v)
        return;
    connect(this, &MainWindow::datasetChanged, v,
            [this, v](const vorl::ImageDataset* dataset) { showDataset(v, dataset, true, volumeLayers()); });
    connect(this, &MainWindow::datasetAltered, v,
            [this, v](const vorl::ImageDataset* dataset) { showDataset(v, dataset, false, volumeLayers()); });
    connect(this, &MainWindow::voxelInterpolationChanged, v, &krv::KRVViewport::setVoxelInterpolation);
    // Meshes take the textured mapper, which reads its pictures from the project.
    v->setMeshMapperFactory([this] {
        auto mapper = vtkSmartPointer<krv::TextureMapping>::New();
        mapper->setResourceManager(&m_resourceManager);
        return vtkSmartPointer<vtkPolyDataMapper>(mapper);
    });
    connect(v, &krv::KRVViewport::requestRenderTargetUpdate, m_form->viewContainer,
            &SliceViewContainer::requestRenderTargetUpdate);
    // Each slot's window-level signals are connected once, whichever slot is wired first.
    connectViewportWindowing();
}

void MainWindow::connectViewportWindowing()
{
    for (krv::KRVViewport* v : m_viewports) {
        if (!v)
            continue;
        connect(v, &krv::KRVViewport::windowLevelInteractionUpdated, this, &MainWindow::onWindowLevelInteraction,
                Qt::UniqueConnection);
        connect(v, &krv::KRVViewport::windowLevelInteractionFinished, this, &MainWindow::onWindowLevelInteraction,
                Qt::UniqueConnection);
        connect(v, &krv::KRVViewport::planeWindowLevelInteractionUpdated, this,
                &MainWindow::onPlaneWindowLevelInteraction, Qt::UniqueConnection);
        if (!v->property("viewSignalsConnected").toBool()) {
            v->setProperty("viewSignalsConnected", true);
            v->connectViewSignals();
        }
    }
}

bool MainWindow::windowLevelSynchronized() const
{
    return m_viewStateControl && m_viewStateControl->windowLevelSynchronized();
}

void MainWindow::setWindowLevelSynchronized(bool on)
{
    if (m_viewStateControl)
        m_viewStateControl->setWindowLevelSynchronized(on);
}

void MainWindow::onWindowLevelInteraction(double window, double level)
{
    synchronizeWindowLevel(qobject_cast<krv::KRVViewport*>(sender()), window, level, false);
}

void MainWindow::onPlaneWindowLevelInteraction(double window, double level)
{
    synchronizeWindowLevel(qobject_cast<krv::KRVViewport*>(sender()), window, level, true);
}

void MainWindow::synchronizeWindowLevel(krv::KRVViewport* sender, double window, double level, bool plane)
{
    if (!sender)
        return;
    const int s = sender->viewType();
    const bool sync = windowLevelSynchronized();
    // A 2D drag sets all 2D views and the 3D slice planes; a drag on the 3D
    // slice planes sets all planes and all 2D views; with synchronisation
    // every viewport gets both.
    for (krv::KRVViewport* q : m_viewports) {
        if (!q)
            continue;
        const int k = q->viewType();
        if (plane || k != s || sync)
            q->setPlaneWindowLevel(window, level);
        if (sync || (plane && k == krv::KRVViewport::View2DType) || (!plane && k == s))
            q->setWindowLevel(window, level);
    }
    rememberWindowLevel();
}

void MainWindow::activateWindowLevel(double window, double level, bool isHU)
{
    for (krv::KRVViewport* v : m_viewports)
        if (v)
            v->applyWindowLevel(window, level, isHU);
    m_form->viewContainer->requestRenderTargetUpdate();
    rememberWindowLevel();
}

void MainWindow::computeWindowLevelAutomatically()
{
    if (!m_currentDataset)
        return;
    double window = 1, level = 0;
    bool isHU = true;
    computeAutomaticWindowLevel(m_currentDataset, window, level, isHU);
    activateWindowLevel(window, level, isHU);
}

void MainWindow::applyVoxelInterpolation(int mode)
{
    if (mode == 0 || mode == 1)
        emit voxelInterpolationChanged(mode);
}

void MainWindow::setWindowLevel(double window, double level)
{
    for (krv::KRVViewport* v : m_viewports) {
        if (!v)
            continue;
        v->setWindowLevel(window, level);
        v->setPlaneWindowLevel(window, level);
    }
    rememberWindowLevel();
}

void MainWindow::rememberWindowLevel()
{
    // The first slice view speaks for all: they are kept in step.
    if (m_form->viewContainer)
        m_form->viewContainer->view(0)->getWindowLevel(m_window, m_level);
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
