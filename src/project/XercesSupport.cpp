/*
 * Makes the shared Xerces objects on first use, turns caught exceptions into status values and
 * converts text between UTF-8 and UTF-16. The parser and serialiser both come from
 * implementation(), which initialises the platform before it looks anything up, so callers need no
 * set-up call of their own. Creating the objects does not take the mutex; callers hold it around
 * their use.
 */
#include "project/XercesSupport.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cerrno>
#include <iostream>

namespace kernel::xml {

using namespace xercesc;

void initialisePlatform()
{
    XMLPlatformUtils::Initialize();
}

std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

DOMImplementation* implementation()
{
    static DOMImplementation* impl = [] {
        initialisePlatform();
        return DOMImplementationRegistry::getDOMImplementation(u"LS");
    }();
    return impl;
}

namespace {

void setIfPossible(DOMConfiguration* config, const XMLCh* name, bool value)
{
    // Asking first means a parameter the library does not accept is skipped, where setting it
    // would throw.
    if (config->canSetParameter(name, value))
        config->setParameter(name, value);
}

}  // namespace

DOMLSParser* parser()
{
    static DOMLSParser* instance = [] {
        auto* ls = static_cast<DOMImplementationLS*>(implementation());
        DOMLSParser* p = ls->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr);
        DOMConfiguration* config = p->getDomConfig();
        // The parsed document then belongs to the caller, who has to release it; the long-lived
        // parser does not free it.
        setIfPossible(config, XMLUni::fgXercesUserAdoptsDOMDocument, true);
        // Project files never need a document type: refusing it keeps entity
        // expansion and outside references out of reach of a crafted file.
        setIfPossible(config, XMLUni::fgDOMDisallowDoctype, true);
        setIfPossible(config, XMLUni::fgXercesLoadExternalDTD, false);
        setIfPossible(config, XMLUni::fgXercesDisableDefaultEntityResolution, true);
        setIfPossible(config, XMLUni::fgDOMValidate, false);
        return p;
    }();
    return instance;
}

DOMLSSerializer* serializer()
{
    static DOMLSSerializer* instance = [] {
        auto* ls = static_cast<DOMImplementationLS*>(implementation());
        DOMLSSerializer* s = ls->createLSSerializer();
        setIfPossible(s->getDomConfig(), XMLUni::fgDOMWRTFormatPrettyPrint, true);
        return s;
    }();
    return instance;
}

XMLStatus currentExceptionStatus(bool errnoForOthers)
{
    // Taken before anything else, because writing the log may change errno.
    const int error = errno;
    try {
        // Rethrows the exception being handled so that its type can be sorted out here; with none
        // active the program would terminate.
        throw;
    } catch (const XMLException& e) {
        std::cerr << "Exception message is: \n" << toUtf8(e.getMessage()) << std::endl;
        const int code = e.getCode();
        // Code 30 with errno 2 gives "SYS:0002"; with errno 0 the library's own code is kept and
        // gives "XML:001e".
        if (code >= 28 && code <= 38 && error)
            return {XMLStatus::System, static_cast<std::int16_t>(error)};
        return {XMLStatus::XmlException, static_cast<std::int16_t>(code)};
    } catch (const DOMException& e) {
        std::cerr << "Exception message is: \n" << toUtf8(e.getMessage()) << std::endl;
        return {XMLStatus::DomException, static_cast<std::int16_t>(e.code)};
    } catch (...) {
        std::cerr << "Unexpected Exception" << std::endl;
        if (errnoForOthers && error)
            return {XMLStatus::System, static_cast<std::int16_t>(error)};
        return {XMLStatus::Project, XMLStatus::Unexpected};
    }
}

std::u16string fromUtf8(const std::string& text)
{
    if (text.empty())
        return {};
    TranscodeFromStr utf16(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "UTF-8");
    const XMLCh* data = utf16.str();
    // The transcoder owns its buffer and frees it on return, so the text is copied out, by length
    // rather than up to a zero character.
    return data ? std::u16string(data, utf16.length()) : std::u16string();
}

std::string toUtf8(const XMLCh* text)
{
    // Null and empty text both give an empty string.
    if (!text || !*text)
        return {};
    TranscodeToStr utf8(text, "UTF-8");
    const XMLByte* data = utf8.str();
    return data ? std::string(reinterpret_cast<const char*>(data), utf8.length()) : std::string();
}

}  // namespace kernel::xml
