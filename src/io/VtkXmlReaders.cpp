#include "io/VtkXmlReaders.h"

#include <vtkExecutive.h>
#include <vtkObjectFactory.h>
#include <vtkXMLDataParser.h>

#include "io/VtkErrorLogger.h"

vtkStandardNewMacro(StreamXMLPolyDataReader);
vtkStandardNewMacro(VerboseXMLImageDataReader);

namespace {

template <typename Reader>
void attachLogger(Reader* reader, VtkErrorLogger* logger)
{
    logger->observe(reader);
    logger->observe(reader->GetExecutive());
}

template <typename Reader>
void detachLogger(Reader* reader, VtkErrorLogger* logger, vtkXMLDataParser* parser)
{
    logger->unobserve(parser);
    logger->unobserve(reader->GetExecutive());
    logger->unobserve(reader);
    logger->Delete();
}

}  // namespace

StreamXMLPolyDataReader::StreamXMLPolyDataReader() : logger(VtkErrorLogger::New("VTP reader"))
{
    attachLogger(this, logger);
}

StreamXMLPolyDataReader::~StreamXMLPolyDataReader()
{
    detachLogger(this, logger, XMLParser);
}

void StreamXMLPolyDataReader::CreateXMLParser()
{
    vtkXMLPolyDataReader::CreateXMLParser();
    logger->observe(XMLParser);
}

void StreamXMLPolyDataReader::DestroyXMLParser()
{
    logger->unobserve(XMLParser);
    vtkXMLPolyDataReader::DestroyXMLParser();
}

std::string StreamXMLPolyDataReader::errorMessages() const
{
    return logger->messages();
}

VerboseXMLImageDataReader::VerboseXMLImageDataReader() : logger(VtkErrorLogger::New("VTI reader"))
{
    attachLogger(this, logger);
}

VerboseXMLImageDataReader::~VerboseXMLImageDataReader()
{
    detachLogger(this, logger, XMLParser);
}

void VerboseXMLImageDataReader::CreateXMLParser()
{
    vtkXMLImageDataReader::CreateXMLParser();
    logger->observe(XMLParser);
}

void VerboseXMLImageDataReader::DestroyXMLParser()
{
    logger->unobserve(XMLParser);
    vtkXMLImageDataReader::DestroyXMLParser();
}

std::string VerboseXMLImageDataReader::errorMessages() const
{
    return logger->messages();
}
