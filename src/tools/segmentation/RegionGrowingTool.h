#pragma once

#include <vector>

#include <QPoint>

#include "core/WorldCoordinates.h"
#include "tools/bases/SegmentationTool.h"

class KRV_Task;

// Segments the region connected to seed points whose grey values lie in
// [lower, upper]. Seeds are continuous voxel positions of the input,
// placed, dragged and removed in the 2D views; only seeds whose own value is
// in range start growth, and they belong to their region. The filling runs
// as a background task; a cancelled filling clears the mask and a pending
// write.
class RegionGrowingTool : public SegmentationTool {
    Q_OBJECT
public:
    struct Seed {
        int id;
        vorl::WorldCoordinates position;  // continuous voxel position
    };

    explicit RegionGrowingTool(QObject* parent = nullptr);
    ~RegionGrowingTool() override;

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    bool showsToolDisplayIn(int perspective) override { return perspective != 5; }
    QList<int> helpLineItems() override { return {33, 34, 24}; }

    int seedCount() const { return int(seeds.size()); }
    const std::vector<Seed>& seedPoints() const { return seeds; }
    const Seed* seed(int id) const;
    double getLowerThreshold() const { return lowerThreshold; }
    double getUpperThreshold() const { return upperThreshold; }
    bool isFilling() const { return runningTask != nullptr; }
    bool writesWhenFinished() const { return writeWhenFinished; }
    // The voxel of a continuous position (each component rounded, halves
    // up); false when it lies outside the input dataset.
    bool seedVoxel(const vorl::WorldCoordinates& pt, vorl::DatasetCoordinates& voxel) const;

    // Pick radius of a seed, in voxels.
    static constexpr double hitRadius = 3.0;

signals:
    void navigateThreshold(QPoint delta);
    void thresholdChanged(double lower, double upper);
    void markerCountChanged(int count);
    void seedPointRemoved(int seedId);
    void seedPointAdded(int seedId);
    void seedPointMoved(int seedId);
    void renderUpdateNeeded();
    void taskRunning(bool running);

public slots:
    // The id of the new seed, or -1 when none was placed.
    int addSeedPoint(vorl::WorldCoordinates pt);
    bool moveSeedPoint(int seedId, vorl::WorldCoordinates pt);
    void removeSeedPoint(int seedId);
    void removeAllSeedPoints();
    // The first seed (in placing order) within hitRadius of pt, or -1.
    int getHitSeedPoint(vorl::WorldCoordinates pt) const;
    void setThreshold(double lower, double upper);
    void shiftThreshold(QPoint delta);
    void setInputStructure(kernel::CRSegmentedStructure* inputStructure) override;
    void computeSegmentation() override;
    void computeAutomaticThresholds();
    void reset() override;
    void rewriteMaskToCaseRecord() override;
    void updateTransferfunction() override;

private:
    // Removes every seed, one signal each, and says there is no segmentation.
    void dropAllSeeds();
    void regionGrowingFinished(KRV_Task* task);
    void regionGrowingTerminated(KRV_Task* task);
    void dropRunningTask();
    void clearMask();
    void showPreview();
    void seedsChanged();

    std::vector<Seed> seeds;
    int nextSeedId = 1;
    double lowerThreshold = -1024.0;
    double upperThreshold = 4096.0;
    bool writeWhenFinished = false;
    KRV_Task* runningTask = nullptr;
};
