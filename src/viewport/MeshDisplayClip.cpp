/*
 * Replaces a closed-surface clip by a shallow copy of remembered geometry when the planes would
 * remove nothing. RequestData asks cutsNothing first and MeshDisplayGeometry second; if either
 * fails, the VTK base class does the clip. The outcome stays in a flag that can be read after the
 * run.
 */
#include "viewport/MeshDisplayClip.h"

#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPolyData.h>

#include "resources/MeshDisplayGeometry.h"

#include <cmath>

namespace krv {

vtkStandardNewMacro(MeshDisplayClip);

bool MeshDisplayClip::cutsNothing(vtkPlaneCollection* planes, vtkPolyData* mesh)
{
    if (!planes || planes->GetNumberOfItems() == 0)
        return true;
    double b[6];
    mesh->GetBounds(b);
    // An empty mesh has no valid bounds, so the shortcut is given up and the normal clip runs.
    if (!vtkMath::AreBoundsInitialized(b))
        return false;
    // The clip keeps the side a plane's normal points to. The distance is
    // smallest at a corner of the bounds; a margin keeps points that lie
    // on a plane, give or take rounding, out of this case.
    const double margin = 1e-6 * (1.0 + std::sqrt(vtkMath::Distance2BetweenPoints(&b[0], &b[3])));
    for (int i = 0; i < planes->GetNumberOfItems(); ++i) {
        vtkPlane* plane = planes->GetItem(i);
        if (!plane)
            return false;
        double origin[3], normal[3];
        plane->GetOrigin(origin);
        plane->GetNormal(normal);
        // The low three bits of c choose the corner: c = 5 gives b[1], b[2], b[5], that is x max,
        // y min, z max.
        for (int c = 0; c < 8; ++c) {
            const double corner[3] = {b[c & 1], b[2 + ((c >> 1) & 1)], b[4 + ((c >> 2) & 1)]};
            const double d = (corner[0] - origin[0]) * normal[0] + (corner[1] - origin[1]) * normal[1] +
                             (corner[2] - origin[2]) * normal[2];
            // d is the distance times the normal's length, hence the scaled margin; the negated
            // test also sends NaN to the clip.
            if (!(d > margin * vtkMath::Norm(normal)))
                return false;
        }
    }
    return true;
}

int MeshDisplayClip::RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                                 vtkInformationVector* outputVector)
{
    // Cleared first, so a run that falls back does not keep the previous run's answer.
    prepared = false;
    vtkPolyData* input = vtkPolyData::GetData(inputVector[0]);
    vtkPolyData* output = vtkPolyData::GetData(outputVector);
    if (input && output && cutsNothing(GetClippingPlanes(), input)) {
        if (vtkSmartPointer<vtkPolyData> geometry = MeshDisplayGeometry::find(input)) {
            output->ShallowCopy(geometry);
            prepared = true;
            return 1;
        }
    }
    return Superclass::RequestData(request, inputVector, outputVector);
}

}  // namespace krv
