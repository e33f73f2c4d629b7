#pragma once

#include <vtkPolyDataAlgorithm.h>
#include <vtkSmartPointer.h>

class vtkPoints;

// A closed polygon through a list of points, kept on a plane (given by a
// centre and a normal) on request; output as a triangulated polygon, as a
// closed outline, or both. The outline shares the source's point list.
class vtkPolygonPlaneSource : public vtkPolyDataAlgorithm {
public:
    static vtkPolygonPlaneSource* New();
    vtkTypeMacro(vtkPolygonPlaneSource, vtkPolyDataAlgorithm);

    vtkPolygonPlaneSource(const vtkPolygonPlaneSource&) = delete;
    void operator=(const vtkPolygonPlaneSource&) = delete;

    vtkSetMacro(ProjectPointsToPlane, int);
    vtkGetMacro(ProjectPointsToPlane, int);
    vtkSetMacro(MoveAllPoints, int);
    vtkGetMacro(MoveAllPoints, int);
    vtkSetMacro(GeneratePolygon, int);
    vtkGetMacro(GeneratePolygon, int);
    vtkSetMacro(GenerateLines, int);
    vtkGetMacro(GenerateLines, int);
    vtkGetVector3Macro(Center, double);
    vtkSetVector3Macro(Center, double);
    vtkGetVector3Macro(Normal, double);
    vtkSetVector3Macro(Normal, double);

    void AddPoint(const double point[3]);
    // With MoveAllPoints every point moves by the offset of the given one and
    // only the point list is marked modified; the caller marks the source.
    void SetPoint(int index, const double point[3]);
    void RemovePoint(int index);
    double* GetPoint(int index);
    int GetNumberOfPoints();
    void GetPolygonBounds(double bounds[6]);

protected:
    vtkPolygonPlaneSource();
    ~vtkPolygonPlaneSource() override;

    int RequestData(vtkInformation* request, vtkInformationVector** inputs, vtkInformationVector* output) override;

    double Normal[3] = {0, 0, 1};
    double Center[3] = {0, 0, 0};
    int ProjectPointsToPlane = 1;
    int MoveAllPoints = 0;
    int GeneratePolygon = 1;
    int GenerateLines = 0;
    vtkSmartPointer<vtkPoints> Points;
};
