#pragma once

#include <vtkPolyDataAlgorithm.h>

// A planar ellipse given by the end points of its two axes (axis points 0 and
// 1 the first axis, 2 and 3 the second). Moving one axis point keeps the four
// consistent: projected onto the plane through Center with Normal, the whole
// ellipse moved, the point slid along its axis, the other axis kept
// perpendicular, or a circle forced. Output: a closed curve of Resolution
// points as lines, as a polygon, or both.
class vtkEllipsePlaneSource : public vtkPolyDataAlgorithm {
public:
    static vtkEllipsePlaneSource* New();
    vtkTypeMacro(vtkEllipsePlaneSource, vtkPolyDataAlgorithm);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    vtkEllipsePlaneSource(const vtkEllipsePlaneSource&) = delete;
    void operator=(const vtkEllipsePlaneSource&) = delete;

    // The angle step divides by resolution - 1: values below 2 are refused
    // and the resolution stays as it was.
    virtual void SetResolution(int resolution);
    vtkGetMacro(Resolution, int);
    vtkSetMacro(EqualAxes, int);
    vtkGetMacro(EqualAxes, int);
    vtkSetMacro(ProjectPointsToPlane, int);
    vtkGetMacro(ProjectPointsToPlane, int);
    vtkSetMacro(SlideAlongAxes, int);
    vtkGetMacro(SlideAlongAxes, int);
    vtkSetMacro(MoveAllPoints, int);
    vtkGetMacro(MoveAllPoints, int);
    vtkSetMacro(KeepAxesPerpendicular, int);
    vtkGetMacro(KeepAxesPerpendicular, int);
    vtkSetMacro(GeneratePolygon, int);
    vtkGetMacro(GeneratePolygon, int);
    vtkSetMacro(GenerateLines, int);
    vtkGetMacro(GenerateLines, int);
    vtkGetVector3Macro(Center, double);
    virtual void SetCenter(const double center[3]);
    virtual void SetNormal(const double normal[3]);
    vtkGetVector3Macro(Normal, double);

    // Null for indices outside 0 ... 3.
    double* GetAxisPoint(int index);
    // Applies the point rules; does not mark the source modified, the caller
    // does after its edit. Indices outside 0 ... 3 are ignored.
    void SetAxisPoint(int index, const double point[3]);
    double GetFirstAxisLength();
    double GetSecondAxisLength();
    // Bounds over 100 points of the ellipse.
    void GetEllipseBounds(double bounds[6]);

protected:
    vtkEllipsePlaneSource();
    ~vtkEllipsePlaneSource() override;

    int RequestData(vtkInformation* request, vtkInformationVector** inputs, vtkInformationVector* output) override;

    int Resolution = 32;
    double AxisPoint[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double Normal[3] = {0, 0, 1};
    double Center[3] = {0, 0, 0};
    int EqualAxes = 0;
    int ProjectPointsToPlane = 1;
    int SlideAlongAxes = 0;
    int MoveAllPoints = 0;
    int KeepAxesPerpendicular = 1;
    int GeneratePolygon = 1;
    int GenerateLines = 0;

private:
    // Centre m, unit axes u0 and u1 and the full axis lengths.
    void frame(double m[3], double u0[3], double& l0, double u1[3], double& l1) const;
};
