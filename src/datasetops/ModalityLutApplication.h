#pragma once

#include "dataset/ImageDatasetPtr.h"

namespace ImageDatasetOps {

// Turns stored values into modality values: every voxel v becomes
// floor(v * slope + intercept + 0.5) (double precision) of the source's
// modality table, in a voxel type that holds the mapped range of the
// source's cached minimum and maximum: float and double stay, an integer or
// bool source keeps its type when the range fits and otherwise takes the
// first of uint8, uint16, uint32, int8, int16, int32 that holds it. The
// result's modality table is the identity, its applied table the source's,
// its original TypeID the source's when the type changed, its cached range
// the mapped one. The result is held: a new dataset for a null target, else
// the given target.
// Null, creating nothing, when no type holds the range, the range is not a
// number, the source TypeID is outside 1 to 11, or a given target is not of
// the type the rule picks. No progress, no cancel; large volumes are mapped
// on a few threads.
vorl::ImageDatasetPtr applyModalityLut(const vorl::ImageDataset* source, vorl::ImageDataset* target);

// The TypeID applyModalityLut converts the source into, or 0 for none.
int modalityLutTargetType(const vorl::ImageDataset* source);

// The member for source type S and target type T: T one of int8, uint8,
// int16, uint16, int32, uint32, float, double, or S itself for bool, int64
// and uint64 sources (91 members). Always returns the held target.
template <typename S, typename T>
vorl::ImageDatasetPtr applyModalityLutTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target);

// The same members under the name the conversion selection uses.
template <typename S, typename T>
inline vorl::ImageDatasetPtr applyModalityLutInto(const vorl::ImageDataset* source, vorl::ImageDataset* target)
{
    return applyModalityLutTyped<S, T>(source, target);
}

}  // namespace ImageDatasetOps
