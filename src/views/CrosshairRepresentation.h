#pragma once

#include <vtkLineSource.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkWidgetRepresentation.h>

#include "vtkAddons/DrawnParts.h"

class vtkActor;
class vtkAppendPolyData;
class vtkPolyDataMapper;
class vtkRenderer;
class vtkUnsignedCharArray;

namespace krv {

class Crosshair;

// Draws the crosshair lines that lie in one 2D view: line i marks the
// crosshair's position on axis i (red x, green y, blue z). A line whose slice
// plane the 3D view shows is solid; one shown only because the crosshair is
// on is dashed (6-pixel dashes from a fragment-shader test).
class CrosshairRepresentation : public vtkWidgetRepresentation, public DrawnParts {
public:
    static CrosshairRepresentation* New();
    vtkTypeMacro(CrosshairRepresentation, vtkWidgetRepresentation);

    CrosshairRepresentation(const CrosshairRepresentation&) = delete;
    void operator=(const CrosshairRepresentation&) = delete;

    class LineSource : public vtkLineSource {
    public:
        static LineSource* New();
        vtkTypeMacro(LineSource, vtkLineSource);
        vtkUnsignedCharArray* colors();

    protected:
        LineSource();
        ~LineSource() override;
        int RequestData(vtkInformation* request, vtkInformationVector** inputs, vtkInformationVector* output) override;

    private:
        vtkSmartPointer<vtkUnsignedCharArray> colorArray;
    };

    void setCrosshair(Crosshair* c) { crosshair = c; }
    Crosshair* getCrosshair() const { return crosshair; }
    void setSlicePosition(int index) { slicePosition = index; }
    void setPerspective(int perspective);
    int getPerspective() const { return perspective; }
    void setLineWidth(double width);
    void rebuild();
    void updateLines();
    // Normal axis of the perspective, -1 for free planes.
    int normalAxis() const;
    bool isLineShown(int axis) const;
    bool isHorizontalLine(int axis) const;
    bool isNearLine(vtkRenderer* renderer, const double world[3], int axis, double tolerance) const;
    // Which collection a line went into at the last rebuild: 0 none, 1 solid, 2 dashed.
    int lineStyle(int axis) const { return styles[axis]; }
    LineSource* line(int axis) const { return lines[axis]; }

    int GetInteractionState() override;
    // The line actors it draws now (none while the crosshair shows nothing here).
    void drawnParts(std::vector<vtkProp*>& parts) override;
    int RenderOverlay(vtkViewport* viewport) override;
    void ReleaseGraphicsResources(vtkWindow* window) override;
    void BuildRepresentation() override;

    // The dash test added to the dashed lines' fragment shader.
    static const char* dashShaderCode();

protected:
    CrosshairRepresentation();
    ~CrosshairRepresentation() override;

private:
    Crosshair* crosshair = nullptr;
    int perspective = 0;
    int slicePosition = 0;
    vtkSmartPointer<LineSource> lines[3];
    int styles[3] = {0, 0, 0};
    vtkNew<vtkAppendPolyData> solidLines;
    vtkNew<vtkAppendPolyData> stippledLines;
    vtkNew<vtkPolyDataMapper> solidMapper;
    vtkNew<vtkPolyDataMapper> stippledMapper;
    vtkNew<vtkActor> solidActor;
    vtkNew<vtkActor> stippledActor;
};

}  // namespace krv
