/*
 * Keeps the result of a folder scan (the files seen, patients, studies and series) as one XML
 * document and reads it back into a `ScanCacheTarget`. Reading loads the file whole and walks it
 * with a quick byte tokeniser; when that gives up, the target is cleared and the same bytes go
 * through QXmlStreamReader. Both cursors drive one `CacheReader` template, so the element handling
 * exists once. Writing mirrors this: one template composes the document through a plain writer, or
 * through QXmlStreamWriter when the plain one cannot vouch for its text. The text is then encoded
 * once and put in place by an atomic file write. Series files are stored by their name relative to
 * the folder and turned back into paths on reading.
 */
#include "dicom/DcmScanCache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "core/AtomicFileWrite.h"
#include "core/XmlText.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/PersonName.h"
#include "dicom/PlainXmlWriter.h"

namespace krv {

namespace {

// By path component: "/data/scan-other" does not lie in "/data/scan".
bool inFolder(const QString& folder, const QString& path)
{
    // The root already ends in a slash: adding another would test for "//", with which no cleaned
    // path below "/" starts.
    if (folder.endsWith(QLatin1Char('/')))  // the root folder
        return path.startsWith(folder);
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// QXmlStreamReader behind the cursor interface CacheReader reads through.
class QtCursor {
public:
    explicit QtCursor(QXmlStreamReader& xml) : m_xml(xml) {}
    bool readNextStartElement() { return m_xml.readNextStartElement(); }
    void skipCurrentElement() { m_xml.skipCurrentElement(); }
    QStringRef name() const { return m_xml.name(); }
    bool hasError() const { return m_xml.hasError(); }
    bool has(const char* attribute) const { return m_xml.attributes().hasAttribute(QLatin1String(attribute)); }
    QString text(const char* attribute) const
    {
        return m_xml.attributes().value(QLatin1String(attribute)).toString();
    }
    // Nothing is shared here; the method exists so that `CacheReader` compiles against either
    // cursor.
    QString sharedText(const char* attribute) { return text(attribute); }
    // Answering false sends `seriesFilePath` down its general route, through `text` and
    // `filePathOf`.
    bool plainBytes(const char*, QLatin1String&) const { return false; }

private:
    QXmlStreamReader& m_xml;
};

// Reads the XML this writer writes straight from the file's bytes, about
// ten times faster than QXmlStreamReader: elements with attributes,
// whitespace between them, the XML declaration, the five named entities,
// character references and UTF-8, names without namespaces. On anything else (a comment, CDATA, a
// DTD, text, a cut, a syntax or encoding error) it gives up, declined()
// holds, and the file is read again by QXmlStreamReader, whose answer on
// such a document stands. Every attribute value is checked as the tags are
// tokenised, read or not, so a document read here to its end is one that
// QXmlStreamReader reads to its end too, with the same values.
class ByteCursor {
public:
    // The cursor copies nothing: names, values and the keys of `m_shared` point into `bytes`,
    // which must outlive the cursor and stay unchanged. `m_end` is computed from `m_p`, so `m_p`
    // has to stay declared before it.
    explicit ByteCursor(const QByteArray& bytes) : m_p(bytes.constData()), m_end(m_p + bytes.size())
    {
        m_shared.reserve(256);
    }

    bool declined() const { return m_failed; }
    // The same state as `declined`, under the name that `CacheReader::complete` asks for on both
    // cursors.
    bool hasError() const { return m_failed; }
    // Reads the declaration, if any, and the root's start tag.
    bool readRoot()
    {
        // Matched byte for byte. The first is what `withUtf8Declaration` puts in front of a
        // written cache; another spelling, such as single quotes, is left to QXmlStreamReader.
        static const char full[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        static const char bare[] = "<?xml version=\"1.0\"?>";
        if (startsWith(full))
            m_p += sizeof full - 1;
        else if (startsWith(bare))
            m_p += sizeof bare - 1;
        else if (startsWith("<?"))
            return fail();
        return next() == Token::Start;
    }
    bool readNextStartElement() { return next() == Token::Start; }
    void skipCurrentElement()
    {
        // The element's start tag is already read, hence depth 1. Inside `<a><b/></a>` the tokens
        // are Start b (2), End b (1), End a (0). An empty element ends at once through its pending
        // end.
        for (int depth = 1; depth > 0;) {
            const Token t = next();
            if (t == Token::Fail)
                return;
            depth += t == Token::Start ? 1 : -1;
        }
    }
    // After the root's end: nothing but white space follows.
    bool readToTheEnd()
    {
        skipSpace();
        // A comment after the root, though XML allows it, also gives false here and costs a second
        // reading.
        return !m_failed && m_open.empty() && !m_pendingEnd && m_p == m_end;
    }
    QLatin1String name() const { return m_name; }
    bool has(const char* attribute) const { return find(attribute) != nullptr; }
    QString text(const char* attribute) const
    {
        const Attribute* a = find(attribute);
        if (!a)
            return QString();
        // ASCII bytes need no UTF-8 decoding, so the common value takes this short way.
        if (a->plain)
            return QString::fromLatin1(a->value, a->valueLength);
        // Characters and references are gathered as UTF-8 first and decoded together: `A&amp;B`
        // becomes the bytes of "A&B". Bytes outside references are copied as they stand, since
        // `readValue` has already checked their sequences.
        QByteArray utf8;
        utf8.reserve(a->valueLength);
        for (const char *c = a->value, *e = a->value + a->valueLength; c < e;) {
            if (*c != '&') {
                utf8.append(*c++);
                continue;
            }
            const char* semicolon = vorl::xml::referenceEnd(c, e);
            appendUtf8(utf8, entity(c + 1, semicolon));  // checked when tokenised
            c = semicolon + 1;
        }
        return QString::fromUtf8(utf8);
    }

    // The value's bytes when they are its text (ASCII without references).
    bool plainBytes(const char* attribute, QLatin1String& bytes) const
    {
        const Attribute* a = find(attribute);
        // False covers an absent attribute as well as one with references or non-ASCII bytes; a
        // caller that must tell them apart asks `has`.
        if (!a || !a->plain)
            return false;
        bytes = QLatin1String(a->value, a->valueLength);
        return true;
    }

    // The same as text(), one QString shared by all equal plain values read
    // this way.
    QString sharedText(const char* attribute)
    {
        const Attribute* a = find(attribute);
        // The table is keyed by raw bytes, which are the text for a plain value alone; others get
        // a string of their own.
        if (!a || !a->plain)
            return text(attribute);
        const QLatin1String bytes(a->value, a->valueLength);
        // Neighbouring files mostly repeat the last value.
        for (LastShared& last : m_lastShared)
            if (last.attribute == attribute) {
                if (last.bytes == bytes)
                    return last.text;
                // The attribute is known but its value changed: the text comes from the table, or
                // enters it, and then becomes the value remembered for this attribute.
                auto it = m_shared.constFind(bytes);
                if (it == m_shared.cend())
                    it = m_shared.insert(bytes, QString(bytes));
                last.bytes = bytes;
                last.text = *it;
                return *it;
            }
        auto it = m_shared.constFind(bytes);
        if (it == m_shared.cend())
            it = m_shared.insert(bytes, QString(bytes));
        // A ninth attribute gets no remembered value, which keeps the search above short; its
        // texts are still shared through the table.
        if (m_lastShared.size() < 8)
            m_lastShared.push_back(LastShared{attribute, bytes, *it});
        return *it;
    }

private:
    // An empty element such as `<File/>` yields Start and then End, so callers need not know how
    // it was written.
    enum class Token { Start, End, Fail };
    // Pointers into the document with explicit lengths, as nothing there is null-terminated. The
    // value excludes its quotes and still holds its references undecoded.
    struct Attribute {
        const char* name;
        int nameLength;
        const char* value;
        int valueLength;
        bool plain;  // ASCII without references: the bytes are the text
    };

    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
    static bool isNameStart(char c) { return vorl::xml::isNameStart(c); }
    static bool isNameChar(char c) { return vorl::xml::isNameChar(c); }
    static uint32_t entity(const char* from, const char* to) { return vorl::xml::referencedChar(from, to); }
    static void appendUtf8(QByteArray& out, uint32_t u) { vorl::xml::appendUtf8(out, u); }
    int utf8Length(const char* p) const { return vorl::xml::utf8CharLength(p, m_end); }

    bool startsWith(const char* text) const
    {
        const std::size_t n = std::strlen(text);
        // The length is compared first, so `memcmp` does not run past the end of a short document.
        return std::size_t(m_end - m_p) >= n && std::memcmp(m_p, text, n) == 0;
    }
    bool fail()
    {
        m_failed = true;
        return false;
    }
    Token failToken()
    {
        m_failed = true;
        return Token::Fail;
    }
    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    // A name at m_p, moved past; empty when there is none.
    QLatin1String readName()
    {
        const char* from = m_p;
        if (m_p < m_end && isNameStart(*m_p))
            for (++m_p; m_p < m_end && isNameChar(*m_p);)
                ++m_p;
        return QLatin1String(from, int(m_p - from));
    }
    // Starts after the attribute found last: the reader asks for them in
    // the order this writer writes them.
    const Attribute* find(const char* attribute) const
    {
        const std::size_t n = std::strlen(attribute);
        const std::size_t count = m_attributes.size();
        // Goes once round the attributes, beginning at `m_nextAttribute`. With three attributes
        // and a start of 2 the order is 2, 0, 1. Asked for in document order, an attribute is
        // found at the first comparison; an absent one costs the full round and leaves the start
        // where it was.
        for (std::size_t k = 0; k < count; ++k) {
            std::size_t i = m_nextAttribute + k;
            if (i >= count)
                i -= count;
            const Attribute& a = m_attributes[i];
            if (std::size_t(a.nameLength) == n && std::memcmp(a.name, attribute, n) == 0) {
                m_nextAttribute = i + 1 < count ? i + 1 : 0;
                return &a;
            }
        }
        return nullptr;
    }
    // A character that ends a run of plain value characters: a quote, a
    // reference, '<', a control character or a byte of a UTF-8 sequence.
    static bool special(char c)
    {
        // Built at compile time, so the scan of a plain character costs one lookup instead of six
        // comparisons.
        static constexpr std::array<bool, 256> table = [] {
            std::array<bool, 256> t{};
            for (int i = 0; i < 256; ++i)
                t[std::size_t(i)] = i < 0x20 || i >= 0x80 || i == '"' || i == '\'' || i == '&' || i == '<';
            return t;
        }();
        // Without the cast a byte from 0x80 up would be a negative index wherever `char` is
        // signed.
        return table[uchar(c)];
    }
    // A quoted value at m_p, checked, moved past.
    bool readValue(Attribute& a)
    {
        if (m_p == m_end || (*m_p != '"' && *m_p != '\''))
            return false;
        const char quote = *m_p++;
        a.value = m_p;
        a.plain = true;
        while (true) {
            // Runs of plain characters in one tight loop: most of a cache.
            while (m_p < m_end && !special(*m_p))
                ++m_p;
            // The document was cut inside the value.
            if (m_p == m_end)
                return false;
            const char c = *m_p;
            if (c == quote)
                break;
            // Either quote may stand bare inside the other kind, as in "it's"; the value stays
            // plain.
            if (c == '"' || c == '\'') {  // the other quote
                ++m_p;
                continue;
            }
            // Raw line ends and tabs are normalised by XML readers; this
            // writer writes them as references.
            if (uchar(c) < 0x20 || c == '<')
                return false;
            if (c == '&') {
                const char* semicolon = vorl::xml::referenceEnd(m_p, m_end);
                // The reference is resolved here just to check it, and a result of 0 declines the
                // document. `text` can therefore decode later without looking for errors.
                if (!semicolon || entity(m_p + 1, semicolon) == 0)
                    return false;
                a.plain = false;
                m_p = semicolon + 1;
            } else if (uchar(c) >= 0x80) {
                const int n = utf8Length(m_p);
                if (n == 0)
                    return false;
                a.plain = false;
                m_p += n;
            } else {
                ++m_p;
            }
        }
        // Measured while `m_p` still stands on the closing quote. The value `a&lt;b` gets length 6
        // and is not plain; `text` turns it into the three characters a<b.
        a.valueLength = int(m_p - a.value);
        ++m_p;
        return true;
    }
    Token next()
    {
        // Failure is final: after the first Fail the cursor gives nothing else, so loops built on
        // it end.
        if (m_failed)
            return Token::Fail;
        // The second half of an empty element: its name was pushed along with the Start and is
        // taken off here, without moving in the bytes.
        if (m_pendingEnd) {
            m_pendingEnd = false;
            m_open.pop_back();
            return Token::End;
        }
        skipSpace();
        // Requiring one byte after '<' lets the next test read `*m_p` without another check. Text
        // between elements also ends here.
        if (m_p == m_end || *m_p != '<' || m_p + 1 == m_end)
            return failToken();
        ++m_p;
        if (*m_p == '/') {
            ++m_p;
            const QLatin1String name = readName();
            skipSpace();
            // An end tag must name the innermost open element; white space may follow the name,
            // but nothing else before '>'.
            if (m_open.empty() || name.isEmpty() || name != m_open.back() || m_p == m_end || *m_p != '>')
                return failToken();
            ++m_p;
            m_open.pop_back();
            return Token::End;
        }
        if (m_open.empty() && m_rootSeen)
            return failToken();  // a second root
        // From here on `m_name` and `m_attributes` describe this element, until the next start tag
        // replaces them. Readers therefore take an element's attributes before they go on to its
        // children.
        m_name = readName();
        if (m_name.isEmpty())
            return failToken();  // a comment, CDATA, a DTD or an instruction
        m_rootSeen = true;
        // Clearing a vector keeps its memory, so later elements reuse the room of earlier ones.
        m_attributes.clear();
        m_nextAttribute = 0;
        while (true) {
            const char* before = m_p;
            skipSpace();
            // Noted before the skipping is forgotten: `a="1"b="2"` is not well-formed, while white
            // space before '>' or '/>' is optional.
            const bool spaced = m_p != before;
            if (m_p == m_end)
                return failToken();
            if (*m_p == '/') {
                if (m_p + 1 == m_end || m_p[1] != '>')
                    return failToken();
                m_p += 2;
                // Pushed even though the element is already closed, so that the pending End pops
                // it like an ordinary one.
                m_open.push_back(m_name);
                m_pendingEnd = true;
                return Token::Start;
            }
            if (*m_p == '>') {
                ++m_p;
                m_open.push_back(m_name);
                return Token::Start;
            }
            Attribute a;
            const QLatin1String name = readName();
            // XML wants white space before each attribute.
            if (!spaced || name.isEmpty() || name.startsWith(QLatin1String("xmlns")))
                return failToken();
            a.name = name.data();
            a.nameLength = name.size();
            skipSpace();
            if (m_p == m_end || *m_p != '=')
                return failToken();
            ++m_p;
            skipSpace();
            if (!readValue(a))
                return failToken();
            // XML forbids a repeated attribute name. The pairwise comparison needs no extra table,
            // an element having few attributes.
            for (const Attribute& o : m_attributes)
                if (o.nameLength == a.nameLength && std::memcmp(o.name, a.name, std::size_t(a.nameLength)) == 0)
                    return failToken();
            m_attributes.push_back(a);
        }
    }

    // The next byte to read; it moves forward and does not go back.
    const char* m_p;
    const char* const m_end;
    // Names of the elements begun and not yet ended, outermost first; empty before the root and
    // after its end.
    std::vector<QLatin1String> m_open;
    std::vector<Attribute> m_attributes;
    // Where `find` begins; mutable because lookups through the const methods move it.
    mutable std::size_t m_nextAttribute = 0;
    QLatin1String m_name;
    QHash<QLatin1String, QString> m_shared;  // keys point into the bytes
    struct LastShared {
        const char* attribute;  // by address: the reader's literals
        QLatin1String bytes;
        QString text;
    };
    std::vector<LastShared> m_lastShared;
    bool m_pendingEnd = false;
    // Tells "before the root" from "after the root", as `m_open` is empty in both cases.
    bool m_rootSeen = false;
    bool m_failed = false;
};

// Turns the cache's elements into records for the target, whichever cursor delivers them. Each
// handler is entered with the cursor on its element's start tag and must leave with that element's
// end read; otherwise the loops around it lose their place in the nesting.
template <typename Cursor>
class CacheReader {
public:
    CacheReader(Cursor& xml, ScanCacheTarget& scanner)
        : m_xml(xml), m_scanner(scanner), m_folder(QDir::cleanPath(scanner.folder().absolutePath()))
    {
    }

    // Each child of the root is handed on only once its end was read.
    void readRoot()
    {
        // The lists are taken in whatever order they come. `ScannedFiles` is written first, so
        // that its paths are already known when the series name their files; in another order the
        // paths would come out the same but unshared.
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("ScannedFiles"))
                readList(QLatin1String("File"), [this] { readScannedFile(); });
            else if (name == QLatin1String("Patients"))
                readList(QLatin1String("Patient"), [this] { readPatient(); });
            else if (name == QLatin1String("Studies"))
                readList(QLatin1String("Study"), [this] { readStudy(); });
            else if (name == QLatin1String("Series"))
                readList(QLatin1String("Serie"), [this] { readSerie(); });
            else
                m_xml.skipCurrentElement();
        }
    }

private:
    QString text(const char* attribute) const { return m_xml.text(attribute); }
    bool has(const char* attribute) const { return m_xml.has(attribute); }
    // `absent` stands for a missing attribute only. Text that is no number gives 0, as `toInt`
    // returns on failure.
    int integer(const char* attribute, int absent) const { return has(attribute) ? text(attribute).toInt() : absent; }
    double real(const char* attribute, double absent) const
    {
        return has(attribute) ? text(attribute).toDouble() : absent;
    }
    bool flag(const char* attribute) const { return integer(attribute, 0) != 0; }
    // The writer's eight and six digits (or nothing, for no date) are read
    // here; anything else as Qt reads it (whose parser reads the time zone
    // each time and costs more than the rest of a series).
    QDate date(const char* attribute) const
    {
        // "20240229" splits into 2024, 2 and 29. Eight digits that form no date, such as
        // "20230230", give a null date without asking Qt; a year of 0 is passed on to Qt's own
        // parser.
        const QString t = text(attribute);
        if (t.isEmpty())
            return QDate();
        int v[3];
        if (digitGroups(t, 4, v) && v[0] > 0)
            return QDate::isValid(v[0], v[1], v[2]) ? QDate(v[0], v[1], v[2]) : QDate();
        return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    }
    QTime time(const char* attribute) const
    {
        const QString t = text(attribute);
        if (t.isEmpty())
            return QTime();
        int v[3];
        // "134502" gives 13, 45 and 2; six digits outside the clock's range give a null time.
        if (digitGroups(t, 2, v))
            return QTime::isValid(v[0], v[1], v[2]) ? QTime(v[0], v[1], v[2]) : QTime();
        return QTime::fromString(t, QStringLiteral("hhmmss"));
    }
    // `t` as three numbers of `first`, 2 and 2 ASCII digits.
    static bool digitGroups(const QString& t, int first, int v[3])
    {
        // The groups are `first`, 2 and 2 digits long, so the length is settled here and `number`
        // below can index without checks.
        if (t.size() != first + 4)
            return false;
        for (const QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        const auto number = [&](int at, int n) {
            int x = 0;
            for (int i = at; i < at + n; ++i)
                x = x * 10 + (t[i].unicode() - '0');
            return x;
        };
        v[0] = number(0, first);
        v[1] = number(first, 2);
        v[2] = number(first + 2, 2);
        return true;
    }
    // Asked after an element was read to its end: a cut or broken document has raised the error by
    // then, and the half-read record is not handed on.
    bool complete() const { return !m_xml.hasError(); }

    // Hands each child element to `handle`, which reads it to its end and
    // returns true, or returns false to have it skipped.
    template <typename Handle>
    void forEachChild(Handle handle)
    {
        // Ends at the parent's end tag or at an error. The name given to `handle` is a view into
        // the reader, so a handler compares it before it reads on.
        while (m_xml.readNextStartElement()) {
            if (!handle(m_xml.name()))
                m_xml.skipCurrentElement();
        }
    }

    template <typename Each>
    void readList(QLatin1String childName, Each each)
    {
        forEachChild([&](const auto& name) {
            if (name != childName)
                return false;
            each();
            return true;
        });
    }

    // The "Name" values of the children called `childName`.
    void collectNames(QLatin1String childName, std::set<QString>& names)
    {
        // Entries without a "Name" are passed over, while an empty one is kept; the set drops
        // repeats.
        readList(childName, [&] {
            if (has("Name"))
                names.insert(text("Name"));
            m_xml.skipCurrentElement();
        });
    }

    void readScannedFile()
    {
        // An absent attribute and an empty one both read as empty text, so presence is asked
        // separately.
        const bool named = has("fileName");
        const QString fileName = text("fileName");
        // Sizes and keys repeat from file to file: one text each.
        const ScannedFileEntry entry{text("lastModified"), m_xml.sharedText("fileSize"), m_xml.sharedText("patientKey"),
                                     m_xml.sharedText("studyKey"), m_xml.sharedText("seriesKey")};
        m_xml.skipCurrentElement();
        if (named && complete()) {
            m_scanner.putScannedFile(fileName, entry);
            remember(fileName);
        }
    }

    void readPatient()
    {
        dcm::PatientRecord p;
        p.key = text("key");
        p.id = text("id");
        if (has("name"))
            p.name = dcm::PersonName::fromJson(text("name"));
        p.birthDate = date("birthDate");
        // "PatientName" is the key under which the record is stored, "name" the person's name as
        // JSON. Both are read before the children, whose start tags replace the attributes. A
        // patient without the key attribute is not stored.
        const bool stored = has("PatientName");
        const QString storeKey = text("PatientName");
        readList(QLatin1String("Studies"), [&] { collectNames(QLatin1String("Study"), p.studies); });
        if (stored && complete())
            m_scanner.putPatient(storeKey, p);
    }

    void readStudy()
    {
        dcm::StudyRecord s;
        s.key = text("key");
        s.uid = text("uid");
        s.id = text("id");
        s.date = date("date");
        s.time = time("time");
        s.descr = text("descr");
        const QString storeKey = text("Name");
        bool first = true;
        forEachChild([&](const auto& name) {
            // Only the first child can be the list of series. Whatever its name, it clears
            // `first`, and later children are skipped.
            const bool series = first && name == QLatin1String("Series");
            first = false;
            if (series)
                collectNames(QLatin1String("Serie"), s.series);
            return series;
        });
        if (complete())
            m_scanner.putStudy(storeKey, s);
    }

    void readSerie()
    {
        dcm::SeriesRecord s;
        s.key = text("key");
        s.uid = text("uid");
        // An absent count becomes 0, while absent numbers, sizes and spacings become -1.
        s.elements = integer("elements", 0);
        s.descr = text("descr");
        s.number = integer("number", -1);
        s.modality = text("modality");
        s.date = date("date");
        s.time = time("time");
        s.photometricInterpretation = text("photometricInterpretation");
        s.sopClassUID = text("sopClassUID");
        s.transferSyntax = text("transferSyntax");
        s.rows = integer("rows", -1);
        s.columns = integer("columns", -1);
        s.planes = integer("planes", -1);
        s.xSpacing = real("xSpacing", -1.0);
        s.ySpacing = real("ySpacing", -1.0);
        s.zSpacing = real("zSpacing", -1.0);
        s.temporal = flag("temporal");
        s.retired = flag("retired");
        s.enhanced = flag("enhanced");
        s.colored = flag("colored");
        s.ofSupportedModality = flag("ofSupportedModality");
        // Not in caches of earlier versions: those keep the series unplaced
        // until the folder is scanned anew.
        s.hasCompleteGeometry = flag("hasCompleteGeometry");
        s.imageType2 = text("imageType2");
        s.bodyPartExamined = text("bodyPartExamined");
        s.anatomicalRegion = text("anatomicalRegion");
        s.laterality = text("laterality");
        // The writer leaves this attribute out when there is no picture, and the record then keeps
        // its null image.
        if (has("previewData"))
            s.previewData = preview(text("previewData"));
        s.isQvnDcm = flag("isQvnDcm");
        // Taken before the children are read, as their start tags replace this element's
        // attributes.
        const QString storeKey = text("Name");
        // Collected beside the record, because the target takes the paths as a separate set.
        std::set<QString> files;
        forEachChild([&](const auto& name) {
            if (name == QLatin1String("ValiSums"))
                readList(QLatin1String("ValiSum"), [&] {
                    if (has("Name"))
                        s.ValiSums.insert(text("Name"), integer("sum", 0));
                    m_xml.skipCurrentElement();
                });
            else if (name == QLatin1String("Files"))
                readList(QLatin1String("File"), [&] {
                    // A name that leads out of the folder, or is absent, comes back empty and is
                    // left out of the series. For names in sorted order the hint at the end makes
                    // the insertion cheap; a wrong hint would cost time, not correctness.
                    const QString path = seriesFilePath();
                    if (!path.isEmpty())
                        files.emplace_hint(files.end(), path);  // written in order
                    m_xml.skipCurrentElement();
                });
            else
                return false;
            return true;
        });
        if (complete())
            m_scanner.putSeriesPaths(storeKey, s, std::move(files));
    }

    // A series file's "Name" as a path in the folder; empty when it has
    // none or lies outside.
    // The scanned files' paths by hash: a series file names one of them and
    // shares its text, a block less to make and to free for each file.
    struct KnownPath {
        // Kept so that a growing table need not hash again, and so that most unequal paths are
        // told apart without comparing their text.
        uint hash = 0;
        QString path;  // null: a free slot
    };
    void remember(const QString& path)
    {
        // A null path marks a free slot, so one stored as an entry would be lost.
        if (path.isEmpty())
            return;
        // At least half the slots stay free, which keeps probes short and lets them end. The size
        // starts at 1024 and doubles, staying the power of two that the masks need: the 513th path
        // asks for 1026 slots and brings 2048.
        if (2 * (m_knownCount + 1) > m_known.size()) {
            std::vector<KnownPath> old(std::max<std::size_t>(1024, 2 * m_known.size()));
            // After the swap `m_known` is the larger empty table and `old` holds the entries,
            // which are placed anew since their slots depend on the size.
            old.swap(m_known);
            for (KnownPath& k : old)
                if (!k.path.isNull())
                    place(std::move(k));
        }
        place(KnownPath{qHash(QStringView(path)), path});
        ++m_knownCount;
    }
    void place(KnownPath&& known)
    {
        // Linear probing: a taken slot sends the entry to the next one, round the end if need be.
        // Equal paths are not looked for, so a path remembered twice takes two slots and the
        // lookup finds the earlier one.
        const std::size_t mask = m_known.size() - 1;
        std::size_t i = known.hash & mask;
        while (!m_known[i].path.isNull())
            i = (i + 1) & mask;
        m_known[i] = std::move(known);
    }
    const QString* knownPath(QStringView path) const
    {
        // Without this an empty table would give a mask of the largest number and an index into
        // nothing.
        if (m_knownCount == 0)
            return nullptr;
        const std::size_t mask = m_known.size() - 1;
        const uint hash = qHash(path);
        // A free slot ends the search. That holds because entries are not removed singly, so no
        // gap opens in a run of probes. The pointer returned is good until the next `remember`,
        // which may move the table.
        for (std::size_t i = hash & mask; !m_known[i].path.isNull(); i = (i + 1) & mask)
            if (m_known[i].hash == hash && QStringView(m_known[i].path) == path)
                return &m_known[i].path;
        return nullptr;
    }

    QString seriesFilePath()
    {
        QLatin1String bytes;
        // With the stream reader this is the route taken for every file; with the byte cursor, for
        // names that hold references or non-ASCII characters.
        if (!m_xml.plainBytes("Name", bytes))
            return has("Name") ? DcmScanCache::filePathOf(m_folder, text("Name")) : QString();
        // What this writer writes, a plain relative name, joined in one
        // allocation; filePathOf gives the same text for it.
        bool relative = !bytes.isEmpty() && bytes.front() != QLatin1Char('/') && bytes.front() != QLatin1Char('.') &&
                        bytes.back() != QLatin1Char('/');
        // Neither "/." nor "//" in it.
        for (int i = 0; relative && i + 1 < bytes.size(); ++i)
            relative = bytes[i] != QLatin1Char('/') || (bytes[i + 1] != QLatin1Char('.') && bytes[i + 1] != QLatin1Char('/'));
        if (!relative)
            return DcmScanCache::filePathOf(m_folder, QString(bytes));
        const bool root = m_folder.endsWith(QLatin1Char('/'));
        // The length of the folder with its slash. For "/data/scan" it is 11, and the name
        // "a/1.dcm" then gives "/data/scan/a/1.dcm".
        const int prefix = m_folder.size() + (root ? 0 : 1);
        if (m_joined.isEmpty()) {
            m_joined = m_folder;
            if (!root)
                m_joined += QLatin1Char('/');
            m_joined.reserve(prefix + 256);
        }
        // Cuts the previous file's name off and keeps the folder, so the buffer is filled again
        // instead of allocated again.
        m_joined.truncate(prefix);
        m_joined += bytes;
        if (const QString* known = knownPath(m_joined))
            return *known;
        QString path;
        // Copied into a block of its own, of the right size. Plain assignment would share the
        // block of `m_joined`, spare room included, and the next `truncate` would have to detach
        // from it.
        path.reserve(m_joined.size());
        path += m_joined;
        return path;
    }

    static QImage preview(const QString& base64)
    {
        // Limits the text before it is decoded, as the check further down limits the picture's
        // sides before its pixels are.
        if (base64.size() > DcmScanCache::maxPreviewTextBytes)
            return QImage();
        QByteArray png = QByteArray::fromBase64(base64.toLatin1());
        // The buffer works on `png` without a copy, so the array has to live as long as the
        // reader.
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        // The header's size comes before any pixel is decoded.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > DcmScanCache::maxPreviewSide ||
            size.height() > DcmScanCache::maxPreviewSide)
            return QImage();
        QImage image;
        // Whatever a failed decoding left in `image` is dropped, and the series simply has no
        // preview.
        if (!reader.read(&image))
            return QImage();
        return image;
    }

    Cursor& m_xml;
    ScanCacheTarget& m_scanner;
    // Absolute and cleaned, so it ends in a slash only when it is the root; `seriesFilePath`
    // builds its prefix on that.
    const QString m_folder;
    // An open hash table whose size is zero or a power of two.
    std::vector<KnownPath> m_known;
    std::size_t m_knownCount = 0;
    QString m_joined;  // a series file's path, built in place
};

}  // namespace

bool DcmScanCache::exists(const QDir& folder)
{
    return QFileInfo::exists(filePath(folder));
}

QString DcmScanCache::filePath(const QDir& folder)
{
    return folder.absoluteFilePath(fileName());
}

void DcmScanCache::load(ScanCacheTarget& scanner)
{
    read(scanner);
}

void DcmScanCache::read(ScanCacheTarget& scanner)
{
    read(scanner, Reading::Fastest);
}

// False has one meaning: the plain reader alone was asked for and it declined. A cache that is
// absent, of another version or broken gives true, with the target holding what could be read,
// possibly nothing.
bool DcmScanCache::read(ScanCacheTarget& scanner, Reading reading)
{
    // One read, the cache being read whole in any case; before the scanner's
    // tables are freed, whose small blocks the reader then takes again.
    QFile file(filePath(scanner.folder()));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Noted before the file is closed, to tell a file that could not be opened from an empty one.
    const bool opened = file.isOpen();
    file.close();
    ByteCursor fast(bytes);
    // Cleared before the return below, so that without a cache the target ends up empty instead of
    // keeping its former contents.
    scanner.clear();
    if (!opened)
        return true;
    const auto version2 = [](const auto& root) {
        // An absent or non-numeric version fails the conversion and counts as another version.
        bool ok = false;
        return root.text("Version").toInt(&ok) == 2 && ok;
    };
    if (reading != Reading::QtReaderOnly) {
        if (fast.readRoot()) {
            if (!version2(fast))
                return true;
            CacheReader<ByteCursor>(fast, scanner).readRoot();
            // The records went to the target while the document was being read, but they stand
            // only if its end is reached.
            if (fast.readToTheEnd())
                return true;
        }
        // Drops the records of an abandoned quick pass, so that the second one starts from an
        // empty target.
        scanner.clear();
        if (reading == Reading::PlainReaderOnly)
            return false;
    }
    QXmlStreamReader xml(bytes);
    // A cache never has a DTD; one would bring entity definitions with it.
    while (!xml.atEnd() && !xml.isStartElement()) {
        xml.readNext();
        if (xml.isDTD() || xml.isEntityReference())
            return true;
    }
    if (!xml.isStartElement())
        return true;
    QtCursor root(xml);
    // After a syntax error the records completed before it remain: a cache cut inside its third
    // series still yields the first two.
    if (version2(root))
        CacheReader<QtCursor>(root, scanner).readRoot();
    return true;
}

QString DcmScanCache::cacheNameOf(const QString& folder, const QString& filePath)
{
    const QString base = QDir::cleanPath(folder);
    // Both sides are cleaned before they are compared: "/data/scan/../x" becomes "/data/x" and is
    // recognised as lying outside "/data/scan".
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(filePath));
    if (path == base || !inFolder(base, path))
        return QString();
    // Takes off the folder and its slash: 11 characters for "/data/scan", so "/data/scan/a/1.dcm"
    // becomes "a/1.dcm". The root brings its own slash, so there just that one goes.
    return path.mid(base.endsWith(QLatin1Char('/')) ? base.size() : base.size() + 1);
}

// The inverse of `cacheNameOf`; an empty result means that the name leads to no file below the
// folder.
QString DcmScanCache::filePathOf(const QString& folder, const QString& cacheName)
{
    const QString base = QDir::cleanPath(folder);
    const QString given = QDir::fromNativeSeparators(cacheName);
    if (given.isEmpty())
        return QString();
    // What this writer writes (a plain relative name) needs no cleaning.
    if (!given.startsWith(QLatin1Char('/')) && !given.startsWith(QLatin1Char('.')) &&
        !given.contains(QLatin1String("/.")) && !given.contains(QLatin1String("//")) && !given.endsWith('/'))
        return QDir::toNativeSeparators(base.endsWith(QLatin1Char('/')) ? base + given : base + QLatin1Char('/') + given);
    // An absolute path inside the folder is taken as it is, anything else is joined to the folder.
    const QString path = QDir::cleanPath(inFolder(base, given) ? given : base + QLatin1Char('/') + given);
    // Tested again after cleaning, because the first test sees the text alone: "../x" and
    // "/data/scan/../x" both clean to "/data/x" and give an empty result.
    return path != base && inFolder(base, path) ? QDir::toNativeSeparators(path) : QString();
}

namespace {

QString dateText(const QDate& d)
{
    // An invalid date is written as empty text, which the reader turns back into a null date
    // without parsing.
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString timeText(const QTime& t)
{
    // Written to the second; a fraction of a second does not survive the cache.
    return t.isValid() ? t.toString(QStringLiteral("hhmmss")) : QString();
}

QString spacing(double v)
{
    // Three significant digits: 0.48828125 is written as 0.488 and read back as that, so a spacing
    // from the cache may differ slightly from the scanned one.
    return QString::number(v, 'g', 3);
}

QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// PNG in base64, the form that `preview` reads back.
QString pictureText(const QImage& picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

template <typename Xml>
void writeNames(Xml& xml, const char* list, const char* item, const std::set<QString>& names)
{
    xml.writeStartElement(QLatin1String(list));
    for (const QString& name : names) {
        // Attributes may still follow an empty element; both writers are used this way throughout.
        xml.writeEmptyElement(QLatin1String(item));
        xml.writeAttribute(QLatin1String("Name"), name);
    }
    xml.writeEndElement();
}

// The attribute names must match those in `readSerie`. Their order is free, since the reader looks
// them up by name, but keeping it saves search steps.
template <typename Xml>
void writeSerie(Xml& xml, const QString& folder, const QString& storeKey,
                const DcmAbstractScanner::SeriesEntry& entry)
{
    const dcm::SeriesRecord& s = entry.record;
    xml.writeStartElement(QLatin1String("Serie"));
    // Writes to the element opened last, so it serves the `ValiSum` and `File` children too.
    const auto attr = [&](const char* name, const QString& value) { xml.writeAttribute(QLatin1String(name), value); };
    attr("Name", storeKey);
    attr("key", s.key);
    attr("uid", s.uid);
    attr("number", QString::number(s.number));
    attr("descr", s.descr);
    attr("modality", s.modality);
    attr("date", dateText(s.date));
    attr("time", timeText(s.time));
    attr("photometricInterpretation", s.photometricInterpretation);
    attr("sopClassUID", s.sopClassUID);
    attr("elements", QString::number(s.elements));
    attr("transferSyntax", s.transferSyntax);
    attr("rows", QString::number(s.rows));
    attr("columns", QString::number(s.columns));
    attr("planes", QString::number(s.planes));
    attr("xSpacing", spacing(s.xSpacing));
    attr("ySpacing", spacing(s.ySpacing));
    attr("zSpacing", spacing(s.zSpacing));
    attr("temporal", flag(s.temporal));
    attr("retired", flag(s.retired));
    attr("enhanced", flag(s.enhanced));
    attr("colored", flag(s.colored));
    attr("ofSupportedModality", flag(s.ofSupportedModality));
    attr("hasCompleteGeometry", flag(s.hasCompleteGeometry));
    attr("imageType2", s.imageType2);
    attr("bodyPartExamined", s.bodyPartExamined);
    attr("anatomicalRegion", s.anatomicalRegion);
    attr("laterality", s.laterality);
    attr("isQvnDcm", flag(s.isQvnDcm));
    // Attributes have to precede the first child, so this must come before `ValiSums` is opened.
    if (!s.previewData.isNull())
        attr("previewData", pictureText(s.previewData));
    xml.writeStartElement(QLatin1String("ValiSums"));
    for (auto it = s.ValiSums.cbegin(); it != s.ValiSums.cend(); ++it) {
        xml.writeEmptyElement(QLatin1String("ValiSum"));
        attr("Name", it.key());
        attr("sum", QString::number(it.value()));
    }
    xml.writeEndElement();
    xml.writeStartElement(QLatin1String("Files"));
    for (const QString& file : entry.files) {
        // Files outside the folder have no name relative to it and are left out of the cache.
        const QString name = DcmScanCache::cacheNameOf(folder, file);
        if (name.isEmpty())
            continue;
        xml.writeEmptyElement(QLatin1String("File"));
        attr("Name", name);
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

QByteArray withUtf8Declaration(const QString& text)
{
    static const QString bare = QStringLiteral("<?xml version=\"1.0\"?>");
    // A text that starts otherwise is encoded unchanged, without a declaration being added.
    if (!text.startsWith(bare))
        return text.toUtf8();
    // This spelling is the one `ByteCursor::readRoot` expects; a change here alone would send each
    // reading to the slower reader.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
           QStringView(text).mid(bare.size()).toUtf8();
}

}  // namespace

namespace {

// The whole cache document, through either writer.
template <typename Xml>
void writeCacheDocument(Xml& xml, const QString& folder, const DcmDirectoryScanner::ScannedFiles& scanned,
                        const std::map<QString, dcm::PatientRecord>& patients,
                        const std::map<QString, dcm::StudyRecord>& studies,
                        const std::map<QString, DcmAbstractScanner::SeriesEntry>& series)
{
    xml.writeStartDocument();
    xml.writeStartElement(QLatin1String("Cache"));
    // Must agree with the number tested in `DcmScanCache::read`, where another version is ignored
    // as if there were no cache.
    xml.writeAttribute(QLatin1String("Version"), QLatin1String("2"));
    // Written before the series so that the reader can share these paths with the series' files.
    xml.writeStartElement(QLatin1String("ScannedFiles"));
    for (auto it = scanned.cbegin(); it != scanned.cend(); ++it) {
        xml.writeEmptyElement(QLatin1String("File"));
        xml.writeAttribute(QLatin1String("fileName"), it.key());
        xml.writeAttribute(QLatin1String("lastModified"), it->lastModified);
        xml.writeAttribute(QLatin1String("fileSize"), it->fileSize);
        xml.writeAttribute(QLatin1String("patientKey"), it->patientKey);
        xml.writeAttribute(QLatin1String("studyKey"), it->studyKey);
        xml.writeAttribute(QLatin1String("seriesKey"), it->seriesKey);
    }
    xml.writeEndElement();
    xml.writeStartElement(QLatin1String("Patients"));
    for (const auto& [key, p] : patients) {
        xml.writeStartElement(QLatin1String("Patient"));
        // The key of the map, stored beside the record's own `key` because the reader puts the
        // record back under it.
        xml.writeAttribute(QLatin1String("PatientName"), key);
        xml.writeAttribute(QLatin1String("key"), p.key);
        xml.writeAttribute(QLatin1String("id"), p.id);
        xml.writeAttribute(QLatin1String("name"), p.name.toJson());
        xml.writeAttribute(QLatin1String("birthDate"), dateText(p.birthDate));
        writeNames(xml, "Studies", "Study", p.studies);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QLatin1String("Studies"));
    for (const auto& [key, s] : studies) {
        xml.writeStartElement(QLatin1String("Study"));
        xml.writeAttribute(QLatin1String("Name"), key);
        xml.writeAttribute(QLatin1String("key"), s.key);
        xml.writeAttribute(QLatin1String("uid"), s.uid);
        xml.writeAttribute(QLatin1String("id"), s.id);
        xml.writeAttribute(QLatin1String("date"), dateText(s.date));
        xml.writeAttribute(QLatin1String("time"), timeText(s.time));
        xml.writeAttribute(QLatin1String("descr"), s.descr);
        writeNames(xml, "Series", "Serie", s.series);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QLatin1String("Series"));
    for (const auto& [key, entry] : series)
        writeSerie(xml, folder, key, entry);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
}

// The document's bytes; null when the stream writer failed.
QByteArray cacheBytes(const QString& folder, const DcmDirectoryScanner::ScannedFiles& scanned,
                      const std::map<QString, dcm::PatientRecord>& patients,
                      const std::map<QString, dcm::StudyRecord>& studies,
                      const std::map<QString, DcmAbstractScanner::SeriesEntry>& series)
{
    // Written as text and encoded once: a writer on bytes encodes every
    // small piece on its own, which for ten thousand files was most of the
    // time. Only the declaration differs, and it is put as the byte writer
    // puts it. The plain writer gives the same text faster; a value it
    // cannot vouch for sends the document to the stream writer.
    QString text;
    PlainXmlWriter plain(&text);
    writeCacheDocument(plain, folder, scanned, patients, studies, series);
    // Can be asked only after the whole document went through, as a single value late in it may be
    // the one that is not plain.
    if (!plain.isPlain()) {
        // The plain writer has already filled this text; without the clearing the document would
        // stand in it twice.
        text.clear();
        QXmlStreamWriter xml(&text);
        xml.setAutoFormatting(true);
        writeCacheDocument(xml, folder, scanned, patients, studies, series);
        if (xml.hasError())
            return QByteArray();
    }
    return withUtf8Declaration(text);
}

bool writeCacheFile(const QString& cacheFile, const QByteArray& bytes)
{
    // Null stands for a failed composition, so the existing cache file is left alone.
    if (bytes.isNull())
        return false;
    vorl::AtomicFileWrite file(QFile::encodeName(cacheFile).toStdString(), vorl::AtomicFileWrite::Links::Replace);
    // The steps stop at the first failure, so `commit` runs only after the bytes were written in
    // full.
    return file.begin() && file.write(bytes.constData(), std::size_t(bytes.size())) && file.commit();
}

}  // namespace

bool DcmScanCache::write(const DcmDirectoryScanner& scanner)
{
    if (!scanner.hasDirectory())
        return false;
    const QString folder = QDir::cleanPath(scanner.directory().absolutePath());
    QByteArray bytes;
    // The document is composed under the store's lock, from the records themselves and without
    // copying them; the lock is released before the disk is touched.
    scanner.withStoreLocked([&](const auto& patients, const auto& studies, const auto& series) {
        bytes = cacheBytes(folder, scanner.scannedFiles(), patients, studies, series);
    });
    return writeCacheFile(filePath(scanner.directory()), bytes);
}

DcmScanCache::Snapshot DcmScanCache::snapshot(const DcmDirectoryScanner& scanner)
{
    // Without a directory the copy goes back with an empty `cacheFile`, which `write` takes as
    // nothing to write.
    Snapshot copy;
    if (!scanner.hasDirectory())
        return copy;
    copy.folder = QDir::cleanPath(scanner.directory().absolutePath());
    copy.cacheFile = filePath(scanner.directory());
    copy.scannedFiles = scanner.scannedFiles();
    // Here the lock covers the copying of the maps alone; composing and writing the document can
    // follow later, without the scanner.
    scanner.withStoreLocked([&](const auto& patients, const auto& studies, const auto& series) {
        copy.patients = patients;
        copy.studies = studies;
        copy.series = series;
    });
    return copy;
}

bool DcmScanCache::write(const Snapshot& snapshot)
{
    if (snapshot.cacheFile.isEmpty())
        return false;
    return writeCacheFile(snapshot.cacheFile, cacheBytes(snapshot.folder, snapshot.scannedFiles, snapshot.patients,
                                                         snapshot.studies, snapshot.series));
}

}  // namespace krv
