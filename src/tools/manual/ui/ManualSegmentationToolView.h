#pragma once

#include <functional>

#include "core/WorldCoordinates.h"
#include "tools/bases/SegmentationToolView.h"

class CurveSegmentationToolCurve;
class ManualSegmentationTool;

// The manual segmentation tool in one viewport. In the first 2D viewport it
// is attached to: Shift + left drag draws an outline (filled on release) or
// paints with the brush, Ctrl at the press inverts add and remove, Shift +
// wheel changes the brush width. Shift + right drag changes the range in
// every viewport. Shows both previews as overlays.
class ManualSegmentationToolView : public SegmentationToolView {
    Q_OBJECT
public:
    class BrushInteraction;

    explicit ManualSegmentationToolView(ManualSegmentationTool* tool, QObject* parent = nullptr);
    ~ManualSegmentationToolView() override;

    void attachToView(krv::ToolViewport* viewport) override;
    bool event(QEvent* e) override { return eventThroughFilters(e); }

    // The gestures' handlers, public for tests of the geometry.
    void startStroke(const double* world, bool noCtrl);
    void continueStroke(const double* world);
    void finishStroke();
    void discardStroke();
    void moveBrush(const double* world);
    void stepBrushWidth(int delta);
    void setBrushCenter(double x, double y, double z);
    // The brush centre in exact voxel coordinates.
    const vorl::WorldCoordinates& brushCentre() const { return brushCenter; }
    CurveSegmentationToolCurve* brush() const { return brushCurve; }
    CurveSegmentationToolCurve* outline() const { return outlineCurve; }

public slots:
    void changePreviewMask(vorl::ImageDataset* previewMask, double r, double g, double b);
    void reset() override;

protected:
    void sceneSliceEvent(krv::SceneSliceEvent* e) override;
    void sceneLeaveEvent() override { discardStroke(); }

private:
    int viewportAxis() const;
    void updateBrushOutline();

    ManualSegmentationTool* manualTool;
    vorl::WorldCoordinates brushCenter;
    CurveSegmentationToolCurve* brushCurve;
    CurveSegmentationToolCurve* outlineCurve;
    BrushInteraction* brushInteraction = nullptr;
    ToolView::SketchInteraction* sketchInteraction = nullptr;
};

// Follows the mouse for the brush outline (without taking the move) and
// turns Shift + wheel into brush width steps.
class ManualSegmentationToolView::BrushInteraction : public ToolView::InteractionFilter {
public:
    using InteractionFilter::InteractionFilter;
    std::function<void(int delta)> wheel;
    std::function<void(const double* world)> move;

protected:
    void sceneMoveEvent(krv::SceneMouseEvent* e) override;
    void sceneWheelEvent(QWheelEvent* e) override;
};
