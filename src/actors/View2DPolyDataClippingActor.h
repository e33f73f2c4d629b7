#pragma once

#include <vtkActor2D.h>
#include <vtkTimeStamp.h>

#include "actors/ViewportMath.h"

class vtkAppendPolyData;
class vtkClipPolyData;
class vtkExtractEdges;
class vtkPlane;
class vtkPolyData;
class vtkTransformCoordinateSystems;

namespace krv {

// Draws world-space line geometry in a 2D view's overlay, split at the
// camera's near and far clipping planes: the part between them (on the slice)
// in the inside style, the parts in front of and behind them in the outside
// style, so that a line leaving the slice stays visible but faint. The planes
// follow the camera, recomputed at the first render after it changed.
// Line stipple is ignored by VTK's OpenGL2 back end: the outside parts differ
// by colour and opacity only.
class View2DPolyDataClippingActor : public vtkActor2D {
public:
    static View2DPolyDataClippingActor* New();
    vtkTypeMacro(View2DPolyDataClippingActor, vtkActor2D);

    View2DPolyDataClippingActor(const View2DPolyDataClippingActor&) = delete;
    void operator=(const View2DPolyDataClippingActor&) = delete;

    // Null draws nothing.
    void setInputData(vtkPolyData* data);
    // Cells become their edges first.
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
    vtkActor2D* wholeActor() const { return whole; }
    vtkActor2D* insideActor() const { return inside; }
    vtkActor2D* frontActor() const { return front; }
    vtkActor2D* behindActor() const { return behind; }

    int RenderOverlay(vtkViewport* viewport) override;
    int RenderOpaqueGeometry(vtkViewport*) override { return 0; }
    int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
    vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
    void ReleaseGraphicsResources(vtkWindow* window) override;

protected:
    View2DPolyDataClippingActor();
    ~View2DPolyDataClippingActor() override;

private:
    bool showWhole = true, showInside = true, showFront = false, showBehind = false;
    vtkAppendPolyData* input;
    vtkExtractEdges* edges;
    vtkClipPolyData* nearClip;
    vtkClipPolyData* farClip;
    vtkActor2D* whole;
    vtkActor2D* inside;
    vtkActor2D* front;
    vtkActor2D* behind;
    vtkTransformCoordinateSystems* transforms[4];
    vtkTimeStamp planesTime;
    ViewportWatch watch;
};

}  // namespace krv
