#pragma once

#include <QString>

#include <string>

class vtkPolyData;

namespace vorl {
class Progress;
}

// The one entry of the STEP and IGES writer, a module of its own that the
// mesh export loads when a user first asks for either format: Open
// CASCADE's libraries, about a third of the program's dynamic linking, then
// stay out of every start.
namespace krv::cadfile {

enum class Format { Step, Iges };

// Writes `mesh` to `path` (UTF-8 bytes) with progress and cancel through
// `progress` (may be null); true when the file was written. `text` (may be
// null) gets the outcome's message either way.
using WriteFunction = bool (*)(Format format, const std::string& path, vtkPolyData* mesh, vorl::Progress* progress,
                               QString* text);

// The entry's symbol in the module.
inline constexpr const char entryName[] = "quorvaneWriteCadFile";

}  // namespace krv::cadfile

extern "C" bool quorvaneWriteCadFile(krv::cadfile::Format format, const std::string& path, vtkPolyData* mesh,
                                     vorl::Progress* progress, QString* text);
