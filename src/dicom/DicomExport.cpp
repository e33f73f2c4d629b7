/*
 * Turns a voxel dataset into DICOM objects: one multi-frame Secondary Capture, to a file or a
 * stream, or one file per slice. Both ways start from an empty file format, take over filtered
 * attributes of an optional template header, write class, geometry, rescale and pixel description
 * over them, and only then the voxels, because the size of the pixel element is worked out from
 * attributes already in the item. How signed voxels are stored is one choice that the pixel
 * description, the rescale intercept and the voxel bytes have to share. Failures come back as
 * false, with texts for the user added to the message list.
 */
#include "dicom/DicomExport.h"

#include "core/AtomicFileWrite.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelTypeTable.h"
#include "dicom/BesideFileSet.h"
#include "dicom/DicomFileWriting.h"
#include "dicom/GeneralImageModule.h"
#include "dicom/GeneralSeriesModule.h"
#include "dicom/ImagePixelModule.h"
#include "dicom/ImagePlaneModule.h"
#include "dicom/ModalityLUTModule.h"
#include "dicom/MultiFrameModule.h"
#include "dicom/SCEquipmentModule.h"
#include "dicom/SCImageModule.h"
#include "dicom/SCMultiFrameImageModule.h"
#include "dicom/SCMultiFrameVectorModule.h"
#include "dicom/SOPCommonModule.h"
#include "dicom/TemplateAttributes.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcwcache.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

namespace dcm {

namespace {

// The English text is the lookup key in the translation context, so a reworded literal appears
// untranslated until the translations follow. Callers fill in the placeholders afterwards, so a
// translation has to keep them.
QString exportText(const char* text)
{
    return QCoreApplication::translate("KRV_Resource", text);
}

// A value outside the four enumerators gives null, not a default class;
// writeSecondaryCaptureIdentity turns that into a message before it touches the item.
const char* sopClassOf(SecondaryCaptureType type)
{
    switch (type) {
    case SingleBit: return UID_MultiframeSingleBitSecondaryCaptureImageStorage;
    case GrayscaleByte: return UID_MultiframeGrayscaleByteSecondaryCaptureImageStorage;
    case GrayscaleWord: return UID_MultiframeGrayscaleWordSecondaryCaptureImageStorage;
    case TrueColor: return UID_MultiframeTrueColorSecondaryCaptureImageStorage;
    }
    return nullptr;
}

bool isMultiFrameSecondaryCapture(const OFString& uid)
{
    for (SecondaryCaptureType t : {SingleBit, GrayscaleByte, GrayscaleWord, TrueColor})
        if (uid == sopClassOf(t))
            return true;
    return false;
}

// Bytes one voxel takes in the exported pixel data. For bool this differs from memory, where masks
// are packed as bits; writePixelData spreads them to a byte each.
int sampleBytes(int typeId)
{
    return typeId == vorl::TYPE_BOOL ? 1 : ImageDatasetOps::bytesPerVoxel(typeId);
}

// An element that is present but empty counts as having no value; DICOM allows that for Type 2
// attributes.
bool hasTextValue(DcmItem* item, const DcmTagKey& tag)
{
    OFString value;
    return item->findAndGetOFString(tag, value).good() && !value.empty();
}

bool isOneOf(const DcmTagKey& tag, std::initializer_list<DcmTagKey> tags)
{
    for (const DcmTagKey& k : tags)
        if (tag == k)
            return true;
    return false;
}

// What a mask keeps of the image it was drawn on: the patient (group 0010),
// the study and the frame of reference; its series, equipment and image
// attributes are its own.
bool keptForMask(const DcmTagKey& tag)
{
    return tag.getGroup() == 0x0010 ||
           isOneOf(tag, {DCM_SpecificCharacterSet, DCM_StudyInstanceUID, DCM_StudyDate, DCM_StudyTime, DCM_StudyID,
                         DCM_AccessionNumber, DCM_StudyDescription, DCM_ReferringPhysicianName,
                         DCM_FrameOfReferenceUID, DCM_PositionReferenceIndicator});
}

// What an image keeps of a template of another SOP class: that, and series
// attributes that hold for every frame. Per-slice and class-specific
// attributes of a single-frame template would contradict the frames.
bool keptFromForeignTemplate(const DcmTagKey& tag)
{
    return keptForMask(tag) || isOneOf(tag, {DCM_Modality, DCM_SeriesDescription, DCM_BodyPartExamined,
                                             DCM_PatientPosition, DCM_Manufacturer, DCM_InstitutionName,
                                             DCM_ImageComments});
}

void copyTemplate(const DcmItem& header, DcmItem* target, bool whole, ExportedData what)
{
    // The mask case goes first, so a mask never takes over a whole template, not even one of its
    // own class; `whole` matters for images alone.
    if (what == ExportedData::Mask)
        copyTemplateAttributes(header, target, keptForMask);
    else if (whole)
        copyTemplateAttributes(header, target);
    else
        copyTemplateAttributes(header, target, keptFromForeignTemplate);
}

Uint16 usOf(DcmItem& item, const DcmTagKey& tag, Uint16 fallback)
{
    Uint16 value = fallback;
    item.findAndGetUint16(tag, value);
    return value;
}

// A single-frame template whose class the slices may keep: an image of the
// kind the slices carry (bits allocated, pixel representation, one sample
// of monochrome). A CT class over 8-bit voxels would be no valid CT.
bool slicesKeepClassOf(DcmItem& header, const vorl::ImageDataset* dataset, ExportedData what)
{
    // A template with a value in Number of Frames is taken as multi-frame, whatever the count, and
    // one without a class has none to keep.
    if (what == ExportedData::Mask || !hasTextValue(&header, DCM_SOPClassUID) ||
        hasTextValue(&header, DCM_NumberOfFrames))
        return false;
    OFString photometric;
    header.findAndGetOFString(DCM_PhotometricInterpretation, photometric);
    const int typeId = dataset->type_id();
    // The template's pixel layout has to agree with what writeImagePixelDescription will write:
    // for signed 16-bit voxels that means Bits Allocated 16 and Pixel Representation 1.
    return usOf(header, DCM_BitsAllocated, 0) == 8 * sampleBytes(typeId) &&
           usOf(header, DCM_PixelRepresentation, 2) == (ImageDatasetOps::isSignedIntegerType(typeId) ? 1 : 0) &&
           usOf(header, DCM_SamplesPerPixel, 1) == 1 &&
           (photometric == "MONOCHROME2" || photometric == "MONOCHROME1");
}

// Derived data says so in its image type; its modality is "other".
void markAsMask(DcmItem* item)
{
    GeneralImageModule(item).setImageType({QStringLiteral("DERIVED"), QStringLiteral("SECONDARY")}, true);
    GeneralSeriesModule(item, Keep).setModality(QStringLiteral("OT"), true);
}

// On false `type` is left as it was. The types accepted here and the range in isExportableType
// have to be changed together.
bool secondaryCaptureTypeOf(int typeId, SecondaryCaptureType& type)
{
    switch (typeId) {
    // Masks go as bytes of 0 and 1: DICOM's single-bit class has no reader
    // among the program's peers, and a segmentation must reach them.
    case vorl::TYPE_BOOL:
    case vorl::TYPE_INT8:
    case vorl::TYPE_UINT8: type = GrayscaleByte; return true;
    case vorl::TYPE_INT16:
    case vorl::TYPE_UINT16: type = GrayscaleWord; return true;
    default: return false;
    }
}

// Rows and Columns are 16-bit, frames a 32-bit count and the pixel data one
// element of at most 2^32 - 2 bytes; checked in 64 bits before anything is
// sized from them.
bool fitsDicom(QStringList& messages, const vorl::ImageDataset* dataset, bool oneSlice)
{
    const std::size_t* d = dataset->dimensions();
    const std::uint64_t bytes = std::uint64_t(sampleBytes(dataset->type_id()));
    // Slice files hold one frame each, so only one counts towards the bytes; the number of slices
    // must still fit an int.
    const std::uint64_t frames = oneSlice ? 1 : std::uint64_t(d[2]);
    // The earlier tests bound the product: with two dimensions of at most 65535, fewer than 2^31
    // frames and 2 bytes a voxel it stays below 2^64 and cannot wrap. A volume of 512 x 512 x
    // 10000 16-bit voxels comes to 5,242,880,000 bytes and is refused as one object, while a
    // single slice of it, 524,288 bytes, passes.
    const bool fits = d[0] <= 65535 && d[1] <= 65535 && d[2] <= std::uint64_t(std::numeric_limits<int>::max()) &&
                      std::uint64_t(d[0]) * d[1] * frames * bytes <= 0xFFFFFFFEull;
    if (!fits)
        messages << exportText("The dataset of %1 x %2 x %3 voxels is too large for DICOM export.")
                        .arg(qulonglong(d[0]))
                        .arg(qulonglong(d[1]))
                        .arg(qulonglong(d[2]));
    return fits;
}

}  // namespace

bool isExportableType(int typeId)
{
    // The test rests on the order of the type ids: a new id placed between these two would count
    // as exportable at once.
    return typeId >= vorl::TYPE_BOOL && typeId <= vorl::TYPE_UINT16;
}

bool writeSecondaryCaptureIdentity(SecondaryCaptureType type, DcmItem* item, QStringList& messages)
{
    const char* uid = sopClassOf(type);
    if (!uid) {
        messages << exportText("Invalid SC type %1 for DICOM export.").arg(int(type));
        return false;
    }
    SOPCommonModule sop(item, uid, false);
    sop.insertDefaults();
    // Date and time come from one reading of the clock, so they cannot fall on different sides of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    SCImageModule capture(item);
    capture.setDateOfSecondaryCapture(now.date(), false);
    capture.setTimeOfSecondaryCapture(now.time(), false);
    SCMultiFrameImageModule frames(item);
    frames.setBurnedInAnnotation(true, true);
    // Presentation LUT Shape applies to grayscale images, so true colour goes without it.
    if (type != TrueColor)
        frames.setPresentationLutShape(Identity, true);
    SCEquipmentModule(item).setConversionType(SYN, true);
    return true;
}

bool writeTrueColorIdentity(DcmItem* item, QStringList& messages)
{
    return writeSecondaryCaptureIdentity(TrueColor, item, messages);
}

bool writeFrameAttributes(DcmItem* item, long frames)
{
    MultiFrameModule multiFrame(item);
    multiFrame.setNumberOfFrames(int(frames), true);
    // Frame Increment Pointer names the attribute that tells the frames apart, here Page Number
    // Vector, which then needs one entry per frame: three frames get 0, 1, 2. A count of 1 writes
    // neither and removes neither; buildMultiFrameDataset clears what a template brought along.
    if (frames != 1) {
        multiFrame.setFrameIncrementPointer(DCM_PageNumberVector, true);
        // A negative count gives an empty vector; cast straight to size_t it would ask for an
        // enormous one.
        std::vector<int> pages(frames > 0 ? std::size_t(frames) : 0);
        for (std::size_t i = 0; i < pages.size(); ++i)
            pages[i] = int(i);
        SCMultiFrameVectorModule(item).setPageNumberVector(pages, true);
    }
    return true;
}

bool writeImagePlane(QStringList&, DcmItem* item, const vorl::DatasetWorldEmbedding& embedding, long slice)
{
    ImagePlaneModule plane(item);
    const vorl::WorldCoordinates& spacing = embedding.getVoxelSpacing();
    // DICOM puts the distance between rows first, then the distance between columns, hence y
    // before x: voxels 0.5 mm wide and 0.8 mm high are written as 0.8, 0.5.
    plane.setPixelSpacing(spacing[1], spacing[0], true);
    plane.setSliceThickness(spacing[2], true);
    // A negative slice stands for the whole volume, placed at its origin. Otherwise the position
    // is that of the slice's first voxel, which gives each slice file its own place in the stack.
    const vorl::WorldCoordinates position =
        slice < 0 ? embedding.getDatasetOrigin()
                  : embedding.voxelToWorld(vorl::DatasetCoordinates(0, 0, int(slice), 0, 0));
    plane.setImagePosition(position[0], position[1], position[2], true);
    vorl::Vector3D row, column;
    embedding.getDirectionCosines(row, column);
    // The order is fixed by DICOM: the three cosines of the row direction, then the three of the
    // column direction.
    const double directions[6] = {row[0], row[1], row[2], column[0], column[1], column[2]};
    plane.setImageOrientation(directions, true);
    return true;
}

// Readers compute the real value as stored value times slope plus intercept. Both are written as
// given, so a caller that stores shifted samples has to lower the intercept itself, as
// buildMultiFrameDataset does.
bool writeRescale(QStringList&, DcmItem* item, double intercept, double slope)
{
    ModalityLUTModule lut(item);
    lut.setRescaleIntercept(intercept, true);
    lut.setRescaleSlope(slope, true);
    lut.setRescaleType(US, false);
    return true;
}

namespace {

// Signed voxels in an object whose class allows only unsigned samples (the
// multi-frame grayscale Secondary Captures) are stored shifted by half the
// range, the sign bit flipped, with the rescale intercept lowered to match:
// readers that apply the rescale see the same values.
bool shiftsToUnsigned(int typeId, SignedSamples samples)
{
    return samples == SignedSamples::ShiftedToUnsigned && ImageDatasetOps::isSignedIntegerType(typeId);
}

// Flipping the sign bit of a two's complement number has the effect of adding this much: in 8 bits
// -128 becomes 0, -1 becomes 127 and 127 becomes 255. It is asked only once shiftsToUnsigned has
// said yes, so what is not INT8 is taken as INT16.
double signShift(int typeId)
{
    return typeId == vorl::TYPE_INT8 ? 128.0 : 32768.0;
}

}  // namespace

bool writeImagePixelDescription(QStringList& messages, const vorl::ImageDataset* dataset, DcmItem* item)
{
    return writeImagePixelDescription(messages, dataset, item, SignedSamples::AsStored);
}

// The dimensions must already be known to fit 16 bits, as fitsDicom checks, because they are
// narrowed here without a test. The same `samples` must go to writePixelData: with a Pixel
// Representation that disagrees with the stored words, a reader takes 40000 for -25536.
bool writeImagePixelDescription(QStringList&, const vorl::ImageDataset* dataset, DcmItem* item,
                                SignedSamples samples)
{
    const std::size_t* d = dataset->dimensions();
    const int typeId = dataset->type_id();
    const auto bits = static_cast<unsigned short>(8 * sampleBytes(typeId));
    ImagePixelModule pixels(item);
    // The first dimension runs along a row, so it gives the number of columns, and the second the
    // number of rows.
    pixels.setRows(static_cast<unsigned short>(d[1]), true);
    pixels.setColumns(static_cast<unsigned short>(d[0]), true);
    pixels.setPhotometricInterpretation(Monochrome2, true);
    pixels.setSamplesPerPixel(1, true);
    pixels.setBitsAllocated(bits, true);
    pixels.setBitsStored(bits, true);
    pixels.setHighBit(static_cast<unsigned short>(bits - 1), true);
    const bool signedSamples = ImageDatasetOps::isSignedIntegerType(typeId) && !shiftsToUnsigned(typeId, samples);
    pixels.setPixelRepresentation(signedSamples ? 1 : 0, true);
    return true;
}

bool writeRgbImagePixelDescription(DcmItem* item, unsigned short rows, unsigned short columns)
{
    ImagePixelModule pixels(item);
    pixels.setRows(rows, true);
    pixels.setColumns(columns, true);
    pixels.setPhotometricInterpretation(Rgb, true);
    pixels.setSamplesPerPixel(3, true);
    // Configuration 0 means interleaved colours, red, green and blue of one pixel before the next
    // pixel, so the samples added later have to lie in that order.
    pixels.setPlanarConfiguration(0, true);
    pixels.setBitsAllocated(8, true);
    pixels.setBitsStored(8, true);
    pixels.setHighBit(7, true);
    pixels.setPixelRepresentation(0, true);
    return true;
}

bool writePixelData(QStringList& messages, const vorl::ImageDataset* dataset, DcmItem* item, long slice)
{
    return writePixelData(messages, dataset, item, slice, SignedSamples::AsStored);
}

// A negative slice writes the whole volume, any other just that slice. The pixel description has
// to be in the item before this call, and `samples` has to be the value it was written with.
bool writePixelData(QStringList& messages, const vorl::ImageDataset* dataset, DcmItem* item, long slice,
                    SignedSamples samples)
{
    // A null dataset is given TYPE_NONE, so the type test can be made without dereferencing it.
    const int typeId = dataset ? dataset->type_id() : vorl::TYPE_NONE;
    if (!isExportableType(typeId)) {
        messages << exportText("Datatype (%1) is not supported by DICOM.").arg(ImageDatasetOps::typeDisplayName(typeId));
        return false;
    }
    const std::size_t* d = dataset->dimensions();
    const std::uint64_t perSlice = std::uint64_t(d[0]) * d[1];
    const std::uint64_t count = slice < 0 ? perSlice * d[2] : perSlice;
    // A dataset without voxels succeeds here, and no pixel data element is written for it.
    if (count == 0)
        return true;
    if (!fitsDicom(messages, dataset, slice >= 0))
        return false;
    if (slice >= 0 && std::uint64_t(slice) >= d[2]) {
        messages << exportText("Slice %1 is outside the dataset.").arg(slice);
        return false;
    }
    // The voxels go straight from the dataset into the element: one copy;
    // packed mask bits are spread into bytes first, shifted samples copied.
    const std::size_t offset = slice < 0 ? 0 : std::size_t(slice) * perSlice;
    const bool shift = shiftsToUnsigned(typeId, samples);
    // Both buffers live outside the lambda because the pointer it returns may point into them and
    // is read after the lambda has ended.
    std::vector<std::uint8_t> bytesOfBits;
    std::vector<std::uint16_t> shiftedWords;
    const void* first = ImageDatasetOps::dispatchVoxelType(typeId, static_cast<const void*>(nullptr), [&](auto tag) {
        using T = typename decltype(tag)::type;
        const auto& typed = static_cast<const vorl::TImageDataset<T, 3>&>(*dataset);
        // Without a block `first` stays null, no element is looked up, and the call ends in the
        // failure message below.
        if (typed.blocks.empty())
            return static_cast<const void*>(nullptr);
        if constexpr (std::is_same<T, bool>::value) {
            // The offset counts bits here, and a slice need not begin on a byte boundary: slice 1
            // of a 10 x 10 mask begins at bit 100. So packed voxels cannot be handed over by
            // pointer as the other types are.
            bytesOfBits.resize(std::size_t(count));
            vorl::detail::readBits(vorl::detail::bitWords(typed.blocks.front().voxels), offset, std::size_t(count),
                                   bytesOfBits.data());
            return static_cast<const void*>(bytesOfBits.data());
        } else if constexpr (std::is_same<T, signed char>::value || std::is_same<T, short>::value) {
            // The voxels of the first block are taken to lie slice after slice, and the offset
            // counts voxels, not bytes: slice 3 of a 512 x 512 stack begins at voxel 786432.
            const T* voxels = typed.blocks.front().voxels.data() + offset;
            if (!shift)
                return static_cast<const void*>(voxels);
            if constexpr (sizeof(T) == 1) {
                bytesOfBits.resize(std::size_t(count));
                // Working on the unsigned bit pattern avoids signed overflow: -1 is 0xFF and
                // becomes 0x7F, which is 127.
                for (std::size_t i = 0; i < bytesOfBits.size(); ++i)
                    bytesOfBits[i] = std::uint8_t(std::uint8_t(voxels[i]) ^ 0x80u);
                return static_cast<const void*>(bytesOfBits.data());
            } else {
                shiftedWords.resize(std::size_t(count));
                // The same in 16 bits: -1000 is 0xFC18 and becomes 0x7C18, which is 31768, or
                // -1000 + 32768.
                for (std::size_t i = 0; i < shiftedWords.size(); ++i)
                    shiftedWords[i] = std::uint16_t(std::uint16_t(voxels[i]) ^ 0x8000u);
                return static_cast<const void*>(shiftedWords.data());
            }
        } else {
            return static_cast<const void*>(typed.blocks.front().voxels.data() + offset);
        }
    });
    const int bytes = sampleBytes(typeId);
    DcmElement* element = nullptr;
    if (first) {
        ImagePixelModule(item).setPixelData(first, true);
        item->findAndGetElement(DCM_PixelData, element);
    }
    // setPixelData sizes the element from the item's attributes and writes
    // nothing when they disagree with the voxels: that must not pass.
    // An odd number of bytes is padded to an even length.
    const std::uint64_t expected = count * std::uint64_t(bytes);
    // A 3 x 3 slice of bytes, for example, is 9 bytes long and has to give an element of 10.
    if (!element || std::uint64_t(element->getLength()) != expected + (expected % 2)) {
        messages << exportText("Failed to write the pixel data.");
        return false;
    }
    return true;
}

QString sliceFileName(const QString& fileName, std::size_t slice, std::size_t count)
{
    // The number is padded to the digits of the count, so that sorting by name keeps slice order:
    // slice 7 of 120 in "scan.dcm" goes to "scan_007.dcm". Names count from 0, while the Instance
    // Number written in the file counts from 1.
    const int width = QString::number(qulonglong(count)).size();
    const QString stem =
        fileName.endsWith(QLatin1String(".dcm"), Qt::CaseInsensitive) ? fileName.left(fileName.size() - 4) : fileName;
    // Only the suffix goes through arg(); a percent sign in the user's file name is therefore not
    // taken for a placeholder.
    return stem + QStringLiteral("_%1.dcm").arg(qulonglong(slice), width, 10, QLatin1Char('0'));
}

bool buildMultiFrameDataset(QStringList& messages, const vorl::ImageDataset* dataset,
                            const std::shared_ptr<DcmItem>& header, DcmItem* target, ExportedData what)
{
    return buildMultiFrameDataset(messages, dataset, header, target, what, SignedSamples::ShiftedToUnsigned);
}

bool buildMultiFrameDataset(QStringList& messages, const vorl::ImageDataset* dataset,
                            const std::shared_ptr<DcmItem>& header, DcmItem* target, ExportedData what,
                            SignedSamples samples)
{
    if (!dataset || !target) {
        messages << exportText("Invalid datatype for DICOM export!");
        return false;
    }
    // The initial value is not used: secondaryCaptureTypeOf either sets it or the function
    // returns.
    SecondaryCaptureType type = SingleBit;
    if (!secondaryCaptureTypeOf(dataset->type_id(), type)) {
        messages << exportText("Invalid datatype for DICOM export!");
        return false;
    }
    if (!fitsDicom(messages, dataset, false))
        return false;
    if (header) {
        OFString sopClass;
        // For an image, a template that is itself a multi-frame Secondary Capture is copied
        // without the filter for foreign classes, since its attributes suit the new object.
        const bool own = header->findAndGetOFString(DCM_SOPClassUID, sopClass).good() &&
                         isMultiFrameSecondaryCapture(sopClass);
        copyTemplate(*header, target, own, what);
    }
    // The class follows the voxels, also over an older export of ours; an
    // older spacing between slices would override the thickness written now.
    target->findAndDeleteElement(DCM_SOPClassUID);
    target->findAndDeleteElement(DCM_SpacingBetweenSlices);
    if (!writeSecondaryCaptureIdentity(type, target, messages))
        return false;
    writeImagePlane(messages, target, dataset->worldEmbedding, -1);
    const double slope = dataset->modalityLut.getSlope();
    // The intercept drops by the shift times the slope, because readers multiply the stored value
    // first. With slope 2 and intercept -1024 a 16-bit voxel of -1000 means -3024; it is stored as
    // 31768, the intercept becomes -66560, and 31768 * 2 - 66560 is -3024 again.
    const double shift = shiftsToUnsigned(dataset->type_id(), samples) ? signShift(dataset->type_id()) : 0.0;
    writeRescale(messages, target, dataset->modalityLut.getIntercept() - shift * slope, slope);
    writeFrameAttributes(target, long(dataset->dimensions()[2]));
    // writeFrameAttributes writes no pointer or page vector for a single frame, so those of a
    // multi-frame template would remain and describe frames that are not there.
    if (dataset->dimensions()[2] == 1) {
        target->findAndDeleteElement(DCM_FrameIncrementPointer);
        target->findAndDeleteElement(DCM_PageNumberVector);
    }
    writeImagePixelDescription(messages, dataset, target, samples);
    GeneralSeriesModule(target, Keep).setModality(QStringLiteral("OT"), false);
    if (what == ExportedData::Mask)
        markAsMask(target);
    // The export is a new object in a series of its own; under the template's instance UID it
    // would pass for the template itself.
    insertNewSopInstanceUid(target);
    insertNewSeriesInstanceUid(target);
    // This comes last because setPixelData relies on the description written above.
    return writePixelData(messages, dataset, target, -1, samples);
}

bool exportDatasetToFile(QStringList& messages, const QString& fileName, const vorl::ImageDataset* dataset,
                         const std::shared_ptr<DcmItem>& header, ExportedData what)
{
    DcmFileFormat file;
    if (!buildMultiFrameDataset(messages, dataset, header, file.getDataset(), what))
        return false;
    stampImplementationIdentity(file);
    // Set inside the lambda. If writeFile fails although no DICOM error was recorded, this is
    // still good, and the message says the file cannot be created instead of printing a success
    // text.
    OFCondition status = EC_Normal;
    const bool written = vorl::AtomicFileWrite::writeFile(
        QFile::encodeName(fileName).toStdString(), [&](const std::string& temporary) {
            status = saveFileFormat(file, temporary, true);
            return status.good();
        });
    if (!written) {
        messages << exportText("Error (%1) writing DICOM to file '%2'.")
                        .arg(QString::fromLatin1(status.good() ? "cannot create file" : status.text()), fileName);
        return false;
    }
    return true;
}

bool exportDatasetToStream(QStringList& messages, std::ostream& stream, const vorl::ImageDataset* dataset,
                           const std::shared_ptr<DcmItem>& header)
{
    DcmFileFormat file;
    // Unlike the file export, the stream keeps signed voxels signed: Pixel Representation is 1 for
    // them and the intercept stays the dataset's own.
    if (!buildMultiFrameDataset(messages, dataset, header, file.getDataset(), ExportedData::Image,
                                SignedSamples::AsStored))
        return false;
    const OFCondition status = writeFileFormat(file, stream, false);
    // The stream is tested as well as the status, so an error recorded only in the stream's state
    // also fails the export.
    if (status.bad() || !stream.good()) {
        messages << exportText("Failed to write DCM file to stream.");
        return false;
    }
    return true;
}

bool exportDatasetToSliceFiles(QStringList& messages, const QString& fileName, const vorl::ImageDataset* dataset,
                               const std::shared_ptr<DcmItem>& header, ExportedData what)
{
    if (!dataset)
        return false;
    // Refused before any file is made.
    if (!isExportableType(dataset->type_id())) {
        messages << exportText("Datatype (%1) is not supported by DICOM.")
                        .arg(ImageDatasetOps::typeDisplayName(dataset->type_id()));
        return false;
    }
    if (!fitsDicom(messages, dataset, true))
        return false;
    // One file format serves all slices: what they share is written once here, and the loop
    // replaces what differs before each save.
    DcmFileFormat file;
    DcmDataset* item = file.getDataset();
    const bool keepClass = header && slicesKeepClassOf(*header, dataset, what);
    if (header) {
        OFString sopClass;
        header->findAndGetOFString(DCM_SOPClassUID, sopClass);
        copyTemplate(*header, item, keepClass || sopClass == UID_SecondaryCaptureImageStorage, what);
    }
    // A location taken from one slice of the template is wrong for the others.
    item->findAndDeleteElement(DCM_SliceLocation);
    stampImplementationIdentity(file);
    // When the class is kept this points into `kept`, which therefore has to outlive its use by
    // the module below and must not change meanwhile.
    const char* sopClass = UID_SecondaryCaptureImageStorage;
    OFString kept;
    if (keepClass && item->findAndGetOFString(DCM_SOPClassUID, kept).good())
        sopClass = kept.c_str();
    // The template's Type 2 attributes, or the empty defaults of the class.
    SOPCommonModule sop(item, sopClass, !keepClass);
    sop.insertDefaults();
    // Capture date, time and conversion type belong to Secondary Captures; an object that keeps
    // the class of its template does not get them.
    if (!keepClass) {
        const QDateTime now = QDateTime::currentDateTime();
        SCImageModule capture(item);
        capture.setDateOfSecondaryCapture(now.date(), false);
        capture.setTimeOfSecondaryCapture(now.time(), false);
        SCEquipmentModule(item).setConversionType(SYN, false);
    }
    // The intercept is not lowered here, since the slices are written as stored: the calls to
    // writeImagePixelDescription and writePixelData in this function leave out the shift.
    writeRescale(messages, item, dataset->modalityLut.getIntercept(), dataset->modalityLut.getSlope());
    writeImagePixelDescription(messages, dataset, item);
    GeneralSeriesModule(item, Keep).setModality(QStringLiteral("OT"), false);
    if (what == ExportedData::Mask)
        markAsMask(item);
    // Made once, before the loop, so that all slices share one series; the instance UID is renewed
    // for each slice.
    insertNewSeriesInstanceUid(item);

    const std::size_t z = dataset->dimensions()[2];
    std::vector<std::string> targets;
    targets.reserve(z);
    // Entry i belongs to slice i, and the loop below asks for the temporary name by the same
    // index.
    for (std::size_t i = 0; i < z; ++i)
        targets.push_back(QFile::encodeName(sliceFileName(fileName, i, z)).toStdString());
    BesideFileSet files(targets);
    for (std::size_t i = 0; i < z; ++i) {
        // An attribute that varies from slice to slice has to be set inside this loop, or each
        // file would repeat the value of the one before.
        writeImagePlane(messages, item, dataset->worldEmbedding, long(i));
        if (!writePixelData(messages, dataset, item, long(i)))
            return false;
        insertNewSopInstanceUid(item);
        // Each slice its own number in slice order: one taken over from the
        // template would give the whole stack the same, which viewers and
        // archives order by.
        item->putAndInsertString(DCM_InstanceNumber, std::to_string(i + 1).c_str());
        const std::string temporary = files.temporary(i);
        // An empty name means there is no temporary file to write to; it is reported as an invalid
        // file name without trying to save.
        const OFCondition status = temporary.empty() ? OFCondition(EC_InvalidFilename) : saveFileFormat(file, temporary, true);
        if (status.bad()) {
            messages << exportText("Error (%1) writing DICOM to file '%2'.")
                            .arg(QString::fromLatin1(status.text()), sliceFileName(fileName, i, z));
            return false;
        }
    }
    int error = 0;
    // Reached only after every slice has been saved under its temporary name; a failure in the
    // loop returns before any commit.
    if (!files.commit(&error)) {
        messages << exportText("Error (%1) writing DICOM to file '%2'.")
                        .arg(QString::fromLocal8Bit(std::strerror(error)), fileName);
        return false;
    }
    return true;
}

}  // namespace dcm
