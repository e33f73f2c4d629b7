/*
 * Shows the voxel buffer of an image dataset as a VTK image without copying it. setDataset() and
 * setRgbaDataset() choose a VTK scalar type and component count and pass them to wrapVoxels(),
 * which checks that the buffer is large enough and then points the scalar array at it.
 * wrapVoxels() also records what it wrapped; isStale() compares that record with the dataset's
 * present state, and refresh(), run first by the overridden VTK getters, wraps again on a
 * difference. Bool voxels cannot be shared, so makeVtkImageData() returns a converted image for
 * them.
 */
#include "datasetops/VtkImageBridge.h"

#include <climits>
#include <type_traits>

#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkType.h>

#include "algorithm/ImageDataConversion.h"
#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace {

// VTK's scalar type for a voxel type; 0 for bool, which VTK cannot share.
template <typename T>
constexpr int vtkScalarTypeOf()
{
    // The match is on the exact type: long and long long are distinct even where both have 64
    // bits. A type not listed here falls through to 0 and counts as not shareable.
    if constexpr (std::is_same<T, signed char>::value)
        return VTK_SIGNED_CHAR;
    else if constexpr (std::is_same<T, unsigned char>::value)
        return VTK_UNSIGNED_CHAR;
    else if constexpr (std::is_same<T, short>::value)
        return VTK_SHORT;
    else if constexpr (std::is_same<T, unsigned short>::value)
        return VTK_UNSIGNED_SHORT;
    else if constexpr (std::is_same<T, int>::value)
        return VTK_INT;
    else if constexpr (std::is_same<T, unsigned int>::value)
        return VTK_UNSIGNED_INT;
    else if constexpr (std::is_same<T, long long>::value)
        return VTK_LONG_LONG;
    else if constexpr (std::is_same<T, unsigned long long>::value)
        return VTK_UNSIGNED_LONG_LONG;
    else if constexpr (std::is_same<T, float>::value)
        return VTK_FLOAT;
    else if constexpr (std::is_same<T, double>::value)
        return VTK_DOUBLE;
    else
        return 0;
}

// The first voxel block's buffer, its size in bytes and element count; all
// zero for bool, for a dataset without storage and for unknown TypeIDs.
struct Storage {
    void* buffer = nullptr;
    std::size_t bytes = 0;
    std::size_t count = 0;
};

// The blocks are reached through the typed dataset class, so the element type is first recovered
// from the TypeID; the static_cast relies on type_id() naming the true element type. A uint16
// block of 1000 elements gives count 1000 and bytes 2000.
Storage storageOf(vorl::ImageDataset* dataset)
{
    Storage s;
    ImageDatasetOps::visitVoxelType(dataset->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (!std::is_same<T, bool>::value) {
            auto* typed = static_cast<vorl::TImageDataset<T, 3>*>(dataset);
            if (!typed->blocks.empty()) {
                s.buffer = typed->blocks.front().voxels.data();
                s.count = typed->blocks.front().voxels.size();
                s.bytes = s.count * sizeof(T);
            }
        }
    });
    return s;
}

}  // namespace

// Follows VTK's creation protocol: the caller receives one reference and has to release it, which
// the Take() calls below arrange.
vtkImageDataVorlWrapper* vtkImageDataVorlWrapper::New()
{
    auto* wrapper = new vtkImageDataVorlWrapper;
    wrapper->InitializeObjectBase();
    return wrapper;
}

vtkImageDataVorlWrapper::vtkImageDataVorlWrapper() = default;

vtkImageDataVorlWrapper::~vtkImageDataVorlWrapper()
{
    // Members are destroyed after this body, so the dataset is still held while the array is
    // emptied. An array that someone else keeps then has no pointer into the dataset.
    showNothing();
}

void vtkImageDataVorlWrapper::hold(vorl::ImageDataset* newDataset)
{
    // Holding the same dataset again changes nothing, so setDataset() and wrapVoxels() can both
    // call this.
    if (newDataset == dataset)
        return;
    // The old buffer may die with the old dataset.
    showNothing();
    dataset = vorl::ImageDatasetPtr::share(newDataset);
}

void vtkImageDataVorlWrapper::showNothing()
{
    // No buffer, and VTK's own freeing restored: the one-voxel buffer that
    // AllocateScalars later puts into this array must not leak.
    if (vtkDataArray* scalars = GetPointData()->GetScalars())
        scalars->SetVoidArray(nullptr, 0, 0);
    SetExtent(0, -1, 0, -1, 0, -1);
    wrappedBuffer = nullptr;
    wrappedCount = 0;
    wrappedDims[0] = wrappedDims[1] = wrappedDims[2] = 0;
    // Type 0 makes isStale() answer false, so refresh() leaves an emptied image alone.
    wrappedType = 0;
    wrappedComponents = 0;
}

void vtkImageDataVorlWrapper::setDataset(vorl::ImageDataset* dataset)
{
    // A null dataset keeps the present image; it does not clear it.
    if (!dataset)
        return;
    hold(dataset);
    const int type = ImageDatasetOps::dispatchVoxelType(dataset->type_id(), 0, [](auto tag) {
        return vtkScalarTypeOf<typename decltype(tag)::type>();
    });
    if (type != 0)
        wrapVoxels(dataset, type, 1);
    else
        showNothing();
}

void vtkImageDataVorlWrapper::setRgbaDataset(vorl::ImageDataset* dataset)
{
    if (!dataset)
        return;
    hold(dataset);
    // The components follow the byte order in memory: on a little-endian machine the value
    // 0x04030201 reads as 1, 2, 3, 4.
    if (dataset->type_id() == vorl::TYPE_UINT32)
        wrapVoxels(dataset, VTK_UNSIGNED_CHAR, 4);
    else
        showNothing();
}

// Type and component count arrive by value. That matters for refresh(), which passes wrappedType
// and wrappedComponents: showNothing() resets both fields before the arguments are used.
void vtkImageDataVorlWrapper::wrapVoxels(vorl::ImageDataset* dataset, int vtkScalarType, int components)
{
    if (!dataset)
        return;
    hold(dataset);
    // Let go of the array VTK might still read before it is re-pointed.
    showNothing();

    const Storage storage = storageOf(dataset);
    const std::size_t* d = dataset->dimensions();
    std::size_t voxels = 0;
    const std::size_t valueSize = std::size_t(vtkDataArray::GetDataTypeSize(vtkScalarType));
    // The order of the tests counts: both divisors are known to be positive before the division,
    // and voxelCount() fills voxels before it is compared. Dividing the byte size avoids a product
    // that could overflow. For four unsigned chars over 1000 uint32 elements, 4000 / 1 / 4 lets
    // 1000 voxels fit.
    const bool fits = components > 0 && valueSize > 0 && d[0] <= std::size_t(INT_MAX) &&
                      d[1] <= std::size_t(INT_MAX) && d[2] <= std::size_t(INT_MAX) &&
                      vorl::ImageDataset::voxelCount(d, voxels) &&
                      voxels <= storage.bytes / valueSize / std::size_t(components);

    // A one-voxel array first, so that VTK never allocates a full-size buffer.
    SetExtent(0, 0, 0, 0, 0, 0);
    AllocateScalars(vtkScalarType, components);
    if (fits) {
        // Changes the extent only and allocates nothing; the one-voxel array stays until
        // SetVoidArray() below replaces its buffer.
        SetDimensions(int(d[0]), int(d[1]), int(d[2]));
        const vorl::WorldCoordinates& origin = dataset->worldEmbedding.getDatasetOrigin();
        const vorl::WorldCoordinates& spacing = dataset->worldEmbedding.getVoxelSpacing();
        SetOrigin(origin[0], origin[1], origin[2]);
        SetSpacing(spacing[0], spacing[1], spacing[2]);
        // Save flag 1: the buffer belongs to the dataset.
        GetPointData()->GetScalars()->SetVoidArray(storage.buffer, vtkIdType(voxels) * components, 1);
    } else {
        GetPointData()->GetScalars()->SetVoidArray(nullptr, 0, 0);
        SetExtent(0, -1, 0, -1, 0, -1);
    }
    // Remembered also when refused, so that a later resize is tried again.
    wrappedBuffer = storage.buffer;
    wrappedCount = storage.count;
    for (int i = 0; i < 3; ++i)
        wrappedDims[i] = d[i];
    wrappedType = vtkScalarType;
    wrappedComponents = components;
    // Pipeline stages compare modification times, so a re-pointed buffer has to raise the image's
    // own.
    Modified();
}

bool vtkImageDataVorlWrapper::isStale() const
{
    if (!dataset || wrappedType == 0)
        return false;
    const Storage storage = storageOf(dataset.get());
    const std::size_t* d = dataset->dimensions();
    // Compares identity and shape, not voxel values, so an edit in place does not count as stale.
    // The dimensions are needed besides the count: 10 x 20 x 30 and 20 x 10 x 30 both have 6000
    // elements.
    return storage.buffer != wrappedBuffer || storage.count != wrappedCount || d[0] != wrappedDims[0] ||
           d[1] != wrappedDims[1] || d[2] != wrappedDims[2];
}

void vtkImageDataVorlWrapper::refresh()
{
    // Wrapping calls VTK methods on this same object; the flag keeps a getter reached from there
    // from starting a second wrap.
    if (refreshing || !isStale())
        return;
    refreshing = true;
    wrapVoxels(dataset.get(), wrappedType, wrappedComponents);
    refreshing = false;
}

vtkMTimeType vtkImageDataVorlWrapper::GetMTime()
{
    // Refreshing comes first so that the returned time already includes the Modified() of a new
    // wrap.
    refresh();
    return vtkImageData::GetMTime();
}

void* vtkImageDataVorlWrapper::GetScalarPointer()
{
    refresh();
    return vtkImageData::GetScalarPointer();
}

void* vtkImageDataVorlWrapper::GetScalarPointer(int x, int y, int z)
{
    refresh();
    return vtkImageData::GetScalarPointer(x, y, z);
}

void* vtkImageDataVorlWrapper::GetScalarPointer(int coordinates[3])
{
    refresh();
    return vtkImageData::GetScalarPointer(coordinates);
}

void* vtkImageDataVorlWrapper::GetScalarPointerForExtent(int extent[6])
{
    refresh();
    return vtkImageData::GetScalarPointerForExtent(extent);
}

namespace ImageDatasetOps {

vtkSmartPointer<vtkImageData> makeVtkImageData(vorl::ImageDataset* dataset)
{
    if (!dataset)
        return nullptr;
    if (dataset->type_id() == vorl::TYPE_BOOL)
        return vtkSmartPointer<vtkImageData>::Take(vorl::toImageData(dataset, vorl::TYPE_UINT8));
    auto wrapper = vtkSmartPointer<vtkImageDataVorlWrapper>::Take(vtkImageDataVorlWrapper::New());
    wrapper->setDataset(dataset);
    return wrapper;
}

vtkSmartPointer<vtkImageData> makeRgbaVtkImageData(vorl::ImageDataset* dataset)
{
    if (!dataset)
        return nullptr;
    // A dataset of another type than uint32 gives an empty image here, not a null pointer.
    auto wrapper = vtkSmartPointer<vtkImageDataVorlWrapper>::Take(vtkImageDataVorlWrapper::New());
    wrapper->setRgbaDataset(dataset);
    return wrapper;
}

}  // namespace ImageDatasetOps
