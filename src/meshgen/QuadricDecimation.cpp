#include "meshgen/QuadricDecimation.h"

#include "meshgen/EdgeTable.h"

#include <vtkObjectFactory.h>

#include <utility>

namespace krv {

vtkStandardNewMacro(QuadricDecimation);

QuadricDecimation::QuadricDecimation()
{
    // The superclass's table is replaced by one that frees faster.
    vtkSmartPointer<vtkEdgeTable>::Take(std::exchange(this->Edges, EdgeTable::New()));
}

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
    this->Edges = EdgeTable::New();
    return result;
}

vtkSmartPointer<vtkEdgeTable> QuadricDecimation::takeSpentEdges()
{
    return std::move(spentEdges);
}

}  // namespace krv
