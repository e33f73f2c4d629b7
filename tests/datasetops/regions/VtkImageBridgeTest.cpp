/*
 * Checks the images through which VTK shows a dataset. Non-bool volumes come back in a wrapper
 * whose scalars point straight at the voxel buffer, while bool volumes are copied into bytes.
 * Because the buffer belongs to the dataset, the wrapper holds a reference to it, notices when the
 * buffer has been replaced, and empties its scalar array when it lets go. The tests follow
 * reference counts, buffer addresses and modification times through these steps.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <vtkDataArray.h>
#include <vtkMatrix3x3.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkType.h>

#include "datasetops/CropPaste.h"
#include "datasetops/VtkImageBridge.h"
#include "RegionsTestSupport.h"

using namespace opsfixture;
using namespace regionstest;

namespace {

void expectDims(vtkImageData* image, int x, int y, int z)
{
    int d[3];
    image->GetDimensions(d);
    EXPECT_EQ(d[0], x);
    EXPECT_EQ(d[1], y);
    EXPECT_EQ(d[2], z);
}

// New() hands over an object that already has one reference; Take adopts it without adding
// another, so the smart pointer's release destroys the wrapper.
vtkSmartPointer<vtkImageDataVorlWrapper> newWrapper()
{
    return vtkSmartPointer<vtkImageDataVorlWrapper>::Take(vtkImageDataVorlWrapper::New());
}

}  // namespace

TEST(VtkImageBridge, SharesTheBufferOfEveryNonBoolType)
{
    // Type id 1, bool, is left out because it is copied and not shared; RgbaAndBoolImages covers
    // it.
    const struct {
        int typeId, vtkType;
    } table[] = {{2, VTK_SIGNED_CHAR}, {3, VTK_UNSIGNED_CHAR}, {4, VTK_SHORT},  {5, VTK_UNSIGNED_SHORT},
                 {6, VTK_INT},         {7, VTK_UNSIGNED_INT},  {8, VTK_LONG_LONG}, {9, VTK_UNSIGNED_LONG_LONG},
                 {10, VTK_FLOAT},      {11, VTK_DOUBLE}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.typeId);
        Held d(make(row.typeId, 4, 3, 2));
        vtkSmartPointer<vtkImageData> image = makeVtkImageData(d.get());
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->IsA("vtkImageDataVorlWrapper"));
        EXPECT_STREQ(image->GetClassName(), "vtkImageDataVorlWrapper");
        expectDims(image, 4, 3, 2);
        vtkDataArray* scalars = image->GetPointData()->GetScalars();
        EXPECT_EQ(scalars->GetDataType(), row.vtkType);
        EXPECT_EQ(scalars->GetNumberOfComponents(), 1);
        EXPECT_EQ(scalars->GetNumberOfTuples(), 24);
        void* buffer = nullptr;
        ImageDatasetOps::visitVoxelType(row.typeId, [&](auto tag) {
            using T = typename decltype(tag)::type;
            // The visitor covers bool as well, so the lambda has to compile for it; the constant
            // condition drops the buffer access there.
            if constexpr (!std::is_same<T, bool>::value)
                buffer = as<T>(d.get())->blocks[0].voxels.data();
        });
        // Equal addresses prove sharing. The write to voxel 23, the last of 4 * 3 * 2 = 24, must
        // then show through VTK's array without another call on the image.
        EXPECT_EQ(image->GetScalarPointer(), buffer);
        setValue(d.get(), 23, 7);
        EXPECT_EQ(scalars->GetComponent(23, 0), 7.0);
    }
}

TEST(VtkImageBridge, OriginAndSpacingOnlyFromTheEmbedding)
{
    Held d(volume<float>(2, 2, 2));
    // Rows along y and columns along -x are a quarter turn, so an image that took over the
    // orientation would not have an identity direction matrix.
    vorl::Vector3D row(0, 1, 0), column(-1, 0, 0);
    d->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(5, 6, 7, 0),
                                                    vorl::WorldCoordinates(0.5, 0.75, 2, 1), row, column);
    auto image = makeVtkImageData(d.get());
    double o[3], s[3];
    image->GetOrigin(o);
    image->GetSpacing(s);
    EXPECT_DOUBLE_EQ(o[0], 5);
    EXPECT_DOUBLE_EQ(o[2], 7);
    EXPECT_DOUBLE_EQ(s[1], 0.75);
    EXPECT_DOUBLE_EQ(s[2], 2);
    // The caller applies the orientation: VTK's own direction stays the identity.
    EXPECT_TRUE(image->GetDirectionMatrix()->IsIdentity());
}

TEST(VtkImageBridge, RgbaAndBoolImages)
{
    Held rgba(volume<std::uint32_t>(10, 1, 1));
    put<std::uint32_t>(rgba.get(), 0, 0x04030201u);
    auto colours = makeRgbaVtkImageData(rgba.get());
    vtkDataArray* scalars = colours->GetPointData()->GetScalars();
    EXPECT_EQ(scalars->GetDataType(), VTK_UNSIGNED_CHAR);
    EXPECT_EQ(scalars->GetNumberOfComponents(), 4);
    EXPECT_EQ(scalars->GetNumberOfValues(), 40);
    // The fourth component is the highest byte of 0x04030201, as the bytes of the word lie in
    // memory from low to high on a little-endian machine.
    EXPECT_EQ(scalars->GetComponent(0, 3), 4.0);

    // Packed colours need four bytes a voxel: a byte dataset is not read past its end.
    Held bytes(volume<std::uint8_t>(10, 1, 1));
    auto refused = makeRgbaVtkImageData(bytes.get());
    // A refusal is an image without points, not a null pointer, so callers can go on using the
    // result.
    EXPECT_EQ(refused->GetNumberOfPoints(), 0);
    vtkDataArray* none = refused->GetPointData()->GetScalars();
    EXPECT_TRUE(!none || none->GetNumberOfTuples() == 0);

    Held mask(volume<bool>(3, 2, 1));
    put<bool>(mask.get(), 4, true);
    auto copy = makeVtkImageData(mask.get());
    EXPECT_FALSE(copy->IsA("vtkImageDataVorlWrapper"));
    EXPECT_EQ(copy->GetScalarType(), VTK_UNSIGNED_CHAR);
    EXPECT_EQ(copy->GetPointData()->GetScalars()->GetComponent(4, 0), 1.0);
    // Writing after the conversion must not reach the image, as its bytes are a copy. For the same
    // reason the image keeps no reference and the mask's count stays at 1.
    put<bool>(mask.get(), 0, true);
    EXPECT_EQ(copy->GetPointData()->GetScalars()->GetComponent(0, 0), 0.0);
    EXPECT_EQ(mask->GetRefCount(), 1);
    // A null dataset gives a null image, unlike the refused byte dataset above.
    EXPECT_FALSE(makeVtkImageData(nullptr));
}

TEST(VtkImageBridge, HoldsOneReferenceForItsWholeLife)
{
    // A raw pointer, because the test gives up the creator's reference itself halfway through.
    auto* d = volume<std::int16_t>(3, 3, 3);
    auto wrapper = newWrapper();
    EXPECT_EQ(wrapper->getDataset(), nullptr);
    wrapper->setDataset(d);
    EXPECT_EQ(d->GetRefCount(), 2);
    // Setting the same dataset again must not add a second reference, or the single release at the
    // end would leave it alive.
    wrapper->setDataset(d);
    EXPECT_EQ(d->GetRefCount(), 2);
    // The creator lets go; the wrapper keeps the dataset and its voxels alive.
    put<std::int16_t>(d, 26, std::int16_t(-9));
    d->UnRegister();
    EXPECT_EQ(wrapper->GetPointData()->GetScalars()->GetComponent(26, 0), -9.0);

    // Another dataset replaces the reference; the last one dies with it.
    Held other(volume<std::uint8_t>(2, 2, 2));
    // The wrapper held the last reference to the first dataset, so that one must not be touched
    // from here on.
    wrapper->setDataset(other.get());
    EXPECT_EQ(other->GetRefCount(), 2);
    wrapper = nullptr;
    EXPECT_EQ(other->GetRefCount(), 1);

    // NewInstance makes another, empty wrapper.
    auto first = newWrapper();
    // NewInstance also returns an object with one reference of its own, hence Take.
    auto second = vtkSmartPointer<vtkImageDataVorlWrapper>::Take(first->NewInstance());
    EXPECT_TRUE(second->IsA("vtkImageData"));
    EXPECT_EQ(second->getDataset(), nullptr);
}

// A dataset resized while shown frees the buffer the image points at: the
// wrapper must follow the new buffer before VTK reads it again.
TEST(VtkImageBridge, FollowsAResizedDatasetInsteadOfReadingFreedMemory)
{
    Held d(volume<std::uint16_t>(4, 4, 4));
    auto image = makeVtkImageData(d.get());
    auto* wrapper = vtkImageDataVorlWrapper::SafeDownCast(image);
    ASSERT_TRUE(wrapper);
    // Taken before the resize, as asking for the time is itself what brings the wrapper up to
    // date.
    const vtkMTimeType before = image->GetMTime();

    const std::size_t bigger[3] = {40, 30, 20};
    as<std::uint16_t>(d.get())->setDimensions(bigger);
    put<std::uint16_t>(d.get(), 39, 29, 19, 77);
    // Resizing the dataset does not notify the wrapper; it stays stale until somebody asks it for
    // something.
    EXPECT_TRUE(wrapper->isStale());
    // What a mapper does before it renders: ask the time, then read.
    EXPECT_GT(image->GetMTime(), before);
    EXPECT_FALSE(wrapper->isStale());
    expectDims(image, 40, 30, 20);
    vtkDataArray* scalars = image->GetPointData()->GetScalars();
    ASSERT_EQ(scalars->GetNumberOfTuples(), 40 * 30 * 20);
    // Voxel (39,29,19) is the last one: 39 + 40 * (29 + 30 * 19) = 23999.
    EXPECT_EQ(scalars->GetComponent(40 * 30 * 20 - 1, 0), 77.0);

    // Cropped in place (the buffer shrinks), then asked for the scalar pointer.
    ImageDatasetOps::cropToContent(d.get());
    // No time is asked for here: the scalar pointer has to refresh the image on its own. The 77 is
    // the only content, so the crop leaves one voxel.
    EXPECT_EQ(image->GetScalarPointer(), as<std::uint16_t>(d.get())->blocks[0].voxels.data());
    expectDims(image, 1, 1, 1);
    EXPECT_EQ(image->GetPointData()->GetScalars()->GetComponent(0, 0), 77.0);

    wrapper->setDataset(d.get());
    EXPECT_FALSE(wrapper->isStale());
}

// Whoever kept the scalar array past the wrapper finds it empty, not
// pointing at a buffer that may be gone.
TEST(VtkImageBridge, ArraysHandedOutAreEmptiedWhenTheBufferIsLetGo)
{
    vtkSmartPointer<vtkDataArray> kept;
    {
        Held d(volume<float>(5, 5, 5));
        // Declared after the dataset and so destroyed before it; the kept array must be emptied as
        // the image goes.
        auto image = makeVtkImageData(d.get());
        kept = image->GetPointData()->GetScalars();
        EXPECT_EQ(kept->GetNumberOfTuples(), 125);
    }
    EXPECT_EQ(kept->GetNumberOfTuples(), 0);

    Held a(volume<float>(5, 5, 5)), mask(volume<bool>(2, 2, 2));
    auto image = makeVtkImageData(a.get());
    kept = image->GetPointData()->GetScalars();
    auto* wrapper = vtkImageDataVorlWrapper::SafeDownCast(image);
    // The new dataset is referenced although it gives no picture, so its count becomes 2 while the
    // image has no points.
    wrapper->setDataset(mask.get());  // held, but bool is not shown
    EXPECT_EQ(kept->GetNumberOfTuples(), 0);
    EXPECT_EQ(image->GetNumberOfPoints(), 0);
    EXPECT_EQ(mask->GetRefCount(), 2);
}
