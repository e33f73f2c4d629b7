#include <vtkNew.h>
#include <vtkPLYWriter.h>

// Drops by hand a reference a holder should keep.
void release(vtkPLYWriter* writer, vtkNew<vtkPLYWriter>& held)
{
    writer->Delete();
    held.Get()->Delete ( );
}
