#pragma once

#include <vtkEdgeTable.h>

namespace krv {

// vtkEdgeTable whose lists go point by point when it is destroyed: a point's
// edge list and attribute list were made one after the other, and freeing
// them together takes well under half the time of vtkEdgeTable's two passes
// (every edge list, then every attribute list) on a table of a few hundred
// thousand points.
class EdgeTable : public vtkEdgeTable {
public:
    static EdgeTable* New();
    vtkTypeMacro(EdgeTable, vtkEdgeTable);
    void PrintSelf(ostream& os, vtkIndent indent) override;

protected:
    EdgeTable();
    ~EdgeTable() override;

private:
    EdgeTable(const EdgeTable&) = delete;
    void operator=(const EdgeTable&) = delete;
};

}  // namespace krv
