/*
 * Connects one event listener to at most one view at a time. Attaching detaches from the former
 * view first, and the listener's enabled state doubles as the attached state.
 */
#include "views/ToolViewListener.h"

#include <QVTKInteractor.h>
#include <vtkRenderer.h>

#include "views/InteractorStyleCommon.h"
#include "views/ViewWidgetBase.h"
#include "views/vtkQtEventListener.h"

namespace krv {

ToolViewListener::ToolViewListener(QObject* target) : eventListener(vtkSmartPointer<vtkQtEventListener>::New())
{
    eventListener->setTarget(target);
    eventListener->SetPriority(priority);
}

ToolViewListener::~ToolViewListener()
{
    detach();
    // The listener is reference counted and may outlive this object, so it must forget its target.
    eventListener->setTarget(nullptr);
}

void ToolViewListener::attachToView(ViewWidgetBase* view)
{
    detach();
    if (!view)
        return;
    eventListener->SetInteractor(view->getInteractor());
    if (!eventListener->GetCurrentRenderer())
        eventListener->SetCurrentRenderer(view->renderer());
    eventListener->SetEnabled(1);
    attached2D = view->IsA("View2D") != 0;
}

void ToolViewListener::detach()
{
    if (eventListener->GetInteractor()) {
        // Switched off while the interactor is still set, since its handlers are registered there.
        eventListener->SetEnabled(0);
        eventListener->SetInteractor(nullptr);
    }
    attached2D = false;
}

bool ToolViewListener::isAttached() const
{
    return eventListener->GetEnabled() != 0;
}

}  // namespace krv
