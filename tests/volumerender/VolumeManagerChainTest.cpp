/*
 * Drives a volume manager chain through its setters and update requests, and judges it by the
 * handle each request returns and by the finished signals a spy counts. A refused or superseded
 * request shows as a cancelled handle, while a request with nothing to do shows as finished and
 * not cancelled. The tests that interrupt a job first make one full run over a slow volume, then
 * invalidate the result and start again in the background. Events are processed by hand in
 * between, as the tests run no event loop of their own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>

#include <QCoreApplication>
#include <QSignalSpy>
#include <vtkColorTransferFunction.h>
#include <vtkMultiThreader.h>
#include <vtkPiecewiseFunction.h>

#include "volumerender/VolumeFixtures.h"
#include "volumerender/VolumeManagerChain.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

using krv::AbstractVolumeManagerChain;
using krv::MaskEntry;
using vrtest::volume;



// A float volume coloured voxel by voxel through the transfer function: slow
// enough that a background run is still busy when the test acts.
// Slices of the slow volume: enough for a run to outlast the checks made
// while it runs. Under ThreadSanitizer each voxel costs several times more,
// so a third of them last as long.
#if defined(__SANITIZE_THREAD__)
constexpr std::size_t slowSlices = 100;
#else
// 96 x 96 x 300 makes 2,764,800 voxels; the 100 slices used under the sanitizer make 921,600.
constexpr std::size_t slowSlices = 300;
#endif

vorl::ImageDatasetPtr slowVolume()
{
    auto v = volume<float>(96, 96, slowSlices);
    // The values repeat from 0 to 999 and so spread over the ramp of 0 to 1000: voxel 1500 holds
    // 500, which is mid grey and half opaque.
    for (std::size_t i = 0; i < v->blocks[0].voxels.size(); ++i)
        v->blocks[0].voxels[i] = static_cast<float>(i % 1000);
    return vorl::ImageDatasetPtr(v.release());
}

// Member order matters: the chain is given the address of masks and the spy that of the chain, so
// each is built after what it points to and destroyed before it.
struct ChainFixture : ::testing::Test {
    vrtest::Masks masks;
    krv::VolumeManagerChain chain{&masks};
    QSignalSpy finished{&chain, &AbstractVolumeManagerChain::finished};

    void slowSetup()
    {
        // This pointer ends with the function while the tests go on running the chain, so the
        // chain has to hold a reference of its own.
        auto data = slowVolume();
        chain.setDataset(data.get());
        chain.setVolumeTransferFunction(vrtest::ramp(1000));
        // With the default settings no stage has work and the dataset itself comes out, which
        // would leave no running job to interrupt.
        chain.setMaskVolumeEnabled(true);
        chain.setIncludeDataset(true);
        chain.setRendererThreads(2);
        const auto t0 = std::chrono::steady_clock::now();
        // Although false asks for a background run, this one is over when the call returns, so the
        // two clock readings span the whole of it.
        ASSERT_TRUE(chain.updateComputation(false).isFinished()) << "a new dataset computes blocking";
        fullRunMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
        ASSERT_EQ(finished.count(), 1);
    }
    long fullRunMs = 0;  // one uncancelled run of every stage, on this machine now
    krv::UpdateHandle startInBackground()
    {
        // An unchanged chain answers a second request with a finished handle and starts nothing,
        // so the old result is thrown out first.
        chain.invalidateResult();
        return chain.updateComputation(false);
    }
    // Keeps this thread's events moving while it waits. After 60 seconds it gives up and returns
    // false, so a hung run fails the caller's ASSERT instead of blocking the suite.
    static bool waitFor(const krv::UpdateHandle& h)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!h.isFinished() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // processEvents returns early when nothing is pending; the pause keeps this loop from
            // spinning on a core the job could use.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return h.isFinished();
    }
};

TEST_F(ChainFixture, SecondRequestWithoutChangeStartsNothing)
{
    auto data = volume<std::int16_t>(4, 4, 4);
    chain.setDataset(data.get());
    chain.setVolumeTransferFunction(vrtest::ramp(1000));
    EXPECT_FALSE(chain.updateComputation(true).isCanceled());
    EXPECT_EQ(finished.count(), 1);
    const krv::UpdateHandle again = chain.updateComputation(true);
    EXPECT_TRUE(again.isFinished());
    EXPECT_FALSE(again.isCanceled());
    EXPECT_EQ(finished.count(), 1);
    const auto out = finished.at(0).at(0).value<AbstractVolumeManagerChain::Output>();
    // All sides are 4, large enough to need no padding, so even the pointer must be the same.
    EXPECT_EQ(out.dataset, data) << "no stage had work: the dataset itself";
    EXPECT_TRUE(out.rangesValid);
}

// Supplies the inputs one at a time, so that each refusal has a single cause.
TEST_F(ChainFixture, MissingInputsAndALiveBlockerRefuseToStart)
{
    EXPECT_TRUE(chain.updateComputation(true).isCanceled()) << "no dataset";
    auto data = volume<std::uint8_t>(3, 3, 3);
    chain.setDataset(data.get());
    EXPECT_TRUE(chain.updateComputation(true).isCanceled()) << "no transfer function";
    chain.setVolumeTransferFunction(vrtest::ramp(1000));
    // Both calls hand out the same shared blocker. It blocks for as long as one holder is left, so
    // dropping token alone changes nothing.
    auto token = chain.acquireUpdateBlocker();
    auto copy = chain.acquireUpdateBlocker();
    EXPECT_EQ(token, copy);
    chain.markDirty();
    EXPECT_TRUE(chain.updateComputation(true).isCanceled());
    token.reset();
    EXPECT_TRUE(chain.updateComputation(true).isCanceled()) << "one copy still lives";
    copy.reset();
    EXPECT_FALSE(chain.updateComputation(true).isCanceled());
    // One signal for the one accepted request: the refused ones emitted none.
    EXPECT_EQ(finished.count(), 1);

    krv::VolumeManagerChain orphan(nullptr);
    orphan.setDataset(data.get());
    orphan.setVolumeTransferFunction(vrtest::ramp(1000));
    EXPECT_TRUE(orphan.updateComputation(true).isCanceled()) << "no mask source";
}

TEST_F(ChainFixture, TinyDatasetsAreRenderedFromAPaddedCopy)
{
    // Each side comes out at least 2, yet 2 x 2 x 2 still grows to 3 x 2 x 2 while 2 x 256 x 256
    // is enough. The last case needs nothing and keeps its size.
    const struct {
        std::size_t in[3], out[3];
    } cases[] = {{{1, 256, 256}, {2, 256, 256}}, {{2, 2, 2}, {3, 2, 2}}, {{1, 1, 1}, {3, 2, 2}}, {{5, 4, 3}, {5, 4, 3}}};
    for (const auto& c : cases) {
        auto data = volume<std::uint16_t>(c.in[0], c.in[1], c.in[2]);
        data->blocks[0].voxels[0] = 7;
        chain.setDataset(data.get());
        const std::size_t* d = chain.dataset()->dimensions();
        EXPECT_EQ((std::vector<std::size_t>(d, d + 3)), (std::vector<std::size_t>(c.out, c.out + 3)));
        // Voxel 0 must stay at index 0, so the padding may not be put in front of it. The cast
        // also relies on the copy keeping the voxel type.
        EXPECT_EQ((static_cast<const vorl::TImageDataset<std::uint16_t, 3>*>(chain.dataset())->blocks[0].voxels[0]), 7);
    }
}

TEST_F(ChainFixture, AChangeWhileAStageRunsCancelsItAndOnlyTheNewRunFinishes)
{
    slowSetup();
    const krv::UpdateHandle first = startInBackground();
    ASSERT_FALSE(first.isFinished());
    chain.setBlendDatasetWithMasks(true);
    const krv::UpdateHandle second = chain.updateComputation(false);
    ASSERT_TRUE(waitFor(second));
    ASSERT_TRUE(waitFor(first));
    EXPECT_TRUE(first.isCanceled());
    EXPECT_FALSE(second.isCanceled());
    // Gives a late event of the cancelled run up to 100 ms to arrive before counting. The 2
    // expected are the run in slowSetup and the second request.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(finished.count(), 2) << "the first run's result was dropped";
    EXPECT_TRUE(chain.isIdle());
}

TEST_F(ChainFixture, DeferredRequestsAreRefusedAndTheCatchUpAfterFinishedStarts)
{
    slowSetup();
    chain.setDeferUpdates(true);
    const krv::UpdateHandle running = startInBackground();
    ASSERT_FALSE(running.isFinished());
    // With updates deferred, a request made during a run is turned down and the run goes on. The
    // invalidation made here remains, so there is work left for the catch-up.
    EXPECT_TRUE(startInBackground().isCanceled()) << "a drag step while busy";
    krv::UpdateHandle catchUp;
    bool asked = false;
    bool idleWhenHeard = false;
    // The catch-up is requested from inside the signal, so the chain must already be idle when it
    // emits; otherwise deferral would refuse it. The asked flag stops the catch-up's own finished
    // signal from requesting once more.
    const auto c = QObject::connect(&chain, &AbstractVolumeManagerChain::finished, [&] {
        idleWhenHeard = chain.isIdle();
        if (!asked)
            catchUp = chain.updateComputation(false);
        asked = true;
    });
    ASSERT_TRUE(waitFor(running));
    EXPECT_TRUE(idleWhenHeard);
    ASSERT_TRUE(asked);
    EXPECT_FALSE(catchUp.isCanceled()) << "the catch-up request was refused";
    ASSERT_TRUE(waitFor(catchUp));
    EXPECT_FALSE(catchUp.isCanceled());
    // The lambda refers to locals of this test, while the chain belongs to the fixture and
    // outlives them.
    QObject::disconnect(c);
}

// Times how long a reset waits for a running stage. The bound is a fifth of a full run but at
// least 50 ms: a full run of 400 ms allows 80, one of 100 ms allows 50.
TEST_F(ChainFixture, ACancelledStageStopsWithinASlice)
{
    slowSetup();
    // The best of three, so that a busy machine's scheduling does not count;
    // a kernel that ignored the flag would take the whole volume each time.
    long best = 1000000;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const krv::UpdateHandle running = startInBackground();
        // Into the second stage, which colours voxel by voxel.
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            QCoreApplication::processEvents();
        }
        // A run that had already ended would make the reset look fast without testing anything.
        ASSERT_FALSE(running.isFinished());
        const auto t0 = std::chrono::steady_clock::now();
        chain.resetManagers();
        const auto waited = std::chrono::steady_clock::now() - t0;
        best = std::min<long>(best, std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
        ASSERT_TRUE(waitFor(running));
        EXPECT_TRUE(running.isCanceled());
        EXPECT_TRUE(chain.isIdle()) << "a reset run leaves the chain ready for the next";
    }
    // Measured against a whole run on the same machine at the same time, so
    // that a loaded machine or a slow sanitizer moves both sides alike.
    EXPECT_LT(best, std::max(50L, fullRunMs / 5)) << "a whole run takes " << fullRunMs << " ms";
}

// Uses a chain of its own, since the fixture's cannot be destroyed in mid-test. The handle is read
// after the chain is gone, so its state must not live in the chain.
TEST_F(ChainFixture, DestroyingTheChainWaitsForItsRunningJob)
{
    auto other = std::make_unique<krv::VolumeManagerChain>(&masks);
    auto data = slowVolume();
    other->setDataset(data.get());
    other->setVolumeTransferFunction(vrtest::ramp(1000));
    other->setMaskVolumeEnabled(true);
    other->setIncludeDataset(true);
    other->updateComputation(true);
    other->invalidateResult();
    const krv::UpdateHandle running = other->updateComputation(false);
    other.reset();
    EXPECT_TRUE(running.isFinished());
    EXPECT_TRUE(running.isCanceled());
    // Runs whatever the job left queued, so that a delivery to the destroyed chain would show
    // here.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Requests of 0 or less take VTK's default, and larger ones stop at four times that. With a
// default of 8, -5 gives 8, 1 stays 1, and both 33 and INT_MAX give 32.
TEST(VolumeManagerChainThreads, RendererThreadsAreClampedToVtksRange)
{
    const int ideal = std::max(1, vtkMultiThreader::GetGlobalDefaultNumberOfThreads());
    const struct {
        int requested, expected;
    } cases[] = {{0, ideal}, {-5, ideal}, {INT_MIN, ideal}, {1, 1}, {INT_MAX, 4 * ideal}, {4 * ideal + 1, 4 * ideal}};
    for (const auto& c : cases)
        EXPECT_EQ(krv::VolumeManagerChain::effectiveThreads(c.requested), c.expected) << c.requested;
}

}  // namespace
