#pragma once

#include <QString>

// Per-type facts of the voxel types, by TypeID number. Numbers outside the
// table (0, 13, garbage) give the default column values.
namespace ImageDatasetOps {

const char* typeName(int typeId);
// Null QString outside the table.
QString typeDisplayName(int typeId);
// The type's limits as double: the 64-bit maxima are the nearest doubles
// (2^63, 2^64), float uses its own limit widened.
double typeMinValue(int typeId);
double typeMaxValue(int typeId);
int bytesPerVoxel(int typeId);
int bitsPerVoxel(int typeId);
bool isSignedIntegerType(int typeId);

}  // namespace ImageDatasetOps
