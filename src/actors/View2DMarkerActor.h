#pragma once

#include <vtkSmartPointer.h>
#include <memory>

#include <vtkViewport.h>
#include <vtkWeakPointer.h>
#include <vtkActor2D.h>
#include <vtkCoordinate.h>
#include <vtkGlyphSource2D.h>
#include <vtkTextActor.h>

#include "actors/MarkerActor.h"

namespace krv {

class ScreenGlyph;

// A marker of a 2D slice view: a cross of constant pixel size with its label
// to the right, drawn in the overlay pass; faint (opacity 0.25) when the
// point lies off the slice.
class View2DMarkerActor : public MarkerActor {
public:
    static View2DMarkerActor* New();
    vtkTypeMacro(View2DMarkerActor, MarkerActor);

    View2DMarkerActor(const View2DMarkerActor&) = delete;
    void operator=(const View2DMarkerActor&) = delete;

    using MarkerActor::addPoint;
    using MarkerActor::setPosition;
    using PointsActor::setColor;
    void setColor(double r, double g, double b) override;
    bool hitTest(const double worldPoint[3], vtkViewport* viewport) override;
    void setLineWidth(unsigned int width) override;
    void setSize(double size) override;

    const std::string& label() const { return text; }
    vtkGlyphSource2D* glyphSource() const { return source; }
    vtkActor2D* glyphActor() const { return glyphs; }
    vtkTextActor* labelActor() const { return labelText; }

    double* GetBounds() override;
    int RenderOverlay(vtkViewport* viewport) override;
    int RenderOpaqueGeometry(vtkViewport*) override { return 0; }
    int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View2DMarkerActor();
    ~View2DMarkerActor() override;

private:
    void refresh() override;

    // The cross in viewport pixels, moved only when the point moves on the
    // screen.
    std::unique_ptr<ScreenGlyph> glyph;
    // Weak: a renderer may go before its actors.
    vtkWeakPointer<vtkViewport> lastViewport;
    int fontSize = 14;
    vtkSmartPointer<vtkGlyphSource2D> source;
    vtkSmartPointer<vtkCoordinate> anchor;
    vtkSmartPointer<vtkTextActor> labelText;
    vtkSmartPointer<vtkActor2D> glyphs;
    double offSliceOpacity = 0.25;
};

}  // namespace krv
