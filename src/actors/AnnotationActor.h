#pragma once

#include "actors/AnnotationType.h"
#include "actors/PointsActor.h"

// Base of every measurement and annotation actor; the viewport finds them by
// a cast to this class. Markers are PointsActors but not AnnotationActors.
class AnnotationActor : public PointsActor {
public:
    vtkAbstractTypeMacro(AnnotationActor, PointsActor);

    using PointsActor::addPoint;
    // The default for annotations: the point becomes the start point.
    int addPoint(double x, double y, double z) override
    {
        setStartPoint(x, y, z);
        return 1;
    }

    virtual void setOpacity(double opacity) = 0;
    virtual void setStartPoint(const double* point) { setStartPoint(point[0], point[1], point[2]); }
    virtual void setStartPoint(double x, double y, double z) = 0;
    virtual void setEndPoint(const double* point) { setEndPoint(point[0], point[1], point[2]); }
    virtual void setEndPoint(double x, double y, double z) = 0;
    // Pixels.
    virtual void setLineWidth(unsigned int width) = 0;
    // An AnnotationType value.
    virtual int annotationType() = 0;

protected:
    AnnotationActor() = default;
    ~AnnotationActor() override = default;
};

// Brings the array overloads of the base back beside a class's own
// three-double overrides.
#define KRV_ANNOTATION_ACTOR_OVERLOADS           \
    using PointsActor::setColor;                 \
    using PointsActor::addPoint;                 \
    using AnnotationActor::setStartPoint;        \
    using AnnotationActor::setEndPoint
