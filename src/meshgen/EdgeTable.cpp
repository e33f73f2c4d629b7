#include "meshgen/EdgeTable.h"

#include <vtkIdList.h>
#include <vtkObjectFactory.h>
#include <vtkVoidArray.h>

namespace krv {

vtkStandardNewMacro(EdgeTable);

EdgeTable::EdgeTable() = default;

EdgeTable::~EdgeTable()
{
    // The base destructor frees the emptied arrays of lists.
    for (vtkIdType i = 0; i < this->TableSize; ++i) {
        if (this->Table && this->Table[i]) {
            this->Table[i]->Delete();
            this->Table[i] = nullptr;
        }
        if (this->Attributes && this->Attributes[i]) {
            this->Attributes[i]->Delete();
            this->Attributes[i] = nullptr;
        }
        if (this->PointerAttributes && this->PointerAttributes[i]) {
            this->PointerAttributes[i]->Delete();
            this->PointerAttributes[i] = nullptr;
        }
    }
}

void EdgeTable::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
}

}  // namespace krv
