#pragma once

#include <string>

#include <vtkActor.h>

// What every marker, measurement and annotation actor of the views offers, so
// that tools, the annotation tree and the viewport drive any of them without
// knowing the concrete class. Points are world millimetres. Never made itself.
class PointsActor : public vtkActor {
public:
    vtkAbstractTypeMacro(PointsActor, vtkActor);

    PointsActor(const PointsActor&) = delete;
    void operator=(const PointsActor&) = delete;

    // Components 0 ... 1; each class colours its own parts.
    virtual void setColor(double r, double g, double b) = 0;
    virtual void setColor(const double* rgb) { setColor(rgb[0], rgb[1], rgb[2]); }
    virtual int addPoint(const double* point) { return addPoint(point[0], point[1], point[2]); }
    // Adds or places a point; the answer depends on the kind (a count or 1).
    virtual int addPoint(double x, double y, double z) = 0;
    // The text or label shown; replaces an automatic measurement label.
    virtual void setText(std::string text) = 0;

protected:
    PointsActor() = default;
    ~PointsActor() override = default;
};
