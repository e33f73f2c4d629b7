#pragma once

#include "tools/framework/ToolView.h"

class CropTool;
namespace krv {
class ROIActorInteractor;
}

// The crop tool in one viewport: a Shift-drag with the left button in a 2D
// view places the box; the box actor (owned interactor) shows it in every
// view; the 3D view answers the tool's request for the clipping box.
class CropToolView : public ToolView {
    Q_OBJECT
public:
    explicit CropToolView(CropTool* tool, QObject* parent = nullptr);
    ~CropToolView() override;

    void attachToView(krv::ToolViewport* viewport) override;
    krv::ROIActorInteractor* interactor() const { return roi; }
    bool isDragging() const { return dragging; }

signals:
    void roiPointAdded(double x, double y, double z);
    void roiActorUpdated(double x, double y, double z, bool leftButton);
    void dragAndDropCompleted(double x, double y, double z);
    void inputAvailable(bool available);

public slots:
    void cleanView();
    void changeCuboid(const double* p1, const double* p2);
    void enablePreview(bool enabled);
    void setClippingBoxBounds();

protected:
    void scenePressEvent(krv::SceneMouseEvent* event) override;
    void sceneMoveEvent(krv::SceneMouseEvent* event) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* event) override;

private:
    // The event's world position in exact voxel coordinates of the input.
    bool eventVoxelPosition(krv::SceneMouseEvent* event, double out[3]);
    bool in2DView() const;
    void giveInteractorItsInputs();

    CropTool* cropTool;
    krv::ROIActorInteractor* roi;
    bool dragging = false;
};
