/*
 * Runs the mask clipping stage and the mask colouring stage on small made-up volumes and checks
 * the voxels that come out. A test packs its dataset and masks into a StageRun with start(), and
 * runStage() makes the current volume the stage's source before running it, so calling it again on
 * the same StageRun chains two stages. The clipping tests turn on the clip mask that a stage keeps
 * between runs, which is why several runs share one stage object. The colouring tests compare RGBA
 * bytes worked out by hand from a linear grey ramp, so changing a ramp, a voxel value or the
 * rounding changes the expected numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include "volumerender/MaskClippingManager.h"
#include "volumerender/MaskVolumeManager.h"
#include "volumerender/VolumeFixtures.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

using krv::AbstractVolumeManager;
using krv::MaskEntry;
using vrtest::at;
using vrtest::volume;

// A box mask on the dataset's grid: voxels with lo <= (x, y, z) < hi set
// (cut to the grid).
vorl::ImageDatasetPtr boxMask(const std::size_t* d, std::size_t lo, std::size_t hi)
{
    auto m = volume<bool>(d[0], d[1], d[2]);
    // hi may pass the end of the grid: with d = {6, 5, 4} and hi = 6 the loops stop at 6, 5 and 4,
    // so the box sets every voxel.
    for (std::size_t z = lo; z < std::min(hi, d[2]); ++z)
        for (std::size_t y = lo; y < std::min(hi, d[1]); ++y)
            for (std::size_t x = lo; x < std::min(hi, d[0]); ++x)
                m->blocks[0].voxels[at(d, x, y, z)] = true;
    return vorl::ImageDatasetPtr(m.release());
}

// clipping and visible are independent: a hidden mask can still clip, and a visible one that does
// not clip only paints. Transparency 0 is the opaque case, while one layer at 1 comes out with
// alpha 32 in the tests below.
MaskEntry entry(const vorl::ImageDatasetPtr& mask, bool clipping, bool visible, QColor color = Qt::red,
                int transparency = 0)
{
    MaskEntry e;
    e.mask = mask;
    e.clipping = clipping;
    e.visible = visible;
    e.color = color;
    e.transparency = transparency;
    return e;
}

// Colour and opacity both run linearly from 0 at lo to 1 at hi, so the expected alpha is the place
// in the ramp times 255, cut to an integer: 15 on a 0 to 20 ramp gives 191. Take() adopts the
// reference that New() hands out; a plain assignment would add a second one and leak the function.
vtkSmartPointer<VolumeTransferFunction> greyRamp(double lo, double hi)
{
    auto tf = vtkSmartPointer<VolumeTransferFunction>::Take(VolumeTransferFunction::New());
    tf->colorTransferFunction()->AddRGBPoint(lo, 0, 0, 0);
    tf->colorTransferFunction()->AddRGBPoint(hi, 1, 1, 1);
    tf->scalarOpacity()->AddPoint(lo, 0);
    tf->scalarOpacity()->AddPoint(hi, 1);
    return tf;
}

// input holds what the test asks for; throughput holds the volume, ranges and transfer function
// passed from stage to stage, and is where the tests read the results.
struct StageRun {
    AbstractVolumeManager::Input input;
    AbstractVolumeManager::Throughput throughput;
};

// Sets up the state before any stage has run. current is the dataset itself, so a test can
// recognise an untouched volume by comparing pointers. Tests that want another ramp replace it in
// input only, and the alphas they expect follow that one, not the 0 to 100 ramp left in
// throughput.
StageRun start(const vorl::ImageDatasetPtr& dataset, QVector<MaskEntry> masks)
{
    StageRun r;
    r.input.dataset = dataset;
    r.input.transferFunction = greyRamp(0, 100);
    r.input.masks = std::move(masks);
    r.input.threads = 4;
    r.throughput.current = dataset;
    r.throughput.transferFunction = r.input.transferFunction;
    r.throughput.rangesValid = true;
    r.throughput.componentRanges[0] = {dataset->getMinValue(), dataset->getMaxValue()};
    return r;
}

void runStage(AbstractVolumeManager& stage, StageRun& r)
{
    // Without this a second stage on the same run would still have the first stage's source
    // instead of its output.
    r.throughput.source = r.throughput.current;
    stage.run(r.input, r.throughput);
}

// The values cycle through 10 to 59, so with 50 voxels or more the minimum is 10, and a background
// below 10 cannot be mistaken for data.
vorl::DatasetPtr<vorl::TImageDataset<std::int16_t, 3>> ramp16(const std::size_t* d)
{
    auto v = volume<std::int16_t>(d[0], d[1], d[2]);
    for (std::size_t i = 0; i < v->blocks[0].voxels.size(); ++i)
        v->blocks[0].voxels[i] = static_cast<std::int16_t>(10 + i % 50);
    return v;
}

// The three boxes do not overlap, so voxels of the middle one must turn into background although a
// visible mask covers them.
TEST(MaskClippingStage, KeepsTheUnionOfClippingMasksAndCachesIt)
{
    const std::size_t d[3] = {12, 11, 10};
    vorl::ImageDatasetPtr data(ramp16(d).release());
    const auto a = boxMask(d, 1, 3);
    const auto b = boxMask(d, 7, 9);
    const auto shown = boxMask(d, 4, 6);  // visible only: no clipping
    krv::MaskClippingManager stage;
    StageRun r = start(data, {entry(a, true, true), entry(shown, false, true), entry(b, true, false)});
    runStage(stage, r);
    ASSERT_NE(r.throughput.current, data);
    const auto* out = static_cast<const vorl::TImageDataset<std::int16_t, 3>*>(r.throughput.current.get());
    const double bg = r.throughput.backgroundValue;
    EXPECT_LT(bg, 10);
    for (std::size_t i = 0; i < out->blocks[0].voxels.size(); ++i) {
        const bool inside = static_cast<const vorl::TImageDataset<bool, 3>*>(a.get())->blocks[0].voxels[i] ||
                            static_cast<const vorl::TImageDataset<bool, 3>*>(b.get())->blocks[0].voxels[i];
        const auto* in = static_cast<const vorl::TImageDataset<std::int16_t, 3>*>(data.get());
        ASSERT_EQ(out->blocks[0].voxels[i], inside ? in->blocks[0].voxels[i] : static_cast<std::int16_t>(bg)) << i;
    }
    // The background joins the value range: component 0 now starts there and no longer at the data
    // minimum of 10.
    EXPECT_DOUBLE_EQ(r.throughput.componentRanges[0][0], bg);

    const auto cached = stage.cachedClipMask();
    ASSERT_TRUE(cached);
    // Besides the order, b changes from hidden to visible. Neither alters which masks clip, so the
    // stage must return the same cached object.
    StageRun again = start(data, {entry(b, true, true), entry(a, true, true)});
    runStage(stage, again);
    EXPECT_EQ(stage.cachedClipMask(), cached) << "same set in another order: cache kept";

    // No clipping mask left: unclipped, cache dropped.
    StageRun none = start(data, {entry(a, false, true)});
    runStage(stage, none);
    EXPECT_EQ(none.throughput.current, data);
    EXPECT_FALSE(stage.cachedClipMask());
}

TEST(MaskClippingStage, CacheHoldsItsMasksSoAReplacedMaskIsNeverTakenForTheOldOne)
{
    const std::size_t d[3] = {8, 8, 8};
    vorl::ImageDatasetPtr data(ramp16(d).release());
    krv::MaskClippingManager stage;
    {
        auto first = boxMask(d, 0, 2);
        // Taken before the run, so that the difference afterwards is what the stage itself keeps.
        const int before = first->GetRefCount();
        StageRun r = start(data, {entry(first, true, true)});
        runStage(stage, r);
        // Drops the run's own references to the mask; otherwise the count below would include the
        // entry held in the input.
        r = StageRun();
        EXPECT_EQ(first->GetRefCount(), before + 1) << "the cache holds a reference";
    }
    // A new mask, possibly from the same allocator slot were the old one freed.
    for (int k = 0; k < 4; ++k) {
        auto next = boxMask(d, 4, 8);
        StageRun r = start(data, {entry(next, true, true)});
        runStage(stage, r);
        const auto* out = static_cast<const vorl::TImageDataset<std::int16_t, 3>*>(r.throughput.current.get());
        // Voxel (5, 5, 5) has index 5 + 8 * (5 + 8 * 5) = 365, so its value is 10 + 365 % 50 = 25.
        // It lies only in the new box and (1, 1, 1) only in the old one, so a clip mask left over
        // from the first run fails both checks.
        ASSERT_EQ(out->blocks[0].voxels[at(d, 5, 5, 5)], data->getMinValue() + at(d, 5, 5, 5) % 50);
        ASSERT_EQ(out->blocks[0].voxels[at(d, 1, 1, 1)], static_cast<std::int16_t>(r.throughput.backgroundValue));
    }
}

TEST(MaskClippingStage, MaskChangeDropsTheCacheAndOtherGridsAreLeftOut)
{
    const std::size_t d[3] = {8, 8, 8};
    vorl::ImageDatasetPtr data(ramp16(d).release());
    krv::MaskClippingManager stage;
    auto mask = boxMask(d, 0, 4);
    StageRun r = start(data, {entry(mask, true, true)});
    runStage(stage, r);
    // The dataset is not one of the clipping masks, so reporting it changes nothing. Reporting the
    // mask returns true, and the cache is already empty on return.
    EXPECT_FALSE(stage.maskChanged(data.get()));
    EXPECT_TRUE(stage.maskChanged(mask.get()));
    EXPECT_FALSE(stage.cachedClipMask());

    // A mask on a coarser grid cannot be placed voxel for voxel: it clips
    // nothing in (it is left out), it never writes elsewhere.
    auto coarse = boxMask(d, 0, 8);
    coarse->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(2, 2, 2, 0));
    auto shifted = boxMask(d, 0, 8);
    shifted->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(0.5, 0, 0, 0));
    // An origin of -3 is a shift by whole voxels: dataset x = 4 falls on mask x = 7, the last one
    // set, and x = 5 falls outside. The coarse and the half-voxel mask both reach over x = 5, so
    // background there shows that neither took part.
    auto placed = boxMask(d, 0, 8);
    placed->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(-3, 0, 0, 0));
    StageRun other = start(data, {entry(coarse, true, true), entry(shifted, true, true), entry(placed, true, true)});
    runStage(stage, other);
    const auto* out = static_cast<const vorl::TImageDataset<std::int16_t, 3>*>(other.throughput.current.get());
    const std::int16_t bg = static_cast<std::int16_t>(other.throughput.backgroundValue);
    EXPECT_NE(out->blocks[0].voxels[at(d, 4, 0, 0)], bg) << "placed mask, 3 voxels to the left";
    EXPECT_EQ(out->blocks[0].voxels[at(d, 5, 0, 0)], bg);
}

// Pixel bytes of voxel i of an RGBA result.
std::array<int, 4> rgba(const vorl::ImageDatasetPtr& d, std::size_t i)
{
    // The cast is unchecked, so d must hold 32-bit RGBA voxels. Reading them byte by byte gives
    // red, green, blue and alpha in memory order.
    const auto* v = static_cast<const vorl::TImageDataset<std::uint32_t, 3>*>(d.get());
    const auto* b = reinterpret_cast<const std::uint8_t*>(v->blocks[0].voxels.data() + i);
    return {b[0], b[1], b[2], b[3]};
}

TEST(MaskVolumeStage, LayersMixByOpacityAndStepsAddUpToOpaque)
{
    const std::size_t d[3] = {6, 5, 4};
    vorl::ImageDatasetPtr data(ramp16(d).release());
    const auto all = boxMask(d, 0, 6);
    QVector<MaskEntry> masks;
    // One such layer has alpha 32; eight of them sum to 256, which is capped at 255.
    for (int k = 0; k < 8; ++k)
        masks.push_back(entry(all, false, true, QColor(255, 0, 0), 1));
    krv::MaskVolumeManager stage;
    StageRun one = start(data, {masks[0]});
    one.input.maskVolumeEnabled = true;
    runStage(stage, one);
    ASSERT_TRUE(one.throughput.current->isRGBA());
    EXPECT_EQ(rgba(one.throughput.current, 0), (std::array<int, 4>{255, 0, 0, 32}));
    EXPECT_TRUE(one.throughput.rangesValid);
    EXPECT_EQ(one.throughput.componentRanges[0][1], 85);
    EXPECT_EQ(one.throughput.componentRanges[3][1], 85);
    EXPECT_EQ(one.throughput.transferFunction.Get(), stage.rgbaTransferFunction());

    StageRun eight = start(data, masks);
    eight.input.maskVolumeEnabled = true;
    runStage(stage, eight);
    EXPECT_EQ(rgba(eight.throughput.current, 7)[3], 255);

    // Two colours at equal weight: the mean.
    StageRun mixed = start(data, {entry(all, false, true, QColor(200, 0, 0)), entry(all, false, true, QColor(0, 0, 100))});
    // Each layer weighs 255, so red is 200 * 255 / 510 = 100 and blue is 50, while the alpha sum
    // of 510 is capped at 255.
    mixed.input.maskVolumeEnabled = true;
    runStage(stage, mixed);
    EXPECT_EQ(rgba(mixed.throughput.current, 3), (std::array<int, 4>{100, 0, 50, 255}));

    // Sums stop before the weight passes 65535: 257 opaque layers fill it.
    QVector<MaskEntry> many(300, entry(all, false, true, QColor(0, 255, 0)));
    // 257 * 255 = 65535, so the 300 green layers already use up the weight and this red one must
    // leave no trace.
    many.push_back(entry(all, false, true, QColor(255, 0, 0)));
    StageRun full = start(data, many);
    full.input.maskVolumeEnabled = true;
    runStage(stage, full);
    EXPECT_EQ(rgba(full.throughput.current, 0), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST(MaskVolumeStage, DatasetColoursOnlyWhereNoMaskPaintsUnlessBlended)
{
    const std::size_t d[3] = {8, 4, 3};
    auto values = volume<std::uint8_t>(d[0], d[1], d[2]);
    for (std::size_t i = 0; i < values->blocks[0].voxels.size(); ++i)
        values->blocks[0].voxels[i] = static_cast<std::uint8_t>(10 + i % 11);  // 10 .. 20
    vorl::ImageDatasetPtr data(values.release());
    auto corner = volume<bool>(d[0], d[1], d[2]);
    // Only voxel 0 is masked, so voxels 5 and 10 below show the dataset alone.
    corner->blocks[0].voxels[0] = true;
    vorl::ImageDatasetPtr mask(corner.release());

    krv::MaskVolumeManager stage;
    StageRun r = start(data, {entry(mask, false, true, QColor(0, 0, 255))});
    r.input.transferFunction = greyRamp(0, 20);
    r.input.maskVolumeEnabled = true;
    r.input.includeDataset = true;
    runStage(stage, r);
    EXPECT_EQ(rgba(r.throughput.current, 0), (std::array<int, 4>{0, 0, 255, 255})) << "mask colour only";
    // Value 20: opacity 1 -> a = 255, colour white.
    std::size_t at20 = 10;
    EXPECT_EQ(rgba(r.throughput.current, at20), (std::array<int, 4>{255, 255, 255, 255}));
    // Value 15: a = 191, w = a*a, channels w * 0.75 / 255, weight a.
    const int a = 191, w = a * a, c = static_cast<int>(w * 0.75 / 255.0);
    // Here c = 107 and 107 * 255 / 191 = 142, so the pixel is 142, 142, 142, 191. The value is cut
    // to an integer twice, which is why the colour is not simply 0.75 * 255 = 191.
    EXPECT_EQ(rgba(r.throughput.current, 5), (std::array<int, 4>{c * 255 / a, c * 255 / a, c * 255 / a, std::min(a, 254)}));

    StageRun blended = start(data, {entry(mask, false, true, QColor(0, 0, 255))});
    blended.input.transferFunction = greyRamp(0, 20);
    blended.input.maskVolumeEnabled = true;
    blended.input.includeDataset = true;
    blended.input.blendDatasetWithMasks = true;
    runStage(stage, blended);
    // The mask adds blue alone, so red can only come from the dataset, whose value 10 is a mid
    // grey on this ramp.
    EXPECT_GT(rgba(blended.throughput.current, 0)[0], 0) << "the dataset's grey joins the mask's blue";
}

TEST(MaskVolumeStage, TheDatasetTurnsFaintContextOnlyBehindShownMasksWhenAsked)
{
    const std::size_t d[3] = {8, 4, 3};
    auto values = volume<std::uint8_t>(d[0], d[1], d[2]);
    for (auto& v : values->blocks[0].voxels)
        v = 20;
    vorl::ImageDatasetPtr data(values.release());
    auto corner = volume<bool>(d[0], d[1], d[2]);
    corner->blocks[0].voxels[0] = true;
    vorl::ImageDatasetPtr mask(corner.release());
    const struct {
        bool context, maskShown;
        int datasetAlpha;
        bool faint;
    } cases[] = {
        {true, true, 127, true},     // halved: never the full opacity an opaque mask keeps
        {false, true, 255, false},   // not asked: as before
        {true, false, 255, false},   // no mask shown: the volume as it was
    };
    for (const auto& c : cases) {
        // A new stage for each case, so that nothing kept from the case before can affect the
        // result.
        krv::MaskVolumeManager stage;
        StageRun r = start(data, {entry(mask, false, c.maskShown, QColor(0, 0, 255))});
        r.input.transferFunction = greyRamp(0, 20);
        r.input.maskVolumeEnabled = true;
        r.input.includeDataset = true;
        r.input.datasetAsContext = c.context;
        runStage(stage, r);
        // Voxel 10 is outside the mask and has value 20, the top of the ramp, so its alpha is 255,
        // or 255 / 2 = 127 when the dataset is faint. Its colour must not be dimmed along with it.
        const auto grey = rgba(r.throughput.current, 10);
        EXPECT_EQ(grey[3], c.datasetAlpha) << c.context << c.maskShown;
        EXPECT_EQ(grey[0], 255) << "the dataset's colour stays";
        EXPECT_EQ(r.throughput.faintDataset, c.faint);
        if (c.maskShown)
            EXPECT_EQ(rgba(r.throughput.current, 0), (std::array<int, 4>{0, 0, 255, 255})) << "the mask stays opaque";
    }
}

TEST(MaskVolumeStage, ClippedVoxelsGetNoColourFromTheTable)
{
    const std::size_t d[3] = {8, 8, 8};
    auto values = volume<std::uint8_t>(d[0], d[1], d[2]);
    for (auto& v : values->blocks[0].voxels)
        v = 15;
    // These two voxels only widen the data range to 10 to 20; both lie outside the box that is
    // kept.
    values->blocks[0].voxels[0] = 10;
    values->blocks[0].voxels[1] = 20;
    vorl::ImageDatasetPtr data(values.release());
    const auto keep = boxMask(d, 2, 6);
    krv::MaskClippingManager clip;
    krv::MaskVolumeManager colour;
    StageRun r = start(data, {entry(keep, true, false)});
    // The ramp starts below the data minimum: a background of 9, say, would get opacity 0.45 from
    // it, so clipped voxels need their alpha of 0 by a rule of their own.
    r.input.transferFunction = greyRamp(0, 20);
    r.input.maskVolumeEnabled = true;
    r.input.includeDataset = true;
    // Clipping has to come first, because colouring works on the volume it leaves in throughput.
    // The mask is hidden, so alpha inside the box comes from the dataset and not from mask paint.
    runStage(clip, r);
    runStage(colour, r);
    EXPECT_EQ(rgba(r.throughput.current, at(d, 0, 0, 0))[3], 0) << "clipped to the background";
    EXPECT_GT(rgba(r.throughput.current, at(d, 3, 3, 3))[3], 0);
}

TEST(MaskVolumeStage, WithoutMemoryForTheColourVolumeTheImageStaysAndAMessageSaysWhy)
{
    const std::size_t d[3] = {4, 4, 4};
    vorl::ImageDatasetPtr data(ramp16(d).release());
    krv::MaskVolumeManager stage;
    stage.setRefuseOutputForTest(true);
    StageRun r = start(data, {entry(boxMask(d, 0, 2), false, true)});
    r.input.maskVolumeEnabled = true;
    runStage(stage, r);
    // A refused output is not an abort: the run carries on with the very same volume it had.
    EXPECT_EQ(r.throughput.current, data);
    EXPECT_FALSE(r.throughput.message.isEmpty());
    EXPECT_FALSE(r.throughput.aborted);
}

TEST(MaskVolumeStage, WideAndFloatingSourcesWithNaNAreColouredPerVoxel)
{
    const std::size_t d[3] = {5, 3, 2};
    auto f = volume<float>(d[0], d[1], d[2]);
    for (std::size_t i = 0; i < f->blocks[0].voxels.size(); ++i)
        f->blocks[0].voxels[i] = static_cast<float>(i * 3);
    f->blocks[0].voxels[2] = std::numeric_limits<float>::quiet_NaN();
    auto w = volume<long long>(d[0], d[1], d[2]);
    // The span from the smallest long long up to 87 does not fit in a long long, so a range width
    // computed in that type would overflow.
    for (std::size_t i = 0; i < w->blocks[0].voxels.size(); ++i)
        w->blocks[0].voxels[i] = i == 0 ? std::numeric_limits<long long>::min() : static_cast<long long>(i * 3);
    const struct {
        vorl::ImageDatasetPtr data;
        int alphaAt2;
    } cases[] = {{vorl::ImageDatasetPtr(f.release()), 0}, {vorl::ImageDatasetPtr(w.release()), 15}};
    for (const auto& c : cases) {
        krv::MaskVolumeManager stage;
        StageRun r = start(c.data, {});
        r.input.maskVolumeEnabled = true;
        r.input.includeDataset = true;
        runStage(stage, r);
        ASSERT_TRUE(r.throughput.current->isRGBA());
        // 0.87 * 255 = 221.85 is cut to 221, and value 6 gives 15.3, cut to 15. Voxel 0 holds 0 or
        // a value far below the ramp, and both get the ramp's low end, alpha 0.
        EXPECT_EQ(rgba(r.throughput.current, 29)[3], 221) << "value 87 under the 0..100 ramp";
        EXPECT_EQ(rgba(r.throughput.current, 2)[3], c.alphaAt2) << "NaN gets no colour; 6 gets a little";
        EXPECT_EQ(rgba(r.throughput.current, 0)[3], 0);
    }
}

}  // namespace
