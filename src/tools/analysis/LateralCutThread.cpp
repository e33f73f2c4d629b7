/*
 * Turns one mask into per-slice records and per-axis extremes. start() hands the parameters to the
 * run, whose thread enters compute(); that moves them into members, calls sweep() and moves the
 * result out again. sweep() loads the context first, then fills each axis through computeSlice()
 * in parallel and ends with findExtremes(), which reads the stored records and no voxels. Maps are
 * keyed by the mask's own slice index, while the slice fields in the records hold the input
 * dataset's index.
 */
#include "tools/analysis/LateralCutThread.h"

#include <cmath>
#include <limits>
#include <sstream>

#include <QtGlobal>

#include "core/ParallelFor.h"
#include "dataset/ImageDataset.h"
#include "datasetops/ContentQueries.h"
#include "datasetops/MaskMeasurements.h"
#include "tools/analysis/AnalysisLog.h"
#include "tools/geometry/PairEvaluation.h"
#include "tools/geometry/PairSearch.h"
#include "tools/geometry/VoxelBoundaryExtraction.h"

bool LateralCutRecord::hasContent() const
{
    // qFuzzyCompare is relative and useless against 0, so both sides are shifted by 1: diameters
    // up to about 1e-12 count as zero. The size test rejects a record that was never filled.
    return endPoints.size() == 6 && area != 0.0 && !qFuzzyCompare(1.0 + diameter, 1.0);
}

LateralCutThread::Outcome::Outcome()
{
    // The axis is set here because findExtremes() never writes it; it holds even when no slice
    // qualifies.
    for (int a = 0; a < 3; ++a)
        minimumRecords[a].axis = maximumRecords[a].axis = a;
}

const LateralCutRecord* LateralCutThread::Outcome::record(int axis, int slice) const
{
    if (axis < 0 || axis > 2)
        return nullptr;
    auto it = sliceResults[axis].find(slice);
    return it == sliceResults[axis].end() ? nullptr : &it->second;
}

LateralCutThread::LateralCutThread()
    : run([this](Parameters p, std::atomic<bool>& cancelled) { return compute(std::move(p), cancelled); },
          [this](const Outcome& o) { emit finished(o); })
{
}

LateralCutThread::~LateralCutThread()
{
    // The run uses the context below: joined before it goes.
    run.cancelAndWait();
}

bool LateralCutThread::start(Parameters parameters)
{
    return run.start(std::move(parameters));
}

// Adds the voxel at which the mask's origin lies in the input grid. With that origin at voxel (10,
// 20, 5), slice 3 along y becomes 23. Without an input dataset the index stays local.
int LateralCutThread::viewSliceIndex(int axis, int slice) const
{
    if (!inputDataset)
        return slice;
    const vorl::DatasetCoordinates o =
        inputDataset->worldEmbedding.worldToVoxel(found.mask->worldEmbedding.getDatasetOrigin());
    return o[axis] + slice;
}

// Runs on several threads at once, so it must stay const and write nothing but its own record.
LateralCutRecord LateralCutThread::computeSlice(int axis, int slice) const
{
    LateralCutRecord r;
    r.axis = axis;
    r.slice = viewSliceIndex(axis, slice);
    std::unique_ptr<geometry::SegmentOctree> outline =
        geometry::buildSliceOutlineOctree(found.mask.get(), axis, std::uint64_t(slice));
    // Stays in place when there is no outline, so the evaluation below still yields six
    // coordinates.
    geometry::PrimitivePair pair = geometry::emptyFarthestPair();
    if (outline)
        pair = geometry::findFarthestPair(outline.get(), outline.get(), nullptr, 0.0,
                                          geometry::noNearestSquaredDistance);
    r.area = ImageDatasetOps::sliceArea(found.mask.get(), slice, axis);
    r.extent = ImageDatasetOps::sliceContentExtent(found.mask.get(), slice, axis);
    const bool reporting = geometryAnalysisLog().isDebugEnabled();
    std::ostringstream report;
    geometry::PairEvaluation evaluation;
    geometry::evaluatePair(pair, geometry::PairFamily::Farthest, nullptr, reporting ? &report : nullptr,
                           evaluation);
    if (reporting)
        qCDebug(geometryAnalysisLog).noquote() << QString::fromStdString(report.str());
    const geometry::Point3 &p = evaluation.endPoints.first, &q = evaluation.endPoints.second;
    r.endPoints = {p.x(), p.y(), p.z(), q.x(), q.y(), q.z()};
    r.diameter = evaluation.distance;
    r.centroid = context.sliceCentroidValues(axis, slice);
    return r;
}

LateralCutThread::Outcome LateralCutThread::compute(Parameters p, std::atomic<bool>& cancelled)
{
    // Extremes describe this run's mask only, also when no slice qualifies.
    found = Outcome();
    found.mask = std::move(p.mask);
    inputDataset = std::move(p.inputDataset);
    // Points at the run's own flag, so it is valid during this call and reset before returning.
    canceled = &cancelled;
    if (found.mask)
        sweep();
    else
        emit progressBarChanged(100);
    found.cancelled = cancelled.load();
    inputDataset = nullptr;
    canceled = nullptr;
    Outcome o = std::move(found);
    found = Outcome();
    return o;
}

void LateralCutThread::sweep()
{
    // No octrees: computeSlice() takes nothing but slice centroids from the context.
    context.prepare(inputDataset.get(), found.mask.get(), false);
    const std::size_t* d = found.mask->dimensions();
    const double total = double(d[0]) + double(d[1]) + double(d[2]);
    emit progressBarChanged(0);
    double done = 0.0;
    int lastPercent = 0;
    for (int a = 0; a < 3 && total > 0.0; ++a) {
        const std::size_t n = d[a];
        if (n == 0 || canceled->load())
            continue;
        std::vector<LateralCutRecord> records(n);
        // One char per slice, not vector<bool>, whose packed bits neighbouring threads would
        // share. Slices skipped by a cancel stay 0.
        std::vector<char> computed(n, 0);
        const double before = done;
        vorl::parallelPiecesReporting(
            n, 0,
            [&](std::size_t s) {
                if (canceled->load())
                    return;
                records[s] = computeSlice(a, int(s));
                computed[s] = 1;
            },
            [&](std::size_t finished) {
                // Slices fill the first 90 percent. For a 100 x 200 x 100 mask, 50 slices into y
                // give 150 / 400 * 90, shown as 33.
                const int percent = int((before + double(finished)) / total * 90.0);
                if (percent != lastPercent) {
                    lastPercent = percent;
                    emit progressBarChanged(percent);
                }
                return !canceled->load();
            });
        done = before + double(n);
        // A cancel drops this axis whole; axes completed earlier keep their records.
        if (canceled->load())
            break;
        for (std::size_t s = 0; s < n; ++s)
            if (computed[s])
                found.sliceResults[a].emplace(int(s), std::move(records[s]));
    }
    double examined = 0.0;
    if (!canceled->load())
        findExtremes(total, examined);
}

void LateralCutThread::findExtremes(double total, double& done)
{
    const std::size_t* d = found.mask->dimensions();
    for (int a = 0; a < 3; ++a) {
        if (canceled->load())
            return;
        double minDiameter = std::numeric_limits<double>::max(), maxDiameter = -minDiameter;
        double minArea = minDiameter, maxArea = -minDiameter;
        long long minBox = std::numeric_limits<long long>::max(), maxBox = std::numeric_limits<long long>::min();
        LateralCutRecord& mn = found.minimumRecords[a];
        LateralCutRecord& mx = found.maximumRecords[a];
        // Slices come in ascending order and the comparisons are strict, so the lowest slice wins
        // a tie.
        for (const auto& [s, r] : found.sliceResults[a]) {
            const double dia = r.diameter, area = r.area;
            const long long box = (long long)r.extent[0] * r.extent[1] * r.extent[2];
            const bool zeroDiameter = qFuzzyCompare(1.0 + dia, 1.0);
            if (dia < minDiameter && !zeroDiameter) {
                minDiameter = dia;
                mn.endPoints = r.endPoints;
                mn.diameter = dia;
                mn.slice = r.slice;
            }
            if (dia > maxDiameter && !zeroDiameter) {
                maxDiameter = dia;
                mx.endPoints = r.endPoints;
                mx.diameter = dia;
                mx.slice = r.slice;
            }
            // Area is judged apart from diameter: if slice 4 has the smallest diameter and slice 9
            // the smallest area, mn mixes both, with slice 4 and areaSlice 9 (as view indices).
            if (area < minArea && area != 0.0) {
                minArea = area;
                mn.area = area;
                mn.areaSlice = r.slice;
            }
            if (area > maxArea && area != 0.0) {
                maxArea = area;
                mx.area = area;
                mx.areaSlice = r.slice;
            }
            if (box < minBox && box != 0) {
                minBox = box;
                mn.extent = r.extent;
            }
            if (box > maxBox && box != 0) {
                maxBox = box;
                mx.extent = r.extent;
            }
        }
        done += double(d[a]);
        // The last 10 percent, weighted by slices: 100 x 200 x 100 reports 92, 97, 100.
        emit progressBarChanged(int(done / total * 10.0 + 90.0));
    }
}

#include "moc_LateralCutThread.cpp"
