// The main window's viewports: their wiring, window and level kept in step
// between them, and the window's reactions to paint, blocking, language,
// enabled and window-state events.
#include "mainwindow/MainWindow.h"
#include "mainwindow/ViewStateControl.h"

#include "annotations/AnnotationControlsPanel.h"
#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "app/services/ColorManager.h"
#include "app/services/VolumeRenderOptions.h"
#include "dataset/ImageDataset.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/StatusHelpControl.h"
#include "meshgen/conversion/ConversionControl.h"
#include "renderwidget/ViewPlaneControl.h"
#include "viewport/KRVViewport.h"
#include "viewport/TextureMapping.h"
#include "views/View3D.h"
#include "mainwindow/WindowLevelSubmenu.h"
#include "views/View2D.h"
#include "volumerender/CursorManager.h"
#include "volumerender/ui/View3DVolumeRendering.h"
#include "widgets/AutomaticWindowLevel.h"
#include "widgets/KRV_Dialog.h"
#include "widgets/StatusBarWidget.h"

#include <QApplication>
#include <QMenuBar>
#include <QWindowStateChangeEvent>

#include <array>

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
    auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance());
    ApplicationState* state = application ? application->applicationState() : nullptr;
    // The volume's render options reach the 3D view's renderer, whichever
    // rendering the view holds at the time.
    if (state)
        connect(state, &ApplicationState::volumeRenderOptionsChanged, v, [v](VolumeRenderOptions options) {
            krv::View3D* view = v->view3D();
            if (auto* volume = view ? dynamic_cast<krv::View3DVolumeRendering*>(view->volumeRendering()) : nullptr)
                volume->applyVolumeRenderOptions(options);
        });
    connect(v, &krv::KRVViewport::actor3DPicked, this, qOverload<vtkActor*>(&MainWindow::selectMesh));
    connect(v, &krv::KRVViewport::actor2DPicked, this, qOverload<const double*>(&MainWindow::selectMask));
    ColorManager::connectAnnotationColorChanged(v, SLOT(updateAnnotationColor()));
    // Each slot's window-level signals are connected once, whichever slot is wired first.
    connectViewportWindowing();
    if (state) {
        connect(state, &ApplicationState::displayWorldCoordsChanged, v, &krv::KRVViewport::setDisplayWorldCoords);
        connect(state, &ApplicationState::profileChanged, v, [v](krv::ProfileId p) { v->setProfile(int(p)); });
    }
    connect(this, &MainWindow::datasetChanged, v,
            [this, v](const vorl::ImageDataset* dataset) { showDataset(v, dataset, true, volumeLayers()); });
    connect(this, &MainWindow::datasetAltered, v,
            [this, v](const vorl::ImageDataset* dataset) { showDataset(v, dataset, false, volumeLayers()); });
    if (m_conversionControl)
        connect(m_conversionControl, &krv::ConversionControl::addMeshToViewport, v,
                [v](vtkPolyData* mesh) { v->addMesh(mesh); });
    connect(this, &MainWindow::voxelInterpolationChanged, v, &krv::KRVViewport::setVoxelInterpolation);
    if (m_viewStateControl) {
        krv::ViewStateControl* views = m_viewStateControl;
        connect(views, &krv::ViewStateControl::orientationMarkerVisibleChanged, v,
                &krv::KRVViewport::enableOrientationWidget);
        connect(views, &krv::ViewStateControl::rulerVisibleChanged, v, &krv::KRVViewport::setDisplayAnnotations);
        connect(views, &krv::ViewStateControl::coordinateSystemVisibleChanged, v,
                &krv::KRVViewport::set3DWorldCoordinatesSystem);
        connect(views, &krv::ViewStateControl::boundingBoxVisibleChanged, v, &krv::KRVViewport::setDisplayBoundingBox);
    }
    // Meshes take the textured mapper, which reads its pictures from the project.
    v->setMeshMapperFactory([this] {
        auto mapper = vtkSmartPointer<krv::TextureMapping>::New();
        mapper->setResourceManager(&m_resourceManager);
        return vtkSmartPointer<vtkPolyDataMapper>(mapper);
    });
    connect(v, &krv::KRVViewport::requestRenderTargetUpdate, m_form->viewContainer,
            &SliceViewContainer::requestRenderTargetUpdate);
    // Every viewport's 3D camera reaches every viewport (the 2D views draw
    // it); a viewport ignores its own report. Slots wired later join both ways.
    for (krv::KRVViewport* w : m_viewports) {
        if (!w)
            continue;
        connect(v, &krv::KRVViewport::camera3dChanged, w, &krv::KRVViewport::setCamera3d, Qt::UniqueConnection);
        connect(w, &krv::KRVViewport::camera3dChanged, v, &krv::KRVViewport::setCamera3d, Qt::UniqueConnection);
    }
}

void MainWindow::createViewPlaneControl()
{
    if (m_viewPlaneControl)
        return;
    std::array<krv::KRVViewport*, viewportCount> viewports{};
    for (int i = 0; i < viewportCount; ++i)
        viewports[std::size_t(i)] = m_viewports[i];
    krv::ViewStateControl* views = m_viewStateControl;
    krv::ViewPlaneSwitches switches;
    switches.crosshairVisible = [views] { return views->crosshairVisible(); };
    switches.viewPlaneVisible = [views](int plane) { return views->viewPlaneVisible(krv::ViewPerspective(plane)); };
    m_viewPlaneControl = new krv::ViewPlaneControl(std::move(switches), viewports, this);
    krv::ViewPlaneControl* planes = m_viewPlaneControl;
    // The view-state control's lines, planes and perspectives reach the
    // views; a perspective a viewport takes by itself (its keys) shows in
    // the menus.
    connect(views, &krv::ViewStateControl::crosshairVisibleChanged, planes, &krv::ViewPlaneControl::setCrosshairVisible);
    connect(views, &krv::ViewStateControl::viewPlaneVisibleChanged, planes,
            [planes](krv::ViewPerspective plane, bool visible) { planes->onViewPlaneVisibleChanged(int(plane), visible); });
    connect(views, &krv::ViewStateControl::viewPerspectiveChanged, planes,
            [planes](krv::ViewPerspective perspective, int viewport) {
                planes->onViewPerspectiveChanged(int(perspective), viewport);
            });
    connect(planes, &krv::ViewPlaneControl::viewPerspectiveReported, views, [views](int perspective, int viewport) {
        if (perspective >= krv::XYPlane && perspective <= krv::FreePlane2)
            views->setViewPerspective(krv::ViewPerspective(perspective), viewport);
    });
}

void MainWindow::applyViewStateTo(krv::KRVViewport* v)
{
    if (!v || !m_viewStateControl)
        return;
    krv::ViewStateControl* views = m_viewStateControl;
    v->setDisplayAnnotations(views->rulerVisible());
    v->setDisplayBoundingBox(views->boundingBoxVisible());
    v->set3DWorldCoordinatesSystem(views->coordinateSystemVisible());
    v->enableOrientationWidget(views->orientationMarkerVisible());
    v->setClippingPlanes(views->clippingBoxEnabled());
    v->update();
}

void MainWindow::onClippingBoxEnabledChanged(bool enabled)
{
    for (krv::KRVViewport* v : m_viewports)
        if (v)
            v->setClippingPlanes(enabled);
    if (m_statusHelpControl)
        m_statusHelpControl->clippingBoxChanged();
    m_form->viewContainer->requestRenderTargetUpdate();
}

void MainWindow::onNavigationModeChanged(krv::InteractorStyleMode mode)
{
    // Contrast mode shows the window-level cursor over the whole window.
    krv::CursorManager* cursors = krv::CursorManager::instance();
    cursors->releaseCursor(1, this);
    if (mode == krv::ContrastControl)
        cursors->requestCursor(1, this, 1);
    for (int i = 0; i < viewportCount; ++i) {
        krv::KRVViewport* v = m_viewports[i];
        if (!v)
            continue;
        v->setNavigationMode(int(mode));
        if (i < 3)
            v->updateCamera3d();
    }
    if (m_statusHelpControl)
        m_statusHelpControl->interactionModeChanged();
    for (krv::KRVViewport* v : m_viewports)
        if (v)
            v->update();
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
