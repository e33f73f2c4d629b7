#pragma once

// Internal to the project reader and writer: the process-wide Xerces objects
// and UTF-8 conversions. Include only from .cpp files.

#include "project/XMLStatus.h"

#include <xercesc/dom/DOM.hpp>

#include <mutex>
#include <string>

namespace kernel::xml {

// Initialises the Xerces platform (counted by Xerces; never terminated).
void initialisePlatform();

// The DOM implementation ("LS"), the parser and the serialiser, made on first
// use and kept for the process. Parser and serialiser are not thread-safe:
// hold lock() while using either.
xercesc::DOMImplementation* implementation();
xercesc::DOMLSParser* parser();
xercesc::DOMLSSerializer* serializer();
std::mutex& lock();

// Inside a catch block: logs the exception being handled and gives its
// status. Errno replaces the code for the library's file errors, and for
// other exceptions when errnoForOthers is set.
XMLStatus currentExceptionStatus(bool errnoForOthers);

std::u16string fromUtf8(const std::string& text);
std::string toUtf8(const XMLCh* text);

}  // namespace kernel::xml
