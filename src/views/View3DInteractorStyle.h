#pragma once

#include "views/InteractorStyleCommon.h"

namespace krv {

// Standard navigation of the 3D view: the left button turns the scene (about
// the screen axes near the viewport centre, rolling it near the edges), Ctrl
// pans, Ctrl+right dollies, the wheel dollies; right button window/level and
// the reset key come from the common base.
class View3DInteractorStyle : public InteractorStyleCommon {
    Q_OBJECT
public:
    static View3DInteractorStyle* New();
    vtkTypeMacro(View3DInteractorStyle, InteractorStyleCommon);

    View3DInteractorStyle(const View3DInteractorStyle&) = delete;
    void operator=(const View3DInteractorStyle&) = delete;

    enum { StateRotating = 1026 };

    virtual void startRotating();
    virtual void finishRotating();
    virtual void rotateStep();

    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnMiddleButtonDown() override;
    void OnMiddleButtonUp() override {}
    void OnRightButtonDown() override;
    void OnRightButtonUp() override;
    void OnMouseMove() override;
    void OnMouseWheelForward() override;
    void OnMouseWheelBackward() override;

    bool isShiftInteraction() const { return shiftInteraction; }

public slots:
    // With Shift held the left button turns only when this is set; a tool
    // that takes Shift+clicks itself leaves it off.
    void enableShiftInteraction(bool on) { shiftInteraction = on; }

protected:
    View3DInteractorStyle();
    ~View3DInteractorStyle() override;

    void wheelDolly(double direction);

private:
    bool shiftInteraction = false;
};

}  // namespace krv
