/*
 * Turns the mouse gestures of one viewport into outline or brush strokes and passes them to the
 * tool, which applies them to the mask. A stroke runs from startStroke() through continueStroke()
 * to finishStroke(), or ends in discardStroke(); the first three go on only while the viewport's
 * axis is the tool's interpolation axis. The brush centre is kept in voxel coordinates, and
 * updateBrushOutline() rebuilds the brush curve from it after a move, a width step or a slice
 * change. That curve is both the cursor shown and the shape painted.
 */
#include "tools/manual/ui/ManualSegmentationToolView.h"

#include <cmath>

#include <QWheelEvent>

#include "actors/View2DCurveActor.h"
#include "app/services/ColorManager.h"
#include "tools/framework/SceneEvents.h"
#include "tools/manual/ui/CurveSegmentationToolCurve.h"
#include "tools/manual/ManualMasks.h"
#include "tools/manual/ui/ManualSegmentationTool.h"

namespace {

// Masks out other modifier bits first, so a keypad flag does not matter, while Shift + Ctrl gives
// false.
bool onlyShift(Qt::KeyboardModifiers m)
{
    return (m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ShiftModifier;
}

}  // namespace

void ManualSegmentationToolView::BrushInteraction::sceneMoveEvent(krv::SceneMouseEvent* e)
{
    // Not accepted: the sketch behind sees the same move.
    if (move) {
        // Without a resolved position in state 1 the brush stays where it was.
        const double* w = e->resolveWorldPosition();
        if (w && e->worldPositionState() == 1)
            move(w);
    }
}

void ManualSegmentationToolView::BrushInteraction::sceneWheelEvent(QWheelEvent* e)
{
    // Other wheel turns leave before accept(), so their accepted flag stays as it was.
    if (!onlyShift(e->modifiers()))
        return;
    if (wheel) {
        // Shift turns a vertical wheel into a horizontal one on some systems.
        const QPoint d = e->angleDelta();
        // The vertical part wins when both are set; if both are zero, stepBrushWidth() ignores the
        // 0.
        wheel(d.y() != 0 ? d.y() : d.x());
    }
    e->accept();
}

ManualSegmentationToolView::ManualSegmentationToolView(ManualSegmentationTool* tool, QObject* parent)
    : SegmentationToolView(tool, parent),
      manualTool(tool),
      brushCenter(0, 0, 0, 0),
      brushCurve(new CurveSegmentationToolCurve(this)),
      outlineCurve(new CurveSegmentationToolCurve(this))
{
    // Added here rather than in attachToView(), so the range drag does not depend on the
    // viewport's type. The drag emits a signal for each delta, and updateThreshold() waits until
    // it ends.
    auto* threshold = new ToolView::ThresholdInteraction(tool, this);
    threshold->dragMoved = [tool](const QPoint& delta) { emit tool->navigateThreshold(delta); };
    threshold->dragFinished = [tool] { tool->updateThreshold(); };
    filters()->add(threshold);
    connect(tool, &ManualSegmentationTool::previewMaskChanged, this, &ManualSegmentationToolView::changePreviewMask);
}

ManualSegmentationToolView::~ManualSegmentationToolView()
{
    // Takes curve actors that are still shown out of the view while the curves exist.
    discardStroke();
}

void ManualSegmentationToolView::attachToView(krv::ToolViewport* viewport)
{
    ToolView::attachToView(viewport);
    // The sketchInteraction test keeps a second attach from adding the filters again, which would
    // handle each gesture twice.
    if (!viewport || sketchInteraction || viewport->viewType() != 1)
        return;
    brushInteraction = new BrushInteraction(manualTool, this);
    brushInteraction->wheel = [this](int delta) { stepBrushWidth(delta); };
    brushInteraction->move = [this](const double* w) { moveBrush(w); };
    filters()->add(brushInteraction);
    sketchInteraction = new ToolView::SketchInteraction(manualTool, this);
    sketchInteraction->strokeStarted = [this](const double* w, bool noCtrl) { startStroke(w, noCtrl); };
    sketchInteraction->strokeContinued = [this](const double* w) { continueStroke(w); };
    // Position and Ctrl state at the release are ignored: the fill mode was fixed at the press.
    sketchInteraction->strokeFinished = [this](const double*, bool) { finishStroke(); };
    sketchInteraction->strokeCancelled = [this] { discardStroke(); };
    filters()->add(sketchInteraction);
}

int ManualSegmentationToolView::viewportAxis() const
{
    // Without a viewport the result is 3, which is outside the axes 0 to 2 that callers test for.
    return viewport() ? previousAxisIndex(viewport()->perspective()) : 3;
}

void ManualSegmentationToolView::changePreviewMask(vorl::ImageDataset* previewMask, double r, double g, double b)
{
    removeOverlay(previewMask);
    // Compared by pointer: just the tool's own two previews get 0.6, another mask gets 0.01.
    const bool own = previewMask == manualTool->drawnPreview() || previewMask == manualTool->labelPreview();
    addOverlay(previewMask, r, g, b, own ? 0.6 : 0.01);
    emit renderUpdateNeeded();
}

void ManualSegmentationToolView::reset()
{
    updateView();
    emit renderUpdateNeeded();
}

void ManualSegmentationToolView::startStroke(const double* p, bool noCtrl)
{
    if (!viewport())
        return;
    const int perspective = viewport()->perspective();
    if (perspective == 3 || perspective == 4)
        return;
    const int a = viewportAxis();
    if (a > 2)
        return;
    // While no axis is fixed, the first stroke makes this view's axis the slice axis.
    if (!manualTool->isAxisFixed())
        manualTool->changeSliceAxis(a);
    // Tested after changeSliceAxis(), so the stroke starts only if the tool now works on this
    // axis.
    if (a != manualTool->interpolationAxisOrNone())
        return;
    // Ctrl swaps the variant for this stroke alone: 0 becomes 1 and 1 becomes 0, while the tool's
    // own mode stays unchanged.
    int fill = manualTool->modeVariant();
    if (!noCtrl)
        fill = fill == 0 ? 1 : 0;
    const QColor colour = ColorManager::getAnnotationColor();
    if (manualTool->drawMode() == 0) {
        outlineCurve->setFillMode(fill);
        outlineCurve->setColor(colour);
        outlineCurve->addPoint(p[0], p[1], p[2], true);
        // Outside the automatic mode the start point goes in twice, before continueStroke() adds
        // further points between open() and close().
        if (!manualTool->isAutoOutlineMode())
            outlineCurve->addPoint(p[0], p[1], p[2], true);
        addActor(outlineCurve->actor(), 1);
    } else if (manualTool->drawMode() == 1) {
        // Centres the brush at the press, so the first dab lands there even if no move came
        // before.
        setBrushCenter(p[0], p[1], p[2]);
        brushCurve->setFillMode(fill);
        manualTool->applyStroke(brushCurve, false);
    }
    emit renderUpdateNeeded();
}

void ManualSegmentationToolView::continueStroke(const double* p)
{
    if (viewportAxis() != manualTool->interpolationAxisOrNone())
        return;
    if (manualTool->drawMode() == 0) {
        if (manualTool->isAutoOutlineMode()) {
            outlineCurve->addPoint(p[0], p[1], p[2], true);
        } else {
            outlineCurve->open();
            outlineCurve->addPoint(p[0], p[1], p[2], true);
            outlineCurve->close();
        }
    } else if (manualTool->drawMode() == 1) {
        // The position is not needed here: the brush filter gets the same move, and moveBrush()
        // has the curve follow it.
        manualTool->applyStroke(brushCurve, false);
    }
    emit renderUpdateNeeded();
}

void ManualSegmentationToolView::finishStroke()
{
    if (viewportAxis() != manualTool->interpolationAxisOrNone())
        return;
    if (manualTool->drawMode() == 0) {
        // The outline must be applied before clear() drops its points. The true marks the end of
        // the stroke; the brush passes false until its release.
        manualTool->applyStroke(outlineCurve, true);
        outlineCurve->clear();
        removeActor(outlineCurve->actor());
    } else if (manualTool->drawMode() == 1) {
        manualTool->applyStroke(brushCurve, true);
    }
    emit renderUpdateNeeded();
}

void ManualSegmentationToolView::discardStroke()
{
    // Curves without a shown actor are skipped, so a repeated call, such as a cancel followed by
    // leaving the view, does nothing more.
    for (CurveSegmentationToolCurve* c : {brushCurve, outlineCurve}) {
        if (hasActor(c->actor())) {
            c->clear();
            removeActor(c->actor());
        }
    }
}

void ManualSegmentationToolView::moveBrush(const double* p)
{
    if (manualTool->drawMode() != 1)
        return;
    // Once the axis is fixed, the brush follows the mouse only in a view along that axis; before
    // that, other views show it too.
    if (manualTool->isAxisFixed() && viewportAxis() != manualTool->currentSliceAxis())
        return;
    setBrushCenter(p[0], p[1], p[2]);
    brushCurve->setColor(ColorManager::getAnnotationColor());
    if (!hasActor(brushCurve->actor()))
        addActor(brushCurve->actor(), 1);
}

void ManualSegmentationToolView::setBrushCenter(double x, double y, double z)
{
    const vorl::ImageDataset* input = manualTool->input();
    if (!input)
        return;
    brushCenter = input->worldEmbedding.worldToExactVoxel(vorl::WorldCoordinates(x, y, z, 0));
    const int a = viewportAxis() <= 2 ? viewportAxis() : manualTool->currentSliceAxis();
    const manualseg::SlicePlane pl = manualseg::slicePlane(a);
    const bool odd = manualTool->brushWidth() % 2 != 0;
    // An odd width centres on a whole voxel coordinate, an even one halfway between two. From 4.7,
    // width 3 gives floor(5.2) = 5 and width 2 gives 4.5. The coordinate across the slice is not
    // snapped.
    for (int k : {pl.u, pl.v})
        brushCenter[k] = odd ? std::floor(brushCenter[k] + 0.5) : std::floor(brushCenter[k]) + 0.5;
    updateBrushOutline();
}

void ManualSegmentationToolView::updateBrushOutline()
{
    const vorl::ImageDataset* input = manualTool->input();
    if (!input)
        return;
    const int a = viewportAxis() <= 2 ? viewportAxis() : manualTool->currentSliceAxis();
    const manualseg::SlicePlane pl = manualseg::slicePlane(a);
    const double s1 = input->worldEmbedding.getVoxelSpacing()[pl.u];
    const double s2 = input->worldEmbedding.getVoxelSpacing()[pl.v];
    // In doubles: a width of 2^31 - 1 squared does not fit an int.
    const double w = double(manualTool->brushWidth());
    // The radii are in voxels and chosen so that r1 * r2 * pi = w * w and r1 * s1 = r2 * s2: the
    // ellipse covers as many voxels as a square of side w and is a circle in world space. Width 4
    // with spacings 2 and 1 gives r2 = 3.19 and r1 = 1.60.
    const double r2 = std::sqrt(w * w * s1 / (s2 * 3.14159));
    const double r1 = r2 * s2 / s1;
    brushCurve->curve().clear();
    // Eight points, 45 degrees apart, are offset in voxel space and then converted, so the outline
    // follows the dataset's embedding.
    for (int i = 0; i < 8; ++i) {
        const double angle = i * 6.2831853072 * 0.125;
        vorl::WorldCoordinates p = brushCenter;
        p[pl.u] += std::sin(angle) * r1;
        p[pl.v] += std::cos(angle) * r2;
        const vorl::WorldCoordinates world = input->worldEmbedding.exactVoxelToWorld(p);
        brushCurve->addPoint(world[0], world[1], world[2], true);
    }
    brushCurve->close();
    brushCurve->curve().setMode(orv::Curve::BSpline);
    brushCurve->refreshActor();
}

void ManualSegmentationToolView::stepBrushWidth(int delta)
{
    // A zero delta (a wheel event that did not turn) keeps the width.
    if (delta == 0)
        return;
    const int w = manualTool->brushWidth();
    // A step is one voxel whatever the size of the delta: 120 and 240 both add 1. The limit keeps
    // w + 1 from overflowing an int.
    if (delta > 0 && w < 2147483647)
        manualTool->setBrushWidth(w + 1);
    else if (delta < 0)
        manualTool->setBrushWidth(w - 1);
    updateBrushOutline();
    emit renderUpdateNeeded();
}

void ManualSegmentationToolView::sceneSliceEvent(krv::SceneSliceEvent* e)
{
    if (manualTool->drawMode() != 1)
        return;
    const vorl::DatasetCoordinates& c = e->coordinates();
    // The coordinates are taken as voxel coordinates, without the conversion in setBrushCenter(),
    // so the outline moves to the new slice before the mouse does.
    brushCenter = vorl::WorldCoordinates(c[0], c[1], c[2], 0);
    updateBrushOutline();
}

#include "moc_ManualSegmentationToolView.cpp"
