#pragma once

#include <cstdint>
#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "tools/components/ProgressTrackable.h"

class ConnectedComponentsAnalyzer;

// Material, scope and hole volumes (mm^3), porosities (fractions; -1 when
// undefined), counts and size histograms of one porosity measurement.
// segmentationVolume -1 means the scope could not be measured against the
// mask (another voxel grid, or no memory for it).
struct PorosityMeasurement {
    double segmentationVolume = 0.0;
    double scopeVolume = 0.0;
    double holesVolume = 0.0;
    double openHolesVolume = 0.0;
    double closedHolesVolume = 0.0;
    double porosity = 0.0;
    double openPorosity = 0.0;
    double closedPorosity = 0.0;
    std::int32_t noOfComponents = 0;
    std::int32_t noOfHoles = 0;
    std::int32_t noOfOpenHoles = 0;
    std::int32_t noOfClosedHoles = 0;
    std::vector<double> openHolesHistogram;
    std::vector<double> closedHolesHistogram;
    std::vector<double> holesHistogram;
    std::vector<double> componentHistogram;
    double maxval = 0.0;
    double minval = 0.0;
};

// The porosity of one labelled mask: its 6-connected regions of value 0 are
// holes, all others material (any non-zero value, NaN included). Without a
// scope the measured region is the material with its closed holes, and
// background touching a face of the volume is open and counted nowhere.
// With a scope (another mask on the same grid spacing and orientation,
// placed by its origin) the region is the scope's set voxels, and a hole
// reaching a border voxel of the scope (one with an unset voxel in its
// 3x3x3 block; the grid's faces are not outside) is open.
//
// Size histograms count regions on a log axis of 256 bins per doubling, from
// 1 voxel to the input dataset's voxel count; larger regions land in the
// last bin.
//
// Not thread-safe: compute may run on a worker while nothing else touches
// the object; it reports to and watches the progress set through
// ProgressTrackable.
class PorosityComputation : public ProgressTrackable {
public:
    PorosityComputation(vorl::ImageDataset* mask, vorl::ImageDataset* inputDataset);
    ~PorosityComputation();
    PorosityComputation(const PorosityComputation&) = delete;
    PorosityComputation& operator=(const PorosityComputation&) = delete;

    // Null: no scope. False when the scope's buffers find no memory; the
    // next compute then gives segmentationVolume -1.
    bool setBorderDefiningMask(vorl::ImageDataset* scope);
    // Takes what compute needs of a finished labelling of the mask (its label
    // image is shared, the per-region figures copied).
    void setLabelling(ConnectedComponentsAnalyzer* labelling);
    bool hasLabelling() const { return labelled; }
    vorl::ImageDataset* borderDefiningMask() const { return scope.get(); }

    PorosityMeasurement compute();
    // Whether the last compute stopped at a cancel: its record is partial.
    bool lastRunCancelled() const { return cancelledRun; }

    // Bin of a region of s voxels on the size axis: ceil(256 * log2 s).
    static double sizeAxis(double s);
    // Number of bins for a largest size of maxval voxels.
    static std::size_t binCount(double maxval);

private:
    std::vector<double> sizeHistogram(bool holes, bool openOnly, bool closedOnly, double& minval,
                                      double& maxval) const;
    bool checkCancel();

    vorl::ImageDatasetPtr mask;
    vorl::ImageDatasetPtr scope;
    vorl::ImageDatasetPtr inputDataset;
    vorl::ImageDatasetPtr labels;
    bool labelled = false;
    bool scopeRefused = false;
    bool cancelledRun = false;
    // The scope as 0/1 and its border marks, one byte per scope voxel.
    std::vector<std::uint8_t> scopeVoxels;
    std::vector<std::uint8_t> scopeBorder;
    // Per label: voxel count, zero value, contact with a face.
    std::vector<std::int64_t> regionSizes;
    std::vector<std::uint8_t> regionIsHole;
    std::vector<std::uint8_t> regionTouchesFace;
    // Per label, filled by compute.
    std::vector<std::int64_t> sizes;
    std::vector<std::uint8_t> openFlags;
};
