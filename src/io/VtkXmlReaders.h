#pragma once

#include <string>

#include <vtkExecutive.h>
#include <vtkWeakPointer.h>

#include <vtkXMLImageDataReader.h>
#include <vtkXMLPolyDataReader.h>

class VtkErrorLogger;

// VTK XML poly data reader whose errors and warnings (its own, its
// executive's and its XML parser's) are collected as "VTP reader: ..." texts.
class StreamXMLPolyDataReader : public vtkXMLPolyDataReader {
public:
    static StreamXMLPolyDataReader* New();
    vtkTypeMacro(StreamXMLPolyDataReader, vtkXMLPolyDataReader);
    std::string errorMessages() const;

protected:
    StreamXMLPolyDataReader();
    ~StreamXMLPolyDataReader() override;
    void CreateXMLParser() override;
    void DestroyXMLParser() override;

private:
    VtkErrorLogger* logger;
    vtkWeakPointer<vtkExecutive> observedExecutive;
};

// The same for VTK XML image data, as "VTI reader: ...".
class VerboseXMLImageDataReader : public vtkXMLImageDataReader {
public:
    static VerboseXMLImageDataReader* New();
    vtkTypeMacro(VerboseXMLImageDataReader, vtkXMLImageDataReader);
    std::string errorMessages() const;

protected:
    VerboseXMLImageDataReader();
    ~VerboseXMLImageDataReader() override;
    void CreateXMLParser() override;
    void DestroyXMLParser() override;

private:
    VtkErrorLogger* logger;
    vtkWeakPointer<vtkExecutive> observedExecutive;
};
