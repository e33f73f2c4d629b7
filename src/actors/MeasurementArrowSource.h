#pragma once

#include <vtkPolyDataAlgorithm.h>

namespace krv {

// The solid arrow of a 3D distance: a shaft along x centred on the origin
// with a cone at either end or both, and optionally a gap in the middle for
// the label. Setting the length resets radii and tip length to fixed
// fractions of it. Without high resolution the shaft is a flat ribbon and the
// tips flat triangles.
class MeasurementArrowSource : public vtkPolyDataAlgorithm {
public:
    static MeasurementArrowSource* New();
    vtkTypeMacro(MeasurementArrowSource, vtkPolyDataAlgorithm);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    MeasurementArrowSource(const MeasurementArrowSource&) = delete;
    void operator=(const MeasurementArrowSource&) = delete;

    virtual double GetLength() { return Length; }
    // Always marks modified; shaft radius := length / 90, tip radius 3 and
    // tip length 4 shaft radii.
    virtual void SetLength(double length);
    vtkSetMacro(TipLength, double);
    vtkGetMacro(TipLength, double);
    vtkSetMacro(TipRadius, double);
    vtkGetMacro(TipRadius, double);
    vtkSetMacro(ShaftRadius, double);
    vtkGetMacro(ShaftRadius, double);
    vtkSetMacro(ShaftGap, double);
    vtkGetMacro(ShaftGap, double);
    // Added to each shaft half towards the middle.
    vtkSetMacro(GapOverlap, double);
    vtkGetMacro(GapOverlap, double);
    vtkSetMacro(StartTip, bool);
    vtkBooleanMacro(StartTip, bool);
    vtkGetMacro(StartTip, bool);
    vtkSetMacro(EndTip, bool);
    vtkBooleanMacro(EndTip, bool);
    vtkGetMacro(EndTip, bool);
    vtkBooleanMacro(HighResolution, bool);
    vtkSetMacro(HighResolution, bool);
    vtkGetMacro(HighResolution, bool);
    virtual double GetDefaultShaftRadius() { return Length / 90.0; }

protected:
    MeasurementArrowSource();
    ~MeasurementArrowSource() override = default;
    int RequestData(vtkInformation* request, vtkInformationVector** inputs, vtkInformationVector* outputs) override;

private:
    double Length = 1.0;
    double TipLength = 4.0 / 90.0;
    double TipRadius = 3.0 / 90.0;
    double ShaftRadius = 1.0 / 90.0;
    double ShaftGap = 0.0;
    double GapOverlap = 0.0;
    bool HighResolution = false;
    bool StartTip = true;
    bool EndTip = true;
};

}  // namespace krv
