#pragma once

#include "views/InteractorStyleCommon.h"

namespace krv {

// The 2D views' slicing style: left drag and the wheel move through the
// slices, right drag changes window/level, Ctrl pans and zooms.
class View2DInteractorStyle : public InteractorStyleCommon {
    Q_OBJECT
public:
    static View2DInteractorStyle* New();
    vtkTypeMacro(View2DInteractorStyle, InteractorStyleCommon);

    View2DInteractorStyle(const View2DInteractorStyle&) = delete;
    void operator=(const View2DInteractorStyle&) = delete;

    virtual void beginSlicing();
    virtual void finishSlicing();
    bool isShiftInteraction() const { return shiftInteraction; }

    void OnMouseMove() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnMiddleButtonDown() override;
    void OnMiddleButtonUp() override;
    void OnRightButtonDown() override;
    void OnRightButtonUp() override;
    void OnMouseWheelForward() override;
    void OnMouseWheelBackward() override;

public slots:
    // A tool that uses Shift itself lets Shift through to navigation.
    void enableShiftInteraction(bool on) { shiftInteraction = on; }

signals:
    void startSlicing(int x, int y);
    void endSlicing();
    void slicingMove(int x, int y);
    void singleSliceStep(bool positive);

protected:
    View2DInteractorStyle();
    ~View2DInteractorStyle() override;

    void Dolly(double factor) override;
    bool shiftBlocks() const { return shift() && !shiftInteraction; }
    void wheelStep(bool positive);

    bool shiftInteraction = false;
};

}  // namespace krv
