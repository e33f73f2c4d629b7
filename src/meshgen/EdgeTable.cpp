#include "meshgen/EdgeTable.h"

#include <utility>

#include <vtkIdList.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>
#include <vtkVoidArray.h>

namespace krv {

vtkStandardNewMacro(EdgeTable);

namespace {

// Takes over the reference a slot of the base's arrays holds and drops it.
template <typename T>
void drop(T*& slot)
{
    vtkSmartPointer<T>::Take(std::exchange(slot, nullptr));
}

}  // namespace

EdgeTable::EdgeTable() = default;

EdgeTable::~EdgeTable()
{
    // Each slot's reference is taken over and dropped at once; the base
    // destructor then frees the emptied arrays of lists.
    for (vtkIdType i = 0; i < this->TableSize; ++i) {
        if (this->Table)
            drop(this->Table[i]);
        if (this->Attributes)
            drop(this->Attributes[i]);
        if (this->PointerAttributes)
            drop(this->PointerAttributes[i]);
    }
}

void EdgeTable::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
}

}  // namespace krv
