#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/ofstd/ofcond.h>
#include <dcmtk/ofstd/ofstring.h>

class DcmDataset;

namespace krv {

// One or more groups of digits separated by single full stops, at most 64
// characters: the only UIDs a received file or folder may be named after.
bool isWellFormedUid(const OFString& uid);

// Where a received instance goes: <outputDir>/<series UID>/<modality>.<SOP
// Instance UID>.dcm. Empty SOP Class or SOP Instance UIDs are taken from the
// dataset when it is given; the Series Instance UID always comes from it.
// Fails (and names nothing) for missing or malformed UIDs.
OFCondition nameReceivedInstance(const OFString& outputDir, DcmDataset* dataset, OFString& sopClassUid,
                                 OFString& sopInstanceUid, OFString& seriesUid, OFString& dirName,
                                 OFString& fileName);

}  // namespace krv
