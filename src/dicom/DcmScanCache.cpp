#include "dicom/DcmScanCache.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QXmlStreamReader>

#include "dicom/PersonName.h"

namespace krv {

namespace {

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
                    const QString path = has("Name") ? seriesFilePath(text("Name")) : QString();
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

    // By path component: "/data/scan-other" does not lie in "/data/scan".
    bool inFolder(const QString& path) const
    {
        if (m_folder.endsWith(QLatin1Char('/')))  // the root folder
            return path.startsWith(m_folder);
        return path == m_folder || path.startsWith(m_folder + QLatin1Char('/'));
    }

    // Names are folder-relative (the writer strips the folder's path from
    // the front) or already under the folder; whatever the cleaned result,
    // it must stay inside the folder, else the file is dropped.
    QString seriesFilePath(const QString& name) const
    {
        const QString given = QDir::fromNativeSeparators(name);
        if (given.isEmpty())
            return QString();
        const QString path =
            QDir::cleanPath(inFolder(given) ? given : m_folder + QLatin1Char('/') + given);
        return inFolder(path) ? QDir::toNativeSeparators(path) : QString();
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

}  // namespace krv
