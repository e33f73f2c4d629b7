#pragma once

#include <QMetaType>

#include "caselayer/ToolResult.h"

class Material;
class VolumeTransferFunction;
namespace vorl {
class ImageDataset;
}

// Pointers the tools' signals carry travel opaque: their classes need not be
// complete here.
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
