/*
 * Wraps an item to default its equipment attributes and to read or set the institution name.
 */
#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

class GeneralEquipmentModule : public DicomModule {
public:
    explicit GeneralEquipmentModule(DcmItem* item) : DicomModule(item) {}
    void insertDefaults() override;
    QString getInstitutionName() const;
    void setInstitutionName(const QString& name, bool replace);
};

}  // namespace dcm
