#pragma once

#include <vtkInteractorObserver.h>

class QObject;

// Hands the interactor's mouse, wheel, key, enter and leave events back to a
// Qt object as the Qt events they came with, and keeps an event that the
// object accepted from the observers of lower priority (the interactor style
// sits at 0.6: a tool view's listener at 0.7 sees events before it, the
// viewport's own at 0.4 after it).
class vtkQtEventListener : public vtkInteractorObserver {
public:
    static vtkQtEventListener* New();
    vtkTypeMacro(vtkQtEventListener, vtkInteractorObserver);

    vtkQtEventListener(const vtkQtEventListener&) = delete;
    void operator=(const vtkQtEventListener&) = delete;

    void setTarget(QObject* target) { this->target = target; }
    QObject* getTarget() const { return target; }
    void SetEnabled(int enabling) override;
    void grabFocus();

    // The interactor events passed on, in the order they are observed. VTK 9
    // reports a double click as an event of its own, which tools see as a
    // scene double click.
    static const unsigned long forwardedEvents[16];

protected:
    vtkQtEventListener();
    ~vtkQtEventListener() override;

private:
    static void processEvents(vtkObject* object, unsigned long event, void* clientData, void* callData);

    QObject* target = nullptr;
};
