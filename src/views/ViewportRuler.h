#pragma once

#include <array>
#include <vector>

#include <vtkActor2D.h>
#include <vtkSmartPointer.h>

#include "vtkAddons/DrawnParts.h"

class vtkCoordinate;
class vtkKrvAxisActor2D;
class vtkProperty2D;
class vtkTextProperty;

namespace krv {

// A vertical scale bar in millimetres near the right edge of the viewport,
// f x 10^e mm long (f from 1 to 9) and at most 0.7 of the viewport height,
// laid out again before every render so that it follows the zoom; the axes
// are set again only when the layout changed, so that an unchanged bar is
// not rebuilt (texts, textures, buffers) in every frame.
class ViewportRuler : public vtkActor2D, public DrawnParts {
public:
    static ViewportRuler* New();
    vtkTypeMacro(ViewportRuler, vtkActor2D);

    ViewportRuler(const ViewportRuler&) = delete;
    void operator=(const ViewportRuler&) = delete;

    struct Layout {
        double length = 0;      // mm
        int labelIntervals = 0;
        int tickIntervals = 0;
        bool valid = false;
    };
    // The bar for a viewport height of H mm; invalid for H <= 0 or not finite.
    static Layout layoutFor(double viewportHeightMm);

    void SetVisibility(vtkTypeBool on) override;
    vtkTypeBool GetVisibility() override { return visible; }
    void VisibilityOn() override { SetVisibility(1); }
    void VisibilityOff() override { SetVisibility(0); }

    virtual vtkTextProperty* GetTextProperty();
    virtual vtkProperty2D* GetProperty2D();
    // The axes are made on first need (the first drawing or asking): each
    // holds a full set of text mappers, and most views of a window are
    // built and destroyed without ever drawing their bar.
    vtkKrvAxisActor2D* scaleAxis() const;
    vtkKrvAxisActor2D* tickAxis() const;
    // Boxes of pixels (left, right, bottom, top; viewport pixels) that the
    // bar with its ticks, labels and title covers at the next render, as the
    // camera stands: its lower end with the label "0", and the rest. None
    // while hidden or without a valid layout.
    void reach(vtkViewport* viewport, std::vector<std::array<int, 4>>& boxes) const;
    // The layout applied at the last render.
    const Layout& lastLayout() const { return applied; }

    // Its axes are laid out from the camera and the viewport's size alone,
    // which the frame tells itself: it names no parts, and its own time
    // takes in the axes' and the properties' (set from outside as well).
    vtkMTimeType GetMTime() override;
    void drawnParts(std::vector<vtkProp*>&) override {}

    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderOverlay(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    ViewportRuler();
    ~ViewportRuler() override;

private:
    bool layOut(vtkViewport* viewport);
    void makeAxes() const;

    mutable vtkSmartPointer<vtkKrvAxisActor2D> scale;
    mutable vtkSmartPointer<vtkKrvAxisActor2D> ticks;
    int visible = 1;
    vtkSmartPointer<vtkProperty2D> axisProperty;
    vtkSmartPointer<vtkTextProperty> textProperty;
    Layout applied;
    // The corners measured and the anchor the axes hang from, kept: new ones
    // in every frame would mark the axes changed.
    vtkSmartPointer<vtkCoordinate> top, bottom, anchor, offset;
    vtkSmartPointer<vtkCoordinate> probe;  // where an end would land
    bool landsOnSamePixels(vtkViewport* viewport, double half);
};

}  // namespace krv
