#pragma once

#include <QColor>
#include <vtkActor.h>
#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkReverseSense.h>
#include <vtkSmartPointer.h>

#include "tools/framework/ToolView.h"
#include "views/ClippingBoxRepresentation.h"
#include "views/ClippingBoxWidget.h"

class vtkPolyData;
class vtkTransform;

namespace krv {

class MeshTransformTool;

// The transform tool in the 3D view: the mesh under its world matrix inside
// a box that the user drags, turns and scales (Shift moves the box alone,
// which sets the pivot). Other viewports show nothing.
class MeshTransformToolView : public ToolView {
    Q_OBJECT
public:
    class Callback;

    explicit MeshTransformToolView(MeshTransformTool* tool);
    ~MeshTransformToolView() override;

    ClippingBoxWidget* boxWidget() const { return box; }
    ClippingBoxRepresentation* boxRepresentation() const { return representation; }
    vtkActor* meshActor() const { return actor; }
    vtkReverseSense* reverseSense() const { return reverse; }
    vtkMatrix4x4* offsetMatrix() const { return offset; }
    // The box changed (the widget's interaction event).
    void boxInteraction();

public slots:
    void updateBoxWidgetColor();
    void applyMatrix(vtkMatrix4x4* matrix);
    void setOpacity(double value);

signals:
    void tellWidgetMatrixChanged(vtkMatrix4x4* matrix);

private:
    void setupScene(vtkPolyData* polyData, vtkMatrix4x4* worldMatrix, QColor color);
    void updateReverseSense(vtkTransform* transform);

    MeshTransformTool* transformTool;
    // Released in reverse order: the matrix first, the widget last.
    vtkSmartPointer<ClippingBoxWidget> box;
    vtkSmartPointer<vtkActor> actor;
    vtkSmartPointer<vtkReverseSense> reverse;
    vtkSmartPointer<ClippingBoxRepresentation> representation;
    vtkSmartPointer<vtkMatrix4x4> offset;
    int reentry = 0;
    vtkSmartPointer<Callback> callback;
    bool sceneBuilt = false;
};

class MeshTransformToolView::Callback : public vtkCommand {
public:
    static Callback* New() { return new Callback; }
    vtkTypeMacro(Callback, vtkCommand);
    void Execute(vtkObject* caller, unsigned long event, void* data) override;
    MeshTransformToolView* view = nullptr;
};

}  // namespace krv
