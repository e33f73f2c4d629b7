#pragma once

#include <QString>

namespace dcm {

// What a DICOM object is, from its SOP Class UID, as an article and a name
// ("an RT Plan", "a Structured Report"), for texts that say why a file or
// series holds no image. Classes it does not know are named by DCMTK's
// dictionary, or by the UID.
QString dicomObjectKind(const QString& sopClassUid);

}  // namespace dcm
