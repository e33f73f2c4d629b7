#pragma once

#include <QObject>

#include <vtkImagePlaneWidget.h>
#include <vtkSmartPointer.h>

class vtkMatrix4x4;

namespace krv {

class ViewWidgetBase;

// A slice plane of the 3D view: VTK's image plane widget kept in the image's
// own frame (voxel index x spacing), shown in the world through a user
// matrix. Dragging pushes the plane along the screen direction of its
// normal; corners spin it, edges rotate it; with Ctrl a plane that allows it
// moves (left) or scales (right). Window/level drags stay inside the ranges
// given and are reported through windowLevelInteractionUpdated. Renders are
// requested from the render window (VTK user event + 14), never made here.
class ImagePlaneWidget : public QObject, public vtkImagePlaneWidget {
    Q_OBJECT
public:
    static ImagePlaneWidget* New();
    vtkTypeMacro(ImagePlaneWidget, vtkImagePlaneWidget);

    ImagePlaneWidget(const ImagePlaneWidget&) = delete;
    void operator=(const ImagePlaneWidget&) = delete;

    // Largest reslice sample count along one plane axis.
    static constexpr int MaxSamples = 16384;
    // Samples across a plane axis of `size` over voxels `spacing` wide along
    // it: 1.5 per voxel, at least 1 and at most MaxSamples. A spacing that is
    // 0 or not finite counts as `fallbackSpacing`.
    static int sampleCount(double size, double spacing, double fallbackSpacing);

    void setView(ViewWidgetBase* v) { view = v; }
    // World placement of the image frame; the inverse takes mouse positions
    // back into it.
    void setUserMatrix(vtkMatrix4x4* matrix);
    vtkMatrix4x4* planeToWorldMatrix() const;

    void setWindowRange(double max, double min);
    void setLevelRange(double max, double min);
    void setFixedWindowLevelSteps(bool on);
    double getWindowStep() const { return windowStep; }
    double getLevelStep() const { return levelStep; }

    // Moves the plane as a Ctrl-drag between two display positions would.
    void moveByDisplay(const double from[2], const double to[2]);
    void scaleAboutCenter(double factor);
    // Whether the plane's texture lies under a display position.
    bool isPickedAt(const double display[2]);

    // A hidden plane's texture stays out of picks: the planes of a view share
    // one picker, and a hidden plane must not shadow a shown one.
    void SetEnabled(int enabling) override;

    bool movingEnabled = false;
    bool scalingEnabled = false;

    virtual void scaleByDrag(const double p1[3], const double p2[3], int X, int Y);
    virtual void moveByDrag(const double p1[3], const double p2[3], const double vpn[3]);
    virtual void adjustState();
    virtual void pushByDrag(const double p1[3], const double p2[3], const double vpn[3]);
    virtual void spinByDrag(const double p1[3], const double p2[3]);
    virtual void rotateByDrag(const double p1[3], const double p2[3]);
    virtual void updatePlane();

    // The base widget's states, readable from outside.
    enum PlaneState { StateStart = 0, StateCursoring, StateWindowLevelling, StatePushing, StateSpinning,
                      StateRotating, StateMoving, StateScaling, StateOutside };
    int getState() const { return State; }

signals:
    void windowLevelInteractionUpdated(double w, double l);

protected:
    ImagePlaneWidget();
    ~ImagePlaneWidget() override;

    void OnMouseMove() override;
    void OnLeftButtonUp() override;
    void OnRightButtonUp() override;
    void OnMiddleButtonDown() override {}
    void OnMiddleButtonUp() override {}
    void StartSliceMotion() override;

private:
    void toPlane(const double world[3], double plane[3]) const;
    void toWorld(const double plane[3], double world[3]) const;
    void planeToDisplay(const double plane[3], double display[3]);
    void displayToPlane(const double display[3], double plane[3]);
    void windowLevelDrag(int X, int Y);
    void requestRender();
    void transformPlanePoints(const double matrix[16]);

    double windowMax = 0;
    double windowMin = 0;
    double levelMax = 0;
    double levelMin = 0;
    double windowStep = 1.0;
    double levelStep = 1.0;
    bool fixedSteps = false;
    vtkSmartPointer<vtkMatrix4x4> worldToPlane;
    vtkSmartPointer<vtkMatrix4x4> planeToWorld;
    vtkSmartPointer<vtkMatrix4x4> planeDirections;
    double pickPositionPlane[3] = {0, 0, 0};
    ViewWidgetBase* view = nullptr;
};

}  // namespace krv
