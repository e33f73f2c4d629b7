/*
 * Checks the conversion between voxel datasets and VTK images in both directions, in memory and
 * through a VTI file. Helpers build a dataset or an image, the conversion runs, and the result is
 * compared on type, grid size, origin, spacing and voxel values. The round trips run once per
 * voxel type: a thin typed test makes the dataset and passes a typed comparison as a function
 * pointer to checks that are not templates. Images returned by toImageData carry a reference the
 * caller must release, so they go through adopt first. The remaining tests cover type mapping,
 * refused input, orientation, shifted extents and empty grids.
 */
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vtkCharArray.h>
#include <vtkDoubleArray.h>
#include <vtkIdTypeArray.h>
#include <vtkImageData.h>
#include <vtkLongArray.h>
#include <vtkMatrix3x3.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkSignedCharArray.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedLongArray.h>
#include <vtkXMLImageDataReader.h>
#include <vtkXMLImageDataWriter.h>

#include "algorithm/AlgorithmTestSupport.h"
#include "algorithm/ImageDataConversion.h"
#include "core/TransformationMatrix.h"
#include "support/TestSupport.h"

namespace {

using vorl::ImageDataset;
using vorl::TImageDataset;
using vorl::TypeID;
using vorl::test::makeDataset;

// Takes over the one reference a conversion hands out.
vtkSmartPointer<vtkImageData> adopt(vtkImageData* image)
{
    vtkSmartPointer<vtkImageData> owned;
    // TakeReference stores the pointer without raising its count. Assigning the raw pointer would
    // register a second reference, and the image would never be freed. A null result stays null,
    // so callers can still test for it.
    owned.TakeReference(image);
    return owned;
}

// The cast is unchecked, so T must match the image's scalar type; with another type the values
// would be read at the wrong width.
template <typename T>
T* scalarsOf(vtkImageData* image)
{
    return static_cast<T*>(image->GetScalarPointer());
}

// The fourth components, 5.0 and 3.0, are deliberately not zero. A VTK image stores three numbers
// each for origin and spacing, so expectSameDataset can require these two to come back as 0.
void setGeometry(ImageDataset& dataset, double ox, double oy, double oz, double sx, double sy, double sz)
{
    dataset.worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(ox, oy, oz, 5.0));
    dataset.worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(sx, sy, sz, 3.0));
}

TEST(ImageDataConversion, Uint16DatasetKeepsGridGeometryAndValues)
{
    auto dataset = makeDataset<unsigned short>(4, 3, 2);
    // Each voxel gets a different value, so a swapped axis or an offset shows up. The largest is
    // 1000 * 23 + 7 = 23007, which fits in 16 bits.
    for (std::size_t i = 0; i < 24; ++i)
        vorl::test::setVoxel(*dataset, i, static_cast<unsigned short>(1000 * i + 7));
    setGeometry(*dataset, 10, 20, 30, 0.5, 0.5, 2);

    auto image = adopt(vorl::toImageData(dataset.get()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetReferenceCount(), 1);
    EXPECT_EQ(image->GetScalarType(), VTK_UNSIGNED_SHORT);
    EXPECT_EQ(image->GetNumberOfScalarComponents(), 1);
    int extent[6];
    image->GetExtent(extent);
    // VTK extents include both ends, so 4 x 3 x 2 voxels give 0..3, 0..2 and 0..1.
    EXPECT_EQ(std::vector<int>(extent, extent + 6), (std::vector<int>{0, 3, 0, 2, 0, 1}));
    EXPECT_EQ(std::vector<double>(image->GetOrigin(), image->GetOrigin() + 3), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(std::vector<double>(image->GetSpacing(), image->GetSpacing() + 3), (std::vector<double>{0.5, 0.5, 2}));
    const unsigned short* values = scalarsOf<unsigned short>(image);
    for (std::size_t i = 0; i < 24; ++i)
        EXPECT_EQ(values[i], vorl::test::voxel(*dataset, i));
}

// --- Round trips for every voxel type ---------------------------------------

template <typename T>
vorl::test::OwnedDataset<T> randomDataset(std::size_t x, std::size_t y, std::size_t z)
{
    // The fixed seed gives the same voxels on every run, so a failure can be repeated.
    std::mt19937 rng(42);
    auto dataset = makeDataset<T>(x, y, z);
    for (std::size_t i = 0; i < x * y * z; ++i) {
        T value = vorl::test::randomVoxel<T>(rng, 0.5);
        if constexpr (std::is_floating_point<T>::value) {
            // NaN never equals itself, so one left in the data would fail ASSERT_EQ even after a
            // perfect round trip. The replacement, -2.5, is exact in both float and double.
            if (std::isnan(value))
                value = T(-2.5);
        }
        vorl::test::setVoxel(*dataset, i, value);
    }
    setGeometry(*dataset, -1.5, 2.25, 100, 0.7, 0.8, 1.9);
    return dataset;
}

// The voxels of `back` against the original's of type T: equal in T when
// back kept the type, else 1 for each set voxel in uint8.
template <typename T>
void expectSameVoxels(const ImageDataset& back, const ImageDataset& originalDataset, TypeID expectedType)
{
    // The caller must pass the T the dataset was made with, because this cast is not checked.
    const auto& original = static_cast<const TImageDataset<T, 3>&>(originalDataset);
    const std::size_t count = original.dimensions()[0] * original.dimensions()[1] * original.dimensions()[2];
    // For bool the expected type is uint8, which differs from typeIdOf<bool>, so the comparison
    // takes the other branch and a set voxel must read back as 1.
    if (expectedType == vorl::typeIdOf<T>) {
        const auto& typed = static_cast<const TImageDataset<T, 3>&>(back);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(vorl::test::voxel(typed, i), vorl::test::voxel(original, i)) << i;
    } else {
        const auto& typed = static_cast<const TImageDataset<unsigned char, 3>&>(back);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(vorl::test::voxel(typed, i), vorl::test::voxel(original, i) ? 1 : 0) << i;
    }
}
using VoxelCompare = void (*)(const ImageDataset&, const ImageDataset&, TypeID);

// Taking the voxel comparison as a pointer keeps this function free of templates, so it serves
// every voxel type.
void expectSameDataset(const ImageDataset& back, const ImageDataset& original, TypeID expectedType,
                       VoxelCompare expectSameVoxelsOfType)
{
    // This has to be an ASSERT that comes before the voxel comparison: the callback casts the
    // dataset to the expected type, and returning here keeps it from reading through a wrong cast.
    ASSERT_EQ(back.type_id(), expectedType);
    // The caller's pointer is the one expected owner; a higher count would mean the conversion
    // kept a reference and the dataset would leak.
    EXPECT_EQ(back.GetRefCount(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.dimensions()[i], original.dimensions()[i]);
    for (int i = 0; i < 3; ++i) {
        // Origin and spacing are compared exactly, with no tolerance, so values such as 0.7 must
        // also survive being written to a file and read back.
        EXPECT_EQ(back.worldEmbedding.getDatasetOrigin()[i], original.worldEmbedding.getDatasetOrigin()[i]);
        EXPECT_EQ(back.worldEmbedding.getVoxelSpacing()[i], original.worldEmbedding.getVoxelSpacing()[i]);
    }
    EXPECT_EQ(back.worldEmbedding.getDatasetOrigin()[3], 0.0);
    EXPECT_EQ(back.worldEmbedding.getVoxelSpacing()[3], 0.0);
    EXPECT_TRUE(back.worldEmbedding.getOrientation() == vorl::TransformationMatrix());
    expectSameVoxelsOfType(back, original, expectedType);
}

// bool has no VTK scalar type of its own; the program asks for uint8.
TypeID imageTypeOf(TypeID datasetType)
{
    return datasetType == vorl::TYPE_BOOL ? vorl::TYPE_UINT8 : datasetType;
}

// The typed tests' checks on the random dataset made for their type.
void expectRoundTripKeepsTypeGridGeometryAndValues(ImageDataset* dataset, VoxelCompare expectSameVoxelsOfType)
{
    // Plants a recognisable range before converting. If it were carried along, the maximum would
    // come back as 1000, which the checks at the end rule out.
    dataset->setMinMaxValue(-1000.0, 1000.0);
    const TypeID imageType = imageTypeOf(dataset->type_id());
    auto image = adopt(vorl::toImageData(dataset, imageType));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetScalarType(), vorl::vtkScalarTypeOfTypeId(imageType));

    const vorl::ImageDatasetPtr back = vorl::toImageDataset(image);
    ASSERT_NE(back, nullptr);
    expectSameDataset(*back, *dataset, imageType, expectSameVoxelsOfType);
    // The range is computed anew rather than copied.
    if (back->type_id() == vorl::TYPE_UINT8)
        EXPECT_LE(back->getMaxValue(), 255.0);
    else
        EXPECT_NE(back->getMaxValue(), 1000.0);
}

void expectImageFileWrittenFromDatasetOpensAgain(const ImageDataset* dataset, VoxelCompare expectSameVoxelsOfType)
{
    const TypeID imageType = imageTypeOf(dataset->type_id());
    auto image = adopt(vorl::toImageData(dataset, imageType));
    ASSERT_NE(image, nullptr);

    vorl::test::TempDir dir;
    const std::string path = dir.file("volume.vti");
    vtkNew<vtkXMLImageDataWriter> writer;
    writer->SetFileName(path.c_str());
    writer->SetInputData(image);
    ASSERT_EQ(writer->Write(), 1);
    vtkNew<vtkXMLImageDataReader> reader;
    reader->SetFileName(path.c_str());
    // Setting the file name reads nothing; Update runs the reader, and its output is not filled
    // before that.
    reader->Update();
    // VTK's XML reader hands "Int8" back as signed char, not as the char
    // type it was written from.
    if (imageType == vorl::TYPE_INT8) {
        EXPECT_EQ(reader->GetOutput()->GetScalarType(), VTK_SIGNED_CHAR);
    }

    // The reader owns its output, so the pointer is passed on as it is. Wrapping it in adopt would
    // release a reference that was never handed over.
    const vorl::ImageDatasetPtr back = vorl::toImageDataset(reader->GetOutput());
    ASSERT_NE(back, nullptr) << "VTK scalar type " << reader->GetOutput()->GetScalarType();
    expectSameDataset(*back, *dataset, imageType, expectSameVoxelsOfType);
}

// The fixture is empty and serves to carry the type parameter; the test bodies create their own
// data.
template <typename T>
class ConversionTyped : public ::testing::Test {};
using VoxelTypes = ::testing::Types<bool, signed char, unsigned char, short, unsigned short, int,
                                    unsigned int, long long, unsigned long long, float, double>;
TYPED_TEST_SUITE(ConversionTyped, VoxelTypes);

TYPED_TEST(ConversionTyped, RoundTripKeepsTypeGridGeometryAndValues)
{
    auto dataset = randomDataset<TypeParam>(5, 4, 3);
    expectRoundTripKeepsTypeGridGeometryAndValues(dataset.get(), expectSameVoxels<TypeParam>);
}

// The program's own VTI files open again, whatever type VTK reads them as.
TYPED_TEST(ConversionTyped, ImageFileWrittenFromDatasetOpensAgain)
{
    auto dataset = randomDataset<TypeParam>(3, 4, 2);
    expectImageFileWrittenFromDatasetOpensAgain(dataset.get(), expectSameVoxels<TypeParam>);
}

TEST(ImageDataConversion, TypeTableBothWays)
{
    // These pairs must hold in both directions. Reading accepts further VTK types, checked below,
    // so several VTK types can lead to one voxel type while writing picks a single one.
    const std::pair<TypeID, int> written[] = {
        {vorl::TYPE_INT8, VTK_CHAR},          {vorl::TYPE_UINT8, VTK_UNSIGNED_CHAR},
        {vorl::TYPE_INT16, VTK_SHORT},        {vorl::TYPE_UINT16, VTK_UNSIGNED_SHORT},
        {vorl::TYPE_INT32, VTK_INT},          {vorl::TYPE_UINT32, VTK_UNSIGNED_INT},
        {vorl::TYPE_INT64, VTK_LONG_LONG},    {vorl::TYPE_UINT64, VTK_UNSIGNED_LONG_LONG},
        {vorl::TYPE_FLOAT, VTK_FLOAT},        {vorl::TYPE_DOUBLE, VTK_DOUBLE}};
    for (auto [type, vtkType] : written) {
        EXPECT_EQ(vorl::vtkScalarTypeOfTypeId(type), vtkType);
        EXPECT_EQ(vorl::typeIdOfVtkScalarType(vtkType), type);
    }
    // Zero is VTK_VOID, here the answer for voxel types that have no scalar type to write.
    EXPECT_EQ(vorl::vtkScalarTypeOfTypeId(vorl::TYPE_BOOL), 0);
    EXPECT_EQ(vorl::vtkScalarTypeOfTypeId(vorl::TYPE_RGB8), 0);
    // What VTK hands back on this platform for the types above.
    EXPECT_EQ(vorl::typeIdOfVtkScalarType(VTK_SIGNED_CHAR), vorl::TYPE_INT8);
    // This holds where long is 64 bits wide.
    EXPECT_EQ(vorl::typeIdOfVtkScalarType(VTK_LONG), vorl::TYPE_INT64);
    EXPECT_EQ(vorl::typeIdOfVtkScalarType(VTK_UNSIGNED_LONG), vorl::TYPE_UINT64);
    EXPECT_EQ(vorl::typeIdOfVtkScalarType(VTK_ID_TYPE), vorl::TYPE_INT64);
    for (int other : {VTK_VOID, VTK_BIT, VTK_STRING, VTK_OPAQUE, VTK_VARIANT, 99})
        EXPECT_EQ(vorl::typeIdOfVtkScalarType(other), vorl::TYPE_NONE) << other;
}

// The tuple count is separate from the dimensions, so a test can build an image whose array does
// not fit its grid. Values repeat after 99, which keeps them within the range of a signed char.
template <typename Array>
vtkSmartPointer<vtkImageData> imageWith(int nx, int ny, int nz, vtkIdType tuples, int components)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(nx, ny, nz);
    vtkNew<Array> values;
    values->SetNumberOfComponents(components);
    values->SetNumberOfTuples(tuples);
    for (vtkIdType i = 0; i < tuples * components; ++i)
        values->SetValue(i, static_cast<typename Array::ValueType>(i % 100));
    image->GetPointData()->SetScalars(values);
    return image;
}

TEST(ImageDataConversion, ImagesFromOtherSourcesMapTheirPlatformTypes)
{
    // The temporary image is released at the end of this statement, so the voxel read below also
    // shows that the dataset stays readable without it.
    const vorl::ImageDatasetPtr fromSigned = vorl::toImageDataset(imageWith<vtkSignedCharArray>(3, 2, 1, 6, 1));
    ASSERT_NE(fromSigned, nullptr);
    EXPECT_EQ(fromSigned->type_id(), vorl::TYPE_INT8);
    EXPECT_EQ(vorl::test::voxel(static_cast<TImageDataset<signed char, 3>&>(*fromSigned), 5), 5);

    const vorl::ImageDatasetPtr fromLong = vorl::toImageDataset(imageWith<vtkLongArray>(2, 2, 2, 8, 1));
    ASSERT_NE(fromLong, nullptr);
    EXPECT_EQ(fromLong->type_id(), vorl::TYPE_INT64);
    EXPECT_EQ(vorl::test::voxel(static_cast<TImageDataset<long long, 3>&>(*fromLong), 7), 7);

    const vorl::ImageDatasetPtr fromULong = vorl::toImageDataset(imageWith<vtkUnsignedLongArray>(2, 2, 2, 8, 1));
    ASSERT_NE(fromULong, nullptr);
    EXPECT_EQ(fromULong->type_id(), vorl::TYPE_UINT64);

    // A requested type overrides the one the array would map to: the ids become floats, and the
    // second voxel reads 1.0.
    const vorl::ImageDatasetPtr fromId = vorl::toImageDataset(imageWith<vtkIdTypeArray>(2, 1, 1, 2, 1), vorl::TYPE_FLOAT);
    ASSERT_NE(fromId, nullptr);
    EXPECT_EQ(vorl::test::voxel(static_cast<TImageDataset<float, 3>&>(*fromId), 1), 1.0f);
}

TEST(ImageDataConversion, UnusableImagesGiveNull)
{
    vtkNew<vtkImageData> noScalars;
    noScalars->SetDimensions(4, 4, 2);
    EXPECT_EQ(vorl::toImageDataset(noScalars), nullptr);
    EXPECT_EQ(vorl::toImageDataset(noScalars, vorl::TYPE_UINT8), nullptr);

    // A point array that is not marked as the scalars is not read.
    vtkNew<vtkImageData> unmarked;
    unmarked->SetDimensions(2, 2, 1);
    vtkNew<vtkDoubleArray> array;
    array->SetName("values");
    array->SetNumberOfTuples(4);
    // AddArray stores the array without making it the active scalars. Its 4 tuples match the 2 x 2
    // x 1 grid, so the count is not the reason for the refusal.
    unmarked->GetPointData()->AddArray(array);
    EXPECT_EQ(vorl::toImageDataset(unmarked), nullptr);

    // One tuple per point, but three components each: a voxel takes a single value, and requesting
    // a type does not change that.
    const auto rgb = imageWith<vtkUnsignedCharArray>(2, 2, 1, 4, 3);
    EXPECT_EQ(vorl::toImageDataset(rgb), nullptr);
    EXPECT_EQ(vorl::toImageDataset(rgb, vorl::TYPE_FLOAT), nullptr);

    // The grid has 4 * 4 * 2 = 32 points and the array 31 values, so a conversion trusting the
    // dimensions would read past its end.
    const auto short_ = imageWith<vtkUnsignedCharArray>(4, 4, 2, 31, 1);
    EXPECT_EQ(vorl::toImageDataset(short_), nullptr);
    EXPECT_EQ(vorl::toImageDataset(short_, vorl::TYPE_INT16), nullptr);

    // With all 32 values present the image itself is usable, which leaves the requested type as
    // the cause of each null below.
    const auto fine = imageWith<vtkUnsignedCharArray>(4, 4, 2, 32, 1);
    for (TypeID requested : {vorl::TYPE_NONE, vorl::TYPE_BOOL, vorl::TYPE_RGB8, static_cast<TypeID>(-3)})
        EXPECT_EQ(vorl::toImageDataset(fine, requested), nullptr) << requested;
    EXPECT_EQ(vorl::toImageDataset(nullptr), nullptr);

    // A bit array has no voxel type, with or without a requested type.
    auto bits = vtkSmartPointer<vtkImageData>::New();
    bits->SetDimensions(8, 1, 1);
    // AllocateScalars makes the new array the active scalars, so the null results come from the
    // bit type and not from absent scalars.
    bits->AllocateScalars(VTK_BIT, 1);
    EXPECT_EQ(vorl::toImageDataset(bits), nullptr);
    EXPECT_EQ(vorl::toImageDataset(bits, vorl::TYPE_UINT8), nullptr);
}

TEST(ImageDataConversion, BoolAndRequestedTypes)
{
    auto mask = makeDataset<bool>(3, 2, 2);
    // Sets the first, a middle and the last of the 12 voxels, so a shift or a short copy would be
    // seen at either end.
    for (std::size_t i : {0u, 4u, 11u})
        vorl::test::setVoxel(*mask, i, true);
    // A bool dataset is not turned into uint8 by itself; the caller has to ask for it.
    EXPECT_EQ(vorl::toImageData(mask.get()), nullptr);
    EXPECT_EQ(vorl::toImageData(mask.get(), vorl::TYPE_BOOL), nullptr);
    auto image = adopt(vorl::toImageData(mask.get(), vorl::TYPE_UINT8));
    ASSERT_NE(image, nullptr);
    const unsigned char* values = scalarsOf<unsigned char>(image);
    EXPECT_EQ(std::vector<unsigned char>(values, values + 12),
              (std::vector<unsigned char>{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}));

    auto floats = makeDataset<float>(2, 1, 1);
    // Conversion to uint8 cuts off the fraction: 2.7 becomes 2 and 255.9 becomes 255. Rounding
    // would give 3 and 256, and the latter does not fit in a byte.
    vorl::test::setVoxel(*floats, 0, 2.7f);
    vorl::test::setVoxel(*floats, 1, 255.9f);
    for (TypeID bad : {vorl::TYPE_NONE, vorl::TYPE_BOOL, vorl::TYPE_RGB8})
        EXPECT_EQ(vorl::toImageData(floats.get(), bad), nullptr) << bad;
    auto bytes = adopt(vorl::toImageData(floats.get(), vorl::TYPE_UINT8));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(scalarsOf<unsigned char>(bytes)[0], 2);
    EXPECT_EQ(scalarsOf<unsigned char>(bytes)[1], 255);

    // And back with a requested type: 2 and 255 as doubles.
    const vorl::ImageDatasetPtr doubles = vorl::toImageDataset(bytes, vorl::TYPE_DOUBLE);
    ASSERT_NE(doubles, nullptr);
    EXPECT_EQ(vorl::test::voxel(static_cast<TImageDataset<double, 3>&>(*doubles), 1), 255.0);
}

TEST(ImageDataConversion, OrientationStaysBehind)
{
    auto dataset = makeDataset<short>(2, 2, 2);
    setGeometry(*dataset, 1, 2, 3, 0.5, 0.25, 4);
    // Turns the dataset a quarter turn in the x-y plane, so its orientation differs from the
    // identity that both the image and the dataset made from it must show.
    dataset->worldEmbedding.setDirectionCosines(vorl::Vector3D(0, 1, 0), vorl::Vector3D(-1, 0, 0));
    auto image = adopt(vorl::toImageData(dataset.get()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::vector<double>(image->GetOrigin(), image->GetOrigin() + 3), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(std::vector<double>(image->GetSpacing(), image->GetSpacing() + 3), (std::vector<double>{0.5, 0.25, 4}));
    EXPECT_TRUE(image->GetDirectionMatrix()->IsIdentity());
    const vorl::ImageDatasetPtr back = vorl::toImageDataset(image);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->worldEmbedding.getOrientation() == vorl::TransformationMatrix());
}

// An extent that does not start at 0 keeps its voxels where VTK puts them.
TEST(ImageDataConversion, ShiftedExtentMovesOrigin)
{
    vtkNew<vtkImageData> image;
    // Both ends count, so the sizes are 7 - 5 + 1 = 3, -1 - (-2) + 1 = 2 and 1, six voxels in
    // total.
    image->SetExtent(5, 7, -2, -1, 0, 0);
    image->SetOrigin(10, 20, 30);
    image->SetSpacing(2, 0.5, 1);
    image->AllocateScalars(VTK_INT, 1);
    for (int i = 0; i < 6; ++i)
        scalarsOf<int>(image)[i] = -i;
    const vorl::ImageDatasetPtr dataset = vorl::toImageDataset(image);
    ASSERT_NE(dataset, nullptr);
    EXPECT_EQ(dataset->dimensions()[0], 3u);
    EXPECT_EQ(dataset->dimensions()[1], 2u);
    EXPECT_EQ(dataset->dimensions()[2], 1u);
    const auto origin = dataset->worldEmbedding.getDatasetOrigin();
    // The dataset's origin is the position of its first voxel, image origin plus extent start
    // times spacing: 10 + 5 * 2 = 20, 20 + (-2) * 0.5 = 19 and 30 + 0 * 1 = 30.
    EXPECT_EQ(origin[0], 20.0);
    EXPECT_EQ(origin[1], 19.0);
    EXPECT_EQ(origin[2], 30.0);
    // Voxel order is unchanged by the shift: the last of the six values, index 5, is still last.
    EXPECT_EQ(vorl::test::voxel(static_cast<TImageDataset<int, 3>&>(*dataset), 5), -5);
}

TEST(ImageDataConversion, EmptyDatasetsAndImages)
{
    vorl::test::OwnedDataset<float> empty(new TImageDataset<float, 3>());
    auto image = adopt(vorl::toImageData(empty.get()));
    // An empty dataset is valid input and gives an image with no points, which converts back to an
    // empty dataset. Null is kept for input that cannot be converted, such as the null dataset at
    // the end.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetNumberOfPoints(), 0);
    const vorl::ImageDatasetPtr back = vorl::toImageDataset(image);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->dimensions()[0], 0u);
    EXPECT_EQ(vorl::toImageData(static_cast<const ImageDataset*>(nullptr)), nullptr);
}

}  // namespace
