#pragma once

#include "actors/PointsActor.h"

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

    virtual void setPosition(const double p[3]) { setPosition(p[0], p[1], p[2]); }
    virtual void setPosition(double x, double y, double z) = 0;
    // True when the world point lies within the size (display pixels) of the
    // marker in that viewport; false without a viewport.
    virtual bool hitTest(const double worldPoint[3], vtkViewport* viewport) = 0;
    virtual void setLineWidth(unsigned int width) = 0;
    virtual void setSize(double size) = 0;
    virtual double getSize() = 0;

protected:
    MarkerActor() = default;
    ~MarkerActor() override = default;
};
