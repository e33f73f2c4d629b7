#pragma once

// The one gate every MetaImage header passes before MetaIO parses it. MetaIO
// trusts its header: a key of 255 characters or more overruns its name
// buffer, an NDims above 10 its value arrays, and a huge NDims keeps it
// reading for seconds. The checker refuses such text, so MetaIO only ever
// sees the checked lines (up to and including "ElementDataFile").

#include <QString>

#include <iosfwd>
#include <string>

namespace vtkmetaio {
class MetaImage;
}

namespace krv {

// Reads header lines from in up to "ElementDataFile". True with the checked
// text when every line is "Key = value" with a key shorter than 255
// characters, NDims is a whole number from 1 to 10 given once before any
// field sized by it, those fields hold exactly NDims (or NDims x NDims)
// finite numbers, numeric fields hold one finite number (whole and in int
// range where MetaIO stores an int) and other values are shorter than 255
// characters. False with a reason otherwise. Reads at most 1 MiB.
bool checkMetaImageHeader(std::istream& in, std::string& checkedText, std::string& reason);

// Checks the header from in, then lets MetaIO parse the checked text (no
// element data is read).
bool readCheckedMetaImageHeader(vtkmetaio::MetaImage& image, std::istream& in, std::string& reason);

// The same from a file, which must be a regular file: it is looked at before
// it is opened, and opened without blocking, so a FIFO or device named like a
// header cannot stall the caller.
bool readCheckedMetaImageHeaderFile(vtkmetaio::MetaImage& image, const QString& path, std::string& reason);

}  // namespace krv
