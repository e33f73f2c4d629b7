#pragma once

#include <atomic>
#include <memory>
#include <vector>


#include <vtkSmartPointer.h>

#include "core/DatasetCoordinates.h"
#include "tools/analysis/AnalysisWorker.h"
#include "core/WorldCoordinates.h"
#include "dataset/ImageDatasetPtr.h"
#include "tools/geometry/LazyOctreeNode.h"
#include "tools/geometry/PrimitivePair.h"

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
// Threads: the owner writes the inputs and targets only while no run is in
// progress and reads the result (endPoints, distance, nothingFound) only
// after finished(). The cancel flag is the one member both touch during a
// run. startRun clears it before the run starts, never the run itself, so
// a cancel made once a run has started always reaches it.
class DistanceAnalysisThread : public AnalysisWorker {
    Q_OBJECT
public:
    enum Kind : int { Point = 0, Mask = 1, Mesh = 2 };

    DistanceAnalysisThread();
    ~DistanceAnalysisThread() override;

    // Starts a run unless one is in progress (then false and nothing
    // changes). inputDataset: the tool's image, kept for the run.
    bool startRun(bool inputConversion, int kind, const vorl::ImageDataset* inputDataset);
    void cancel() { canceled.store(true); }
    bool isCanceled() const { return canceled.load(); }
    // The result of the last evaluation: six values, or empty.
    bool hasResult() const { return endPoints.size() == 6; }
    void discardResult();

    // Inputs and targets; a mask is a dataset whose voxels read as 1
    // (readMaskVoxel) belong to it.
    vorl::ConstImageDatasetPtr inputMask;
    vtkSmartPointer<vtkPolyData> inputMesh;
    vorl::WorldCoordinates inputPoint;
    vorl::ConstImageDatasetPtr targetMask;
    vtkSmartPointer<vtkPolyData> targetMesh;
    vorl::WorldCoordinates targetPoint;

    // Result: x1, y1, z1, x2, y2, z2, or empty; the signed distance (-1.0 for
    // none); nothingFound when the last search had no primitive on one side
    // (an empty mask or mesh, or a cancelled conversion), which leaves no
    // result rather than a distance to the origin.
    std::vector<double> endPoints;
    double distance = -1.0;
    bool nothingFound = false;

    bool inputTreeReady(int kind) const;

    // The sign of the last found distance: -1 or 1.
    int computeSign();
    // Containment and inside tests behind the sign. A mesh's inside is the
    // side its surface encloses, whichever way its triangles are wound (its
    // signed volume tells); a mask's inside are the voxels reading 1.
    bool isPointInMesh(const vorl::WorldCoordinates& point, vtkPolyData* mesh);
    static bool isVoxelInMask(const vorl::DatasetCoordinates& voxel, const vorl::ImageDataset* mask);
    static bool isPointInMask(const vorl::WorldCoordinates& point, const vorl::ImageDataset* mask);
    int containmentSign(const vorl::ImageDataset* a, const vorl::ImageDataset* b);
    int containmentSign(const vorl::ImageDataset* a, vtkPolyData* b);
    int containmentSign(vtkPolyData* a, const vorl::ImageDataset* b);
    int containmentSign(vtkPolyData* a, vtkPolyData* b);

signals:
    void progressBarChanged(int percent);

protected:
    void run() override;

private:
    void buildInputPointTree();
    void buildTargetPointTree();
    void search(bool haveTarget);
    template <typename Target>
    geometry::PrimitivePair searchFrom(geometry::LazyOctreeNode<Target>* target);
    void evaluateNearestPair(const geometry::PrimitivePair& pair);
    void printResults();
    bool stopped();

    bool inputConversion = false;
    int targetKind = 0;
    vorl::ConstImageDatasetPtr inputDataset;
    std::unique_ptr<geometry::TriangleOctree> inputMaskTree;
    std::unique_ptr<geometry::TriangleOctree> targetMaskTree;
    std::unique_ptr<geometry::TriangleOctree> inputMeshTree;
    std::unique_ptr<geometry::TriangleOctree> targetMeshTree;
    std::unique_ptr<geometry::PointOctree> inputPointTree;
    std::unique_ptr<geometry::PointOctree> targetPointTree;
    std::atomic<bool> canceled{false};
};
