/*
 * Answers questions about a voxel type from one constant table, built at compile time and indexed
 * by TypeID number. The public functions look up their row through row() and return one column of
 * it, so the range check sits in a single place and there is no changeable state. Numeric rows
 * take their size and limits from the C++ type itself; the bool and rgb rows are written out by
 * hand.
 */
#include "datasetops/VoxelTypeTable.h"

#include <limits>

namespace ImageDatasetOps {

namespace {

struct TypeRow {
    const char* name;
    const char* displayName;
    int bytes;
    int bits;
    double minimum;
    double maximum;
    bool signedInteger;
};

template <typename T>
constexpr TypeRow numericRow(const char* name, const char* display, int bits)
{
    // lowest() and not min(): for float and double, min() is the smallest positive normal value,
    // not the most negative one.
    return {name,
            display,
            int(sizeof(T)),
            bits,
            double(std::numeric_limits<T>::lowest()),
            double(std::numeric_limits<T>::max()),
            std::numeric_limits<T>::is_integer && std::numeric_limits<T>::is_signed};
}

// Index = TypeID; row 0 is the default for every number outside 1 to 12.
constexpr TypeRow rows[] = {
    {"unknown", nullptr, 0, -1, 0.0, 0.0, false},
    {"bool", "bool", 1, 1, 0.0, 1.0, false},
    numericRow<std::int8_t>("int8_t", "int8", 8),
    numericRow<std::uint8_t>("uint8_t", "uint8", 8),
    numericRow<std::int16_t>("int16_t", "int16", 16),
    numericRow<std::uint16_t>("uint16_t", "uint16", 16),
    numericRow<std::int32_t>("int32_t", "int32", 32),
    numericRow<std::uint32_t>("uint32_t", "uint32", 32),
    numericRow<std::int64_t>("int64_t", "int64", 64),
    numericRow<std::uint64_t>("uint64_t", "uint64", 64),
    numericRow<float>("float", "float", 32),
    numericRow<double>("double", "double", 64),
    {"rgb8_t", "rgb", 3, -1, 0.0, 0.0, false},
};

// 12 gives the rgb row, while 0, 13 and -1 give row 0, so no number indexes outside the array.
const TypeRow& row(int typeId)
{
    return typeId >= 1 && typeId <= 12 ? rows[typeId] : rows[0];
}

}  // namespace

const char* typeName(int typeId)
{
    return row(typeId).name;
}

QString typeDisplayName(int typeId)
{
    // Row 0 has no display name, so its null pointer becomes a null QString here.
    const char* text = row(typeId).displayName;
    return text ? QString::fromLatin1(text) : QString();
}

double typeMinValue(int typeId)
{
    return row(typeId).minimum;
}

double typeMaxValue(int typeId)
{
    return row(typeId).maximum;
}

int bytesPerVoxel(int typeId)
{
    return row(typeId).bytes;
}

int bitsPerVoxel(int typeId)
{
    return row(typeId).bits;
}

bool isSignedIntegerType(int typeId)
{
    return row(typeId).signedInteger;
}

}  // namespace ImageDatasetOps
