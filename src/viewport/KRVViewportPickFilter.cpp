/*
 * Watches the mouse events of one viewport: a press stores its position and whether the left
 * button was down, and the release checks both before picking. In a 3D view the actor pick is
 * emitted even when it is null, and the volume pick follows only after such a miss, so one click
 * can emit two signals. In a 2D view the event itself resolves the world position.
 */
#include "viewport/KRVViewportPickFilter.h"

#include "tools/framework/SceneEvents.h"
#include "viewport/KRVViewport.h"
#include "views/View3D.h"

#include <vtkActor.h>
#include <vtkCellPicker.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkVolumePicker.h>

namespace krv {

namespace {
constexpr double pickTolerance = 0.0005;
constexpr double volumeOpacityIsoValue = 0.95;
}  // namespace

KRVViewportPickFilter::KRVViewportPickFilter(KRVViewport* v) : QObject(v), viewport(v) {}

bool KRVViewportPickFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The cast below relies on this check, as the event type alone tells that the object is a
    // SceneMouseEvent.
    if (watched != viewport || !SceneMouseEvent::isSceneMouseType(event->type()))
        return false;
    auto* e = static_cast<SceneMouseEvent*>(event);
    if (e->type() == SceneMouseEvent::pressType()) {
        pressPosition = e->pos();
        leftButtonPressed = e->buttons().testFlag(Qt::LeftButton) || e->button() == Qt::LeftButton;
    } else if (e->type() == SceneMouseEvent::releaseType()) {
        if (e->pos() == pressPosition && leftButtonPressed) {
            double display[2];
            e->displayPosition(display);
            if (View3D* v3 = viewport->view3D()) {
                double position[3];
                vtkActor* actor = viewport->pickActorAt(display, position);
                emit viewport->actor3DPicked(actor);
                if (!actor && viewport->volumePickEnabled()) {
                    vtkNew<vtkVolumePicker> volumePicker;
                    volumePicker->SetTolerance(pickTolerance);
                    volumePicker->SetVolumeOpacityIsovalue(volumeOpacityIsoValue);
                    volumePicker->Pick(display[0], display[1], 0, v3->renderer());
                    double p[3];
                    volumePicker->GetPickPosition(p);
                    emit viewport->actor2DPicked(p);
                }
            } else if (viewport->view2D()) {
                // Resolved before the state is read; a state other than 1 emits nothing.
                const double* world = e->resolveWorldPosition();
                if (e->worldPositionState() == 1)
                    emit viewport->actor2DPicked(world);
            }
        }
        // Cleared here so that a release without a left press before it picks nothing.
        leftButtonPressed = false;
    }
    return e->isAccepted();
}

}  // namespace krv
