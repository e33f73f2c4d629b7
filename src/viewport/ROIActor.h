#pragma once

#include <vtkProp.h>
#include <vtkSmartPointer.h>

class vtkActor;
class vtkCubeSource;
class vtkCutter;
class vtkMatrix4x4;
class vtkPlane;
class vtkPolyDataAlgorithm;
class vtkSphereSource;

namespace krv {

class KRVViewport;

// One region of interest of the crop tools: an axis-aligned box or a
// sphere. The 3D view shows its outline; a 2D view its outline and, half
// transparent, its cross-section with the shown slice.
class ROIActor : public vtkProp {
public:
    static ROIActor* New();
    static ROIActor* New(int shape);
    vtkTypeMacro(ROIActor, vtkProp);

    ROIActor(const ROIActor&) = delete;
    void operator=(const ROIActor&) = delete;

    bool isBox() const { return shape == 0; }
    void setViewport(KRVViewport* viewport) { this->viewport = viewport; }
    void setUserMatrix(vtkMatrix4x4* matrix);
    void setColor(double r, double g, double b);
    void setLineWidth(double width);
    void setBoxBounds(double x0, double x1, double y0, double y1, double z0, double z1);
    void setCenter(const double point[3]);
    // False, and nothing changes, for a negative radius.
    bool setRadius(double r);
    double radius() const { return sphereRadius; }
    const double (*corners() const)[3] { return cornerPoints; }
    const double* center() const { return sphereCenter; }
    // The shown slice's plane in the region's own frame (the inverse of the
    // user matrix applied).
    void computeSlicePlane(double origin[3], double normal[3]) const;

    double* GetBounds() override;
    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
    vtkTypeBool HasTranslucentPolygonalGeometry() override;
    void ReleaseGraphicsResources(vtkWindow* window) override;
    vtkActor* outline() const { return outlineActor; }
    vtkActor* crossSection() const { return solidActor; }

protected:
    explicit ROIActor(int shape = 0);
    ~ROIActor() override;

private:
    void updateSources();
    bool in2DView() const;

    int shape;
    double cornerPoints[8][3] = {};
    double sphereRadius = 0;
    double sphereCenter[3] = {0, 0, 0};
    double bounds[6] = {0, 0, 0, 0, 0, 0};
    vtkSmartPointer<vtkPolyDataAlgorithm> solidSource;
    vtkSmartPointer<vtkPolyDataAlgorithm> outlineSource;
    vtkSmartPointer<vtkPlane> cutPlane;
    vtkSmartPointer<vtkCutter> cutter;
    vtkSmartPointer<vtkActor> solidActor;
    vtkSmartPointer<vtkActor> outlineActor;
    KRVViewport* viewport = nullptr;
    vtkSmartPointer<vtkMatrix4x4> userMatrix;
};

}  // namespace krv
