#pragma once

#include <QString>

#include "dicom/PatientRecord.h"
#include "dicom/PersonName.h"
#include "dicom/SeriesRecord.h"
#include "dicom/StudyRecord.h"
#include "dicom/ValidationResult.h"

namespace dcm {

// What the prescan learnt of one file or query result; how far it is
// filled tells how far the file was understood. A copyable value.
struct PrescanDigest {
    QString fileName;
    QString institutionName;
    PersonName operatorsName;
    QString archiveText;
    QString ruleSetName;
    ValidationResult evaluation;
    QString evaluationText;
    PatientRecord patient;
    StudyRecord study;
    SeriesRecord series;
};

}  // namespace dcm
