#pragma once

#include <iosfwd>
#include <memory>
#include <utility>

#include <QString>
#include <QStringList>

#include "dataset/ImageDatasetPtr.h"

class DcmDataset;
class DcmFileFormat;
class DcmItem;

namespace vorl {
class ImageDataset;
}

// The program's DICOM+TIFF pair: "<base>.dcm", a DICOM file with the image's
// attributes and geometry but no pixel data, beside "<base>.tif", the
// voxels in the dataset library's TIFF form (int8 to uint32 and float). The
// reader takes voxels, size and type from the TIFF part and embedding and
// modality table from the DICOM part. Texts are in the context
// "krv::DcmTiffSerialization"; nothing here throws.
namespace krv::DcmTiffSerialization {

// The DICOM and the TIFF name of a path (absolute folder, complete base
// name, ".dcm" and ".tif"); the TIFF name first when the path ends in .tif
// or .tiff (any case).
std::pair<QString, QString> companionFileNames(const QString& path);
// "null", "bool", "int8_t", ... "double", "rgb8_t"; "???" for other numbers.
QString typeName(int typeId);

// Size, origin, spacing, direction cosines and modality table of the image
// into the item, replacing present values (without a valid table, one the
// item holds is removed); then the product note. False at the first write
// that fails.
bool fillHeader(DcmItem* item, const vorl::ImageDataset* dataset);
// The DICOM part ready to be written, or empty: a Raw Data object (DICOM
// has no image class without pixels) of a new instance, with the header's
// attributes that fit their VR and the header's own instance as its source
// image. The readers hand on the header with that class and instance back.
std::shared_ptr<DcmFileFormat> createFileFormat(const vorl::ImageDataset* dataset,
                                                const std::shared_ptr<DcmItem>& header);

struct Geometry {
    int dimensions[3] = {0, 0, 0};
    double origin[3] = {0.0, 0.0, 0.0};
    double spacing[3] = {1.0, 1.0, 1.0};
    double row[3] = {1.0, 0.0, 0.0};
    double column[3] = {0.0, 1.0, 0.0};
};
// Missing values keep their defaults; so do values that cannot place
// voxels (not finite, spacing not above 0, a direction of length 0).
Geometry readGeometry(DcmItem* item);
// True when both Rescale Slope and Rescale Intercept were found.
bool readLut(DcmItem* item, double& slope, double& intercept);

// Both files, beside their targets first and moved into place together:
// a failure leaves both targets as they were. `path` names the DICOM part
// (a path ending in .tif or .tiff names the pair by its base).
bool writeDcmTiffFile(const QString& path, const vorl::ImageDataset* dataset,
                      const std::shared_ptr<DcmItem>& header);
// The DICOM part into dcmStream and the TIFF part into tifStream, each when
// given. Failure lines go to messages.
bool writeDcmTiffStream(const QString& name, std::ostream* dcmStream, std::ostream* tifStream,
                        const vorl::ImageDataset* dataset, const std::shared_ptr<DcmItem>& header,
                        QStringList& messages);

// A new dataset or null, from either part of
// a pair on disk; progress and failure lines go to messages.
// When header is given it gets a copy of the DICOM part's data set.
vorl::ImageDatasetPtr readDcmTiffFile(const QString& path, QStringList& messages,
                                      std::shared_ptr<DcmDataset>* header = nullptr);
// The same from the two parts' streams (a project container's entries);
// `name` names the pair in the lines.
vorl::ImageDatasetPtr readDcmTiffStreams(const QString& name, std::istream& dcmStream, std::istream& tifStream,
                                         QStringList& messages, std::shared_ptr<DcmDataset>* header = nullptr);

}  // namespace krv::DcmTiffSerialization
