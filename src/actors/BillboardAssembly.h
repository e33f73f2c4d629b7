#pragma once

#include <vtkAssembly.h>
#include <vtkProp3D.h>
#include <vtkProp3DCollection.h>
#include <vtkSmartPointer.h>

#include "vtkAddons/DrawnParts.h"

class vtkCamera;

namespace krv {

// Turns its parts about their local x axis towards the viewer and flips the
// flip parts upright when they would be seen upside down: the label and
// picture of a 3D distance stay readable from every side.
// Alignment modes: 0 face the viewer, 1 fixed on the first axis, 2 snap to
// whichever axis the view is closer to, 3 blend between the two axes.
class BillboardAssembly : public vtkProp3D, public DrawnParts {
public:
    static BillboardAssembly* New();
    vtkTypeMacro(BillboardAssembly, vtkProp3D);

    BillboardAssembly(const BillboardAssembly&) = delete;
    void operator=(const BillboardAssembly&) = delete;

    virtual void GetFirstAxis(double out[3]);
    virtual void GetFirstAxis(double& x, double& y, double& z);
    virtual double* GetFirstAxis() { return firstAxis; }
    virtual void SetFirstAxis(const double a[3]) { SetFirstAxis(a[0], a[1], a[2]); }
    virtual void SetFirstAxis(double x, double y, double z);
    virtual void GetSecondAxis(double out[3]);
    virtual void GetSecondAxis(double& x, double& y, double& z);
    virtual double* GetSecondAxis() { return secondAxis; }
    virtual void SetSecondAxis(const double a[3]) { SetSecondAxis(a[0], a[1], a[2]); }
    virtual void SetSecondAxis(double x, double y, double z);
    virtual void SetAlignmentMode(int mode);
    int GetAlignmentMode() const { return alignmentMode; }
    // Without a camera the last view vectors seen are used.
    virtual void ComputeMatrix(vtkMatrix4x4* out, vtkCamera* camera);
    using vtkProp3D::ComputeMatrix;

    void AddPart(vtkProp3D* part);
    void AddFlipPart(vtkProp3D* part);
    bool isFlipped() const { return flipped; }

    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
    vtkTypeBool HasTranslucentPolygonalGeometry() override;
    void ReleaseGraphicsResources(vtkWindow* window) override;
    double* GetBounds() override;
    vtkMTimeType GetMTime() override;
    // Its turn follows the camera; the parts draw as they are.
    void drawnParts(std::vector<vtkProp*>& parts) override;

protected:
    BillboardAssembly();
    ~BillboardAssembly() override;

private:
    int render(vtkViewport* viewport, bool translucent);

    vtkSmartPointer<vtkAssembly> inner;
    vtkSmartPointer<vtkProp3DCollection> flipParts;
    int alignmentMode = 2;
    bool flipped = false;
    double firstAxis[3] = {0, 1, 0};
    double secondAxis[3] = {0, 0, 1};
    double lastViewDirection[3] = {0, 0, -1};
    double lastViewUp[3] = {0, 1, 0};
};

}  // namespace krv
