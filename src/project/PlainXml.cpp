/*
 * Parses a document in one forward pass with a single cursor and reports elements and text to a
 * handler as it goes. The characters of the whole text are checked first, which lets the later
 * scans rely on the closing NUL instead of comparing with the end at each step. Open elements are
 * kept on a stack rather than by recursion, so depth costs no call stack. Giving up can come after
 * the handler has already received events, so the caller must then discard what it collected.
 */
#include "project/PlainXml.h"

#include "core/XmlText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kernel {

namespace {

// Tags and plain values are views into the caller's bytes, and decoded values are views into
// scratch strings that the next element reuses. A handler must therefore copy what it wants to
// keep beyond startElement.
class PlainReader {
public:
    PlainReader(const QByteArray& bytes, PlainXmlHandler& handler)
        : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_handler(handler)
    {
    }

    PlainXmlOutcome read()
    {
        // The checks below lean on the text holding no NUL: the byte after
        // the end (QByteArray keeps one) stops every scan.
        if (!charactersValid() || !prolog() || *m_p != '<')
            return PlainXmlOutcome::GaveUp;
        // The root is read apart from the loop. If it is an empty element such as "<a/>", the
        // stack stays empty and the loop does not run.
        const Step root = element();
        if (root != Step::Go)
            return root == Step::Refused ? PlainXmlOutcome::Refused : PlainXmlOutcome::GaveUp;
        while (!m_open.empty()) {
            const Step step = content();
            if (step != Step::Go)
                return step == Step::Refused ? PlainXmlOutcome::Refused : PlainXmlOutcome::GaveUp;
        }
        // Behind the root only white space and comments may follow; a second root or stray text
        // leaves the cursor short of the end.
        if (!misc() || m_p != m_end)
            return PlainXmlOutcome::GaveUp;
        return PlainXmlOutcome::Read;
    }

private:
    enum class Step { Go, Refused, GaveUp };

    static bool space(char c) { return c == ' ' || c == '\t' || c == '\n'; }

    // UTF-8 of XML characters only, tab and line feed the only controls (a
    // carriage return would need the line-end rules).
    bool charactersValid() const
    {
        for (const char* p = m_p; p < m_end;) {
            const auto c = static_cast<unsigned char>(*p);
            if ((c >= 0x20 && c < 0x80) || c == '\t' || c == '\n') {
                ++p;
                continue;
            }
            // Control characters other than tab and line feed, NUL among them, get length 0 here
            // and fail, as does a byte sequence that utf8CharLength does not accept.
            const int n = c >= 0x80 ? vorl::xml::utf8CharLength(p, m_end) : 0;
            if (n == 0)
                return false;
            p += n;
        }
        return true;
    }

    // Names beginning with "xml" in any case are the namespaces' business.
    static bool reservedName(std::string_view name)
    {
        // Setting bit 0x20 turns an ASCII capital into its small letter, so "XML", "Xml" and
        // "xmlns" all match.
        return name.size() >= 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l';
    }

    // Cannot run past the text: the closing NUL differs from every literal character and ends the
    // comparison.
    bool at(const char* literal) const
    {
        for (std::size_t i = 0; literal[i]; ++i)
            if (m_p[i] != literal[i])
                return false;
        return true;
    }

    bool skipSpace()
    {
        const char* from = m_p;
        while (space(*m_p))
            ++m_p;
        return m_p != from;
    }

    // Gives an empty view and leaves the cursor in place when no name starts here, so callers test
    // for emptiness.
    std::string_view name()
    {
        const char* from = m_p;
        if (!vorl::xml::isNameStart(*m_p))
            return {};
        while (vorl::xml::isNameChar(*m_p))
            ++m_p;
        return std::string_view(from, std::size_t(m_p - from));
    }

    // A quoted value after "name" and white space, normalised as an
    // attribute of no declared type: references replaced, tabs and line
    // feeds as blanks. Only values that need it are copied into scratch.
    bool value(std::string_view& out, std::string& scratch, bool decoding = true)
    {
        skipSpace();
        if (*m_p != '=')
            return false;
        ++m_p;
        skipSpace();
        const char quote = *m_p;
        if (quote != '"' && quote != '\'')
            return false;
        const char* from = ++m_p;
        while (*m_p && *m_p != quote && *m_p != '<' && *m_p != '&' && *m_p != '\t' && *m_p != '\n')
            ++m_p;
        // Nothing had to be replaced, so the view points into the document and no copy is made.
        if (*m_p == quote) {
            out = std::string_view(from, std::size_t(m_p - from));
            ++m_p;
            return true;
        }
        // The declaration is read without decoding: a reference or line break inside one of its
        // values makes the reader give up.
        if (!decoding)
            return false;
        // Starts with the part already scanned and goes on from there. For "a &amp; b" the scratch
        // gets "a ", then the decoded "&", then " b".
        scratch.assign(from, std::size_t(m_p - from));
        while (*m_p != quote) {
            if (!*m_p || *m_p == '<')
                return false;
            if (*m_p == '&') {
                if (!reference(scratch))
                    return false;
            } else {
                // Only a literal tab or line feed becomes a blank. One written as a reference,
                // such as "&#10;", is added by reference() and stays a line feed, as XML asks.
                scratch += *m_p == '\t' || *m_p == '\n' ? ' ' : *m_p;
                ++m_p;
            }
        }
        ++m_p;
        out = scratch;
        return true;
    }

    // "<?xml version="1.0" [encoding="utf-8"] [standalone="yes|no"] ?>", or none.
    bool declaration()
    {
        // Without a declaration the document is still accepted, but not if it begins with another
        // "<?" construct, such as "<?xml-stylesheet".
        if (!at("<?xml") || !space(m_p[5]))
            return !at("<?");
        m_p += 5;
        std::string_view part, text;
        std::string unused;
        skipSpace();
        if (name() != "version" || !value(text, unused, false) || text != "1.0")
            return false;
        // Remembers whether white space came before the next name, which must be set apart from
        // the preceding value. The order is fixed too: encoding may come before standalone, not
        // after it.
        bool spaced = skipSpace();
        part = name();
        if (part == "encoding") {
            if (!spaced || !value(text, unused, false) ||
                QByteArray(text.data(), int(text.size())).toLower() != "utf-8")
                return false;
            spaced = skipSpace();
            part = name();
        }
        if (part == "standalone") {
            if (!spaced || !value(text, unused, false) || (text != "yes" && text != "no"))
                return false;
            skipSpace();
        } else if (!part.empty()) {
            return false;
        }
        if (!at("?>"))
            return false;
        m_p += 2;
        return true;
    }

    bool comment()
    {
        m_p += 4;
        for (;;) {
            if (!*m_p)
                return false;
            // Two hyphens may stand in a comment only as part of its end, so "--->" makes the
            // reader give up as well.
            if (m_p[0] == '-' && m_p[1] == '-') {
                if (m_p[2] != '>')
                    return false;
                m_p += 3;
                return true;
            }
            ++m_p;
        }
    }

    // White space and comments, as may stand before and after the root.
    bool misc()
    {
        for (;;) {
            skipSpace();
            if (!at("<!--"))
                return true;
            if (!comment())
                return false;
        }
    }

    bool prolog() { return declaration() && misc(); }

    Step element()
    {
        ++m_p;
        const std::string_view tag = name();
        if (tag.empty() || *m_p == ':' || reservedName(tag))
            return Step::GaveUp;
        int count = 0;
        bool empty = false;
        for (;;) {
            const bool spaced = skipSpace();
            if (*m_p == '>') {
                ++m_p;
                break;
            }
            if (m_p[0] == '/' && m_p[1] == '>') {
                m_p += 2;
                empty = true;
                break;
            }
            const std::string_view attribute = name();
            // The count is tested before the arrays are indexed, so a 33rd attribute gives up
            // instead of writing past them. Attributes must also be parted by white space:
            // a="1"b="2" is not accepted.
            if (!spaced || attribute.empty() || *m_p == ':' || count == maxAttributes || reservedName(attribute))
                return Step::GaveUp;
            for (int i = 0; i < count; ++i)
                if (m_attributes[i].name == attribute)
                    return Step::GaveUp;
            m_attributes[count].name = attribute;
            // Each attribute has its own scratch string, because the views of earlier values must
            // stay valid until startElement has seen them all.
            if (!value(m_attributes[count].value, m_scratch[count]))
                return Step::GaveUp;
            ++count;
        }
        if (!m_handler.startElement(tag, m_attributes, count))
            return Step::Refused;
        // An empty element still gets its endElement, so the handler sees balanced pairs, but it
        // never enters the stack.
        if (empty)
            m_handler.endElement();
        else
            m_open.push_back(tag);
        return Step::Go;
    }

    // One reference at '&', appended decoded.
    bool reference(std::string& decoded)
    {
        const char* semicolon = vorl::xml::referenceEnd(m_p, m_end);
        // Zero marks a reference that cannot be decoded; the cursor then stays at the '&'.
        const std::uint32_t c = semicolon ? vorl::xml::referencedChar(m_p + 1, semicolon) : 0;
        if (c == 0)
            return false;
        vorl::xml::appendUtf8(decoded, c);
        m_p = semicolon + 1;
        return true;
    }

    // The text up to the next markup, or one piece of markup inside the
    // open elements.
    Step content()
    {
        if (*m_p != '<') {
            // Unwanted text is still scanned and its references checked, so that a malformed
            // document is noticed even when the handler takes no text.
            const bool wanted = m_handler.wantsText();
            std::string decoded;
            while (*m_p && *m_p != '<') {
                const char* from = m_p;
                while (*m_p && *m_p != '<' && *m_p != '&' && *m_p != ']')
                    ++m_p;
                if (wanted)
                    decoded.append(from, std::size_t(m_p - from));
                // The scan halts at each ']' because "]]>" is not allowed in plain text; a lone
                // one, as in "a[1]", is kept.
                if (*m_p == ']') {
                    if (at("]]>"))
                        return Step::GaveUp;
                    if (wanted)
                        decoded += ']';
                    ++m_p;
                } else if (*m_p == '&' && !reference(decoded)) {
                    return Step::GaveUp;
                }
            }
            if (!*m_p)
                return Step::GaveUp;
            if (wanted)
                m_handler.text(decoded);
            return Step::Go;
        }
        if (m_p[1] == '/') {
            m_p += 2;
            // The end tag must name the innermost open element, so overlapping elements make the
            // reader give up.
            if (name() != m_open.back())
                return Step::GaveUp;
            skipSpace();
            if (*m_p != '>')
                return Step::GaveUp;
            ++m_p;
            m_open.pop_back();
            m_handler.endElement();
            return Step::Go;
        }
        if (at("<!--"))
            return comment() ? Step::Go : Step::GaveUp;
        // The content goes to the handler as it stands, with no references decoded and no copy
        // made.
        if (at("<![CDATA[")) {
            m_p += 9;
            const char* from = m_p;
            while (*m_p && !at("]]>"))
                ++m_p;
            if (!*m_p)
                return Step::GaveUp;
            if (m_handler.wantsText())
                m_handler.text(std::string_view(from, std::size_t(m_p - from)));
            m_p += 3;
            return Step::Go;
        }
        // A document type or processing instruction also lands here and makes the reader give up,
        // since '!' and '?' start no name.
        return element();
    }

    static constexpr int maxAttributes = 32;

    const char* m_p;
    const char* const m_end;
    PlainXmlHandler& m_handler;
    std::vector<std::string_view> m_open;  // names of the open elements
    PlainXmlAttribute m_attributes[maxAttributes];
    std::string m_scratch[maxAttributes];
};


}  // namespace

PlainXmlOutcome readPlainXml(const QByteArray& document, PlainXmlHandler& handler)
{
    return PlainReader(document, handler).read();
}

}  // namespace kernel
