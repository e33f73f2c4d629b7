#pragma once

#include <ostream>
#include <string>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>

namespace dcm {

// A file format written in Explicit VR Little Endian with DCMTK's defaults
// otherwise (sequences and items of undefined length, group lengths
// recalculated, padding unchanged, file meta information filled in). With
// `identity` the meta information keeps the program's Implementation Class
// UID and Version Name, which DCMTK would replace by its own; the Media
// Storage SOP Instance UID always follows the data set, also when one file
// format is written several times with new instances.
OFCondition saveFileFormat(DcmFileFormat& file, const std::string& path, bool identity);
OFCondition writeFileFormat(DcmFileFormat& file, std::ostream& stream, bool identity);

}  // namespace dcm
