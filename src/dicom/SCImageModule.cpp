/*
 * Writes the capture's date and time as two separate attributes, so a caller wanting a full
 * timestamp calls both setters.
 */
#include "dicom/SCImageModule.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace dcm {

void SCImageModule::setDateOfSecondaryCapture(const QDate& d, bool r) { putDate(DCM_DateOfSecondaryCapture, d, r); }
void SCImageModule::setTimeOfSecondaryCapture(const QTime& t, bool r) { putTime(DCM_TimeOfSecondaryCapture, t, r); }

// Multi-frame

}  // namespace dcm
