/*
 * Builds the arrow mesh on demand from a few lengths and switches. SetLength rewrites the radii
 * and the tip length, so values set by hand have to come after it. When the pipeline asks for
 * data, RequestData makes up to two cylinders and two cones, moves each into place along x and
 * merges them into one output.
 */
#include "actors/MeasurementArrowSource.h"

#include <vtkAppendPolyData.h>
#include <vtkConeSource.h>
#include <vtkCylinderSource.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkStreamingDemandDrivenPipeline.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

namespace krv {

vtkStandardNewMacro(MeasurementArrowSource);

namespace {
// A part moved into place: rotated about z by angle degrees, then shifted
// along x.
vtkSmartPointer<vtkTransformPolyDataFilter> placed(vtkAlgorithm* part, double angle, double shift)
{
    vtkNew<vtkTransform> t;
    // Applies the calls in the order written; otherwise the shift would come before the rotation
    // and a shaft turned by 90 degrees would move along y.
    t->PostMultiply();
    t->RotateZ(angle);
    t->Translate(shift, 0, 0);
    auto f = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
    f->SetTransform(t);
    f->SetInputConnection(part->GetOutputPort());
    return f;
}

// Spans y from 0 to its height before it is placed.
vtkSmartPointer<vtkCylinderSource> cylinder(double height, double radius, int resolution)
{
    auto c = vtkSmartPointer<vtkCylinderSource>::New();
    c->SetHeight(height);
    c->SetRadius(radius);
    // The base sits at the origin, so the rotation swings the shaft around that end and the shift
    // alone says where the end goes.
    c->SetCenter(0, height / 2, 0);
    c->SetResolution(resolution);
    c->CappingOn();
    return c;
}
}  // namespace

MeasurementArrowSource::MeasurementArrowSource()
{
    SetNumberOfInputPorts(0);
}

void MeasurementArrowSource::SetLength(double length)
{
    Length = length;
    // Needs the new Length already stored. A length of 90 gives shaft radius 1, tip radius 3 and
    // tip length 4.
    ShaftRadius = GetDefaultShaftRadius();
    TipRadius = 3 * ShaftRadius;
    TipLength = 4 * ShaftRadius;
    Modified();
}

int MeasurementArrowSource::RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector* outputs)
{
    vtkInformation* info = outputs->GetInformationObject(0);
    vtkPolyData* output = vtkPolyData::GetData(info);
    const int piece = info->Get(vtkStreamingDemandDrivenPipeline::UPDATE_PIECE_NUMBER());
    const int pieces = info->Get(vtkStreamingDemandDrivenPipeline::UPDATE_NUMBER_OF_PIECES());
    // The whole arrow belongs to piece 0; other pieces succeed with nothing added, so a split
    // request gets no duplicates.
    if (piece != 0 || pieces < 1)
        return 1;

    const double L = Length, T = TipLength, g = ShaftGap, o = GapOverlap;
    const double t0 = StartTip ? T : 0, t1 = EndTip ? T : 0;
    const int shaftResolution = HighResolution ? 10 : 2;
    const int coneResolution = HighResolution ? 10 : 1;

    // The cylinder source keeps its height at 0 or more.
    vtkSmartPointer<vtkTransformPolyDataFilter> first, second;
    if (g == 0) {
        first = placed(cylinder(L - t0 - t1, ShaftRadius, shaftResolution), -90, t0 - L / 2);
    } else {
        // With length 90, both tips 4 long, gap 10 and no overlap each half is 36 long: this one
        // runs from -41 to -5, the second, turned the other way, from 41 back to 5.
        first = placed(cylinder((L - g) / 2 - t0 + o, ShaftRadius, shaftResolution), -90, t0 - L / 2);
        second = placed(cylinder((L - g) / 2 - t1 + o, ShaftRadius, shaftResolution), 90, L / 2 - t1);
    }

    vtkNew<vtkAppendPolyData> append;
    // A cone is centred at half its height, so the centre L / 2 - T / 2 puts its point exactly on
    // L / 2.
    auto cone = [&](double angle, double centre) {
        vtkNew<vtkConeSource> c;
        c->SetHeight(T);
        c->SetRadius(TipRadius);
        c->SetResolution(coneResolution);
        c->SetDirection(1, 0, 0);
        c->SetCenter(0, 0, 0);
        return placed(c, angle, centre);
    };
    if (EndTip)
        append->AddInputConnection(cone(0, L / 2 - T / 2)->GetOutputPort());
    if (StartTip)
        append->AddInputConnection(cone(180, -L / 2 + T / 2)->GetOutputPort());
    append->AddInputConnection(first->GetOutputPort());
    if (g > 0)
        append->AddInputConnection(second->GetOutputPort());
    if (append->GetNumberOfInputConnections(0) > 0) {
        append->Update();
        output->ShallowCopy(append->GetOutput());
    }
    return 1;
}

void MeasurementArrowSource::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "Length: " << Length << "\n";
    os << indent << "TipRadius: " << TipRadius << "\n";
    os << indent << "TipLength: " << TipLength << "\n";
    os << indent << "ShaftRadius: " << ShaftRadius << "\n";
}

}  // namespace krv
