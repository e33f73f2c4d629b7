#include "meshgen/QuadricDecimation.h"

#include <vtkEdgeTable.h>
#include <vtkObjectFactory.h>

namespace krv {

vtkStandardNewMacro(QuadricDecimation);

QuadricDecimation::QuadricDecimation() = default;

QuadricDecimation::~QuadricDecimation() = default;

void QuadricDecimation::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "Spent edge table: " << (spentEdges ? "held" : "none") << "\n";
}

int QuadricDecimation::RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                                   vtkInformationVector* outputVector)
{
    spentEdges = nullptr;
    const int result = Superclass::RequestData(request, inputVector, outputVector);
    // The next run (or the destructor) finds a fresh table, as after
    // construction.
    spentEdges = vtkSmartPointer<vtkEdgeTable>::Take(this->Edges);
    this->Edges = vtkEdgeTable::New();
    return result;
}

vtkSmartPointer<vtkEdgeTable> QuadricDecimation::takeSpentEdges()
{
    return std::move(spentEdges);
}

}  // namespace krv
