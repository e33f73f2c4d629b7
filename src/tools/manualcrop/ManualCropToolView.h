#pragma once

#include <vtkSmartPointer.h>

#include "actors/Curve.h"
#include "actors/View2DCurveActor.h"
#include "tools/framework/ToolView.h"

namespace krv {

class ManualCropToolImplementation;

// The manual crop tools in one viewport (2D slice views and the 3D view):
// Shift + left drag draws a closed outline that crops the region on release
// (Ctrl held at the release cuts the inside away), a Shift click keeps or
// erases the connected part under the cursor, Shift + right drag moves the
// intensity range. Shows the engine's preview mask as an overlay.
class ManualCropToolView : public ToolView {
    Q_OBJECT
public:
    ManualCropToolView(ManualCropToolImplementation* engine, Tool* tool, QObject* parent = nullptr);
    ~ManualCropToolView() override;

    bool event(QEvent* e) override { return eventThroughFilters(e) || QObject::event(e); }
    ManualCropToolImplementation* engine() const { return cropEngine; }
    orv::Curve& sketch() { return outline; }
    View2DCurveActor* sketchActor() const { return outlineActor; }
    const vorl::ImageDataset* previewOverlay() const { return overlay; }

    // The gestures, public for tests that drive them without a mouse.
    void startSketch(const double* world);
    void continueSketch(const double* world);
    void finishSketch(const double* display, bool positive);
    void abortSketch();

public slots:
    void changePreviewMask(vorl::ImageDataset* previewMask, double r = 0.0, double g = 1.0, double b = 0.0);
    void reset() override;
    void enableGUI(bool enable);
    void applyWindowLevelFromViewport();
    void setClipVoxelPlanes();

private:
    int viewPerspective() const;
    bool in3DView() const;
    // Straight segments, handed to the actor again after every change.
    void outlineChanged();

    ManualCropToolImplementation* cropEngine;
    orv::Curve outline;
    vtkSmartPointer<View2DCurveActor> outlineActor;
    vorl::ImageDataset* overlay = nullptr;
};

}  // namespace krv
