/*
 * Feeds a volume render module with results, either computed by its chain or put together by hand,
 * and inspects the image, mapper and volume prop it sets up, without drawing a frame. A dataset
 * set on the module passes through the chain and comes back as a shown result before the call
 * returns. The texture limits are shared by the whole process, so tests that change them put them
 * back. The last tests check the view-side class that turns window, level and function settings
 * into input for the same chain.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <vtkCallbackCommand.h>
#include <vtkColorTransferFunction.h>
#include <vtkDataArray.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkNew.h>
#include <vtkOpenGLGPUVolumeRayCastMapper.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPlaneCollection.h>
#include <vtkPlanes.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkDoubleArray.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumeCollection.h>

#include "app/services/VolumeRenderOptions.h"
#include "volumerender/GpuLimits.h"
#include "volumerender/VolumeFixtures.h"
#include "volumerender/VolumeManagerChain.h"
#include "volumerender/VolumeRenderModule.h"
#include "volumerender/TransferFunctionManager.h"
#include "volumerender/ui/View3DVolumeRendering.h"
#include "volumerender/VolumeManagerChain.h"
#include <cmath>
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

using krv::AbstractVolumeManagerChain;
using vrtest::volume;



// IsItemPresent returns an int that is 0 when the item is absent, hence the comparison.
bool inRenderer(vtkRenderer* r, vtkVolume* v)
{
    return r->GetVolumes()->IsItemPresent(v) != 0;
}

// The masks are declared before the module so that they outlive it and the chain that points to
// them. The chain is created with new and handed to the module in SetUp; the fixture does not
// delete it.
struct ModuleFixture : ::testing::Test {
    vrtest::Masks masks;
    krv::VolumeRenderModule module;
    krv::VolumeManagerChain* chain = new krv::VolumeManagerChain(&masks);
    vtkNew<vtkRenderer> renderer;
    vorl::ImageDatasetPtr data;

    void SetUp() override
    {
        krv::GpuLimits::setForTest(0, 0);
        module.setChain(chain);
        module.setRenderer(renderer);
        chain->setVolumeTransferFunction(vrtest::ramp(100));
        auto v = volume<std::int16_t>(6, 5, 4);
        // Numbers the 120 voxels from 0 to 119, so the data has a real range to draw.
        for (std::size_t i = 0; i < v->blocks[0].voxels.size(); ++i)
            v->blocks[0].voxels[i] = static_cast<std::int16_t>(i);
        data = vorl::ImageDatasetPtr(v.release());
    }
    // Undoes the limits a test has set, even when an ASSERT ended it early, so that they cannot
    // change the caster chosen in the next one.
    void TearDown() override { krv::GpuLimits::setForTest(0, 0); }
};

TEST_F(ModuleFixture, TheChainsOwnDatasetIsCachedAndSwitchingCastersKeepsTheImage)
{
    // Both spies have to be in place before the dataset is set, because the whole computation
    // happens inside that call.
    QSignalSpy finished(chain, &AbstractVolumeManagerChain::finished);
    QSignalSpy updates(&module, &krv::VolumeRenderModule::requestRenderTargetUpdate);
    module.setInputDataset(data.get());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(updates.count(), 1);
    vtkImageData* image = module.currentImage();
    ASSERT_TRUE(image);
    EXPECT_TRUE(inRenderer(renderer, module.volumeProp()));
    EXPECT_TRUE(vtkOpenGLGPUVolumeRayCastMapper::SafeDownCast(module.volumeMapper()));

    // Replays the result already shown. Its dataset is the chain's own, so the module must find
    // the image it made before and not convert again.
    module.showResult(finished.at(0).at(0).value<AbstractVolumeManagerChain::Output>());
    EXPECT_EQ(module.currentImage(), image) << "cached image reused";

    VolumeRenderOptions cpu;
    cpu.rendererType = 1;
    // Changing the caster replaces the mapper only: the new one gets the same image, and the chain
    // is not asked to compute.
    module.applyVolumeRenderOptions(cpu);
    EXPECT_TRUE(vtkFixedPointVolumeRayCastMapper::SafeDownCast(module.volumeMapper()));
    EXPECT_EQ(module.currentImage(), image);
    VolumeRenderOptions odd;
    odd.rendererType = 7;
    module.applyVolumeRenderOptions(odd);
    EXPECT_EQ(module.rendererType(), 0) << "unknown types draw on the GPU";
    EXPECT_EQ(module.currentImage(), image);
    EXPECT_EQ(finished.count(), 1) << "no new chain computation";
}

// Shows a result whose dataset is not the chain's own, as clipping would produce. Such an image is
// not cached, so showing the same output twice gives two images.
TEST_F(ModuleFixture, AClippedResultIsConvertedEveryTimeAndHeldWhileShown)
{
    krv::AbstractVolumeManagerChain::Output out;
    auto other = volume<std::int16_t>(3, 3, 3);
    out.dataset = vorl::ImageDatasetPtr(other.release());
    out.transferFunction = vrtest::ramp(100);
    module.showResult(out);
    vtkImageData* first = module.currentImage();
    module.showResult(out);
    EXPECT_NE(module.currentImage(), first);
    // A plain pointer adds no reference, so the counts below show only the real holders.
    const vorl::ImageDataset* shown = out.dataset.get();
    const int held = shown->GetRefCount();
    // Drops the reference held by out, and that one alone: a count of 3 before must be 2 now.
    out = krv::AbstractVolumeManagerChain::Output();
    EXPECT_EQ(module.shownDataset(), shown);
    EXPECT_EQ(shown->GetRefCount(), held - 1) << "still held by the module and its image";
    EXPECT_GE(shown->GetRefCount(), 1);
}

TEST_F(ModuleFixture, VisibilityChangesAloneAskForARender)
{
    vtkNew<vtkRenderWindow> window;
    window->AddRenderer(renderer);
    int requests = 0;
    vtkNew<vtkCallbackCommand> count;
    count->SetClientData(&requests);
    // SetCallback takes a plain function pointer, so the lambda can capture nothing and reaches
    // the counter through the client data.
    count->SetCallback([](vtkObject*, unsigned long, void* n, void*) { ++*static_cast<int*>(n); });
    // The module knows only the renderer, so the window must already contain it for a request to
    // arrive here.
    window->AddObserver(vtkCommand::UserEvent + 14, count);

    module.setVolumeVisible(true);
    EXPECT_EQ(requests, 0) << "unchanged";
    module.setVolumeVisible(false);
    EXPECT_EQ(requests, 1);
    // The image is made even while the volume is hidden; only adding the prop to the renderer
    // waits until it is visible.
    module.setInputDataset(data.get());
    EXPECT_FALSE(inRenderer(renderer, module.volumeProp())) << "a result while hidden stays out";
    ASSERT_TRUE(module.currentImage());
    module.setVolumeVisible(true);
    EXPECT_TRUE(inRenderer(renderer, module.volumeProp()));
    // One request for hiding and one for showing. The dataset set in between added none.
    EXPECT_EQ(requests, 2);
}

// Compares a box from -10 to 100, which encloses the 6 x 5 x 4 volume and cuts nothing, with one
// from 1 to 2, which cuts on all sides and needs its six planes.
TEST_F(ModuleFixture, ABoxAroundTheWholeVolumeRemovesTheClippingPlanes)
{
    module.setInputDataset(data.get());
    auto box = [](double lo, double hi) {
        vtkNew<vtkPlanes> planes;
        planes->SetBounds(lo, hi, lo, hi, lo, hi);
        // The smart pointer takes a reference of its own, so the planes survive the end of the
        // vtkNew that made them.
        return vtkSmartPointer<vtkPlanes>(planes.Get());
    };
    // vtkPlanes::SetBounds points the normals outwards; the box widget's
    // planes point inwards, as the module expects.
    auto inwards = [](vtkPlanes* p) {
        // This is the array the planes object itself holds, so negating it in place turns the
        // planes: (-1, 0, 0) becomes (1, 0, 0).
        vtkDataArray* n = p->GetNormals();
        for (vtkIdType i = 0; i < n->GetNumberOfTuples(); ++i)
            for (int c = 0; c < 3; ++c)
                n->SetComponent(i, c, -n->GetComponent(i, c));
    };
    auto around = box(-10, 100);
    // The normals must be turned before the planes are handed over, as the module reads their
    // direction.
    inwards(around);
    module.setClippingPlanes(around);
    auto* planes = module.volumeMapper()->GetClippingPlanes();
    // No collection and an empty one both mean that nothing is clipped.
    EXPECT_TRUE(!planes || planes->GetNumberOfItems() == 0);
    auto cutting = box(1, 2);
    inwards(cutting);
    module.setClippingPlanes(cutting);
    ASSERT_TRUE(module.volumeMapper()->GetClippingPlanes());
    EXPECT_EQ(module.volumeMapper()->GetClippingPlanes()->GetNumberOfItems(), 6);
    module.removeClippingPlanes();
    EXPECT_EQ(module.volumeMapper()->GetClippingPlanes()->GetNumberOfItems(), 0);
}

// Packed colours must reach the mapper with 0 to 255 as the range of each component checked,
// whatever the voxels or the chain's own ranges say.
TEST_F(ModuleFixture, RgbaRangesReachTheArrayTheMapperRenders)
{
    krv::AbstractVolumeManagerChain::Output out;
    auto colours = volume<std::uint32_t>(4, 4, 4);
    colours->rgba = true;
    for (auto& v : colours->blocks[0].voxels)
        v = 0xff0000ffu;  // red, opaque
    out.dataset = vorl::ImageDatasetPtr(colours.release());
    out.transferFunction = vrtest::ramp(100);
    out.rangesValid = true;
    // Chosen to differ from what is expected below: alpha ends at 85 and green at 0, so passing
    // these on unchanged would fail.
    out.componentRanges = {{{0, 255}, {0, 0}, {0, 0}, {0, 85}}};
    module.showResult(out);
    vtkDataArray* scalars = module.currentImage()->GetPointData()->GetScalars();
    ASSERT_TRUE(scalars);
    ASSERT_EQ(scalars->GetNumberOfComponents(), 4);
    // VTK answers range queries from these keys when they are present; without them it would scan
    // the voxels, which here all have the same colour.
    ASSERT_TRUE(scalars->GetInformation()->Has(vtkAbstractArray::PER_COMPONENT()));
    ASSERT_TRUE(scalars->GetInformation()->Has(vtkAbstractArray::PER_FINITE_COMPONENT()));
    double r[2];
    scalars->GetRange(r, 3);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 255) << "the byte range, not the scanned one (255, 255)";
    scalars->GetFiniteRange(r, 1);
    EXPECT_EQ(r[0], 0) << "the byte range, not the scanned one (0, 0)";
    EXPECT_EQ(r[1], 255);
}

// The longest side is 6. A 3D limit of 5 is too small for it and forces the CPU caster, while 64
// lets the GPU one return.
TEST_F(ModuleFixture, AVolumeBeyondTheCardsTextureLimitIsDrawnOnTheCpu)
{
    QSignalSpy messages(&module, &krv::VolumeRenderModule::message);
    krv::GpuLimits::setForTest(4096, 5);
    module.setInputDataset(data.get());  // 6 x 5 x 4
    // The requested type stays as the user set it; only the effective type gives way. That is how
    // the GPU can come back later without a new request.
    EXPECT_EQ(module.rendererType(), 0);
    EXPECT_EQ(module.effectiveRendererType(), 1);
    EXPECT_TRUE(vtkFixedPointVolumeRayCastMapper::SafeDownCast(module.volumeMapper()));
    EXPECT_EQ(messages.count(), 1);
    krv::GpuLimits::setForTest(4096, 64);
    // Makes the choice of caster again under the new limit, with the dataset already in place.
    module.recreateMapper();
    EXPECT_EQ(module.effectiveRendererType(), 0);
}

// An unknown name gives 0, the same GPU type the module falls back to for an unknown number.
TEST(VolumeRenderOptionsNames, TypeNamesReadBackIgnoringCase)
{
    EXPECT_EQ(VolumeRenderOptions::rendererTypeFromName("cpuRAYcaster"), 1);
    EXPECT_EQ(VolumeRenderOptions::rendererTypeFromName("GPURayCaster"), 0);
    EXPECT_EQ(VolumeRenderOptions::rendererTypeFromName("Unknown"), 0);
}

}  // namespace

namespace {

// The narrowest window is the value range divided by the 4096 texels of the first limit, and is
// rounded up to a whole number for integer data only.
TEST(View3DVolumeRenderingRamp, TheTextureLimitFloorsIntegerWindowsOnlyToWholeValues)
{
    krv::GpuLimits::setForTest(4096, 2048);
    krv::View3DVolumeRendering rendering(std::make_unique<vrtest::Masks>());
    auto floats = vrtest::volume<float>(3, 3, 3);
    floats->blocks[0].voxels[1] = 1.0f;
    rendering.setInputDataset(floats.get());
    rendering.setValueRange(0, 1);
    double w = 0, l = 0;
    // The floor here is 1 / 4096, about 0.00024, so 0.01 passes. Rounding it up as for integers
    // would widen the window to 1.
    rendering.setWindowLevel(0.01, 0.5);
    rendering.windowLevel(w, l);
    EXPECT_NEAR(w, 0.01, 1e-12) << "a fine window over floating data stays fine";

    auto wide = vrtest::volume<std::int32_t>(3, 3, 3);
    rendering.setInputDataset(wide.get());
    rendering.setValueRange(0, 100000);
    // 100000 / 4096 is about 24.4, so a width of 3 is raised to 25.
    rendering.setWindowLevel(3, 50);
    rendering.windowLevel(w, l);
    EXPECT_DOUBLE_EQ(w, 25) << "100000 / 4096 rounded up to a whole value";
    // NaN compares false with every number, so a simple less-than test would let it through; the
    // width must still come out as 25.
    rendering.setWindowLevel(std::nan(""), 50);
    rendering.windowLevel(w, l);
    EXPECT_DOUBLE_EQ(w, 25);
    // No fixture cleans up after this test, so it resets the shared limits itself.
    krv::GpuLimits::setForTest(0, 0);
}

// Checks that functions are passed on as the same objects and not as copies, the preview arriving
// as the mask function. Blending is switched both ways so that a fixed default cannot pass.
TEST(View3DVolumeRenderingSources, MaterialAndPreviewFunctionsReachTheManagerAndBlendingTheChain)
{
    krv::View3DVolumeRendering rendering(std::make_unique<vrtest::Masks>());
    auto material = vtkSmartPointer<VolumeTransferFunction>::New();
    auto preview = vtkSmartPointer<VolumeTransferFunction>::New();
    rendering.setMaterialFunction(material);
    rendering.setPreviewFunction(preview, 1);
    EXPECT_EQ(rendering.transferFunctions()->materialTransferFunction(), material.GetPointer());
    EXPECT_EQ(rendering.transferFunctions()->maskTransferFunction(), preview.GetPointer());
    rendering.setMaskDatasetBlending(true);
    EXPECT_TRUE(rendering.chain()->isBlendingDatasetWithMasks());
    rendering.setMaskDatasetBlending(false);
    EXPECT_FALSE(rendering.chain()->isBlendingDatasetWithMasks());
}

}  // namespace
