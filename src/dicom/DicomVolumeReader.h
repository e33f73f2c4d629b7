#pragma once

#include <QStringList>

#include <iosfwd>
#include <memory>

#include "dataset/ImageDatasetPtr.h"

namespace vorl {
class Progress;
}

namespace krv {

class DcmHeader;

// A DICOM volume as read: the dataset (null when the read failed), the
// DICOM attributes that stay with it, and the read's lines.
struct DicomVolume {
    vorl::ImageDatasetPtr dataset;
    std::shared_ptr<DcmHeader> header;
    // Every line of the read, for the user whether it failed or not.
    QStringList messages;
    bool ok = false;
    // Read, but with geometry replaced by defaults or slices left out: the
    // user decides whether to use it.
    bool incomplete = false;
    // The file is DICOM but holds no image (an RT plan, a structure set, the
    // DICOM part of a DICOM+TIFF pair); nothing else went wrong.
    bool noPixelData = false;
};

// Reads image volumes from DICOM files, series, DICOM+TIFF pairs and
// streams into placed datasets. Never throws out of memory or DCMTK
// trouble: a failure is a volume that is not ok, with its reason among the
// messages. Any thread; one read at a time per reader.
class DicomVolumeReader {
public:
    struct Options {
        bool allowColor = false;
        bool allow4D = false;
        // Stack in file order when the first file has no complete geometry.
        bool stackSlices = false;
    };

    explicit DicomVolumeReader(const Options& options) : options(options) {}

    // One file with one image (or the frames of a multi-frame image). A
    // cancel of the progress (may be null) before the pixels are decoded,
    // or while they are, gives no volume.
    DicomVolume readFile(const QString& fileName, vorl::Progress* progress = nullptr) const;
    // The files of a series. With firstFile given, that file is read first
    // and its attributes stay with the volume; a multi-frame first file is
    // read alone. The progress (may be null) lets the user cancel.
    DicomVolume readSeries(const QStringList& files, const QString& firstFile, vorl::Progress* progress) const;
    // The DICOM part of a pair with the TIFF file beside it that holds the voxels.
    DicomVolume readDicomTiff(const QString& fileName) const;
    DicomVolume readStream(std::istream& stream) const;
    // A pair from its two parts' streams (a project container's entries);
    // `name` names the pair in the lines.
    DicomVolume readDicomTiffStreams(const QString& name, std::istream& dicomStream, std::istream& tiffStream) const;

    // True when a ".tif" or ".tiff" file lies beside the file, named after it.
    static bool hasTiffCompanion(const QString& fileName);
    // Brings Smallest and Largest Image Pixel Value of a header in line with
    // a volume's value range after its values changed (for instance by the
    // modality table); both go when a 16-bit signed value cannot hold them.
    static void updatePixelRange(DcmHeader& header, double minimum, double maximum);

private:
    Options options;
};

}  // namespace krv
