#pragma once

#include <QObject>

#include <vtkSmartPointer.h>

class vtkActor;
class vtkDistanceToCamera;
class vtkGlyph3D;

namespace krv {

class KRVViewport;

// The small draggable cross that tools place in the views (seed points and
// the like): a constant size on screen in 2D views, world units in 3D. The
// tool adds actor() to its view and removes it again; the handle rebuilds
// its geometry for each viewport it is shown in.
class SceneHandle : public QObject {
public:
    explicit SceneHandle(QObject* parent = nullptr);
    ~SceneHandle() override;

    virtual void setPosition(double x, double y, double z);
    // Read back from the actor.
    void position(double out[3]) const;
    void setColor(double r, double g, double b, double opacity);
    void updateInViewport(KRVViewport* viewport);
    // Whether the point lies within the handle's on-screen size of its
    // centre on every axis; a handle last built in the 3D view counts its
    // unit arms instead.
    bool contains(double x, double y, double z) const;
    vtkActor* actor() const { return handleActor; }
    const double* spacing() const { return voxelSpacing; }

private:
    vtkSmartPointer<vtkActor> handleActor;
    vtkSmartPointer<vtkDistanceToCamera> distanceToCamera;
    vtkSmartPointer<vtkGlyph3D> glyph;
    double colour[4] = {1, 1, 1, 1};
    double voxelSpacing[3] = {1, 1, 1};
    bool screenSized = false;
};

}  // namespace krv
