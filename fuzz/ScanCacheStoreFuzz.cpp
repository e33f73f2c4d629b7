// Scan caches read into the directory scanner itself, seeded by its own
// writer. Besides the sanitizers: every series file read lies inside the
// folder, also after writing what was read and reading it again.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QDir>
#include <QImage>

#include "FuzzSupport.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/DcmScanCache.h"

namespace {

// Runs the directory scanner and the cache's own writer against each other. Seeds come from
// scanners filled with made-up digests and written out; an input is read into one scanner,
// checked, written again and read into a second one. Seeds and runs share this one folder and so
// one cache file, which each write replaces, so the order of write and read matters.
const QDir& scratchFolder()
{
    static const QDir folder = [] {
        const std::string marker = vorl::fuzz::scratchPath("store-cache/.keep");
        const QString path = QString::fromStdString(marker).section('/', 0, -2);
        QDir().mkpath(path);
        return QDir(path);
    }();
    return folder;
}

// The three keys decide where the file is grouped; the other values are the same for each digest.
// The name holds an umlaut, an ampersand and angle brackets so that the writer has to encode and
// escape. The spacing is 125/256, which a double holds exactly.
dcm::PrescanDigest digest(const QString& file, const QString& patient, const QString& study, const QString& series)
{
    dcm::PrescanDigest d;
    d.fileName = file;
    d.evaluationText = QStringLiteral("1.2.840.10008.5.1.4.1.1.2:(0028,0010):DicomType1:Passed:");
    d.patient.key = patient;
    d.patient.name = dcm::PersonName(QStringLiteral("Jürgen"), QStringLiteral("Doe & <Sons>"));
    d.patient.birthDate = QDate(1970, 1, 2);
    d.study.key = study;
    d.study.time = QTime(10, 11, 12);
    d.series.key = series;
    d.series.modality = QStringLiteral("CT");
    d.series.xSpacing = 0.48828125;
    d.series.rows = 512;
    return d;
}

std::string fileText(const QDir& folder)
{
    return vorl::fuzz::readWholeFile(QFile::encodeName(krv::DcmScanCache::filePath(folder)).toStdString());
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const uint8_t* data, size_t size))
{
    const QDir& folder = scratchFolder();
    const QString root = folder.absolutePath();
    krv::DcmDirectoryScanner scanner;
    scanner.setDirectory(folder);
    // A scanner without digests gives the smallest document the writer makes; if that write fails,
    // the seed is empty.
    vorl::fuzz::addSeed(add, krv::DcmScanCache::write(scanner) ? fileText(folder) : std::string());
    // The first two files share all three keys and so belong to one series, E; the third differs
    // in all three.
    scanner.addDigest(digest(root + "/a.dcm", "P", "S", "E"), false);
    scanner.addDigest(digest(root + "/sub/b.dcm", "P", "S", "E"), false);
    scanner.addDigest(digest(root + "/c.dcm", "Q", "T", "F"), false);
    scanner.scannedFiles().insert(root + "/a.dcm", {"20240101120000000", "1234", "P", "S", "E"});
    // A scanned file with empty keys and no digest, so it is listed without belonging to a
    // patient.
    scanner.scannedFiles().insert(root + "/readme", {"20240101120000000", "9", "", "", ""});
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    scanner.setPreview("E", picture);
    if (krv::DcmScanCache::write(scanner))
        vorl::fuzz::addSeed(add, fileText(folder));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        vorl::fuzz::silenceStandardError();
        qputenv("QT_LOGGING_RULES", "*=false");
        return true;
    }();
    (void)quiet;
    const QDir& folder = scratchFolder();
    {
        // Closed at the end of this scope, so the read below sees the whole input.
        std::ofstream out(QFile::encodeName(krv::DcmScanCache::filePath(folder)).toStdString(),
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    krv::DcmDirectoryScanner scanner;
    scanner.setDirectory(folder);
    krv::DcmScanCache::read(scanner);
    const QString root = folder.absolutePath() + '/';
    // Shared by both passes, so paths that went through the writer meet the same rule as those
    // from the raw input.
    const auto check = [&root](const krv::DcmDirectoryScanner& read) {
        for (const auto& s : read.series())
            for (const QString& file : read.filesOfSeries(s.key))
                if (!file.startsWith(root))
                    std::abort();
    };
    check(scanner);
    // What was read goes through the writer and back without harm.
    if (!krv::DcmScanCache::write(scanner))
        return 0;
    // A fresh scanner holds only what the rewritten file gives, nothing left from the first read.
    krv::DcmDirectoryScanner again;
    again.setDirectory(folder);
    krv::DcmScanCache::read(again);
    check(again);
    // Series may be lost on the way, but not gained: 2 read and 1 read back passes, 2 and then 3
    // aborts.
    if (again.series().size() > scanner.series().size())
        std::abort();
    return 0;
}
