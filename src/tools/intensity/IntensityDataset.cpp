/*
 * Measures the intensity statistics of a whole dataset into the caller's record. measureDataset
 * finds the voxel type, and measureDatasetT sends counted types through a table of counts and the
 * others through a copy of their values. Both ways fill Sums, then derive the ranks, the moments
 * and the histogram in that order, polling for cancellation in between. The valid flag is cleared
 * first and set last, so a run that stops early leaves it false even if other fields were written.
 */
#include "datasetops/TypedDispatch.h"
#include "tools/intensity/IntensityTally.h"

namespace IntensityStatistics {

namespace {

using namespace detail;

constexpr int reportSteps = 10;

// The n-th tenth of [0, N).
inline std::size_t tenth(std::size_t N, int k)
{
    // The 128-bit product cannot overflow, and each end is the next start, so the tenths cover [0,
    // N) without gap or overlap: N = 25 gives 0, 2, 5, 7, 10 and so on up to 25.
    return std::size_t((unsigned __int128)N * unsigned(k) / reportSteps);
}

template <typename T>
bool countDataset(const Voxels<T>& voxels, std::size_t N, Sums& s, IntensityMeasuringToolResult* out,
                  ThreadSubProgress* progress)
{
    CountTally<T> tally;
    std::mutex m;
    for (int k = 0; k < reportSteps; ++k) {
        const std::size_t begin = tenth(N, k);
        ImageDatasetOps::detail::forEachPiece(tenth(N, k + 1) - begin, [&](std::size_t b, std::size_t e) {
            // Each piece counts into its own table and locks only to merge it. Integer sums do not
            // depend on the order in which pieces finish.
            std::vector<std::uint64_t> local(CountTally<T>::size, 0);
            for (std::size_t i = begin + b; i < begin + e; ++i)
                ++local[CountTally<T>::index(voxels[i])];
            std::lock_guard<std::mutex> lock(m);
            for (std::size_t j = 0; j < local.size(); ++j)
                tally.counts[j] += local[j];
        });
        if (cancelled(progress))
            return false;
        report(progress, double(tenth(N, k + 1)) / double(N) * 0.8);
    }
    // When the counts cannot supply the sums, S and Q are added up afresh in voxel order; s.n
    // stays as that call left it.
    if (!sumsFromCounts(tally, s)) {
        s.S = s.Q = 0.0;
        for (std::size_t i = 0; i < N; ++i) {
            const double v = double(voxels[i]);
            s.S += v;
            s.Q += v * v;
        }
    }
    report(progress, 0.8);
    double at, next;
    countRanks(tally, medianRank(s.n), at, next);
    finishMoments(s, at, next, out);
    if (cancelled(progress))
        return false;
    report(progress, 0.9);
    out->histogramMinimum = s.minimum;
    out->histogramMaximum = s.maximum;
    countHistogram(tally, s.minimum, s.maximum, out->histogram);
    return true;
}

// Wide types: per tenth, the sums in voxel order on this thread, then the
// range and NaN count and the copy of the values on a few threads; NaN
// values leave the copy at the end.
template <typename T>
bool tallyDataset(const Voxels<T>& voxels, std::size_t N, Sums& s, IntensityMeasuringToolResult* out,
                  ThreadSubProgress* progress)
{
    ValueTally<T> tally;
    // Sized in full beforehand so that pieces can write their own index ranges without a lock.
    tally.values.resize(N);
    const T* data = voxels.data;
    T* copy = tally.values.data();
    std::mutex m;
    for (int k = 0; k < reportSteps; ++k) {
        const std::size_t begin = tenth(N, k), end = tenth(N, k + 1);
        // Floating-point sums depend on the order of addition, so splitting this loop among
        // threads could change the result.
        double S = s.S, Q = s.Q;
        for (std::size_t i = begin; i < end; ++i) {
            const double v = double(data[i]);
            S += v;
            Q += v * v;
        }
        s.S = S;
        s.Q = Q;
        ImageDatasetOps::detail::forEachPiece(end - begin, [&](std::size_t b, std::size_t e) {
            // With these start values a piece of nothing but NaN merges without effect, as NaN
            // fails both comparisons below.
            double lo = std::numeric_limits<double>::infinity(), hi = -lo;
            std::uint64_t nans = 0;
            for (std::size_t i = begin + b; i < begin + e; ++i) {
                const T raw = data[i];
                copy[i] = raw;
                const double v = double(raw);
                nans += isNan(raw);
                if (v < lo)
                    lo = v;
                if (v > hi)
                    hi = v;
            }
            std::lock_guard<std::mutex> lock(m);
            s.minimum = std::min(s.minimum, lo);
            s.maximum = std::max(s.maximum, hi);
            tally.nans += nans;
        });
        if (cancelled(progress))
            return false;
        report(progress, double(end) / double(N) * 0.8);
    }
    // n counts the NaN voxels too, while the value table is about to lose them; tally.nans keeps
    // the difference.
    s.n = N;
    if (tally.nans)
        tally.values.erase(std::remove_if(tally.values.begin(), tally.values.end(), [](T v) { return isNan(v); }),
                           tally.values.end());
    report(progress, 0.8);
    double at, next;
    tally.ranks(medianRank(s.n), at, next);
    finishMoments(s, at, next, out);
    if (cancelled(progress))
        return false;
    report(progress, 0.9);
    out->histogramMinimum = s.minimum;
    out->histogramMaximum = s.maximum;
    tally.histogram(s.minimum, s.maximum, out->histogram);
    return true;
}

template <typename T>
void measureDatasetT(const vorl::ImageDataset* dataset, IntensityMeasuringToolResult* out,
                     ThreadSubProgress* progress)
{
    out->typeId = int(dataset->type_id());
    const std::size_t N = ImageDatasetOps::detail::blockSize<T>(dataset);
    // An empty dataset leaves typeId set and valid false, and reports no progress.
    if (N == 0)
        return;
    report(progress, 0.0);
    const Voxels<T> voxels(dataset);
    Sums s;
    bool done = false;
    try {
        if constexpr (countedType<T>)
            done = countDataset<T>(voxels, N, s, out, progress);
        else
            done = tallyDataset<T>(voxels, N, s, out, progress);
    } catch (const std::bad_alloc&) {
        done = false;  // no room for the value table: the record stays invalid
    }
    if (!done)
        return;
    report(progress, 1.0);
    out->valid = true;
}

}  // namespace

// Clears valid before anything else can return, so a null dataset or a type that is not visited
// reads as a failed measurement.
void measureDataset(const vorl::ImageDataset* dataset, IntensityMeasuringToolResult* out,
                    ThreadSubProgress* progress)
{
    if (!out)
        return;
    out->valid = false;
    if (!dataset)
        return;
    ImageDatasetOps::visitVoxelType(int(dataset->type_id()), [&](auto tag) {
        measureDatasetT<typename decltype(tag)::type>(dataset, out, progress);
    });
}

}  // namespace IntensityStatistics
