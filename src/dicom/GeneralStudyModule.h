/*
 * Declares typed access to the study attributes of a DICOM item on top of DicomModule. The
 * UidCreation argument decides whether construction also inserts a fresh Study Instance UID, which
 * has a getter but no setter here because it identifies the study.
 */
#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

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
    QString getAccessionNumber() const;

    void setStudyDate(const QDate& date, bool replace);
    void setStudyTime(const QTime& time, bool replace);
    void setStudyId(const QString& id, bool replace);
    void setStudyDescription(const QString& text, bool replace);
    void setReferringPhysicianName(const PersonName& name, bool replace);
    void setAccessionNumber(const QString& number, bool replace);
};

}  // namespace dcm
