#include "io/StreamXMLPolyDataWriter.h"

#include <vtkObjectFactory.h>

vtkStandardNewMacro(StreamXMLPolyDataWriter);

void StreamXMLPolyDataWriter::setOutputStream(std::ostream* stream)
{
    Stream = stream;
    if (stream) {
        // Makes the put position valid for seeking even on an empty stream.
        *stream << ' ';
        stream->seekp(0);
    }
}
