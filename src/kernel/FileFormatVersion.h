#pragma once

#include <cstdint>
#include <string>

namespace kernel {

// Format version of a project file, read from its "fileFormatVersion" text.
// Numbers absent from a parsed text are -1.
class FileFormatVersion {
public:
    FileFormatVersion() = default;
    FileFormatVersion(std::int32_t majorNumber, std::int32_t minorNumber, std::int32_t patchNumber);
    // Takes the first three runs of decimal digits as major, minor and patch.
    // Throws std::out_of_range("stoi argument out of range") for a run that
    // does not fit 32 bits.
    explicit FileFormatVersion(const std::string& text);

    static FileFormatVersion current();

    std::string toString() const;
    bool operator<(const FileFormatVersion& other) const;
    bool operator==(const FileFormatVersion& other) const;
    bool operator!=(const FileFormatVersion& other) const { return !(*this == other); }

    std::int32_t major = -1;
    std::int32_t minor = 0;
    std::int32_t patch = 0;
};

}  // namespace kernel
