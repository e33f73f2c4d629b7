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
    return endPoints.size() == 6 && area != 0.0 && !qFuzzyCompare(1.0 + diameter, 1.0);
}

LateralCutThread::LateralCutThread() = default;

LateralCutThread::~LateralCutThread()
{
    cancel();
    join();
}

bool LateralCutThread::startRun(const vorl::ImageDataset* m, const vorl::ImageDataset* reference)
{
    if (isBusy())
        return false;
    canceled.store(false);
    mask = vorl::ConstImageDatasetPtr::share(m);
    inputDataset = vorl::ConstImageDatasetPtr::share(reference);
    return launch();
}

const LateralCutRecord* LateralCutThread::record(int axis, int slice) const
{
    if (axis < 0 || axis > 2)
        return nullptr;
    auto it = sliceResults[axis].find(slice);
    return it == sliceResults[axis].end() ? nullptr : &it->second;
}

int LateralCutThread::viewSliceIndex(int axis, int slice) const
{
    if (!inputDataset)
        return slice;
    const vorl::DatasetCoordinates o =
        inputDataset->worldEmbedding.worldToVoxel(mask->worldEmbedding.getDatasetOrigin());
    return o[axis] + slice;
}

LateralCutRecord LateralCutThread::computeSlice(int axis, int slice) const
{
    LateralCutRecord r;
    r.axis = axis;
    r.slice = viewSliceIndex(axis, slice);
    std::unique_ptr<geometry::SegmentOctree> outline =
        geometry::buildSliceOutlineOctree(mask.get(), axis, std::uint64_t(slice));
    geometry::PrimitivePair pair = geometry::emptyFarthestPair();
    if (outline)
        pair = geometry::findFarthestPair(outline.get(), outline.get(), nullptr, 0.0,
                                          geometry::noNearestSquaredDistance);
    r.area = ImageDatasetOps::sliceArea(mask.get(), slice, axis);
    r.extent = ImageDatasetOps::sliceContentExtent(mask.get(), slice, axis);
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

void LateralCutThread::run()
{
    // Extremes describe this run's mask only, also when no slice qualifies.
    for (int a = 0; a < 3; ++a) {
        minimumRecords[a] = LateralCutRecord();
        maximumRecords[a] = LateralCutRecord();
        minimumRecords[a].axis = maximumRecords[a].axis = a;
        sliceResults[a].clear();
    }
    if (!mask) {
        emit progressBarChanged(100);
        return;
    }
    context.prepare(inputDataset.get(), mask.get(), false);
    const std::size_t* d = mask->dimensions();
    const double total = double(d[0]) + double(d[1]) + double(d[2]);
    emit progressBarChanged(0);
    double done = 0.0;
    int lastPercent = 0;
    for (int a = 0; a < 3 && total > 0.0; ++a) {
        const std::size_t n = d[a];
        if (n == 0 || canceled.load())
            continue;
        std::vector<LateralCutRecord> records(n);
        std::vector<char> computed(n, 0);
        const double before = done;
        vorl::parallelPiecesReporting(
            n, 0,
            [&](std::size_t s) {
                if (canceled.load())
                    return;
                records[s] = computeSlice(a, int(s));
                computed[s] = 1;
            },
            [&](std::size_t finished) {
                const int percent = int((before + double(finished)) / total * 90.0);
                if (percent != lastPercent) {
                    lastPercent = percent;
                    emit progressBarChanged(percent);
                }
                return !canceled.load();
            });
        done = before + double(n);
        if (canceled.load())
            break;
        for (std::size_t s = 0; s < n; ++s)
            if (computed[s])
                sliceResults[a].emplace(int(s), std::move(records[s]));
    }
    double examined = 0.0;
    if (!canceled.load())
        findExtremes(total, examined);
}

void LateralCutThread::findExtremes(double total, double& done)
{
    const std::size_t* d = mask->dimensions();
    for (int a = 0; a < 3; ++a) {
        if (canceled.load())
            return;
        double minDiameter = std::numeric_limits<double>::max(), maxDiameter = -minDiameter;
        double minArea = minDiameter, maxArea = -minDiameter;
        long long minBox = std::numeric_limits<long long>::max(), maxBox = std::numeric_limits<long long>::min();
        LateralCutRecord& mn = minimumRecords[a];
        LateralCutRecord& mx = maximumRecords[a];
        for (const auto& [s, r] : sliceResults[a]) {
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
        emit progressBarChanged(int(done / total * 10.0 + 90.0));
    }
}

#include "moc_LateralCutThread.cpp"
