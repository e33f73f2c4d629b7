#include "dicom/ProjectArchiveFile.h"

#include "dicom/DeclaredLengths.h"
#include "dicom/DicomExport.h"
#include "dicom/GeneralEquipmentModule.h"
#include "dicom/GeneralSeriesModule.h"
#include "dicom/GeneralStudyModule.h"
#include "dicom/ImagePixelModule.h"
#include "dicom/MultiFrameModule.h"
#include "dicom/PatientModule.h"
#include "dicom/PersonName.h"
#include "dicom/QvnDcmModule.h"
#include "dicom/SCEquipmentModule.h"
#include "dicom/SCImageModule.h"
#include "dicom/SCMultiFrameImageModule.h"
#include "dicom/SCMultiFrameVectorModule.h"
#include "dicom/SOPCommonModule.h"

#include <QFile>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcostrmf.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcwcache.h>

#include <vector>

namespace dcm {

const char* const ProjectArchiveCreator = "Harvelt Quorvane";

void splitAuthorName(const QString& author, QString& given, QString& family)
{
    given.clear();
    family.clear();
    if (author.isEmpty())
        return;
    // Empty parts are kept, so "a  b" has the given name "a " and family "b".
    QStringList parts = author.split(QLatin1Char(' '));
    family = parts.takeLast();
    given = parts.join(QLatin1Char(' '));
}

void fillProjectArchiveModules(DcmItem* data, int frames, int width, int height, const ProjectArchiveValues& values,
                               const DcmItem* sourceHeader, const QDateTime& now)
{
    if (!data)
        return;
    PersonName patientName, referringPhysician;
    PatientSex sex = PatientSex::Unspecified;
    QDate birthDate, studyDate;
    QTime studyTime;
    QString patientId, studyUid, studyId, studyDescription, accessionNumber;
    if (sourceHeader) {
        // The modules only read here.
        auto* source = const_cast<DcmItem*>(sourceHeader);
        PatientModule patient(source);
        patientName = patient.getPatientName();
        birthDate = patient.getBirthDate();
        patientId = patient.getPatientId();
        sex = patient.getPatientSex();
        GeneralStudyModule study(source, Keep);
        referringPhysician = study.getReferringPhysicianName();
        accessionNumber = study.getAccessionNumber();
        studyUid = study.getStudyInstanceUid();
        studyId = study.getStudyId();
        studyDate = study.getStudyDate();
        studyTime = study.getStudyTime();
        studyDescription = study.getStudyDescription();
    }
    const QString stamp = now.toString(QStringLiteral("ddMMhhmmss"));
    if (patientName.isEmpty())
        patientName.alphabetic.familyNameComplex = QStringLiteral("Quorvane Project");
    if (patientId.isEmpty())
        patientId = QStringLiteral("QvnP-") + stamp;
    if (studyId.isEmpty())
        studyId = QStringLiteral("QvnSt-") + stamp;
    if (!studyDate.isValid()) {
        studyDate = values.projectDate;
        studyTime = values.projectTime;
    }
    if (studyDescription.isEmpty())
        studyDescription = values.description;

    SOPCommonModule(data, UID_MultiframeTrueColorSecondaryCaptureImageStorage, true);
    SCImageModule capture(data);
    capture.setDateOfSecondaryCapture(now.date(), true);
    capture.setTimeOfSecondaryCapture(now.time(), true);
    SCMultiFrameImageModule(data).setBurnedInAnnotation(true, true);
    SCEquipmentModule(data).setConversionType(SYN, true);

    MultiFrameModule multiFrame(data);
    multiFrame.setNumberOfFrames(frames, true);
    if (frames != 1) {
        multiFrame.setFrameIncrementPointer(DCM_PageNumberVector, true);
        std::vector<int> pages(frames > 0 ? std::size_t(frames) : 0);
        for (int i = 0; i < frames; ++i)
            pages[std::size_t(i)] = i;
        SCMultiFrameVectorModule(data).setPageNumberVector(pages, true);
    }

    writeRgbImagePixelDescription(data, static_cast<unsigned short>(height), static_cast<unsigned short>(width));

    GeneralSeriesModule series(data, Create);
    series.setModality(QStringLiteral("OT"), true);
    series.setSeriesDescription(values.description, true);
    series.setSeriesNumber(values.seriesNumber, true);
    series.setSeriesDate(values.projectDate, false);
    series.setSeriesTime(values.projectTime, false);
    QString given, family;
    splitAuthorName(values.author, given, family);
    if (!family.isEmpty() || !given.isEmpty())
        series.setOperatorsName(PersonName(given, family), true);

    PatientModule patient(data);
    patient.setPatientName(patientName, true);
    if (birthDate.isValid())
        patient.setBirthDate(birthDate, true);
    patient.setPatientId(patientId, true);
    patient.setPatientSex(sex, true);

    GeneralStudyModule study(data, Create);
    if (!studyUid.isEmpty())
        study.replaceUid(studyUid);
    study.setStudyId(studyId, true);
    study.setStudyDescription(studyDescription, true);
    study.setStudyDate(studyDate, true);
    if (studyTime.isValid())
        study.setStudyTime(studyTime, true);
    study.setReferringPhysicianName(referringPhysician, true);
    study.setAccessionNumber(accessionNumber, true);

    GeneralEquipmentModule equipment(data);
    equipment.setInstitutionName(values.organisation, true);
    equipment.insertDefaults();

    QvnDcmModule project(data);
    project.setPrivateCreator(QString::fromLatin1(ProjectArchiveCreator), true);
    project.setArchiveText(values.projectName, true);

    // The Type 2 attributes nothing above knows a value for, present and
    // empty (birth date, study time), and the image's own (instance number,
    // patient orientation, content date and time).
    SOPCommonModule(data, UID_MultiframeTrueColorSecondaryCaptureImageStorage, false).insertDefaults();
}

bool putProjectArchivePayload(DcmItem* data, const char* project, std::uint64_t projectBytes,
                              const QByteArray& rgbFrames)
{
    if (!data || projectBytes >= ProjectArchiveLimit || (projectBytes && !project))
        return false;
    Uint16 rows = 0, columns = 0;
    OFString frameText;
    if (data->findAndGetUint16(DCM_Rows, rows).bad() || data->findAndGetUint16(DCM_Columns, columns).bad() ||
        data->findAndGetOFString(DCM_NumberOfFrames, frameText).bad())
        return false;
    const long frames = std::strtol(frameText.c_str(), nullptr, 10);
    if (frames < 1 || std::uint64_t(rows) * columns * 3 * std::uint64_t(frames) != std::uint64_t(rgbFrames.size()))
        return false;
    QvnDcmModule module(data);
    module.setProjectData(reinterpret_cast<const unsigned char*>(project), std::size_t(projectBytes), true);
    module.setProjectDataSize(std::uint32_t(projectBytes), true);
    if (data->putAndInsertUint8Array(DCM_PixelData, reinterpret_cast<const Uint8*>(rgbFrames.constData()),
                                     static_cast<unsigned long>(rgbFrames.size()), OFTrue)
            .bad())
        return false;
    std::uint32_t stored = 0;
    const unsigned char* bytes = nullptr;
    std::size_t count = 0;
    return module.getProjectData(bytes, count) && count >= projectBytes && module.getProjectDataSize(stored) &&
           stored == projectBytes;
}

OFCondition saveProjectArchive(DcmFileFormat& file, const QString& path)
{
    DcmMetaInfo* meta = file.getMetaInfo();
    DcmDataset* data = file.getDataset();
    if (!meta || !data || path.isEmpty())
        return EC_IllegalCall;
    if (!appendProductComment(*data))
        return EC_IllegalCall;
    meta->findAndDeleteElement(DCM_MediaStorageSOPInstanceUID);
    meta->findAndDeleteElement(DCM_MediaStorageSOPClassUID);
    // DCMTK fills the meta information and would put its own identity in:
    // it is filled here, the program's identity put back and both parts
    // written as the file format would.
    OFCondition status = file.validateMetaInfo(EXS_LittleEndianExplicit, EWM_fileformat);
    if (status.good()) {
        meta->findAndDeleteElement(DCM_SourceApplicationEntityTitle);
        meta->findAndDeleteElement(DCM_PrivateInformationCreatorUID);
        status = meta->putAndInsertString(DCM_ImplementationClassUID, implementationClassUid().constData());
    }
    if (status.good())
        status = meta->putAndInsertString(DCM_ImplementationVersionName, implementationVersionName().constData());
    if (status.good())
        status = meta->computeGroupLengthAndPadding(EGL_withGL, EPD_noChange, EXS_LittleEndianExplicit,
                                                    EET_ExplicitLength);
    if (status.bad())
        return status;
    const QByteArray name = path.toUtf8();
    {
        DcmOutputFileStream out(OFFilename(name.constData()));
        status = out.status();
        if (status.good()) {
            DcmWriteCache cache;
            meta->transferInit();
            status = meta->write(out, EXS_LittleEndianExplicit, EET_ExplicitLength, &cache);
            meta->transferEnd();
            if (status.good()) {
                data->transferInit();
                status = data->write(out, EXS_LittleEndianExplicit, EET_ExplicitLength, &cache, EGL_recalcGL,
                                     EPD_noChange);
                data->transferEnd();
            }
            if (status.good()) {
                out.flush();
                status = out.status();
            }
        }
    }
    if (status.bad())
        QFile::remove(QString::fromUtf8(name));  // never a half-written archive
    return status;
}

ProjectArchiveContents::ProjectArchiveContents() = default;
ProjectArchiveContents::~ProjectArchiveContents() = default;
ProjectArchiveContents::ProjectArchiveContents(ProjectArchiveContents&&) noexcept = default;
ProjectArchiveContents& ProjectArchiveContents::operator=(ProjectArchiveContents&&) noexcept = default;

namespace {

// Whether (0009,1002) is stored four bytes long. The file is read a second
// time with every value longer than two bytes left in the file, so that its
// length is the one stored and not the even length DCMTK pads an odd value
// to as it loads it (the padding is DCMTK's global setting, which the rest
// of the program relies on). The whole file is parsed: a stop before the
// end would have DCMTK print a warning on every archive opened.
bool sizeStoredInFourBytes(const QString& path)
{
    DcmFileFormat lazy;
    // Bounded as the first read was: this parse goes through the whole file.
    if (loadBoundedFile(lazy, path, 2).bad())
        return false;
    std::uint32_t size = 0;
    return QvnDcmModule(lazy.getDataset()).getProjectDataSize(size);
}

}  // namespace

ProjectArchiveContents readProjectArchive(const QString& path)
{
    ProjectArchiveContents contents;
    contents.file = std::make_unique<DcmFileFormat>();
    // Long values (the project data among them) are read when asked for.
    const OFCondition status = loadBoundedFile(*contents.file, path);
    if (status == SequencesNestTooDeep) {
        // Nothing of it was read: no project data that could be taken.
        contents.status = ProjectArchiveContents::NoProjectData;
        return contents;
    }
    if (status.bad()) {
        contents.reason = QString::fromLatin1(status.text());
        return contents;
    }
    DcmDataset* data = contents.file->getDataset();
    QvnDcmModule module(data);
    std::size_t count = 0;
    // The private block must be ours: elements (0009,10xx) of another
    // creator, or of none, are not project data.
    OFString creator;
    const bool ours = data && data->findAndGetOFString(DcmTagKey(0x0009, 0x0010), creator).good() &&
                      QString::fromLatin1(creator.c_str()).trimmed() == QLatin1String(ProjectArchiveCreator);
    if (!ours || !module.getProjectData(contents.bytes, count)) {
        contents.status = ProjectArchiveContents::NoProjectData;
        contents.bytes = nullptr;
        return contents;
    }
    contents.dataLength = count;
    if (!sizeStoredInFourBytes(path) || !module.getProjectDataSize(contents.declaredSize)) {
        contents.status = ProjectArchiveContents::NoProjectDataSize;
        return contents;
    }
    contents.status = ProjectArchiveContents::Ok;
    return contents;
}

}  // namespace dcm
