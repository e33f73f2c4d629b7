/*
 * Implements typed views of one DcmItem, grouped by DICOM module: getters read through the
 * DicomModule helpers, setters encode a value and write it with a replace flag, and
 * hasRequiredAttributes tests what must be present. SOPCommonModule ties them together: its class
 * UID decides which modules modules() builds, and insertDefaults runs over that list. The modules
 * work on the same item, so what one writes another can read; setPixelData relies on this and
 * needs the image geometry written first. The last part stores project data in private elements,
 * bypassing the helpers.
 */
#include "dicom/ModuleClasses.h"

#include <cstring>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcvrat.h>
#include <dcmtk/dcmdata/dcvrobow.h>

namespace dcm {

namespace {

// Element 0010 of an odd group names the owner of elements 1000 to 10FF in that group, so the
// three data elements here belong to the creator written by setPrivateCreator. Changing one of
// these numbers makes the elements in existing files unreachable.
const DcmTagKey QvnPrivateCreator(0x0009, 0x0010);
const DcmTagKey QvnProjectData(0x0009, 0x1001);
const DcmTagKey QvnProjectDataSize(0x0009, 0x1002);
const DcmTagKey QvnArchiveText(0x0009, 0x1003);

// A private element with an explicit VR, inserted or replacing.
bool putPrivate(DcmItem* item, const DcmTagKey& key, DcmEVR vr, const QByteArray& bytes, bool replace)
{
    if (!item)
        return false;
    // The VR is given explicitly because a private tag may not be in DCMTK's dictionary, which
    // would otherwise supply it.
    DcmTag tag(key, vr);
    if (vr == EVR_LO || vr == EVR_LT)
        return item->putAndInsertString(tag, bytes.constData(), static_cast<Uint32>(bytes.size()), replace).good();
    // The item owns the element only after a successful insert. When filling or inserting fails,
    // for instance because the tag exists and replace is false, the element still belongs to this
    // function and is deleted here.
    auto* element = new DcmOtherByteOtherWord(tag);
    if (element->putUint8Array(reinterpret_cast<const Uint8*>(bytes.constData()),
                               static_cast<unsigned long>(bytes.size()))
            .bad() ||
        item->insert(element, replace).bad()) {
        delete element;
        return false;
    }
    return true;
}

// Lends the element's own bytes without copying them. The outputs are a result only when it
// returns true; an element of length zero succeeds with a null pointer and count 0, so callers
// must test the pointer before reading. Nested sequences are not searched.
bool rawBytes(DcmItem* item, const DcmTagKey& key, const Uint8*& bytes, unsigned long& count)
{
    DcmElement* element = nullptr;
    Uint8* b = nullptr;
    if (!item || item->findAndGetElement(key, element, OFFalse).bad() || !element)
        return false;
    count = element->getLength();
    if (count && (element->getUint8Array(b).bad() || !b))
        return false;
    bytes = b;
    return true;
}

}  // namespace

// Patient

void PatientModule::insertDefaults()
{
    // These elements may be empty but have to exist, so they are written without values where
    // nothing is known. Replace is false because defaults must not displace real patient data.
    putBytes(DCM_PatientName, encodePersonName(PersonName()), false);
    putBytes(DCM_PatientID, QByteArray(), false);
    putBytes(DCM_PatientBirthDate, QByteArray(), false);
    putBytes(DCM_PatientSex, patientSexCode(PatientSex::Unspecified).toLatin1(), false);
}

PersonName PatientModule::getPatientName() const { return readPersonName(DCM_PatientName); }
QString PatientModule::getPatientId() const { return readText(DCM_PatientID); }
QDate PatientModule::getBirthDate() const { return readDate(DCM_PatientBirthDate); }
// The stored code is turned into the enum here, while insertDefaults uses patientSexCode for the
// opposite direction; the two mappings have to agree.
PatientSex PatientModule::getPatientSex() const { return patientSexFromCode(readText(DCM_PatientSex)); }
float PatientModule::getPatientSize() const { return readFloat(DCM_PatientSize); }
float PatientModule::getPatientWeight() const { return readFloat(DCM_PatientWeight); }
QString PatientModule::getPatientComments() const { return readText(DCM_PatientComments); }

// Reports whether the write succeeded, as setPatientId does; the birth date and comments setters
// drop that result.
bool PatientModule::setPatientName(const PersonName& name, bool replace)
{
    return putBytes(DCM_PatientName, encodePersonName(name), replace);
}

bool PatientModule::setPatientId(const QString& id, bool replace)
{
    return putBytes(DCM_PatientID, encodeLongString(id), replace);
}

void PatientModule::setBirthDate(const QDate& date, bool replace) { putDate(DCM_PatientBirthDate, date, replace); }

void PatientModule::setPatientComments(const QString& text, bool replace)
{
    putBytes(DCM_PatientComments, encodeLongText(text), replace);
}

// General Study

GeneralStudyModule::GeneralStudyModule(DcmItem* item, UidCreation creation) : DicomModule(item)
{
    // Only Create asks for a new UID. With another value the constructor leaves the item alone,
    // which is what a reader of an existing study needs.
    if (creation == Create)
        insertNewUid(DCM_StudyInstanceUID);
}

bool GeneralStudyModule::hasRequiredAttributes() const { return present(DCM_StudyInstanceUID); }

void GeneralStudyModule::insertDefaults()
{
    // Present but empty is valid for these attributes, so hasRequiredAttributes tests the study
    // UID alone.
    for (const DcmTagKey& t : {DCM_StudyDate, DCM_StudyTime, DCM_ReferringPhysicianName, DCM_AccessionNumber,
                               DCM_StudyID})
        putBytes(t, QByteArray(), false);
}

// Studies use the branch .1.2, series .1.3 and instances .1.4, which keeps the UIDs of the three
// levels apart under their common root.
std::string GeneralStudyModule::newUid() const { return uidUnder(".1.2"); }
QString GeneralStudyModule::getStudyInstanceUid() const { return readText(DCM_StudyInstanceUID); }
QDate GeneralStudyModule::getStudyDate() const { return readDate(DCM_StudyDate); }
QTime GeneralStudyModule::getStudyTime() const { return readTime(DCM_StudyTime); }
PersonName GeneralStudyModule::getReferringPhysicianName() const
{
    return readPersonName(DCM_ReferringPhysicianName);
}
QString GeneralStudyModule::getStudyId() const { return readText(DCM_StudyID); }
QString GeneralStudyModule::getStudyDescription() const { return readText(DCM_StudyDescription); }
void GeneralStudyModule::setStudyDate(const QDate& date, bool replace) { putDate(DCM_StudyDate, date, replace); }
void GeneralStudyModule::setStudyTime(const QTime& time, bool replace) { putTime(DCM_StudyTime, time, replace); }
void GeneralStudyModule::setStudyId(const QString& id, bool replace)
{
    putBytes(DCM_StudyID, encodeShortString(id), replace);
}
void GeneralStudyModule::setStudyDescription(const QString& text, bool replace)
{
    putBytes(DCM_StudyDescription, encodeLongString(text), replace);
}

// General Series

GeneralSeriesModule::GeneralSeriesModule(DcmItem* item, UidCreation creation) : DicomModule(item)
{
    if (creation == Create)
        insertNewUid(DCM_SeriesInstanceUID);
}

bool GeneralSeriesModule::hasRequiredAttributes() const { return allPresent({DCM_Modality, DCM_SeriesInstanceUID}); }
void GeneralSeriesModule::insertDefaults() { putBytes(DCM_SeriesNumber, "0", false); }
std::string GeneralSeriesModule::newUid() const { return uidUnder(".1.3"); }
QString GeneralSeriesModule::getModality() const { return readText(DCM_Modality); }
QString GeneralSeriesModule::getSeriesInstanceUid() const { return readText(DCM_SeriesInstanceUID); }
QStringList GeneralSeriesModule::getScanningSequence() const { return readTexts(DCM_ScanningSequence); }
QStringList GeneralSeriesModule::getSequenceVariant() const { return readTexts(DCM_SequenceVariant); }

// Builds a key from descriptive attributes for a series without a usable UID; nothing is written
// to the item. Modality CT, number 3 and description Chest, with no date or time, give
// no_UID\CT\3\Chest. Two series that agree in all these attributes get the same key, and one with
// none of them gets plain no_UID.
QString GeneralSeriesModule::getSubstituteSeriesUid() const
{
    QString uid = QStringLiteral("no_UID");
    auto add = [&uid](const QString& part) {
        // An empty part is left out together with its separator, so a part's place in the key does
        // not tell which attribute it came from.
        if (!part.isEmpty())
            uid += QLatin1Char('\\') + part;
    };
    add(getModality());
    add(readText(DCM_SeriesNumber));
    const QDate date = readDate(DCM_SeriesDate);
    if (date.isValid())
        add(date.toString(QStringLiteral("yyyyMMdd")));
    const QTime time = readTime(DCM_SeriesTime);
    // Milliseconds are always written, so 09:30:05 becomes 093005.000; series started within the
    // same second can still differ.
    if (time.isValid())
        add(time.toString(QStringLiteral("HHmmss.zzz")));
    add(readText(DCM_SeriesDescription));
    return uid;
}

void GeneralSeriesModule::setModality(const QString& modality, bool replace)
{
    // Modality is a code string, which DICOM limits to 16 characters; anything longer is cut
    // before encoding.
    putBytes(DCM_Modality, modality.left(16).toLatin1(), replace);
}
void GeneralSeriesModule::setSeriesDate(const QDate& date, bool replace) { putDate(DCM_SeriesDate, date, replace); }
void GeneralSeriesModule::setSeriesTime(const QTime& time, bool replace) { putTime(DCM_SeriesTime, time, replace); }
void GeneralSeriesModule::setSeriesNumber(int number, bool replace) { putInteger(DCM_SeriesNumber, number, replace); }
void GeneralSeriesModule::setSeriesDescription(const QString& text, bool replace)
{
    putBytes(DCM_SeriesDescription, encodeLongString(text), replace);
}
void GeneralSeriesModule::setOperatorsName(const PersonName& name, bool replace)
{
    putBytes(DCM_OperatorsName, encodePersonName(name), replace);
}

// Frame of Reference

FrameOfReferenceModule::FrameOfReferenceModule(DcmItem* item, UidCreation creation) : DicomModule(item)
{
    if (creation == Create)
        insertNewUid(DCM_FrameOfReferenceUID);
}

bool FrameOfReferenceModule::hasRequiredAttributes() const { return present(DCM_FrameOfReferenceUID); }
// The indicator may be empty but must exist; the UID is the only attribute the check above asks
// for.
void FrameOfReferenceModule::insertDefaults() { putBytes(DCM_PositionReferenceIndicator, QByteArray(), false); }
QString FrameOfReferenceModule::getFrameOfReferenceUid() const { return readText(DCM_FrameOfReferenceUID); }

// Equipment

void GeneralEquipmentModule::insertDefaults() { putBytes(DCM_Manufacturer, QByteArray(), false); }
QString GeneralEquipmentModule::getInstitutionName() const { return readText(DCM_InstitutionName); }
void GeneralEquipmentModule::setInstitutionName(const QString& name, bool replace)
{
    putBytes(DCM_InstitutionName, encodeLongString(name), replace);
}

bool SCEquipmentModule::hasRequiredAttributes() const { return present(DCM_ConversionType); }
void SCEquipmentModule::setConversionType(ConversionType value, bool replace)
{
    putBytes(DCM_ConversionType, conversionTypeTerm(value), replace);
}

// General Image

void GeneralImageModule::insertDefaults()
{
    putBytes(DCM_InstanceNumber, "0", false);
    // The literal is a single backslash, DICOM's value separator, so this stores two empty values:
    // the row and the column direction, both unknown.
    putBytes(DCM_PatientOrientation, "\\", false);
    putBytes(DCM_ContentDate, QByteArray(), false);
    putBytes(DCM_ContentTime, QByteArray(), false);
}

QDate GeneralImageModule::getAcquisitionDate() const { return readDate(DCM_AcquisitionDate); }
QTime GeneralImageModule::getAcquisitionTime() const { return readTime(DCM_AcquisitionTime); }
void GeneralImageModule::setPatientOrientation(const QString& row, const QString& column, bool replace)
{
    // The two directions are joined before encoding, so row L and column P are stored as the two
    // values L\P.
    putBytes(DCM_PatientOrientation, Dcm2Qt::encode(row + QLatin1Char('\\') + column, getter().codecs(), 0), replace);
}

// Image Pixel

bool ImagePixelModule::hasRequiredAttributes() const
{
    bool ok = allPresent({DCM_SamplesPerPixel, DCM_PhotometricInterpretation, DCM_Rows, DCM_Columns,
                          DCM_BitsAllocated, DCM_BitsStored, DCM_HighBit, DCM_PixelRepresentation});
    // The aspect ratio matters only when no physical spacing is known; any one of the three
    // spacings makes it unnecessary.
    if (!present(DCM_PixelSpacing) && !present(DCM_ImagerPixelSpacing) && !present(DCM_NominalScannedPixelSpacing))
        ok = ok && present(DCM_PixelAspectRatio);
    const AttributeResult<unsigned short> samples = getter().getValue<unsigned short>(3, DCM_SamplesPerPixel, 0);
    // Planar configuration says whether colour samples are interleaved or stored plane by plane,
    // which has no meaning for a single sample per pixel.
    if (samples.hasValue && samples.value > 1)
        ok = ok && present(DCM_PlanarConfiguration);
    // A provider URL points to pixels kept elsewhere and so takes the place of embedded pixel
    // data.
    if (!present(DCM_PixelDataProviderURL))
        ok = ok && present(DCM_PixelData);
    return ok;
}

void ImagePixelModule::setSamplesPerPixel(unsigned short v, bool r) { putUs(DCM_SamplesPerPixel, v, r); }
void ImagePixelModule::setPhotometricInterpretation(PhotometricInterpretation v, bool r)
{
    putBytes(DCM_PhotometricInterpretation, photometricTerm(v), r);
}
void ImagePixelModule::setRows(unsigned short v, bool r) { putUs(DCM_Rows, v, r); }
void ImagePixelModule::setColumns(unsigned short v, bool r) { putUs(DCM_Columns, v, r); }
void ImagePixelModule::setBitsAllocated(unsigned short v, bool r) { putUs(DCM_BitsAllocated, v, r); }
void ImagePixelModule::setBitsStored(unsigned short v, bool r) { putUs(DCM_BitsStored, v, r); }
void ImagePixelModule::setHighBit(unsigned short v, bool r) { putUs(DCM_HighBit, v, r); }
void ImagePixelModule::setPixelRepresentation(unsigned short v, bool r) { putUs(DCM_PixelRepresentation, v, r); }
void ImagePixelModule::setPlanarConfiguration(unsigned short v, bool r) { putUs(DCM_PlanarConfiguration, v, r); }

// Takes the size of the buffer from the item, not from the caller: bits allocated, rows, columns
// and samples per pixel must already be set, and number of frames too for a multi-frame image. If
// one of the required values is missing, or samples is null, the method returns without touching
// the pixel data and without reporting it.
void ImagePixelModule::setPixelData(const void* samples, bool replace)
{
    DcmItem* d = item();
    Uint16 bits = 0, rows = 0, columns = 0;
    Sint32 spp = 0;
    if (!d || !samples || d->findAndGetUint16(DCM_BitsAllocated, bits).bad() ||
        d->findAndGetUint16(DCM_Rows, rows).bad() || d->findAndGetUint16(DCM_Columns, columns).bad() ||
        getter().getValue<int>(1, DCM_SamplesPerPixel, 0).failed || !present(DCM_SamplesPerPixel))
        return;
    spp = getter().getValue<int>(1, DCM_SamplesPerPixel, 0).value;
    // An item without a frame count is a single-frame image. A text that does not start with a
    // number parses as 0, which makes the sample count 0.
    long frames = 1;
    OFString text;
    if (d->findAndGetOFString(DCM_NumberOfFrames, text).good())
        frames = std::strtol(text.c_str(), nullptr, 10);
    // Counts samples, not bytes: 512 x 512 pixels, 10 frames and 1 sample per pixel give 2621440.
    // Zero or negative factors become 0, so they cannot wrap to a huge unsigned count.
    const unsigned long long count = (unsigned long long)columns * rows * (frames > 0 ? frames : 0) *
                                     (spp > 0 ? spp : 0);
    // The limit is 2147483647 samples. At two bytes each that is 4294967294 bytes, the largest
    // even length a 32-bit length field can hold, since 0xFFFFFFFF means undefined length. The
    // same limit is applied to 8-bit samples.
    if (count > 0xFFFFFFFEull / 2)
        return;
    // DCMTK copies the samples, so the caller keeps its buffer, which must hold the full count of
    // bytes or of 16-bit words in the machine's byte order. Other bit depths write nothing.
    if (bits == 8)
        d->putAndInsertUint8Array(DCM_PixelData, static_cast<const Uint8*>(samples), static_cast<unsigned long>(count),
                                  replace);
    else if (bits == 16)
        d->putAndInsertUint16Array(DCM_PixelData, static_cast<const Uint16*>(samples),
                                   static_cast<unsigned long>(count), replace);
}

// Image Plane

bool ImagePlaneModule::hasRequiredAttributes() const
{
    return allPresent({DCM_PixelSpacing, DCM_ImageOrientationPatient, DCM_ImagePositionPatient});
}
void ImagePlaneModule::insertDefaults() { putBytes(DCM_SliceThickness, formatDecimalString(0.0), false); }
QString ImagePlaneModule::getImageOrientation() const
{
    return getter().getStringArray(3, DCM_ImageOrientationPatient).value;
}
void ImagePlaneModule::setPixelSpacing(double rowSpacing, double columnSpacing, bool replace)
{
    // DICOM puts the distance between rows first, that is the vertical spacing, then the distance
    // between columns. Swapping them goes unnoticed on square pixels and distorts all others.
    const double v[2] = {rowSpacing, columnSpacing};
    putDecimal(DCM_PixelSpacing, v, 2, replace);
}
void ImagePlaneModule::setSliceThickness(double t, bool replace) { putDecimal(DCM_SliceThickness, &t, 1, replace); }
void ImagePlaneModule::setImagePosition(double x, double y, double z, bool replace)
{
    const double v[3] = {x, y, z};
    putDecimal(DCM_ImagePositionPatient, v, 3, replace);
}
// Expects the x, y, z cosines of the row direction followed by those of the column direction; an
// axial slice is 1, 0, 0, 0, 1, 0. The parameter is a plain pointer, so the caller must supply six
// values.
void ImagePlaneModule::setImageOrientation(const double directions[6], bool replace)
{
    putDecimal(DCM_ImageOrientationPatient, directions, 6, replace);
}

// CT Image

bool CTImageModule::hasRequiredAttributes() const
{
    return allPresent({DCM_ImageType, DCM_RescaleSlope, DCM_RescaleIntercept});
}
void CTImageModule::insertDefaults()
{
    // Rescale slope and intercept are required above but get no default here: the caller has to
    // set them, because only it knows how stored values map to Hounsfield units.
    putBytes(DCM_RescaleType, "HU", false);
    putBytes(DCM_KVP, formatDecimalString(0.0), false);
    putBytes(DCM_AcquisitionNumber, "0", false);
}
QStringList CTImageModule::getImageType() const { return readTexts(DCM_ImageType); }

// Secondary capture image

void SCImageModule::setDateOfSecondaryCapture(const QDate& d, bool r) { putDate(DCM_DateOfSecondaryCapture, d, r); }
void SCImageModule::setTimeOfSecondaryCapture(const QTime& t, bool r) { putTime(DCM_TimeOfSecondaryCapture, t, r); }

// Multi-frame

bool MultiFrameModule::hasRequiredAttributes() const
{
    return allPresent({DCM_NumberOfFrames, DCM_FrameIncrementPointer});
}
void MultiFrameModule::setNumberOfFrames(int frames, bool replace) { putInteger(DCM_NumberOfFrames, frames, replace); }
// The value stored is itself a tag, naming the attribute by which frames advance. When it names
// one of the vectors known to SCMultiFrameVectorModule, that vector has to be written as well, for
// example with setPageNumberVector.
void MultiFrameModule::setFrameIncrementPointer(const DcmTagKey& tag, bool replace)
{
    if (item())
        item()->putAndInsertTagKey(DCM_FrameIncrementPointer, tag, 0, replace);
}

bool SCMultiFrameImageModule::hasRequiredAttributes() const
{
    bool ok = present(DCM_BurnedInAnnotation);
    const AttributeResult<QString> photometric = getter().getValue<QString>(3, DCM_PhotometricInterpretation, {});
    const AttributeResult<unsigned short> stored = getter().getValue<unsigned short>(3, DCM_BitsStored, 0);
    // Only greyscale with at least two bits needs the LUT shape and rescale values. An 8-bit
    // MONOCHROME2 image must have them; a single-bit one passes with the burned-in annotation
    // alone.
    if (photometric.hasValue && photometric.value == QLatin1String("MONOCHROME2") && stored.hasValue &&
        stored.value >= 2)
        ok = ok && allPresent({DCM_PresentationLUTShape, DCM_RescaleSlope, DCM_RescaleIntercept, DCM_RescaleType});
    return ok;
}
void SCMultiFrameImageModule::setBurnedInAnnotation(bool burnedIn, bool replace)
{
    putBytes(DCM_BurnedInAnnotation, burnedIn ? "YES" : "NO", replace);
}
void SCMultiFrameImageModule::setPresentationLutShape(PresentationLutShape shape, bool replace)
{
    putBytes(DCM_PresentationLUTShape, presentationLutShapeTerm(shape), replace);
}

// Requires just the vectors that the frame increment pointer refers to. Without a pointer there is
// nothing to require and the check passes; demanding the pointer itself is left to
// MultiFrameModule.
bool SCMultiFrameVectorModule::hasRequiredAttributes() const
{
    DcmElement* pointer = nullptr;
    if (!item() || item()->findAndGetElement(DCM_FrameIncrementPointer, pointer, OFFalse).bad() || !pointer)
        return true;
    static const DcmTagKey vectors[] = {DCM_FrameTimeVector,          DCM_PageNumberVector,
                                        DCM_FrameLabelVector,         DCM_FramePrimaryAngleVector,
                                        DCM_FrameSecondaryAngleVector, DCM_SliceLocationVector,
                                        DCM_DisplayWindowLabelVector};
    bool ok = true;
    // The pointer may list several tags, so each value is looked up. A listed page number vector
    // that is absent makes the result false, while a tag outside the table has no effect on it.
    for (unsigned long i = 0; i < pointer->getVM(); ++i) {
        DcmTagKey listed;
        if (pointer->getTagVal(listed, i).bad())
            continue;
        for (const DcmTagKey& v : vectors) {
            if (listed == v)
                ok = ok && present(v);
        }
    }
    return ok;
}
void SCMultiFrameVectorModule::setPageNumberVector(const std::vector<int>& pages, bool replace)
{
    QByteArray text;
    // The separator goes before every entry but the first, so pages 1, 2, 3 become 1\2\3. An empty
    // list writes an empty value.
    for (std::size_t i = 0; i < pages.size(); ++i)
        text += (i ? "\\" : "") + formatIntegerString(pages[i]);
    putBytes(DCM_PageNumberVector, text, replace);
}

// Modality LUT

bool ModalityLUTModule::hasRequiredAttributes() const
{
    if (item() && item()->tagExists(DCM_ModalityLUTSequence, OFFalse))
        return true;
    return allPresent({DCM_RescaleSlope, DCM_RescaleIntercept, DCM_RescaleType});
}
void ModalityLUTModule::setRescaleIntercept(double v, bool r) { putDecimal(DCM_RescaleIntercept, &v, 1, r); }
void ModalityLUTModule::setRescaleSlope(double v, bool r) { putDecimal(DCM_RescaleSlope, &v, 1, r); }
void ModalityLUTModule::setRescaleType(RescaleType v, bool r) { putBytes(DCM_RescaleType, rescaleTypeTerm(v), r); }

// SOP Common

SOPCommonModule::SOPCommonModule(DcmItem* item, const char* sopClassUid, bool replace)
    : DicomModule(item), m_sopClassUid(sopClassUid)
{
    // Constructing this module already acts on the item: it asks for an instance UID and writes
    // the class UID. A null class UID is written as an empty value, and modules() treats it as an
    // unknown class.
    insertNewUid(DCM_SOPInstanceUID);
    putBytes(DCM_SOPClassUID, QByteArray(sopClassUid ? sopClassUid : ""), replace);
}

bool SOPCommonModule::hasRequiredAttributes() const { return allPresent({DCM_SOPClassUID, DCM_SOPInstanceUID}); }
std::string SOPCommonModule::newUid() const { return uidUnder(".1.4"); }

void SOPCommonModule::insertDefaults()
{
    // The modules are temporary, but they write straight into the shared item, so the defaults
    // outlive the list.
    for (const std::shared_ptr<DicomModule>& m : modules())
        m->insertDefaults();
}

// Builds the module list for the class UID given to the constructor; the UID stored in the item is
// not consulted. Although const, the call can change the item, because the study and series
// modules, and the frame of reference for CT, are constructed with Create.
// SCMultiFrameVectorModule and ModalityLUTModule are in no branch, so their checks do not run
// through this list.
std::list<std::shared_ptr<DicomModule>> SOPCommonModule::modules() const
{
    DcmItem* d = item();
    const QByteArray uid(m_sopClassUid ? m_sopClassUid : "");
    std::list<std::shared_ptr<DicomModule>> list;
    list.push_back(std::make_shared<PatientModule>(d));
    list.push_back(std::make_shared<GeneralStudyModule>(d, Create));
    list.push_back(std::make_shared<GeneralSeriesModule>(d, Create));
    // Of the classes told apart here, only CT has slices placed in patient space, hence the frame
    // of reference and image plane modules.
    if (uid == UID_CTImageStorage) {
        list.push_back(std::make_shared<FrameOfReferenceModule>(d, Create));
        list.push_back(std::make_shared<GeneralEquipmentModule>(d));
        list.push_back(std::make_shared<GeneralImageModule>(d));
        list.push_back(std::make_shared<ImagePlaneModule>(d));
        list.push_back(std::make_shared<ImagePixelModule>(d));
        list.push_back(std::make_shared<CTImageModule>(d));
    } else if (uid == UID_SecondaryCaptureImageStorage) {
        list.push_back(std::make_shared<SCEquipmentModule>(d));
        list.push_back(std::make_shared<GeneralImageModule>(d));
        list.push_back(std::make_shared<ImagePixelModule>(d));
        list.push_back(std::make_shared<SCImageModule>(d));
    } else if (uid == UID_MultiframeSingleBitSecondaryCaptureImageStorage ||
               uid == UID_MultiframeGrayscaleByteSecondaryCaptureImageStorage ||
               uid == UID_MultiframeGrayscaleWordSecondaryCaptureImageStorage) {
        list.push_back(std::make_shared<SCEquipmentModule>(d));
        list.push_back(std::make_shared<GeneralImageModule>(d));
        list.push_back(std::make_shared<ImagePixelModule>(d));
        list.push_back(std::make_shared<MultiFrameModule>(d));
        list.push_back(std::make_shared<SCMultiFrameImageModule>(d));
    } else {
        // Any other class gets the patient, study and series modules plus general image, with no
        // pixel or equipment defaults.
        list.push_back(std::make_shared<GeneralImageModule>(d));
    }
    return list;
}

// Project archive elements

void QvnDcmModule::setPrivateCreator(const QString& creator, bool replace)
{
    putPrivate(item(), QvnPrivateCreator, EVR_LO, encodeLongText(creator), replace);
}

void QvnDcmModule::setProjectData(const unsigned char* bytes, std::size_t count, bool replace)
{
    if (count > 0xFFFFFFFEull)
        return;
    // The wrapper does not copy the caller's bytes; putPrivate stores a copy in the element, so
    // they need to stay valid only until this call returns.
    putPrivate(item(), QvnProjectData, EVR_OB,
               QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<int>(count)), replace);
}

void QvnDcmModule::setProjectDataSize(std::uint32_t size, bool replace)
{
    // The size is stored as four separate bytes, lowest first, so its order depends neither on the
    // machine nor on the file's byte order. For example, 1000 is 0x3E8 and becomes E8 03 00 00.
    const char bytes[4] = {char(size & 0xff), char(size >> 8 & 0xff), char(size >> 16 & 0xff), char(size >> 24)};
    putPrivate(item(), QvnProjectDataSize, EVR_OB, QByteArray(bytes, 4), replace);
}

void QvnDcmModule::setArchiveText(const QString& text, bool replace)
{
    // Stored as Latin-1, which getArchiveText expects when reading; characters outside that set do
    // not survive the round trip.
    putPrivate(item(), QvnArchiveText, EVR_OB, text.toLatin1(), replace);
}

// The pointer handed out belongs to the element in the data set. It must not be freed, and it is
// no longer valid once the element is replaced or the item destroyed. On false the outputs keep
// their old values. The count is the stored length, including a padding byte added to an odd
// block.
bool QvnDcmModule::getProjectData(const unsigned char*& bytes, std::size_t& count) const
{
    const Uint8* b = nullptr;
    unsigned long n = 0;
    if (!rawBytes(item(), QvnProjectData, b, n))
        return false;
    bytes = b;
    count = n;
    return true;
}

bool QvnDcmModule::getProjectDataSize(std::uint32_t& size) const
{
    const Uint8* b = nullptr;
    unsigned long n = 0;
    if (rawBytes(item(), QvnProjectDataSize, b, n) && n == 4 && b)
        size = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return true;
}

QString QvnDcmModule::getArchiveText() const
{
    const Uint8* b = nullptr;
    unsigned long n = 0;
    // A missing element and an empty one both give a null string, so callers cannot tell them
    // apart.
    if (!rawBytes(item(), QvnArchiveText, b, n) || !b)
        return QString();
    // Odd texts carry DICOM's padding byte.
    while (n > 0 && b[n - 1] == 0)
        --n;
    return QString::fromLatin1(reinterpret_cast<const char*>(b), static_cast<int>(n));
}

}  // namespace dcm
