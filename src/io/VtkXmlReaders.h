#pragma once

#include <string>

#include <vtkExecutive.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>
#include <vtkXMLDataParser.h>
#include <vtkXMLImageDataReader.h>
#include <vtkXMLPolyDataReader.h>

#include "io/VtkErrorLogger.h"

// A VTK XML reader whose errors and warnings (its own, its executive's and
// its XML parser's, which exists only during a read) are collected as
// "<source>: ..." texts.
template <typename Reader>
class LoggedXMLReader : public Reader {
public:
    std::string errorMessages() const { return logger->messages(); }

protected:
    explicit LoggedXMLReader(const char* source)
        : logger(vtkSmartPointer<VtkErrorLogger>::Take(VtkErrorLogger::New(source)))
    {
        logger->observe(this);
        executive = this->GetExecutive();
        logger->observe(executive);
    }
    ~LoggedXMLReader() override
    {
        // The executive observed at construction: asking the reader for it
        // while it is destroyed would create a new one.
        logger->unobserve(this->XMLParser);
        logger->unobserve(executive);
        logger->unobserve(this);
    }
    void CreateXMLParser() override
    {
        Reader::CreateXMLParser();
        logger->observe(this->XMLParser);
    }
    void DestroyXMLParser() override
    {
        logger->unobserve(this->XMLParser);
        Reader::DestroyXMLParser();
    }

private:
    vtkSmartPointer<VtkErrorLogger> logger;
    vtkWeakPointer<vtkExecutive> executive;
};

using LoggedXMLPolyDataReader = LoggedXMLReader<vtkXMLPolyDataReader>;
using LoggedXMLImageDataReader = LoggedXMLReader<vtkXMLImageDataReader>;

// VTK XML poly data, reported as "VTP reader: ...".
class StreamXMLPolyDataReader : public LoggedXMLPolyDataReader {
public:
    static StreamXMLPolyDataReader* New();
    vtkTypeMacro(StreamXMLPolyDataReader, LoggedXMLPolyDataReader);

protected:
    StreamXMLPolyDataReader() : LoggedXMLPolyDataReader("VTP reader") {}
    ~StreamXMLPolyDataReader() override = default;
};

// VTK XML image data, reported as "VTI reader: ...".
class VerboseXMLImageDataReader : public LoggedXMLImageDataReader {
public:
    static VerboseXMLImageDataReader* New();
    vtkTypeMacro(VerboseXMLImageDataReader, LoggedXMLImageDataReader);

protected:
    VerboseXMLImageDataReader() : LoggedXMLImageDataReader("VTI reader") {}
    ~VerboseXMLImageDataReader() override = default;
};
