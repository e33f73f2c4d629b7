#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "dataset/DatasetWorldEmbedding.h"
#include "io/SerializeOptions.h"

namespace krv {

// How to read a raw volume: voxel type, bytes to skip, dimensions, byte
// order (0 big-endian, 1 little-endian) and world embedding. Its option text
// is "m00:..;...;m33:..;type_id:..;offset:..;x:..;y:..;z:..;byte_order:..;".
class RawImportOptions : public vorl::addons::SerializeOptions {
public:
    bool deserialize(const std::string& text) override;
    std::string serialize() const override;
    std::string toString() const override;
    bool isEmpty() const { return x == 0 && y == 0 && z == 0; }

    std::uint64_t offset = 0;
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::uint64_t z = 0;
    int type_id = 2;
    int byte_order = 1;
    vorl::DatasetWorldEmbedding worldEmbedding;
};

// The voxel types offered for raw files: int8, uint8, int16, uint16, int32,
// uint32, float.
std::vector<int> rawImportTypes();

// One "name:value;" entry; false once the stream failed.
bool writeOptionEntry(std::ostream& stream, const char* name, std::uint64_t value);
bool writeOptionEntry(std::ostream& stream, const char* name, int value);
// Reads the next entry; the value is stored even under another name (0 when
// it does not parse). True only for the expected name and a parsed value.
bool readOptionEntry(std::istream& stream, const char* name, int& value);
bool readOptionEntry(std::istream& stream, const char* name, std::uint64_t& value);
bool readOptionEntry(std::istream& stream, const char* name, double& value);
// A bool entry is "0" or "1"; anything else fails and stores false.
bool readOptionEntry(std::istream& stream, const char* name, bool& value);
// The voxel-to-world matrix as sixteen entries "m00" to "m33", row by row.
// Reading keeps the embedding unless all sixteen parse.
void writeWorldMatrixEntries(std::ostream& stream, const vorl::DatasetWorldEmbedding& embedding);
bool readWorldMatrixEntries(std::istream& stream, vorl::DatasetWorldEmbedding& embedding);

}  // namespace krv
