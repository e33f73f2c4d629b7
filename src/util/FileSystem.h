#pragma once

#include <list>
#include <string>

namespace vorl {

// Path helpers that never throw: file system errors are written to the
// standard error stream and turned into an empty or partial result.
class FileSystem {
public:
    // Appends relative to path if path is an existing directory, else to the
    // directory part of path. Nothing is normalised or tested for existence;
    // an empty relative gives that base alone.
    static std::string absPath(const std::string& path, const std::string& relative);

    // Every non-directory entry below directory, in the order the file system
    // delivers them, each subdirectory's entries at the place it was met
    // (recursive). Entries read "<directory>/<name>", or in complete form when
    // absolute is true. A missing or non-directory argument gives an empty list.
    // Directories reached through links are listed, but a link back to a
    // directory already being listed is not entered again.
    static std::list<std::string> listDirectory(const std::string& directory, bool recursive, bool absolute);
};

}  // namespace vorl
