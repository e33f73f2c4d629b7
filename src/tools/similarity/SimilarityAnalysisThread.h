#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

#include <QObject>

#include "dataset/ImageDatasetPtr.h"
#include "tasks/CancellableRun.h"

class SimilarityMeasures;

// The worker of the similarity tool: one comparison of the input mask with
// the target mask per start, on a CancellableRun. The masks and the kernels
// go in as Parameters; the run's SimilarityResults come back whole with
// finished(), on the owner's thread once the run's thread is joined, so the
// GUI thread never reads a record half written.
class SimilarityAnalysisThread : public QObject {
    Q_OBJECT
public:
    // The ten values of one comparison (mm, mm, -, -, mm³ x 3, percent x 3);
    // positive counts the voxels set only in the target, negative those set
    // only in the input mask. Values not measured are NaN; `valid` only for
    // a comparison that ran to its end.
    struct SimilarityResults {
        static constexpr double unset = std::numeric_limits<double>::quiet_NaN();
        double hausdorffDistance = unset;
        double borderDistance = unset;
        double tanimotoCoefficient = unset;
        double diceCoefficient = unset;
        double overallVolumeDifferenceAbsolute = unset;
        double positiveVolumeDifferenceAbsolute = unset;
        double negativeVolumeDifferenceAbsolute = unset;
        double overallVolumeDifferenceRelative = unset;
        double positiveVolumeDifferenceRelative = unset;
        double negativeVolumeDifferenceRelative = unset;
        bool valid = false;
        // The run ended cancelled: by the owner, or refused by the run itself.
        bool cancelled = false;
        // The common grid would not fit into memory (its voxel count).
        bool tooLarge = false;
        // The masks lie on grids of other spacings or orientations.
        bool otherGrids = false;
        std::uint64_t commonGridVoxels = 0;
    };

    // What a run brings back, under the name every analysis worker uses.
    using Outcome = SimilarityResults;

    struct Parameters {
        // Held so that a resource removed meanwhile stays readable until the
        // run ends; released on the run's thread.
        vorl::ImageDatasetPtr inputMask;
        vorl::ImageDatasetPtr targetMask;
        // The kernels, owned by the caller, who keeps them until the run ends.
        SimilarityMeasures* measures = nullptr;
    };

    explicit SimilarityAnalysisThread(QObject* parent = nullptr);
    // Cancels the run and waits for it.
    ~SimilarityAnalysisThread() override;

    // False, changing nothing, while a run is in progress.
    bool start(Parameters parameters);
    void cancel() { run.cancel(); }
    bool isRunning() const { return run.isRunning(); }
    // Started and its outcome not yet announced (see CancellableRun).
    bool isPending() const { return run.isPending(); }
    // Joins the run, waiting at most msecs (negative: no limit); false when
    // it still runs then.
    bool wait(int msecs = -1) { return run.wait(msecs); }

    // Memory the two grid copies may take; a test sets it lower.
    static std::uint64_t memoryLimitBytes();
    static void setMemoryLimitBytes(std::uint64_t bytes);

signals:
    // From the run's thread.
    void analysisImpossible();
    void progressBarChanged(int percent);
    // On the owner's thread, after the join; not for a run a newer one
    // replaced before its end was announced.
    void finished(const SimilarityAnalysisThread::Outcome& results);

private:
    // One comparison, on the run's thread; it lets go of the masks itself.
    SimilarityResults compute(Parameters& parameters, std::atomic<bool>& cancelled);
    // The body of one comparison for the voxel types of the two masks.
    template <typename T1, typename T2>
    void computeSimilarity(const vorl::ImageDataset& inputMask, const vorl::ImageDataset& targetMask,
                           SimilarityMeasures& measures, std::atomic<bool>& cancelled, SimilarityResults& results);
    template <typename T1, typename T2>
    void analyzeTypePair(const vorl::ImageDataset& inputMask, const vorl::ImageDataset& targetMask,
                         SimilarityMeasures& measures, std::atomic<bool>& cancelled, SimilarityResults& results)
    {
        computeSimilarity<T1, T2>(inputMask, targetMask, measures, cancelled, results);
    }
    void dispatchByVoxelTypes(const vorl::ImageDataset& first, const vorl::ImageDataset& second,
                              SimilarityMeasures& measures, std::atomic<bool>& cancelled, SimilarityResults& results);

    CancellableRun<Parameters, SimilarityResults> run;
};

// The four voxel classes turned into the eight values that come from counts.
void fillFromCounts(SimilarityAnalysisThread::SimilarityResults& r, std::int64_t neither, std::int64_t both,
                    std::int64_t firstOnly, std::int64_t secondOnly, double voxelVolume);
