#pragma once

#include <limits>

#include <vtkProp.h>

class QColor;

namespace krv {

// A handle on a control point of an area being edited: what the area actors
// need of it, whether it is drawn as a circle of fixed pixel size (2D) or a
// sphere (3D).
class vtkMovePoint : public vtkProp {
public:
    vtkTypeMacro(vtkMovePoint, vtkProp);

    vtkMovePoint(const vtkMovePoint&) = delete;
    void operator=(const vtkMovePoint&) = delete;

    virtual void setPosition(const double p[3]) = 0;
    virtual double* getPosition() = 0;
    // Limited to maxRadius.
    virtual void setRadius(double r) = 0;
    virtual void setColor(const QColor& color) = 0;
    virtual void setOpacity(double opacity) = 0;

    // Written directly by the area actors (their maximum handle size).
    double maxRadius = std::numeric_limits<double>::max();

protected:
    vtkMovePoint() = default;
    ~vtkMovePoint() override = default;
};

}  // namespace krv
