#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <QObject>
#include <vtkSmartPointer.h>

#include "core/DatasetCoordinates.h"
#include "core/WorldCoordinates.h"
#include "dataset/ImageDatasetPtr.h"
#include "tools/geometry/LazyOctreeNode.h"
#include "tools/geometry/PrimitivePair.h"
#include "tasks/CancellableRun.h"

class vtkPolyData;

// The worker of the distance analysis: the signed shortest distance between
// an input (mask, mesh or point) and a target (mask, mesh or point). An input
// conversion run turns the input into an octree of primitives (voxel faces,
// mesh triangles or the point) and keeps it; each analysis run converts the
// target the same way, finds the closest pair and evaluates it into end
// points (point 1 on the input, point 2 on the target) and a distance,
// negative when the two overlap, one encloses the other or the target point
// lies inside the input.
//
// Threads: the inputs and targets go in whole with each start, the run's
// Outcome comes back whole with finished(), on the owner's thread once the
// run's thread is joined. The octrees are the run's own; the owner asks
// about them (inputTreeReady) only while no run is in progress. start()
// clears the cancel before the run starts, never the run itself, so a cancel
// made once a run has started always reaches it.
class DistanceAnalysisThread : public QObject {
    Q_OBJECT
public:
    enum Kind : int { Point = 0, Mask = 1, Mesh = 2 };

    // Inputs and targets; a mask is a dataset whose voxels read as 1
    // (readMaskVoxel) belong to it.
    struct Structures {
        vorl::ConstImageDatasetPtr inputMask;
        vtkSmartPointer<vtkPolyData> inputMesh;
        vorl::WorldCoordinates inputPoint;
        vorl::ConstImageDatasetPtr targetMask;
        vtkSmartPointer<vtkPolyData> targetMesh;
        vorl::WorldCoordinates targetPoint;
    };
    struct Parameters {
        // An input conversion (of the input of `kind`), else an analysis to
        // the target of `kind`.
        bool inputConversion = false;
        int kind = Point;
        // The tool's image, kept for the run.
        vorl::ConstImageDatasetPtr inputDataset;
        Structures structures;
    };
    // A measured distance: end points x1, y1, z1, x2, y2, z2, or empty; the
    // signed distance (-1.0 for none); nothingFound when the search had no
    // primitive on one side (an empty mask or mesh, or a cancelled
    // conversion), which leaves no result rather than a distance to the
    // origin.
    struct Result {
        std::vector<double> endPoints;
        double distance = -1.0;
        bool nothingFound = false;

        bool hasResult() const { return endPoints.size() == 6; }
    };
    struct Outcome {
        bool cancelled = false;
        // The run evaluated a pair (or found none): `result` replaces the
        // owner's. A conversion, or an analysis cancelled before its
        // evaluation, leaves the owner's result as it was.
        bool evaluated = false;
        Result result;
    };

    DistanceAnalysisThread();
    // Cancels the run and waits for it.
    ~DistanceAnalysisThread() override;

    // False, changing nothing, while a run is in progress.
    bool start(Parameters parameters);
    void cancel() { run.cancel(); }
    bool isCancelled() const { return run.isCancelled(); }
    bool isRunning() const { return run.isRunning(); }
    // Started and its outcome not yet announced (see CancellableRun).
    bool isPending() const { return run.isPending(); }
    // Joins the run, waiting at most msecs (negative: no limit); false when
    // it still runs then.
    bool wait(int msecs = -1) { return run.wait(msecs); }

    bool inputTreeReady(int kind) const;

    // Containment and inside tests behind the sign. A mesh's inside is the
    // side its surface encloses, whichever way its triangles are wound (its
    // signed volume tells); a mask's inside are the voxels reading 1.
    static bool isPointInMesh(const vorl::WorldCoordinates& point, vtkPolyData* mesh);
    static bool isVoxelInMask(const vorl::DatasetCoordinates& voxel, const vorl::ImageDataset* mask);
    static bool isPointInMask(const vorl::WorldCoordinates& point, const vorl::ImageDataset* mask);
    static int containmentSign(const vorl::ImageDataset* a, const vorl::ImageDataset* b);
    static int containmentSign(const vorl::ImageDataset* a, vtkPolyData* b);
    static int containmentSign(vtkPolyData* a, const vorl::ImageDataset* b);
    static int containmentSign(vtkPolyData* a, vtkPolyData* b);

signals:
    // From the run's thread.
    void progressBarChanged(int percent);
    // On the owner's thread, after the join; not for a run a newer one
    // replaced before its end was announced.
    void finished(const DistanceAnalysisThread::Outcome& outcome);

private:
    // The run, on its thread: the members below are its own while it lasts.
    Outcome compute(Parameters parameters, std::atomic<bool>& cancelled);
    void buildInputPointTree();
    void buildTargetPointTree();
    void search(bool haveTarget);
    template <typename Target>
    geometry::PrimitivePair searchFrom(geometry::LazyOctreeNode<Target>* target);
    void evaluateNearestPair(const geometry::PrimitivePair& pair);
    // The sign of the last found distance: -1 or 1.
    int computeSign();
    void printResults();
    bool stopped();

    bool inputConversion = false;
    int targetKind = Point;
    vorl::ConstImageDatasetPtr inputDataset;
    Structures in;
    Outcome found;
    std::atomic<bool>* canceled = nullptr;
    std::unique_ptr<geometry::TriangleOctree> inputMaskTree;
    std::unique_ptr<geometry::TriangleOctree> targetMaskTree;
    std::unique_ptr<geometry::TriangleOctree> inputMeshTree;
    std::unique_ptr<geometry::TriangleOctree> targetMeshTree;
    std::unique_ptr<geometry::PointOctree> inputPointTree;
    std::unique_ptr<geometry::PointOctree> targetPointTree;
    CancellableRun<Parameters, Outcome> run;
};
