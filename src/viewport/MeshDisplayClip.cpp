#include "viewport/MeshDisplayClip.h"

#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPlaneCollection.h>
#include <vtkPolyData.h>

#include "resources/MeshDisplayGeometry.h"

namespace krv {

vtkStandardNewMacro(MeshDisplayClip);

int MeshDisplayClip::RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                                 vtkInformationVector* outputVector)
{
    prepared = false;
    vtkPolyData* input = vtkPolyData::GetData(inputVector[0]);
    vtkPolyData* output = vtkPolyData::GetData(outputVector);
    vtkPlaneCollection* planes = GetClippingPlanes();
    if (input && output && (!planes || planes->GetNumberOfItems() == 0)) {
        if (vtkSmartPointer<vtkPolyData> geometry = MeshDisplayGeometry::find(input)) {
            output->ShallowCopy(geometry);
            prepared = true;
            return 1;
        }
    }
    return Superclass::RequestData(request, inputVector, outputVector);
}

}  // namespace krv
