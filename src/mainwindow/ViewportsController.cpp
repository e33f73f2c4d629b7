/*
 * Holds the window's viewports by index and passes shared settings on to them. attach has to come
 * first, because setViewport already uses the parts for the parent, the wiring and the
 * annotations. Setters send a value to the filled slots through forEachViewport, while
 * window-level drags travel the other way: a viewport's signal ends in synchronizeWindowLevel,
 * which spreads it by view type and then remembers the first slice view's values. The view-state
 * control supplies the visibility and synchronisation switches, and createViewPlaneControl links
 * it with the slice planes.
 */
#include "mainwindow/ViewportsController.h"

#include "annotations/AnnotationControlsPanel.h"
#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "app/services/ColorManager.h"
#include "app/services/VolumeRenderOptions.h"
#include "dataset/ImageDataset.h"
#include "dicom/DcmHeader.h"
#include "dicom/GeneralEquipmentModule.h"
#include "dicom/GeneralSeriesModule.h"
#include "dicom/GeneralStudyModule.h"
#include "dicom/PatientModule.h"
#include "dicom/PersonName.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/StatusHelpControl.h"
#include "mainwindow/ViewStateControl.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewPlaneControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "viewport/KRVViewport.h"
#include "viewport/TextureMapping.h"
#include "views/Annotations2D.h"
#include "views/View2D.h"
#include "views/View3D.h"
#include "volumerender/CursorManager.h"
#include "volumerender/ui/View3DVolumeRendering.h"
#include "vtkAddons/VolumeTransferFunction.h"
#include "widgets/AutomaticWindowLevel.h"

#include <QCoreApplication>
#include <QLocale>
#include <QWidget>

#include <vtkPolyDataMapper.h>

#include <dcmtk/dcmdata/dcdatset.h>

namespace krv {

ViewportsController::ViewportsController() = default;

// Deletes no viewport itself: setViewport made them children of the window, so they go with the
// window unless deleteViewports took them earlier.
ViewportsController::~ViewportsController() = default;

void ViewportsController::attach(Parts parts)
{
    m_parts = std::move(parts);
}

// Empty slots are skipped here, so the callers' lambdas may use the pointer without a test.
template <class F>
void ViewportsController::forEachViewport(F apply) const
{
    for (KRVViewport* v : m_viewports)
        if (v)
            apply(v);
}

KRVViewport* ViewportsController::viewport(int index) const
{
    return index >= 0 && index < viewportCount ? m_viewports[std::size_t(index)] : nullptr;
}

KRVViewport* ViewportsController::viewport3D() const
{
    for (KRVViewport* v : m_viewports)
        if (v && v->viewType() == KRVViewport::View3DType)
            return v;
    return nullptr;
}

View3D* ViewportsController::view3D() const
{
    KRVViewport* v = viewport3D();
    return v ? v->view3D() : nullptr;
}

// Takes over the viewport and deletes the one it replaces; null empties the slot. Passing the
// pointer the slot already holds changes nothing, which keeps it from being deleted and then
// stored again.
void ViewportsController::setViewport(int index, KRVViewport* viewport)
{
    if (index < 0 || index >= viewportCount || m_viewports[std::size_t(index)] == viewport)
        return;
    delete m_viewports[std::size_t(index)];
    m_viewports[std::size_t(index)] = viewport;
    if (m_parts.annotations)
        m_parts.annotations->setViewport(index, viewport);
    if (viewport) {
        viewport->setParent(m_parts.window);
        connectViewport(index);
    }
}

void ViewportsController::deleteViewports()
{
    // All crosshairs go before any view: a view's crosshair is shared.
    forEachViewport([](KRVViewport* v) { v->detachCrosshair(); });
    // Taken by reference so that the slots themselves become null; later loops then skip them.
    for (KRVViewport*& viewport : m_viewports) {
        delete viewport;
        viewport = nullptr;
    }
}

// Wires one viewport to the application, the view state and the other viewports. It should run
// once per viewport: the connections made without Qt::UniqueConnection would otherwise double, and
// their signals would arrive twice. setViewport calls it after storing a new pointer.
void ViewportsController::connectViewport(int index)
{
    KRVViewport* v = m_viewports[std::size_t(index)];
    if (!v)
        return;
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    ApplicationState* state = application ? application->applicationState() : nullptr;
    // The volume's render options reach the 3D view's renderer, whichever
    // rendering the view holds at the time.
    if (state)
        connect(state, &ApplicationState::volumeRenderOptionsChanged, v, [v](VolumeRenderOptions options) {
            // v is also the connection's context object, so Qt drops the connection when the
            // viewport is destroyed and the captured pointer is not used afterwards.
            View3D* view = v->view3D();
            if (auto* volume = view ? dynamic_cast<View3DVolumeRendering*>(view->volumeRendering()) : nullptr)
                volume->applyVolumeRenderOptions(options);
        });
    if (m_parts.linkToWindow)
        m_parts.linkToWindow(v);
    // SLOT matches by text at run time: if updateAnnotationColor is renamed in the viewport, this
    // still compiles but the connection fails.
    ColorManager::connectAnnotationColorChanged(v, SLOT(updateAnnotationColor()));
    connectViewportWindowing();
    if (state) {
        connect(state, &ApplicationState::displayWorldCoordsChanged, v, &KRVViewport::setDisplayWorldCoords);
        connect(state, &ApplicationState::profileChanged, v, [v](ProfileId p) { v->setProfile(int(p)); });
    }
    // These signals report later changes only; applyViewStateTo brings a viewport up to the
    // current values. The clipping box is absent here because onClippingBoxEnabledChanged passes
    // it on to the viewports.
    if (ViewStateControl* views = m_parts.viewState) {
        connect(views, &ViewStateControl::orientationMarkerVisibleChanged, v, &KRVViewport::enableOrientationWidget);
        connect(views, &ViewStateControl::rulerVisibleChanged, v, &KRVViewport::setDisplayAnnotations);
        connect(views, &ViewStateControl::coordinateSystemVisibleChanged, v,
                &KRVViewport::set3DWorldCoordinatesSystem);
        connect(views, &ViewStateControl::boundingBoxVisibleChanged, v, &KRVViewport::setDisplayBoundingBox);
    }
    // Meshes take the textured mapper, which reads its pictures from the project.
    KRV_ResourceManager* resources = m_parts.resources;
    // The factory captures the plain pointer, so the resource manager must outlive each use of the
    // factory. A fresh mapper is made on each call.
    v->setMeshMapperFactory([resources] {
        auto mapper = vtkSmartPointer<TextureMapping>::New();
        mapper->setResourceManager(resources);
        return vtkSmartPointer<vtkPolyDataMapper>(mapper);
    });
    if (m_parts.container)
        connect(v, &KRVViewport::requestRenderTargetUpdate, m_parts.container,
                &SliceViewContainer::requestRenderTargetUpdate);
    // Every viewport's 3D camera reaches every viewport (the 2D views draw
    // it); a viewport ignores its own report. Slots wired later join both ways.
    for (KRVViewport* w : m_viewports) {
        if (!w)
            continue;
        // For example, when slot 2 is wired after 0 and 1, this connects 2 with 0 and 1 in both
        // directions and 2 with itself. For w equal to v the second connect is a duplicate, which
        // Qt::UniqueConnection refuses.
        connect(v, &KRVViewport::camera3dChanged, w, &KRVViewport::setCamera3d, Qt::UniqueConnection);
        connect(w, &KRVViewport::camera3dChanged, v, &KRVViewport::setCamera3d, Qt::UniqueConnection);
    }
}

void ViewportsController::createViewPlaneControl()
{
    // A second control would receive and report each change again, so later calls do nothing. The
    // view-state control must be attached by then: its pointer goes into the lambdas and is used
    // without a test.
    if (m_viewPlaneControl)
        return;
    ViewStateControl* views = m_parts.viewState;
    ViewPlaneSwitches switches;
    switches.crosshairVisible = [views] { return views->crosshairVisible(); };
    switches.viewPlaneVisible = [views](int plane) { return views->viewPlaneVisible(ViewPerspective(plane)); };
    m_viewPlaneControl = new ViewPlaneControl(std::move(switches), m_viewports, m_parts.window);
    ViewPlaneControl* planes = m_viewPlaneControl;
    // The view-state control's lines, planes and perspectives reach the
    // views; a perspective a viewport takes by itself (its keys) shows in
    // the menus.
    connect(views, &ViewStateControl::crosshairVisibleChanged, planes, &ViewPlaneControl::setCrosshairVisible);
    connect(views, &ViewStateControl::viewPlaneVisibleChanged, planes,
            [planes](ViewPerspective plane, bool visible) { planes->onViewPlaneVisibleChanged(int(plane), visible); });
    connect(views, &ViewStateControl::viewPerspectiveChanged, planes,
            [planes](ViewPerspective perspective, int viewport) {
                planes->onViewPerspectiveChanged(int(perspective), viewport);
            });
    connect(planes, &ViewPlaneControl::viewPerspectiveReported, views, [views](int perspective, int viewport) {
        // A report outside XYPlane to FreePlane2 is dropped before the cast. The test relies on
        // the order of the enumerators.
        if (perspective >= XYPlane && perspective <= FreePlane2)
            views->setViewPerspective(ViewPerspective(perspective), viewport);
    });
}

// Pulls the current switches into a viewport, since one that is created later has missed the
// signals sent before it was connected. One update at the end covers all five settings.
void ViewportsController::applyViewStateTo(KRVViewport* v)
{
    ViewStateControl* views = m_parts.viewState;
    if (!v || !views)
        return;
    v->setDisplayAnnotations(views->rulerVisible());
    v->setDisplayBoundingBox(views->boundingBoxVisible());
    v->set3DWorldCoordinatesSystem(views->coordinateSystemVisible());
    v->enableOrientationWidget(views->orientationMarkerVisible());
    v->setClippingPlanes(views->clippingBoxEnabled());
    v->update();
}

void ViewportsController::onClippingBoxEnabledChanged(bool enabled)
{
    forEachViewport([enabled](KRVViewport* v) { v->setClippingPlanes(enabled); });
    if (m_parts.help)
        m_parts.help->clippingBoxChanged();
    if (m_parts.container)
        m_parts.container->requestRenderTargetUpdate();
}

void ViewportsController::onNavigationModeChanged(InteractorStyleMode mode)
{
    // Contrast mode shows the window-level cursor over the whole window.
    CursorManager* cursors = CursorManager::instance();
    // Released for each mode, so switching from contrast to another mode withdraws the window's
    // wish, and only contrast mode places it anew.
    cursors->releaseCursor(1, m_parts.window);
    if (mode == ContrastControl)
        cursors->requestCursor(1, m_parts.window, 1);
    for (int i = 0; i < viewportCount; ++i) {
        KRVViewport* v = m_viewports[std::size_t(i)];
        if (!v)
            continue;
        v->setNavigationMode(int(mode));
        if (i < 3)
            v->updateCamera3d();
    }
    if (m_parts.help)
        m_parts.help->interactionModeChanged();
    forEachViewport([](KRVViewport* v) { v->update(); });
}

// Runs over all slots each time one viewport is wired, so it has to bear repetition: with four
// slots filled in turn, the first passes through four times. Unique connections and the property
// below keep its signals from being connected twice.
void ViewportsController::connectViewportWindowing()
{
    for (KRVViewport* v : m_viewports) {
        if (!v)
            continue;
        connect(v, &KRVViewport::windowLevelInteractionUpdated, this, &ViewportsController::onWindowLevelInteraction,
                Qt::UniqueConnection);
        // The end of a drag takes the same route as its steps, so the final values are spread as
        // well.
        connect(v, &KRVViewport::windowLevelInteractionFinished, this, &ViewportsController::onWindowLevelInteraction,
                Qt::UniqueConnection);
        connect(v, &KRVViewport::planeWindowLevelInteractionUpdated, this,
                &ViewportsController::onPlaneWindowLevelInteraction, Qt::UniqueConnection);
        // connectViewSignals is the viewport's own wiring, which the Qt::UniqueConnection above
        // does not cover; the dynamic property marks it as done.
        if (!v->property("viewSignalsConnected").toBool()) {
            v->setProperty("viewSignalsConnected", true);
            v->connectViewSignals();
        }
    }
}

bool ViewportsController::windowLevelSynchronized() const
{
    return m_parts.viewState && m_parts.viewState->windowLevelSynchronized();
}

void ViewportsController::setWindowLevelSynchronized(bool on)
{
    if (m_parts.viewState)
        m_parts.viewState->setWindowLevelSynchronized(on);
}

// sender() is set only while a signal connection calls this slot. A direct call from ordinary code
// yields null, and synchronizeWindowLevel then does nothing.
void ViewportsController::onWindowLevelInteraction(double window, double level)
{
    synchronizeWindowLevel(qobject_cast<KRVViewport*>(sender()), window, level, false);
}

void ViewportsController::onPlaneWindowLevelInteraction(double window, double level)
{
    synchronizeWindowLevel(qobject_cast<KRVViewport*>(sender()), window, level, true);
}

// Spreads one drag over the viewports, the one that reported it included. plane says whether the
// drag was made on the slice planes of a 3D view instead of the view's own window level.
void ViewportsController::synchronizeWindowLevel(KRVViewport* sender, double window, double level, bool plane)
{
    if (!sender)
        return;
    const int s = sender->viewType();
    const bool sync = windowLevelSynchronized();
    // A 2D drag sets all 2D views and the 3D slice planes; a drag on the 3D
    // slice planes sets all planes and all 2D views; with synchronisation
    // every viewport gets both.
    forEachViewport([&](KRVViewport* q) {
        // Without synchronisation, a 2D drag (plane false, s 2D) gives the 2D views the window
        // level through k == s and the 3D view the plane level through k != s. A volume drag in
        // the 3D view (plane false, s 3D) sets the window level of 3D views only; the 2D views get
        // just the plane call.
        const int k = q->viewType();
        if (plane || k != s || sync)
            q->setPlaneWindowLevel(window, level);
        if (sync || (plane && k == KRVViewport::View2DType) || (!plane && k == s))
            q->setWindowLevel(window, level);
    });
    rememberWindowLevel();
}

void ViewportsController::activateWindowLevel(double window, double level, bool isHU)
{
    forEachViewport([&](KRVViewport* v) { v->applyWindowLevel(window, level, isHU); });
    if (m_parts.container)
        m_parts.container->requestRenderTargetUpdate();
    rememberWindowLevel();
}

void ViewportsController::computeWindowLevelAutomatically(const vorl::ImageDataset* dataset)
{
    if (!dataset)
        return;
    double window = 1, level = 0;
    bool isHU = true;
    computeAutomaticWindowLevel(dataset, window, level, isHU);
    activateWindowLevel(window, level, isHU);
}

void ViewportsController::setWindowLevel(double window, double level)
{
    forEachViewport([&](KRVViewport* v) {
        v->setWindowLevel(window, level);
        v->setPlaneWindowLevel(window, level);
    });
    rememberWindowLevel();
}

void ViewportsController::windowLevel(double& window, double& level) const
{
    window = m_window;
    level = m_level;
}

void ViewportsController::rememberWindowLevel()
{
    // The first slice view speaks for all: they are kept in step.
    if (m_parts.container)
        m_parts.container->view(0)->getWindowLevel(m_window, m_level);
}

void ViewportsController::resetWindowLevel()
{
    forEachViewport([](KRVViewport* v) { v->resetWindowLevel(); });
}

// Needs an attached view state and container, as neither is tested. The free planes are switched
// off before the transition back to the initial state starts.
void ViewportsController::resetViews(bool animated)
{
    m_parts.viewState->disableFreePlanes();
    if (RenderWidget* area = m_parts.container->renderWidget())
        if (ViewportStateTransitionControl* transitions = area->viewportStateTransitionControl())
            transitions->resetToInitialState(animated);
}

void ViewportsController::resetCamera(bool animated)
{
    // The synchronisation of the moment decides whether window levels reset too.
    const bool sync = windowLevelSynchronized();
    if (RenderWidget* area = m_parts.container->renderWidget())
        if (ViewportStateTransitionControl* transitions = area->viewportStateTransitionControl())
            transitions->resetCameras(animated, sync);
}

void ViewportsController::showViewRenderer(bool on)
{
    forEachViewport([on](KRVViewport* v) {
        v->toggleViewRenderer(on);
        v->update();
    });
}

void ViewportsController::setVolumeRendererMasks2DOn(bool value)
{
    // The overlay switch goes to each filled slot, but only the first viewCount slots are updated
    // here.
    forEachViewport([value](KRVViewport* v) { v->showAllOverlays(value); });
    for (int i = 0; i < SliceViewContainer::viewCount; ++i)
        if (KRVViewport* v = m_viewports[std::size_t(i)])
            v->update();
}

void ViewportsController::setVolumeRenderDataset(const vorl::ImageDataset* dataset)
{
    forEachViewport([dataset](KRVViewport* v) { v->setVolumeRenderDataset(dataset, true); });
}

void ViewportsController::setPreviewTransferFunction(VolumeTransferFunction* tf, bool smooth)
{
    // The smart pointer holds its own reference, so the function stays alive through the loop even
    // if a viewport lets go of one meanwhile.
    const vtkSmartPointer<VolumeTransferFunction> function(tf);
    forEachViewport([&function, smooth](KRVViewport* v) { v->previewTransferFunction(function, smooth); });
}

void ViewportsController::setClosedSurfaceClipping(bool on)
{
    forEachViewport([on](KRVViewport* v) { v->enableClippedSurfaceClosing(on); });
}

void ViewportsController::setHighQualityRendering(bool quality)
{
    forEachViewport([quality](KRVViewport* v) { v->setHighQualityRendering(quality); });
}

void ViewportsController::setMaskDatasetBlending(bool enabled)
{
    forEachViewport([enabled](KRVViewport* v) { v->setMaskDatasetBlending(enabled); });
}

void ViewportsController::setMeshClippingActive(bool on)
{
    forEachViewport([on](KRVViewport* v) { v->enableMeshClipping(on); });
}

void ViewportsController::setParallelProjection(bool on)
{
    forEachViewport([on](KRVViewport* v) {
        // The view takes 0 for parallel and 1 for the other projection, the reverse of the flag.
        // Viewports without a 3D view are left out.
        if (View3D* view = v->view3D())
            view->setProjection(on ? 0 : 1);
    });
}

void ViewportsController::setBackground3D(Background3D background)
{
    forEachViewport([background](KRVViewport* v) { v->setBackground3D(background); });
}

void ViewportsController::updateViews()
{
    forEachViewport([](KRVViewport* v) { v->update(); });
}

// Fills the patient, study and equipment texts in the 2D views from the DICOM header of the
// dataset's image resource. Without such a resource or with an empty header it returns early, so
// the views keep the texts they already show.
void ViewportsController::updateViewMetaData(const vorl::ImageDataset* dataset)
{
    const KRV_ResourceManager::ResourcePtr resource =
        dataset && m_parts.resources ? m_parts.resources->findResourceByData(dataset, KrvResourceType::Image)
                                     : nullptr;
    if (!resource || resource->typeId() != KrvResourceType::Image)
        return;
    const std::shared_ptr<DcmHeader>& header = static_cast<KRV_ResourceImage*>(resource.get())->dicomHeader;
    if (!header || header->isEmpty())
        return;
    DcmItem* item = header->dataset().get();
    const dcm::PatientModule patient(item);
    const dcm::GeneralStudyModule study(item, dcm::Keep);
    const dcm::GeneralSeriesModule series(item, dcm::Keep);
    const dcm::GeneralEquipmentModule equipment(item);
    const QLocale locale = QLocale::system();
    // An invalid date gives an empty text; a valid one follows the short format of the system
    // locale, not that of the program's chosen language.
    auto date = [&locale](const QDate& d) { return d.isValid() ? locale.toString(d, QLocale::ShortFormat) : QString(); };
    const QString name = dcm::joinNameComponents(patient.getPatientName().alphabetic);
    const QString birth = date(patient.getBirthDate());
    const QString sex = dcm::patientSexCode(patient.getPatientSex());
    const QString institution = equipment.getInstitutionName();
    const QString physician = dcm::joinNameComponents(study.getReferringPhysicianName().alphabetic);
    const QString studyDate = date(study.getStudyDate());
    const QString modality = series.getModality();
    forEachViewport([&](KRVViewport* v) {
        if (View2D* view = v->view2D()) {
            view->annotations()->setDicomTexts(name, birth, sex, institution, physician, studyDate, modality);
            v->update();
        }
    });
}

}  // namespace krv

#include "moc_ViewportsController.cpp"
