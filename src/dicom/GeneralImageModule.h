#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

class GeneralImageModule : public DicomModule {
public:
    explicit GeneralImageModule(DcmItem* item) : DicomModule(item) {}
    void insertDefaults() override;
    QDate getAcquisitionDate() const;
    QTime getAcquisitionTime() const;
    void setPatientOrientation(const QString& row, const QString& column, bool replace);
    // Values joined by backslashes, e.g. DERIVED and SECONDARY.
    void setImageType(const QStringList& values, bool replace);
};

}  // namespace dcm
