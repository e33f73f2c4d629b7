#pragma once

#include <atomic>
#include <mutex>

#include <vtkSmartPointer.h>

#include "resources/MeshCreatorParameters.h"

class ThreadProgress;
class ThreadSubProgress;
class vtkEdgeTable;
class vtkSubdivisionFilter;
class vtkPolyData;
class vtkPolyDataNormals;
class vtkQuadricDecimation;
class vtkSmoothPolyDataFilter;

// Finishes a triangle mesh: brings its triangle count to a target
// (decimation, or subdivision then decimation), smooths it and computes
// point normals, each by a VTK filter (for plain triangle meshes the
// smoothing by LaplacianSmoothing and the normals by PointNormals, which
// give the filters' bits). Failures of a filter (exceptions,
// out of memory) go to stderr and leave no output; a cancelled run yields
// the unprocessed input. Non-triangle cells are triangulated before the
// count changes, since the subdivision filter refuses anything else.
// `abort` may be called from another thread while `run` executes; it never
// waits for the run. After an abort no further step starts, and the run
// keeps what the stopped step made.
class DecimateSmooth {
public:
    DecimateSmooth();
    ~DecimateSmooth();
    DecimateSmooth(const DecimateSmooth&) = delete;
    DecimateSmooth& operator=(const DecimateSmooth&) = delete;

    void setInput(vtkPolyData* mesh);
    vtkPolyData* input() const;
    // After a run the result, or null after a failure (no reference added).
    vtkPolyData* output() const;

    void run();
    void abort();
    bool isAborted() const { return aborted; }

    // Subdivision stops before the mesh would pass this many triangles; a
    // target far above an estimate must not subdivide until memory runs out.
    static constexpr long long defaultSubdivisionLimit = 16LL * 1024 * 1024;
    long long subdivisionLimit = defaultSubdivisionLimit;

    // Not owned; may stay null.
    ThreadProgress* progress = nullptr;
    DecimateSmoothParameters parameters;

    // The steps of run, public for the tests; each returns at once without
    // a mesh.
    void decimate(ThreadSubProgress* sub);
    void subdivide(ThreadSubProgress* sub);
    void smooth(ThreadSubProgress* sub);
    void normals(ThreadSubProgress* sub);

    // The normals filter's settings: point normals only, no splitting,
    // consistency or orientation; PointNormals gives the same bits for plain
    // triangle meshes.
    static void setUpNormalsFilter(vtkPolyDataNormals* filter);

    // Smallest k with n * 4^k >= target, in 64 bits; -1 when that would pass
    // the limit.
    static int subdivisionCount(long long n, long long target, long long limit = defaultSubdivisionLimit);

private:
    void setOutput(vtkPolyData* mesh);
    bool cancelled() const;

    vtkSmartPointer<vtkPolyData> inputMesh;
    vtkSmartPointer<vtkPolyData> outputMesh;
    // Guards the kept filters against abort() from another thread.
    mutable std::mutex filterMutex;
    vtkSmartPointer<vtkQuadricDecimation> decimationFilter;
    vtkSmartPointer<vtkSubdivisionFilter> subdivisionFilter;
    vtkSmartPointer<vtkSmoothPolyDataFilter> smoothingFilter;
    std::atomic<bool> aborted{false};
    // The decimation's table from decimate(), freed by run() beside the next
    // steps; a step called alone leaves it to the destructor.
    vtkSmartPointer<vtkEdgeTable> spentEdges;
};
