#pragma once

class vtkProp;

// What the annotations panel needs of a viewport: its kind, its line width,
// and adding (to the overlay layer) and removing annotation actors. The
// program's viewports are adapted by KRVViewportAnnotationTarget.
class AnnotationViewport {
public:
    virtual ~AnnotationViewport() = default;
    // 1 a slice view, 2 the 3D view.
    virtual int viewType() const = 0;
    virtual int lineWidth() const = 0;
    virtual void addActor(vtkProp* actor) = 0;
    virtual void removeActor(vtkProp* actor) = 0;
    virtual void update() = 0;
};
