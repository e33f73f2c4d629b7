#include "algorithm/ImageDataConversion.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <type_traits>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkType.h>

#include "dataset/ImageDatasetDump.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "dataset/VoxelTypes.h"

namespace vorl {

namespace {

bool isBufferType(TypeID type)
{
    return type >= TYPE_INT8 && type <= TYPE_DOUBLE;
}

// A VTK scalar type whose elements are laid out like the buffer type of a
// TypeID, so vorl::dump can read them directly.
template <typename C, typename B>
constexpr bool sameLayout = sizeof(C) == sizeof(B) && std::is_signed<C>::value == std::is_signed<B>::value;

}  // namespace

int vtkScalarTypeOfTypeId(TypeID type)
{
    switch (type) {
    case TYPE_INT8: return VTK_CHAR;
    case TYPE_UINT8: return VTK_UNSIGNED_CHAR;
    case TYPE_INT16: return VTK_SHORT;
    case TYPE_UINT16: return VTK_UNSIGNED_SHORT;
    case TYPE_INT32: return VTK_INT;
    case TYPE_UINT32: return VTK_UNSIGNED_INT;
    case TYPE_INT64: return VTK_LONG_LONG;
    case TYPE_UINT64: return VTK_UNSIGNED_LONG_LONG;
    case TYPE_FLOAT: return VTK_FLOAT;
    case TYPE_DOUBLE: return VTK_DOUBLE;
    default: return 0;
    }
}

TypeID typeIdOfVtkScalarType(int vtkType)
{
    // Besides the types written above, those VTK hands back for them: the XML
    // reader returns "Int8" arrays as VTK_SIGNED_CHAR, and 64-bit long and
    // vtkIdType arrays hold the same values as long long.
    static_assert(sameLayout<long, long long> && sameLayout<unsigned long, unsigned long long>,
                  "VTK_LONG is read as a 64-bit integer");
    static_assert(sameLayout<vtkIdType, long long>, "VTK_ID_TYPE is read as a 64-bit integer");
    switch (vtkType) {
    case VTK_CHAR:
    case VTK_SIGNED_CHAR: return TYPE_INT8;
    case VTK_UNSIGNED_CHAR: return TYPE_UINT8;
    case VTK_SHORT: return TYPE_INT16;
    case VTK_UNSIGNED_SHORT: return TYPE_UINT16;
    case VTK_INT: return TYPE_INT32;
    case VTK_UNSIGNED_INT: return TYPE_UINT32;
    case VTK_LONG:
    case VTK_ID_TYPE:
    case VTK_LONG_LONG: return TYPE_INT64;
    case VTK_UNSIGNED_LONG:
    case VTK_UNSIGNED_LONG_LONG: return TYPE_UINT64;
    case VTK_FLOAT: return TYPE_FLOAT;
    case VTK_DOUBLE: return TYPE_DOUBLE;
    default: return TYPE_NONE;
    }
}

vtkImageData* toImageData(const ImageDataset* dataset)
{
    if (dataset == nullptr)
        return nullptr;
    return toImageData(dataset, dataset->type_id());
}

vtkImageData* toImageData(const ImageDataset* dataset, TypeID type)
{
    if (dataset == nullptr || !isBufferType(type) || dataset->type_id() < TYPE_BOOL ||
        dataset->type_id() > TYPE_DOUBLE)
        return nullptr;
    const std::size_t* extent = dataset->dimensions();
    for (int i = 0; i < 3; ++i)
        if (extent[i] > std::size_t(INT_MAX))
            return nullptr;

    vtkNew<vtkImageData> image;
    image->SetExtent(0, int(extent[0]) - 1, 0, int(extent[1]) - 1, 0, int(extent[2]) - 1);
    const WorldCoordinates& origin = dataset->worldEmbedding.getDatasetOrigin();
    const WorldCoordinates& spacing = dataset->worldEmbedding.getVoxelSpacing();
    image->SetOrigin(origin[0], origin[1], origin[2]);
    image->SetSpacing(spacing[0], spacing[1], spacing[2]);
    image->AllocateScalars(vtkScalarTypeOfTypeId(type), 1);
    void* buffer = image->GetScalarPointer();
    // VTK reports a failed allocation only by leaving the array empty.
    if (buffer == nullptr && image->GetNumberOfPoints() > 0)
        return nullptr;
    dump(dataset, buffer, type);

    image->Register(nullptr);
    return image.GetPointer();
}

ImageDatasetPtr toImageDataset(const vtkImageData* image)
{
    if (image == nullptr)
        return nullptr;
    vtkDataArray* scalars = const_cast<vtkImageData*>(image)->GetPointData()->GetScalars();
    if (scalars == nullptr)
        return nullptr;
    return toImageDataset(image, typeIdOfVtkScalarType(scalars->GetDataType()));
}

ImageDatasetPtr toImageDataset(const vtkImageData* constImage, TypeID type)
{
    if (constImage == nullptr || !isBufferType(type))
        return nullptr;
    // VTK's accessors are not const; nothing here changes the image.
    vtkImageData* image = const_cast<vtkImageData*>(constImage);

    // The values must be there, one per voxel, of a type we can read.
    vtkDataArray* scalars = image->GetPointData()->GetScalars();
    if (scalars == nullptr || scalars->GetNumberOfComponents() != 1)
        return nullptr;
    const TypeID sourceType = typeIdOfVtkScalarType(scalars->GetDataType());
    if (sourceType == TYPE_NONE)
        return nullptr;
    int dims[3];
    image->GetDimensions(dims);
    const std::size_t extent[3] = {std::size_t(std::max(dims[0], 0)), std::size_t(std::max(dims[1], 0)),
                                   std::size_t(std::max(dims[2], 0))};
    std::size_t count = 0;
    if (!ImageDataset::voxelCount(extent, count) ||
        static_cast<std::size_t>(scalars->GetNumberOfTuples()) < count)
        return nullptr;

    ImageDatasetPtr result;
    dispatchTypeId<VoxelTypes>(type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        auto dataset = makeDataset<TImageDataset<T, 3>>();
        dataset->setDimensions(extent);
        result = std::move(dataset);
    });

    // The first stored voxel lies at the lower corner of the extent, which
    // need not be index 0.
    int lower[3];
    {
        int e[6];
        image->GetExtent(e);
        lower[0] = e[0];
        lower[1] = e[2];
        lower[2] = e[4];
    }
    double origin[3];
    image->TransformIndexToPhysicalPoint(lower, origin);
    const double* spacing = image->GetSpacing();
    result->worldEmbedding.setDatasetOrigin(WorldCoordinates(origin[0], origin[1], origin[2], 0.0));
    result->worldEmbedding.setVoxelSpacing(WorldCoordinates(spacing[0], spacing[1], spacing[2], 0.0));
    if (count > 0)
        dump(scalars->GetVoidPointer(0), sourceType, result.get());
    return result;
}

}  // namespace vorl
