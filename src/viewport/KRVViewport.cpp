/*
 * Wraps one VTK view, 3D for index 3 and a 2D slice view for other indices, and many slots act on
 * one of the two kinds alone. Calls come in as slots and are passed to the view; what the view
 * reports arrives as VTK events in handleVtkEvent and leaves as Qt signals. Frames are asked for
 * through update, which holdUpdates and releaseUpdates can gather into one request. In 3D each
 * mesh gets its own display pipeline, and its actor is recorded in the view, the structure batch,
 * actors and meshActors, which have to be kept in step.
 */
#include "viewport/KRVViewport.h"

#include "actors/AnnotationActor.h"
#include "app/services/ColorManager.h"
#include "dataset/ImageDataset.h"
#include "resources/MeshDisplayGeometry.h"
#include "tools/framework/ToolView.h"
#include "viewport/KRVViewportPickFilter.h"
#include "viewport/MeshDisplayClip.h"
#include "viewport/MeshDisplayNormals.h"
#include "viewport/StructureBatch.h"
#include "viewport/TextureMapping.h"
#include "viewport/WatchedMeshData.h"
#include "views/Annotations2D.h"
#include "views/CursorRequest.h"
#include "views/ImagePlaneWidget.h"
#include "views/InteractorStyleCommon.h"
#include "views/ToolDisplay.h"
#include "views/View2D.h"
#include "views/View2DFreePlaneWidget.h"
#include "views/View3D.h"
#include "views/ViewportLogo.h"
#include "views/VolumeRendering.h"
#include "vtkAddons/MaskOverlayList.h"
#include "vtkAddons/VolumeTransferFunction.h"
#include "volumerender/CursorManager.h"
#include "views/vtkQtEventListener.h"

#include <algorithm>
#include <atomic>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include <QVTKInteractor.h>
#include <vtkActor.h>
#include <vtkBoxRepresentation.h>
#include <vtkCamera.h>
#include <vtkClipClosedSurface.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkMatrixToLinearTransform.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkExecutive.h>
#include <vtkPropPicker.h>
#include <vtkProperty.h>
#include <vtkQImageToImageSource.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>
#include <vtkWorldPointPicker.h>
#include <vtkCellPicker.h>
#include <vtkStaticCellLocator.h>
#include <vtkMapper.h>

#include <cmath>

namespace krv {

namespace {

// Perspective numbers in stepping order. The second array is the first one reversed, so a step
// back undoes a step forward. Entries 3 and 4 are the two free planes, which stepPerspective
// passes over while they are hidden.
const int forwardCycle[5] = {0, 2, 1, 3, 4};
const int backwardCycle[5] = {4, 3, 1, 2, 0};

// Channels come out in the range 0 to 1 that VTK colours use; alpha is left out.
void colourOf(const QColor& c, double rgb[3])
{
    rgb[0] = c.redF();
    rgb[1] = c.greenF();
    rgb[2] = c.blueF();
}

// Applies m to the point in homogeneous form and divides by the resulting w. A w of 0 is replaced
// by 1 so that the division cannot give infinities. The input is copied first, so in and out may
// be the same array.
void mapPoint(vtkMatrix4x4* m, const double in[3], double out[3])
{
    double p[4] = {in[0], in[1], in[2], 1.0}, q[4];
    m->MultiplyPoint(p, q);
    const double w = q[3] != 0 ? q[3] : 1.0;
    for (int i = 0; i < 3; ++i)
        out[i] = q[i] / w;
}

// One count for all viewports of the process. Relaxed order makes each step atomic but orders no
// other memory, so a reader on another thread learns that something changed, not that it can
// already see the change.
std::atomic<std::uint64_t> meshActorChangeCount{0};

// removeActor calls this for props that are not meshes too. A higher count therefore means that
// meshActors may have changed somewhere, while an equal count means that no entry was added or
// removed.
void noteMeshActorChange()
{
    meshActorChangeCount.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

std::uint64_t KRVViewport::meshActorChanges()
{
    return meshActorChangeCount.load(std::memory_order_relaxed);
}

// The kind of view follows from the index and is fixed here together with viewBase, which is what
// lets view2D and view3D use a plain static cast.
KRVViewport::KRVViewport(int index, QObject* parent)
    : Viewport(parent),
      viewportIndex(index),
      type(index == 3 ? View3DType : View2DType),
      eventListener(vtkSmartPointer<vtkQtEventListener>::New()),
      worldPointPicker(vtkSmartPointer<vtkWorldPointPicker>::New()),
      propPicker(vtkSmartPointer<vtkPropPicker>::New()),
      backgroundKind(Background3D::DarkGradient)
{
    setObjectName(QStringLiteral("viewport%1").arg(index));
    // An event filter runs before event() does. It also sees the scene mouse events that event()
    // sends to this same object.
    installEventFilter(new KRVViewportPickFilter(this));
    if (type == View3DType) {
        View3D* v = View3D::New();
        // New hands out an object that already carries one reference. TakeReference adopts it; a
        // plain assignment would add a second one and the view would not be freed with the
        // viewport.
        viewBase.TakeReference(v);
        connect(v, &View3D::planeWindowLevelInteractionUpdated, this,
                &KRVViewport::planeWindowLevelInteractionUpdated);
        v->setNavigationMode(navigation);
        // The overlay layer draws only screen-space props (logo, ruler, tool
        // display); keeping the scene's depth lets world picks read it after
        // a full render instead of the overlay's cleared buffer.
        v->overlayRenderer()->PreserveDepthBufferOn();
        batch = vtkSmartPointer<StructureBatch>::New();
        batch->setRenderer(v->renderer());
        keepBatchInScene();
    } else {
        View2D* v = View2D::New();
        viewBase.TakeReference(v);
        addRenderer(v->maskRendererOf());
        v->setFreePlaneImageProvider(freePlaneProvider);
    }
    addRenderer(viewBase->renderer());
    addRenderer(viewBase->overlayRenderer());
    connect(viewBase, &ViewWidgetBase::requestRenderTargetUpdate, this, &Viewport::requestRenderTargetUpdate);
    connect(viewBase, &ViewWidgetBase::windowLevelInteractionFinished, this,
            &KRVViewport::windowLevelInteractionFinished);
    connect(viewBase, &ViewWidgetBase::windowLevelInteractionStarted, this,
            &KRVViewport::windowLevelInteractionStarted);
    connect(viewBase, &ViewWidgetBase::windowLevelInteractionUpdated, this,
            &KRVViewport::windowLevelInteractionUpdated);
    // VTK calls observers of higher priority first and the default is 0, so this listener comes
    // ahead of observers left at the default. The priority is set before the interactor because
    // observers are registered with the value in force at that time.
    eventListener->SetPriority(0.4f);
    eventListener->setTarget(this);
    eventListener->SetInteractor(viewBase->getInteractor());
    observeStyle();
    // Everything the view itself reports goes through this one list and is sorted out by number in
    // handleVtkEvent. The casts give all entries one type, which a loop over a braced list needs.
    for (unsigned long e : {(unsigned long)(vtkCommand::UserEvent + 3), (unsigned long)(vtkCommand::UserEvent + 1),
                            CursorRequest::VtkEvent, (unsigned long)(vtkCommand::UserEvent + 2),
                            (unsigned long)vtkCommand::StartInteractionEvent,
                            (unsigned long)vtkCommand::EndInteractionEvent})
        observeVtkEvent(viewBase, e);
}

// Teardown goes from the dependents inwards: tool view, cursor requests, batch, listener and
// observers, and the view last, since the earlier steps still use the view or objects that belong
// to it.
KRVViewport::~KRVViewport()
{
    noteMeshActorChange();
    // The tool view first: its teardown still reaches this viewport's slots.
    delete toolViewObject;
    toolViewObject = nullptr;
    // A viewport that goes mid-interaction does not leave the cursor locked.
    if (cursorLocked && CursorManager::exists())
        CursorManager::instance()->setLocked(0);
    // Requests are filed under this pointer, so any left behind would name a viewport that is
    // gone. The manager is asked for again because it may have ended before the viewport.
    if (CursorManager::exists())
        for (int kind : {CursorRequest::KindCamera3d, CursorRequest::KindCrosshair, CursorRequest::KindFreePlane})
            CursorManager::instance()->releaseCursor(kind, this);
    // The batch lets go of its actors and its renderer while the view that owns the renderer is
    // still alive.
    if (batch) {
        batch->clear();
        batch->setRenderer(nullptr);
        batch = nullptr;
    }
    if (viewBase) {
        if (eventListener->GetEnabled())
            eventListener->SetEnabled(0);
        eventListener->SetInteractor(nullptr);
        // The observers call back into this object. They are taken off explicitly because other
        // references may keep the style or the view alive longer than the viewport.
        removeVtkObservers(observedStyle);
        removeVtkObservers(viewBase);
        viewBase->setToolDisplayActor(nullptr);
        viewBase = nullptr;
    }
}

// Doubles as the test for the kind of viewport. While viewBase is set, exactly one of view2D and
// view3D is not null, so code that has ruled out one may use the other without a test.
View2D* KRVViewport::view2D() const
{
    return type == View2DType ? static_cast<View2D*>(viewBase.Get()) : nullptr;
}

View3D* KRVViewport::view3D() const
{
    return type == View3DType ? static_cast<View3D*>(viewBase.Get()) : nullptr;
}

vtkRenderWindowInteractor* KRVViewport::interactor()
{
    return viewBase->getInteractor();
}

int KRVViewport::viewPerspective() const
{
    return viewBase->viewPerspective();
}

// A 3D viewport has no slice axis of its own and reports 2.
int KRVViewport::sliceAxis() const
{
    return view2D() ? view2D()->sliceAxis() : 2;
}

// The result -1 stands for a 3D viewport, which shows no single slice.
int KRVViewport::slicePosition() const
{
    return view2D() ? view2D()->slicePosition() : -1;
}

void KRVViewport::displayPositionOf(QPointF local, double out[2]) const
{
    const QPointF display = widgetToDisplay(local);
    out[0] = display.x();
    out[1] = display.y();
}

bool KRVViewport::worldPositionAt(const double display[2], double world[3])
{
    return pickWorldPosition(display, world);
}

// Moves the InteractionEvent observer to the style the view uses now. The early return for an
// unchanged style matters: a second registration would multiply zoom twice for each event.
void KRVViewport::observeStyle()
{
    vtkObject* style = viewBase->getInteractorStyle();
    if (style == observedStyle.Get())
        return;
    removeVtkObservers(observedStyle);
    observedStyle = style;
    observeVtkEvent(style, vtkCommand::InteractionEvent);
}

// The constructor sets the listener up but does not enable it, so it hears nothing until this is
// called. Calling it again while it is enabled changes nothing.
void KRVViewport::enableEventListener()
{
    if (!eventListener->GetEnabled()) {
        eventListener->SetCurrentRenderer(viewBase->renderer());
        eventListener->SetEnabled(1);
    }
}

// Sends a mouse event back to this object as a scene mouse event and passes the answer on to the
// original. The nested event comes through here again, so sceneTypeOf has to give None for scene
// types, or the calls would not end.
bool KRVViewport::event(QEvent* e)
{
    const QEvent::Type sceneType = SceneMouseEvent::sceneTypeOf(e->type());
    if (sceneType == QEvent::None)
        return Viewport::event(e);
    SceneMouseEvent scene(sceneType, *static_cast<QMouseEvent*>(e), this);
    // Qt events start out accepted. Clearing the flag first means that the original counts as
    // accepted only if a handler takes the scene event explicitly.
    scene.setAccepted(false);
    QCoreApplication::sendEvent(this, &scene);
    e->setAccepted(scene.isAccepted());
    return true;
}

// callData has a different type for each event number: a double factor, an int plane index, seven
// doubles for a camera, or a CursorRequest. The casts rely on the sender keeping to this. The
// result is true for events dealt with here.
bool KRVViewport::handleVtkEvent(vtkObject* caller, unsigned long eventId, void* callData)
{
    if (eventId == vtkCommand::InteractionEvent) {
        // The style reports each zoom step as a factor and zoom is their product: from 1.0, the
        // factors 1.5 and 2 give 3.0. A zero, negative or non-finite factor would spoil the
        // product for all later steps, so it is dropped.
        if (callData) {
            const double f = *static_cast<const double*>(callData);
            if (std::isfinite(f) && f > 0)
                zoom *= f;
        }
        return true;
    }
    // A free plane, 0 or 1, was moved in the view. The 2D representation's points are emitted as
    // they are, while a 3D widget works in plane coordinates and its points go through
    // planeToWorldMatrix first. Receivers thus get the same frame from both kinds, the one
    // setFreePlaneGeometry takes.
    if (eventId == vtkCommand::UserEvent + 2 && callData) {
        const int i = *static_cast<const int*>(callData);
        if (i < 0 || i > 1)
            return false;
        double p1[3], p2[3], origin[3];
        if (View2D* v = view2D(); v && caller == viewBase) {
            if (View2DFreePlaneRepresentation* w = v->freePlaneRepresentation(i)) {
                w->planePoints(origin, p1, p2);
                emit freePlaneMoved(i, p1, p2, origin);
            }
        } else if (View3D* v3 = view3D(); v3 && input) {
            if (ImagePlaneWidget* w = v3->freePlaneWidget(i); w && w->planeToWorldMatrix()) {
                double o[3], a[3], b[3];
                w->GetOrigin(o);
                w->GetPoint1(a);
                w->GetPoint2(b);
                mapPoint(w->planeToWorldMatrix(), o, origin);
                mapPoint(w->planeToWorldMatrix(), a, p1);
                mapPoint(w->planeToWorldMatrix(), b, p2);
                emit freePlaneMoved(i, p1, p2, origin);
            }
        }
        return true;
    }
    if (eventId == ViewWidgetBase::CameraChangedEvent) {
        if (callData) {
            // Position in elements 0 to 2, direction in 3 to 5, view angle in 6.
            const double* d = static_cast<const double*>(callData);
            emit camera3dChanged(d, d + 3, d[6]);
        } else if (View3D* v3 = view3D()) {
            // No data came along, so the camera is read directly. The direction is the unit vector
            // from position to focal point: position (0, 0, 10) and focal point (0, 0, 0) give (0,
            // 0, -1).
            vtkCamera* cam = v3->renderer()->GetActiveCamera();
            double pos[3], focal[3], dir[3];
            cam->GetPosition(pos);
            cam->GetFocalPoint(focal);
            for (int k = 0; k < 3; ++k)
                dir[k] = focal[k] - pos[k];
            vtkMath::Normalize(dir);
            emit camera3dChanged(pos, dir, cam->GetViewAngle());
        }
        return true;
    }
    if (eventId == vtkCommand::StartInteractionEvent || eventId == vtkCommand::EndInteractionEvent) {
        // While an interaction runs in the view the cursor stays what it was at its start.
        const bool lock = eventId == vtkCommand::StartInteractionEvent;
        // Acting only on a change gives one setLocked call for each start and end, even if an
        // event is repeated. An unlock is passed on only while the manager exists.
        if (lock != cursorLocked && (lock || CursorManager::exists())) {
            cursorLocked = lock;
            CursorManager::instance()->setLocked(lock ? 1 : 0);
        }
        return true;
    }
    if (eventId == CursorRequest::VtkEvent) {
        CursorManager* manager = CursorManager::instance();
        const auto* request = static_cast<const CursorRequest*>(callData);
        // A 2D view sends its wish with the event: StateNone withdraws the request of that kind,
        // any other state files it. A 3D viewport instead gives up both cursors that belong to
        // slice views, whatever the event carries.
        if (view2D() && request) {
            if (request->state == CursorRequest::StateNone)
                manager->releaseCursor(request->kind, this);
            else
                manager->requestCursor(request->kind, this, request->state);
        } else if (!view2D()) {
            manager->releaseCursor(CursorRequest::KindFreePlane, this);
            manager->releaseCursor(CursorRequest::KindCrosshair, this);
        }
        return true;
    }
    return false;
}

// ---- display slots -------------------------------------------------------

void KRVViewport::holdUpdates()
{
    // Holds nest. Two holds, three calls of update and two releases lead to a single request, sent
    // by the second release.
    ++updateHolds;
}

void KRVViewport::releaseUpdates()
{
    // A release without a hold stops at the first test and leaves the count at 0. With an outer
    // hold still open, updateDue stays set for the last release. The count has reached 0 before
    // update is called, so that call goes through.
    if (updateHolds > 0 && --updateHolds == 0 && updateDue) {
        updateDue = false;
        update();
    }
}

// Slots that emit requestRenderTargetUpdate themselves bypass both the hold count and the camera
// preparation below, so a change that moves or resizes something in 3D belongs here.
void KRVViewport::update()
{
    if (updateHolds > 0) {
        updateDue = true;
        return;
    }
    if (View3D* v = view3D()) {
        // The clipping range has to enclose the props as they are now, or parts of them would be
        // cut off. Lights that follow the camera are moved along before the frame is asked for.
        v->renderer()->ResetCameraClippingRange();
        v->renderer()->UpdateLightsGeometryToFollowCamera();
    }
    emit requestRenderTargetUpdate();
}

// The view is switched before the signal goes out, so receivers that ask for the perspective get
// the new one. In 3D the view is left as it is, but the signal is sent and zoom starts again at 1
// all the same.
void KRVViewport::setViewPerspective(int perspective)
{
    if (View2D* v = view2D())
        v->setViewPerspective(perspective);
    emit viewPerspectiveChanged(perspective, viewportIndex);
    zoom = 1.0;
    update();
}

void KRVViewport::incrementViewPerspective()
{
    stepPerspective(forwardCycle);
}

void KRVViewport::decrementViewPerspective()
{
    stepPerspective(backwardCycle);
}

// Saves the camera of the perspective being left, goes to the next one in the cycle that can be
// shown, and puts back the camera saved for it, if there is one. Example for the forward cycle:
// from 1, with the first free plane hidden and the second visible, 3 is skipped and 4 is taken.
void KRVViewport::stepPerspective(const int* cycle)
{
    View2D* v = view2D();
    if (!v)
        return;
    const int c = v->viewPerspective();
    // A perspective that is not in the cycle has no neighbour, so the step ends before anything is
    // saved or changed.
    const int* at = std::find(cycle, cycle + 5, c);
    if (at == cycle + 5)
        return;
    CameraRecord& record = perspectiveCameras[c];
    record.parallelScale = v->parallelScale();
    v->cameraPlacement(record.position, record.focalPoint);
    const int start = int(at - cycle);
    // Starting at 1 and ending at 4 tries each other entry once and leaves out the current one.
    // The remainder wraps round the end: forward from 4, at place 4, the next place is 5 % 5 = 0,
    // which is perspective 0.
    for (int k = 1; k < 5; ++k) {
        const int p = cycle[(start + k) % 5];
        if ((p == 3 && !v->isFreePlaneVisible(0)) || (p == 4 && !v->isFreePlaneVisible(1)))
            continue;
        setViewPerspective(p);
        // The saved camera is applied after the switch, so that it has the last word over any
        // camera the switch sets up. A record without a positive scale is ignored.
        const auto stored = perspectiveCameras.constFind(p);
        if (stored != perspectiveCameras.constEnd() && stored->parallelScale > 0) {
            v->setParallelScale(stored->parallelScale);
            v->setCameraPlacement(stored->position, stored->focalPoint);
        }
        update();
        return;
    }
    update();
}

// Saved cameras fit the geometry of the former dataset, so they are dropped. A 3D viewport only
// records the pointer here and later tests it for null before it reports or moves a free plane.
void KRVViewport::setInput(const vorl::ImageDataset* dataset, bool resetWindowLevel)
{
    input = dataset;
    perspectiveCameras.clear();
    if (View2D* v = view2D()) {
        v->setInput(dataset, resetWindowLevel);
        update();
    }
}

void KRVViewport::setVoxelInterpolation(int mode)
{
    viewBase->setVoxelInterpolation(mode);
    emit requestRenderTargetUpdate();
}

void KRVViewport::setDisplayWorldCoords(bool on)
{
    if (View2D* v = view2D()) {
        v->annotations()->setDisplayWorldCoordinates(on);
        emit requestRenderTargetUpdate();
    }
}

// A 2D view also loses its pan and zoom here, even if the profile is the one already set.
void KRVViewport::setProfile(int profileId)
{
    viewBase->setProfile(profileId);
    if (View2D* v = view2D()) {
        v->annotations()->setMedicalProfile(profileId == 0);
        v->resetPanZoom();
    }
    update();
}

void KRVViewport::setDisplayBoundingBox(bool on)
{
    if (View3D* v = view3D()) {
        v->setDisplayBoundingBox(on);
        update();
    }
}

void KRVViewport::setDisplayAnnotations(bool on)
{
    if (View2D* v = view2D()) {
        v->annotations()->setTextVisible(on);
        v->setDisplayAnnotations(on);
        v->annotations()->setOrientationShown(on);
        update();
    } else if (View3D* v3 = view3D()) {
        v3->setDisplayAnnotations(on);
    }
}

// Fetches the three shades again from ColorManager, so it has to be called after the stored colour
// has changed. It asks for no frame itself.
void KRVViewport::updateAnnotationColor()
{
    double rgb[3];
    colourOf(ColorManager::getStoredAnnotationColor(), rgb);
    viewBase->setAnnotationColor(rgb);
    colourOf(ColorManager::getDarkerAnnotationColor(), rgb);
    viewBase->setDarkerAnnotationColor(rgb);
    colourOf(ColorManager::getLighterAnnotationColor(), rgb);
    viewBase->setLighterAnnotationColor(rgb);
}

void KRVViewport::setAlignedPlaneVisible(int plane, bool visible)
{
    if (View3D* v = view3D())
        v->setAlignedPlaneVisible(plane, visible);
    update();
}

void KRVViewport::setFreePlaneVisible(int index, bool visible)
{
    viewBase->setFreePlaneVisible(index, visible);
    update();
}

// Takes world coordinates in both kinds of viewport. For the 3D widget it does the reverse of
// handleVtkEvent: with a planeToWorldMatrix that shifts by (10, 0, 0), the world point (12, 0, 0)
// becomes the plane point (2, 0, 0).
void KRVViewport::setFreePlaneGeometry(int index, const double* p1, const double* p2, const double* origin)
{
    if (view2D()) {
        viewBase->setFreePlaneGeometry(index, p1, p2, origin);
        return;
    }
    View3D* v = view3D();
    if (!input || index < 0 || index > 1)
        return;
    // A widget without a matrix has no relation to world space yet, so its plane stays where it
    // is.
    ImagePlaneWidget* w = v->freePlaneWidget(index);
    if (!w || !w->planeToWorldMatrix())
        return;
    vtkNew<vtkMatrix4x4> worldToPlane;
    vtkMatrix4x4::Invert(w->planeToWorldMatrix(), worldToPlane);
    double a[3], b[3], o[3];
    mapPoint(worldToPlane, p1, a);
    mapPoint(worldToPlane, p2, b);
    mapPoint(worldToPlane, origin, o);
    v->setFreePlaneGeometry(index, a, b, o);
}

void KRVViewport::setClippingPlanes(bool on)
{
    if (View3D* v = view3D()) {
        v->setClippingPlanes(on);
        update();
    }
}

void KRVViewport::updateClipingPlanes()
{
    if (View3D* v = view3D())
        v->applyClipping();
}

// The kind is kept in a 2D viewport too. showLogo reads it to choose the picture, so a logo
// already shown changes over only at the next showLogo.
void KRVViewport::setBackground3D(Background3D kind)
{
    backgroundKind = kind;
    if (View3D* v = view3D()) {
        v->setBackground3D(kind);
        update();
    }
}

void KRVViewport::setWindowLevel(double window, double level)
{
    viewBase->setWindowLevel(window, level);
    emit requestRenderTargetUpdate();
}

// Makes the values the default and then resets to that default, so that they apply at once and a
// later resetWindowLevel comes back to them. setWindowLevel, in contrast, does not touch the
// default.
void KRVViewport::applyWindowLevel(double window, double level, bool isHU)
{
    viewBase->setDefaultWindowLevel(window, level, isHU);
    viewBase->resetWindowLevel();
    update();
}

// The test covers calls that arrive while the viewport is being destroyed, after viewBase was
// released.
void KRVViewport::detachCrosshair()
{
    if (viewBase)
        viewBase->setCrosshair(nullptr);
}

void KRVViewport::resetWindowLevel()
{
    viewBase->resetWindowLevel();
    update();
}

void KRVViewport::setPlaneWindowLevel(double window, double level)
{
    if (View3D* v = view3D())
        v->setPlaneWindowLevel(window, level);
}

void KRVViewport::set3DWorldCoordinatesSystem(bool on)
{
    if (View3D* v = view3D()) {
        v->set3DWorldCoordinatesSystem(on);
        update();
    }
}

void KRVViewport::toggleViewRenderer(bool on)
{
    if (View2D* v = view2D())
        v->setImageVisible(on);
}

// A view without volume rendering is allowed; then the setting reaches the view alone.
void KRVViewport::setVolumeWindowLevelOn(bool on)
{
    if (View3D* v = view3D()) {
        if (VolumeRendering* vr = v->volumeRendering())
            vr->setSwitch(0, on);
        v->setVolumeWindowLevelOn(on);
        update();
    }
}

void KRVViewport::setVolumeRenderDataset(const vorl::ImageDataset* image, bool forceUpdate)
{
    if (View3D* v = view3D()) {
        v->setVolumeRenderDataset(image, forceUpdate);
        // Applying the current mode again gives the view the same navigation as before the dataset
        // change, and moves the style observer if the interactor style was exchanged.
        setNavigationMode(navigation);
    }
}

void KRVViewport::enableMeshClipping(bool on)
{
    if (View3D* v = view3D())
        v->enableMeshClipping(on);
}

void KRVViewport::enableClippedSurfaceClosing(bool on)
{
    if (View3D* v = view3D())
        v->enableClippedSurfaceClosing(on);
}

void KRVViewport::enableOrientationWidget(bool on)
{
    if (View3D* v = view3D()) {
        v->enableOrientationWidget(on);
        update();
    }
}

// Starts the gathered zoom factor again at 1 along with the view. The argument matters in 3D only.
void KRVViewport::reset(bool paraxial)
{
    zoom = 1.0;
    if (View2D* v = view2D())
        v->resetPanZoom();
    else
        view3D()->reset(true, paraxial);
    update();
}

void KRVViewport::showLogo()
{
    View3D* v = view3D();
    if (!v) {
        emit requestRenderTargetUpdate();
        return;
    }
    const bool dark = backgroundKind == Background3D::DarkGradient || backgroundKind == Background3D::Black;
    // A new logo is made if there is none yet or if the background has gone from dark to light or
    // back. A change from DarkGradient to Black keeps the present one, since both count as dark.
    if (dark != logoOnDarkBackground || !v->logoActor()) {
        vtkNew<ViewportLogo> logo;
        const QImage picture(dark ? QStringLiteral(":/images/logo.png") : QStringLiteral(":/images/logo_dark.png"));
        // If the picture cannot be loaded, the logo is installed without an image. The visibility
        // call further down therefore still finds an actor.
        if (!picture.isNull()) {
            vtkNew<vtkQImageToImageSource> source;
            source->SetQImage(const_cast<QImage*>(&picture));
            source->Update();
            vtkNew<vtkImageData> image;
            // The source works on the local picture. The deep copy makes the image independent of
            // both, as neither exists any more when the logo is drawn.
            image->DeepCopy(source->GetOutput());
            logo->setImage(image);
        }
        v->setLogoActor(logo);
        logo->setPlacement(0);
        logoOnDarkBackground = dark;
    }
    v->logoActor()->SetVisibility(1);
    emit requestRenderTargetUpdate();
}

void KRVViewport::hideLogo()
{
    View3D* v = view3D();
    if (!v)
        return;
    if (vtkProp* logo = v->logoActor())
        logo->SetVisibility(0);
    emit requestRenderTargetUpdate();
}

void KRVViewport::setCamera3d(const double* pos, const double* dir, double viewAngle)
{
    // A viewport's own camera report must not move its camera again.
    if (sender() == this)
        return;
    viewBase->setCamera3d(pos, dir, viewAngle);
}

void KRVViewport::updateCamera3d()
{
    viewBase->updateCamera3d();
}

void KRVViewport::setNavigationMode(int mode)
{
    // Changing the mode can exchange the interactor style, so observeStyle has to follow, or zoom
    // factors would be listened for on the old style. The mode is remembered because
    // setVolumeRenderDataset applies it again.
    viewBase->setNavigationMode(mode);
    navigation = mode;
    observeStyle();
}

void KRVViewport::setFreePlaneImageProvider(FreePlaneImageProvider provider)
{
    freePlaneProvider = std::move(provider);
    if (View2D* v = view2D())
        v->setFreePlaneImageProvider(freePlaneProvider);
}

void KRVViewport::updateFreePlaneImage(int index)
{
    if (View2D* v = view2D())
        v->updateFreePlaneImage(index);
}

void KRVViewport::setFreePlaneRightButtonSlicing(bool on)
{
    if (View3D* v = view3D()) {
        v->setFreePlaneRightButtonSlicing(on);
        update();
    }
}

void KRVViewport::setWindowLevelInteractionScale(double scale)
{
    viewBase->setWindowLevelInteractionScale(scale);
}

void KRVViewport::refreshVolumeRenderer(const VolumeRendererState& state)
{
    refreshVolumeRenderer(state, VolumeRefreshRequest());
}

void KRVViewport::refreshVolumeRenderer(const VolumeRendererState& state, const VolumeRefreshRequest& request)
{
    // A 2D viewport ignores the state altogether, including the value kept in volumePick.
    if (View3D* v = view3D()) {
        v->refreshVolumeRenderer(state, request);
        v->setVolumeWindowLevelOn(state.windowLevelFunctionOn);
        volumePick = state.chainSwitchA;
    }
}

void KRVViewport::updateVolumeMask(const vorl::ImageDataset* mask)
{
    if (View3D* v = view3D())
        v->updateVolumeMask(mask);
}

void KRVViewport::updateMaterial(vtkSmartPointer<VolumeTransferFunction> function)
{
    if (View3D* v = view3D())
        v->updateMaterial(function);
}

void KRVViewport::previewTransferFunction(vtkSmartPointer<VolumeTransferFunction> function, bool smooth)
{
    if (View3D* v = view3D())
        v->previewTransferFunction(function, smooth);
}

void KRVViewport::setMaskDatasetBlending(bool on)
{
    if (View3D* v = view3D())
        v->setMaskDatasetBlending(on);
}

void KRVViewport::setHighQualityRendering(bool on)
{
    if (View3D* v = view3D())
        v->setHighQualityRendering(on);
}

void KRVViewport::setEndoscopyKeys(const std::string& left, const std::string& right, const std::string& up,
                                   const std::string& down)
{
    if (View3D* v = view3D())
        v->setEndoscopyKeys(left, right, up, down);
}

void KRVViewport::setEndoscopyMovementSpeed(double speed)
{
    if (View3D* v = view3D())
        v->setEndoscopyMovementSpeed(speed);
}

void KRVViewport::setEndoscopyRollSpeed(double speed)
{
    if (View3D* v = view3D())
        v->setEndoscopyRollSpeed(speed);
}

void KRVViewport::setEndoscopyInversion(bool wheel, bool horizontal, bool vertical)
{
    if (View3D* v = view3D())
        v->setEndoscopyInversion(wheel, horizontal, vertical);
}

// Can be called at any time, as a window/level drag also happens in views without volume rendering
// or without a chain, where there is nothing to restart.
void KRVViewport::restartChain()
{
    View3D* v = view3D();
    if (v && v->volumeRendering() && v->volumeRendering()->hasChain())
        v->volumeRendering()->restartComputation(false);
}

// To be called once for each viewport. Qt makes a new connection for each lambda it is given, so a
// second call would restart the chain twice for every signal.
void KRVViewport::connectViewSignals()
{
    if (!view3D())
        return;
    // A window/level drag recomputes the volume stages as it goes and once more at its end.
    connect(this, &KRVViewport::windowLevelInteractionUpdated, this, [this]() { restartChain(); });
    connect(this, &KRVViewport::windowLevelInteractionFinished, this, [this]() { restartChain(); });
}

// ---- viewport state ------------------------------------------------------

ViewportState KRVViewport::viewportState()
{
    // Only the fields for this kind of viewport are filled, plus window, level and zoomFactor for
    // both; the others keep their defaults. applyViewportState reads back the same groups.
    ViewportState s;
    s.viewportMode = type;
    if (View2D* v = view2D()) {
        s.viewMode = v->viewPerspective();
        s.slice = v->slicePosition();
        s.zoom = v->parallelScale();
        v->cameraPlacement(s.camPos.data(), s.lookAt.data());
    } else {
        View3D* v3 = view3D();
        vtkCamera* cam = v3->renderer()->GetActiveCamera();
        cam->GetPosition(s.camPos.data());
        cam->GetFocalPoint(s.lookAt.data());
        cam->GetViewUp(s.up.data());
        s.viewAngle = cam->GetViewAngle();
        for (int i = 0; i < 2; ++i)
            if (ImagePlaneWidget* w = v3->freePlaneWidget(i)) {
                // These points stay in the widget's own plane coordinates, unlike those in
                // freePlaneMoved. applyViewportState writes them back without mapping, so the two
                // have to stay alike.
                w->GetOrigin(s.freePlaneCenter[i]);
                w->GetPoint1(s.freePlanePoint1[i]);
                w->GetPoint2(s.freePlanePoint2[i]);
            }
        if (vtkBoxRepresentation* box = v3->clippingBoxRepresentation()) {
            vtkNew<vtkTransform> t;
            box->GetTransform(t);
            // The matrix is stored row by row. It describes the box relative to the bounds it was
            // placed with, not its absolute corners.
            const double* m = t->GetMatrix()->GetData();
            for (int k = 0; k < 16; ++k)
                s.clippingTransform[k] = m[k];
        }
        for (int i = 0; i < 4; ++i)
            v3->planeWindowLevelValues(i, s.planeWindow[i], s.planeLevel[i]);
    }
    viewBase->getWindowLevel(s.colorWindow, s.colorLevel);
    s.zoomFactor = zoom;
    return s;
}

// Expects a state taken from a viewport of the same kind, since viewportMode is not compared with
// type. Unusable camera values are passed over one group at a time, so the rest of the state still
// applies.
void KRVViewport::applyViewportState(const ViewportState& s)
{
    double q[4], distance = 0;
    if (View2D* v = view2D()) {
        // The slice number belongs to the saved perspective, so the perspective goes first. Scale
        // and camera follow, so that the switch cannot overwrite them.
        v->setViewPerspective(s.viewMode);
        v->setSlice(s.slice);
        if (std::isfinite(s.zoom) && s.zoom > 0)
            v->setParallelScale(s.zoom);
        // A camera placed on its own look-at point has no viewing direction. Position and look-at
        // both at (0, 0, 0) give a norm of 0, and the view keeps the camera it has.
        const double d[3] = {s.camPos[0] - s.lookAt[0], s.camPos[1] - s.lookAt[1], s.camPos[2] - s.lookAt[2]};
        if (std::isfinite(vtkMath::Norm(d)) && vtkMath::Norm(d) > 0)
            v->setCameraPlacement(s.camPos.data(), s.lookAt.data());
    } else {
        View3D* v3 = view3D();
        vtkCamera* cam = v3->renderer()->GetActiveCamera();
        // Only a camera with an orientation is applied: a zero or NaN one would
        // leave the view unusable.
        if (ViewportState::cameraOrientation(s.camPos, s.lookAt, s.up, q, distance)) {
            cam->SetPosition(s.camPos.data());
            cam->SetFocalPoint(s.lookAt.data());
            cam->SetViewUp(s.up.data());
            // The angle is tested on its own: one at or beyond 0 or 180 degrees gives no
            // perspective and is left out, while position and orientation have already been
            // applied.
            if (s.viewAngle > 0 && s.viewAngle < 180)
                cam->SetViewAngle(s.viewAngle);
        }
        for (int i = 0; i < 2; ++i)
            if (ImagePlaneWidget* w = v3->freePlaneWidget(i)) {
                w->SetOrigin(const_cast<double*>(s.freePlaneCenter[i]));
                w->SetPoint1(const_cast<double*>(s.freePlanePoint1[i]));
                w->SetPoint2(const_cast<double*>(s.freePlanePoint2[i]));
                // The three points take effect as one plane only with this call. The event then
                // tells the widget's observers of the new position, as if the plane had been
                // dragged there.
                w->UpdatePlacement();
                w->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
            }
        if (vtkBoxRepresentation* box = v3->clippingBoxRepresentation()) {
            vtkNew<vtkTransform> t;
            // The transform is relative to the bounds the box was placed with, so the saved box
            // comes back only if the present box was placed around the same bounds.
            t->SetMatrix(s.clippingTransform);
            box->SetPlaceFactor(1.0);
            box->SetTransform(t);
            box->Modified();
        }
        // Comes after the box has moved, so that the clipping takes up the restored position.
        v3->applyClipping();
        v3->setPlaneWindowLevel(s.planeWindow[0], s.planeLevel[0]);
        // The direction keeps its full length here, whereas handleVtkEvent sends a unit vector
        // when it reads the camera. Receivers of camera3dChanged should therefore not count on
        // length 1.
        double dir[3] = {s.lookAt[0] - s.camPos[0], s.lookAt[1] - s.camPos[1], s.lookAt[2] - s.camPos[2]};
        emit camera3dChanged(s.camPos.data(), dir, s.viewAngle);
    }
    emit viewportGeometryChanged(Viewport::rect, this);
    viewBase->setWindowLevel(s.colorWindow, s.colorLevel);
    zoom = s.zoomFactor;
    update();
    // Sent last, when camera, window, level and zoom are all in place for whoever reads them in
    // response.
    emit stateRestored();
}

// Leaves the viewport usable for the next dataset. In 3D the chain is reset before the view loses
// its input, and the batch is put back last because removeAllActors takes it out with everything
// else.
void KRVViewport::clearScene()
{
    perspectiveCameras.clear();
    if (View2D* v = view2D()) {
        v->maskOverlays()->clear();
        v->annotations()->setDicomTexts({}, {}, {}, {}, {}, {}, {});
    } else if (View3D* v3 = view3D()) {
        if (VolumeRendering* vr = v3->volumeRendering(); vr && vr->hasChain())
            vr->resetChain();
        v3->setInput(nullptr);
        v3->removeAllActors();
        keepBatchInScene();
    }
    // Actors that left the scene may be freed by now, so the pointers to them go as well.
    // Otherwise the next setPreviewMesh would try to remove an actor that no longer exists.
    previewActor = nullptr;
    actors.clear();
    meshActors.clear();
    noteMeshActorChange();
}

// ---- props, overlays, meshes ---------------------------------------------

void KRVViewport::addActor(vtkProp* actor, int layer)
{
    // A null actor is ignored. In 2D, layer 0 is the scene and layer 1 the overlay; a 3D view
    // takes the actor whatever the layer.
    if (!actor)
        return;
    if (View2D* v = view2D()) {
        if (layer == 0)
            v->renderer()->AddViewProp(actor);
        else if (layer == 1)
            v->overlayRenderer()->AddViewProp(actor);
    } else {
        view3D()->addActor(actor);
    }
    update();
    actors.append(actor);
}

// Serves for meshes and other props alike. The caller need not know the layer: in 2D both
// renderers are asked, and one that does not hold the prop does nothing.
void KRVViewport::removeActor(vtkProp* actor)
{
    noteMeshActorChange();
    if (View2D* v = view2D()) {
        v->overlayRenderer()->RemoveViewProp(actor);
        v->renderer()->RemoveViewProp(actor);
        update();
    } else {
        // The batch has to let go before the view does, because the view may hold the last
        // reference. Props that are not a vtkActor cannot be in the batch, and the cast gives null
        // for them.
        if (auto* structure = vtkActor::SafeDownCast(actor); structure && batch)
            batch->remove(structure);
        view3D()->removeActor(actor);
    }
    // The actor may be freed from here on, so below its address is compared but not followed.
    actors.removeOne(actor);
    // The view held the only reference: an entry left here would point at a
    // freed actor the next time its mesh is shown, placed or picked.
    for (auto it = meshActors.begin(); it != meshActors.end();)
        it = it.value() == actor ? meshActors.erase(it) : std::next(it);
}

void KRVViewport::removeAllActors()
{
    noteMeshActorChange();
    if (View2D* v = view2D()) {
        v->renderer()->RemoveAllViewProps();
        update();
    } else {
        view3D()->removeAllActors();
        keepBatchInScene();
    }
    actors.clear();
    meshActors.clear();
    // The preview was among the props removed, so its pointer has to go too before the next
    // setPreviewMesh.
    previewActor = nullptr;
}

void KRVViewport::keepBatchInScene()
{
    // Removing every prop of the view takes the batch with it.
    if (!batch || !view3D())
        return;
    // The actors it drew have left the scene with the others, so the batch must not go on drawing
    // them. When the constructor calls this, the batch is still empty and is only added.
    batch->clear();
    vtkRenderer* r = view3D()->renderer();
    if (!r->GetViewProps()->IsItemPresent(batch))
        r->AddViewProp(batch);
}

// Without a batch, as in 2D, or with the same setting this does nothing and asks for no frame.
void KRVViewport::setStructureBatching(bool on)
{
    if (!batch || batch->isEnabled() == on)
        return;
    batch->setEnabled(on);
    update();
}

void KRVViewport::setLineWidth(int width)
{
    lineWidthValue = width;
    viewBase->setLineWidth(width);
    // Annotations already in the view take the new width as well. A negative width becomes 0
    // before the conversion, as -1 turned into unsigned would be a huge number.
    for (vtkProp* p : actors)
        if (auto* a = dynamic_cast<AnnotationActor*>(p))
            a->setLineWidth(unsigned(std::max(0, width)));
    update();
}

void KRVViewport::addOverlay(const vorl::ImageDataset* ds, QMap<int, QColor> colors, double opacity)
{
    addOverlayOf(ds, colors, opacity, true);
}

// With followsMaskSwitch set to false the overlay stays visible when showAllOverlays hides the
// others; setToolView uses this for tool previews. The overlay is built for the slice shown at the
// moment and in the embedding of the view's input, so nothing is added until there is an input.
void KRVViewport::addOverlayOf(const vorl::ImageDataset* ds, const QMap<int, QColor>& colors, double opacity,
                               bool followsMaskSwitch)
{
    View2D* v = view2D();
    if (!v || !ds || ds->isEmpty() || !v->inputEmbedding())
        return;
    v->maskOverlays()->addOverlay(ds, v->sliceAxis(), v->slicePosition(), *v->inputEmbedding(), followsMaskSwitch);
    v->maskOverlays()->setOverlayColors(ds, colors, opacity);
    update();
}

void KRVViewport::removeOverlay(const vorl::ImageDataset* ds)
{
    if (View2D* v = view2D())
        v->maskOverlays()->removeOverlay(ds);
}

void KRVViewport::updateOverlay(const vorl::ImageDataset* ds)
{
    if (View2D* v = view2D()) {
        v->maskOverlays()->updateOverlay(ds);
        emit requestRenderTargetUpdate();
    }
}

void KRVViewport::setOverlayVisible(const vorl::ImageDataset* ds, bool visible)
{
    if (View2D* v = view2D())
        v->maskOverlays()->setOverlayVisible(ds, visible);
}

bool KRVViewport::containsOverlay(const vorl::ImageDataset* ds) const
{
    View2D* v = view2D();
    return v && v->maskOverlays()->containsOverlay(ds);
}

// An overlay that is not in the list counts as not visible, and so does every overlay in a 3D
// viewport.
bool KRVViewport::isOverlayVisible(const vorl::ImageDataset* ds) const
{
    View2D* v = view2D();
    const MaskOverlayList::Overlay* overlay = v ? v->maskOverlays()->findOverlay(ds) : nullptr;
    return overlay && overlay->visible;
}

void KRVViewport::showAllOverlays(bool shown)
{
    if (View2D* v = view2D())
        v->maskOverlays()->setOverlaysShown(shown);
}

void KRVViewport::setOverlayOrder(const QVector<const vorl::ImageDataset*>& order)
{
    if (View2D* v = view2D())
        v->maskOverlays()->setOverlayOrder(std::vector<const vorl::ImageDataset*>(order.begin(), order.end()));
    emit requestRenderTargetUpdate();
}

const vorl::ImageDataset* KRVViewport::pickMaskAtWorldPos(const double* worldPos, bool allowInvisible)
{
    View2D* v = view2D();
    return v && worldPos ? v->maskOverlays()->pickMaskAtWorldPos(worldPos, allowInvisible) : nullptr;
}

// Switching off discards the display instead of hiding it, and switching on again builds one with
// the icon stored at that time. An icon set while a display exists therefore shows only after off
// and on.
void KRVViewport::toggleToolDisplays(bool on)
{
    if (!on) {
        viewBase->setToolDisplayActor(nullptr);
        return;
    }
    if (!viewBase->toolDisplayActor()) {
        vtkNew<ToolDisplay> display;
        display->setIcon(toolIcon);
        viewBase->setToolDisplayActor(display);
    }
    viewBase->toolDisplayActor()->SetVisibility(1);
    emit requestRenderTargetUpdate();
}

void KRVViewport::setToolIcon(vtkSmartPointer<vtkImageData> icon)
{
    toolIcon = icon;
}

// Builds the chain source, clip, normals, mapper and actor for one poly data, then records the
// actor everywhere it is looked up. It returns null in 2D, for null poly data, or if no mapper can
// be made. These tests come before an earlier mesh is removed, so a failed call leaves that one in
// place.
vtkSmartPointer<vtkActor> KRVViewport::addMesh(vtkSmartPointer<vtkPolyData> polyData)
{
    View3D* v = view3D();
    if (!polyData || !meshMapperFactory || !v)
        return nullptr;
    vtkSmartPointer<vtkPolyDataMapper> mapper = meshMapperFactory();
    if (!mapper)
        return nullptr;
    // A second mesh for the same poly data replaces the first, which would
    // otherwise stay in the view with no way to remove it.
    if (vtkActor* old = meshActors.value(polyData.Get(), nullptr))
        removeActor(old);
    auto actor = vtkSmartPointer<vtkActor>::New();
    // While no plane cuts the mesh, both stages pass on the geometry that
    // the mesh's maker prepared off the GUI thread, if it did.
    vtkSmartPointer<vtkClipClosedSurface> clip = vtkSmartPointer<MeshDisplayClip>::New();
    MeshDisplayGeometry::setUpClip(clip);
    // The mesh and the mapper's input tell their change times through
    // watches: the batch and the render window ask them in every frame.
    vtkNew<WatchedProducer> source;
    source->SetOutput(polyData);
    clip->SetInputConnection(source->GetOutputPort());
    vtkNew<MeshDisplayNormals> normals;
    normals->SetInputConnection(clip->GetOutputPort());
    MeshDisplayGeometry::setUpNormals(normals);
    vtkNew<WatchedPolyData> withNormals;
    // Puts the watched object in place of the filter's own output. This has to happen before the
    // mapper is connected and the filter runs, so that the mapper reads the watched object.
    normals->GetExecutive()->SetOutputData(0, withNormals);
    mapper->SetInputConnection(normals->GetOutputPort());
    actor->SetMapper(mapper);
    // The clip filter is handed over with the actor so that the view can cut this mesh later
    // without searching its pipeline.
    v->addMesh(actor, clip);
    if (batch)
        batch->add(actor);
    update();
    actors.append(actor);
    // The key is a bare address. It stays valid while the actor exists, because the source at the
    // head of the actor's pipeline holds a reference to the poly data.
    meshActors[polyData.Get()] = actor;
    noteMeshActorChange();
    return actor;
}

// Poly data without an actor here is ignored. The actor pointer is read before the entry is
// erased, as removeActor still needs it.
void KRVViewport::removeMesh(vtkSmartPointer<vtkPolyData> polyData)
{
    vtkActor* actor = meshActors.value(polyData.Get(), nullptr);
    if (!actor)
        return;
    meshActors.remove(polyData.Get());
    removeActor(actor);
}

// Shows at most one preview, and null only takes the present one away. The preview is an ordinary
// entry in meshActors: if the same poly data is already shown as a mesh, addMesh replaces that
// actor by the preview's.
void KRVViewport::setPreviewMesh(vtkSmartPointer<vtkPolyData> polyData)
{
    if (previewActor) {
        removeActor(previewActor);
        previewActor = nullptr;
    }
    if (polyData) {
        previewActor = addMesh(polyData);
        update();
    }
}

// Shows, hides, colours and places a mesh. Its actor is made at the first visible call, so a mesh
// that has been hidden from the start costs no pipeline.
void KRVViewport::setMeshProperties(vtkPolyData* polyData, const MeshProperties& p)
{
    if (!view3D() || !polyData)
        return;
    vtkActor* actor = meshActors.value(polyData, nullptr);
    if (!p.visible) {
        if (actor)
            actor->SetVisibility(0);
        return;
    }
    const bool shownFirst = !actor;
    if (!actor)
        actor = addMesh(polyData);
    if (!actor)
        return;
    // An invalid colour becomes opaque white. The alpha channel serves as opacity: 128 of 255
    // gives about 0.5.
    const QColor c = p.color.isValid() ? p.color : QColor(255, 255, 255);
    actor->GetProperty()->SetColor(c.redF(), c.greenF(), c.blueF());
    actor->GetProperty()->SetOpacity(c.alphaF());
    actor->SetVisibility(1);
    placeMeshActor(actor, p.transform);
    if (auto* mapper = TextureMapping::SafeDownCast(actor->GetMapper()))
        mapper->setMeshProperties(actor, p);
    // Done once, for an actor made in this call, and only after colour, visibility and place are
    // set, so that the view takes the mesh in as it will be shown.
    if (shownFirst)
        view3D()->takeInMesh(actor);
    update();
}

// Moves many meshes with at most one update at the end. Entries that lead to no actor are skipped.
// An actor should be named once per call, because all comparisons are made against the matrices as
// they were before the first write.
void KRVViewport::setMeshPlaces(const std::vector<MeshPlace>& places)
{
    if (!view3D())
        return;
    // The matrices are all found and compared first, then written: each
    // write marks its matrix modified (an atomic step), which would keep
    // the reads of the next actors' matrices from overlapping with it.
    placeTargets.resize(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const MeshPlace& place = places[i];
        PlaceTarget& target = placeTargets[i];
        target.actor = place.actor      ? place.actor
                       : place.polyData ? meshActors.value(place.polyData, nullptr)
                                        : nullptr;
        target.matrix = target.actor ? placedMatrix(target.actor) : nullptr;
        // All 16 elements have to match exactly. An actor without a matrix counts as different and
        // so gets its first place below.
        target.same = target.matrix && std::equal(place.transform, place.transform + 16, &target.matrix->Element[0][0]);
    }
    // Hidden meshes take their place unseen: nothing shown changes.
    bool shownMoved = false;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const PlaceTarget& target = placeTargets[i];
        if (!target.actor || target.same)
            continue;
        placeMeshActor(target.actor, target.matrix, places[i].transform);
        shownMoved = shownMoved || target.actor->GetVisibility();
    }
    if (shownMoved)
        update();
}

vtkMatrix4x4* KRVViewport::placedMatrix(vtkActor* actor)
{
    // The matrix given is the input of the transform VTK wraps it in; read
    // there, without the transform's update (and its lock).
    auto* wrapper = vtkMatrixToLinearTransform::SafeDownCast(actor->GetUserTransform());
    // Without the wrapper this gives null for an actor that has not been placed yet, which
    // placeMeshActor takes as the sign to create a matrix.
    return wrapper ? wrapper->GetInput() : actor->GetUserMatrix();
}

// Writes into the present matrix if there is one; otherwise it gives the actor its first matrix,
// which placedMatrix finds from then on. The 16 values run row by row, so a shift is in elements
// 3, 7 and 11.
void KRVViewport::placeMeshActor(vtkActor* actor, vtkMatrix4x4* current, const double transform[16])
{
    if (current) {
        current->DeepCopy(transform);
        return;
    }
    vtkNew<vtkMatrix4x4> matrix;
    matrix->DeepCopy(transform);
    actor->SetUserMatrix(matrix);
}

bool KRVViewport::placeMeshActor(vtkActor* actor, const double transform[16])
{
    // The same place keeps the actor unchanged (its bounds, and the views'
    // clipping range, are not computed again). A new one is written into the
    // matrix this function gave the actor (only it gives mesh actors one):
    // the actor itself stays unchanged, so the structure batch need not
    // check its own position, orientation and scale again.
    vtkMatrix4x4* current = placedMatrix(actor);
    if (current && std::equal(transform, transform + 16, &current->Element[0][0]))
        return false;
    placeMeshActor(actor, current, transform);
    return true;
}

// ---- picking and tool views -----------------------------------------------

struct KRVViewport::CachedLocator {
    // Search tree for one mesh, valid for the data object in builtFor as it stood at builtAt.
    // pickActorAt compares both and builds it anew when either no longer fits; the null and 0 set
    // here force the first build.
    vtkSmartPointer<vtkStaticCellLocator> locator = vtkSmartPointer<vtkStaticCellLocator>::New();
    vtkMTimeType builtAt = 0;
    vtkDataSet* builtFor = nullptr;
};

// Sends a ray through the display point and returns the actor it hits, or null for a miss or in
// 2D. The cell locators spare a test of each cell, so the first pick after a mesh has changed is
// slower than those that follow.
vtkActor* KRVViewport::pickActorAt(const double display[2], double position[3])
{
    position[0] = position[1] = position[2] = 0;
    View3D* v = view3D();
    if (!v)
        return nullptr;
    if (!clickPicker) {
        clickPicker = vtkSmartPointer<vtkCellPicker>::New();
        // The tolerance is a fraction of the render window's diagonal: with 1000 pixels, 0.0005 is
        // half a pixel. A volume counts as hit only where its opacity reaches 0.95, so the ray
        // passes through fainter parts.
        clickPicker->SetTolerance(0.0005);
        clickPicker->SetVolumeOpacityIsovalue(0.95);
    }
    // The picker's list is filled anew for each pick, so that it cannot keep a locator of a mesh
    // that has since been removed.
    clickPicker->RemoveAllLocators();
    // Locators of meshes that left the viewport go with them.
    for (auto it = locators.begin(); it != locators.end();)
        it = actors.contains(it.key()) ? std::next(it) : locators.erase(it);
    for (vtkActor* actor : meshActors) {
        vtkMapper* mapper = actor->GetMapper();
        // This is the end of the mesh's pipeline, after clipping, so parts cut away cannot be hit.
        // Asking for it does not run the pipeline; the pick works on the geometry of the last run.
        vtkDataSet* data = mapper ? mapper->GetInput() : nullptr;
        if (!data || data->GetNumberOfCells() == 0)
            continue;
        std::shared_ptr<CachedLocator>& cached = locators[actor];
        if (!cached)
            cached = std::make_shared<CachedLocator>();
        if (cached->builtFor != data || cached->builtAt < data->GetMTime()) {
            cached->locator->SetDataSet(data);
            cached->locator->BuildLocator();
            cached->builtFor = data;
            cached->builtAt = data->GetMTime();
        }
        clickPicker->AddLocator(cached->locator);
    }
    clickPicker->Pick(display[0], display[1], 0, v->renderer());
    clickPicker->GetPickPosition(position);
    return clickPicker->GetActor();
}

// In 2D the point is sought on the current slice. In 3D it comes from the depth buffer, so it fits
// the frame rendered last. True in 3D means that a position was computed, not that something was
// hit: over empty background the depth of the focal point is used.
bool KRVViewport::pickWorldPosition(const double display[2], double world[3])
{
    world[0] = world[1] = world[2] = 0;
    if (View2D* v = view2D())
        return v->pickWorld(display, v->currentSlice(), world, nullptr);
    vtkRenderer* r = viewBase->pickRenderer();
    if (!r)
        return false;
    worldPointPicker->Pick(display[0], display[1], 0, r);
    worldPointPicker->GetPickPosition(world);
    return true;
}

// Unlike pickWorldPosition, this succeeds only if a prop lies under the point. In 2D it fails
// without picking.
bool KRVViewport::pickPropPosition(const double display[2], double world[3])
{
    world[0] = world[1] = world[2] = 0;
    vtkRenderer* r = viewBase->pickRenderer();
    if (view2D() || !r)
        return false;
    if (!propPicker->Pick(display[0], display[1], 0, r))
        return false;
    propPicker->GetPickPosition(world);
    return true;
}

// Belongs to the last pick made by pickPropPosition, so it is to be read right after a call that
// returned true. A call that fails before picking leaves the earlier result standing.
vtkProp* KRVViewport::pickedProp()
{
    return propPicker->GetViewProp();
}

// Takes ownership of tv and deletes the tool view it replaces, so tv must not be the one already
// set. Null just ends the present one.
void KRVViewport::setToolView(ToolView* tv)
{
    delete toolViewObject;
    toolViewObject = tv;
    if (!tv)
        return;
    tv->setParent(this);
    connect(tv, &ToolView::actorAdded, this, &KRVViewport::addActor);
    connect(tv, &ToolView::actorRemoved, this, &KRVViewport::removeActor);
    // The tool's previews show also while the user has hidden the masks.
    connect(tv, &ToolView::overlayAdded, this,
            [this](const vorl::ImageDataset* ds, QMap<int, QColor> colors, double a) {
                addOverlayOf(ds, colors, a, false);
            });
    connect(tv, &ToolView::overlayRemoved, this, &KRVViewport::removeOverlay);
    connect(tv, &ToolView::renderUpdateNeeded, this, &KRVViewport::update);
    connect(tv, &ToolView::overlayUpdated, this, &KRVViewport::updateOverlay);
    connect(tv, qOverload<bool>(&ToolView::toggleToolDisplays), this, &KRVViewport::toggleToolDisplays);
    // A tool view that goes first (its tool ends) leaves no dangling pointer.
    connect(tv, &QObject::destroyed, this, [this, tv]() {
        // Clears the pointer only if it still means this tool view, so the late end of an older
        // one does not drop its successor.
        if (toolViewObject == tv)
            toolViewObject = nullptr;
    });
    // Comes last because attaching may add actors or overlays at once, and their signals would be
    // lost if they were not connected yet.
    tv->attachToView(this);
}

ViewWidgetBase* KRVViewport::view() const
{
    return viewBase;
}

StructureBatch* KRVViewport::structureBatch() const
{
    return batch;
}

}  // namespace krv

#include "moc_KRVViewport.cpp"
