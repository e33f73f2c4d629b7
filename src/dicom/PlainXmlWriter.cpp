#include "dicom/PlainXmlWriter.h"

namespace krv {

namespace {

// ASCII characters an attribute value cannot hold as they are.
constexpr bool needsCare(ushort u)
{
    return u < 0x20 || u == u'<' || u == u'>' || u == u'&' || u == u'"';
}

}  // namespace

void PlainXmlWriter::writeStartDocument()
{
    finishStartElement();
    m_text->append(QLatin1String("<?xml version=\"1.0\"?>"));
}

bool PlainXmlWriter::finishStartElement()
{
    if (!m_inStartElement)
        return false;
    if (m_inEmptyElement) {
        m_text->append(QLatin1String("/>"));
        m_tags.pop_back();
    } else {
        m_text->append(QLatin1Char('>'));
    }
    m_inStartElement = m_inEmptyElement = false;
    return false;
}

void PlainXmlWriter::indent(int level)
{
    m_text->append(QLatin1Char('\n'));
    for (int i = 0; i < level; ++i)
        m_text->append(QLatin1String("    "));
}

void PlainXmlWriter::writeStartElement(QLatin1String name)
{
    // No element text is ever written, so every tag goes on a line of its
    // own, as the stream writer places it when nothing was written between.
    finishStartElement();
    indent(int(m_tags.size()));
    m_tags.push_back(name);
    m_text->append(QLatin1Char('<'));
    m_text->append(name);
    m_inStartElement = true;
}

void PlainXmlWriter::writeEmptyElement(QLatin1String name)
{
    writeStartElement(name);
    m_inEmptyElement = true;
}

void PlainXmlWriter::writeAttribute(QLatin1String name, const QString& value)
{
    m_text->append(QLatin1Char(' '));
    m_text->append(name);
    m_text->append(QLatin1String("=\""));
    const QChar* begin = value.constData();
    const QChar* const end = begin + value.size();
    const QChar* run = begin;
    for (const QChar* c = begin; c != end; ++c) {
        const ushort u = c->unicode();
        if (u >= 0x80) {
            if (u >= 0xFFFE)
                m_plain = false;
            continue;
        }
        if (!needsCare(u))
            continue;  // the common case: nothing to escape
        const char* replacement = nullptr;
        switch (u) {
        case u'<': replacement = "&lt;"; break;
        case u'>': replacement = "&gt;"; break;
        case u'&': replacement = "&amp;"; break;
        case u'"': replacement = "&quot;"; break;
        case u'\t': replacement = "&#9;"; break;
        case u'\n': replacement = "&#10;"; break;
        case u'\r': replacement = "&#13;"; break;
        default: m_plain = false; continue;
        }
        m_text->append(run, int(c - run));
        m_text->append(QLatin1String(replacement));
        run = c + 1;
    }
    m_text->append(run, int(end - run));
    m_text->append(QLatin1Char('"'));
}

void PlainXmlWriter::writeEndElement()
{
    if (m_tags.empty())
        return;
    if (m_inStartElement && !m_inEmptyElement) {
        // An element without content closes as an empty tag.
        m_text->append(QLatin1String("/>"));
        m_inStartElement = false;
        m_tags.pop_back();
        return;
    }
    // An empty element closed here still gets the line feed the stream
    // writer puts before the end tag it then finds no element for.
    finishStartElement();
    indent(int(m_tags.size()) - 1);
    if (m_tags.empty())
        return;
    m_text->append(QLatin1String("</"));
    m_text->append(m_tags.back());
    m_tags.pop_back();
    m_text->append(QLatin1Char('>'));
}

void PlainXmlWriter::writeEndDocument()
{
    while (!m_tags.empty())
        writeEndElement();
    m_text->append(QLatin1Char('\n'));
}

}  // namespace krv
