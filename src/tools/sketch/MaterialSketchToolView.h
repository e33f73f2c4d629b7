#pragma once

#include <QPointF>

#include <vtkActor2D.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkSmartPointer.h>

#include "tools/bases/MaterialToolView.h"
#include "tools/sketch/SketchRaycaster.h"
#include "vtkAddons/vtkKrvTextActor.h"

class MaterialSketchTool;

// The sketch tool's part in one viewport: Shift + left strokes drive the
// tool's states, a right press or a double click cancels, Shift + right drag
// in the 3D view changes the overall transparency. Draws the stroke being
// drawn (white, red in outer mode), the inner and outer stroke (green and
// red) and, while a contour pair is adjusted, their "Inside" and "Outside"
// labels.
class MaterialSketchToolView : public MaterialToolView {
    Q_OBJECT
public:
    // One polyline in display coordinates.
    class SketchActor : public vtkActor2D {
    public:
        static SketchActor* New();
        vtkTypeMacro(SketchActor, vtkActor2D);
        SketchActor(const SketchActor&) = delete;
        void operator=(const SketchActor&) = delete;
        // An empty list keeps the previous line.
        void setStrokePoints(const SketchStroke& points);
        vtkPolyData* polyData() const { return lines; }

    protected:
        SketchActor();
        ~SketchActor() override;

    private:
        vtkSmartPointer<vtkPolyData> lines;
        vtkSmartPointer<vtkPolyDataMapper2D> mapper;
    };

    explicit MaterialSketchToolView(MaterialSketchTool* tool);
    ~MaterialSketchToolView() override;

    void attachToView(krv::ToolViewport* viewport) override;
    SketchActor* mainActor() const { return mainLine; }
    SketchActor* innerActor() const { return innerLine; }
    SketchActor* outerActor() const { return outerLine; }
    vtkKrvTextActor* innerLabel() const { return innerText; }
    vtkKrvTextActor* outerLabel() const { return outerText; }
    bool isDrawing() const { return drawing; }

public slots:
    void updateView() override;
    void resetSketches();
    void retranslateVtkStrings();

protected:
    void scenePressEvent(krv::SceneMouseEvent* e) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* e) override;
    void sceneMoveEvent(krv::SceneMouseEvent* e) override;
    void sceneDoubleClickEvent(krv::SceneMouseEvent* e) override;

private:
    void refreshActors();
    void updateVisibility();
    void grabFocus();
    void releaseFocus();
    void endInteraction();

    MaterialSketchTool* sketchTool;
    vtkSmartPointer<SketchActor> mainLine;
    vtkSmartPointer<SketchActor> innerLine;
    vtkSmartPointer<SketchActor> outerLine;
    vtkSmartPointer<vtkKrvTextActor> innerText;
    vtkSmartPointer<vtkKrvTextActor> outerText;
    QPointF lastPosition;
    bool opacityDrag = false;
    double labelOffset = 20.0;
    bool drawing = false;
};
