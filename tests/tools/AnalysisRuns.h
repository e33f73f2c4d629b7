#pragma once

// The analysis workers in a test, all the same way: run to their end (the
// outcome their finished() brings on the event loop, as a tool receives it),
// and one table of cases that every worker passes: cancelled mid-run it ends
// within a second with an outcome that says cancelled and holds nothing a
// panel would show; run on a small fixture it brings back its known result;
// destroyed mid-run it returns within a second. Each tool folder's test
// gives its workers' rows.

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/WorldCoordinates.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "support/EventLoopWait.h"
#include "support/HeldDataset.h"

namespace analysistest {

// An application object for the length of a test: the workers' ends arrive
// by its event loop.
struct EventLoopApp {
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

// An nx * ny * nz mask of uint8 voxels, 1 where inside(x, y, z).
template <class Inside>
vorl::ImageDatasetPtr maskWhere(std::size_t nx, std::size_t ny, std::size_t nz, Inside inside,
                                vorl::WorldCoordinates spacing = vorl::WorldCoordinates(1, 1, 1, 0))
{
    auto* m = vorl::test::volume<std::uint8_t>(nx, ny, nz);
    for (std::size_t z = 0; z < nz; ++z)
        for (std::size_t y = 0; y < ny; ++y)
            for (std::size_t x = 0; x < nx; ++x)
                m->blocks[0].voxels[x + nx * (y + ny * z)] = inside(double(x), double(y), double(z)) ? 1 : 0;
    m->worldEmbedding.setVoxelSpacing(spacing);
    return vorl::ImageDatasetPtr(m);
}

inline vorl::ImageDatasetPtr ballMask(std::size_t n, double cx, double cy, double cz, double r)
{
    return maskWhere(n, n, n, [=](double x, double y, double z) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz) <= r * r;
    });
}

// Starts the worker and returns the outcome of that run.
template <class Worker>
typename Worker::Outcome runToEnd(Worker& worker, typename Worker::Parameters parameters,
                                  std::chrono::milliseconds limit = std::chrono::milliseconds(60000))
{
    typename Worker::Outcome outcome;
    bool ended = false;
    const QMetaObject::Connection c =
        QObject::connect(&worker, &Worker::finished, [&](const typename Worker::Outcome& o) {
            outcome = o;
            ended = true;
        });
    EXPECT_TRUE(worker.start(std::move(parameters)));
    EXPECT_TRUE(vorl::test::becomesTrue(limit, [&] { return ended; }));
    QObject::disconnect(c);
    return outcome;
}

inline ::testing::AssertionResult near(double actual, double expected, double tolerance, const char* what)
{
    if (std::fabs(actual - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " " << actual << ", expected " << expected;
}

// One worker in the table's terms.
struct Runner {
    virtual ~Runner() = default;
    virtual bool startLong() = 0;
    virtual ::testing::AssertionResult runsToItsKnownResult() = 0;
    virtual void cancel() = 0;
    virtual bool isRunning() const = 0;
    virtual bool wait(int msecs) = 0;
    // Progress reports and ends that arrived on this thread.
    virtual int reports() const = 0;
    virtual int ends() const = 0;
    // The last outcome: cancelled, and holding nothing shown as done.
    virtual bool lastSaysCancelled() const = 0;
    virtual bool lastShowsNothing() const = 0;
};

template <class Worker>
struct RunnerOf : Runner {
    using Parameters = typename Worker::Parameters;
    using Outcome = typename Worker::Outcome;

    std::unique_ptr<Worker> worker = std::make_unique<Worker>();
    // Long enough to be cancelled once it has reported.
    Parameters longRun;
    // Runs brought to their end before the small one (an input conversion).
    std::vector<Parameters> prepare;
    Parameters smallRun;
    std::function<::testing::AssertionResult(const Outcome&)> known;
    std::function<bool(const Outcome&)> cancelledOf;
    std::function<bool(const Outcome&)> showsNothing;
    Outcome last;
    int progressReports = 0;
    int endCount = 0;

    RunnerOf()
    {
        // Reported from the run's thread, counted on this one.
        QObject::connect(worker.get(), &Worker::progressBarChanged, worker.get(), [this](int) { ++progressReports; });
        QObject::connect(worker.get(), &Worker::finished, worker.get(), [this](const Outcome& o) {
            last = o;
            ++endCount;
        });
    }
    bool startLong() override { return worker->start(longRun); }
    ::testing::AssertionResult runsToItsKnownResult() override
    {
        for (const Parameters& p : prepare)
            runToEnd(*worker, p);
        const int before = endCount;
        const Outcome o = runToEnd(*worker, smallRun);
        if (endCount != before + 1)
            return ::testing::AssertionFailure() << "the small run did not end once";
        if (cancelledOf(o))
            return ::testing::AssertionFailure() << "the small run says cancelled";
        return known(o);
    }
    void cancel() override { worker->cancel(); }
    bool isRunning() const override { return worker->isRunning(); }
    bool wait(int msecs) override { return worker->wait(msecs); }
    int reports() const override { return progressReports; }
    int ends() const override { return endCount; }
    bool lastSaysCancelled() const override { return cancelledOf(last); }
    bool lastShowsNothing() const override { return showsNothing(last); }
};

struct Row {
    const char* name;
    std::function<std::unique_ptr<Runner>()> make;
};

// Waits until the long run has reported from its thread: it is under way.
inline ::testing::AssertionResult underWay(Runner& r)
{
    if (!r.startLong())
        return ::testing::AssertionFailure() << "refused to start";
    return vorl::test::becomesTrue(std::chrono::milliseconds(30000), [&] { return r.reports() > 0; });
}

// The next start clears the cancel: the worker is as good as new after it.
inline void expectCancelMidRunEndsSoonShowingNothing(const std::vector<Row>& rows)
{
    using namespace std::chrono_literals;
    for (const Row& row : rows) {
        std::unique_ptr<Runner> r = row.make();
        ASSERT_TRUE(underWay(*r)) << row.name;
        ASSERT_TRUE(r->isRunning()) << row.name << ": ended before the cancel; the fixture is too small";
        const auto t0 = std::chrono::steady_clock::now();
        r->cancel();
        ASSERT_TRUE(r->wait(5000)) << row.name;
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s) << row.name;
        ASSERT_TRUE(vorl::test::becomesEqual(5000ms, [&] { return r->ends(); }, 1)) << row.name;
        EXPECT_TRUE(r->lastSaysCancelled()) << row.name;
        EXPECT_TRUE(r->lastShowsNothing()) << row.name;
        EXPECT_TRUE(r->runsToItsKnownResult()) << row.name;
    }
}

inline void expectKnownResults(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        std::unique_ptr<Runner> r = row.make();
        EXPECT_TRUE(r->runsToItsKnownResult()) << row.name;
        EXPECT_FALSE(r->lastSaysCancelled()) << row.name;
        EXPECT_FALSE(r->lastShowsNothing()) << row.name;
    }
}

// What the run uses goes with the worker: its destructor cancels and joins
// before that, as closing a tool mid-run does.
inline void expectDestroyMidRunReturnsSoon(const std::vector<Row>& rows)
{
    using namespace std::chrono_literals;
    for (const Row& row : rows) {
        std::unique_ptr<Runner> r = row.make();
        ASSERT_TRUE(underWay(*r)) << row.name;
        const auto t0 = std::chrono::steady_clock::now();
        r.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s) << row.name;
        vorl::test::handleEventsFor(50ms);
    }
}

}  // namespace analysistest
