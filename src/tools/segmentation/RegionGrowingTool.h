#pragma once

#include <vector>

#include <QPoint>

#include "core/WorldCoordinates.h"
#include "tools/bases/SegmentationTool.h"

class KRV_Task;
namespace krv {
class SceneHandle;
}

// Segments the region connected to seed points whose grey values lie in
// [lower, upper]. Seeds are scene handles, owned by the tool, whose
// positions are continuous voxel positions of the input, placed, dragged and
// removed in the 2D views; only seeds whose own value is in range start
// growth, and they belong to their region. The filling runs as a background
// task; a cancelled filling clears the mask and a pending write.
class RegionGrowingTool : public SegmentationTool {
    Q_OBJECT
public:
    explicit RegionGrowingTool(QObject* parent = nullptr);
    ~RegionGrowingTool() override;

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    bool showsToolDisplayIn(int perspective) override { return perspective != 5; }
    QList<int> helpLineItems() override { return {33, 34, 24}; }

    int seedCount() const { return int(seeds.size()); }
    // In placing order.
    const std::vector<krv::SceneHandle*>& seedPoints() const { return seeds; }
    // A seed's continuous voxel position.
    static vorl::WorldCoordinates seedPosition(const krv::SceneHandle* seedPoint);
    double getLowerThreshold() const { return lowerThreshold; }
    double getUpperThreshold() const { return upperThreshold; }
    bool isFilling() const { return runningTask != nullptr; }
    bool writesWhenFinished() const { return writeWhenFinished; }
    // The voxel of a continuous position (each component rounded, halves
    // up); false when it lies outside the input dataset.
    bool seedVoxel(const vorl::WorldCoordinates& pt, vorl::DatasetCoordinates& voxel) const;

signals:
    void navigateThreshold(QPoint delta);
    void thresholdChanged(double lower, double upper);
    void markerCountChanged(int count);
    // The seed is about to be destroyed: views drop its actor and any
    // reference to it.
    void seedPointRemoved(krv::SceneHandle* seedPoint);
    void renderUpdateNeeded();
    void taskRunning(bool running);

public slots:
    // The new seed, or null when none was placed. The caller colours it,
    // fits it to its viewport and shows its actor.
    krv::SceneHandle* addSeedPoint(vorl::WorldCoordinates pt);
    bool moveSeedPoint(krv::SceneHandle* seedPoint, vorl::WorldCoordinates pt);
    void removeSeedPoint(krv::SceneHandle* seedPoint);
    void removeAllSeedPoints();
    // The first seed (in placing order) whose handle contains pt, or null.
    krv::SceneHandle* getHitSeedPoint(vorl::WorldCoordinates pt) const;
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

    std::vector<krv::SceneHandle*> seeds;
    double lowerThreshold = -1024.0;
    double upperThreshold = 4096.0;
    bool writeWhenFinished = false;
    KRV_Task* runningTask = nullptr;
};
