#pragma once

#include "actors/PointsActor.h"

#include <string>

class vtkViewport;

// A single labelled point a tool places (seed points and similar picks). The
// tool framework's marker collection makes one per marker, 2D or 3D kind.
class MarkerActor : public PointsActor {
public:
    vtkAbstractTypeMacro(MarkerActor, PointsActor);

    using PointsActor::addPoint;
    int addPoint(double x, double y, double z) override
    {
        setPosition(x, y, z);
        return 1;
    }

    void setText(std::string label) override
    {
        text = std::move(label);
        refresh();
    }
    virtual void setPosition(const double p[3]) { setPosition(p[0], p[1], p[2]); }
    virtual void setPosition(double x, double y, double z)
    {
        if (position[0] == x && position[1] == y && position[2] == z)
            return;
        position[0] = x;
        position[1] = y;
        position[2] = z;
        Modified();
        refresh();
    }
    const double* markerPosition() const { return position; }
    // True when the world point lies within the size (display pixels) of the
    // marker in that viewport; false without a viewport.
    virtual bool hitTest(const double worldPoint[3], vtkViewport* viewport) = 0;
    virtual void setLineWidth(unsigned int width) = 0;
    virtual void setSize(double size) = 0;
    virtual double getSize() { return size; }

protected:
    MarkerActor() = default;
    ~MarkerActor() override = default;

    // Brings the drawn parts in line with the label, position and size.
    virtual void refresh() = 0;

    std::string text;
    double position[3] = {0, 0, 0};
    // Display pixels.
    double size = 10;
};
