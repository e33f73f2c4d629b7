#pragma once

#include <vtkPolyDataAlgorithm.h>

// A rectangle given by the end points of its two perpendicular axes
// (PlanePoint 0 and 1 the first axis, 2 and 3 the second; each the middle of
// one side), kept on a plane on request; output as a polygon, a closed line,
// or both.
class vtkRectanglePlaneSource : public vtkPolyDataAlgorithm {
public:
    static vtkRectanglePlaneSource* New();
    vtkTypeMacro(vtkRectanglePlaneSource, vtkPolyDataAlgorithm);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    vtkRectanglePlaneSource(const vtkRectanglePlaneSource&) = delete;
    void operator=(const vtkRectanglePlaneSource&) = delete;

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
    vtkSetVector3Macro(Center, double);
    vtkGetVector3Macro(Normal, double);
    vtkSetVector3Macro(Normal, double);

    double* GetPlanePoint(int index);
    // Does not mark the source modified; the caller does after its edit.
    void SetPlanePoint(int index, const double point[3]);
    // All four at once, as given: no rule moves the others.
    void SetPlanePoints(const double points[4][3]);
    double GetFirstAxisLength();
    double GetSecondAxisLength();
    void GetRectangleBounds(double bounds[6]);

protected:
    vtkRectanglePlaneSource();
    ~vtkRectanglePlaneSource() override;

    int RequestData(vtkInformation* request, vtkInformationVector** inputs, vtkInformationVector* output) override;

    double Normal[3] = {0, 0, 1};
    double Center[3] = {0, 0, 0};
    // A unit square's edge midpoints.
    double PlanePoint[4][3] = {{-0.5, 0, 0}, {0.5, 0, 0}, {0, 0.5, 0}, {0, -0.5, 0}};
    int EqualAxes = 0;
    int ProjectPointsToPlane = 1;
    int SlideAlongAxes = 0;
    int MoveAllPoints = 0;
    int KeepAxesPerpendicular = 1;
    int GeneratePolygon = 1;
    int GenerateLines = 0;

private:
};
