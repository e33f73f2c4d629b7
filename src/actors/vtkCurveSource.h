#pragma once

#include <vtkPolyDataAlgorithm.h>

namespace orv {
class Curve;
}

// Poly-data of an orv::Curve: one chain of two-point line cells through the
// samples of all segments in order (the first sample is inserted twice, so
// the first cell has zero length). Keeps a plain pointer to the curve; the
// curve's owner clears it (setCurve(nullptr)) before the curve goes, and
// marks the source modified after changing the curve.
class vtkCurveSource : public vtkPolyDataAlgorithm {
public:
    static vtkCurveSource* New();
    vtkTypeMacro(vtkCurveSource, vtkPolyDataAlgorithm);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    vtkCurveSource(const vtkCurveSource&) = delete;
    void operator=(const vtkCurveSource&) = delete;

    // Marks the source modified even for the same pointer.
    void setCurve(const orv::Curve* c);
    const orv::Curve* curve() const { return source; }

protected:
    vtkCurveSource();
    ~vtkCurveSource() override = default;
    int RequestInformation(vtkInformation*, vtkInformationVector**, vtkInformationVector*) override;
    int RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector*) override;

private:
    const orv::Curve* source = nullptr;
};
