/*
 * Measures the lateral cuts of a mask on a worker thread and shows the smallest, largest and
 * current slice's values as widget text, as arrows and as an area text in the views.
 * setInputStructure starts a run; its end stores the outcome in `shown`, from which the displays
 * and the kept annotations are read. While the thread reports a run as pending, records are not
 * shown or kept. Planes are numbered by the axis they are normal to: view p steps along axis (p +
 * 2) % 3, so plane a belongs to view (a + 1) % 3.
 */
#include "tools/analysis/ui/CrossSectionTool.h"

#include <cmath>

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPushButton>

#include "caselayer/CaseEntries.h"
#include "dataset/ImageDataset.h"
#include "datasetops/ContentQueries.h"
#include "kernel/CRSegmentedStructure.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tools/analysis/AnalysisLog.h"
#include "tools/analysis/ui/AnalysisNames.h"
#include "tools/analysis/ui/CrossSectionToolWidget.h"
#include "tools/analysis/ui/DistanceAnalysisTool.h"
#include "tools/analysis/ui/GeometricAnalysisRegistration.h"
#include "tools/analysis/ui/StructureAnalysisTool.h"

namespace {

// A free function has no tr() of its own, so the translation context is spelled out here and has
// to match the one in the translation files.
QString toolTr(const char* text)
{
    return QCoreApplication::translate("CrossSectionTool", text);
}

// Fixed notation, so that large values do not switch to an exponent: 12.5 with 3 decimals gives
// 12.500.
QString number(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

}  // namespace

CrossSectionTool::CrossSectionTool() : AnalysisTool(nullptr)
{
    connect(&thread, &LateralCutThread::progressBarChanged, this, &CrossSectionTool::progressBarChanged);
    // The outcome has to be stored before the finish step, which reads everything from `shown`.
    connect(&thread, &LateralCutThread::finished, this, [this](const LateralCutThread::Outcome& o) {
        shown = o;
        finishLateralCutComputation();
    });
}

// The worker is stopped and joined before the members go; disconnecting afterwards keeps the
// thread object's signals from reaching a half-destroyed tool.
CrossSectionTool::~CrossSectionTool()
{
    thread.cancel();
    thread.wait();
    disconnect(&thread, nullptr, this, nullptr);
}

void CrossSectionTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    AnalysisTool::setInputStructure(structure);
    // A new structure replaces a run still measuring the old one.
    if (thread.isRunning()) {
        thread.cancel();
        thread.wait();
    }
    if (!structure || !isMaskStructure(structure) || !inputDataset) {
        emit noInputAvailable();
        return;
    }
    const std::shared_ptr<KRV_ResourceMask> mask = krv::CaseEntries::maskOf(resourceManager, structure);
    if (!mask || !mask->dataset()) {
        emit noInputAvailable();
        return;
    }
    const vorl::ImageDataset* m = mask->dataset();
    // An empty mask starts no run, but loading is still reported as finished before the invalid
    // frame is asked for.
    if (m->isEmpty()) {
        emit finishedLoading();
        emit showInvalidFrame();
        return;
    }
    currentPerspective = 0;
    emit analysisStarted();
    thread.start({vorl::ConstImageDatasetPtr::share(m), vorl::ConstImageDatasetPtr::share(inputDataset)});
    const std::size_t* md = m->dimensions();
    const std::size_t* dd = inputDataset->dimensions();
    // Squared voxel diagonals of the mask and of the dataset. The text size grows with the cube
    // root (about) of the diagonals' ratio: a mask of 100 voxels a side in a dataset of 200 gives
    // 30000 / 120000 = 0.25, a ratio of 0.25^0.165, about 0.795, and so size 15. The clamp keeps
    // the size at 2 or more and the conversion to int in range.
    const double ms = double(std::uint64_t(md[0]) * md[0] + std::uint64_t(md[1]) * md[1] + std::uint64_t(md[2]) * md[2]);
    const double ds = double(std::uint64_t(dd[0]) * dd[0] + std::uint64_t(dd[1]) * dd[1] + std::uint64_t(dd[2]) * dd[2]);
    const double ratio = ds > 0.0 ? std::sqrt(std::pow(ms, 0.33) / std::pow(ds, 0.33)) : 1.0;
    textSize = int(20.0 * std::max(0.1, std::min(ratio, 1e6)));
    // Only the loading ends here; the measurement goes on in the thread and is reported by
    // analysisFinished.
    emit finishedLoading();
}

// A cancelled run comes through here as well and emits the same signals; only the log line
// differs.
void CrossSectionTool::finishLateralCutComputation()
{
    if (thread.isPending())
        return;
    emit progressBarChanged(100);
    displayPropertyData(true);
    emit analysisFinished();
    qCDebug(geometryAnalysisLog) << (shown.cancelled ? "geometric analysis process canceled" : "done!");
}

// Turns the slice shown in view p, counted in the input dataset, into the mask's own slice index,
// or -1 outside the mask. With the mask starting at 40 and 30 slices deep, slices 40 to 69 give 0
// to 29 and slice 70 gives -1.
int CrossSectionTool::localSlice(int p)
{
    const vorl::ImageDataset* mask = shown.maskDataset();
    if (p < 0 || p > 2 || !mask || !inputDataset)
        return -1;
    const vorl::DatasetCoordinates origin =
        inputDataset->worldEmbedding.worldToVoxel(mask->worldEmbedding.getDatasetOrigin());
    const int axis = (p + 2) % 3;
    const int s = currentSlices[p];
    const long long end = (long long)origin[axis] + (long long)mask->dimensions()[axis];
    return (origin[axis] <= s && s < end) ? s - origin[axis] : -1;
}

// Null while a run is pending, and callers also treat null as a slice without a record, so the
// result must be tested before use.
const LateralCutRecord* CrossSectionTool::currentRecord()
{
    if (thread.isPending())
        return nullptr;
    const int a = currentPlane();
    return shown.record(a, localSlice((a + 1) % 3));
}

// Without a widget there are no boxes to ask, and every result counts as switched on.
bool CrossSectionTool::boxOn(int result) const
{
    return widget ? widget->isResultShown(result) : true;
}

// The two in-plane sizes in millimetres, leaving out the plane's normal axis. Extent 40, 25, 1 at
// spacing 0.5 with axis 2 gives "20.000 x 12.500"; without a mask the spacing is 1 and the numbers
// are voxels.
QString CrossSectionTool::dimensionText(const vorl::DatasetCoordinates& extent, int axis) const
{
    const vorl::ImageDataset* mask = shown.maskDataset();
    const vorl::WorldCoordinates spacing =
        mask ? mask->worldEmbedding.getVoxelSpacing() : vorl::WorldCoordinates(1, 1, 1, 0);
    QStringList parts;
    for (int i = 0; i < 3; ++i)
        if (i != axis)
            parts << number(extent[i] * spacing[i], 3);
    return parts.join(toolTr(" x "));
}

void CrossSectionTool::updateLabelCaptions()
{
    if (!widget)
        return;
    // Indexed by the axis left out, in the same order in which dimensionText lists the two that
    // remain.
    static const char* const planes[3] = {"Y x Z", "X x Z", "X x Y"};
    const int a = currentPlane();
    if (a < 0 || a > 2)
        return;
    const QString p = QString::fromLatin1(planes[a]);
    widget->setDimensionCaptions(toolTr("Dimension (%1) (current):").arg(p), toolTr("Dimension (%1) (minimal):").arg(p),
                                 toolTr("Dimension (%1) (maximum):").arg(p));
}

// `complete` also rewrites captions and extremes, which change with the plane or the run; a slice
// change needs only the current values below.
void CrossSectionTool::displayPropertyData(bool complete)
{
    if (!widget || thread.isPending())
        return;
    const int a = currentPlane();
    if (complete) {
        updateLabelCaptions();
        const LateralCutRecord& mn = shown.minimumRecord(a);
        const LateralCutRecord& mx = shown.maximumRecord(a);
        CrossSectionToolWidget::Extremes e;
        e.minDiameter = number(mn.diameter, 3) + toolTr(" mm");
        e.maxDiameter = number(mx.diameter, 3) + toolTr(" mm");
        e.minArea = number(mn.area, 3) + toolTr(" mm2");
        e.maxArea = number(mx.area, 3) + toolTr(" mm2");
        e.minDimension = dimensionText(mn.extent, a);
        e.maxDimension = dimensionText(mx.extent, a);
        e.minDiameterSlice = number(mn.slice, 0);
        e.maxDiameterSlice = number(mx.slice, 0);
        e.minAreaSlice = number(mn.areaSlice, 0);
        e.maxAreaSlice = number(mx.areaSlice, 0);
        widget->showExtremes(e);
        showArrow(boxOn(MinimumDiameter), MinArrow);
        showArrow(boxOn(MaximumDiameter), MaxArrow);
    }
    const LateralCutRecord* r = currentRecord();
    const QString na = toolTr("not available");
    widget->showCurrent(r ? number(r->diameter, 3) + toolTr(" mm") : na, r ? number(r->area, 3) + toolTr(" mm2") : na,
                        r ? dimensionText(r->extent, a) : na, number(currentSlices[(a + 1) % 3], 0));
    showArrow(boxOn(CurrentDiameter), CurrentArrow);
    showAreaText(boxOn(CurrentArea));
}

void CrossSectionTool::handleArrowVisibility()
{
    showArrow(boxOn(MinimumDiameter), MinArrow);
    showArrow(boxOn(MaximumDiameter), MaxArrow);
    showArrow(boxOn(CurrentDiameter), CurrentArrow);
}

// Each way out either places the arrow or removes it, so a stale one does not stay behind when the
// box is off, a run is pending or the slice has no pair. An id other than the minimum's or
// maximum's takes the current record.
void CrossSectionTool::showArrow(bool show, int id)
{
    if (!show || thread.isPending()) {
        emit actorWithIdRemoved(id);
        updateViews();
        return;
    }
    const int a = currentPlane();
    const LateralCutRecord* r = id == MinArrow ? &shown.minimumRecord(a)
                                : id == MaxArrow ? &shown.maximumRecord(a)
                                                 : currentRecord();
    if (!r || r->endPoints.size() < 6) {
        emit actorWithIdRemoved(id);
        updateViews();
        return;
    }
    emit actorCreated(id, Distance);
    // The pair is stored flat, x, y, z of one end and then of the other, hence the offset of 3 and
    // the size test above.
    emit actorPositionChanged(id, r->endPoints.data(), r->endPoints.data() + 3);
    updateViews();
}

void CrossSectionTool::showAreaText(bool show)
{
    const vorl::ImageDataset* mask = shown.maskDataset();
    // Perspective 5 is ruled out first, so that no slice is looked up for it.
    const bool visible = currentPerspective != 5 && mask && !thread.isPending() &&
                         ImageDatasetOps::sliceHasContent(mask, inputDataset, currentSlices[currentPerspective],
                                                          (currentPerspective + 2) % 3);
    if (show && visible) {
        const std::string text = areaText();
        const std::vector<double> position = areaTextPosition();
        emit actorCreatedInView(AreaText, Text, currentPerspective);
        emit actorTextChanged(AreaText, text);
        emit actorCenterChanged(AreaText, position.data());
        updateViews();
        return;
    }
    emit actorWithIdRemoved(AreaText);
    updateViews();
}

// Rounded to whole square millimetres for the view, while the widget shows three decimals.
std::string CrossSectionTool::areaText()
{
    const LateralCutRecord* r = currentRecord();
    return r ? (number(r->area, 0) + toolTr(" mm2")).toUtf8().toStdString() : std::string();
}

// Gives three values in either case, the origin standing in for a missing centroid, so callers may
// index 0 to 2 without a test.
std::vector<double> CrossSectionTool::areaTextPosition()
{
    const LateralCutRecord* r = currentRecord();
    return r && r->centroid.size() == 3 ? r->centroid : std::vector<double>{0.0, 0.0, 0.0};
}

void CrossSectionTool::handleSliceChanged(int perspective, int sliceIdx)
{
    if (sliceIdx < 0)
        return;
    currentSlices[perspective] = sliceIdx;
    if (perspective == currentPerspective) {
        displayPropertyData(false);
        return;
    }
    // The current record follows the slice of view (a + 1) % 3, which may be this view even when
    // it is not the current perspective, so arrow and text are refreshed.
    showAreaText(boxOn(CurrentArea));
    showArrow(boxOn(CurrentDiameter), CurrentArrow);
}

void CrossSectionTool::cancelComputation()
{
    thread.cancel();
    // Asked once: when the run has ended already, its end may still be on
    // its way here and must not ask a second time.
    if (thread.isPending())
        connect(&thread, &LateralCutThread::finished, this, &CrossSectionTool::closeRequest, Qt::UniqueConnection);
    else
        emit closeRequest();
}

void CrossSectionTool::setPerspective(int p)
{
    currentPerspective = p;
    displayPropertyData(true);
}

void CrossSectionTool::setResultSelected(int id, bool on)
{
    if (on)
        selectedResults.insert(id);
    else
        selectedResults.erase(id);
}

// A plane's minimum record carries two slices, `slice` for the diameter and `areaSlice` for the
// area, since the two extremes may lie in different slices; the maximum record does the same.
int CrossSectionTool::minDiameterSlice() const
{
    return shown.minimumRecord(currentPlane()).slice;
}
int CrossSectionTool::maxDiameterSlice() const
{
    return shown.maximumRecord(currentPlane()).slice;
}
int CrossSectionTool::minAreaSlice() const
{
    return shown.minimumRecord(currentPlane()).areaSlice;
}
int CrossSectionTool::maxAreaSlice() const
{
    return shown.maximumRecord(currentPlane()).areaSlice;
}

QList<ToolResult> CrossSectionTool::results()
{
    QList<ToolResult> list;
    if (thread.isPending())
        return list;
    const QString prefix = analysisNamePrefix(inputStructure);
    const int a = currentPlane();
    for (int id : selectedResults) {
        AnnotationsData record;
        record.nameFromText = false;
        if (id == CurrentArea) {
            // A slice outside the mask or without content has no area to keep.
            const LateralCutRecord* r = currentRecord();
            // Both are checked because areaText and areaTextPosition would otherwise fall back to
            // an empty text or the origin.
            if (!r || !r->hasContent())
                continue;
            record.type = Text;
            record.text = QString::fromStdString(areaText());
            record.textSize = textSize;
            const std::vector<double> c = areaTextPosition();
            record.startPoint = record.endPoint = record.angularPoint = {c[0], c[1], c[2]};
            // The view that steps along axis a: plane 2 gives view 0.
            record.viewports[std::size_t((a + 1) % 3)] = true;
            record.name = prefix + toolTr("area");
        } else {
            const LateralCutRecord* r = id == CurrentDiameter   ? currentRecord()
                                        : id == MaximumDiameter ? &shown.maximumRecord(a)
                                                                : &shown.minimumRecord(a);
            // An empty slice's pair lies origin to origin: no diameter.
            if (!r || r->endPoints.size() < 6 || qFuzzyCompare(1.0 + r->diameter, 1.0))
                continue;
            // Replaces the whole record, so fields set on it earlier do not carry over.
            record = distanceAnnotation(r->endPoints.data(), prefix + toolTr("diameter"));
        }
        list.append(AnnotationResult{record, {}});
    }
    return list;
}

// Created once; later calls return the same widget and ignore their parent.
ToolWidget* CrossSectionTool::createWidget(QWidget* parent)
{
    if (!widget)
        widget = new CrossSectionToolWidget(this, parent);
    return widget;
}

ToolView* CrossSectionTool::createView(int)
{
    return new CrossSectionToolView(this);
}

CrossSectionToolInfo::CrossSectionToolInfo()
{
    inputInfo().accepts = ToolInputInfo::singleMask;
}

QString CrossSectionToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Cross Section");
}

// Untranslated, unlike the display name, so it stays the same in every language.
QString CrossSectionToolInfo::identifier() const
{
    return QStringLiteral("querschnitt");
}

// A tool and its info are paired by sharing a number, so both lines of a pair must change
// together. The lambdas build a new object at each call.
void registerGeometricAnalysisTools(ToolRegistry& registry)
{
    registry.registerTool(12, [] { return new StructureAnalysisTool; });
    registry.registerToolInfo(12, [] { return new StructureAnalysisToolInfo; });
    registry.registerTool(13, [] { return new CrossSectionTool; });
    registry.registerToolInfo(13, [] { return new CrossSectionToolInfo; });
    registry.registerTool(14, [] { return new DistanceAnalysisTool; });
    registry.registerToolInfo(14, [] { return new DistanceAnalysisToolInfo; });
}

#include "moc_CrossSectionTool.cpp"
