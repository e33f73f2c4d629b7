/*
 * Connects two VTK XML readers to an error logger. The constructor observes the reader and its
 * executive, the parser hooks add and remove the XML parser around its lifetime, and the
 * destructor detaches everything before the logger is released.
 */
#include "io/VtkXmlReaders.h"

#include <vtkExecutive.h>
#include <vtkObjectFactory.h>
#include <vtkXMLDataParser.h>

#include "io/VtkErrorLogger.h"

vtkStandardNewMacro(StreamXMLPolyDataReader);
vtkStandardNewMacro(VerboseXMLImageDataReader);

namespace {

// Returns the executive so that the reader can remember it for detachLogger.
template <typename Reader>
vtkExecutive* attachLogger(Reader* reader, VtkErrorLogger* logger)
{
    logger->observe(reader);
    logger->observe(reader->GetExecutive());
    return reader->GetExecutive();
}

// The executive is the one observed at construction: asking the reader for
// it while it is destroyed would create a new one.
template <typename Reader>
void detachLogger(Reader* reader, VtkErrorLogger* logger, vtkXMLDataParser* parser, vtkExecutive* executive)
{
    logger->unobserve(parser);
    logger->unobserve(executive);
    logger->unobserve(reader);
    // Gives back the reference obtained from New, so it has to follow the last use of the logger.
    logger->Delete();
}

}  // namespace

StreamXMLPolyDataReader::StreamXMLPolyDataReader() : logger(VtkErrorLogger::New("VTP reader"))
{
    observedExecutive = attachLogger(this, logger);
}

StreamXMLPolyDataReader::~StreamXMLPolyDataReader()
{
    // The parser may be null here; unobserve() ignores null.
    detachLogger(this, logger, XMLParser, observedExecutive);
}

void StreamXMLPolyDataReader::CreateXMLParser()
{
    // The base class creates the parser, so it can be observed only afterwards.
    vtkXMLPolyDataReader::CreateXMLParser();
    logger->observe(XMLParser);
}

void StreamXMLPolyDataReader::DestroyXMLParser()
{
    // The base class releases the parser, so the observer must go first.
    logger->unobserve(XMLParser);
    vtkXMLPolyDataReader::DestroyXMLParser();
}

std::string StreamXMLPolyDataReader::errorMessages() const
{
    return logger->messages();
}

VerboseXMLImageDataReader::VerboseXMLImageDataReader() : logger(VtkErrorLogger::New("VTI reader"))
{
    observedExecutive = attachLogger(this, logger);
}

VerboseXMLImageDataReader::~VerboseXMLImageDataReader()
{
    detachLogger(this, logger, XMLParser, observedExecutive);
}

// Keeps the same order as the poly data reader: create first, then observe.
void VerboseXMLImageDataReader::CreateXMLParser()
{
    vtkXMLImageDataReader::CreateXMLParser();
    logger->observe(XMLParser);
}

void VerboseXMLImageDataReader::DestroyXMLParser()
{
    // Detached while the parser still exists.
    logger->unobserve(XMLParser);
    vtkXMLImageDataReader::DestroyXMLParser();
}

std::string VerboseXMLImageDataReader::errorMessages() const
{
    return logger->messages();
}
