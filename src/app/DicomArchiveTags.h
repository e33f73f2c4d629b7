#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctagkey.h>

// Private tags in which a project travels as a DICOM archive.
namespace dcm {

inline const DcmTagKey QvnPrivateCreatorTag(0x0009, 0x0010);
inline const DcmTagKey QvnProjectDataTag(0x0009, 0x1001);
inline const DcmTagKey QvnProjectDataSizeTag(0x0009, 0x1002);  // 32-bit
inline const DcmTagKey QvnArchiveTextTag(0x0009, 0x1003);

}  // namespace dcm
