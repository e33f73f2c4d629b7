/*
 * Builds line poly-data from a curve each time the VTK pipeline asks for data. Setting a curve
 * marks the algorithm modified, so the next update runs the data request again, which walks the
 * segments and chains their samples. The curve is read only during that request; nothing of it is
 * kept between updates except the pointer.
 */
#include "actors/vtkCurveSource.h"

#include <vtkCellArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkStreamingDemandDrivenPipeline.h>

#include "actors/Curve.h"

vtkStandardNewMacro(vtkCurveSource);

vtkCurveSource::vtkCurveSource()
{
    SetNumberOfInputPorts(0);
}

void vtkCurveSource::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "Curve: " << source << "\n";
}

void vtkCurveSource::setCurve(const orv::Curve* c)
{
    source = c;
    Modified();
}

int vtkCurveSource::RequestInformation(vtkInformation*, vtkInformationVector**, vtkInformationVector* out)
{
    out->GetInformationObject(0)->Set(CAN_HANDLE_PIECE_REQUEST(), 1);
    return 1;
}

int vtkCurveSource::RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector* out)
{
    vtkPolyData* output = vtkPolyData::GetData(out);
    // Having no curve counts as success with nothing added to the output, not as a pipeline error.
    if (!output || !source)
        return 1;
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> lines;
    // The walk only reads; the iterator type wants a mutable curve.
    auto* curve = const_cast<orv::Curve*>(source);
    // The id carries over from one segment to the next, which joins them without a gap; -1 means
    // no point exists yet.
    vtkIdType last = -1;
    for (auto it = curve->firstSegment(); it.isValid(); it.next()) {
        const auto& samples = it.current()->samples;
        if (samples.empty())
            continue;
        // Two segments with 2 and 1 samples give points 0 to 3 and the cells (0,1), (1,2), (2,3).
        if (last < 0)
            last = points->InsertNextPoint(samples.front()[0], samples.front()[1], samples.front()[2]);
        for (const auto& s : samples) {
            const vtkIdType id = points->InsertNextPoint(s[0], s[1], s[2]);
            const vtkIdType cell[2] = {last, id};
            lines->InsertNextCell(2, cell);
            last = id;
        }
    }
    output->SetPoints(points);
    output->SetLines(lines);
    return 1;
}
