#pragma once

#include <map>

#include <QPoint>

#include <vtkSmartPointer.h>

#include "tools/bases/SegmentationToolView.h"

class RegionGrowingTool;
class vtkActor;

// The region growing tool's part in a view: the mask overlay, a sphere per
// seed, and the gestures Shift + left click (place a seed or pick one to
// drag), Shift + Ctrl + left click (remove a seed) and Shift + right drag
// (move the range; in the 3D view too).
class RegionGrowingToolView : public SegmentationToolView {
    Q_OBJECT
public:
    explicit RegionGrowingToolView(RegionGrowingTool* tool);
    ~RegionGrowingToolView() override;

    const vorl::ImageDataset* shownOverlay() const { return previewOverlay; }
    vtkActor* seedActor(int seedId) const;
    int selectedSeedId() const { return selectedSeed; }

signals:
    void navigateThreshold(QPoint delta);

public slots:
    void changePreviewMask(vorl::ImageDataset* mask, double r, double g, double b);
    void removeSeedPoint(int seedId);
    void setDisabled(bool disabled) { disabledFlag = disabled; }

protected:
    void scenePressEvent(krv::SceneMouseEvent* e) override;
    void sceneMoveEvent(krv::SceneMouseEvent* e) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* e) override;

private:
    bool is2D() const;
    // The continuous voxel position under the mouse; false without one.
    bool voxelPositionOf(krv::SceneMouseEvent* e, double out[3]);
    void addSeedActor(int seedId);
    void placeSeedActor(int seedId);

    RegionGrowingTool* growingTool;
    vorl::ImageDataset* previewOverlay = nullptr;
    std::map<int, vtkSmartPointer<vtkActor>> seedActors;
    bool draggingSeed = false;
    bool draggingThreshold = false;
    QPoint lastMousePosition;
    int selectedSeed = -1;
    bool disabledFlag = false;
};
