// Conversion of one time step of a Dataset to and from vtkImageData.
#include <cstdint>
#include <cstring>
#include <iostream>

#include <vtkImageData.h>
#include <vtkType.h>

#include "dataset/ArrayDatasetMemory.h"
#include "dataset/Dataset.h"

namespace vorl {

namespace {

// VORL_BOOL shares VTK_SIGNED_CHAR with VORL_SIGNED_CHAR, so a bool dataset sent out and read back
// returns as signed char. A type without a VTK counterpart gives -1, which toImageData turns into
// a null image.
int vtkScalarTypeOf(VORLElementType type)
{
    switch (type) {
    case VORL_BOOL:
    case VORL_SIGNED_CHAR: return VTK_SIGNED_CHAR;
    case VORL_UNSIGNED_CHAR: return VTK_UNSIGNED_CHAR;
    case VORL_SHORT: return VTK_SHORT;
    case VORL_UNSIGNED_SHORT: return VTK_UNSIGNED_SHORT;
    case VORL_INT: return VTK_INT;
    case VORL_UNSIGNED_INT: return VTK_UNSIGNED_INT;
    case VORL_LONG: return VTK_LONG;
    case VORL_UNSIGNED_LONG: return VTK_UNSIGNED_LONG;
    case VORL_FLOAT: return VTK_FLOAT;
    case VORL_DOUBLE: return VTK_DOUBLE;
    default: return -1;
    }
}

// This is the way back from vtkScalarTypeOf, except that no VTK type leads to the bool case:
// VTK_CHAR and VTK_SIGNED_CHAR both become VORL_SIGNED_CHAR.
VORLElementType elementTypeOfVtk(int scalarType)
{
    switch (scalarType) {
    case VTK_CHAR:
    case VTK_SIGNED_CHAR: return VORL_SIGNED_CHAR;
    case VTK_UNSIGNED_CHAR: return VORL_UNSIGNED_CHAR;
    case VTK_SHORT: return VORL_SHORT;
    case VTK_UNSIGNED_SHORT: return VORL_UNSIGNED_SHORT;
    case VTK_INT: return VORL_INT;
    case VTK_UNSIGNED_INT: return VORL_UNSIGNED_INT;
    case VTK_LONG: return VORL_LONG;
    case VTK_UNSIGNED_LONG: return VORL_UNSIGNED_LONG;
    case VTK_FLOAT: return VORL_FLOAT;
    case VTK_DOUBLE: return VORL_DOUBLE;
    // The cast value marks a scalar type that has no entry above. holdsVtkScalarType compares with
    // this same value, so the two must change together.
    default: return static_cast<VORLElementType>(1);
    }
}

}  // namespace

// VTK's long is the platform's (8 bytes on Linux) while the graph's long is
// 32-bit: those elements are widened with their signedness on the way out
// and keep their low 32 bits on the way in; all other types match in width.
vtkImageData* Dataset::toImageData(int t, bool useWorldEmbedding)
{
    const int vtkType = vtkScalarTypeOf(elementType);
    // The valid time steps are 0 to size[3] - 1, so a dataset with one time step accepts only t =
    // 0. Testing before New() means that no image has to be released on the null return.
    if (vtkType < 0 || !hasData() || t < 0 || t >= size[3])
        return nullptr;
    // The image starts with a reference count of one that passes to the caller, who has to release
    // it with Delete().
    vtkImageData* image = vtkImageData::New();
    // The dimensions must be set before AllocateScalars, which sizes the buffer from them. The
    // extent then starts at 0 on each axis.
    image->SetDimensions(size[0], size[1], size[2]);
    image->AllocateScalars(vtkType, 1);
    double origin[3] = {0.0, 0.0, 0.0};
    double spacing[3] = {1.0, 1.0, 1.0};
    // Without the world embedding the image stays in voxel coordinates, with origin 0 and spacing
    // 1. Only the three spatial components are taken over, since vtkImageData has no time axis.
    if (useWorldEmbedding) {
        for (int i = 0; i < 3; ++i) {
            origin[i] = worldEmbedding.getDatasetOrigin()[i];
            spacing[i] = worldEmbedding.getVoxelSpacing()[i];
        }
    }
    image->SetOrigin(origin);
    image->SetSpacing(spacing);
    // The box bounds are inclusive, hence the size - 1. It covers time step t of component 0, and
    // it is announced before either of the copy paths below reads a voxel.
    announceAccess(DatasetBoundingBox(DatasetCoordinates(0, 0, 0, t, 0),
                                      DatasetCoordinates(size[0] - 1, size[1] - 1, size[2] - 1, t, 0)));
    auto* out = static_cast<unsigned char*>(image->GetScalarPointer());
    const int scalarSize = image->GetScalarSize();
    // A plain store of one component holds the time step as VTK lays it
    // out: one block copy instead of a virtual call per voxel. Bools are
    // packed bits and longs change width; those go element by element.
    ArrayDatasetMemory* array = directArrayMemory();
    if (array && size[4] == 1 && elementType != VORL_BOOL && array->getElementByteSize() == scalarSize &&
        vtkType != VTK_LONG && vtkType != VTK_UNSIGNED_LONG) {
        // layoutIndex counts elements, so both the start and the count are multiplied by
        // scalarSize to get bytes. The cast comes before the product because a volume can exceed
        // 32 bits: 2048 x 2048 x 1024 voxels are already 2^32.
        const std::uint64_t first = static_cast<std::uint64_t>(array->layoutIndex(DatasetCoordinates(0, 0, 0, t, 0)));
        const std::uint64_t count = static_cast<std::uint64_t>(size[0]) * size[1] * size[2];
        std::memcpy(out, array->getData() + first * scalarSize, count * scalarSize);
        return image;
    }
    DatasetCoordinates c(0, 0, 0, t, 0);
    // VTK stores x fastest, then y, then z, so x is the innermost loop and out moves on by one
    // scalar per voxel without being set back. c[4] stays 0, so only the first component is
    // exported.
    for (c[2] = 0; c[2] < size[2]; ++c[2])
        for (c[1] = 0; c[1] < size[1]; ++c[1])
            for (c[0] = 0; c[0] < size[0]; ++c[0], out += scalarSize) {
                getElementByBuffer(c, elementReadBuffer);
                if (vtkType == VTK_LONG) {
                    // Loading as a signed 32-bit value before widening extends the sign: the
                    // stored bits 0xFFFFFFFF stay -1.
                    const long v = DatasetMemory::loadStored<std::int32_t>(elementReadBuffer);
                    std::memcpy(out, &v, sizeof v);
                } else if (vtkType == VTK_UNSIGNED_LONG) {
                    // Loading as unsigned fills the upper half with zeros: the stored bits
                    // 0xFFFFFFFF become 4294967295.
                    const unsigned long v =
                        DatasetMemory::loadStored<std::uint32_t>(elementReadBuffer);
                    std::memcpy(out, &v, sizeof v);
                } else {
                    std::memcpy(out, elementReadBuffer, static_cast<std::size_t>(scalarSize));
                }
            }
    return image;
}

// Lets a caller find out whether an image's scalar type has a counterpart here before handing the
// image to fromImageData.
bool Dataset::holdsVtkScalarType(int vtkScalarType)
{
    return elementTypeOfVtk(vtkScalarType) != static_cast<VORLElementType>(1);
}

// Copies the first scalar component of the image into time step t. A dataset that already fits in
// size and type keeps its other time steps; otherwise it is replaced as a whole.
void Dataset::fromImageData(vtkImageData* image, int t)
{
    if (!image)
        return;
    int dims[3];
    image->GetDimensions(dims);
    // Voxel (0, 0, 0) of the dataset is the image's first point, wherever
    // its extent starts.
    int extent[6];
    image->GetExtent(extent);
    const int scalarType = image->GetScalarType();
    const VORLElementType type = elementTypeOfVtk(scalarType);
    // The replacement has a single time step and component, so after a mismatch only t = 0 has
    // voxels to write. A signed char image sent to a bool dataset counts as a mismatch and turns
    // it into signed char.
    if (!hasData() || size[0] != dims[0] || size[1] != dims[1] || size[2] != dims[2] || t < 0 ||
        t > size[3] - 1 || elementType != type)
        initializeDataset(DatasetCoordinates(dims[0], dims[1], dims[2], 1, 1), type,
                          DatasetWorldEmbedding());
    if (hasData()) {
        double origin[3];
        double spacing[3];
        image->GetOrigin(origin);
        image->GetSpacing(spacing);
        // VTK's origin is the position of index 0, not of the first stored point. With origin 2,
        // spacing 0.5 and an extent starting at 10, the first voxel lies at 2 + 10 * 0.5 = 7.
        for (int i = 0; i < 3; ++i)
            origin[i] += extent[2 * i] * spacing[i];
        worldEmbedding.setDatasetOrigin(WorldCoordinates(origin[0], origin[1], origin[2], 0.0));
        worldEmbedding.setVoxelSpacing(WorldCoordinates(spacing[0], spacing[1], spacing[2], 1.0));
        std::cerr << "Warning: Results may be unexpected for non axial datasets." << " in "
                  << "src/dataset/Dataset" << ":" << __LINE__ << std::endl;
        // A time step outside the (re)initialised dataset has no voxels to
        // write.
        if (t >= 0 && t < size[3] && image->GetPointData() && image->GetScalarPointer()) {
            announceAccess(DatasetBoundingBox(
                DatasetCoordinates(0, 0, 0, t, 0),
                DatasetCoordinates(size[0] - 1, size[1] - 1, size[2] - 1, t, 0)));
            unsigned char buffer[16];
            DatasetCoordinates c(0, 0, 0, t, 0);
            for (c[2] = 0; c[2] < size[2]; ++c[2])
                for (c[1] = 0; c[1] < size[1]; ++c[1])
                    for (c[0] = 0; c[0] < size[0]; ++c[0]) {
                        // GetScalarPointer expects indices within the extent, so the extent's
                        // start is added to each dataset coordinate.
                        const void* in =
                            image->GetScalarPointer(extent[0] + c[0], extent[2] + c[1], extent[4] + c[2]);
                        if (scalarType == VTK_LONG) {
                            long v;
                            std::memcpy(&v, in, sizeof v);
                            // Converting to the unsigned type first drops the high bits by plain
                            // modulo arithmetic: 4294967301 becomes 5, and -1 stays -1.
                            DatasetMemory::storeStored<std::int32_t>(
                                buffer, static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
                            setElementByBuffer(c, buffer);
                        } else if (scalarType == VTK_UNSIGNED_LONG) {
                            unsigned long v;
                            std::memcpy(&v, in, sizeof v);
                            DatasetMemory::storeStored<std::uint32_t>(buffer,
                                                                      static_cast<std::uint32_t>(v));
                            setElementByBuffer(c, buffer);
                        } else {
                            setElementByBuffer(c, in);
                        }
                    }
        }
    }
    // Runs even when no voxel was written, because the size, type or embedding may have changed
    // for the dependents.
    updateDependingDatasets();
}

}  // namespace vorl
