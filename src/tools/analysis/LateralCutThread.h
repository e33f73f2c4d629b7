#pragma once

#include <atomic>
#include <map>
#include <vector>

#include <QObject>

#include "core/DatasetCoordinates.h"
#include "dataset/ImageDatasetPtr.h"
#include "tools/analysis/GeometricAnalysisContext.h"
#include "tasks/CancellableRun.h"

// The cross-section of one slice: the outline's farthest pair (world end
// points x1, y1, z1, x2, y2, z2, and the diameter between them), the view
// slice index (the slice in the input dataset's grid), the area (mm²), the
// extent of the slice's content in voxels per axis (1 along the slice's
// axis) and the centroid (world; +inf for an empty slice). As the minimum or
// maximum of an axis, the record holds the extreme diameter with its slice
// and end points, the extreme area with its slice in areaSlice and the extent
// of extreme voxel product, each from its own slice.
struct LateralCutRecord {
    std::vector<double> endPoints;
    double diameter = 0.0;
    int slice = 0;
    int areaSlice = 0;
    int axis = 0;
    double area = 0.0;
    vorl::DatasetCoordinates extent;
    std::vector<double> centroid;

    // Whether the slice holds structure voxels (an empty one's outline has no
    // pair, its end points sit at the origin and its diameter is the empty
    // pair's 1.49e-154).
    bool hasContent() const;
};

// The worker of the cross-section analysis: area, diameter, extent and
// centroid of every slice of a mask along x, y and z, then the extremes per
// axis. Slices are computed in parallel pieces; the records do not depend
// on the number of threads.
//
// Threads: the mask and the reference go in with start(); the run's Outcome
// comes back whole with finished(), on the owner's thread once the run's
// thread is joined. A cancel may come at any time; the run then stores no
// further record and keeps the extremes it has reset. start() clears the
// cancel before the run starts.
class LateralCutThread : public QObject {
    Q_OBJECT
public:
    struct Parameters {
        vorl::ConstImageDatasetPtr mask;
        // The dataset whose grid the slice numbers refer to.
        vorl::ConstImageDatasetPtr inputDataset;
    };
    struct Outcome {
        Outcome();
        bool cancelled = false;
        vorl::ConstImageDatasetPtr mask;
        std::map<int, LateralCutRecord> sliceResults[3];
        LateralCutRecord minimumRecords[3];
        LateralCutRecord maximumRecords[3];

        const vorl::ImageDataset* maskDataset() const { return mask.get(); }
        // The record of local slice `slice` along `axis`, or null.
        const LateralCutRecord* record(int axis, int slice) const;
        const LateralCutRecord& minimumRecord(int axis) const { return minimumRecords[axis]; }
        const LateralCutRecord& maximumRecord(int axis) const { return maximumRecords[axis]; }
        std::size_t recordCount(int axis) const { return sliceResults[axis].size(); }
    };

    LateralCutThread();
    // Cancels the run and waits for it.
    ~LateralCutThread() override;

    // False, changing nothing, while a run is in progress.
    bool start(Parameters parameters);
    void cancel() { run.cancel(); }
    bool isRunning() const { return run.isRunning(); }
    // Started and its outcome not yet announced (see CancellableRun).
    bool isPending() const { return run.isPending(); }
    // Joins the run, waiting at most msecs (negative: no limit); false when
    // it still runs then.
    bool wait(int msecs = -1) { return run.wait(msecs); }

signals:
    // From the run's thread.
    void progressBarChanged(int percent);
    // On the owner's thread, after the join; not for a run a newer one
    // replaced before its end was announced.
    void finished(const LateralCutThread::Outcome& outcome);

private:
    // The run, on its thread: the members below are its own while it lasts.
    Outcome compute(Parameters parameters, std::atomic<bool>& cancelled);
    void sweep();
    // One slice's record, computed from the prepared context and the mask.
    LateralCutRecord computeSlice(int axis, int slice) const;
    void findExtremes(double total, double& done);
    int viewSliceIndex(int axis, int slice) const;

    vorl::ConstImageDatasetPtr inputDataset;
    Outcome found;
    std::atomic<bool>* canceled = nullptr;
    GeometricAnalysisContext context;
    CancellableRun<Parameters, Outcome> run;
};
