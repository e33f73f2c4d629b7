// Annotation files: the bytes written, what Python's XML parser and PIL make
// of them, the way back, and the reader on broken or hostile input.
#include "annotations/AnnotationFile.h"

#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "support/DisplayRequirement.h"
#include "support/TestSupport.h"
#include "support/WriteFailures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// with contents that are not empty.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<AnnotationsData> parse(const QByteArray& xml, KRV_ResourceManager* manager = nullptr)
{
    // QBuffer works on a byte array it can modify, so the constant input is copied. The copy has
    // to live as long as the buffer.
    QByteArray copy = xml;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readAnnotations(buffer, manager);
}

QByteArray serialise(const QList<AnnotationsData>& records, KRV_ResourceManager* manager = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(writeAnnotations(buffer, records, manager));
    return bytes;
}

// Makes the contents of a File element: a 4-byte big-endian marker, then the encoded image, all in
// base64. Marker and format can be varied to produce input that the reader has to refuse.
QString pngBase64(const QImage& image, qint32 marker = 1, const char* format = "png")
{
    QByteArray bytes(4, '\0');
    qToBigEndian<qint32>(marker, bytes.data());
    QBuffer buffer(&bytes);
    // Append makes the image start after the four marker bytes; without it, writing would begin at
    // byte 0 and overwrite them.
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    QImageWriter(&buffer, format).write(image);
    return QString::fromLatin1(bytes.toBase64());
}

QImage checker(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // Pixels with an odd x + y are opaque red, the others half-transparent blue. Neighbours differ
    // in colour and alpha, so a shifted or flattened picture is noticed; pixel (1, 0) is red.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 128));
    return image;
}

// Fills the fields with values chosen to be hard to write: markup characters, line breaks and
// tabs, numbers that need rounding, and umlauts. The picture is stored in the given manager, so
// the same manager has to be passed to the writer for the id to mean anything.
AnnotationsData sample(KRV_ResourceManager& manager)
{
    AnnotationsData d;
    d.name = QStringLiteral("Kopf & <Hals> \"1\" 'x'");
    d.text = QStringLiteral("line 1\nline 2 < & >\ttab");
    d.type = Image;
    d.lineType = LinePoint;
    d.displayType = DisplayImage;
    d.textPosition = TextAtCenter;
    d.imageTextPosition = TextBelowImage;
    d.textSize = 14;
    d.startPoint = {{12.5, -3, 0}};
    // With six decimals these become 0.123457, 0.000000 and 0.000000. The last one is negative and
    // must not come out as -0.000000.
    d.angularPoint = {{0.1234567, 1e-7, -0.0000004}};
    d.endPoint = {{1000000.25, 2, 3}};
    d.color = QColor(1, 2, 3, 250);
    d.viewports = {{true, false, true, true}};
    d.visibility = false;
    d.transparency = 0.123456789;
    d.imageResourceId = manager.addPictureResource(checker(5, 3))->id();
    d.areaPoints = {{{1, 2, 3}}, {{-4.5, 5, 6}}};
    // The map sorts by key, so de is written before en whatever the order here.
    d.descriptions = {{"en", "english text"}, {"de", "Deutsch: äöü"}};
    return d;
}

// What Python's standard XML parser and PIL read from a file, as JSON.
const char* const pythonReader = R"(
import base64, io, json, struct, sys, xml.etree.ElementTree as ET
from PIL import Image
root = ET.parse(sys.argv[1]).getroot()
out = {'root': root.tag, 'annotations': []}
for a in root:
    rec = {'tag': a.tag, 'order': [c.tag for c in a]}
    for c in a:
        if c.tag in ('AreaPoints', 'Descriptions'):
            rec[c.tag] = [[p.tag, p.text or ''] for p in c]
        elif c.tag == 'File':
            raw = base64.b64decode(c.text)
            marker, = struct.unpack('>i', raw[:4])
            im = Image.open(io.BytesIO(raw[4:]))
            im.load()
            rec['File'] = {'marker': marker, 'format': im.format, 'size': list(im.size),
                           'pixel': list(im.convert('RGBA').getpixel((1, 0)))}
        else:
            rec[c.tag] = c.text or ''
    out['annotations'].append(rec)
print(json.dumps(out))
)";

// An independent reader guards against a writer and reader that share the same mistake. The script
// keeps the order of the child elements, splits the marker from the picture and prints JSON for
// the checks.
TEST(AnnotationFile, PythonReadsEveryFieldAndThePictureAsTheWriterWritesThem)
{
    VORL_NEEDS(QProcess::execute("/usr/bin/python3", {"-c", "import PIL.Image"}) == 0, "Python's PIL is missing");
    QTemporaryDir dir;
    KRV_ResourceManager manager(nullptr, nullptr);
    AnnotationsData plain;
    // Apart from its type this record keeps its defaults, to show which elements are written
    // regardless.
    plain.type = Distance;
    const QString path = dir.filePath("a.ann");
    ASSERT_TRUE(writeAnnotationFile({sample(manager), plain}, path, &manager));

    const QByteArray bytes = fileBytes(path);
    // Fixes the declaration, the indentation and the escaping byte for byte, which a parser would
    // not show: double quotes are escaped, apostrophes are not.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Annotations>\n    <Annotation>\n"
                                 "        <Name>Kopf &amp; &lt;Hals&gt; &quot;1&quot; 'x'</Name>\n"))
        << bytes.left(300).toStdString();

    QProcess python;
    python.start("/usr/bin/python3", {"-c", pythonReader, path});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject out = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(out["root"].toString(), "Annotations");
    const QJsonArray list = out["annotations"].toArray();
    ASSERT_EQ(list.size(), 2);
    const QJsonObject a = list[0].toObject();
    const QStringList order = {"Name", "LineType", "DisplayType", "Text", "TextPosition", "ImageTextPosition",
                               "Type", "TextSize", "StartPoint", "AngularPoint", "EndPoint", "Color", "Viewports",
                               "Visibility", "Opacity", "ImageWidth", "ImageHeight", "File", "AreaPoints",
                               "Descriptions"};
    QStringList seen;
    for (const auto& tag : a["order"].toArray())
        seen << tag.toString();
    // The order matters to the reader as well: it takes a picture only once it has seen the type,
    // so Type has to precede File.
    EXPECT_EQ(seen, order);
    // Numbers have six decimals with a point, and lists are joined by semicolons. The Opacity
    // element carries the transparency field as it is, without inverting it: 0.123456789 becomes
    // 0.123457.
    const std::pair<const char*, QString> texts[] = {
        {"Name", "Kopf & <Hals> \"1\" 'x'"}, {"LineType", "Point"}, {"DisplayType", "Image"},
        {"Text", "line 1\nline 2 < & >\ttab"}, {"TextPosition", "Center"}, {"ImageTextPosition", "Lower"},
        {"Type", "Image"}, {"TextSize", "14"}, {"StartPoint", "12.500000;-3.000000;0.000000"},
        {"AngularPoint", "0.123457;0.000000;0.000000"}, {"EndPoint", "1000000.250000;2.000000;3.000000"},
        {"Color", "1;2;3;250"}, {"Viewports", "1;0;1;1"}, {"Visibility", "False"}, {"Opacity", "0.123457"},
        {"ImageWidth", "5"}, {"ImageHeight", "3"}};
    for (const auto& [tag, value] : texts)
        EXPECT_EQ(a[tag].toString(), value) << tag;
    const QJsonObject file = a["File"].toObject();
    EXPECT_EQ(file["marker"].toInt(), 1);
    EXPECT_EQ(file["format"].toString(), "PNG");
    EXPECT_EQ(file["size"].toArray(), (QJsonArray{5, 3}));
    // Pixel (1, 0) of the checker: 1 + 0 is odd, so opaque red.
    EXPECT_EQ(file["pixel"].toArray(), (QJsonArray{255, 0, 0, 255}));
    EXPECT_EQ(a["AreaPoints"].toArray(),
              (QJsonArray{QJsonArray{"Point", "1.000000;2.000000;3.000000"}, QJsonArray{"Point", "-4.500000;5.000000;6.000000"}}));
    EXPECT_EQ(a["Descriptions"].toArray(),
              (QJsonArray{QJsonArray{"de", "Deutsch: äöü"}, QJsonArray{"en", "english text"}}));
    // No picture, area points or descriptions: those elements are left out.
    const QJsonObject b = list[1].toObject();
    // The full list has 20 elements. ImageWidth, ImageHeight, File, AreaPoints and Descriptions
    // are missing here, which leaves 15.
    EXPECT_EQ(b["order"].toArray().size(), 15);
    EXPECT_EQ(b["Color"].toString(), "0;0;0;255");
}

TEST(AnnotationFile, ExportImportExportGivesTheSameBytes)
{
    QTemporaryDir dir;
    KRV_ResourceManager first(nullptr, nullptr);
    AnnotationsData path;
    path.type = Path;
    path.name = QStringLiteral("path");
    path.areaPoints = {{{0, 0, 0}}, {{1, 1, 1}}};
    // Too small for six decimals: it is written as zero, reads back as zero and is written as zero
    // again.
    path.transparency = 1e-7;
    const QList<AnnotationsData> records = {sample(first), path};
    ASSERT_TRUE(writeAnnotationFile(records, dir.filePath("1.ann"), &first));

    // A separate manager, so that the picture can only have come out of the file and not from the
    // resources of the export.
    KRV_ResourceManager second(nullptr, nullptr);
    const QList<AnnotationsData> back = readAnnotationFile(dir.filePath("1.ann"), &second);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].name, records[0].name);
    EXPECT_EQ(back[0].text, records[0].text);
    EXPECT_EQ(back[0].color, records[0].color);
    EXPECT_EQ(back[0].viewports, records[0].viewports);
    EXPECT_EQ(back[0].descriptions, records[0].descriptions);
    // Rounding happens in the first export only. The value read back is already 0.123457, so a
    // second export writes the same digits.
    EXPECT_NEAR(back[0].transparency, 0.123457, 1e-12);
    EXPECT_EQ(back[0].startPoint, records[0].startPoint);
    EXPECT_EQ(back[1].areaPoints, records[1].areaPoints);
    ASSERT_GE(back[0].imageResourceId, 0);
    auto picture = std::dynamic_pointer_cast<KRV_ResourceThumbnail>(second.getResource(back[0].imageResourceId));
    ASSERT_NE(picture, nullptr);
    // Compared in one pixel format, because a decoder may choose another than the one the picture
    // was made in.
    EXPECT_EQ(picture->image().convertToFormat(QImage::Format_ARGB32), checker(5, 3));

    ASSERT_TRUE(writeAnnotationFile(back, dir.filePath("2.ann"), &second));
    // Byte equality also covers fields not compared above, such as the angular point, whose
    // original value was rounded away.
    EXPECT_EQ(fileBytes(dir.filePath("2.ann")).toStdString(), fileBytes(dir.filePath("1.ann")).toStdString());
}

TEST(AnnotationFile, CharactersXmlForbidsAreReplacedSoTheExportReadsBack)
{
    AnnotationsData d;
    d.type = Text;
    // A control character, a noncharacter and a surrogate without its partner, each of which must
    // turn into one replacement character. The emoji is a valid surrogate pair and has to survive.
    d.name = QString("a") + QChar(0x1) + QChar(0xFFFE) + QChar(0xD800) + "b" + QString::fromUcs4(U"\U0001F600");
    d.text = QString("x") + QChar(0x0) + QChar(0x1F) + "y\r\nz";
    // The language becomes the element's name. One with a space or a leading digit cannot be a
    // tag, so those entries are dropped while the valid one is kept.
    d.descriptions = {{"en", QString("e") + QChar(0x7)}, {"bad tag", "skipped"}, {"1de", "skipped"}};
    const QList<AnnotationsData> back = parse(serialise({d}));
    ASSERT_EQ(back.size(), 1);
    const QChar r(0xFFFD);
    EXPECT_EQ(back[0].name, QString("a") + r + r + r + "b" + QString::fromUcs4(U"\U0001F600"));
    // The parser turns CR LF into LF, as XML asks.
    EXPECT_EQ(back[0].text, QString("x") + r + r + "y\nz");
    EXPECT_EQ(back[0].descriptions, (QMap<QString, QString>{{"en", QString("e") + r}}));
}

TEST(AnnotationFile, WriteFailuresAreReportedAndKeepTheOldFile)
{
    QTemporaryDir dir;
    QString error;
    // The folder does not exist, so the failure comes at opening, and a reason must still be
    // given.
    EXPECT_FALSE(writeAnnotationFile({AnnotationsData()}, dir.filePath("missing/a.ann"), nullptr, &error));
    EXPECT_FALSE(error.isEmpty());

    const QString path = dir.filePath("a.ann");
    vorl::test::writeFile(path.toStdString(), "old contents");
    AnnotationsData big;
    // Large enough that writing already fails while the data is produced, before the file is
    // finished.
    big.text = QString(200000, QChar('x'));
    for (auto kind : {vorl::test::WriteFailure::FullDisk, vorl::test::WriteFailure::FileSizeLimit}) {
        SCOPED_TRACE(vorl::test::writeFailureName(kind));
        // All conditions are folded into one bool, which comes back as the outcome: the write
        // fails, a message is set, and the old contents are still there.
        const auto outcome = vorl::test::runWithWriteFailure(kind, dir.path().toStdString(), [&] {
            if (kind == vorl::test::WriteFailure::FullDisk)
                vorl::test::writeFile(path.toStdString(), "old contents");
            QString message;
            return !writeAnnotationFile({big}, path, nullptr, &message) && !message.isEmpty() &&
                   vorl::test::readFile(path.toStdString()) == "old contents";
        });
        // Not every machine can set up such a failure; the test then counts as a missing
        // requirement and not as a defect.
        VORL_NEEDS(outcome != vorl::test::ChildOutcome::Unavailable, "cannot set up the write failure here");
        EXPECT_EQ(outcome, vorl::test::ChildOutcome::Passed);
    }
    EXPECT_EQ(vorl::test::readFile(path.toStdString()), "old contents");
}

// A file that fits in Qt's write buffer reaches the disk only at the commit:
// a commit that flushes past the end of the room must not place it. Where
// writes fail past 4 KiB each size fails, with a reason, leaving no file or
// the earlier one whole; with room the file is the bytes the writer makes.
TEST(AnnotationFile, AWriteCutShortAtTheCommitIsAFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ann");
    // 6000 characters exceed the 4 KiB limit but fit in the write buffer, so the error appears
    // only at the commit. 200000 overflow the buffer, so the error comes while writing.
    for (const int length : {6000, 200000}) {
        SCOPED_TRACE(length);
        AnnotationsData data;
        data.name = QStringLiteral("note");
        data.text = QString(length, QChar('x'));
        // Also shows that the error pointer may be null. The file it leaves is overwritten or
        // removed below, so each case starts from a known folder.
        ASSERT_TRUE(writeAnnotationFile({data}, path, nullptr, nullptr));
        EXPECT_EQ(fileBytes(path), serialise({data}));
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(earlier ? "over an earlier file" : "no earlier file");
            if (earlier)
                vorl::test::writeFile(path.toStdString(), "old contents");
            else
                QFile::remove(path);
            const auto outcome = vorl::test::runWithWriteFailure(
                vorl::test::WriteFailure::FileSizeLimit, dir.path().toStdString(), [&] {
                    QString message;
                    return !writeAnnotationFile({data}, path, nullptr, &message) && !message.isEmpty();
                });
            VORL_NEEDS(outcome != vorl::test::ChildOutcome::Unavailable, "cannot set up the write failure here");
            EXPECT_EQ(outcome, vorl::test::ChildOutcome::Passed);
            // The listing has to match exactly, so a temporary file left behind by the failed
            // write is caught too.
            EXPECT_EQ(vorl::test::folderEntries(dir.path().toStdString()),
                      earlier ? std::vector<std::string>{"a.ann"} : std::vector<std::string>{});
            if (earlier)
                EXPECT_EQ(vorl::test::readFile(path.toStdString()), "old contents");
        }
    }
}

// Wraps annotations in the root element of an exported file. The text is encoded as UTF-8 because
// the declaration says so.
QByteArray doc(const QString& annotations)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Annotations>") + annotations +
            QStringLiteral("</Annotations>"))
        .toUtf8();
}

TEST(AnnotationFile, DocumentShapesDecideWhatIsRead)
{
    struct Case {
        const char* what;
        QByteArray xml;
        // One entry for each record read: an empty string is a record without a name, an empty
        // list means no record at all.
        QStringList names;
    };
    // A lone Annotation may be the root; under Annotations, reading ends at the first child of
    // another name and keeps what came before it. A document that is not well-formed yields
    // nothing, even if complete annotations precede the error. An element's text is only its first
    // node, so a comment or a child element cuts off the rest.
    const Case cases[] = {
        {"single Annotation root", "<Annotation><Name>one</Name></Annotation>", {"one"}},
        {"first child no Annotation", doc("<Other/><Annotation><Name>a</Name></Annotation>"), {}},
        {"stops at a stranger", doc("<Annotation><Name>a</Name></Annotation><X/><Annotation><Name>b</Name></Annotation>"),
         {"a"}},
        {"other root", "<Root><Annotation><Name>a</Name></Annotation></Root>", {}},
        {"not well-formed", doc("<Annotation><Name>a</Name></Annotation><Annotation>"), {}},
        {"not XML", "\x89PNG\r\n", {}},
        {"empty", "", {}},
        {"BOM and CDATA", "\xEF\xBB\xBF<Annotation><Name><![CDATA[<a&b>]]></Name></Annotation>", {"<a&b>"}},
        {"blank text", "<Annotation><Name>   \n </Name></Annotation>", {""}},
        {"element first", "<Annotation><Name><b>x</b>tail</Name></Annotation>", {""}},
        {"comment splits", "<Annotation><Name>x<!-- c -->y</Name></Annotation>", {"x"}},
        {"later tag wins", "<Annotation><Name>x</Name><Name>y</Name></Annotation>", {"y"}},
        {"tags are case-sensitive", "<Annotation><name>x</name></Annotation>", {""}},
        {"external entity not fetched",
         "<!DOCTYPE Annotation [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><Annotation><Name>&e;</Name></Annotation>",
         {""}},
        {"entity bomb",
         "<!DOCTYPE Annotation [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
         "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
         "<Annotation><Name>&h;</Name></Annotation>",
         {}},
    };
    // In the entity bomb each level repeats the one below ten times: a has 10 characters, b 100,
    // and h would have 100 million. The document must be refused instead of expanded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<AnnotationsData> records = parse(c.xml);
        QStringList names;
        for (const auto& r : records)
            names << r.name;
        EXPECT_EQ(names, c.names);
    }
    // Deep nesting inside an annotation is walked without recursion.
    QByteArray deep = "<Annotation><Name>n</Name><Deep>";
    // A reader that called itself for each level would need 100000 nested calls and could run out
    // of stack.
    for (int i = 0; i < 100000; ++i)
        deep += "<d>";
    for (int i = 0; i < 100000; ++i)
        deep += "</d>";
    deep += "</Deep></Annotation>";
    EXPECT_EQ(parse(deep).size(), 1);
}

// Reads a single annotation with the given child elements. If nothing could be read it returns a
// default record, so an expected value that equals the default does not prove that the element was
// parsed.
AnnotationsData one(const QString& children, KRV_ResourceManager* manager = nullptr)
{
    const QList<AnnotationsData> records = parse(doc("<Annotation>" + children + "</Annotation>"), manager);
    return records.isEmpty() ? AnnotationsData() : records.first();
}

TEST(AnnotationFile, ValuesReadAsTheFileStatesAndBadNumbersReadAsZero)
{
    using P = AnnotationsData::Point;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    (void)nan;
    // Only the exact spelling True counts as true; any other text is false, while a missing
    // element leaves the default, which is true.
    EXPECT_FALSE(one("<Visibility>true</Visibility>").visibility);
    EXPECT_TRUE(one("<Visibility>True</Visibility>").visibility);
    EXPECT_TRUE(one("").visibility);
    EXPECT_EQ(one("<Type>Arrow</Type>").type, Arrow);
    EXPECT_EQ(one("<Type>arrow</Type>").type, NoAnnotation);
    // Without the element no viewport is on, so an annotation has to name the viewports it wants.
    EXPECT_EQ(one("").viewports, (std::array<bool, 4>{{false, false, false, false}}));
    // Points always end up with three coordinates: missing ones are zero, and surplus ones are
    // ignored.
    EXPECT_EQ(one("<StartPoint>1;2</StartPoint>").startPoint, (P{{1, 2, 0}}));
    EXPECT_EQ(one("<StartPoint>1;2;3;4</StartPoint>").startPoint, (P{{1, 2, 3}}));
    // An empty part still takes up its place, so 5 stays the third coordinate.
    EXPECT_EQ(one("<StartPoint>x;;5</StartPoint>").startPoint, (P{{0, 0, 5}}));
    // Values that are not finite are dropped to zero as well; 1e400 is beyond the range of a
    // double.
    EXPECT_EQ(one("<EndPoint>nan;inf;1e400</EndPoint>").endPoint, (P{{0, 0, 0}}));
    // The children's tag names are not looked at: Q is read as a point like any other, with the
    // same rules for its numbers.
    EXPECT_EQ(one("<AreaPoints><Point>1;2;3</Point><Q>nan;4</Q></AreaPoints>").areaPoints,
              (QVector<P>{{{1, 2, 3}}, {{0, 4, 0}}}));
    // The result is kept within 0 and 1. Text that is no number gives 0, but nan gives 1, unlike a
    // nan coordinate, which gives 0.
    EXPECT_EQ(one("<Opacity>0.5</Opacity>").transparency, 0.5);
    EXPECT_EQ(one("<Opacity>abc</Opacity>").transparency, 0.0);
    EXPECT_EQ(one("<Opacity>nan</Opacity>").transparency, 1.0);
    EXPECT_EQ(one("<Opacity>7</Opacity>").transparency, 1.0);
    EXPECT_EQ(one("<Opacity>-2</Opacity>").transparency, 0.0);
    // Sizes are limited to the range 0 to 500.
    EXPECT_EQ(one("<TextSize>1000000000</TextSize>").textSize, 500);
    EXPECT_EQ(one("<TextSize>-4</TextSize>").textSize, 0);
    EXPECT_EQ(one("<Color>1;2;3;4</Color>").color, QColor(1, 2, 3, 4));
    // A colour is taken whole or not at all: three components, or one above 255, make it invalid
    // instead of being filled up or clamped.
    EXPECT_FALSE(one("<Color>1;2;3</Color>").color.isValid());
    EXPECT_FALSE(one("<Color>1;2;3;256</Color>").color.isValid());
    // Any number other than zero switches a viewport on, negative ones included.
    EXPECT_EQ(one("<Viewports>0;5;0;-1</Viewports>").viewports, (std::array<bool, 4>{{false, true, false, true}}));
    EXPECT_EQ(one("<Viewports>1</Viewports>").viewports, (std::array<bool, 4>{{true, false, false, false}}));
    // A repeated language replaces the earlier text, as a repeated tag does elsewhere.
    EXPECT_EQ(one("<Descriptions><en>a</en><de>b</de><en>c</en></Descriptions>").descriptions,
              (QMap<QString, QString>{{"en", "c"}, {"de", "b"}}));
}

TEST(AnnotationFile, PicturesArePngOnlyAndScaledOnlyToSaneSizes)
{
    KRV_ResourceManager manager(nullptr, nullptr);
    const QImage image = checker(6, 4);
    // Three outcomes stay distinct: an invalid size when the record has no picture, (-2, -2) when
    // its id leads to no thumbnail, and otherwise the size of the stored picture.
    auto pictureSize = [&](const QString& children) {
        const AnnotationsData d = one(children, &manager);
        if (d.imageResourceId < 0)
            return QSize();
        auto resource = std::dynamic_pointer_cast<KRV_ResourceThumbnail>(manager.getResource(d.imageResourceId));
        return resource ? resource->image().size() : QSize(-2, -2);
    };
    const QString file = "<File>" + pngBase64(image) + "</File>";
    struct Case {
        const char* what;
        QString children;
        QSize size;  // invalid: no picture
    };
    // Scaling takes both sizes, each positive and not excessive; otherwise the picture keeps its
    // stored 6 x 4. The elements are read in order, so a File that comes before the Type is not
    // yet known to belong to an image. The cut-off PNG has 60 base64 characters, or 45 bytes: the
    // marker and 41 bytes, enough for the header but not for the pixels.
    const Case cases[] = {
        {"as stored", "<Type>Image</Type>" + file, QSize(6, 4)},
        {"scaled", "<Type>Image</Type><ImageWidth>3</ImageWidth><ImageHeight>9</ImageHeight>" + file, QSize(3, 9)},
        {"one size only", "<Type>Image</Type><ImageWidth>3</ImageWidth>" + file, QSize(6, 4)},
        {"giant size", "<Type>Image</Type><ImageWidth>30000</ImageWidth><ImageHeight>30000</ImageHeight>" + file,
         QSize(6, 4)},
        {"zero size", "<Type>Image</Type><ImageWidth>0</ImageWidth><ImageHeight>-5</ImageHeight>" + file, QSize(6, 4)},
        {"File before Type", file + "<Type>Image</Type>", QSize()},
        {"not an image annotation", "<Type>Text</Type>" + file, QSize()},
        {"marker 0", "<Type>Image</Type><File>" + pngBase64(image, 0) + "</File>", QSize()},
        {"TIFF body", "<Type>Image</Type><File>" + pngBase64(image, 1, "tiff") + "</File>", QSize()},
        {"BMP body", "<Type>Image</Type><File>" + pngBase64(image, 1, "bmp") + "</File>", QSize()},
        {"truncated PNG", "<Type>Image</Type><File>" + pngBase64(image).left(60) + "</File>", QSize()},
        {"garbage", "<Type>Image</Type><File>!!!%%%</File>", QSize()},
        {"empty", "<Type>Image</Type><File/>", QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pictureSize(c.children), c.size);
    }
    // A PNG header that claims 30000 x 30000 pixels is refused before decoding.
    QByteArray header = QByteArray::fromBase64(pngBase64(image).toLatin1());
    // Width and height of the IHDR chunk sit at bytes 16..23 of the PNG.
    qToBigEndian<quint32>(30000, header.data() + 4 + 16);
    // The additional 4 skips the marker that precedes the PNG data.
    qToBigEndian<quint32>(30000, header.data() + 4 + 20);
    EXPECT_EQ(pictureSize("<Type>Image</Type><File>" + QString::fromLatin1(header.toBase64()) + "</File>"), QSize());
    // Without a manager there is nowhere to keep a picture.
    EXPECT_EQ(one("<Type>Image</Type>" + file).imageResourceId, -1);
}

// Adds up the pixels the manager really holds for these records. A record whose id leads to no
// thumbnail adds nothing.
qint64 picturePixels(KRV_ResourceManager& manager, const QList<AnnotationsData>& records)
{
    qint64 pixels = 0;
    // Each product is widened to 64 bits before multiplying, so large pictures cannot overflow
    // int.
    for (const AnnotationsData& d : records)
        if (auto r = std::dynamic_pointer_cast<KRV_ResourceThumbnail>(manager.getResource(d.imageResourceId)))
            pixels += qint64(r->image().width()) * r->image().height();
    return pixels;
}

// The sizes a file states cost it nothing: a few hundred bytes per picture
// asked for 16 megapixels each, all held until the file was read. All
// pictures of one file now share 64 megapixels, stated or decoded: a picture
// the rest cannot scale stays as decoded, one it cannot hold is left out.
TEST(AnnotationFile, ThePicturesOfOneFileShareOnePixelBudget)
{
    // 67108864 pixels. At 8192 x 1536, or 12582912 pixels, five pictures take 62914560 and a sixth
    // no longer fits. At 4096 x 4096, or 16777216 pixels, four use up the budget exactly and the
    // fifth is left out.
    constexpr qint64 budget = 64LL * 1024 * 1024;
    QImage big(4096, 4096, QImage::Format_RGB32);
    // A single colour compresses very well, which keeps the encoded document small despite the
    // large picture.
    big.fill(Qt::darkGreen);
    struct Case {
        const char* what;
        QString picture;
        QString size;  // the stated width and height
        int count;
        qint64 large;         // pixels of a stated or decoded picture
        int kept;             // pictures that have them
        int small;            // pictures kept at 1 x 1
        const char* note;
    } cases[] = {
        {"1 x 1 stated as 8192 x 1536", pngBase64(checker(1, 1)),
         "<ImageWidth>8192</ImageWidth><ImageHeight>1536</ImageHeight>", 7, 8192 * 1536, 5, 2,
         "2 picture(s) kept at their stored size"},
        {"4096 x 4096 as stored", pngBase64(big), "", 5, 4096 * 4096, 4, 0, "1 picture(s) left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString annotations;
        for (int i = 0; i < c.count; ++i)
            annotations += "<Annotation><Type>Image</Type>" + c.size + "<File>" + c.picture + "</File></Annotation>";
        KRV_ResourceManager manager(nullptr, nullptr);
        QByteArray xml = doc(annotations);
        QBuffer buffer(&xml);
        buffer.open(QIODevice::ReadOnly);
        QString note;
        const QList<AnnotationsData> records = readAnnotations(buffer, &manager, &note);
        // The budget limits pictures, not annotations: a record whose picture is left out is still
        // returned.
        ASSERT_EQ(records.size(), c.count);
        const qint64 pixels = picturePixels(manager, records);
        EXPECT_LE(pixels, budget);
        // First case: 5 * 12582912 + 2 = 62914562, where the 2 are the pictures left at 1 x 1.
        EXPECT_EQ(pixels, c.kept * c.large + c.small);
        int withPicture = 0;
        for (const AnnotationsData& d : records)
            withPicture += d.imageResourceId >= 0;
        EXPECT_EQ(withPicture, c.kept + c.small);
        // The last argument carries remarks also when records were read, so text in it does not by
        // itself mean failure.
        EXPECT_TRUE(note.contains(c.note)) << note.toStdString();
    }
}

TEST(AnnotationFile, AFileWithoutAnnotationsSaysSo)
{
    const struct {
        const char* what;
        QByteArray xml;
        // A part of the message that names the cause, so that a user can tell a misspelt element
        // from a file of another kind.
        const char* says;
    } cases[] = {
        {"another root", "<Root><Annotation><Name>a</Name></Annotation></Root>", "its root element is <Root>"},
        {"misspelt element", doc("<Annotaton><Name>a</Name></Annotaton>"), "begins with <Annotaton>"},
        {"no annotation at all", doc(""), "holds no annotations"},
        {"misspelt root", "<Anotations><Annotation/></Anotations>", "its root element is <Anotations>"},
        {"not XML", "\x89PNG\r\n", "not a valid XML document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray copy = c.xml;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QString error;
        // The list is empty in all these cases; only the message tells them apart.
        EXPECT_TRUE(readAnnotations(buffer, nullptr, &error).isEmpty());
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
    }
    // A file that holds annotations says nothing.
    QByteArray good = doc("<Annotation><Name>a</Name></Annotation>");
    QBuffer buffer(&good);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    // The string must stay empty on success, because a caller can tell from it whether there is
    // something to report.
    EXPECT_EQ(readAnnotations(buffer, nullptr, &error).size(), 1);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST(AnnotationFile, AMeasurementReadsWithTheCaptionItsPointsGiveAndATextReadsWhole)
{
    // Far longer than any measurement caption, to show that free text is not cut.
    const QString longText(200000, QLatin1Char('X'));
    const QByteArray xml = QStringLiteral(
        "<Annotations>"
        "<Annotation><Name>Rect</Name><Text>1413.970 mm\u00b2\n151.348 mm</Text><Type>RectangleArea</Type>"
        "<AreaPoints><Point>5;10;20</Point><Point>15;10;20</Point><Point>10;5;20</Point><Point>10;15;20</Point>"
        "</AreaPoints></Annotation>"
        "<Annotation><Name>Len</Name><Text>21 mm</Text><Type>Distance</Type>"
        "<StartPoint>5;20;20</StartPoint><EndPoint>15;20;20</EndPoint></Annotation>"
        "<Annotation><Name>Note</Name><Text>%1</Text><Type>Text</Type></Annotation>"
        "</Annotations>").arg(longText).toUtf8();
    const QList<AnnotationsData> records = parse(xml);
    ASSERT_EQ(records.size(), 3);
    // The stored caption does not fit the points and is replaced. They are the midpoints of the
    // sides: x runs from 5 to 15 and y from 5 to 15, so the area is 10 * 10 = 100 and the outline
    // 4 * 10 = 40.
    EXPECT_EQ(records[0].text, QStringLiteral("100.000 mm\u00b2\n40.000 mm"));
    // The end points differ only in x, by 15 - 5 = 10, which replaces the stored 21 mm.
    EXPECT_EQ(records[1].text, QStringLiteral("10 mm"));
    EXPECT_EQ(records[2].text, longText) << "a text is no measurement: kept as stored";
}

}  // namespace
