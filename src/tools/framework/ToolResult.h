#pragma once

#include <cstddef>

#include <QList>
#include <QMetaType>
#include <QVariant>

class Material;
class VolumeTransferFunction;
namespace vorl {
class ImageDataset;
template <typename T, std::size_t N>
class TImageDataset;
}  // namespace vorl

// One entry of a tool's results: kind 1 mask, 2 mesh, 3 material, 4 dataset,
// 5 case modification, 6 annotation, 7 structure colouring.
struct ToolResult {
    int kind = 0;
    int option = 0;
    int materialMode = 0;
    QVariant data;
    Material* material = nullptr;
};

Q_DECLARE_METATYPE(ToolResult)
Q_DECLARE_METATYPE(QList<ToolResult>)
// The payload pointers travel opaque: their classes need not be complete here.
using MaskDatasetPointer = vorl::TImageDataset<bool, 3>*;
Q_DECLARE_OPAQUE_POINTER(MaskDatasetPointer)
// Declared by hand so that variants and queued signals name the mask type
// by its class rather than by this alias.
template <>
struct QMetaTypeId<MaskDatasetPointer> {
    enum { Defined = 1 };
    static int qt_metatype_id()
    {
        static QBasicAtomicInt id = Q_BASIC_ATOMIC_INITIALIZER(0);
        if (const int known = id.loadAcquire())
            return known;
        const int made = qRegisterMetaType<MaskDatasetPointer>(
            "vorl::TImageDataset< bool > *", reinterpret_cast<MaskDatasetPointer*>(quintptr(-1)));
        id.storeRelease(made);
        return made;
    }
};
Q_DECLARE_OPAQUE_POINTER(Material*)
Q_DECLARE_METATYPE(Material*)
Q_DECLARE_OPAQUE_POINTER(vorl::ImageDataset*)
Q_DECLARE_METATYPE(vorl::ImageDataset*)
using ConstDatasetPointer = const vorl::ImageDataset*;
Q_DECLARE_OPAQUE_POINTER(ConstDatasetPointer)
Q_DECLARE_METATYPE(ConstDatasetPointer)
Q_DECLARE_OPAQUE_POINTER(VolumeTransferFunction*)
Q_DECLARE_METATYPE(VolumeTransferFunction*)

// Registers the result types and pointer payloads under the names queued
// connections and variants use; safe to call more than once.
void registerToolResultTypes();
