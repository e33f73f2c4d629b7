#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

#include <QString>
#include <QStringList>

class DcmItem;

namespace vorl {
class DatasetWorldEmbedding;
class ImageDataset;
}  // namespace vorl

namespace dcm {

// SOP classes of multi-frame Secondary Capture objects.
enum SecondaryCaptureType : std::int32_t { SingleBit = 0, GrayscaleByte = 1, GrayscaleWord = 2, TrueColor = 3 };

// What the voxels are. A mask is data derived from the image it was drawn
// on: whatever its template, it is written as Secondary Capture with Image
// Type DERIVED\SECONDARY and Modality OT, and takes from the template (the
// image's header) only the patient, the study and the frame of reference.
enum class ExportedData : std::int32_t { Image = 0, Mask = 1 };

// How signed voxels are stored. The multi-frame grayscale Secondary Capture
// classes allow unsigned samples only: files for other programs get the
// voxels shifted by half the range (the sign bit flipped) and the rescale
// intercept lowered by as much times the slope, so that the rescaled values
// are the voxels. The stream, the program's own store inside projects,
// keeps them as they are, which reads back to the same voxel type.
enum class SignedSamples : std::int32_t { AsStored = 0, ShiftedToUnsigned = 1 };

// Image datasets written as DICOM Secondary Capture: int8, uint8, int16 and
// uint16 volumes, and masks (bool) as bytes of 0 and 1; one frame per z
// slice, x fastest. Every operation appends
// user-facing lines (context "KRV_Resource") to `messages` and reports by
// its result; none throws. The header template (the attributes the image
// was read with; may be null) is copied, never changed.
//
// A template of another SOP class (a CT slice, say) gives its patient,
// study, frame of reference and a few series attributes to the multi-frame
// object, which stays a multi-frame Secondary Capture: single-frame classes
// cannot carry frames. Slice files keep the template's class only for an
// image whose pixels are of the template's kind (the same bits allocated and
// pixel representation, one sample); otherwise they are Secondary Capture
// too. Template values are checked against their VR first
// (copyTemplateAttributes). Every export gets new SOP Instance and Series
// Instance UIDs; a template's Study Instance UID stays.
//
// Files are written beside their targets and moved into place only when
// complete; a slice set moves in only when every slice was written, so a
// failed export leaves every target as it was.

// One multi-frame file.
bool exportDatasetToFile(QStringList& messages, const QString& fileName, const vorl::ImageDataset* dataset,
                         const std::shared_ptr<DcmItem>& header, ExportedData what = ExportedData::Image);
// One single-frame file per slice, named by sliceFileName; all files share
// one new Series Instance UID.
bool exportDatasetToSliceFiles(QStringList& messages, const QString& fileName, const vorl::ImageDataset* dataset,
                               const std::shared_ptr<DcmItem>& header, ExportedData what = ExportedData::Image);
// One multi-frame object with file meta information into the stream; no
// implementation identity and no product comment; signed samples as stored.
bool exportDatasetToStream(QStringList& messages, std::ostream& stream, const vorl::ImageDataset* dataset,
                           const std::shared_ptr<DcmItem>& header);

// The building blocks, also used by the project archive export.
// Signed samples shifted to unsigned, unless said otherwise.
bool buildMultiFrameDataset(QStringList& messages, const vorl::ImageDataset* dataset,
                            const std::shared_ptr<DcmItem>& header, DcmItem* target,
                            ExportedData what = ExportedData::Image);
bool buildMultiFrameDataset(QStringList& messages, const vorl::ImageDataset* dataset,
                            const std::shared_ptr<DcmItem>& header, DcmItem* target, ExportedData what,
                            SignedSamples samples);
bool writeSecondaryCaptureIdentity(SecondaryCaptureType type, DcmItem* item, QStringList& messages);
bool writeTrueColorIdentity(DcmItem* item, QStringList& messages);
// Number of Frames, and for more than one frame the page numbers as the
// frame increment.
bool writeFrameAttributes(DcmItem* item, long frames);
// Spacing, thickness, orientation and the position of the slice (a negative
// slice: the dataset origin).
bool writeImagePlane(QStringList& messages, DcmItem* item, const vorl::DatasetWorldEmbedding& embedding,
                     long slice);
bool writeRescale(QStringList& messages, DcmItem* item, double intercept, double slope);
bool writeImagePixelDescription(QStringList& messages, const vorl::ImageDataset* dataset, DcmItem* item);
bool writeImagePixelDescription(QStringList& messages, const vorl::ImageDataset* dataset, DcmItem* item,
                                SignedSamples samples);
bool writeRgbImagePixelDescription(DcmItem* item, unsigned short rows, unsigned short columns);
// The voxels of one slice, or of all slices for a negative index, sized from
// the item's Rows, Columns and Number of Frames.
bool writePixelData(QStringList& messages, const vorl::ImageDataset* dataset, DcmItem* item, long slice);
bool writePixelData(QStringList& messages, const vorl::ImageDataset* dataset, DcmItem* item, long slice,
                    SignedSamples samples);
// "scan.dcm", 7, 120 -> "scan_007.dcm". Only a ".dcm" suffix (any case) is
// replaced; a name without one keeps all its characters.
QString sliceFileName(const QString& fileName, std::size_t slice, std::size_t count);

// True when the voxel type can be written as DICOM pixel data (bool, 8 or
// 16 bits).
bool isExportableType(int typeId);

}  // namespace dcm
