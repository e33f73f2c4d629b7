/*
 * Writes the same XML document through PlainXmlWriter and through Qt's QXmlStreamWriter and
 * compares the two texts. A document is a list of steps that play turns into identical calls on
 * either writer; streamText and plainText wrap it for one writer each. The tests cover the nesting
 * of elements, then the escaping of characters in attribute values. For characters that XML cannot
 * hold the texts are not compared; there the writer must report through isPlain that its output is
 * not to be used.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <QXmlStreamWriter>

#include "dicom/PlainXmlWriter.h"

namespace {

using krv::PlainXmlWriter;

// One document as calls on a writer; run on both writers, the texts must
// be the same to the character.
struct Step {
    // Attribute belongs to the Start or Empty before it. End uses neither name nor value, which is
    // why the lists below give it an empty name.
    enum Kind { Start, Empty, Attribute, End } kind;
    const char* name;
    QString value;
};

// A template, so that any class with these six write methods can be driven by the same code.
template <typename Xml>
void play(Xml& xml, const std::vector<Step>& steps, bool endDocument)
{
    xml.writeStartDocument();
    for (const Step& s : steps) {
        switch (s.kind) {
        case Step::Start: xml.writeStartElement(QLatin1String(s.name)); break;
        case Step::Empty: xml.writeEmptyElement(QLatin1String(s.name)); break;
        case Step::Attribute: xml.writeAttribute(QLatin1String(s.name), s.value); break;
        case Step::End: xml.writeEndElement(); break;
        }
    }
    // Ending the document makes the stream writer close whatever is still open, so both ways are
    // needed to compare unfinished documents.
    if (endDocument)
        xml.writeEndDocument();
}

QString streamText(const std::vector<Step>& steps, bool endDocument)
{
    QString text;
    QXmlStreamWriter xml(&text);
    // Must be set before the first write; the line breaks and indentation it adds are part of the
    // text that PlainXmlWriter has to match.
    xml.setAutoFormatting(true);
    play(xml, steps, endDocument);
    return text;
}

QString plainText(const std::vector<Step>& steps, bool endDocument, bool* plain = nullptr)
{
    QString text;
    PlainXmlWriter xml(&text);
    play(xml, steps, endDocument);
    // Asked after the last step, since any attribute value on the way can change the answer.
    if (plain)
        *plain = xml.isPlain();
    return text;
}

// Mixes markup characters, both quotes, tab and line breaks, letters outside ASCII and a character
// that needs a surrogate pair. The "&amp;" at the end must be escaped again, to "&amp;amp;", and
// not be taken for finished markup.
const QString awkward = QStringLiteral("a<b>c&d\"e'f\tg\nh\ri j=k/\u00e9\u4e2d\U0001F600 ;#&amp;");

TEST(PlainXmlWriter, WritesWhatTheStreamWriterWrites)
{
    using S = Step;
    // Besides well-formed trees, the list holds sequences a caller could produce by mistake, such
    // as elements left open or one End too many. Both writers must agree on those as well.
    const std::vector<std::pair<const char*, std::vector<Step>>> documents = {
        {"nothing", {}},
        {"one empty root", {{S::Start, "Cache", {}}, {S::End, "", {}}}},
        {"root with attribute", {{S::Start, "Cache", {}}, {S::Attribute, "Version", QStringLiteral("2")}}},
        {"empty list", {{S::Start, "Cache", {}}, {S::Start, "Files", {}}, {S::End, "", {}}, {S::Start, "Series", {}},
                        {S::Empty, "Serie", {}}, {S::End, "", {}}, {S::End, "", {}}}},
        {"empty elements in nested lists",
         {{S::Start, "Cache", {}},
          {S::Start, "ScannedFiles", {}},
          {S::Empty, "File", {}},
          {S::Attribute, "fileName", QStringLiteral("/data/im 1.dcm")},
          {S::Attribute, "fileSize", QStringLiteral("1234")},
          {S::Empty, "File", {}},
          {S::Attribute, "fileName", awkward},
          {S::Attribute, "empty", QString()},
          {S::End, "", {}},
          {S::Start, "Series", {}},
          {S::Start, "Serie", {}},
          {S::Attribute, "Name", awkward},
          {S::Start, "ValiSums", {}},
          {S::End, "", {}},
          {S::Start, "Files", {}},
          {S::Empty, "File", {}},
          {S::Attribute, "Name", QStringLiteral("x")},
          {S::End, "", {}},
          {S::End, "", {}},
          {S::End, "", {}}}},
        {"left open", {{S::Start, "Cache", {}}, {S::Start, "Patients", {}}, {S::Empty, "Patient", {}}}},
        {"empty root element", {{S::Empty, "File", {}}, {S::Attribute, "Name", QStringLiteral("x")}}},
        {"end too often", {{S::Start, "Cache", {}}, {S::End, "", {}}, {S::End, "", {}}}},
    };
    for (const auto& [name, steps] : documents) {
        for (bool endDocument : {true, false}) {
            bool plain = false;
            EXPECT_EQ(plainText(steps, endDocument, &plain), streamText(steps, endDocument))
                << name << (endDocument ? " (ended)" : " (not ended)");
            EXPECT_TRUE(plain) << name;
        }
    }
}

TEST(PlainXmlWriter, EveryPlainCharacterOfTheBasicPlaneAsTheStreamWriterEscapesIt)
{
    // In runs of 64, so that a failure names where the characters differ.
    QList<uint> differing;
    // The first run covers U+0009 to U+0048, and the last is cut off before U+FFFE. The leading
    // "x" keeps the value from being empty in runs that consist of surrogates.
    for (uint first = 0x09; first < 0xFFFE; first += 64) {
        QString value = QStringLiteral("x");
        for (uint u = first; u < std::min(first + 64, 0xFFFEu); ++u)
            if (!QChar::isSurrogate(u) && (u >= 0x20 || u == 0x09 || u == 0x0a || u == 0x0d))
                value.append(QChar(ushort(u)));
        const std::vector<Step> steps = {{Step::Empty, "File", {}}, {Step::Attribute, "Name", value}};
        bool plain = false;
        // plainText stands on the left of the || and so has filled in plain before it is tested.
        // Failures are collected instead of reported one by one, which keeps the output to a
        // single message.
        if (plainText(steps, true, &plain) != streamText(steps, true) || !plain)
            differing << first;
    }
    EXPECT_TRUE(differing.isEmpty()) << differing.size() << " runs differ, the first from U+"
                                     << QString::number(differing.value(0), 16).toStdString();
}

TEST(PlainXmlWriter, CharactersXmlCannotHoldLeaveTheDocumentToTheStreamWriter)
{
    for (const QChar c : {QChar(0x01), QChar(0x0b), QChar(0x1f), QChar(0xFFFE), QChar(0xFFFF)}) {
        // Starts as true, so the test fails if the flag is never written; the tests above start
        // from false for the same reason.
        bool plain = true;
        plainText({{Step::Empty, "File", {}}, {Step::Attribute, "Name", QStringLiteral("a") + c}}, true, &plain);
        EXPECT_FALSE(plain) << c.unicode();
    }
}

}  // namespace
