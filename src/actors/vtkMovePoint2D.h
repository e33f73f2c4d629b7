#pragma once

#include <memory>
#include <vtkActor2D.h>
#include <vtkGlyphSource2D.h>
#include <vtkSmartPointer.h>

#include "actors/vtkMovePoint.h"

namespace krv {

class ScreenGlyph;

// A filled circle of constant pixel size on a 2D slice view: diameter 8 r
// pixels. Opaque on the slice, at 0.2 off it; not drawn for a point that is
// not a number.
class vtkMovePoint2D : public vtkMovePoint {
public:
    static vtkMovePoint2D* New();
    vtkTypeMacro(vtkMovePoint2D, vtkMovePoint);

    vtkMovePoint2D(const vtkMovePoint2D&) = delete;
    void operator=(const vtkMovePoint2D&) = delete;

    void setPosition(const double p[3]) override;
    double* getPosition() override { return position; }
    void setRadius(double r) override;
    void setColor(const QColor& color) override;
    void setOpacity(double opacity) override;

    vtkActor2D* handleActor() const { return actor; }
    vtkGlyphSource2D* glyphSource() const { return source; }

    int RenderOverlay(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    vtkMovePoint2D();
    ~vtkMovePoint2D() override;

private:
    double position[3] = {0, 0, 0};
    vtkSmartPointer<vtkGlyphSource2D> source;
    std::unique_ptr<ScreenGlyph> glyph;
    vtkSmartPointer<vtkActor2D> actor;
};

}  // namespace krv
