/*
 * Keeps a set of renderers aligned to one widget rectangle and funnels VTK events into
 * handleVtkEvent. One callback command, carrying this object as client data, serves all observed
 * objects. Geometry reaches only renderers already in the list, whereas visibility is also applied
 * to those added later.
 */
#include "viewport/Viewport.h"

#include <QWidget>

#include <vtkCallbackCommand.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

namespace krv {

Viewport::Viewport(QObject* parent) : QObject(parent), eventCommand(vtkSmartPointer<vtkCallbackCommand>::New())
{
    eventCommand->SetClientData(this);
    eventCommand->SetCallback(&Viewport::forward);
}

Viewport::~Viewport()
{
    // Balances the Register in addRenderer; the list itself holds raw pointers.
    for (vtkRenderer* r : renderers)
        r->UnRegister(nullptr);
}

void Viewport::forward(vtkObject* caller, unsigned long eventId, void* clientData, void* callData)
{
    static_cast<Viewport*>(clientData)->handleVtkEvent(caller, eventId, callData);
}

void Viewport::addRenderer(vtkRenderer* renderer)
{
    if (!renderer)
        return;
    renderer->Register(nullptr);
    renderers.append(renderer);
    renderer->SetDraw(visibleFlag);
    renderer->SetInteractive(visibleFlag);
    emit rendererAdded(renderer);
}

void Viewport::setVisible(bool visible)
{
    visibleFlag = visible;
    for (vtkRenderer* r : renderers) {
        r->SetDraw(visible);
        r->SetInteractive(visible);
    }
}

void Viewport::setGeometry(QRect g)
{
    const double w = host ? std::max(1, host->width()) : std::max(1, g.right() + 1);
    const double h = host ? std::max(1, host->height()) : std::max(1, g.bottom() + 1);
    // VTK viewports are fractions with y upwards, hence the flip below. In a 100x100 host, a 50x50
    // rectangle at (0,0) spans x -0.01 to 0.51 and y 0.49 to 1.01.
    const double left = (g.x() - 1) / w, top = (g.y() - 1) / h;
    const double width = (g.width() + 2) / w, height = (g.height() + 2) / h;
    for (vtkRenderer* r : renderers)
        r->SetViewport(left, 1 - (top + height), left + width, 1 - top);
    // Stored before the signals, so slots reading geometry() get the new rectangle.
    rect = g;
    emit requestRenderTargetUpdate();
    emit viewportGeometryChanged(rect, this);
}

QPointF Viewport::widgetToDisplay(QPointF p) const
{
    const double dpr = host ? host->devicePixelRatioF() : 1.0;
    const double h = host ? host->height() : rect.bottom() + 1;
    // With ratio 2, host height 100, top 10 and p.y 5, y is 2 * (99 - 15) = 168.
    return QPointF(dpr * (rect.left() + p.x()), dpr * (h - 1 - (rect.top() + p.y())));
}

void Viewport::observeVtkEvent(vtkObject* object, unsigned long eventId)
{
    if (object)
        object->AddObserver(eventId, eventCommand);
}

void Viewport::removeVtkObservers(vtkObject* object)
{
    // Matching by command drops every event observed on this object through it.
    if (object)
        object->RemoveObserver(eventCommand);
}

}  // namespace krv

#include "moc_Viewport.cpp"
