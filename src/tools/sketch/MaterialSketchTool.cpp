/*
 * Turns strokes drawn in a view into a triangular opacity curve over a range of data values. The
 * view opens a stroke, adds its points and finishes it; sketchState decides which point list
 * receives them and what finishing means. The raycaster then derives a lower, upper and centre
 * value from the strokes, and these go either into the preview material or, with an undo copy
 * taken first, into the tool's own material. publishMaterial() passes the finished curve on, and
 * calls that only bring the curve editor in line are wrapped in Busy.
 */
#include "tools/sketch/MaterialSketchTool.h"

#include <cmath>

#include <QColor>
#include <QCoreApplication>

#include "dataset/ImageDataset.h"
#include "materials/TFController.h"
#include "tools/framework/SceneEvents.h"
#include "tools/framework/ToolInfo.h"
#include "tools/sketch/MaterialSketchToolView.h"
#include "tools/sketch/MaterialSketchToolWidget.h"
#include "volumerender/ui/Material.h"

namespace {

// The triangle over a found range.
void putHat(Material* m, double lower, double upper, double centre)
{
    // The old points must go first, or they would mix with the new triangle. With lower 100,
    // centre 180 and upper 300 the opacity is 0 at 100, 1 at 180 and 0 again at 300, and the
    // thresholds become 100 and 300.
    m->clearOpacityPoints();
    m->addOpacityPoint(lower, 0);
    m->addOpacityPoint(centre, 1.0);
    m->addOpacityPoint(upper, 0);
    m->updateTransferFunction();
    m->setThresholds(lower, upper);
}

// The first point of the largest positive opacity; index -1 without one.
void peakOf(const Material* m, int& index, double& value, double& alpha)
{
    m->maxOpacityPoint(index, value, alpha);
    // Written as a negation so that a NaN opacity counts as no peak too. Callers must test the
    // index before they use the value.
    if (!(alpha > 0))
        index = -1;
}

// Calls made on the controller for the editor only: the echoed editor
// signals must not rewrite the material.
class Busy {
public:
    // The flag holds for the lifetime of the guard. The destructor sets it to false without
    // looking at its earlier value, so guards on one controller must follow each other and not
    // nest.
    explicit Busy(TFController* c) : c(c) { c->setBusy(true); }
    ~Busy() { c->setBusy(false); }

private:
    TFController* c;
};

}  // namespace

QString MaterialSketchToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "MaterialSketchTool");
}

MaterialSketchTool::MaterialSketchTool(QObject* parent)
    : MaterialTool(parent),
      caster(new SketchRaycaster(this)),
      transferController(new TFController(this)),
      initial(std::make_unique<Material>()),
      preview(std::make_unique<Material>())
{
    transferController->setMaterial(material());
}

// The controller goes before the material it is bound to.
MaterialSketchTool::~MaterialSketchTool()
{
    delete transferController;
}

// The two waiting states are tested before the mode flags, because there the next action depends
// on the stroke already drawn and not on the mode.
QList<int> MaterialSketchTool::helpLineItems()
{
    if (sketchState == 4)
        return {52, 54};
    if (sketchState == 6)
        return {56};
    if (separateSketching)
        return {51, 54};
    if (eraserSketching)
        return {52, 54};
    return {53, 54};
}

ToolWidget* MaterialSketchTool::createWidget(QWidget* parent)
{
    return new MaterialSketchToolWidget(this, transferController, parent);
}

ToolView* MaterialSketchTool::createView(int)
{
    return new MaterialSketchToolView(this);
}

// The raycaster receives the data before the base class, so whatever the base call sets off
// already finds it on the new dataset.
void MaterialSketchTool::setInputDataset(const vorl::ImageDataset* ds)
{
    caster->setDataset(ds);
    MaterialTool::setInputDataset(ds);
    emit finishedLoading();
}

// Maps the stored extremes through the modality table. A falling table turns them round, so 0 to
// 100 may come out as 0 to -100 and is swapped to -100 to 0. Without a dataset, or with a bound
// that is not finite, the result is false and the values must not be used.
bool MaterialSketchTool::datasetRange(double& min, double& max) const
{
    if (!inputDataset)
        return false;
    min = inputDataset->modalityLut.map(inputDataset->getMinValue());
    max = inputDataset->modalityLut.map(inputDataset->getMaxValue());
    if (min > max)
        std::swap(min, max);
    return std::isfinite(min) && std::isfinite(max);
}

// Lays a rising ramp over all the data, from almost transparent (0.003) at the minimum to half
// opaque (0.5) at the maximum. Without a usable range the material keeps its present curve.
void MaterialSketchTool::buildWholeRangeRamp()
{
    double min = 0, max = 0;
    if (!datasetRange(min, max))
        return;
    Material* m = material();
    m->clearOpacityPoints();
    m->addOpacityPoint(min, 0.003);
    m->addOpacityPoint(max, 0.5);
    m->updateTransferFunction();
    m->setThresholds(min, max);
    {
        Busy busy(transferController);
        transferController->setThreshold(min, max);
    }
    // The editor shows the new range before the shape is rebuilt over it.
    transferController->update();
    transferController->applyShape();
}

void MaterialSketchTool::setMaterial(Material* m)
{
    MaterialTool::setMaterial(m);
    Material* own = material();
    // A null material means starting afresh: the tool's own material gets the ramp and loses its
    // colour points, then goes through the same binding steps below as a given one.
    if (!m) {
        buildWholeRangeRamp();
        publishMaterial();
        emit materialChanged();
        own->clearColorPoints();
        own->updateTransferFunction();
        publishMaterial();
        emit materialAvailable(false);
    }
    own->updateTransferFunction();
    transferController->setMaterial(own);
    emit initialColorSpectrum(true);
    // reset() returns to this copy, so it is taken only after a ramp for a null material has been
    // built.
    initial->copyFrom(own, false);
    caster->setTransferFunction(own->transferFunction());
    previewMaterial(own);
}

// The raycaster gets the function along with the rest of the program, so the next stroke is
// analysed with the curve that was last published.
void MaterialSketchTool::publishMaterial()
{
    caster->setTransferFunction(material()->transferFunction());
    MaterialTool::publishMaterial();
}

void MaterialSketchTool::updateMaterial()
{
    publishMaterial();
}

// The signal goes out even when the number stays the same. The mode switches rely on this: they
// set state 0 again after changing their flag, and listeners can then read the new mode.
void MaterialSketchTool::setState(int state)
{
    sketchState = state;
    emit statusChanged();
}

void MaterialSketchTool::liftRestriction()
{
    if (restrictor->isRestricted())
        restrictor->clearRestriction();
}

void MaterialSketchTool::setSketchViewport(krv::ToolViewport* viewport)
{
    caster->setViewport(viewport);
}

// With separate strokes the first call opens the inner stroke (0 to 3) and the second the outer
// one (4 to 5); in other states nothing changes. A contour stroke copies the material into the
// preview first, since putHat() replaces only opacity points and thresholds and leaves the rest as
// copied.
void MaterialSketchTool::beginStroke(bool is2D)
{
    sketchIn2D = is2D;
    if (separateSketching) {
        if (sketchState == 0)
            setState(3);
        else if (sketchState == 4)
            setState(5);
        return;
    }
    setState(2);
    if (previewWhileSketching)
        preview->copyFrom(material(), false);
}

void MaterialSketchTool::beginEraserStroke(bool is2D)
{
    sketchIn2D = is2D;
    setState(7);
    if (previewWhileSketching)
        preview->copyFrom(material(), false);
}

// The state selects the list; in states 0, 4 and 6 the point is dropped, so a late mouse move
// cannot alter a finished stroke. In state 7 each added point runs the analysis again for the
// preview.
void MaterialSketchTool::addStrokePoint(const QPointF& display)
{
    switch (sketchState) {
    case 2:
    case 7:
        mainPoints.append(display);
        break;
    case 3:
        innerPoints.append(display);
        break;
    case 5:
        outerPoints.append(display);
        break;
    default:
        return;
    }
    if (sketchState == 7 && previewWhileSketching)
        previewEraserStroke();
}

// Hands over both strokes anew on each call, because setContourOffset() moves them between calls.
// The 2D or 3D choice comes from the latest begin call, and the three values count only when the
// result is true.
bool MaterialSketchTool::analyzeRegions(double& lower, double& upper, double& centre)
{
    caster->setRegionStrokes(innerPoints, outerPoints);
    return sketchIn2D ? caster->analyzeRegions2D(lower, upper, centre) : caster->analyzeRegions3D(lower, upper, centre);
}

bool MaterialSketchTool::analyzeStroke(double& lower, double& upper, double& centre)
{
    caster->setStroke(mainPoints);
    return sketchIn2D ? caster->analyzeStroke2D(lower, upper, centre) : caster->analyzeStroke3D(lower, upper, centre);
}

void MaterialSketchTool::finishStroke()
{
    if (sketchState == 2) {
        if (mainPoints.isEmpty()) {
            liftRestriction();
            setState(0);
            return;
        }
        // The normal is the line from first to last point turned by a right angle and scaled to
        // length 1: from (0,0) to (3,4) it is (4,-3) / 5 = (0.8,-0.6). A single click or a closed
        // stroke has length 0 and would divide by zero, so it falls back to (1,0).
        const QPointF f = mainPoints.first(), l = mainPoints.last();
        const QPointF n(l.y() - f.y(), f.x() - l.x());
        const double length = std::hypot(n.x(), n.y());
        contourNormal = (length > 0 && std::isfinite(length)) ? n / length : QPointF(1, 0);
        // Both copies need the length of mainPoints, as setContourOffset() uses one index for all
        // three lists.
        innerPoints = mainPoints;
        outerPoints = mainPoints;
        // State 6 must be set before the call below, which returns at once in any other state. The
        // zero offset produces the first preview with both strokes on top of each other.
        setState(6);
        setContourOffset(QPointF(0, 0));
    } else if (sketchState == 3) {
        setState(4);
    } else if (sketchState == 5) {
        applyRegionStrokes();
    }
}

void MaterialSketchTool::setContourOffset(const QPointF& offset)
{
    if (sketchState != 6)
        return;
    // Only the movement along the normal counts. With normal (1,0) and offset (10,7) the shift is
    // (10,0): the inner stroke moves by -10 and the outer by +10, 20 apart. Positions start from
    // mainPoints each time, so the offset is the total since the stroke ended and rounding does
    // not add up.
    const double g = QPointF::dotProduct(contourNormal, offset);
    const QPointF shift = contourNormal * g;
    for (int i = 0; i < mainPoints.size(); ++i) {
        innerPoints[i] = mainPoints[i] - shift;
        outerPoints[i] = mainPoints[i] + shift;
    }
    if (!previewWhileSketching)
        return;
    double lower = 0, upper = 0, centre = 0;
    if (analyzeRegions(lower, upper, centre)) {
        putHat(preview.get(), lower, upper, centre);
        previewMaterial(preview.get());
    } else {
        // Without a usable range the tool's own material is shown, so that no outdated triangle
        // stays on screen.
        previewMaterial(material());
    }
}

// Ends both the contour pair and the separate strokes. A failed analysis leaves material and undo
// step alone, but the strokes are dropped either way. They are emptied before setState(0), so
// listeners to the state change already find them empty.
void MaterialSketchTool::applyRegionStrokes()
{
    double lower = 0, upper = 0, centre = 0;
    if (analyzeRegions(lower, upper, centre)) {
        rememberCurrentMaterial();
        material()->setShape(2);
        putHat(material(), lower, upper, centre);
        {
            Busy busy(transferController);
            transferController->setThreshold(lower, upper);
            transferController->setCurrentShape(2);
        }
        publishMaterial();
    }
    if (!separateSketching)
        mainPoints.clear();
    innerPoints.clear();
    outerPoints.clear();
    liftRestriction();
    setState(0);
}

// Cuts the stroke's range out of the material's range and keeps one of the two remaining sides,
// the one with the larger weighted sum; a tie keeps the upper. For thresholds 0 to 100 and a
// stroke over 30 to 50, the choice is between 0 to 30 and 50 to 100.
void MaterialSketchTool::applyEraserStroke()
{
    double lower = 0, upper = 0, centre = 0;
    Material* m = material();
    if (analyzeStroke(lower, upper, centre)) {
        rememberCurrentMaterial();
        m->setShape(2);
        // Thresholds and peak are read now because the branches below clear the points and set new
        // thresholds.
        const double lowT = m->lowerThreshold(), upT = m->upperThreshold();
        int index = -1;
        double xm = 0, alpha = 0;
        peakOf(m, index, xm, alpha);
        if (lowT <= lower && upper <= upT && lowT < upT) {
            const bool keepLower = transferController->weightedSum(lowT, lower) > transferController->weightedSum(upper, upT);
            if (keepLower) {
                {
                    Busy busy(transferController);
                    transferController->setThreshold(transferController->lowValueModality(), lower);
                }
                m->clearOpacityPoints();
                m->addOpacityPoint(lowT, 0);
                // A stroke that starts exactly at the lower threshold leaves no width here, so no
                // triangle is built on two equal values.
                if (lower > lowT) {
                    const bool inside = index != -1 && lowT < xm && xm < lower;
                    m->addOpacityPoint(inside ? xm : transferController->weightedCenter(lowT, lower, true), 1.0);
                    m->addOpacityPoint(lower, 0);
                }
                m->setThresholds(lowT, lower);
            } else {
                {
                    Busy busy(transferController);
                    transferController->setThreshold(upper, transferController->highValueModality());
                }
                m->clearOpacityPoints();
                m->addOpacityPoint(upper, 0);
                if (upT > upper) {
                    // An old peak strictly inside the kept part stays where it is, otherwise the
                    // weighted centre takes its place. With 50 to 100 kept, a peak at 70 stays at
                    // 70, while one at 40 is replaced.
                    const bool inside = index != -1 && upper < xm && xm < upT;
                    m->addOpacityPoint(inside ? xm : transferController->weightedCenter(upper, upT, true), 1.0);
                    m->addOpacityPoint(upT, 0);
                }
                m->setThresholds(upper, upT);
            }
            Busy busy(transferController);
            transferController->setCurrentShape(2);
        } else if (sketchIn2D) {
            Busy busy(transferController);
            transferController->setCurrentShape(2);
        }
    }
    m->updateTransferFunction();
    publishMaterial();
    mainPoints.clear();
    liftRestriction();
    setState(0);
}

void MaterialSketchTool::previewEraserStroke()
{
    double lower = 0, upper = 0, centre = 0;
    const Material* m = material();
    const double lowT = m->lowerThreshold(), upT = m->upperThreshold();
    // When the stroke yields no range inside the thresholds, the preview keeps its last curve and
    // is simply shown again, which avoids flicker between points.
    if (analyzeStroke(lower, upper, centre) && lowT <= lower && upper <= upT && lowT < upT) {
        int index = -1;
        double xm = 0, alpha = 0;
        peakOf(m, index, xm, alpha);
        // The preview keeps the height of the material's present peak, and takes 1.0 if there is
        // none.
        const double peak = index != -1 ? alpha : 1.0;
        Material* p = preview.get();
        p->clearOpacityPoints();
        // The wider part shows, drawn as the result would draw it.
        if (lower - lowT > upT - upper) {
            // With thresholds 0 to 100 and a stroke over 60 to 70, the lower part is 60 wide
            // against 30 and is drawn, with its top at 30 unless the old peak lies inside. Being
            // strictly wider, this part cannot be empty; the upper one can, hence the check there.
            p->addOpacityPoint(lowT, 0);
            p->addOpacityPoint(index != -1 && lowT < xm && xm < lower ? xm : (lowT + lower) / 2, peak);
            p->addOpacityPoint(lower, 0);
            p->setThresholds(lowT, lower);
        } else {
            p->addOpacityPoint(upper, 0);
            if (upT > upper) {
                p->addOpacityPoint(index != -1 && upper < xm && xm < upT ? xm : (upper + upT) / 2, peak);
                p->addOpacityPoint(upT, 0);
            }
            p->setThresholds(upper, upT);
        }
    }
    preview->updateTransferFunction();
    previewMaterial(preview.get());
}

void MaterialSketchTool::cancelSketch()
{
    mainPoints.clear();
    innerPoints.clear();
    outerPoints.clear();
    liftRestriction();
    setState(0);
    // Puts the tool's own material back in place of whatever the stroke was previewing.
    if (previewWhileSketching)
        previewMaterial(material());
}

// Holds a single step: a new copy replaces the former one. It must be called before the material
// is changed.
void MaterialSketchTool::rememberCurrentMaterial()
{
    undo = std::make_unique<Material>();
    undo->copyFrom(material(), false);
    emit undoEnabled(true);
}

void MaterialSketchTool::syncController(Material* m)
{
    // For shape 1 the upper end comes from the second opacity point and not from the threshold, so
    // such a material must have at least two points.
    const double upper = m->shape() == 1 ? m->opacityPoint(1).first : m->upperThreshold();
    Busy busy(transferController);
    transferController->setThreshold(m->lowerThreshold(), upper);
    transferController->setCurrentShape(m->shape());
}

// Exchanges the current and the remembered material, so a second call works as redo: with A in use
// and B remembered, the first call gives B and remembers A, the next gives A again.
void MaterialSketchTool::undoLastTfChange()
{
    if (!undo)
        return;
    // Contents swap, so that everyone holding the tool material keeps it.
    Material before;
    before.copyFrom(material(), false);
    material()->copyFrom(undo.get(), false);
    undo->copyFrom(&before, false);
    material()->updateTransferFunction();
    transferController->setMaterial(material());
    syncController(material());
    publishMaterial();
}

// Goes back to the copy made in setMaterial(). The undo step is not touched, so an earlier
// remembered material can still be brought back.
void MaterialSketchTool::reset()
{
    material()->copyFrom(initial.get(), false);
    material()->updateTransferFunction();
    syncController(material());
    publishMaterial();
    emit materialAvailable(false);
}

void MaterialSketchTool::expandTransferFunctionToWholeRange()
{
    buildWholeRangeRamp();
    publishMaterial();
    emit materialChanged();
}

void MaterialSketchTool::setUnicolorTf()
{
    material()->clearColorPoints();
    material()->updateTransferFunction();
    publishMaterial();
}

// Runs from white at the lowest value to black at the highest. Without a usable range the colour
// points stay cleared, which leaves the same result as setUnicolorTf().
void MaterialSketchTool::setGrayvalueTf()
{
    double min = 0, max = 0;
    material()->clearColorPoints();
    if (datasetRange(min, max)) {
        material()->addColorPoint(min, 1, 1, 1);
        material()->addColorPoint(max, 0, 0, 0);
    }
    material()->updateTransferFunction();
    publishMaterial();
}

void MaterialSketchTool::setColdColorTf()
{
    double min = 0, max = 0;
    material()->clearColorPoints();
    if (datasetRange(min, max)) {
        // Places the inner points at 20 and 80 percent of the range: for -1000 to 3000 they fall
        // on -200 and 2200.
        const double r = max - min;
        material()->addColorPoint(min, 1, 1, 1);
        material()->addColorPoint(min + 0.2 * r, 0, 0.8, 0.6);
        material()->addColorPoint(min + 0.8 * r, 0, 0, 0.8);
        material()->addColorPoint(max, 0, 0, 0);
    }
    material()->updateTransferFunction();
    publishMaterial();
}

void MaterialSketchTool::setRainbowTf()
{
    double min = 0, max = 0;
    material()->clearColorPoints();
    if (datasetRange(min, max)) {
        const double r = max - min;
        // Each step turns the hue by 11 degrees, so it wraps after step 32 (step 33 gives 363,
        // that is 3) and makes nearly two turns. Saturation swings between 1.0 and 0.5 with a
        // period of 32 steps; step 16 has hue 176 and saturation 0.5. The last point lies at 63/64
        // of the range.
        for (int c = 0; c < 64; ++c) {
            const double hue = double((11 * c) % 360) / 360.0;
            const double saturation = 0.75 + 0.25 * std::cos(M_PI * c / 16.0);
            material()->addColorPoint(min + c * r / 64.0, QColor::fromHsvF(hue, saturation, 0.9));
        }
    }
    material()->updateTransferFunction();
    publishMaterial();
}

void MaterialSketchTool::setMaterialColor(const QColor& color)
{
    material()->setColor(color);
    material()->updateTransferFunction();
    publishMaterial();
}

void MaterialSketchTool::enableSeparateSketching(bool enabled)
{
    // A running sketch belongs to the old mode, so it is cancelled before the flag changes. The
    // signal follows the cancel, because the views read the state, by then 0, to hide their lines.
    if (sketchState != 0) {
        cancelSketch();
        emit resetSketches();
    }
    separateSketching = enabled;
    liftRestriction();
    setState(0);
}

void MaterialSketchTool::enableErazerSketching(bool enabled)
{
    if (sketchState != 0) {
        cancelSketch();
        emit resetSketches();
    }
    eraserSketching = enabled;
    liftRestriction();
    setState(0);
}

void MaterialSketchTool::enablePreviewWhileSketching(bool enabled)
{
    previewWhileSketching = enabled;
}

void MaterialSketchTool::saveMaterial()
{
    // The colour scheme only previews: the applied material keeps its single colour.
    material()->clearColorPoints();
    material()->updateTransferFunction();
    MaterialTool::saveMaterial();
}

void registerMaterialSketchTool(ToolRegistry& registry)
{
    registry.registerToolInfo(8, [] { return new MaterialSketchToolInfo(); });
    registry.registerTool(8, [] { return new MaterialSketchTool(); });
}

#include "moc_MaterialSketchTool.cpp"
