#pragma once

#include <memory>
#include <vector>

#include <QObject>
#include <QPointF>
#include <QVector>

#include <vtkSmartPointer.h>

#include "dataset/ImageDatasetPtr.h"
#include "tools/sketch/SketchRay.h"

class SketchViewGeometry;
class VolumeTransferFunction;
namespace krv {
class ToolViewport;
}

using SketchStroke = QVector<QPointF>;

// Turns the strokes of the material sketch tool into a range of modality
// values. In a 2D view the voxels under the stroke are counted; in the 3D
// view each stroke pixel casts a ray through the clipping box and the
// volume, and its samples count by what they contribute to the current
// volume rendering. One stroke is analysed as is; an inner and an outer
// stroke by the difference of their histograms. The dominant connected
// value region of the histogram gives lower, upper and a weighted centre.
//
// Runs synchronously on the GUI thread: one ray per resampled stroke pixel,
// 200 nearest-voxel samples per ray, at most 256 bins. A stroke that misses
// the volume, an empty or degenerate stroke, a transfer function without
// opacity or a dataset of one value give no usable result; nothing is
// reported and the out-values are left alone unless a histogram was made.
class SketchRaycaster : public QObject {
public:
    // A dominant region in value steps of the record's type bits.
    struct Region {
        bool valid = false;
        double start = 0;
        double end = 0;
        double centre = 0;
    };

    explicit SketchRaycaster(QObject* parent = nullptr);
    ~SketchRaycaster() override;

    void setDataset(const vorl::ImageDataset* dataset);
    // The viewport the next stroke is drawn in (not owned).
    void setViewport(krv::ToolViewport* viewport);
    // The same for any geometry; the program's viewports come through
    // setViewport.
    void setViewGeometry(std::unique_ptr<SketchViewGeometry> geometry);
    // Copies the material's function, moved to stored voxel values.
    void setTransferFunction(VolumeTransferFunction* function);
    void setStroke(const SketchStroke& points);
    void setRegionStrokes(const SketchStroke& inner, const SketchStroke& outer);

    bool analyzeStroke3D(double& lower, double& upper, double& centre);
    bool analyzeRegions3D(double& lower, double& upper, double& centre);
    bool analyzeStroke2D(double& lower, double& upper, double& centre);
    bool analyzeRegions2D(double& lower, double& upper, double& centre);

    double sampleStep() const { return step; }
    const SketchStroke& mainStroke() const { return main; }

    // One point per display pixel along the stroke (see the .cpp).
    static SketchStroke resampleStroke(const SketchStroke& points);
    // Rays of the resampled points; invalid where a ray misses box or volume.
    std::vector<SketchRay> castRays(const SketchStroke& points) const;
    std::vector<SketchRay> sampledRays(const SketchStroke& points) const;
    SketchRay strokeHistogram(const SketchStroke& points) const;
    static SketchRay averageRays(const std::vector<SketchRay>& rays);
    static SketchRay subtractHistograms(const SketchRay& inner, const SketchRay& outer);
    static Region dominantRegion(const SketchRay& record);
    // Region to modality values of the dataset; false for a dataset without
    // a finite stored range.
    static bool valueRange(const vorl::ImageDataset* dataset, const Region& region, int typeBits, double& lower,
        double& upper, double& centre);

private:
    bool finish(const SketchRay& record, double& lower, double& upper, double& centre) const;
    void updateSampleStep();

    SketchStroke main;
    SketchStroke inner;
    SketchStroke outer;
    vorl::ConstImageDatasetPtr dataset;
    std::unique_ptr<SketchViewGeometry> geometry;
    vtkSmartPointer<VolumeTransferFunction> rayFunction;
    double step = 1.0;
    double voxelBounds[6] = {0, 0, 0, 0, 0, 0};
};
