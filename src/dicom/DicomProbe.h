#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/ofstd/ofcond.h>

#include "dicom/AttributeGetter.h"
#include "dicom/DeclaredLengths.h"

class DcmDataset;
class DcmFileFormat;
class DcmItem;

namespace dcm {

// What a cheap look at a file tells: its name, its neighbours in the folder
// and its first 132 bytes; only a file that looks like DICOM is loaded
// (element values over 4096 bytes stay on disk) and asked a few attributes.
// A file's size and modification time as read from the opened file.
struct FileTimes {
    qint64 size = 0;
    qint64 seconds = 0;
    long nanoseconds = 0;
};

class ProbeResult {
public:
    bool isDicom() const { return zeroPreambleData || hasDicmMarker || startsWithGroup0008; }
    bool isDicomTiff() const { return isDicom() && hasTiffCompanion; }
    bool hasGeometry() const { return geometry; }
    bool isProjectArchive() const { return projectArchive; }

    // Sets zeroPreambleData and hasDicmMarker from the first bytes.
    void markDicm(const char* bytes, std::size_t length);
    // The group 0008 test on the first bytes.
    void markGroup0008(const char* bytes, std::size_t length);
    static bool checkGeometry(const AttributeGetter& getter);

    std::shared_ptr<DcmFileFormat> fileFormat;
    // An indexed reader over fileFormat's data set, set with it: a caller
    // that reads on need not index the data set again.
    std::optional<AttributeGetter> datasetGetter;
    // Taken when the file was opened, before anything was read; none when
    // it could not be opened.
    std::optional<FileTimes> opened;
    // Why the walk before DCMTK left the file unread (sequences nesting too
    // deeply, a deflated data set inflating too far); good otherwise. A
    // caller telling the reason need not walk the file again: the walk of a
    // deflated file inflates it.
    OFCondition refused;
    bool isDicomDir = false;
    bool hasTiffCompanion = false;
    bool projectArchive = false;
    bool geometry = false;
    bool hasImageSize = false;
    bool startsWithGroup0008 = false;
    bool zeroPreambleData = false;
    bool hasDicmMarker = false;
};

// Whether probeFile looks for a ".tif" or ".tiff" file beside a ".dcm"
// file: two failing look-ups per file, which a caller that needs the answer
// only for files without pixel data leaves to tiffCompanionBeside.
enum class TiffCompanion { Checked, Unchecked };
// A watch sees the walk of a deflated data set before it is loaded (the
// long part of probing a file that inflates to gigabytes); one that stops
// it leaves the file unloaded, refused with CheckStopped.
ProbeResult probeFile(const QString& path, TiffCompanion companion = TiffCompanion::Checked,
                      const CheckWatch& watch = {});
// The probe's hasTiffCompanion for a file name.
bool tiffCompanionBeside(const QString& path);
// Only the three byte-pattern flags; nothing is loaded.
ProbeResult probeBuffer(const char* bytes, std::size_t length);
// probeFile(path).isDicom() from the file's first bytes alone: the probe
// would load it, inflating a deflated data set whole.
bool looksLikeDicomFile(const QString& path);
bool isDicomBuffer(const std::vector<char>& bytes);
// Pixel Spacing, Slice Thickness or Spacing Between Slices, Image Position
// (Patient) and Image Orientation (Patient) all readable as numbers.
bool hasCompleteGeometry(const AttributeGetter& getter);

// A copy of the item as a data set whose Pixel Data is an empty element;
// the pixel data itself is never copied. Null for a null item.
std::shared_ptr<DcmDataset> makeSharedDataset(const std::shared_ptr<DcmItem>& item);
std::shared_ptr<DcmDataset> makeSharedDataset(DcmItem& item);

// An item and the attribute reader over it.
struct ItemView {
    explicit ItemView(DcmItem* item) : item(item), getter(item) {}
    explicit ItemView(const std::shared_ptr<DcmItem>& item) : ItemView(item.get()) {}
    DcmItem* item;
    AttributeGetter getter;
};

}  // namespace dcm
