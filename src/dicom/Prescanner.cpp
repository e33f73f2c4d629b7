/*
 * Reads one DICOM file, or one item of a query answer, into a digest of patient, study and series
 * data with a validation outcome. For a file, prescan probes it, reads image, patient, study and
 * series attributes, completes the series key and then tries the rule sets from the most specific
 * to the most general. The steps build on each other: the rule set is chosen by the SOP class read
 * first, and the key is extended from what readSeries stored. Each early return hands back the
 * digest as far as it was filled. A query item goes through the same readers but is not validated.
 */
#include "dicom/Prescanner.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include "dicom/AttributeGetter.h"
#include "dicom/DicomProbe.h"
#include "dicom/ImageAttributes.h"
#include "dicom/QvnDcmModule.h"

namespace dcm {

namespace {

// Stands in for a missing SOP class, modality or photometric interpretation. PrescanMessages
// compares the last of these with the same literal.
const QString unknown = QStringLiteral("UNKNOWN");

// An absent attribute gives an empty string; `index` picks one value of a multi-valued attribute.
QString text(const AttributeGetter& g, const DcmTagKey& tag, unsigned long index = 0)
{
    return g.getValue<QString>(3, tag, QString(), index).value;
}

int integer(const AttributeGetter& g, const DcmTagKey& tag, int defaultValue)
{
    return g.getValue<int>(3, tag, defaultValue).value;
}

// A reference to the pixels by URL counts as much as the pixels themselves.
bool hasPixelData(const AttributeGetter& g)
{
    return g.element(DCM_PixelData) || g.element(DCM_PixelDataProviderURL);
}

// The archive module's text, read only where its element is.
QString archiveTextOf(const AttributeGetter& g, DcmItem* item)
{
    return g.element(DcmTagKey(0x0009, 0x1003)) ? QvnDcmModule(item).getArchiveText() : QString();
}

// An invalid date becomes an empty string, so a key built from it keeps its separators and the
// position of the other parts.
QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// Keeps the milliseconds: 14:05:09.120 becomes "140509.120".
QString timeText(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("HHmmss.zzz")) : QString();
}

// Call it after every change of `evaluation` or `ruleSetName`, or the text no longer matches them.
void setEvaluationText(PrescanDigest& digest)
{
    digest.evaluationText = digest.evaluation.toString(digest.ruleSetName);
}

}  // namespace

// The rule sets are built once here and shared by all later scans, which only read them.
Prescanner::Prescanner() : m_ruleSets(buildValidatorTable()) {}

PrescanDigest Prescanner::prescan(const QString& fileName) const
{
    std::optional<FileTimes> opened;
    return prescan(fileName, opened);
}

PrescanDigest Prescanner::prescan(const QString& fileName, std::optional<FileTimes>& opened) const
{
    PrescanDigest digest;
    // Cleared first, so that an empty file name does not leave the caller with the times of an
    // earlier file.
    opened.reset();
    if (fileName.isEmpty())
        return digest;
    digest.fileName = fileName;
    // The companion matters only for a file without pixel data, below.
    const ProbeResult probe = probeFile(fileName, TiffCompanion::Unchecked);
    // Handed out before the checks below, so the caller gets them for a rejected file too.
    opened = probe.opened;
    // For a file that is not DICOM, or is a DICOMDIR, the digest carries nothing but the file
    // name.
    if (!probe.isDicom() || probe.isDicomDir || !probe.fileFormat || !probe.datasetGetter)
        return digest;
    // The dataset and the getter below belong to `probe`, which has to stay alive while they are
    // in use.
    DcmDataset* dataset = probe.fileFormat->getDataset();
    if (!dataset)
        return digest;
    const AttributeGetter& getter = *probe.datasetGetter;

    bool multiFrame = false;
    if (!readImageInfo(digest, getter, dataset, multiFrame))
        return digest;
    readPatientAndStudy(digest, getter);
    readSeries(digest, getter);

    SeriesRecord& s = digest.series;
    s.isQvnDcm = probe.isProjectArchive();
    // Without a series UID, files count as one series when all these descriptive values agree. The
    // marker in front keeps such a key apart from a real UID.
    if (s.uid.isEmpty()) {
        s.key = QStringList{QStringLiteral("_noUID_"), s.transferSyntax, s.modality, QString::number(s.number),
                            dateText(s.date), timeText(s.time), QString::number(s.rows),
                            QString::number(s.columns), s.descr}
                    .join(QLatin1Char('\\'));
    }
    // Every multi-frame file is a series of its own; images of one series
    // with different image types form separate series.
    if (multiFrame)
        s.key += QStringLiteral("_in_") + fileName;
    else
        s.key += text(getter, DCM_ImageType, 0) + text(getter, DCM_ImageType, 1) + s.imageType2;

    // Needs the number of frames as well: the organization type alone does not make a series
    // temporal.
    s.temporal = false;
    if (getter.exists(3, DCM_NumberOfFrames).hasValue && getter.exists(3, DCM_DimensionOrganizationType).hasValue)
        s.temporal = text(getter, DCM_DimensionOrganizationType) == QLatin1String("3D_TEMPORAL");
    // Exactly three samples per pixel. A palette image has one sample and does not count as
    // colored.
    s.colored = getter.exists(3, DCM_SamplesPerPixel).hasValue &&
                getter.getValue<unsigned short>(3, DCM_SamplesPerPixel, 0).value == 3;
    s.hasCompleteGeometry = probe.hasGeometry();

    double spacing[3];
    QStringList ignored;
    readVoxelSpacing(dataset, getter, spacing, ignored, false);
    s.xSpacing = spacing[0];
    s.ySpacing = spacing[1];
    s.zSpacing = spacing[2];

    if (!hasPixelData(getter)) {
        if (tiffCompanionBeside(fileName)) {
            // The file name in the key makes every such file a series of its own.
            s.key = QStringLiteral("dcm_tiff:") + s.key + QStringLiteral("_in_") + fileName;
            s.ofSupportedModality = true;
            // The validator is called directly because evaluateWith would turn a pass into a
            // failure for the missing pixel data. If the table has no such rule set, the
            // evaluation keeps its initial state.
            if (const auto validator = validatorFor(m_ruleSets, QStringLiteral("dcm+tif"))) {
                digest.ruleSetName = QStringLiteral("dcm+tif");
                digest.evaluation = validator->validate(getter);
                setEvaluationText(digest);
            }
            return digest;
        }
        // seriesVerdict recognizes this prefix at the start of the key. The evaluation below still
        // runs, but without pixel data evaluateWith cannot return true, so it ends with "min".
        s.key = QStringLiteral("no_pixel_data:") + s.key;
    }

    s.ofSupportedModality = true;
    if (!evaluateWith(digest, getter, s.sopClassUID) &&
        !evaluateWith(digest, getter, s.sopClassUID + QLatin1Char('-'))) {
        // The return value does not matter here: the digest keeps the outcome of the last rule set
        // that exists, passed or not.
        evaluateWith(digest, getter, QStringLiteral("min"));
        s.ofSupportedModality = false;
    }
    return digest;
}

bool Prescanner::readImageInfo(PrescanDigest& digest, const AttributeGetter& getter, DcmItem* item,
                               bool& multiFrame) const
{
    SeriesRecord& s = digest.series;
    s.transferSyntax.clear();
    // Only a dataset knows its transfer syntax; for another item the field stays empty. The
    // original syntax is the one the file was read in, whatever representation is current.
    if (auto* dataset = dynamic_cast<DcmDataset*>(item)) {
        const E_TransferSyntax xfer = dataset->getOriginalXfer();
        if (xfer != EXS_Unknown)
            s.transferSyntax = QString::fromLatin1(DcmXfer(xfer).getXferID());
    }
    s.sopClassUID = getter.getValue<QString>(1, DCM_SOPClassUID, unknown).value;
    s.retired = false;
    // The two retired classes are replaced by their successors so that the successors' rule sets
    // apply. The flag keeps the fact for the messages.
    if (s.sopClassUID == QLatin1String("1.2.840.10008.5.1.4.1.1.3")) {
        s.sopClassUID = QStringLiteral("1.2.840.10008.5.1.4.1.1.3.1");
        s.retired = true;
    } else if (s.sopClassUID == QLatin1String("1.2.840.10008.5.1.4.1.1.6")) {
        s.sopClassUID = QStringLiteral("1.2.840.10008.5.1.4.1.1.6.1");
        s.retired = true;
    }
    // The enhanced CT, MR, PET and ultrasound volume classes.
    s.enhanced = s.sopClassUID == QLatin1String("1.2.840.10008.5.1.4.1.1.2.1") ||
                 s.sopClassUID == QLatin1String("1.2.840.10008.5.1.4.1.1.4.1") ||
                 s.sopClassUID == QLatin1String("1.2.840.10008.5.1.4.1.1.130") ||
                 s.sopClassUID == QLatin1String("1.2.840.10008.5.1.4.1.1.6.2");
    // First values only: readSeries reads rows, columns and planes again, with -1 instead of 0 for
    // an absent attribute.
    s.rows = integer(getter, DCM_Rows, 0);
    s.columns = integer(getter, DCM_Columns, 0);
    const AttributeResult<int> frames = getter.getValue<int>(3, DCM_NumberOfFrames, 0);
    s.planes = frames.value;
    // A file that states one frame is treated like a single image and can share a series with
    // others.
    multiFrame = frames.hasValue && frames.value > 1;
    const AttributeResult<QString> type2 = getter.getValue<QString>(3, DCM_ImageType, QString(), 2);
    // A failed read ends the scan of this file before patient, study and series are read.
    if (type2.failed)
        return false;
    s.imageType2 = type2.value;
    digest.operatorsName = getter.getValue<PersonName>(3, DCM_OperatorsName, PersonName()).value;
    digest.institutionName = text(getter, DCM_InstitutionName);
    digest.archiveText = archiveTextOf(getter, item);
    return true;
}

void Prescanner::readPatientAndStudy(PrescanDigest& digest, const AttributeGetter& getter) const
{
    PatientRecord& p = digest.patient;
    p.name = getter.getValue<PersonName>(3, DCM_PatientName, PersonName()).value;
    p.id = text(getter, DCM_PatientID);
    p.birthDate = getter.getValue<QDate>(3, DCM_PatientBirthDate, QDate()).value;
    // The patient ID is the key where there is one. Otherwise the other patient IDs are used, and
    // only without those a combination of names, birth date, age, size and weight.
    p.key = p.id;
    if (p.id.isEmpty()) {
        const QString otherId = text(getter, DCM_RETIRED_OtherPatientIDs);
        if (!otherId.isEmpty()) {
            p.key = QStringLiteral("_noID_") + otherId;
        } else {
            const PersonName other = getter.getValue<PersonName>(3, DCM_OtherPatientNames, PersonName()).value;
            p.key = QStringList{QStringLiteral("_noID_"), joinNameComponents(p.name.alphabetic),
                                joinNameComponents(other.alphabetic), dateText(p.birthDate),
                                text(getter, DCM_PatientAge), text(getter, DCM_PatientSize),
                                text(getter, DCM_PatientWeight)}
                        .join(QLatin1Char('\\'));
        }
    }
    StudyRecord& st = digest.study;
    st.uid = text(getter, DCM_StudyInstanceUID);
    st.id = text(getter, DCM_StudyID);
    st.date = getter.getValue<QDate>(3, DCM_StudyDate, QDate()).value;
    st.time = getter.getValue<QTime>(3, DCM_StudyTime, QTime()).value;
    st.descr = text(getter, DCM_StudyDescription);
    // The same scheme for studies: the UID, else marker, ID, date and description joined by
    // backslashes.
    st.key = st.uid;
    if (st.key.isEmpty())
        st.key = QStringList{QStringLiteral("_noUID_"), st.id, dateText(st.date), st.descr}.join(QLatin1Char('\\'));
}

void Prescanner::readSeries(PrescanDigest& digest, const AttributeGetter& getter) const
{
    SeriesRecord& s = digest.series;
    s.modality = getter.getValue<QString>(3, DCM_Modality, unknown).value;
    s.photometricInterpretation = getter.getValue<QString>(3, DCM_PhotometricInterpretation, unknown).value;
    s.uid = text(getter, DCM_SeriesInstanceUID);
    // -1 marks an absent number, since 0 can be a real series number.
    s.number = integer(getter, DCM_SeriesNumber, -1);
    s.descr = text(getter, DCM_SeriesDescription);
    s.date = getter.getValue<QDate>(3, DCM_SeriesDate, QDate()).value;
    s.time = getter.getValue<QTime>(3, DCM_SeriesTime, QTime()).value;
    s.rows = integer(getter, DCM_Rows, -1);
    s.columns = integer(getter, DCM_Columns, -1);
    s.planes = integer(getter, DCM_NumberOfFrames, -1);
    s.bodyPartExamined = text(getter, DCM_BodyPartExamined);
    s.laterality = text(getter, DCM_Laterality);
    s.anatomicalRegion = text(getter, DCM_AnatomicRegionSequence);
    // Present mainly in query answers, where validationTable shows it as the file count; 0 when
    // absent.
    s.elements = integer(getter, DCM_NumberOfSeriesRelatedInstances, 0);
    // The bare UID, possibly empty. prescan extends or replaces it; digestFromQuery leaves it as
    // it is.
    s.key = s.uid;
}

// True only if the rule set exists, is passed and the item has pixel data. After a false for
// another reason than a missing rule set, the digest holds the failed outcome, which a later call
// overwrites.
bool Prescanner::evaluateWith(PrescanDigest& digest, const AttributeGetter& getter, const QString& ruleSetName) const
{
    const std::shared_ptr<const Validator> validator = validatorFor(m_ruleSets, ruleSetName);
    // Leaves the digest untouched, so the outcome of an earlier rule set survives.
    if (!validator)
        return false;
    digest.ruleSetName = ruleSetName;
    digest.evaluation = validator->validate(getter);
    setEvaluationText(digest);
    if (digest.evaluation.status != ValidationStatus::Passed)
        return false;
    // Pixel data is demanded whatever the rule set says: a pass without it is replaced by a failed
    // rule for that attribute, which failureText words as "is missing or empty".
    if (!getter.item() || !hasPixelData(getter)) {
        ValidationResult missing;
        missing.rule = ValidationRule{DCM_PixelData, ValidationType::DicomType1, QString()};
        missing.status = ValidationStatus::Failed;
        digest.evaluation = missing;
        setEvaluationText(digest);
        return false;
    }
    return true;
}

PrescanDigest Prescanner::digestFromQuery(DcmItem& item, const QString& studyKey) const
{
    PrescanDigest digest;
    digest.evaluation.status = ValidationStatus::NotRetrieved;
    const AttributeGetter getter(&item);
    // A study key means that the item describes a series of that study, and only the key of the
    // study is filled in. Without one the item is read for patient and study.
    if (!studyKey.isEmpty()) {
        digest.study.key = studyKey;
        readSeries(digest, getter);
    } else {
        readPatientAndStudy(digest, getter);
    }
    // The name goes into the text only; the rule set name of the digest stays empty.
    digest.evaluationText = digest.evaluation.toString(QStringLiteral("notRetrieved"));
    return digest;
}

}  // namespace dcm
