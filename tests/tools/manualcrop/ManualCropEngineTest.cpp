// The crop engine: the first step from a structure's mask, edits that run on
// the pool and become undo steps, the range that reaches result and preview,
// and the edits that must leave the history alone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <vtkBoxRepresentation.h>
#include <vtkNew.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>
#include <set>
#include <thread>

#include "../TypedVolumes.h"
#include "datasetops/VoxelAccess.h"
#include "tasks/ThreadProgress.h"
#include "tools/manualcrop/ManualCropToolImplementation.h"

namespace engine_test {

// Runs a ManualCropToolImplementation on small synthetic volumes and compares its masks, history
// and signals with sets worked out by plain loops. The Engine fixture gives each test an engine
// that already has its image; the test then sets a mask, which makes a history step, and starts
// edits on it. Edits finish asynchronously, so settle() has to come between starting one and
// reading the history or the preview. Masks are compared as sets of linear indices, (z * N + y) *
// N + x.
constexpr int N = 12;

// Covers the whole numbers 0 to 16, the range SetUp() declares for the image. Voxel (3, 3, 3)
// gives 18 % 17 = 1.
double imageAt(int x, int y, int z) { return (x + 2 * y + 3 * z) % 17; }

// Reads the bits in storage order with x fastest, so x is i % d[0]. The size comes from the mask
// itself, not from N.
std::set<int> setIndices(const vorl::ImageDataset* m)
{
    std::set<int> s;
    const std::size_t* d = m->dimensions();
    const auto* w = ImageDatasetOps::detail::words(m);
    for (std::size_t i = 0; i < d[0] * d[1] * d[2]; ++i)
        if (ImageDatasetOps::detail::bitAt(w, i))
            s.insert(int(i));
    return s;
}

// Sets the cube from lo to hi, both ends included, on all three axes. Limits beyond the grid give
// an empty mask: with 20 and 20 on 12 voxels no coordinate passes.
vorl::ImageDatasetPtr boxMask(int nx, int ny, int nz, int lo, int hi)
{
    auto* m = new vorl::TImageDataset<bool, 3>();
    const std::size_t d[3] = {std::size_t(nx), std::size_t(ny), std::size_t(nz)};
    m->setDimensions(d);
    vorl::ImageDatasetPtr p(m);
    auto* w = ImageDatasetOps::detail::words(p.get());
    // Writes the false bits too, so the mask does not depend on what its storage held before.
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                ImageDatasetOps::detail::setBit(w, std::size_t((z * ny + y) * nx + x),
                                                x >= lo && x <= hi && y >= lo && y <= hi && z >= lo && z <= hi);
    p->setMinMaxValue(0.0, 1.0);
    return p;
}

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto made =
            tools_test::makeTyped(vorl::TYPE_INT16, N, N, N, [](int x, int y, int z) { return imageAt(x, y, z); });
        // The local made ends with SetUp(), so image needs a share of the volume that lasts for
        // the whole test.
        image = vorl::ImageDatasetPtr::share(made.get());
        // Set before the engine gets the image; the first test expects the starting range to be
        // exactly 0 to 16.
        image->setMinMaxValue(0.0, 16.0);
        engine = new krv::ManualCropToolImplementation(&progress);
        engine->setInputDataset(image);
    }
    // The engine holds the address of progress, a fixture member that is destroyed only after
    // TearDown().
    void TearDown() override { delete engine; }

    // Until the engine is idle and the preview has come back.
    void settle()
    {
        // Handles events while it waits, so that signals queued from worker threads can arrive on
        // this one. Gives up after 20 seconds.
        QElapsedTimer t;
        t.start();
        while ((engine->isBusy() || engine->preview()->queued() > 0) && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        // A fatal assertion leaves only this helper: after a timeout the failure is recorded, but
        // the calling test goes on.
        ASSERT_FALSE(engine->isBusy());
    }
    krv::crop::ClipBox clip(double lo, double hi) const
    {
        vtkNew<vtkBoxRepresentation> rep;
        rep->SetPlaceFactor(1.0);
        double b[6] = {lo, hi, lo, hi, lo, hi};
        rep->PlaceWidget(b);
        return krv::crop::ClipBox(rep, image->worldEmbedding);
    }
    // Needs a step in the history, so call it after setInputMask(). The pointer is borrowed from
    // that step; fetch it again after each edit.
    const vorl::ImageDataset* current() const { return engine->history().current()->mask.get(); }

    ThreadProgress progress;
    vorl::ImageDatasetPtr image;
    krv::ManualCropToolImplementation* engine = nullptr;
};

TEST_F(Engine, FirstStepIsTheWholeDatasetOrThePastedStructureMask)
{
    EXPECT_EQ(engine->threshold().lower, 0.0);
    EXPECT_EQ(engine->threshold().upper, 16.0);
    // No mask means that everything is selected: 12 * 12 * 12 = 1728 voxels.
    engine->setInputMask(nullptr);
    settle();
    ASSERT_EQ(engine->history().size(), 1);
    EXPECT_EQ(int(setIndices(current()).size()), N * N * N);
    EXPECT_EQ(engine->history().current()->boundingBox.upper[2], N - 1);

    // A smaller mask lands at the voxel of its world origin; its box is tight.
    vorl::ImageDatasetPtr small = boxMask(4, 4, 4, 1, 2);
    small->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(3.0, 3.0, 3.0, 0.0));
    // A second input mask adds a step and does not restart the history. Its voxels 1 to 2 move by
    // the origin 3 to 4 to 5.
    engine->setInputMask(small);
    settle();
    ASSERT_EQ(engine->history().size(), 2);
    std::set<int> want;
    for (int z = 4; z <= 5; ++z)
        for (int y = 4; y <= 5; ++y)
            for (int x = 4; x <= 5; ++x)
                want.insert((z * N + y) * N + x);
    EXPECT_EQ(setIndices(current()), want);
    EXPECT_EQ(engine->history().current()->boundingBox.lower[0], 4);
    EXPECT_EQ(engine->history().current()->boundingBox.upper[0], 5);
}

TEST_F(Engine, EditsBecomeUndoStepsAndANewEditDropsTheRedoTail)
{
    engine->setInputMask(nullptr);
    settle();
    QSignalSpy undoRedo(engine, &krv::ManualCropToolImplementation::requestUndoRedoUpdate);
    int volumes = 0;
    QObject::connect(engine, &krv::ManualCropToolImplementation::previewVolumeChanged, [&] { ++volumes; });
    const krv::crop::ClipBox box = clip(2.5, 8.5);
    std::set<int> inside;
    // The expected set comes from isInside() itself, so this test checks the edit and not the
    // geometry of the box.
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                if (box.isInside(x, y, z))
                    inside.insert((z * N + y) * N + x);
    // Guards against an empty or tiny box, with which the comparisons below would prove little.
    ASSERT_GT(inside.size(), 8u);
    engine->undo();  // at step 0: nothing
    EXPECT_EQ(undoRedo.count(), 0);

    engine->setClipBox(box);
    engine->stampOutClipBox(false);  // "Crop": keep the box
    // Read before any event is handled: the edit has only started, and the history is not yet
    // ready to check.
    EXPECT_TRUE(engine->isBusy());
    settle();
    ASSERT_EQ(engine->history().size(), 2);
    EXPECT_EQ(setIndices(current()), inside);
    EXPECT_GE(volumes, 1);

    // The function supplies the outline's mask, and the engine keeps the voxels set both there and
    // in the current step. The box on y therefore ends at 4.
    engine->cropBySketch([](vorl::Progress*) { return boxMask(N, N, N, 0, 4); });
    settle();
    ASSERT_EQ(engine->history().size(), 3);
    std::set<int> both;
    for (int i : inside)
        if (i % N <= 4 && (i / N) % N <= 4 && i / (N * N) <= 4)
            both.insert(i);
    EXPECT_EQ(setIndices(current()), both);
    EXPECT_EQ(engine->history().current()->boundingBox.upper[1], 4);

    engine->undo();
    engine->undo();
    EXPECT_EQ(engine->history().currentIndex(), 0);
    EXPECT_TRUE(engine->isRedoPossible());
    // Taken after the two undos that did move, so that only a signal from the third one would
    // change it.
    const int before = undoRedo.count();
    engine->undo();
    EXPECT_EQ(undoRedo.count(), before);

    engine->stampOutClipBox(true);  // "Cut Out" from step 0 drops steps 1 and 2
    settle();
    EXPECT_EQ(engine->history().size(), 2);
    EXPECT_FALSE(engine->isRedoPossible());
    // Counted against all 1728 voxels, because the cut starts from step 0 and must carry nothing
    // over from the dropped steps.
    EXPECT_EQ(int(setIndices(current()).size()), N * N * N - int(inside.size()));
}

TEST_F(Engine, EditsThatFindNothingOrFailLeaveTheHistory)
{
    engine->setInputMask(boxMask(N, N, N, 2, 6));
    settle();
    QSignalSpy failed(engine, &krv::ManualCropToolImplementation::editFailed);
    // "Crop" without a clip box would clear everything: refused with a message.
    engine->stampOutClipBox(false);
    settle();
    EXPECT_EQ(failed.count(), 1);
    // A click outside the region's box, and one on a voxel out of range.
    engine->cropComponentAt({9, 9, 9, 0, 0}, true);
    EXPECT_FALSE(engine->isBusy());
    // Voxel (3, 3, 3) is inside the region but holds 1, far below the range 20 to 30.
    engine->setThreshold({20.0, 30.0});
    engine->cropComponentAt({3, 3, 3, 0, 0}, true);
    settle();
    // Picks that hit nothing usable: no seed, no edit.
    const double inf = std::numeric_limits<double>::infinity();
    // NaN, infinity and values such as 1e300 or -1e12 do not fit an int, and converting them to
    // one is undefined in C++. They have to be rejected while they are still doubles.
    for (const std::array<double, 3>& pick : {std::array<double, 3>{NAN, 4, 4}, {4, inf, 4}, {4, 4, 1e300},
                                              {-1e12, 4, 4}}) {
        engine->cropComponentAtWorld(pick.data(), true);
        EXPECT_FALSE(engine->isBusy()) << pick[0] << "," << pick[1] << "," << pick[2];
    }
    // An outline whose mask cannot be allocated.
    engine->cropBySketch([](vorl::Progress*) -> vorl::ImageDatasetPtr { throw std::bad_alloc(); });
    settle();
    // One for the missing clip box and one for the failed allocation: the clicks and picks in
    // between are refused without a message.
    EXPECT_EQ(failed.count(), 2);
    EXPECT_EQ(engine->history().size(), 1);
}

TEST_F(Engine, RangeReachesTheResultAndBadRangesAreRefused)
{
    engine->setInputMask(boxMask(N, N, N, 2, 8));
    settle();
    QSignalSpy changed(engine, &krv::ManualCropToolImplementation::thresholdChanged);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first differs from the current range by only 5e-8 and the last is reversed. NaN needs a
    // check of its own, since every ordered comparison with it is false.
    const krv::crop::Threshold refused[] = {{0.0, 16.0 + 5e-8}, {nan, 4.0}, {0.0, nan}, {9.0, 3.0}};
    for (const auto& t : refused)
        engine->setThreshold(t);
    EXPECT_EQ(changed.count(), 0);
    engine->setThreshold({3.0, 12.0});
    EXPECT_EQ(changed.count(), 1);
    settle();
    vorl::ImageDatasetPtr result = engine->computeSegmentationResult();
    ASSERT_TRUE(result);
    // Both limits count as inside: voxel (2, 2, 2) holds 12 and stays, while (3, 2, 2) holds 13
    // and goes.
    std::set<int> want;
    for (int z = 2; z <= 8; ++z)
        for (int y = 2; y <= 8; ++y)
            for (int x = 2; x <= 8; ++x)
                if (imageAt(x, y, z) >= 3 && imageAt(x, y, z) <= 12)
                    want.insert((z * N + y) * N + x);
    EXPECT_EQ(setIndices(result.get()), want);
    // The preview mask shows the same range.
    ASSERT_TRUE(engine->preview()->output().previewMask);
    EXPECT_EQ(setIndices(engine->preview()->output().previewMask.get()), want);
}

// Closing the tool during an edit cancels it and returns at once.
TEST(EngineTeardown, ClosingMidEditStopsTheEdit)
{
    auto image = tools_test::makeTyped(vorl::TYPE_UINT8, 8, 8, 8, [](int, int, int) { return 1.0; });
    ThreadProgress progress;
    auto* engine = new krv::ManualCropToolImplementation(&progress);
    engine->setInputDataset(vorl::ImageDatasetPtr::share(image.get()));
    engine->setInputMask(nullptr);
    // Atomic because the edit sets it on another thread while this one polls it.
    std::atomic<bool> running{false};
    engine->cropBySketch([&running](vorl::Progress* p) {
        running = true;
        // Ends only on cancellation, so a teardown that waited for the edit without cancelling it
        // would never return.
        while (!p->canceled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return vorl::ImageDatasetPtr();
    });
    // Makes sure the edit is really running when the engine is deleted, not still waiting to
    // start.
    while (!running)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QElapsedTimer t;
    t.start();
    delete engine;
    EXPECT_LT(t.elapsed(), 5000);
}

}  // namespace engine_test

namespace engine_test {

// "Low" and "High" split a two-valued region at Otsu's threshold; "Inner
// Range" on an empty region leaves the range shown.
TEST(EngineRange, LowHighAndInnerRangeOnTheRegion)
{
    auto made = tools_test::makeTyped(vorl::TYPE_UINT8, N, N, N, [](int x, int, int) { return x < 5 ? 10.0 : 200.0; });
    ThreadProgress progress;
    krv::ManualCropToolImplementation engine(&progress);
    engine.setInputDataset(vorl::ImageDatasetPtr::share(made.get()));
    engine.setInputMask(nullptr);
    // Nothing settles here, so the region and the new range must be in effect as soon as the calls
    // return. Low has 5 * 144 = 720 voxels and High 7 * 144 = 1008.
    for (bool lower : {true, false}) {
        engine.setOtsuThreshold(lower);
        const vorl::ImageDatasetPtr result = engine.computeSegmentationResult();
        ASSERT_TRUE(result);
        const std::set<int> got = setIndices(result.get());
        ASSERT_EQ(int(got.size()), (lower ? 5 : N - 5) * N * N) << lower;
        for (int i : got)
            EXPECT_EQ(i % N < 5, lower) << i;
    }
    // Differs from both Otsu results and is set before the spy exists, so the count below belongs
    // to autoEstimateThreshold() alone.
    engine.setThreshold({20.0, 150.0});
    engine.setInputMask(boxMask(N, N, N, 20, 20));  // nothing set
    QSignalSpy changed(&engine, &krv::ManualCropToolImplementation::thresholdChanged);
    engine.autoEstimateThreshold();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(engine.threshold().lower, 20.0);
    EXPECT_EQ(engine.threshold().upper, 150.0);
}

}  // namespace engine_test

namespace engine_test {

// The inverse display moves removed voxels above the data range and back;
// switching among the others keeps them below it.
TEST_F(Engine, InverseDisplayMovesTheBackgroundAboveTheRange)
{
    engine->setInputMask(boxMask(N, N, N, 2, 8));
    settle();
    QSignalSpy modes(engine, &krv::ManualCropToolImplementation::volumeRendererTypeChanged);
    // Each type differs from the one before, so every call must emit exactly one signal. The order
    // enters the inverse display from below the range and leaves it again.
    const int steps[] = {1, 3, 2, 0};
    const bool above[] = {false, true, false, false};
    const int mode[] = {2, 6, 5, 1};
    for (int i = 0; i < 4; ++i) {
        engine->setRendererType(steps[i]);
        settle();
        // The two checks together also rule out a background within 0 to 16, where it could be
        // mistaken for image data.
        EXPECT_EQ(engine->previewBackground() > 16.0, above[i]) << i;
        EXPECT_EQ(engine->previewBackground() < 0.0, !above[i]) << i;
        ASSERT_EQ(modes.count(), i + 1);
        EXPECT_EQ(modes.last().at(0).toInt(), mode[i]);
    }
}

}  // namespace engine_test
