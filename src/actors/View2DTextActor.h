#pragma once

#include <memory>
#include <vtkActor2D.h>
#include <vtkGlyphSource2D.h>
#include <vtkSmartPointer.h>

#include "actors/ViewTextActor.h"

namespace krv {

class ScreenGlyph;

// The text annotation of 2D slice views; its marker is a filled circle 3
// pixels across.
class View2DTextActor : public ViewTextActor {
public:
    static View2DTextActor* New();
    vtkTypeMacro(View2DTextActor, ViewTextActor);

    View2DTextActor(const View2DTextActor&) = delete;
    void operator=(const View2DTextActor&) = delete;

    const double* markerColor() override;
    void setMarkerColor(double r, double g, double b) override;
    void update() override;
    vtkActor2D* markerActor() const { return marker; }

    int RenderOverlay(vtkViewport* viewport) override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View2DTextActor();
    ~View2DTextActor() override;
    void setMarkerOpacity(double opacity) override;

private:
    vtkSmartPointer<vtkActor2D> marker;
    vtkSmartPointer<vtkGlyphSource2D> source;
    // The circle in viewport pixels, moved only when the point moves on the
    // screen.
    std::unique_ptr<ScreenGlyph> glyph;
};

}  // namespace krv
