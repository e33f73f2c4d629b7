#include "dicom/DcmScanCache.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "core/AtomicFileWrite.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/PersonName.h"

namespace krv {

namespace {

// By path component: "/data/scan-other" does not lie in "/data/scan".
bool inFolder(const QString& folder, const QString& path)
{
    if (folder.endsWith(QLatin1Char('/')))  // the root folder
        return path.startsWith(folder);
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

class CacheReader {
public:
    CacheReader(QXmlStreamReader& xml, ScanCacheTarget& scanner)
        : m_xml(xml), m_scanner(scanner), m_folder(QDir::cleanPath(scanner.folder().absolutePath()))
    {
    }

    // Each child of the root is handed on only once its end was read.
    void readRoot()
    {
        while (m_xml.readNextStartElement()) {
            const QStringRef name = m_xml.name();
            if (name == QLatin1String("ScannedFiles"))
                readList(QStringLiteral("File"), [this] { readScannedFile(); });
            else if (name == QLatin1String("Patients"))
                readList(QStringLiteral("Patient"), [this] { readPatient(); });
            else if (name == QLatin1String("Studies"))
                readList(QStringLiteral("Study"), [this] { readStudy(); });
            else if (name == QLatin1String("Series"))
                readList(QStringLiteral("Serie"), [this] { readSerie(); });
            else
                m_xml.skipCurrentElement();
        }
    }

private:
    QString text(const char* attribute) const { return m_xml.attributes().value(QLatin1String(attribute)).toString(); }
    bool has(const char* attribute) const { return m_xml.attributes().hasAttribute(QLatin1String(attribute)); }
    int integer(const char* attribute, int absent) const { return has(attribute) ? text(attribute).toInt() : absent; }
    double real(const char* attribute, double absent) const
    {
        return has(attribute) ? text(attribute).toDouble() : absent;
    }
    bool flag(const char* attribute) const { return integer(attribute, 0) != 0; }
    QDate date(const char* attribute) const { return QDate::fromString(text(attribute), QStringLiteral("yyyyMMdd")); }
    QTime time(const char* attribute) const { return QTime::fromString(text(attribute), QStringLiteral("hhmmss")); }
    bool complete() const { return !m_xml.hasError(); }

    // Hands each child element to `handle`, which reads it to its end and
    // returns true, or returns false to have it skipped.
    template <typename Handle>
    void forEachChild(Handle handle)
    {
        while (m_xml.readNextStartElement()) {
            if (!handle(m_xml.name()))
                m_xml.skipCurrentElement();
        }
    }

    template <typename Each>
    void readList(const QString& childName, Each each)
    {
        forEachChild([&](const QStringRef& name) {
            if (name != childName)
                return false;
            each();
            return true;
        });
    }

    // The "Name" values of the children called `childName`.
    void collectNames(const QString& childName, std::set<QString>& names)
    {
        readList(childName, [&] {
            if (has("Name"))
                names.insert(text("Name"));
            m_xml.skipCurrentElement();
        });
    }

    void readScannedFile()
    {
        const bool named = has("fileName");
        const QString fileName = text("fileName");
        const ScannedFileEntry entry{text("lastModified"), text("fileSize"), text("patientKey"), text("studyKey"),
                                     text("seriesKey")};
        m_xml.skipCurrentElement();
        if (named && complete())
            m_scanner.putScannedFile(fileName, entry);
    }

    void readPatient()
    {
        dcm::PatientRecord p;
        p.key = text("key");
        p.id = text("id");
        if (has("name"))
            p.name = dcm::PersonName::fromJson(text("name"));
        p.birthDate = date("birthDate");
        const bool stored = has("PatientName");
        const QString storeKey = text("PatientName");
        readList(QStringLiteral("Studies"), [&] { collectNames(QStringLiteral("Study"), p.studies); });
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
        forEachChild([&](const QStringRef& name) {
            const bool series = first && name == QLatin1String("Series");
            first = false;
            if (series)
                collectNames(QStringLiteral("Serie"), s.series);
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
        s.imageType2 = text("imageType2");
        s.bodyPartExamined = text("bodyPartExamined");
        s.anatomicalRegion = text("anatomicalRegion");
        s.laterality = text("laterality");
        if (has("previewData"))
            s.previewData = preview(m_xml.attributes().value(QLatin1String("previewData")));
        s.isQvnDcm = flag("isQvnDcm");
        const QString storeKey = text("Name");
        SeriesFileSet files;
        forEachChild([&](const QStringRef& name) {
            if (name == QLatin1String("ValiSums"))
                readList(QStringLiteral("ValiSum"), [&] {
                    if (has("Name"))
                        s.ValiSums.insert(text("Name"), integer("sum", 0));
                    m_xml.skipCurrentElement();
                });
            else if (name == QLatin1String("Files"))
                readList(QStringLiteral("File"), [&] {
                    const QString path = has("Name") ? DcmScanCache::filePathOf(m_folder, text("Name")) : QString();
                    if (!path.isEmpty())
                        files.emplace(SeriesFile{path, 0.0}, 1);
                    m_xml.skipCurrentElement();
                });
            else
                return false;
            return true;
        });
        if (complete())
            m_scanner.putSeries(storeKey, s, files);
    }

    static QImage preview(const QStringRef& base64)
    {
        if (base64.size() > DcmScanCache::maxPreviewTextBytes)
            return QImage();
        QByteArray png = QByteArray::fromBase64(base64.toLatin1());
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        // The header's size comes before any pixel is decoded.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > DcmScanCache::maxPreviewSide ||
            size.height() > DcmScanCache::maxPreviewSide)
            return QImage();
        QImage image;
        if (!reader.read(&image))
            return QImage();
        return image;
    }

    QXmlStreamReader& m_xml;
    ScanCacheTarget& m_scanner;
    const QString m_folder;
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
    scanner.clear();
    QFile file(filePath(scanner.folder()));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    // A cache never has a DTD; one would bring entity definitions with it.
    while (!xml.atEnd() && !xml.isStartElement()) {
        xml.readNext();
        if (xml.isDTD() || xml.isEntityReference())
            return;
    }
    if (!xml.isStartElement())
        return;
    bool ok = false;
    if (xml.attributes().value(QLatin1String("Version")).toInt(&ok) != 2 || !ok)
        return;
    CacheReader(xml, scanner).readRoot();
}

QString DcmScanCache::cacheNameOf(const QString& folder, const QString& filePath)
{
    const QString base = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(filePath));
    if (path == base || !inFolder(base, path))
        return QString();
    return path.mid(base.endsWith(QLatin1Char('/')) ? base.size() : base.size() + 1);
}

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
    const QString path = QDir::cleanPath(inFolder(base, given) ? given : base + QLatin1Char('/') + given);
    return path != base && inFolder(base, path) ? QDir::toNativeSeparators(path) : QString();
}

namespace {

QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString timeText(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("hhmmss")) : QString();
}

QString spacing(double v)
{
    return QString::number(v, 'g', 3);
}

QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

QString pictureText(const QImage& picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

void writeNames(QXmlStreamWriter& xml, const char* list, const char* item, const std::set<QString>& names)
{
    xml.writeStartElement(QLatin1String(list));
    for (const QString& name : names) {
        xml.writeEmptyElement(QLatin1String(item));
        xml.writeAttribute(QStringLiteral("Name"), name);
    }
    xml.writeEndElement();
}

void writeSerie(QXmlStreamWriter& xml, const QString& folder, const QString& storeKey,
                const DcmAbstractScanner::SeriesEntry& entry)
{
    const dcm::SeriesRecord& s = entry.record;
    xml.writeStartElement(QStringLiteral("Serie"));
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
    attr("imageType2", s.imageType2);
    attr("bodyPartExamined", s.bodyPartExamined);
    attr("anatomicalRegion", s.anatomicalRegion);
    attr("laterality", s.laterality);
    attr("isQvnDcm", flag(s.isQvnDcm));
    if (!s.previewData.isNull())
        attr("previewData", pictureText(s.previewData));
    xml.writeStartElement(QStringLiteral("ValiSums"));
    for (auto it = s.ValiSums.cbegin(); it != s.ValiSums.cend(); ++it) {
        xml.writeEmptyElement(QStringLiteral("ValiSum"));
        attr("Name", it.key());
        attr("sum", QString::number(it.value()));
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("Files"));
    for (const QString& file : entry.files) {
        const QString name = DcmScanCache::cacheNameOf(folder, file);
        if (name.isEmpty())
            continue;
        xml.writeEmptyElement(QStringLiteral("File"));
        attr("Name", name);
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

}  // namespace

bool DcmScanCache::write(const DcmDirectoryScanner& scanner)
{
    if (!scanner.hasDirectory())
        return false;
    const QString folder = QDir::cleanPath(scanner.directory().absolutePath());
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Cache"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2"));
    xml.writeStartElement(QStringLiteral("ScannedFiles"));
    const DcmDirectoryScanner::ScannedFiles& scanned = scanner.scannedFiles();
    for (auto it = scanned.cbegin(); it != scanned.cend(); ++it) {
        xml.writeEmptyElement(QStringLiteral("File"));
        xml.writeAttribute(QStringLiteral("fileName"), it.key());
        xml.writeAttribute(QStringLiteral("lastModified"), it->lastModified);
        xml.writeAttribute(QStringLiteral("fileSize"), it->fileSize);
        xml.writeAttribute(QStringLiteral("patientKey"), it->patientKey);
        xml.writeAttribute(QStringLiteral("studyKey"), it->studyKey);
        xml.writeAttribute(QStringLiteral("seriesKey"), it->seriesKey);
    }
    xml.writeEndElement();
    scanner.withStoreLocked([&](const auto& patients, const auto& studies, const auto& series) {
        xml.writeStartElement(QStringLiteral("Patients"));
        for (const auto& [key, p] : patients) {
            xml.writeStartElement(QStringLiteral("Patient"));
            xml.writeAttribute(QStringLiteral("PatientName"), key);
            xml.writeAttribute(QStringLiteral("key"), p.key);
            xml.writeAttribute(QStringLiteral("id"), p.id);
            xml.writeAttribute(QStringLiteral("name"), p.name.toJson());
            xml.writeAttribute(QStringLiteral("birthDate"), dateText(p.birthDate));
            writeNames(xml, "Studies", "Study", p.studies);
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("Studies"));
        for (const auto& [key, s] : studies) {
            xml.writeStartElement(QStringLiteral("Study"));
            xml.writeAttribute(QStringLiteral("Name"), key);
            xml.writeAttribute(QStringLiteral("key"), s.key);
            xml.writeAttribute(QStringLiteral("uid"), s.uid);
            xml.writeAttribute(QStringLiteral("id"), s.id);
            xml.writeAttribute(QStringLiteral("date"), dateText(s.date));
            xml.writeAttribute(QStringLiteral("time"), timeText(s.time));
            xml.writeAttribute(QStringLiteral("descr"), s.descr);
            writeNames(xml, "Series", "Serie", s.series);
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("Series"));
        for (const auto& [key, entry] : series)
            writeSerie(xml, folder, key, entry);
        xml.writeEndElement();
    });
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError())
        return false;
    vorl::AtomicFileWrite file(QFile::encodeName(filePath(scanner.directory())).toStdString(), vorl::AtomicFileWrite::Links::Replace);
    return file.begin() && file.write(bytes.constData(), std::size_t(bytes.size())) && file.commit();
}

}  // namespace krv
