#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

#include <QObject>

#include "dataset/ImageDatasetPtr.h"

class BackgroundRun;
class KRV_Resource;
class SimilarityMeasures;

// The worker of the similarity tool: one comparison of the input mask with
// the target mask per start, run as one piece of background work of the
// task framework. The record it fills is published only when the run ends,
// so the GUI thread never reads it half written.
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
        // The common grid would not fit into memory (its voxel count).
        bool tooLarge = false;
        // The masks lie on grids of other spacings or orientations.
        bool otherGrids = false;
        std::uint64_t commonGridVoxels = 0;
    };

    explicit SimilarityAnalysisThread(QObject* parent = nullptr);
    ~SimilarityAnalysisThread() override;

    // One comparison off the caller's thread; finished() arrives on the
    // owner's thread once it has returned and its thread is joined.
    void start();
    bool isRunning() const;
    // Returns once no comparison runs (the ms bound only for the tests).
    bool wait(unsigned long ms = 0);

    // Set on the GUI thread while the worker is idle.
    std::shared_ptr<KRV_Resource> inputMask;
    std::shared_ptr<KRV_Resource> targetMask;
    SimilarityMeasures* measures = nullptr;
    std::atomic<bool> cancelled{false};

    // The masks of the next run, held so that a resource removed meanwhile
    // stays readable until the run ends.
    void setMasks(vorl::ImageDatasetPtr first, vorl::ImageDatasetPtr second);
    // Counts started runs; set by the GUI thread before start().
    int generation = 0;
    // The generation whose record is published, -1 before any.
    int publishedGeneration() const { return published.load(std::memory_order_acquire); }
    // The record of the last finished run; read it only once
    // publishedGeneration() names that run.
    const SimilarityResults& results() const { return record; }

    // The body of one comparison for the voxel types of the two masks.
    template <typename T1, typename T2>
    void computeSimilarity(const vorl::ImageDataset& inputMask, const vorl::ImageDataset& targetMask,
                           SimilarityResults& results);
    template <typename T1, typename T2>
    void analyzeTypePair(const vorl::ImageDataset& inputMask, const vorl::ImageDataset& targetMask,
                         SimilarityResults& results)
    {
        computeSimilarity<T1, T2>(inputMask, targetMask, results);
    }
    void dispatchByVoxelTypes(const vorl::ImageDataset& first, const vorl::ImageDataset& second,
                              SimilarityResults& results);

    // Memory the two grid copies may take; a test sets it lower.
    static std::uint64_t memoryLimitBytes();
    static void setMemoryLimitBytes(std::uint64_t bytes);

signals:
    void analysisImpossible();
    void progressBarChanged(int percent);
    void finished();

private:
    void run();

    BackgroundRun* background;
    vorl::ImageDatasetPtr first;
    vorl::ImageDatasetPtr second;
    SimilarityResults record;
    std::atomic<int> published{-1};
};

// The four voxel classes turned into the eight values that come from counts.
void fillFromCounts(SimilarityAnalysisThread::SimilarityResults& r, std::int64_t neither, std::int64_t both,
                    std::int64_t firstOnly, std::int64_t secondOnly, double voxelVolume);
