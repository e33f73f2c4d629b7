#pragma once

#include <QObject>

#include <vtkInteractorStyleTrackballCamera.h>

namespace krv {

// Base of the views' interactor styles: tracks the press position, runs the
// window/level drag, pans and zooms with Ctrl, resets on R and swallows
// VTK's default character keys. It reports through Qt signals; only pan and
// zoom act on the camera directly.
class InteractorStyleCommon : public QObject, public vtkInteractorStyleTrackballCamera {
    Q_OBJECT
public:
    static InteractorStyleCommon* New();
    vtkTypeMacro(InteractorStyleCommon, vtkInteractorStyleTrackballCamera);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    InteractorStyleCommon(const InteractorStyleCommon&) = delete;
    void operator=(const InteractorStyleCommon&) = delete;

    // Interaction states of the program's own, beside VTK's.
    enum { StateWindowLevel = 1024, StateSlicing = 1025 };

    virtual void getStartPosition(int& x, int& y) const;
    virtual const int* startPositionPointer() const { return startPosition; }
    virtual void getCurrentPosition(int& x, int& y) const;
    virtual const int* currentPositionPointer() const { return currentPosition; }
    virtual void panBetween(const double from[2], const double to[2]);
    virtual void startWindowLevel();
    virtual void finishWindowLevel();

    int maxDistance2() const { return maxDist2; }
    int maxDx2() const { return maxX2; }
    int maxDy2() const { return maxY2; }
    int maxAxis2() const { return maxA2; }

    void OnChar() override;
    void OnMouseMove() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnMiddleButtonDown() override;
    void OnMiddleButtonUp() override;
    void OnRightButtonDown() override;
    void OnRightButtonUp() override;
    void Dolly() override;

signals:
    void windowLevelInteractionStarted();
    void windowLevelInteractionUpdated(double dx, double dy);
    void windowLevelInteractionFinished();
    void resetWindowLevelPanZoom();
    void requestRenderTargetUpdate();

protected:
    InteractorStyleCommon();
    ~InteractorStyleCommon() override;

    void Dolly(double factor) override;
    // Finds the renderer under the event and records the press; false
    // (press ignored) when there is none.
    bool pressSetUp();
    bool ctrl() const;
    bool shift() const;
    void abortEvent();

    int startPosition[2] = {0, 0};
    int currentPosition[2] = {0, 0};
    int maxDist2 = 0;
    int maxX2 = 0;
    int maxY2 = 0;
    int maxA2 = 0;
};

}  // namespace krv
