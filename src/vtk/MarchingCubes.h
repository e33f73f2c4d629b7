#pragma once

#include <utility>

#include <vtkPolyDataAlgorithm.h>
#include <vtkSmartPointer.h>

#include "dataset/ImageDatasetPtr.h"

class vtkCellArray;
class vtkDataArray;
class vtkIdList;
class vtkIncrementalPointLocator;
class vtkPoints;
class vtkPolyData;

namespace vorl {
class ImageDataset;
}

namespace krv {

class MarchingCubes;
namespace mc {
struct FilterAccess;
}

// Surface extraction kernel for one pair of value and mask voxel types. It
// walks the mask's cubes (with a margin of one voxel), emits the case
// table's triangles into `cells`, inserts the points through the locator's
// point container and sorts every new point into the filter's crossing,
// non-crossing or border list. `reserved` is not read; gradients and normals
// are never filled (a message is written when either is given).
template <typename TValue, typename TMask>
void marchingCubesKernel(MarchingCubes& filter, vtkIncrementalPointLocator* locator, void* reserved,
                         vtkDataArray* gradients, vtkDataArray* normals, vtkCellArray* cells);

// Turns a voxel mask into a closed triangle surface in world coordinates. The
// mask decides the topology (non-zero voxels are inside); the value dataset
// (by default the mask itself with the range 0.5..1.5) places every vertex on
// its cube edge where the values cross the value range. Vertices whose edge
// crosses neither bound are relaxed towards their neighbours afterwards.
// The datasets are handed over by setters, not through the pipeline; the
// filter holds a reference of each while it is set. Every setter marks the
// filter modified when the value changes, so that the next update runs
// again; changed voxels of a set dataset need a Modified() of their own.
class MarchingCubes : public vtkPolyDataAlgorithm {
public:
    static MarchingCubes* New();
    vtkTypeMacro(MarchingCubes, vtkPolyDataAlgorithm);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    void setMaskDataset(vorl::ImageDataset* mask);
    void setValueDataset(vorl::ImageDataset* values);
    // Both bounds stored as given (no ordering check).
    void setValueRange(const std::pair<double, double>& range);
    void setValueRange(double lower, double upper) { setValueRange({lower, upper}); }
    // Negative counts are stored as 0.
    void setRelaxationSteps(int steps);
    // Clamped to [0, 1]; NaN gives 0.
    void setRelaxationFactor(double factor);

    vorl::ImageDataset* getMaskDataset() const { return maskDataset.get(); }
    vorl::ImageDataset* getValueDataset() const { return valueDataset.get(); }
    std::pair<double, double> getValueRange() const { return {valueRange[0], valueRange[1]}; }
    int getRelaxationSteps() const { return relaxationSteps; }
    double getRelaxationFactor() const { return relaxationFactor; }
    int getSlabCount() const { return slabCount; }
    // Threads of the surface walk: 0 (the default) uses every core, 1 walks
    // in the calling thread; negative counts are stored as 0. The result is
    // the same for every count.
    void setThreadCount(int threads);
    int getThreadCount() const { return threadCount; }

    // Stored and reported only; the extraction computes neither.
    vtkSetMacro(ComputeNormals, int);
    vtkGetMacro(ComputeNormals, int);
    vtkBooleanMacro(ComputeNormals, int);
    vtkSetMacro(ComputeGradients, int);
    vtkGetMacro(ComputeGradients, int);
    vtkBooleanMacro(ComputeGradients, int);
    vtkSetMacro(ComputeScalarValues, int);
    vtkGetMacro(ComputeScalarValues, int);
    vtkBooleanMacro(ComputeScalarValues, int);

    // With this on, the output gets a "Colors" point array: crossing points
    // green, non-crossing red, border blue.
    void setColorPointClasses(bool on);
    bool getColorPointClasses() const { return ColorPointClasses; }

    // Null before the first update.
    virtual vtkIncrementalPointLocator* GetLocator();

    // Point ids of the last extraction by class; together every point once.
    vtkIdList* GetCrossingPointIds() const { return CrossingPointIds; }
    vtkIdList* GetNonCrossingPointIds() const { return NonCrossingPointIds; }
    vtkIdList* GetBorderPointIds() const { return BorderPointIds; }
    vtkIdList* crossingPointIds() const { return CrossingPointIds; }
    vtkIdList* nonCrossingPointIds() const { return NonCrossingPointIds; }
    vtkIdList* borderPointIds() const { return BorderPointIds; }

    vtkMTimeType GetMTime() override;

    // Fraction t in [0, 1] from the end with value a (a <= b) towards the end
    // with value b at which the edge meets the value range.
    double edgeInterpolation(double a, double b) const;
    double interpolationFraction(double a, double b) const { return edgeInterpolation(a, b); }

    // Runs the kernel instance of the (value type, mask type) pair once.
    void dispatchKernel(vtkIncrementalPointLocator* locator, void* reserved, vtkDataArray* gradients,
                        vtkDataArray* normals, vtkCellArray* cells);
    void dispatchExtraction(vtkIncrementalPointLocator* locator, vtkDataArray* normals,
                            vtkDataArray* gradients, vtkCellArray* cells)
    {
        dispatchKernel(locator, nullptr, gradients, normals, cells);
    }

    // One kernel instance, called by the dispatch; returns `cells`.
    template <typename V, typename M>
    vtkCellArray* extractSurface(vtkIncrementalPointLocator* locator, vtkDataArray* normals,
                                 vtkDataArray* gradients, vtkCellArray* cells)
    {
        marchingCubesKernel<V, M>(*this, locator, nullptr, gradients, normals, cells);
        return cells;
    }

    // Moves the non-crossing points and their direct edge neighbours towards
    // the centroid of their neighbours (relaxation steps and factor).
    void relaxNonCrossingPoints(vtkPolyData* output, vtkIdList* nonCrossing);
    // The points sharing a triangle edge with `pointId`, each once, in the
    // order first met (point-to-cell links must exist).
    static void collectEdgeNeighbours(vtkPolyData* mesh, vtkIdType pointId, vtkIdList* neighbours);

    // The same rule with explicit bounds: the kernel calls this one, so that
    // its points agree bit for bit with the member above.
    static double edgeInterpolation(double a, double b, double lower, double upper);

protected:
    MarchingCubes();
    ~MarchingCubes() override;

    int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                    vtkInformationVector* outputVector) override;

private:
    MarchingCubes(const MarchingCubes&) = delete;
    void operator=(const MarchingCubes&) = delete;

    friend struct mc::FilterAccess;

    double valueRange[2] = {0.5, 1.5};
    int ComputeNormals = 1;
    int ComputeGradients = 0;
    int ComputeScalarValues = 1;
    int relaxationSteps = 0;
    double relaxationFactor = 0.01;
    bool ColorPointClasses = false;
    int slabCount = 0;
    int threadCount = 0;
    vtkIncrementalPointLocator* Locator = nullptr;
    vtkSmartPointer<vtkIdList> CrossingPointIds;
    vtkSmartPointer<vtkIdList> NonCrossingPointIds;
    vtkSmartPointer<vtkIdList> BorderPointIds;
    vorl::ImageDatasetPtr valueDataset;
    vorl::ImageDatasetPtr maskDataset;
    // The container the locator inserts into during a run, so that the
    // kernel can append points that cannot coincide with others directly.
    vtkPoints* runPoints = nullptr;
};

}  // namespace krv
