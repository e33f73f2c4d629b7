#pragma once

#include <vtkCoordinate.h>
#include <vtkSmartPointer.h>
#include "actors/AnnotationActor.h"
#include "vtkAddons/vtkKrvTextActor.h"

namespace krv {

// A text label anchored at a world point, with a small marker at the point
// in point mode (kind Point) and without it as a plain text (kind Text).
// Once the label position is given explicitly it no longer follows the
// point. Drawn in the overlay pass, on top of the scene.
class ViewTextActor : public AnnotationActor {
public:
    vtkAbstractTypeMacro(ViewTextActor, AnnotationActor);

    ViewTextActor(const ViewTextActor&) = delete;
    void operator=(const ViewTextActor&) = delete;

    KRV_ANNOTATION_ACTOR_OVERLOADS;
    void setColor(double r, double g, double b) override;
    int addPoint(double x, double y, double z) override;
    void setText(std::string text) override;
    void setStartPoint(double x, double y, double z) override;
    void setEndPoint(double x, double y, double z) override;
    void setOpacity(double opacity) override;
    void setLineWidth(unsigned int) override {}
    int annotationType() override { return pointMode ? Point : Text; }

    virtual const double* markerColor() = 0;
    virtual void setMarkerColor(double r, double g, double b) = 0;
    virtual void update() = 0;
    // In point mode the label sits one font height above the label position,
    // recomputed at every render so the pixel distance survives zooming.
    virtual void updateLabelPosition(vtkViewport* viewport);

    void setLabelColor(double r, double g, double b);
    // Sizes of 0 or less are ignored.
    void setFontSize(int size);
    // Takes effect at the next update or render.
    void setPointMode(bool on)
    {
        if (on == pointMode)
            return;
        pointMode = on;
        Modified();
    }

    const std::string& text() const { return labelText; }
    vtkKrvTextActor* labelActor() const { return label; }
    vtkCoordinate* labelAnchor() const { return anchor; }

    double* GetBounds() override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    ViewTextActor();
    ~ViewTextActor() override;
    // The shared steps of update: font size, text and anchor.
    void updateLabel();
    // Both the point and the label position off the slab on one side.
    bool offSlice(vtkViewport* viewport);
    virtual void setMarkerOpacity(double opacity) = 0;

    double point[3] = {0, 0, 0};
    double labelPosition[3] = {0, 0, 0};
    double markerRadius = 3.0;
    bool labelPositionSet = false;
    bool pointMode = false;
    std::string labelText;
    // What the label draws of labelText, bounded.
    std::string drawnText;
    int fontSize = 14;
    vtkSmartPointer<vtkCoordinate> anchor;
    vtkSmartPointer<vtkKrvTextActor> label;
};

}  // namespace krv
