/*
 * Turns strokes and clicks in a viewport into edits of the crop engine and shows the engine's
 * preview mask as an overlay. A stroke claims its view's perspective in the engine, gathers world
 * points in outline and ends in finishSketch(), which sends three or more points as an outline and
 * fewer as a click on a component. The claim lives in the engine, so a view with another
 * perspective ignores the rest of the stroke. In the other direction, engine signals switch the
 * interactions on and off and ask a 3D view for its window/level and clip box.
 */
#include "tools/manualcrop/ManualCropToolView.h"

#include <QDebug>

#include <vtkCellPicker.h>
#include <vtkNew.h>
#include <vtkRenderer.h>

#include <cmath>

#include "actors/View2DCurveActor.h"
#include "app/services/ColorManager.h"
#include "dataset/ImageDataset.h"
#include "tools/crop/ClipBox.h"
#include "tools/framework/SceneEvents.h"
#include "tools/framework/Tool.h"
#include "tools/manualcrop/ManualCropToolImplementation.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

namespace krv {

ManualCropToolView::ManualCropToolView(ManualCropToolImplementation* engine, Tool* tool, QObject* parent)
    : ToolView(tool, parent), cropEngine(engine), outlineActor(vtkSmartPointer<View2DCurveActor>::New())
{
    outlineActor->setLineWidth(1.0f);
    // The actor points at the member and does not own it, which is why the destructor has to
    // detach it.
    outlineActor->setCurvePoints(&outline);
    auto* threshold = new ToolView::ThresholdInteraction(tool, this);
    threshold->dragMoved = [engine](const QPoint& delta) { emit engine->navigateThreshold(delta); };
    filters()->add(threshold);
    auto* sketching = new ToolView::SketchInteraction(tool, this);
    sketching->strokeStarted = [this](const double* w, bool) { startSketch(w); };
    sketching->strokeContinued = [this](const double* w) { continueSketch(w); };
    sketching->strokeFinished = [this](const double* d, bool notControl) { finishSketch(d, notControl); };
    sketching->strokeCancelled = [this] { abortSketch(); };
    filters()->add(sketching);
    using E = ManualCropToolImplementation;
    // The lambda lets the default colour arguments apply; the signal carries only the mask.
    connect(engine, &E::previewMaskChanged, this, [this](vorl::ImageDataset* m) { changePreviewMask(m); });
    connect(engine, &E::segmentationAvailable, this, &ManualCropToolView::enableGUI);
    connect(engine, &E::windowLevelUpdateNeeded, this, &ManualCropToolView::applyWindowLevelFromViewport);
    // Sender and receiver share the GUI thread, so the slot runs inside the emit. The engine
    // relies on this when it reads its clip box right afterwards.
    connect(engine, &E::clipVoxelPlanesUpdateNeeded, this, &ManualCropToolView::setClipVoxelPlanes);
}

ManualCropToolView::~ManualCropToolView()
{
    if (overlay)
        removeOverlay(overlay);
    // A renderer may keep the actor longer than the curve lives.
    outlineActor->setCurvePoints(nullptr);
}

// Has to follow each change of the outline's points, including clearing them.
void ManualCropToolView::outlineChanged()
{
    outline.setMode(orv::Curve::Straight);
    outlineActor->setCurvePoints(&outline);
}

int ManualCropToolView::viewPerspective() const { return viewport() ? viewport()->perspective() : -1; }

bool ManualCropToolView::in3DView() const { return viewport() && dynamic_cast<View3D*>(viewport()->view()); }

void ManualCropToolView::startSketch(const double* world)
{
    if (!viewport() || !world)
        return;
    // A claim that already stands is not taken over; if it belongs to another perspective, the
    // later handlers ignore this stroke.
    if (!cropEngine->isSketchRestricted())
        cropEngine->setSketchView(viewPerspective());
    outline.clear();
    const QColor c = ColorManager::getAnnotationColor();
    outlineActor->setColor(c.redF(), c.greenF(), c.blueF());
    outline.addPoint(vorl::WorldCoordinates(world[0], world[1], world[2], 0));
    outlineChanged();
    if (!hasActor(outlineActor))
        addActor(outlineActor, 1);
    emit renderUpdateNeeded();
}

void ManualCropToolView::continueSketch(const double* world)
{
    if (!world || !cropEngine->isSketchView(viewPerspective()))
        return;
    // Shown closed while it is drawn.
    outline.open();
    // The curve was reopened so that the point extends the drawn line: with A and B it was shown
    // as A-B-A, and after C it is A-B-C-A.
    outline.addPoint(vorl::WorldCoordinates(world[0], world[1], world[2], 0));
    outline.close();
    outlineChanged();
    emit renderUpdateNeeded();
}

void ManualCropToolView::finishSketch(const double* display, bool positive)
{
    if (!cropEngine->isSketchView(viewPerspective()))
        return;
    removeActor(outlineActor);
    orv::Curve& curve = outline;
    const int n = curve.pointCount();
    const Tool* host = tool();
    const vorl::DatasetCoordinates position = host ? host->getCurrentPosition() : vorl::DatasetCoordinates{};
    // Three points are the least that can enclose an area. A press alone gives one and a press
    // with one small move gives two, so both count as a click.
    if (n > 2) {
        cropEngine->cropBySketch(curve, positive, position, in3DView() ? viewport()->mainRenderer() : nullptr);
    } else if (n > 0) {
        // NaN stays in place when the pick fails, and the engine refuses a non-finite position.
        double world[3] = {NAN, NAN, NAN};
        if (in3DView()) {
            // A click on the background hits nothing: no seed, no edit.
            vtkNew<vtkCellPicker> picker;
            picker->SetVolumeOpacityIsovalue(pickParameters[0]);
            picker->SetTolerance(pickParameters[1]);
            if (display && viewport()->mainRenderer() && picker->Pick(display[0], display[1], 0, viewport()->mainRenderer()))
                picker->GetPickPosition(world);
        } else {
            // In a slice the press position already lies on the shown voxels.
            const vorl::WorldCoordinates& p = curve.firstPoint().current()->position;
            world[0] = p[0], world[1] = p[1], world[2] = p[2];
        }
        // In 3D the part is grown within the range that the window/level shows. In a slice this
        // stays empty, and the engine uses its stored range.
        std::optional<krv::crop::Threshold> range;
        if (in3DView()) {
            double w = 0.0, l = 0.0;
            viewport()->view()->getWindowLevel(w, l);
            range = cropEngine->computeThresholdFromWindowLevel(w, l);
        }
        // A pointer to the local is enough, because the engine copies the range before its
        // background run starts.
        cropEngine->cropComponentAtWorld(world, positive, range ? &*range : nullptr);
    }
    // Both crop calls release the restriction themselves; this covers an outline without points,
    // where neither was made.
    cropEngine->clearSketchRestriction();
    // Can be cleared while the edit runs, since the engine has already turned it into rays or a
    // slice sketch.
    outline.clear();
    outlineChanged();
    emit renderUpdateNeeded();
}

// Does not test the sketch view as finishSketch() does: a cancelled stroke releases the
// restriction whichever view reports it.
void ManualCropToolView::abortSketch()
{
    removeActor(outlineActor);
    outline.clear();
    outlineChanged();
    cropEngine->clearSketchRestriction();
    qDebug() << "abort sketch";
    emit renderUpdateNeeded();
}

void ManualCropToolView::changePreviewMask(vorl::ImageDataset* previewMask, double r, double g, double b)
{
    if (overlay) {
        // The same dataset may have new contents, so it is refreshed in place instead of being
        // removed and added again.
        if (overlay == previewMask) {
            updateOverlay(previewMask);
            return;
        }
        removeOverlay(overlay);
        emit renderUpdateNeeded();
    }
    overlay = previewMask;
    // A null mask leaves the view without an overlay.
    if (previewMask)
        addOverlay(previewMask, r, g, b, 0.6);
    emit renderUpdateNeeded();
}

void ManualCropToolView::reset()
{
    updateView();
    emit renderUpdateNeeded();
}

// Covers the threshold drag and the sketching together, so neither can start an edit while the
// segmentation is unavailable.
void ManualCropToolView::enableGUI(bool enable) { filters()->setEnabled(enable); }

void ManualCropToolView::applyWindowLevelFromViewport()
{
    // The request reaches each connected view; only a 3D one has a window/level to offer here.
    if (!in3DView())
        return;
    double w = 0.0, l = 0.0;
    viewport()->view()->getWindowLevel(w, l);
    if (const auto range = cropEngine->computeThresholdFromWindowLevel(w, l))
        cropEngine->setThreshold(*range);
}

void ManualCropToolView::setClipVoxelPlanes()
{
    auto* view = viewport() ? dynamic_cast<View3D*>(viewport()->view()) : nullptr;
    if (!view || !cropEngine->inputDataset())
        return;
    vtkBoxRepresentation* representation = view->clippingBoxRepresentation();
    // Without a box in the view an empty one is stored, so that an earlier box is not used again.
    // The input's embedding takes the box from world to voxel space.
    cropEngine->setClipBox(representation ? krv::crop::ClipBox(representation, cropEngine->inputDataset()->worldEmbedding)
                                          : krv::crop::ClipBox());
}

}  // namespace krv

#include "moc_ManualCropToolView.cpp"
