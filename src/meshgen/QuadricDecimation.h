#pragma once

#include <vtkQuadricDecimation.h>
#include <vtkSmartPointer.h>

class vtkEdgeTable;

namespace krv {

// vtkQuadricDecimation, the same triangles, that hands out the edge table it
// leaves filled after a run. The table holds two lists per point; freeing it
// takes tens of milliseconds on a mesh of a few hundred thousand triangles
// (an EdgeTable, which frees faster than VTK's own), which its caller can
// spend beside its next step instead of on the filter's destruction.
class QuadricDecimation : public vtkQuadricDecimation {
public:
    static QuadricDecimation* New();
    vtkTypeMacro(QuadricDecimation, vtkQuadricDecimation);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    // The table of the last run (the filter keeps an empty one), or null
    // when none is left; nothing in it is needed after the run.
    vtkSmartPointer<vtkEdgeTable> takeSpentEdges();

protected:
    QuadricDecimation();
    ~QuadricDecimation() override;
    int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                    vtkInformationVector* outputVector) override;

private:
    QuadricDecimation(const QuadricDecimation&) = delete;
    void operator=(const QuadricDecimation&) = delete;

    vtkSmartPointer<vtkEdgeTable> spentEdges;
};

}  // namespace krv
