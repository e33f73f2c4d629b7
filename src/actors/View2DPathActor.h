#pragma once

#include <cstddef>

#include <vtkSmartPointer.h>

#include <vtkViewport.h>
#include <vtkWeakPointer.h>

#include "actors/AnnotationActor.h"

class vtkPoints;
class vtkPolyData;
class vtkPolyLine;

namespace krv {
class View2DPolyDataClippingActor;
}

// A path annotation in a 2D slice view: an open polyline through the points
// the user places, moves and deletes one by one; the part off the slice is
// drawn faint. addPoint, setStartPoint and setEndPoint all append.
class View2DPathActor : public AnnotationActor {
public:
    static View2DPathActor* New();
    vtkTypeMacro(View2DPathActor, AnnotationActor);

    View2DPathActor(const View2DPathActor&) = delete;
    void operator=(const View2DPathActor&) = delete;

    KRV_ANNOTATION_ACTOR_OVERLOADS;
    // Returns the new number of points.
    int addPoint(double x, double y, double z) override;
    void setColor(double r, double g, double b) override;
    void setText(std::string) override {}
    void setOpacity(double) override {}
    void setStartPoint(double x, double y, double z) override { addPoint(x, y, z); }
    void setEndPoint(double x, double y, double z) override { addPoint(x, y, z); }
    void setLineWidth(unsigned int width) override;
    int annotationType() override { return Path; }

    // Replaces every point by the n points of xyz (3 doubles each) and builds
    // the line once: addPoint rebuilds it per point, fit for drawing only.
    void setPoints(const double* xyz, std::size_t n);
    int getPointCount();
    // Indices outside [0, n) change nothing.
    void setPointAt(int index, const double p[3]);
    void removePointAt(int index);
    // The nearest point within the pick tolerance in display x, y and depth
    // (the lower index on ties), -1 for none or before the first render.
    int pickPointIndex(const double worldPoint[3]);

    krv::View2DPolyDataClippingActor* lineActor() const;

    double* GetBounds() override;
    int RenderOverlay(vtkViewport* viewport) override;
    int RenderOpaqueGeometry(vtkViewport*) override { return 0; }
    int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View2DPathActor();
    ~View2DPathActor() override;

private:
    void rebuild();

    vtkSmartPointer<vtkPolyLine> polyLine;
    vtkSmartPointer<vtkPolyData> polyData;
    vtkSmartPointer<krv::View2DPolyDataClippingActor> line;
    vtkSmartPointer<vtkPoints> points;
    // Weak: a renderer may go before its actors.
    vtkWeakPointer<vtkViewport> lastViewport;
    double tolerance = 10;
};

// A path annotation in the 3D view: an ordinary line actor.
class View3DPathActor : public AnnotationActor {
public:
    static View3DPathActor* New();
    vtkTypeMacro(View3DPathActor, AnnotationActor);

    View3DPathActor(const View3DPathActor&) = delete;
    void operator=(const View3DPathActor&) = delete;

    KRV_ANNOTATION_ACTOR_OVERLOADS;
    int addPoint(double x, double y, double z) override;
    void setColor(double r, double g, double b) override;
    void setText(std::string) override {}
    void setOpacity(double opacity) override;
    void setStartPoint(double x, double y, double z) override { addPoint(x, y, z); }
    void setEndPoint(double x, double y, double z) override { addPoint(x, y, z); }
    void setLineWidth(unsigned int width) override;
    int annotationType() override { return Path; }

    // As for the 2D path.
    void setPoints(const double* xyz, std::size_t n);
    int getPointCount();
    // Null for an index outside [0, n).
    const double* getPoint(int index);
    void setPointAt(int index, const double p[3]);
    void removePointAt(int index);
    int pickPointIndex(const double worldPoint[3]);
    vtkActor* lineActor() const { return line; }

    double* GetBounds() override;
    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
    vtkTypeBool HasTranslucentPolygonalGeometry() override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View3DPathActor();
    ~View3DPathActor() override;

private:
    void rebuild();

    vtkSmartPointer<vtkPolyLine> polyLine;
    vtkSmartPointer<vtkPolyData> polyData;
    vtkSmartPointer<vtkActor> line;
    vtkSmartPointer<vtkPoints> points;
    // Weak: a renderer may go before its actors.
    vtkWeakPointer<vtkViewport> lastViewport;
    double tolerance = 10;
};
