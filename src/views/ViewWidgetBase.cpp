/*
 * Holds what the 2D and 3D views share: renderers, overlay props, the link to the interactor style
 * and the window/level drag. Signals of the style arrive in the private handlers, which work out
 * new values, hand them to the derived view through virtual methods and signal the outcome
 * onwards. Camera moves take another path: a VTK observer on the style repeats them as an event of
 * the view.
 */
#include "views/ViewWidgetBase.h"

#include <cmath>

#include <QVTKInteractor.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkOpenGLPolyDataMapper2D.h>
#include <vtkProp.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "views/Crosshair.h"
#include "views/InteractorStyleCommon.h"
#include "views/SceneRenderer.h"
#include "views/ViewportLogo.h"
#include "views/ViewportRuler.h"

namespace krv {

void ViewWidgetBase::CameraEventObserver::Execute(vtkObject*, unsigned long eventId, void* callData)
{
    // The call data is passed on as received. It can be null or point to a value that lives only
    // during the event, so listeners must not keep it.
    if (view && eventId == vtkCommand::InteractionEvent)
        view->InvokeEvent(CameraChangedEvent, callData);
}

// With no Qt parent, the lifetime rests on the VTK reference count alone.
ViewWidgetBase::ViewWidgetBase() : QObject(nullptr)
{
    cameraObserver = vtkSmartPointer<CameraEventObserver>::New();
    sceneRenderer = vtkSmartPointer<SceneRenderer>::New();
    interactor = vtkSmartPointer<QVTKInteractor>::New();
    overlay = vtkSmartPointer<vtkRenderer>::New();
    // A non-interactive renderer is passed over when the interactor looks for the one under the
    // pointer, so the mouse reaches the scene below. The render window needs at least two layers
    // for layer 1 to be drawn.
    overlay->InteractiveOff();
    overlay->SetLayer(1);
    ruler = vtkSmartPointer<ViewportRuler>::New();
    vtkNew<vtkOpenGLPolyDataMapper2D> rulerMapper;
    ruler->SetMapper(rulerMapper);
    cameraObserver->view = this;
}

ViewWidgetBase::~ViewWidgetBase()
{
    // The logo and the tool display each hold a reference: both go.
    setLogoActor(nullptr);
    // Must come before the overlay is released, because emptying a slot removes its prop from the
    // overlay.
    setToolDisplayActor(nullptr);
    ruler = nullptr;
    overlay = nullptr;
    interactor = nullptr;
    sceneRenderer = nullptr;
    if (interactorStyle)
        interactorStyle->RemoveObserver(cameraObserver);
    // The observer is reference counted and may outlive the view; with the pointer cleared,
    // Execute does nothing.
    cameraObserver->view = nullptr;
    cameraObserver = nullptr;
    interactorStyle = nullptr;
}

vtkRenderer* ViewWidgetBase::renderer()
{
    return sceneRenderer;
}

vtkRenderer* ViewWidgetBase::overlayRenderer()
{
    return overlay;
}

vtkProp* ViewWidgetBase::logoActor()
{
    return logo;
}

vtkProp* ViewWidgetBase::toolDisplayActor()
{
    return toolDisplay;
}

vtkRenderer* ViewWidgetBase::pickRenderer()
{
    return sceneRenderer;
}

int ViewWidgetBase::freePlaneIndex()
{
    // No valid index: a view that stands for a free plane overrides this.
    return -1;
}

void ViewWidgetBase::setProfile(int id)
{
    profileId = id;
}

void ViewWidgetBase::beginGesture(const double*) {}
void ViewWidgetBase::rotateGesture(double) {}

// The crosshair is not owned. Pass null before destroying it, because the next call still
// disconnects from the old pointer. Disconnecting first also keeps a repeated call with the same
// crosshair from reacting twice to each move.
void ViewWidgetBase::setCrosshair(Crosshair* c)
{
    if (crosshair)
        disconnect(crosshair, &Crosshair::positionChanged, this, nullptr);
    crosshair = c;
    if (crosshair)
        connect(crosshair, &Crosshair::positionChanged, this, [this] { onCrosshairPositionChanged(); });
}

void ViewWidgetBase::setViewportGeometry(const double rect[4], const double*)
{
    for (int i = 0; i < 4; ++i)
        viewportRect[i] = rect[i];
    viewportRectSet = true;
    // The cast gives null for an empty slot or another kind of prop, which then gets no new
    // placement here.
    if (auto* l = ViewportLogo::SafeDownCast(logo))
        l->rebuild();
}

void ViewWidgetBase::setCamera3d(const double pos[3], const double dir[3], double viewAngle)
{
    for (int i = 0; i < 3; ++i) {
        camera3dPosition[i] = pos[i];
        camera3dDirection[i] = dir[i];
    }
    camera3dViewAngle = viewAngle;
    updateCamera3d();
}

// Taking the slot by reference lets one routine serve both the logo and the tool display. The
// early return matters: releasing a prop that is also the new one could destroy it before it is
// registered again.
void ViewWidgetBase::replaceOverlayProp(vtkProp*& held, vtkProp* prop)
{
    if (prop == held)
        return;
    if (held) {
        overlay->RemoveViewProp(held);
        held->UnRegister(this);
    }
    held = prop;
    if (held) {
        held->Register(this);
        overlay->AddViewProp(held);
    }
}

void ViewWidgetBase::setLogoActor(vtkProp* prop)
{
    replaceOverlayProp(logo, prop);
}

void ViewWidgetBase::setToolDisplayActor(vtkProp* prop)
{
    replaceOverlayProp(toolDisplay, prop);
}

// Moves the Qt connections to another style; null only detaches. The camera observer is removed
// from the old style but not added to the new one, so setCameraObserverEnabled(true) has to follow
// if camera reports are wanted.
void ViewWidgetBase::connectInteractorStyle(InteractorStyleCommon* style)
{
    if (interactorStyle && interactorStyle != style) {
        disconnect(interactorStyle.Get(), nullptr, this, nullptr);
        interactorStyle->RemoveObserver(cameraObserver);
    }
    interactorStyle = style;
    if (!style)
        return;
    // Unique connections make a second call with the same style harmless. They work for member
    // functions but not for lambdas, so the slots have to stay methods.
    connect(style, &InteractorStyleCommon::windowLevelInteractionStarted, this, &ViewWidgetBase::onWindowLevelStarted,
            Qt::UniqueConnection);
    connect(style, &InteractorStyleCommon::windowLevelInteractionUpdated, this, &ViewWidgetBase::onWindowLevelUpdated,
            Qt::UniqueConnection);
    connect(style, &InteractorStyleCommon::windowLevelInteractionFinished, this,
            &ViewWidgetBase::onWindowLevelFinished, Qt::UniqueConnection);
    connect(style, &InteractorStyleCommon::resetWindowLevelPanZoom, this, &ViewWidgetBase::resetWindowLevel,
            Qt::UniqueConnection);
    connect(style, &InteractorStyleCommon::requestRenderTargetUpdate, this,
            &ViewWidgetBase::requestRenderTargetUpdate, Qt::UniqueConnection);
}

void ViewWidgetBase::onWindowLevelStarted()
{
    getWindowLevel(windowAtInteractionStart, levelAtInteractionStart);
    emit windowLevelInteractionStarted(windowAtInteractionStart, levelAtInteractionStart);
}

// The offsets count from the press, not from the last step, so rounding or limiting in one step
// does not add up. With a start of 400/40, both sensitivities 2 and scale 1, dx = 10 and dy = 5
// give window 420 and level 30.
void ViewWidgetBase::onWindowLevelUpdated(double dx, double dy)
{
    // Every step starts again from the values saved at the press.
    const double window = windowAtInteractionStart + windowSensitivity() * dx * windowLevelInteractionScale;
    const double level = levelAtInteractionStart + levelSensitivity() * (-dy) * windowLevelInteractionScale;
    setWindowLevel(window, level);
    // Read back so that listeners get the values the view reports after the change, not the
    // computed ones.
    double w = 0, l = 0;
    getWindowLevel(w, l);
    emit windowLevelInteractionUpdated(w, l);
}

void ViewWidgetBase::onWindowLevelFinished()
{
    double w = 0, l = 0;
    getWindowLevel(w, l);
    emit windowLevelInteractionFinished(w, l);
}

void ViewWidgetBase::setCameraObserverEnabled(bool enabled)
{
    if (!interactorStyle)
        return;
    // VTK would add the same observer twice and report each move twice, so it is always removed
    // first.
    interactorStyle->RemoveObserver(cameraObserver);
    if (enabled)
        interactorStyle->AddObserver(vtkCommand::InteractionEvent, cameraObserver, 0.0f);
}

// Gives the unit vector from the camera to its focal point; position (0, 0, 10) and focal point
// (0, 0, 4) give (0, 0, -1). On false the output is untouched.
bool ViewWidgetBase::viewDirection(double out[3])
{
    // Asking for the active camera would create one, so a view without a camera is turned away
    // first.
    if (!sceneRenderer || !sceneRenderer->IsActiveCameraCreated())
        return false;
    vtkCamera* camera = sceneRenderer->GetActiveCamera();
    double p[3], f[3];
    camera->GetPosition(p);
    camera->GetFocalPoint(f);
    const double d[3] = {f[0] - p[0], f[1] - p[1], f[2] - p[2]};
    const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Written as a negation so that a NaN length fails as well as a zero one.
    if (!(n > 0.0))
        return false;
    for (int i = 0; i < 3; ++i)
        out[i] = d[i] / n;
    return true;
}

// Gives three corners of the rectangle: {10, 20, 300, 200} yields origin (10, 20), p1 (310, 20)
// and p2 (10, 220). Before a geometry is set, or with a side under 2 or NaN, it returns false and
// leaves the outputs alone.
bool ViewWidgetBase::viewportCorners(double origin[2], double p1[2], double p2[2]) const
{
    if (!viewportRectSet || !(viewportRect[2] >= 2.0) || !(viewportRect[3] >= 2.0))
        return false;
    origin[0] = viewportRect[0];
    origin[1] = viewportRect[1];
    p1[0] = viewportRect[0] + viewportRect[2];
    p1[1] = viewportRect[1];
    p2[0] = viewportRect[0];
    p2[1] = viewportRect[1] + viewportRect[3];
    return true;
}

QVTKInteractor* ViewWidgetBase::getInteractor() const
{
    return interactor;
}

ViewportRuler* ViewWidgetBase::getRuler() const
{
    return ruler;
}

}  // namespace krv

#include "moc_ViewWidgetBase.cpp"
