#pragma once

#include <vtkProp.h>
#include <vtkSmartPointer.h>

#include "tools/framework/ToolView.h"

class AnnotationTool;

// An annotation tool's part in one viewport: the preview of the tool's
// record, built as the annotation tree would draw it, and the mouse placing
// (Shift and the left button; clicks beside the data or into empty 3D space
// place nothing).
class AnnotationPreviewView : public ToolView {
    Q_OBJECT
public:
    AnnotationPreviewView(AnnotationTool* tool, bool threeDimensional, QObject* parent = nullptr);
    ~AnnotationPreviewView() override;

    bool event(QEvent* e) override { return eventThroughFilters(e); }
    vtkProp* previewActor() const { return actor.GetPointer(); }
    bool isThreeDimensional() const { return is3D; }

public slots:
    // Builds the preview anew from the tool's record.
    virtual void refresh();

protected:
    void scenePressEvent(krv::SceneMouseEvent* event) override;
    // Puts actor in the place of the shown one (null: none) and redraws.
    void showActor(vtkSmartPointer<vtkProp> actor);
    AnnotationTool* previewTool() const { return annotationTool; }

private:
    class PickGuard;
    int handleAt(const double* position);

    AnnotationTool* annotationTool;
    bool is3D;
    vtkSmartPointer<vtkProp> actor;
    PickGuard* guard = nullptr;
};
