#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vorl {
class ImageDataset;
template <typename T>
class Coordinates;
template <typename T, std::size_t N>
class TImageDataset;
}  // namespace vorl

class ThreadProgress;
class ThreadSubProgress;

// The voxel work of comparing two masks on one grid: the four voxel classes,
// directed and symmetric Hausdorff distances and the average border
// distance. Every kernel is a template over the two masks' element types;
// what a voxel type changes is only how a voxel is read (bits for bool, a
// comparison with zero otherwise, so NaN is set and -0.0 is not), so the
// eleven types fall into seven groups and each ordered pair of groups is one
// instance. Distances lie between the points voxel index x spacing.
//
// One object serves one tool: it reports into seven stages of the tool's
// progress and stops when the cancel flag of the running analysis is set.
class SimilarityMeasures {
public:
    explicit SimilarityMeasures(ThreadProgress* progress);
    SimilarityMeasures(const SimilarityMeasures&) = delete;
    SimilarityMeasures& operator=(const SimilarityMeasures&) = delete;

    // The progress of the whole analysis; receives 1.0 when a kernel ends on
    // a cancel.
    ThreadProgress* progress;
    // Which stage pair the next directed Hausdorff kernel reports into; each
    // completed directed kernel adds 2.
    int stageIndex = 0;
    int& progressIndex = stageIndex;
    // The cancel flag of the analysis thread, set before any kernel runs.
    const std::atomic<bool>* cancelFlag = nullptr;
    // Stage 0 the class counts, 1-2 and 3-4 the two directed Hausdorff
    // kernels, 5-6 the border distance; owned by `progress`.
    ThreadSubProgress* stageProgress[7] = {};
    ThreadSubProgress* (&subProgress)[7] = stageProgress;

    bool cancelled() const { return cancelFlag && cancelFlag->load(std::memory_order_relaxed); }

    // Counts over the voxel positions both masks have (paired in storage
    // order): set in neither, both, only the first, only the second. With the
    // cancel flag set at the start nothing is written; set during the walk,
    // the counts of the pairs visited so far.
    template <typename T1, typename T2>
    void countVoxelClasses(const vorl::TImageDataset<T1, 3>& first, const vorl::TImageDataset<T2, 3>& second,
                           std::int64_t* neitherCount, std::int64_t* bothCount, std::int64_t* firstOnlyCount,
                           std::int64_t* secondOnlyCount);

    // The larger of the two directed distances; NaN when one mask has border
    // voxels and the other none (there is nothing to measure against).
    double hausdorffDistance(const vorl::ImageDataset& first, const vorl::ImageDataset& second,
                             const vorl::Coordinates<double>& spacing);
    // By the two masks' TypeIDs to the typed kernel; 0 for a TypeID outside
    // 1 to 11.
    double directedHausdorffDistance(const vorl::ImageDataset& reference, const vorl::ImageDataset& measured,
                                     const vorl::Coordinates<double>& spacing);
    // The largest distance from a border voxel of `measured` to the nearest
    // border voxel of `reference`: 0 when `measured` has no border voxel, NaN
    // when only `reference` has none, 0 when cancelled.
    template <typename TA, typename TB>
    double directedHausdorffDistanceT(const vorl::TImageDataset<TA, 3>& reference,
                                      const vorl::TImageDataset<TB, 3>& measured,
                                      const vorl::Coordinates<double>& spacing);
    template <typename TA, typename TB>
    static double directedHausdorffKernel(SimilarityMeasures& measures, const vorl::TImageDataset<TA, 3>& reference,
                                          const vorl::TImageDataset<TB, 3>& measured,
                                          const vorl::Coordinates<double>& spacing)
    {
        return measures.directedHausdorffDistanceT(reference, measured, spacing);
    }
    // The mean over the border voxels of both masks of the distance to the
    // nearest border voxel of the other mask; NaN when either mask has no
    // border voxel, 0 when cancelled.
    template <typename T1, typename T2>
    double borderDistance(const vorl::TImageDataset<T1, 3>& first, const vorl::TImageDataset<T2, 3>& second,
                          const vorl::Coordinates<double>& spacing);

    // A set voxel (x, y, z) is a border voxel when it lies on the grid's
    // outer layer or one of its six face neighbours is unset.
    template <typename T>
    static bool isBorderVoxel(const vorl::TImageDataset<T, 3>& mask, std::uint64_t x, std::uint64_t y,
                              std::uint64_t z);

    // Set voxels are counted with 64-bit counters and progress totals;
    // these are the report intervals (positions) of the kernels.
    static constexpr std::int64_t classCountInterval = 500;
    static constexpr std::int64_t hausdorffInterval = 100000;
    static constexpr std::int64_t borderInterval = 50000;

    // Group kernels, public for the typed forwarders in the one source file.
    template <typename RA, typename RB>
    void countGroups(const RA& a, const RB& b, std::int64_t* counts);
    template <typename RA, typename RB>
    double directedGroups(const RA& reference, const RB& measured, const vorl::Coordinates<double>& spacing);
    template <typename RA, typename RB>
    double borderGroups(const RA& a, const RB& b, const vorl::Coordinates<double>& spacing);

private:
    void reportCancelled();
};
