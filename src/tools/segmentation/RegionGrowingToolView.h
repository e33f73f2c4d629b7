#pragma once

#include <QPoint>

#include "tools/bases/SegmentationToolView.h"

class RegionGrowingTool;
namespace krv {
class SceneHandle;
}

// The region growing tool's part in a view: the mask overlay, the handles of
// the seeds placed in this view, and the gestures Shift + left click (place
// a seed or pick one to drag), Shift + Ctrl + left click (remove a seed) and
// Shift + right drag (move the range; in the 3D view too).
class RegionGrowingToolView : public SegmentationToolView {
    Q_OBJECT
public:
    explicit RegionGrowingToolView(RegionGrowingTool* tool);
    ~RegionGrowingToolView() override;

    const vorl::ImageDataset* shownOverlay() const { return previewOverlay; }
    krv::SceneHandle* selectedSeedPoint() const { return selectedSeed; }

signals:
    void navigateThreshold(QPoint delta);

public slots:
    void changePreviewMask(vorl::ImageDataset* mask, double r, double g, double b);
    void removeSeedPoint(krv::SceneHandle* seedPoint);
    void setDisabled(bool disabled) { disabledFlag = disabled; }

protected:
    void scenePressEvent(krv::SceneMouseEvent* e) override;
    void sceneMoveEvent(krv::SceneMouseEvent* e) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* e) override;

private:
    bool is2D() const;
    // The continuous voxel position under the mouse; false without one.
    bool voxelPositionOf(krv::SceneMouseEvent* e, double out[3]);

    RegionGrowingTool* growingTool;
    vorl::ImageDataset* previewOverlay = nullptr;
    bool draggingSeed = false;
    bool draggingThreshold = false;
    QPoint lastMousePosition;
    krv::SceneHandle* selectedSeed = nullptr;
    bool disabledFlag = false;
};
