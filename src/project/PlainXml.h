#pragma once

// A reader of the plain XML our own writers produce, straight from the
// bytes: Qt's stream reader decodes every document to UTF-16 and copies each
// name and value, which made up most of a folder scan. It accepts only
// documents it can check to be well-formed in full, and gives up on anything
// outside the plain shape, so that the caller reads those with the stream
// reader as before:
// - UTF-8 throughout, of XML characters only, tab and line feed the only
//   controls (a carriage return would need the line-end rules);
// - an optional declaration of XML 1.0 in UTF-8, comments before and after
//   the root, no document type and no processing instructions;
// - ASCII names without prefixes and none beginning with "xml";
// - quoted values and text with the five predefined references and
//   character references; comments and CDATA sections in the text.
// Values come normalised as the stream reader gives them (references
// replaced, tabs and line feeds as blanks); text comes in pieces.

#include <QByteArray>

#include <string_view>

namespace kernel {

struct PlainXmlAttribute {
    std::string_view name, value;
};

class PlainXmlHandler {
public:
    // False refuses the document: the reading ends there.
    virtual bool startElement(std::string_view tag, const PlainXmlAttribute* attributes, int count) = 0;
    // Text is decoded only while the handler wants it.
    virtual bool wantsText() const = 0;
    virtual void text(std::string_view utf8) = 0;
    virtual void endElement() = 0;

protected:
    ~PlainXmlHandler() = default;
};

enum class PlainXmlOutcome { Read, Refused, GaveUp };

PlainXmlOutcome readPlainXml(const QByteArray& document, PlainXmlHandler& handler);

}  // namespace kernel
