#pragma once

#include <vector>

#include <QString>

namespace krv {

// Writes elements with attributes into a text exactly as QXmlStreamWriter
// with auto-formatting (indent 4) writes them into a QString, several
// times faster: a scan cache of ten thousand files is sixty thousand
// attributes, and the stream writer's escaping went character by
// character. Element text, comments and namespaces are not offered.
// A value with a character XML 1.0 cannot hold (controls other than tab,
// line feed and carriage return, U+FFFE, U+FFFF) is written as it is and
// marks the writer: `isPlain()` turns false and the caller writes the
// document with QXmlStreamWriter instead, which decides what such text
// becomes. Never throws.
class PlainXmlWriter {
public:
    explicit PlainXmlWriter(QString* text) : m_text(text) {}

    // The declaration a QString target gets: version only, no encoding.
    void writeStartDocument();
    // Names are kept until their element ends: pass literals.
    void writeStartElement(QLatin1String name);
    void writeEmptyElement(QLatin1String name);
    // Into the element last started; characters escaped as the stream
    // writer escapes attribute values.
    void writeAttribute(QLatin1String name, const QString& value);
    void writeEndElement();
    // Closes every open element and ends with a line feed.
    void writeEndDocument();

    bool isPlain() const { return m_plain; }

private:
    bool finishStartElement();
    void indent(int level);

    QString* m_text;
    std::vector<QLatin1String> m_tags;  // names the caller keeps alive (literals)
    bool m_inStartElement = false;
    bool m_inEmptyElement = false;
    bool m_plain = true;
};

}  // namespace krv
