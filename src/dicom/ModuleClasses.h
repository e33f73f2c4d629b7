#pragma once

#include <vector>

#include "dicom/DicomModule.h"

// The module classes of the information objects the program reads and
// writes: one typed accessor per attribute some caller needs.
namespace dcm {

class PatientModule : public DicomModule {
public:
    explicit PatientModule(DcmItem* item) : DicomModule(item) {}
    void insertDefaults() override;

    PersonName getPatientName() const;
    QString getPatientId() const;
    QDate getBirthDate() const;
    PatientSex getPatientSex() const;
    float getPatientSize() const;
    float getPatientWeight() const;
    QString getPatientComments() const;

    bool setPatientName(const PersonName& name, bool replace);
    bool setPatientId(const QString& id, bool replace);
    void setBirthDate(const QDate& date, bool replace);
    void setPatientComments(const QString& text, bool replace);
};

class GeneralStudyModule : public DicomModule {
public:
    GeneralStudyModule(DcmItem* item, UidCreation creation);
    bool hasRequiredAttributes() const override;
    void insertDefaults() override;
    std::string newUid() const override;

    QString getStudyInstanceUid() const;
    QDate getStudyDate() const;
    QTime getStudyTime() const;
    PersonName getReferringPhysicianName() const;
    QString getStudyId() const;
    QString getStudyDescription() const;

    void setStudyDate(const QDate& date, bool replace);
    void setStudyTime(const QTime& time, bool replace);
    void setStudyId(const QString& id, bool replace);
    void setStudyDescription(const QString& text, bool replace);
};

class GeneralSeriesModule : public DicomModule {
public:
    GeneralSeriesModule(DcmItem* item, UidCreation creation);
    bool hasRequiredAttributes() const override;
    void insertDefaults() override;
    std::string newUid() const override;

    QString getModality() const;
    QString getSeriesInstanceUid() const;
    QStringList getScanningSequence() const;
    QStringList getSequenceVariant() const;
    // "no_UID" followed by whichever of Modality, Series Number, Date, Time
    // and Description are present, each after a backslash.
    QString getSubstituteSeriesUid() const;

    void setModality(const QString& modality, bool replace);
    void setSeriesDate(const QDate& date, bool replace);
    void setSeriesTime(const QTime& time, bool replace);
    void setSeriesNumber(int number, bool replace);
    void setSeriesDescription(const QString& text, bool replace);
    void setOperatorsName(const PersonName& name, bool replace);
};

class FrameOfReferenceModule : public DicomModule {
public:
    FrameOfReferenceModule(DcmItem* item, UidCreation creation);
    bool hasRequiredAttributes() const override;
    void insertDefaults() override;
    QString getFrameOfReferenceUid() const;
};

class GeneralEquipmentModule : public DicomModule {
public:
    explicit GeneralEquipmentModule(DcmItem* item) : DicomModule(item) {}
    void insertDefaults() override;
    QString getInstitutionName() const;
    void setInstitutionName(const QString& name, bool replace);
};

class GeneralImageModule : public DicomModule {
public:
    explicit GeneralImageModule(DcmItem* item) : DicomModule(item) {}
    void insertDefaults() override;
    QDate getAcquisitionDate() const;
    QTime getAcquisitionTime() const;
    void setPatientOrientation(const QString& row, const QString& column, bool replace);
};

class ImagePixelModule : public DicomModule {
public:
    explicit ImagePixelModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;

    void setSamplesPerPixel(unsigned short value, bool replace);
    void setPhotometricInterpretation(PhotometricInterpretation value, bool replace);
    void setRows(unsigned short value, bool replace);
    void setColumns(unsigned short value, bool replace);
    void setBitsAllocated(unsigned short value, bool replace);
    void setBitsStored(unsigned short value, bool replace);
    void setHighBit(unsigned short value, bool replace);
    void setPixelRepresentation(unsigned short value, bool replace);
    void setPlanarConfiguration(unsigned short value, bool replace);
    // Columns x Rows x frames x samples per pixel samples of 8 or 16 bits,
    // sized from the item's attributes; nothing when they are incomplete.
    void setPixelData(const void* samples, bool replace);
};

class ImagePlaneModule : public DicomModule {
public:
    explicit ImagePlaneModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void insertDefaults() override;
    // The whole stored value, backslashes included.
    QString getImageOrientation() const;

    void setPixelSpacing(double rowSpacing, double columnSpacing, bool replace);
    void setSliceThickness(double thickness, bool replace);
    void setImagePosition(double x, double y, double z, bool replace);
    void setImageOrientation(const double directions[6], bool replace);
};

class CTImageModule : public DicomModule {
public:
    explicit CTImageModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void insertDefaults() override;
    QStringList getImageType() const;
};

class SCEquipmentModule : public DicomModule {
public:
    explicit SCEquipmentModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void setConversionType(ConversionType value, bool replace);
};

class SCImageModule : public DicomModule {
public:
    explicit SCImageModule(DcmItem* item) : DicomModule(item) {}
    void setDateOfSecondaryCapture(const QDate& date, bool replace);
    void setTimeOfSecondaryCapture(const QTime& time, bool replace);
};

class MultiFrameModule : public DicomModule {
public:
    explicit MultiFrameModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void setNumberOfFrames(int frames, bool replace);
    void setFrameIncrementPointer(const DcmTagKey& tag, bool replace);
};

class SCMultiFrameImageModule : public DicomModule {
public:
    explicit SCMultiFrameImageModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void setBurnedInAnnotation(bool burnedIn, bool replace);
    void setPresentationLutShape(PresentationLutShape shape, bool replace);
};

class SCMultiFrameVectorModule : public DicomModule {
public:
    explicit SCMultiFrameVectorModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void setPageNumberVector(const std::vector<int>& pages, bool replace);
};

class ModalityLUTModule : public DicomModule {
public:
    explicit ModalityLUTModule(DcmItem* item) : DicomModule(item) {}
    bool hasRequiredAttributes() const override;
    void setRescaleIntercept(double value, bool replace);
    void setRescaleSlope(double value, bool replace);
    void setRescaleType(RescaleType value, bool replace);
};

class SOPCommonModule : public DicomModule {
public:
    // Inserts a SOP Instance UID when absent and writes the SOP class
    // (replacing a present one only with `replace`).
    SOPCommonModule(DcmItem* item, const char* sopClassUid, bool replace);
    bool hasRequiredAttributes() const override;
    void insertDefaults() override;
    std::string newUid() const override;
    // The modules of the SOP class given at construction, over the same
    // item; building them inserts the study, series (and frame of
    // reference) UIDs an item lacks.
    std::list<std::shared_ptr<DicomModule>> modules() const;

private:
    const char* m_sopClassUid;
};

// The private elements that carry a project inside a DICOM file.
class QvnDcmModule : public DicomModule {
public:
    explicit QvnDcmModule(DcmItem* item) : DicomModule(item) {}
    void setPrivateCreator(const QString& creator, bool replace);
    void setProjectData(const unsigned char* bytes, std::size_t count, bool replace);
    void setProjectDataSize(std::uint32_t size, bool replace);
    void setArchiveText(const QString& text, bool replace);
    // The bytes belong to the item.
    bool getProjectData(const unsigned char*& bytes, std::size_t& count) const;
    // Leaves `size` as it was unless the element holds exactly four bytes;
    // true in both cases.
    bool getProjectDataSize(std::uint32_t& size) const;
    QString getArchiveText() const;
};

}  // namespace dcm
