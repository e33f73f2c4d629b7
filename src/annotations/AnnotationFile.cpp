/*
 * Reads and writes annotation records as an XML document with one element per field. Writing goes
 * through QSaveFile and puts the elements in the order the reader relies on: the kind and the
 * picture size come before the picture data. Reading walks the document once as a stream and
 * charges the decoded pictures to one budget shared by the whole file. Pictures reach the resource
 * manager only after the document has parsed to its end, and their ids are then put into the
 * records.
 */
#include "annotations/AnnotationFile.h"

#include "annotations/AnnotationGeometry.h"
#include "caselayer/CaseEntries.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "kernel/SaveFileCommit.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QObject>
#include <QSaveFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

// Pictures are decoded and scaled only up to sizes an annotation can
// reasonably show (16 megapixels, 64 MB).
constexpr int kMaxScaledSide = 8192;
// Both limits apply to a stated size: 8192 by 2048 just fits, while 8192 by 8192 respects the side
// limit but has four times the pixels allowed.
constexpr qint64 kMaxScaledPixels = 16LL * 1024 * 1024;
// All pictures of one file together (256 MB at four bytes a pixel): the
// sizes a file states cost it nothing, so a few hundred bytes per picture
// must not ask for more. A picture whose stated size does not fit stays at
// its decoded size; one that does not fit decoded is left out.
constexpr qint64 kFilePixelBudget = 64LL * 1024 * 1024;
constexpr int kMaxTextSize = 500;

// What the pictures of the file being read have taken so far.
struct PictureBudget {
    qint64 left = kFilePixelBudget;
    // Counts only pictures refused for the budget; one that is damaged or too large by itself is
    // dropped without being counted.
    int leftOut = 0;
    int keptSmall = 0;
};

// Tells whether a description key can serve as an element name. Only ASCII letters, digits,
// underscore, hyphen and dot pass, and a digit, hyphen or dot not in first place: de passes, 2nd
// and a:b fail. This is narrower than XML allows and keeps out the colon, which would read back as
// a namespace prefix.
bool isPlainXmlName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const ushort c = name.at(i).unicode();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool more = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!(letter || (i > 0 && more)))
            return false;
    }
    // Names beginning with "xml" are reserved.
    return !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

double finiteOrZero(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// Text that is no whole number or does not fit an int, such as 3.5 or 99999999999, gives 0.
int intOrZero(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

// Coordinates missing from the text keep the value the point came with, and parts after the third
// are ignored. An unreadable part sets 0: the text 1;x on a zeroed point gives 1, 0, 0.
void readPointText(const QString& text, AnnotationsData::Point& point)
{
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(';'));
    for (int k = 0; k < 3 && k < parts.size(); ++k)
        point[std::size_t(k)] = finiteOrZero(parts[k].toString());
}

QString pointText(const AnnotationsData::Point& point)
{
    return joinDoubles(point.data(), 3);
}

QByteArray encodePicture(const QImage& image)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<qint32>(image.isNull() ? 0 : 1, bytes.data());
    if (!image.isNull()) {
        // The PNG data goes after a four-byte big-endian flag, 0 for no picture and 1 for a
        // picture. Without Append the buffer would start writing at its first byte and overwrite
        // the flag.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly | QIODevice::Append);
        QImageWriter writer(&buffer, "png");
        writer.write(image);
    }
    return bytes.toBase64();
}

// PNG only; the header's size is checked before any pixel is decoded.
QImage decodePicture(const QString& text, PictureBudget& budget)
{
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    if (bytes.size() <= 4 || qFromBigEndian<qint32>(bytes.constData()) != 1)
        return QImage();
    QByteArray png = bytes.mid(4);
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    // The product is formed in 64 bits, since the width and height in a PNG header can multiply to
    // more than an int holds.
    if (!size.isValid() || size.isEmpty() ||
        qint64(size.width()) * size.height() > std::min(KRV_ResourceThumbnail::maxPixels(), kMaxScaledPixels))
        return QImage();
    if (qint64(size.width()) * size.height() > budget.left) {
        ++budget.leftOut;
        return QImage();
    }
    QImage image;
    if (!reader.read(&image))
        return QImage();
    budget.left -= qint64(image.width()) * image.height();
    return image;
}

// The picture at the size the file states, when that is sane and the
// file's budget still holds it; else as decoded.
QImage scaledPicture(const QImage& image, int width, int height, PictureBudget& budget)
{
    if (image.isNull() || width <= 0 || height <= 0 || width > kMaxScaledSide || height > kMaxScaledSide ||
        qint64(width) * height > kMaxScaledPixels || image.size() == QSize(width, height))
        return image;
    const qint64 decoded = qint64(image.width()) * image.height();
    const qint64 scaled = qint64(width) * height;
    // decodePicture has already charged the decoded pixels, so only the difference counts.
    // Bringing 100 by 100 to 1000 by 1000 takes 990,000 more; scaling down gives a negative
    // difference, which hands pixels back to the budget.
    if (scaled - decoded > budget.left) {
        ++budget.keptSmall;
        return image;
    }
    budget.left -= scaled - decoded;
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The text of an element as a document tree would give it: the character
// data of its first child node when that is text or CDATA, white space
// alone counting as nothing. Leaves the reader on the element's end.
QString elementText(QXmlStreamReader& xml)
{
    // Follows only the first child node. Given the text Ab, then a child element holding x, then
    // the text cd, InText takes Ab, the child's start sets Done, x is skipped at depth 1, and cd
    // no longer counts, so the result is Ab.
    enum { Nothing, InText, InCdata, Done } state = Nothing;
    QString text;
    int depth = 0;
    auto blank = [&] { return text.trimmed().isEmpty(); };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::EndElement) {
            if (depth-- == 0)
                break;
            continue;
        }
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        if (depth > 0 && token != QXmlStreamReader::StartElement)
            continue;
        const bool characters = token == QXmlStreamReader::Characters;
        if (characters && !xml.isCDATA() && (state == Nothing || state == InText)) {
            state = InText;
            text += xml.text();
        } else if (characters && xml.isCDATA() && (state == Nothing || (state == InText && blank()))) {
            // White space before the section is dropped as a node of its own.
            state = InCdata;
            text = xml.text().toString();
        } else if (state == Nothing || (state == InText && blank())) {
            // An element, comment or instruction comes first.
            state = Done;
            text.clear();
        } else {
            state = Done;
        }
    }
    // Blank plain text counts as empty, but blanks inside a CDATA section are returned as they
    // are.
    return state == InText && blank() ? QString() : text;
}

struct PendingPicture {
    // An index into the list of records, which stays valid while the list grows; a pointer to a
    // record might not.
    int record = 0;
    QImage image;
};

// One record from the reader standing on an "Annotation" start; the picture
// waits in `picture` until the whole document is known to parse.
AnnotationsData readAnnotationElement(QXmlStreamReader& xml, QImage& picture, PictureBudget& budget)
{
    AnnotationsData data;
    int width = -1;
    int height = -1;
    picture = QImage();
    while (xml.readNextStartElement()) {
        const QStringRef tag = xml.name();
        if (tag == QLatin1String("Descriptions") || tag == QLatin1String("AreaPoints")) {
            const bool descriptions = tag == QLatin1String("Descriptions");
            while (xml.readNextStartElement()) {
                // The tag must be copied: xml.name() refers to the reader's own data, which
                // changes once elementText reads on. tagText below is copied for the same reason.
                const QString childTag = xml.name().toString();
                const QString text = elementText(xml);
                if (descriptions) {
                    data.descriptions.insert(childTag, text);
                } else {
                    AnnotationsData::Point p{{0, 0, 0}};
                    readPointText(text, p);
                    data.areaPoints.append(p);
                }
            }
            continue;
        }
        const QString tagText = tag.toString();
        const QString text = elementText(xml);
        if (tagText == QLatin1String("Name")) {
            data.name = text;
        } else if (tagText == QLatin1String("Text")) {
            data.text = text;
        } else if (tagText == QLatin1String("LineType")) {
            data.lineType = annotationLineTypeFromString(text);
        } else if (tagText == QLatin1String("DisplayType")) {
            data.displayType = annotationDisplayTypeFromString(text);
        } else if (tagText == QLatin1String("TextPosition")) {
            data.textPosition = annotationTextPositionFromString(text);
        } else if (tagText == QLatin1String("ImageTextPosition")) {
            data.imageTextPosition = annotationImageTextPositionFromString(text);
        } else if (tagText == QLatin1String("TextSize")) {
            data.textSize = std::clamp(intOrZero(text), 0, kMaxTextSize);
        } else if (tagText == QLatin1String("ImageWidth")) {
            width = intOrZero(text);
        } else if (tagText == QLatin1String("ImageHeight")) {
            height = intOrZero(text);
        } else if (tagText == QLatin1String("Type")) {
            data.type = annotationTypeFromString(text);
        } else if (tagText == QLatin1String("Visibility")) {
            // Only the exact text True makes the record visible; true or 1 hide it.
            data.visibility = text == QLatin1String("True");
        } else if (tagText == QLatin1String("Opacity")) {
            // The Opacity element holds the transparency field, not its complement. Finite numbers
            // are clamped, so 1.7 gives 1; inf and nan parse but are not finite and give 1; text
            // that is no number gives 0.
            bool ok = false;
            const double v = text.toDouble(&ok);
            data.transparency = ok && std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : (ok ? 1.0 : 0.0);
        } else if (tagText == QLatin1String("StartPoint")) {
            readPointText(text, data.startPoint);
        } else if (tagText == QLatin1String("EndPoint")) {
            readPointText(text, data.endPoint);
        } else if (tagText == QLatin1String("AngularPoint")) {
            readPointText(text, data.angularPoint);
        } else if (tagText == QLatin1String("Color")) {
            int c[4] = {0, 0, 0, 0};
            // readIntegers counts unreadable parts too, as 0: 255;x;0;255 is a full colour of 255,
            // 0, 0, 255, while 255;0;0 or a component of 256 leaves the colour invalid.
            const int parts = readIntegers(text, c, 4);
            // A short colour is no colour: the import then proposes one.
            const bool valid = parts == 4 && std::all_of(c, c + 4, [](int v) { return v >= 0 && v <= 255; });
            data.color = valid ? QColor(c[0], c[1], c[2], c[3]) : QColor();
        } else if (tagText == QLatin1String("Viewports")) {
            int v[4] = {0, 0, 0, 0};
            readIntegers(text, v, 4);
            for (int i = 0; i < 4; ++i)
                data.viewports[std::size_t(i)] = v[i] != 0;
        } else if (tagText == QLatin1String("File")) {
            // Depends on the element order: the type must have been read by now, and so must
            // ImageWidth and ImageHeight for the scaling below. writeAnnotation keeps that order.
            // Skipping does not upset the reader, since elementText has already consumed the
            // element.
            if (data.type != Image)
                continue;
            // A second "File" in one annotation replaces the first.
            if (!picture.isNull())
                budget.left += qint64(picture.width()) * picture.height();
            picture = scaledPicture(decodePicture(text, budget), width, height, budget);
            data.imageResourceId = -1;
        }
    }
    // A hand-edited file may hold a caption its points no longer give: the
    // views draw what the points give, so the stored text says the same.
    data.text = measurementText(data);
    return data;
}

}  // namespace

// Uses six decimals and a dot whatever the locale, joined by semicolons: 1.5, -0.0000001 and 2
// give 1.500000;0.000000;2.000000.
QString joinDoubles(const double* values, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        QString part = QString::number(values[i], 'f', 6);
        // A value that rounds to zero reads back as zero: write it as one,
        // so that a second export gives the same bytes.
        if (part == QLatin1String("-0.000000"))
            part.remove(0, 1);
        parts << part;
    }
    return parts.join(QLatin1Char(';'));
}

// Returns how many values were stored; places beyond that keep what the caller put there. Empty
// parts count, so 1;2;3; has four parts and stores 1, 2, 3, 0.
int readIntegers(const QString& text, int* values, int count)
{
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(';'));
    const int n = std::min(count, parts.size());
    for (int i = 0; i < n; ++i)
        values[i] = intOrZero(parts[i].toString());
    return n;
}

void writeAnnotation(QXmlStreamWriter& xml, const AnnotationsData& data, KRV_ResourceManager* manager)
{
    auto text = [&](const char* tag, const QString& value) {
        xml.writeTextElement(QLatin1String(tag), xmlSafeText(value));
    };
    xml.writeStartElement(QStringLiteral("Annotation"));
    text("Name", data.name);
    text("LineType", annotationLineTypeToString(data.lineType));
    text("DisplayType", annotationDisplayTypeToString(data.displayType));
    text("Text", data.text);
    text("TextPosition", annotationTextPositionToString(data.textPosition));
    text("ImageTextPosition", annotationImageTextPositionToString(data.imageTextPosition));
    text("Type", annotationTypeToString(data.type));
    text("TextSize", QString::number(data.textSize));
    text("StartPoint", pointText(data.startPoint));
    text("AngularPoint", pointText(data.angularPoint));
    text("EndPoint", pointText(data.endPoint));
    const QColor& c = data.color;
    text("Color", QStringLiteral("%1;%2;%3;%4").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()));
    text("Viewports", QStringLiteral("%1;%2;%3;%4")
                          .arg(int(data.viewports[0]))
                          .arg(int(data.viewports[1]))
                          .arg(int(data.viewports[2]))
                          .arg(int(data.viewports[3])));
    text("Visibility", data.visibility ? QStringLiteral("True") : QStringLiteral("False"));
    text("Opacity", QString::number(data.transparency, 'g', 6));
    // Without a manager, an id or a thumbnail resource behind it, the three picture elements are
    // left out and the record is written all the same.
    if (data.type == Image && manager && data.imageResourceId >= 0) {
        auto resource = krv::CaseEntries::resourceOfId(manager, data.imageResourceId);
        if (auto* thumbnail = dynamic_cast<KRV_ResourceThumbnail*>(resource.get())) {
            const QImage& image = thumbnail->image();
            text("ImageWidth", QString::number(image.width()));
            text("ImageHeight", QString::number(image.height()));
            xml.writeTextElement(QStringLiteral("File"), QString::fromLatin1(encodePicture(image)));
        }
    }
    if (!data.areaPoints.isEmpty()) {
        xml.writeStartElement(QStringLiteral("AreaPoints"));
        for (const auto& p : data.areaPoints)
            text("Point", pointText(p));
        xml.writeEndElement();
    }
    // Checked first so that no empty Descriptions element is written. Keys that cannot be element
    // names are skipped with their text, as they would break the document.
    bool anyDescription = false;
    for (auto it = data.descriptions.begin(); it != data.descriptions.end(); ++it)
        anyDescription = anyDescription || isPlainXmlName(it.key());
    if (anyDescription) {
        xml.writeStartElement(QStringLiteral("Descriptions"));
        for (auto it = data.descriptions.begin(); it != data.descriptions.end(); ++it)
            if (isPlainXmlName(it.key()))
                xml.writeTextElement(it.key(), xmlSafeText(it.value()));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// An empty list still gives a complete document, but readAnnotations reports it as holding no
// annotations. The result also covers failures of the device, since QXmlStreamWriter remembers a
// failed write.
bool writeAnnotations(QIODevice& device, const QList<AnnotationsData>& records, KRV_ResourceManager* manager)
{
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Annotations"));
    for (const AnnotationsData& data : records)
        writeAnnotation(xml, data, manager);
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError();
}

bool writeAnnotationFile(const QList<AnnotationsData>& records, const QString& path, KRV_ResourceManager* manager,
                         QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so after a
    // failed write the old file is still there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QObject::tr("The file %1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    const bool written = writeAnnotations(file, records, manager);
    QString reason;
    if (!krv::file::commitSaveFile(file, written, &reason)) {
        if (error)
            *error = QObject::tr("Writing the file %1 failed: %2").arg(path, reason);
        return false;
    }
    return true;
}

// An empty result means failure, and error says why. With records returned, error may still be
// set, to a note about pictures left out or kept small, so callers must judge by the list and not
// by the text. It is not cleared when there is nothing to say.
QList<AnnotationsData> readAnnotations(QIODevice& device, KRV_ResourceManager* manager, QString* error)
{
    QXmlStreamReader xml(&device);
    QList<AnnotationsData> records;
    QList<PendingPicture> pictures;
    PictureBudget budget;
    auto readOne = [&] {
        QImage picture;
        records.append(readAnnotationElement(xml, picture, budget));
        if (!picture.isNull())
            pictures.append({records.size() - 1, picture});
    };
    // What stood where the first annotation was looked for.
    QString root;
    QString stranger;
    if (xml.readNextStartElement()) {
        root = xml.name().toString();
        if (root == QLatin1String("Annotations")) {
            while (xml.readNextStartElement()) {
                // Reading stops at the first element that is not Annotation: of Annotation, Note,
                // Annotation only the first becomes a record. The other name is kept for the
                // message only when no record came before it.
                if (xml.name() != QLatin1String("Annotation")) {
                    if (records.isEmpty())
                        stranger = xml.name().toString();
                    break;
                }
                readOne();
            }
        } else if (root == QLatin1String("Annotation")) {
            readOne();
        }
    }
    // The rest must parse too: a broken document gives nothing.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    // No picture has been handed to the manager yet, so a broken document leaves no resources
    // behind.
    if (xml.hasError()) {
        if (error)
            *error = QObject::tr("The annotation file is not a valid XML document (line %1): %2")
                         .arg(xml.lineNumber())
                         .arg(xml.errorString());
        return {};
    }
    if (records.isEmpty()) {
        if (error) {
            if (root.isEmpty())
                *error = QObject::tr("The annotation file holds no XML element.");
            else if (root != QLatin1String("Annotations"))
                *error = QObject::tr("The file holds no annotations: its root element is <%1>, not <Annotations>.")
                             .arg(xmlSafeText(root));
            else if (!stranger.isEmpty())
                *error = QObject::tr("The file holds no annotations: <Annotations> begins with <%1>, not "
                                     "<Annotation>.")
                             .arg(xmlSafeText(stranger));
            else
                *error = QObject::tr("The file holds no annotations.");
        }
        return {};
    }
    // From here on the document is accepted. Without a manager, or when it returns no resource,
    // the record gets -1 and has no picture.
    for (const PendingPicture& pending : pictures) {
        KRV_ResourceThumbnail* resource = manager ? manager->addPictureResource(pending.image) : nullptr;
        records[pending.record].imageResourceId = resource ? resource->id() : -1;
    }
    if (error && (budget.leftOut > 0 || budget.keptSmall > 0)) {
        QStringList notes;
        if (budget.leftOut > 0)
            notes << QObject::tr("%n picture(s) left out", nullptr, budget.leftOut);
        if (budget.keptSmall > 0)
            notes << QObject::tr("%n picture(s) kept at their stored size", nullptr, budget.keptSmall);
        *error = QObject::tr("The pictures of the file take more than %1 megapixels: %2.")
                     .arg(kFilePixelBudget / (1024 * 1024))
                     .arg(notes.join(QStringLiteral(", ")));
    }
    return records;
}

// A file that cannot be opened gives an empty list and a message, the same as a document that
// cannot be used.
QList<AnnotationsData> readAnnotationFile(const QString& path, KRV_ResourceManager* manager, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QObject::tr("The file %1 cannot be opened: %2").arg(path, file.errorString());
        return {};
    }
    return readAnnotations(file, manager, error);
}
