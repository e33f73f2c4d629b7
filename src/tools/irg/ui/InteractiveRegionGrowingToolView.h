#pragma once

#include <QList>
#include <QPair>
#include <QPoint>

#include "tools/bases/SegmentationToolView.h"

class InteractiveRegionGrowingTool;
namespace krv {
class SceneHandle;
}

// The interactive region growing tool's part in one viewport: Shift + left
// click (2D: at the world position; 3D: at the point picked on the volume
// when released where pressed) reaches the tool's click handling, Shift +
// right drag in the 3D view moves the threshold; 2D views show a copy of the
// seed handle and the preview mask.
class InteractiveRegionGrowingToolView : public SegmentationToolView {
    Q_OBJECT
public:
    explicit InteractiveRegionGrowingToolView(InteractiveRegionGrowingTool* tool, QObject* parent = nullptr);
    ~InteractiveRegionGrowingToolView() override;

    void attachToView(krv::ToolViewport* viewport) override;
    int seedCopyCount() const { return int(seedHandles.size()); }
    const vorl::ImageDataset* shownPreview() const { return previewMask; }

signals:
    void navigateThreshold(QPoint delta);

public slots:
    void addSceneHandle(krv::SceneHandle* handle);
    void removeSeedPoint(krv::SceneHandle* seedHandle);
    void changePreviewMask(vorl::ImageDataset* previewMask, double colR = 0.0, double colG = 1.0, double colB = 0.0);
    void reset() override;

protected:
    void scenePressEvent(krv::SceneMouseEvent* event) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* event) override;
    void sceneMoveEvent(krv::SceneMouseEvent* event) override;

private:
    bool is3D() const;
    void switchShiftInteraction(bool on);

    InteractiveRegionGrowingTool* growingTool;
    vorl::ImageDataset* previewMask = nullptr;
    QPoint pressPosition;
    QPoint lastMousePosition;
    bool leftDragActive = false;
    bool rightDragActive = false;
    QList<QPair<krv::SceneHandle*, krv::SceneHandle*>> seedHandles;
};
