#pragma once

#include "vtkAddons/VolumeTransferFunction.h"

#include <QMetaType>

#include <vtkSmartPointer.h>

// The transfer function handed from the manager to the volume manager chain
// by signal; registered by the manager as "VolumeTransferFunctionPtr".
using VolumeTransferFunctionPtr = vtkSmartPointer<VolumeTransferFunction>;

Q_DECLARE_METATYPE(VolumeTransferFunctionPtr)
