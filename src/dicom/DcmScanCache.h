#pragma once

#include <map>

#include <QDir>
#include <QString>

#include "dicom/DcmDirectoryScanner.h"
#include "dicom/ScanCacheTarget.h"

namespace krv {

// Reading back the scan cache "quorvane-dicom-index.cache" that the
// directory scanner keeps in every folder it scanned. The cache lies in the
// scanned folder (removable media, shares, folders others prepared), so it
// is read as outside input:
//  - a document with a DTD is refused as a whole;
//  - a series file whose cleaned path leaves the folder (compared by path
//    component, not by text prefix) is dropped;
//  - a preview larger than maxPreviewSide on a side, or whose text exceeds
//    maxPreviewTextBytes, is not decoded.
// The writer marks relative names by the missing leading separator (on
// Linux absolute paths and the remainders of older caches both begin with
// one); see cacheNameOf and filePathOf.
// Nothing is reported: a missing, unreadable or wrong-version cache leaves
// the scanner empty; at the first XML error reading stops and every element
// read whole before it stays.
class DcmScanCache {
public:
    static constexpr int maxPreviewSide = 1024;
    static constexpr int maxPreviewTextBytes = 8 * 1024 * 1024;

    static QString fileName() { return QStringLiteral("quorvane-dicom-index.cache"); }
    static bool exists(const QDir& folder);
    static QString filePath(const QDir& folder);
    // Both clear the scanner first, then read the cache of its folder.
    static void load(ScanCacheTarget& scanner);
    static void read(ScanCacheTarget& scanner);
    // Fastest: the plain XML this writer writes is read straight from the
    // bytes; any other document (cut, with comments, ill-formed ...) is read
    // again by QXmlStreamReader. Both give the same entries for every
    // document. QtReaderOnly and PlainReaderOnly use one of them; the latter
    // returns false, the scanner empty, for a document it leaves to the
    // former (true otherwise).
    enum class Reading { Fastest, QtReaderOnly, PlainReaderOnly };
    static bool read(ScanCacheTarget& scanner, Reading reading);
    // Writes the scanner's scanned files and store beside the cache and
    // renames the result into place, so a crash leaves the old cache whole.
    // False (and nothing changed) when the scanner has no folder or the
    // file cannot be written.
    static bool write(const DcmDirectoryScanner& scanner);

    // What a write needs of a scanner, copied under its lock (the file list
    // and the texts are shared, not duplicated), so that the write, whose
    // flush to disk takes tens of milliseconds on a busy disk, runs on
    // another thread while the scanner goes on. A scanner without a folder gives
    // an empty snapshot, which writes nothing.
    struct Snapshot {
        QString folder;     // cleaned absolute path
        QString cacheFile;  // empty without a folder
        DcmDirectoryScanner::ScannedFiles scannedFiles;
        std::map<QString, dcm::PatientRecord> patients;
        std::map<QString, dcm::StudyRecord> studies;
        std::map<QString, DcmAbstractScanner::SeriesEntry> series;
    };
    static Snapshot snapshot(const DcmDirectoryScanner& scanner);
    // Any thread; the same document and the same guarantees as write().
    static bool write(const Snapshot& snapshot);

    // One rule for series file names, shared by writer and reader: a file
    // in the folder is written relative to it, without a leading separator;
    // a file outside the folder is not written (empty result). A name read
    // back is taken as is when it lies in the folder, else relative to it;
    // a result outside the folder (after "..") is empty and dropped.
    static QString cacheNameOf(const QString& folder, const QString& filePath);
    static QString filePathOf(const QString& folder, const QString& cacheName);
};

}  // namespace krv
