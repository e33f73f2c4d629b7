#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include <vtkSmartPointer.h>

#include "dataset/ImageDatasetPtr.h"
#include "resources/MeshCreatorParameters.h"

class ThreadProgress;
class ThreadSubProgress;
class vtkPolyData;

namespace vorl {
class ImageDataset;
}

// Turns a mask and the image it belongs to into a closed triangle surface in
// world coordinates: border padding, optional downsampling, optional
// slice-thickness correction, the iso range, marching cubes, an optional
// coarse decimation, the post-processing of DecimateSmooth and a clean-up.
// One thread at a time; the caller keeps the datasets it hands in alive and
// unchanged during a run. After a run the image and mask members point to
// the processed datasets, so a caller that runs again sets both first.
// Failures of VTK steps go to stderr and end the run without a mesh; the
// dataset steps may throw (std::bad_alloc), which the caller catches.
class MeshCreator {
public:
    MeshCreator();
    ~MeshCreator();
    MeshCreator(const MeshCreator&) = delete;
    MeshCreator& operator=(const MeshCreator&) = delete;

    void setProgress(ThreadProgress* p) { progress = p; }
    void setParameters(const MeshCreatorParameters& p) { parameters = p; }
    const MeshCreatorParameters& getParameters() const { return parameters; }
    // The caller's datasets: no reference is taken.
    void setImage(vorl::ImageDataset* dataset);
    void setMask(vorl::ImageDataset* dataset);
    vorl::ImageDataset* getImage() const { return image; }
    vorl::ImageDataset* getMask() const { return mask; }

    void run();
    // Triangles of the unrelaxed extraction of the processed mask, scaled
    // back to full resolution; 0 when cancelled or without a mask.
    int estimateTriangleCount();

    vtkPolyData* polyData() const;
    std::int64_t previewTriangleCount() const;
    std::uint32_t previewMemorySize() const;
    double scaleFactor() const { return scale; }
    std::pair<double, double> isoRange() const { return range; }

    // Per-axis refinement factors of the slice-thickness correction for the
    // dataset's spacing; (1, 1, 1) for spacings that are not positive and
    // finite, which the correction leaves alone.
    static void sliceThicknessFactors(const vorl::ImageDataset* dataset, int factors[3]);
    // Factors (fx, fy) for spacings x >= y >= z; the refined voxel closest to
    // a cube wins. (0, 0) when y/z rounds below 1.
    static std::pair<int, int> bestSplitFactors(double x, double y, double z);
    // Refinement factors above this are cut: the slice count is held in 16
    // bits and the search loops over factor pairs.
    static constexpr int maxSplitFactor = 64;

    // The seven progress ranges of the plan, [from, to] each.
    std::array<std::pair<double, double>, 7> progressPlan() const;

    // Steps of the run, public for the tests.
    void padMask(ThreadSubProgress* sub);
    void downsample(ThreadSubProgress* sub);
    void correctSliceThickness(ThreadSubProgress* sub);
    void computeContours(ThreadSubProgress* sub);
    void coarseDecimate(ThreadSubProgress* sub);
    void cleanupPolydata();

private:
    void setPolyData(vtkPolyData* polyData);
    void replaceImage(vorl::ImageDatasetPtr owned);
    void replaceMask(vorl::ImageDatasetPtr owned);
    bool cancelled() const;
    void planProgress();

    ThreadProgress* progress = nullptr;
    MeshCreatorParameters parameters;
    vorl::ImageDataset* image = nullptr;
    vorl::ImageDataset* mask = nullptr;
    std::pair<double, double> range{0.5, 0.5};
    double scale = 1.0;
    // Set while the creator made the dataset; releases it on replacement.
    vorl::ImageDatasetPtr ownedImage;
    vorl::ImageDatasetPtr ownedMask;
    vtkSmartPointer<vtkPolyData> mesh;
    std::array<ThreadSubProgress*, 7> subs{};
};
