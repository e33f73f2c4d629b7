#pragma once

#include <QDir>
#include <QString>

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
};

}  // namespace krv
