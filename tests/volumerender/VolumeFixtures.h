#pragma once

#include <cstddef>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "volumerender/VolumeMaskSource.h"
#include "vtkAddons/VolumeTransferFunction.h"

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

namespace vrtest {

template <typename T>
vorl::DatasetPtr<vorl::TImageDataset<T, 3>> volume(std::size_t x, std::size_t y, std::size_t z)
{
    auto d = vorl::makeDataset<vorl::TImageDataset<T, 3>>();
    const std::size_t dims[3] = {x, y, z};
    d->setDimensions(dims);
    return d;
}

// Voxel (x, y, z) of a dataset of dims d: its storage index.
inline std::size_t at(const std::size_t* d, std::size_t x, std::size_t y, std::size_t z)
{
    return (z * d[1] + y) * d[0] + x;
}

class Masks : public krv::VolumeMaskSource {
public:
    QVector<krv::MaskEntry> volumeMasks() const override { return list; }
    QVector<krv::MaskEntry> list;
};

// Grey and opacity rising from 0 at value 0 to 1 at `top`.
inline vtkSmartPointer<VolumeTransferFunction> ramp(double top)
{
    auto tf = vtkSmartPointer<VolumeTransferFunction>::Take(VolumeTransferFunction::New());
    tf->colorTransferFunction()->AddRGBPoint(0, 0, 0, 0);
    tf->colorTransferFunction()->AddRGBPoint(top, 1, 1, 1);
    tf->scalarOpacity()->AddPoint(0, 0);
    tf->scalarOpacity()->AddPoint(top, 1);
    return tf;
}

}  // namespace vrtest
