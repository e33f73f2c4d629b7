#pragma once

#include <cstddef>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include "dataset/ImageDatasetPtr.h"

// A vtkImageData whose scalars are the voxel buffer of an image dataset, with
// no copy. The wrapper holds one reference on the dataset for as long as it
// shows it. Only origin and spacing are carried over (the direction stays
// the identity): callers apply the embedding's orientation themselves.
//
// The buffer belongs to the dataset, and resizing the dataset replaces it.
// The wrapper therefore remembers the buffer, element count and dimensions it
// wrapped and wraps again whenever they changed, before VTK asks for its
// modification time (every pipeline update and render does) or its scalar
// pointer; refresh() does the same on demand. When it lets a buffer go, the
// scalar array it handed out is emptied, so a holder of that array reads no
// freed memory.
class vtkImageDataVorlWrapper : public vtkImageData {
public:
    static vtkImageDataVorlWrapper* New();
    vtkTypeMacro(vtkImageDataVorlWrapper, vtkImageData);

    vtkImageDataVorlWrapper(const vtkImageDataVorlWrapper&) = delete;
    void operator=(const vtkImageDataVorlWrapper&) = delete;

    // Holds `dataset` (releasing a previous one) and shows its voxels as one
    // scalar component of the voxel type's VTK type (int8 as signed char).
    // A bool dataset, or one of a TypeID outside 2 to 11, is held but shown
    // as an empty image.
    void setDataset(vorl::ImageDataset* dataset);
    // The same for a uint32 dataset of packed colours: four unsigned char
    // components per voxel.
    void setRgbaDataset(vorl::ImageDataset* dataset);
    // The wrapping step: points the scalars of the given VTK type and
    // component count at the dataset's buffer. A buffer too small for that
    // reading of the dimensions, or dimensions beyond VTK's int extents, give
    // an empty image.
    void wrapVoxels(vorl::ImageDataset* dataset, int vtkScalarType, int components);

    vorl::ImageDataset* getDataset() const { return dataset.get(); }
    // True when the dataset's buffer or dimensions differ from those shown.
    bool isStale() const;
    // Wraps the dataset again when it is stale.
    void refresh();

    vtkMTimeType GetMTime() override;
    void* GetScalarPointer() override;
    void* GetScalarPointer(int x, int y, int z) override;
    void* GetScalarPointer(int coordinates[3]) override;
    void* GetScalarPointerForExtent(int extent[6]) override;

protected:
    vtkImageDataVorlWrapper();
    ~vtkImageDataVorlWrapper() override;

private:
    void hold(vorl::ImageDataset* newDataset);
    // Empties the image and the scalar array it handed out.
    void showNothing();

    vorl::ImageDatasetPtr dataset;
    // What the image was last wrapped from; type 0 when nothing is wrapped.
    const void* wrappedBuffer = nullptr;
    std::size_t wrappedCount = 0;
    std::size_t wrappedDims[3] = {0, 0, 0};
    int wrappedType = 0;
    int wrappedComponents = 0;
    bool refreshing = false;
};

namespace ImageDatasetOps {

// A VTK image of the dataset: bool datasets as a new uint8 copy of the mask
// (later changes to the mask do not show), every other type as a wrapper
// sharing the buffer. Null for a null dataset.
vtkSmartPointer<vtkImageData> makeVtkImageData(vorl::ImageDataset* dataset);
// A wrapper showing a uint32 dataset as RGBA colours.
vtkSmartPointer<vtkImageData> makeRgbaVtkImageData(vorl::ImageDataset* dataset);

}  // namespace ImageDatasetOps

// The views call these without the namespace.
using ImageDatasetOps::makeRgbaVtkImageData;
using ImageDatasetOps::makeVtkImageData;
