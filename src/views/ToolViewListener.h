#pragma once

#include <vtkSmartPointer.h>

class QObject;
class vtkQtEventListener;

namespace krv {

class ViewWidgetBase;

// The event side of a tool's view part: a listener at priority 0.7 whose
// target (the tool view) sees the scene's mouse, wheel and key events before
// the interactor style, and keeps from it whatever it accepts.
class ToolViewListener {
public:
    static constexpr float priority = 0.7f;

    explicit ToolViewListener(QObject* target);
    ~ToolViewListener();
    ToolViewListener(const ToolViewListener&) = delete;
    ToolViewListener& operator=(const ToolViewListener&) = delete;

    // Binds the listener to the view's interactor and switches it on; the
    // view's main renderer is its renderer until the first event.
    void attachToView(ViewWidgetBase* view);
    void detach();
    bool isAttached() const;
    bool isAttachedTo2D() const { return attached2D; }
    vtkQtEventListener* listener() const { return eventListener; }

private:
    vtkSmartPointer<vtkQtEventListener> eventListener;
    bool attached2D = false;
};

}  // namespace krv
