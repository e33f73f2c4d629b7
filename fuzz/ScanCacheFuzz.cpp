// Scan cache files as a folder someone else prepared may hold them: read
// into a recorder of what the reader puts. Besides the sanitizers: every
// series file lies inside the folder, by path component; every preview
// keeps within the cap; the entries are those Qt's XML reader alone gives.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QXmlStreamWriter>

#include "FuzzSupport.h"
#include "dicom/ScanCacheRecorder.h"
#include "dicom/DcmScanCache.h"

// Builds one seed document by hand with Qt's XML writer. For each input it stores the bytes as the
// cache file of a scratch folder and reads that file twice, into two recorders: once with the
// default reading, once with Qt's reader alone. The two sets of entries are compared first; the
// path and preview checks then look at the default recorder only. The folder is set up once per
// process, while the cache file is replaced on every run.
extern "C" void vorlFuzzWriterSeeds(void (*add)(const uint8_t* data, size_t size))
{
    // A real PNG, embedded further down as base64, lets mutated inputs start from a preview that
    // decodes.
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(qRgb(1, 2, 3));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("Cache");
    xml.writeAttribute("Version", "2");
    xml.writeStartElement("ScannedFiles");
    xml.writeEmptyElement("File");
    for (const char* a : {"fileName", "lastModified", "fileSize", "patientKey", "studyKey", "seriesKey"})
        xml.writeAttribute(a, "1");
    xml.writeEndElement();
    xml.writeStartElement("Patients");
    xml.writeStartElement("Patient");
    xml.writeAttribute("PatientName", "P");
    xml.writeAttribute("name", "{\"alphabetic\":{\"familyNameComplex\":\"Doe\"}}");
    xml.writeAttribute("birthDate", "19990101");
    xml.writeStartElement("Studies");
    xml.writeEmptyElement("Study");
    xml.writeAttribute("Name", "S");
    // Empty elements need no end call, so these three ends close Studies, Patient and Patients,
    // not Study.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement("Studies");
    xml.writeStartElement("Study");
    xml.writeAttribute("Name", "S");
    xml.writeAttribute("time", "101010");
    xml.writeStartElement("Series");
    xml.writeEmptyElement("Serie");
    xml.writeAttribute("Name", "E");
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement("Series");
    xml.writeStartElement("Serie");
    xml.writeAttribute("Name", "E");
    xml.writeAttribute("rows", "512");
    xml.writeAttribute("xSpacing", "0.5");
    xml.writeAttribute("previewData", QString::fromLatin1(png.toBase64()));
    xml.writeStartElement("ValiSums");
    xml.writeEmptyElement("ValiSum");
    xml.writeAttribute("Name", "min:(0028,0010):DicomType1:Failed:");
    xml.writeAttribute("sum", "2");
    xml.writeEndElement();
    xml.writeStartElement("Files");
    // One plain name and two that climb: "/sub/../../c.dcm" enters sub, returns to the folder,
    // then steps above it.
    for (const char* name : {"/a.dcm", "../b.dcm", "/sub/../../c.dcm"}) {
        xml.writeEmptyElement("File");
        xml.writeAttribute("Name", name);
    }
    // Also closes what is still open here: Files, Serie, Series and Cache.
    xml.writeEndDocument();
    vorl::fuzz::addSeed(add, text.toStdString());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        vorl::fuzz::silenceStandardError();
        qputenv("QT_LOGGING_RULES", "*=false");
        return true;
    }();
    (void)quiet;
    static const QDir folder = [] {
        const std::string marker = vorl::fuzz::scratchPath("cache/.keep");
        // The section call drops the last path part, so ".../cache/.keep" gives ".../cache". The
        // folder must exist, since an output stream creates no directories.
        QDir().mkpath(QString::fromStdString(marker).section('/', 0, -2));
        return QDir(QString::fromStdString(marker).section('/', 0, -2));
    }();
    {
        // The inner scope closes the stream, so all bytes are in the file before the first read
        // opens it.
        std::ofstream out(krv::DcmScanCache::filePath(folder).toStdString(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    krv::ScanCacheRecorder scanner(folder), qtOnly(folder);
    krv::DcmScanCache::read(scanner);
    // The plain reader, where it reads a document, reads what Qt's reads.
    krv::DcmScanCache::read(qtOnly, krv::DcmScanCache::Reading::QtReaderOnly);
    if (scanner.entries() != qtOnly.entries())
        std::abort();
    // The trailing slash keeps a sibling such as ".../cache2/a.dcm" from passing as a path inside
    // ".../cache".
    const QString root = folder.absolutePath() + '/';
    for (const auto& entry : scanner.series) {
        for (const auto& file : entry.files)
            if (!file.first.path.startsWith(root))
                std::abort();
        // A series without a preview passes, as a null image has width and height 0.
        const QImage& preview = entry.record.previewData;
        if (preview.width() > krv::DcmScanCache::maxPreviewSide || preview.height() > krv::DcmScanCache::maxPreviewSide)
            std::abort();
    }
    return 0;
}
