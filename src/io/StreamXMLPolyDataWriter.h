#pragma once

#include <ostream>

#include <vtkXMLPolyDataWriter.h>

// VTK XML poly data writer that writes into a given output stream.
class StreamXMLPolyDataWriter : public vtkXMLPolyDataWriter {
public:
    static StreamXMLPolyDataWriter* New();
    vtkTypeMacro(StreamXMLPolyDataWriter, vtkXMLPolyDataWriter);
    // The next Write goes to the stream from position 0 (null: back to files).
    void setOutputStream(std::ostream* stream);

protected:
    StreamXMLPolyDataWriter() = default;
    ~StreamXMLPolyDataWriter() override = default;
};
