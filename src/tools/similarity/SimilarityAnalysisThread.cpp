#include "tools/similarity/SimilarityAnalysisThread.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "core/DatasetCoordinates.h"
#include "dataset/TImageDataset.h"
#include "dataset/VoxelTypes.h"
#include "datasetops/CopyConvert.h"
#include "datasetops/CropPaste.h"
#include "datasetops/Predicates.h"
#include "tasks/BackgroundRun.h"
#include "tools/similarity/SimilarityMeasures.h"

namespace {

std::atomic<std::uint64_t> memoryLimitOverride{0};

// The voxel count of the grid cropToCommonRegion would build for two uint8
// masks with similar embeddings, in 64 bits; 0 when it would refuse them.
std::uint64_t commonGridVoxels(const vorl::ImageDataset& a, const vorl::ImageDataset& b)
{
    if (a.type_id() != vorl::TYPE_UINT8 || b.type_id() != vorl::TYPE_UINT8 || !ImageDatasetOps::haveSimilarWorldEmbedding(&a, &b))
        return 0;
    const vorl::DatasetCoordinates offset = b.worldEmbedding.worldToVoxel(a.worldEmbedding.getDatasetOrigin());
    std::uint64_t voxels = 1;
    for (int i = 0; i < 3; ++i) {
        const std::int64_t lower = std::min<std::int64_t>(0, -std::int64_t(offset[i]));
        const std::int64_t upper = std::max<std::int64_t>(std::int64_t(a.dimensions()[i]) - 1,
                                                          std::int64_t(b.dimensions()[i]) - 1 - offset[i]);
        const std::int64_t size = upper - lower + 1;
        if (size <= 0)
            return 0;
        // Saturate rather than wrap: anything this large is refused anyway.
        if (voxels > std::numeric_limits<std::uint64_t>::max() / std::uint64_t(size))
            return std::numeric_limits<std::uint64_t>::max();
        voxels *= std::uint64_t(size);
    }
    return voxels;
}

}  // namespace

void fillFromCounts(SimilarityAnalysisThread::SimilarityResults& r, std::int64_t neither, std::int64_t both,
                    std::int64_t firstOnly, std::int64_t secondOnly, double voxelVolume)
{
    // Sums in 64 bits: the Tanimoto denominator reaches twice the grid size.
    // A quotient of zero counts stays 0/0, NaN: shown as not measured.
    const std::int64_t differ = firstOnly + secondOnly;
    r.tanimotoCoefficient = double(neither + both) / double(neither + both + 2 * differ);
    r.diceCoefficient = double(2 * both) / double(2 * both + differ);
    r.overallVolumeDifferenceAbsolute = std::fabs(double(differ) * voxelVolume);
    r.positiveVolumeDifferenceAbsolute = std::fabs(double(secondOnly) * voxelVolume);
    r.negativeVolumeDifferenceAbsolute = std::fabs(double(firstOnly) * voxelVolume);
    r.overallVolumeDifferenceRelative = std::fabs(double(differ) * 100.0 / double(both + differ));
    r.positiveVolumeDifferenceRelative = std::fabs(double(secondOnly) * 100.0 / double(both + secondOnly));
    r.negativeVolumeDifferenceRelative = std::fabs(double(firstOnly) * 100.0 / double(both + firstOnly));
}

SimilarityAnalysisThread::SimilarityAnalysisThread(QObject* parent)
    : QObject(parent),
      run(
          [this](Parameters p, std::atomic<bool>& cancelled) { return compute(p, cancelled); },
          [this](const Outcome& r) { emit finished(r); })
{
}

SimilarityAnalysisThread::~SimilarityAnalysisThread()
{
    run.cancelAndWait();
}

bool SimilarityAnalysisThread::start(Parameters parameters)
{
    return run.start(std::move(parameters));
}

std::uint64_t SimilarityAnalysisThread::memoryLimitBytes()
{
    if (const std::uint64_t set = memoryLimitOverride.load())
        return set;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::uint64_t(1) << 32;
    // Half the machine: the case, its views and the kernels' points need the rest.
    return std::uint64_t(pages) * std::uint64_t(pageSize) / 2;
}

void SimilarityAnalysisThread::setMemoryLimitBytes(std::uint64_t bytes)
{
    memoryLimitOverride.store(bytes);
}

template <typename T1, typename T2>
void SimilarityAnalysisThread::computeSimilarity(const vorl::ImageDataset& inputMask,
                                                 const vorl::ImageDataset& targetMask, SimilarityMeasures& measures,
                                                 std::atomic<bool>& cancelled, SimilarityResults& r)
{
    vorl::DatasetPtr<vorl::TImageDataset<T1, 3>> a(new vorl::TImageDataset<T1, 3>);
    vorl::DatasetPtr<vorl::TImageDataset<T2, 3>> b(new vorl::TImageDataset<T2, 3>);

    // Both copies of the union grid, counted before anything is allocated.
    r.commonGridVoxels = commonGridVoxels(inputMask, targetMask);
    const std::uint64_t limit = memoryLimitBytes();
    bool placed = false;
    if (r.commonGridVoxels > limit / 2) {
        r.tooLarge = true;
    } else {
        try {
            placed = ImageDatasetOps::cropToCommonRegion(&inputMask, &targetMask, a.get(), b.get());
        } catch (const std::bad_alloc&) {
            r.tooLarge = true;
        }
    }
    if (!placed) {
        r.otherGrids = !r.tooLarge;
        cancelled.store(true);
        emit analysisImpossible();
        return;
    }

    std::int64_t neither = 0, both = 0, firstOnly = 0, secondOnly = 0;
    measures.countVoxelClasses(*a, *b, &neither, &both, &firstOnly, &secondOnly);
    const vorl::Coordinates<double>& s = inputMask.worldEmbedding.getVoxelSpacing();
    const double voxelVolume = (s[0] * s[1]) * s[2];
    if (!cancelled.load())
        r.hausdorffDistance = measures.hausdorffDistance(*a, *b, s);
    if (!cancelled.load())
        r.borderDistance = measures.borderDistance(*a, *b, s);
    fillFromCounts(r, neither, both, firstOnly, secondOnly, voxelVolume);
    // Two masks without a set voxel have no border to measure.
    if (both + firstOnly + secondOnly == 0)
        r.hausdorffDistance = SimilarityResults::unset;
    r.valid = !cancelled.load();
    emit progressBarChanged(100);
}

void SimilarityAnalysisThread::dispatchByVoxelTypes(const vorl::ImageDataset& a, const vorl::ImageDataset& b,
                                                    SimilarityMeasures& measures, std::atomic<bool>& cancelled,
                                                    SimilarityResults& r)
{
    vorl::dispatchTypeId<vorl::VoxelTypes>(a.type_id(), [&](auto firstTag) {
        using T1 = typename decltype(firstTag)::type;
        vorl::dispatchTypeId<vorl::VoxelTypes>(b.type_id(), [&](auto secondTag) {
            using T2 = typename decltype(secondTag)::type;
            analyzeTypePair<T1, T2>(a, b, measures, cancelled, r);
        });
    });
}

SimilarityAnalysisThread::SimilarityResults SimilarityAnalysisThread::compute(Parameters& p,
                                                                             std::atomic<bool>& cancelled)
{
    emit progressBarChanged(0);
    // The cancel flag is cleared by start(), before the run: clearing it
    // here would lose a cancel given in between.
    SimilarityResults r;
    if (p.measures && p.inputMask && p.targetMask) {
        p.measures->cancelFlag = &cancelled;
        p.measures->stageIndex = 0;
        // Label masks read from files are bool, others may be wider: compared
        // as set or not, as every other analysis reads them.
        const vorl::ConstImageDatasetPtr a = ImageDatasetOps::asByteMask(p.inputMask);
        const vorl::ConstImageDatasetPtr b = ImageDatasetOps::asByteMask(p.targetMask);
        if (a && b) {
            dispatchByVoxelTypes(*a, *b, *p.measures, cancelled, r);
        } else {
            cancelled.store(true);
            emit analysisImpossible();
        }
    }
    if (cancelled.load())
        emit progressBarChanged(100);
    r.cancelled = cancelled.load();
    if (r.cancelled)
        r.valid = false;
    // The masks are released on this thread; the run holds them only while
    // it lasts.
    p.inputMask = nullptr;
    p.targetMask = nullptr;
    return r;
}

#include "moc_SimilarityAnalysisThread.cpp"
