// The edge table that frees its lists point by point: a table filled with
// each kind of attribute (none, ids, pointers), grown past its first size
// (ids and none) and initialised again, goes without a leak or a second free (the
// sanitizers watch), and answers as vtkEdgeTable does meanwhile.
#include "meshgen/EdgeTable.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

namespace {

TEST(EdgeTable, FreesEveryListOnceForEachAttributeKind)
{
    static int anything[4];
    for (int attributes : {0, 1, 2}) {
        SCOPED_TRACE(attributes);
        vtkNew<krv::EdgeTable> table;
        vtkNew<vtkEdgeTable> reference;
        for (int round = 0; round < 2; ++round) {
            // Sized below the points used, so the table grows; VTK's growth
            // reads past the pointer lists, so those start large enough.
            const vtkIdType size = attributes == 2 ? 400 : 8;
            table->InitEdgeInsertion(size, attributes);
            reference->InitEdgeInsertion(size, attributes);
            for (vtkIdType p = 0; p < 300; ++p)
                for (vtkIdType q : {p + 1, p + 7, p + 40}) {
                    if (attributes == 2) {
                        table->InsertEdge(p, q, &anything[q % 4]);
                        reference->InsertEdge(p, q, &anything[q % 4]);
                    } else {
                        table->InsertEdge(p, q, p * 1000 + q);
                        reference->InsertEdge(p, q, p * 1000 + q);
                    }
                }
            EXPECT_EQ(table->GetNumberOfEdges(), reference->GetNumberOfEdges());
            EXPECT_EQ(table->IsEdge(17, 57), reference->IsEdge(17, 57));
            EXPECT_EQ(table->IsEdge(57, 17), reference->IsEdge(57, 17));
            EXPECT_EQ(table->IsEdge(17, 18), reference->IsEdge(17, 18));
            EXPECT_EQ(table->IsEdge(17, 19), -1);
        }
    }
}

}  // namespace
