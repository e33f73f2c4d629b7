#pragma once

#include <vector>

#include <vtkActor2D.h>
#include <vtkSmartPointer.h>
#include <vtkTimeStamp.h>

class vtkPlane;
class vtkPolyData;

namespace krv {

// Draws world-space line geometry in a 2D view's overlay, split at the
// camera's near and far clipping planes: the part between them (on the slice)
// in the inside style, the parts in front of and behind them in the outside
// style, so that a line leaving the slice stays visible but faint. The planes
// follow the camera, recomputed at the first render after it changed; a
// point on a plane counts as inside.
// The split is done here on the segments themselves (lines, polylines and,
// as edges, polygon outlines) into buffers that are reused, so a slice step
// through a view with a thousand measurements stays cheap.
// Line stipple is ignored by VTK's OpenGL2 back end: the outside parts differ
// by colour and opacity only.
class View2DPolyDataClippingActor : public vtkActor2D {
public:
    static View2DPolyDataClippingActor* New();
    vtkTypeMacro(View2DPolyDataClippingActor, vtkActor2D);

    View2DPolyDataClippingActor(const View2DPolyDataClippingActor&) = delete;
    void operator=(const View2DPolyDataClippingActor&) = delete;

    // Lines and polylines; null draws nothing.
    void setInputData(vtkPolyData* data);
    // Every cell becomes its edges first (a polygon its outline).
    void setInputEdges(vtkPolyData* data);

    void setInsideColor(double r, double g, double b);
    void setOutsideColor(double r, double g, double b);
    void setOutsideStipplePattern(int pattern);
    void setOutsideOpacity(double opacity);
    double getOutsideOpacity();
    void setLineWidth(float width);
    float getLineWidth();
    void setWholeVisible(bool on) { showWhole = on; }
    void setInsideVisible(bool on) { showInside = on; }
    void setFrontVisible(bool on) { showFront = on; }
    void setBehindVisible(bool on) { showBehind = on; }

    // The planes in force (for inspection).
    vtkPlane* nearPlane() const;
    vtkPlane* farPlane() const;
    vtkActor2D* wholeActor() const { return parts[Whole]; }
    vtkActor2D* insideActor() const { return parts[Inside]; }
    vtkActor2D* frontActor() const { return parts[Front]; }
    vtkActor2D* behindActor() const { return parts[Behind]; }

    int RenderOverlay(vtkViewport* viewport) override;
    int RenderOpaqueGeometry(vtkViewport*) override { return 0; }
    int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View2DPolyDataClippingActor();
    ~View2DPolyDataClippingActor() override;

private:
    enum Part { Whole, Inside, Front, Behind };
    void split();

    bool showWhole = true, showInside = true, showFront = false, showBehind = false;
    vtkSmartPointer<vtkPolyData> input;
    bool edges = false;
    vtkSmartPointer<vtkPlane> nearClip;
    vtkSmartPointer<vtkPlane> farClip;
    vtkSmartPointer<vtkActor2D> parts[4];
    vtkSmartPointer<vtkPolyData> pieces[4];
    vtkTimeStamp planesTime;
    vtkTimeStamp splitTime;
    std::vector<double> lastCoords[4];
};

}  // namespace krv
