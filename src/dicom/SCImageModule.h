/*
 * Declares the capture date and time setters; the required-attribute check stays the one inherited
 * from DicomModule.
 */
#pragma once

#include "dicom/DicomModule.h"

namespace dcm {

class SCImageModule : public DicomModule {
public:
    explicit SCImageModule(DcmItem* item) : DicomModule(item) {}
    void setDateOfSecondaryCapture(const QDate& date, bool replace);
    void setTimeOfSecondaryCapture(const QTime& time, bool replace);
};

}  // namespace dcm
