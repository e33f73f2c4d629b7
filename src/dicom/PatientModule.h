/*
 * Reads and writes the patient attributes of a DICOM item, and fills in defaults for a few of them
 * when asked.
 */
#pragma once

#include "dicom/DicomModule.h"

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

    // Just the name and ID setters hand back the result of the put; the others return nothing.
    bool setPatientName(const PersonName& name, bool replace);
    bool setPatientId(const QString& id, bool replace);
    void setBirthDate(const QDate& date, bool replace);
    void setPatientSex(PatientSex sex, bool replace);
    void setPatientComments(const QString& text, bool replace);
};

}  // namespace dcm
