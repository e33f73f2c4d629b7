/*
 * Forwards its input as a shallow copy when the stage before it is a MeshDisplayClip whose last
 * run gave remembered geometry, and otherwise lets vtkPolyDataNormals compute.
 */
#include "viewport/MeshDisplayNormals.h"

#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>

#include "viewport/MeshDisplayClip.h"

namespace krv {

vtkStandardNewMacro(MeshDisplayNormals);

int MeshDisplayNormals::RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                                    vtkInformationVector* outputVector)
{
    // With several inputs the flag of one clip would say nothing about the others; SafeDownCast
    // gives null for another kind of stage.
    auto* clip = GetNumberOfInputConnections(0) == 1 ? MeshDisplayClip::SafeDownCast(GetInputAlgorithm(0, 0))
                                                     : nullptr;
    vtkPolyData* input = vtkPolyData::GetData(inputVector[0]);
    vtkPolyData* output = vtkPolyData::GetData(outputVector);
    if (clip && clip->gavePrepared() && input && output) {
        output->ShallowCopy(input);
        return 1;
    }
    return Superclass::RequestData(request, inputVector, outputVector);
}

}  // namespace krv
