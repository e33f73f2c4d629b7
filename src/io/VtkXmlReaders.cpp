#include "io/VtkXmlReaders.h"

#include <vtkObjectFactory.h>

vtkStandardNewMacro(StreamXMLPolyDataReader);
vtkStandardNewMacro(VerboseXMLImageDataReader);
