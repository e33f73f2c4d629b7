/*
 * Takes a mask or a mesh, has its measures computed in background runs and turns the values into
 * panel texts, view actors and annotations. setInputStructure first stops the runs of the previous
 * input; a mask then goes through initInformationSearcher to performGeometricAnalysis, a mesh
 * straight to performMeshAnalysis. Both start property tasks, and the end of a task calls
 * displayPropertyData, which fills fields by object name and remembers the diameter's ends, the
 * barycentre and two short texts. Once no task is outstanding, finishGeometricAnalysis frees the
 * mask copy and draws the marks. The drawing methods and results() read the remembered values.
 */
#include "tools/analysis/ui/StructureAnalysisTool.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>

#include "caselayer/CaseEntries.h"
#include "dataset/ImageDataset.h"
#include "datasetops/ContentQueries.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/BackgroundRun.h"
#include "tools/analysis/MeshMeasures.h"
#include "tools/analysis/ui/AnalysisNames.h"
#include "tools/analysis/ui/StructureAnalysisToolParameterWidget.h"

namespace {

namespace K = StructureAnalysisKernels;

// Free functions have no tr(), so the translation context is spelled out; it must match the
// catalogue's context or the key itself comes back as the text.
QString geometryTr(const char* text)
{
    return QCoreApplication::translate("StructureAnalysisTool", text);
}

// An index outside the list reads as NaN, which the formatters print as "n/a". A measure may
// therefore return fewer values than it has fields without a size check at the call.
double valueAt(const QVariantList& values, int index)
{
    return index >= 0 && index < values.size() ? values[index].toDouble()
                                               : std::numeric_limits<double>::quiet_NaN();
}

// Nothing that is no number reads as one: "n/a", never "nan" or "inf".
QString formatCount(const QVariantList& values, int index)
{
    const double v = valueAt(values, index);
    // Format 'f' without decimals writes a large count in full: 1234567 stays "1234567" instead of
    // "1.23457e+06".
    return std::isfinite(v) ? QString::number(v, 'f', 0) : QStringLiteral("n/a");
}

// Gives three decimals, so 12.34567 becomes "12.346". The unit is left out because annotationText
// later reads this text back as a number.
QString formatMeasurement(const QVariantList& values, int index)
{
    const double v = valueAt(values, index);
    if (!std::isfinite(v))
        return QStringLiteral("n/a");
    // Rounding noise below zero shows as zero, not "-0.000".
    const QString text = QString::number(v, 'f', 3);
    // For example -0.0004 rounds to "-0.000" and comes out as "0.000", while -0.0006 stays
    // "-0.001".
    return text == QLatin1String("-0.000") ? QStringLiteral("0.000") : text;
}

// Gives the same text as formatMeasurement; the task for the mesh bounds uses it.
QString formatPlainMeasurement(const QVariantList& values, int index)
{
    return formatMeasurement(values, index);
}

// Boxes kernel results of different element types into one list type, so that counts and
// measurements can share PropertyTask::values; the formatters turn the entries back into doubles.
template <typename T>
QVariantList variants(const std::vector<T>& values)
{
    QVariantList out;
    out.reserve(int(values.size()));
    for (const T& v : values)
        out.append(QVariant::fromValue(v));
    return out;
}

// Copies the entries from the given index to the end. A start at or past the end gives an empty
// vector, which finiteValues later turns down by its size.
std::vector<double> reals(const QVariantList& values, int from)
{
    std::vector<double> out;
    for (int i = from; i < values.size(); ++i)
        out.push_back(values[i].toDouble());
    return out;
}

// Left squared, because textSizeFor expects squared diagonals.
double squaredLength(double x, double y, double z)
{
    return x * x + y * y + z * z;
}

// The annotation text of a volume or surface: whole units, "< 1" below one.
QString annotationText(const QString& fieldText, const QString& unit)
{
    bool ok = false;
    double v = fieldText.toDouble(&ok);
    if (!ok)
        v = 0.0;
    return v < 1.0 ? QStringLiteral("< 1 ") + unit : QString::number(v, 'f', 0) + QLatin1Char(' ') + unit;
}

}  // namespace

StructureAnalysisTool::StructureAnalysisTool() : AnalysisTool(nullptr), searcherRun(std::make_unique<BackgroundRun>())
{
    // Connected once, because the same run object is started again for each new mask.
    connect(searcherRun.get(), &BackgroundRun::finished, this, &StructureAnalysisTool::performGeometricAnalysis);
}

StructureAnalysisTool::~StructureAnalysisTool()
{
    emit actorWithIdRemoved(DiameterLine);
    stopRunningWork();
    // The finish slots use members of this tool, so they are cut off here, before the members are
    // destroyed; QObject's own disconnect would come after that.
    for (auto& task : propertyTasks)
        disconnect(task->run.get(), nullptr, this, nullptr);
    disconnect(searcherRun.get(), nullptr, this, nullptr);
}

bool StructureAnalysisTool::isRunning() const
{
    // The flag covers the gap between the end of the copy and the handling of its signal, when the
    // run is idle but the measures have not been started.
    if (searcherRun->isRunning() || searcherPending)
        return true;
    // A task counts as running until its finish signal has been handled, even if its computation
    // is already done.
    for (const auto& task : propertyTasks)
        if (!task->ended && !task->canceled)
            return true;
    return false;
}

void StructureAnalysisTool::stopRunningWork()
{
    // Raised before the waits, so that a computation polling the flag can leave early; the others
    // are waited out.
    cancelFlag.store(true);
    searcherRun->waitForFinished();
    // If the finish signal of this copy arrives later, performGeometricAnalysis sees the lowered
    // flag and ignores it.
    searcherPending = false;
    for (auto& task : propertyTasks) {
        task->run->waitForFinished();
        // Its end may still be on its way; the old input's values are void.
        if (!task->ended)
            task->canceled = true;
    }
    // Lowered after the last wait because the next input's runs share the flag: earlier, an old
    // run could miss the cancellation; left raised, it would stop the new runs.
    cancelFlag.store(false);
}

int StructureAnalysisTool::progressFor(int finished, int total)
{
    // With 3 of 7 tasks finished, trunc(-25.7) is -25 and the result 45; with all finished it is
    // 80, and finishGeometricAnalysis sets the remaining step to 100. The total must not be zero.
    return 20 - int(std::trunc(double(finished) / double(total) * -60.0));
}

int StructureAnalysisTool::textSizeFor(double a, double b)
{
    // Equal diagonals give 1 and so size 20. A structure with half the reference diagonal has a
    // squared quotient of 0.25, which gives about 0.796 and size 15.
    const double r = std::sqrt(std::pow(a, 0.33) / std::pow(b, 0.33));
    if (!std::isfinite(r) || !(b > 0.0))
        return 20;
    // The lower bound keeps the size from falling under 2, which is also what a zero structure
    // diagonal gets.
    return int(20.0 * std::min(std::max(r, 0.1), 1.0e6));
}

void StructureAnalysisTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    AnalysisTool::setInputStructure(structure);
    // The runs of the previous input read what is about to be replaced.
    stopRunningWork();
    // The raw pointers are cleared together with the resource that keeps their data alive, so none
    // of them outlasts it. The waiting above has to come first, as the runs hold the same
    // pointers.
    maskInput = nullptr;
    meshInput = nullptr;
    placedInput = nullptr;
    meshForCuts = nullptr;
    inputResource.reset();
    // Marks and annotations belong to the structure they were measured on.
    emit actorWithIdRemoved(DiameterLine);
    emit actorWithIdRemoved(VolumeText);
    emit actorWithIdRemoved(SurfaceText);
    diameterEndPoints.clear();
    barycenter.clear();
    if (!structure) {
        emit noInputAvailable();
        return;
    }
    if (isMaskStructure(structure)) {
        const std::shared_ptr<KRV_ResourceMask> mask = krv::CaseEntries::maskOf(resourceManager, structure);
        if (!mask || !mask->dataset()) {
            emit noInputAvailable();
            return;
        }
        // Held as a member, so that the dataset outlives this call and stays for the runs that
        // read it.
        inputResource = mask;
        maskInput = mask->dataset();
        // No run is started for an empty mask; the panel gets its message and no analysis signals
        // follow.
        if (maskInput->isEmpty()) {
            emit finishedLoading();
            emit showInvalidFrame();
            return;
        }
        initInformationSearcher();
        emit analysisStarted();
        const std::size_t* md = maskInput->dimensions();
        // Without a loaded dataset the mask is compared with itself, which gives the quotient 1
        // and text size 20.
        const std::size_t* dd = inputDataset ? inputDataset->dimensions() : md;
        // Squared diagonal in voxels, not in millimetres; the unit does not matter because
        // textSizeFor uses the quotient alone.
        const auto sq = [](const std::size_t* d) {
            return double(std::uint64_t(d[0]) * d[0] + std::uint64_t(d[1]) * d[1] + std::uint64_t(d[2]) * d[2]);
        };
        textSize = textSizeFor(sq(md), sq(dd));
        emit finishedLoading();
        return;
    }
    if (isMeshStructure(structure)) {
        const std::shared_ptr<KRV_ResourceMesh> resource = krv::CaseEntries::meshOf(resourceManager, structure);
        KRV_ResourceMesh* mesh = resource.get();
        if (mesh) {
            vtkPolyData* data = mesh->polyData();
            // VTK's filters read past the points of cells naming points the
            // mesh does not have.
            if (data && !KRV_ResourceMesh::cellsNameExistingPoints(data)) {
                emit noInputAvailable();
                return;
            }
            inputResource = resource;
            // Measured where the mesh stands, as the views show it.
            placedInput = placedStructureMesh(structure, data);
            // From here on data is the placed mesh, so that bounds, slice cuts and runs share the
            // same coordinates.
            data = placedInput;
            meshInput = data;
            if (data) {
                // The bounds of the cells, as VTK gave them up to 9.0: points
                // no cell uses do not widen them. Taken here, where nothing
                // else reads the mesh, since taking them writes its cache.
                K::meshCellBounds(data, meshBounds);
                // Made before performMeshAnalysis starts the runs, since making it reads the mesh
                // as well.
                meshForCuts = vtkSmartPointer<vtkPolyData>::New();
                meshForCuts->ShallowCopy(data);
            }
            performMeshAnalysis();
            if (data && inputDataset) {
                const std::size_t* d = inputDataset->dimensions();
                // The index lies one past the last voxel on each axis, so an axis of 100 voxels
                // counts 100 steps from the origin, not 99.
                const vorl::WorldCoordinates corner = inputDataset->worldEmbedding.voxelToWorld(
                    vorl::DatasetCoordinates(int(d[0]), int(d[1]), int(d[2]), 0, 0));
                const vorl::WorldCoordinates& origin = inputDataset->worldEmbedding.getDatasetOrigin();
                const double* b = meshBounds;
                textSize = textSizeFor(squaredLength(b[1] - b[0], b[3] - b[2], b[5] - b[4]),
                                       squaredLength(corner[0] - origin[0], corner[1] - origin[1],
                                                     corner[2] - origin[2]));
            }
            emit finishedLoading();
            return;
        }
    }
    // Reached when the structure is neither mask nor mesh, or when no mesh resource is found for
    // it.
    emit noInputAvailable();
}

void StructureAnalysisTool::initInformationSearcher()
{
    if (!maskInput)
        return;
    // Without a loaded dataset the mask serves as its own reference.
    const vorl::ImageDataset* reference = inputDataset ? inputDataset : maskInput;
    const vorl::ImageDataset* mask = maskInput;
    // Set before the start, because performGeometricAnalysis drops the end of a copy that is not
    // marked as pending.
    searcherPending = true;
    searcherRun->start([this, reference, mask] { informationSearcher.loadMask(reference, mask); });
}

// Starts one measure in a run of its own. The target at position i names the label for value i;
// the unit list may be shorter or empty, and a target without a unit is shown without one.
void StructureAnalysisTool::startPropertyTask(std::function<QVariantList()> computation, Formatter formatter,
                                              QStringList targets, QStringList units)
{
    auto task = std::make_unique<PropertyTask>();
    task->run = std::make_unique<BackgroundRun>();
    task->formatter = formatter;
    task->targets = std::move(targets);
    task->units = std::move(units);
    // The task lives on the heap and keeps its address when the vector grows, so both lambdas can
    // hold this pointer. The vector owns the task and must keep it while the run can still end.
    PropertyTask* t = task.get();
    // Connected before the start, so that a run ending at once is still noticed.
    connect(t->run.get(), &BackgroundRun::finished, this, [this, t] {
        // A run cancelled for a new input was waited for then; its late end
        // says nothing about the current analysis.
        if (t->canceled)
            return;
        t->ended = true;
        displayPropertyData();
    });
    propertyTasks.push_back(std::move(task));
    // The run writes values and leaves ended and canceled alone; those are changed by the tool.
    t->run->start([t, computation = std::move(computation)] { t->values = computation(); });
}

void StructureAnalysisTool::performGeometricAnalysis()
{
    // Only the end of the copy of the current mask starts its measures.
    if (!searcherPending)
        return;
    searcherPending = false;
    qDebug() << "Performing geometric analysis";
    // 20 is where progressFor begins while no task has finished.
    emit progressBarChanged(20);
    GeometricAnalysisContext* c = &informationSearcher;
    const std::atomic<bool>* stop = &cancelFlag;
    const QString mm3 = geometryTr("mm^3"), mm2 = geometryTr("mm^2");
    startPropertyTask([c] { return variants(K::voxelCount(*c)); }, formatCount, {"valueMaskVoxels"});
    startPropertyTask([c] { return variants(K::maskVolume(*c)); }, formatMeasurement, {"valueMaskVolume"}, {mm3});
    startPropertyTask([c] { return variants(K::maskSurface(*c)); }, formatMeasurement, {"valueMaskSurface"}, {mm2});
    // One kernel call serves two groups of fields: values 0 to 2 are the barycentre, 3 to 5 the
    // voxel size. All six land in the barycenter member, whose readers take the first three.
    startPropertyTask([c] { return variants(K::barycenterAndSpacing(*c)); }, formatMeasurement,
                      {"valueMaskBarycenterX", "valueMaskBarycenterY", "valueMaskBarycenterZ", "valueMaskVoxelSizeX",
                       "valueMaskVoxelSizeY", "valueMaskVoxelSizeZ"});
    startPropertyTask([c] { return variants(K::boundingBoxCenterAndExtent(*c)); }, formatMeasurement,
                      {"valueMaskBbCenterX", "valueMaskBbCenterY", "valueMaskBbCenterZ", "valueMaskBbX",
                       "valueMaskBbY", "valueMaskBbZ"});
    // Three fields are named, but the list goes on: displayPropertyData shows value 0 as the
    // diameter too and takes the two end points from value 3 on.
    startPropertyTask([c, stop] { return variants(K::fullVoxelDiameters(*c, stop)); }, formatMeasurement,
                      {"valueMaskExtentFullVoxelsX", "valueMaskExtentFullVoxelsY", "valueMaskExtentFullVoxelsZ"});
}

void StructureAnalysisTool::performMeshAnalysis()
{
    qDebug() << "Performing mesh analysis";
    if (!meshInput) {
        qDebug() << "No mesh data to analyze";
        return;
    }
    vtkPolyData* mesh = meshInput;
    // Points and polygons are counted here without a run, as VTK already holds the numbers;
    // triangle strips are not part of the polygon count.
    setFieldText("valueMeshVertices", QString::number(double(int(mesh->GetNumberOfPoints())), 'f', 0));
    setFieldText("valueMeshTriangles", QString::number(double(int(mesh->GetNumberOfPolys())), 'f', 0));
    const K::MeshRun run{&meshCopyGate, &cancelFlag};
    const QString mm3 = geometryTr("mm^3"), mm2 = geometryTr("mm^2");
    startPropertyTask([mesh, run] { return variants(K::meshEdgeCount(mesh, run)); }, formatCount, {"valueMeshEdges"});
    startPropertyTask([mesh, run] { return variants(K::meshVolume(mesh, run)); }, formatMeasurement,
                      {"valueMeshVolume"}, {mm3});
    // Strips are faces too: the measures take them on a triangulated copy.
    if (mesh->GetNumberOfPolys() + mesh->GetNumberOfStrips() > 0) {
        startPropertyTask([mesh, run] { return variants(K::meshSurfaceArea(mesh, run)); }, formatMeasurement,
                          {"valueMeshSurface", "valueAverageTriangleArea"}, {mm2, mm2});
        // The task gets its own copy of the six numbers and does not reach back into the member.
        const std::vector<double> bounds(meshBounds, meshBounds + 6);
        startPropertyTask([bounds] { return variants(K::meshBoundsExtentAndCenter(bounds.data())); },
                          formatPlainMeasurement,
                          {"valueMeshBbX", "valueMeshBbY", "valueMeshBbZ", "valueMeshBbCenterX", "valueMeshBbCenterY",
                           "valueMeshBbCenterZ"});
        startPropertyTask([mesh, run] { return variants(K::meshBarycenter(mesh, run)); }, formatMeasurement,
                          {"valueMeshBarycenterX", "valueMeshBarycenterY", "valueMeshBarycenterZ"});
        startPropertyTask([mesh, run] { return variants(K::meshMeanCurvature(mesh, run)); }, formatMeasurement,
                          {"valueMeshCurvature"});
        startPropertyTask([mesh, run] { return variants(K::meshDiameters(mesh, run)); }, formatMeasurement,
                          {"valueMeshExtentX", "valueMeshExtentY", "valueMeshExtentZ"});
    } else {
        // Without faces these measures get no task, so nothing else would write their fields; the
        // edge count and volume started above still run.
        for (const char* name : {"valueMeshSurface", "valueAverageTriangleArea", "valueMeshBbX", "valueMeshBbY",
                                 "valueMeshBbZ", "valueMeshBbCenterX", "valueMeshBbCenterY", "valueMeshBbCenterZ",
                                 "valueMeshBarycenterX", "valueMeshBarycenterY", "valueMeshBarycenterZ",
                                 "valueMeshCurvature", "valueMeshDiameter"})
            setFieldText(name, geometryTr("n/a"));
    }
    // Sent before the progress below, because the panel sets its bar back to 0 on this signal.
    emit analysisStarted();
    // Passing true treats no task as ready: the target fields are set to "n/a" and the bar gets
    // its first value.
    displayPropertyData(true);
}

void StructureAnalysisTool::setFieldText(const char* name, const QString& text)
{
    // Object names tie the tool to the labels built by the panel. If there is no panel yet, or no
    // label of that name, the text is dropped silently.
    if (QLabel* label = widget ? widget->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr)
        label->setText(text);
}

// Goes through all tasks on each call, not just the one that ended. They are visited from oldest
// to newest, so where two tasks name the same field the newer one has the last word.
void StructureAnalysisTool::displayPropertyData(bool dontCheckFinished)
{
    int finished = 0;
    for (const auto& task : propertyTasks) {
        const bool ready = !dontCheckFinished && task->ended && !task->canceled;
        if (ready && (maskInput || meshInput)) {
            const QVariantList& values = task->values;
            const bool mask = maskInput != nullptr;
            for (int i = 0; i < task->targets.size(); ++i) {
                const QString& field = task->targets[i];
                const QString unit = i < task->units.size() ? task->units[i] : QString();
                QString text = task->formatter(values, i);
                // The annotation texts are taken before the unit is appended below, because
                // annotationText has to parse a bare number; "5.000 mm^3" would fail and read as
                // zero.
                if (field == (mask ? QLatin1String("valueMaskVolume") : QLatin1String("valueMeshVolume")))
                    volumeText = annotationText(text, unit);
                else if (field == (mask ? QLatin1String("valueMaskSurface") : QLatin1String("valueMeshSurface")))
                    surfaceText = annotationText(text, unit);
                else if (field == (mask ? QLatin1String("valueMaskBarycenterX") : QLatin1String("valueMeshBarycenterX")))
                    barycenter = reals(values, 0);
                if (!unit.isEmpty())
                    text += QLatin1Char(' ') + unit;
                setFieldText(field.toLatin1().constData(), text);
                // Value 0 fills two fields, the X extent and the diameter, so this one field name
                // also triggers the handling of the diameter.
                if (field == (mask ? QLatin1String("valueMaskExtentFullVoxelsX") : QLatin1String("valueMeshExtentX"))) {
                    if (!mask)
                        emit actorWithIdRemoved(DiameterLine);
                    // Values 3 to 5 are one end and 6 to 8 the other. A shorter list leaves fewer
                    // than six numbers, and drawableEnds then refuses them.
                    diameterEndPoints = reals(values, 3);
                    // "n/a" (no diameter) takes no unit.
                    const bool measured = std::isfinite(valueAt(values, i));
                    setFieldText(mask ? "valueMaskDiameterFullVoxels" : "valueMeshDiameter",
                                 measured ? text + QStringLiteral(" mm") : text);
                }
            }
        } else if (!ready) {
            for (const QString& field : task->targets)
                setFieldText(field.toLatin1().constData(), geometryTr("n/a"));
        }
        // Cancelled tasks count as finished; otherwise the total could not be reached and the
        // analysis would not end.
        if (task->ended || task->canceled)
            ++finished;
    }
    // The total is checked because progressFor divides by it.
    const int total = int(propertyTasks.size());
    if (total > 0)
        emit progressBarChanged(progressFor(finished, total));
    // Never while a mask is being copied in: the finish releases the copy.
    if (finished < total || searcherPending)
        return;
    finishGeometricAnalysis();
}

void StructureAnalysisTool::finishGeometricAnalysis()
{
    // The measures have ended, so nothing reads the context and the mask copy can go.
    informationSearcher.clear();
    emit progressBarChanged(100);
    // Removed here because showArrow returns early for ends it cannot draw and would leave an old
    // line standing.
    emit actorWithIdRemoved(DiameterLine);
    if (diameterEndPoints.size() >= 6)
        showArrow(checked("diameterCheckBox"));
    // An unchecked box passes false, which takes the text out of the views.
    showText(VolumeText, checked("volumeCheckBox"));
    showText(SurfaceText, checked("surfaceCheckBox"));
    updateViews();
    emit analysisFinished();
}

bool StructureAnalysisTool::checked(const char* box) const
{
    // Without a panel, or with an unknown name, the box counts as unchecked.
    const QCheckBox* b = widget ? widget->findChild<QCheckBox*>(QString::fromLatin1(box)) : nullptr;
    return b && b->isChecked();
}

namespace {
// The size is tested first, so a caller may index up to n - 1 once this returns true.
bool finiteValues(const std::vector<double>& values, std::size_t n)
{
    if (values.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}
// Two distinct end points that are numbers: a void (cancelled or empty)
// search draws and keeps nothing.
bool drawableEnds(const std::vector<double>& ends)
{
    return finiteValues(ends, 6) && (ends[0] != ends[3] || ends[1] != ends[4] || ends[2] != ends[5]);
}
}  // namespace

void StructureAnalysisTool::showArrow(bool show)
{
    if (!drawableEnds(diameterEndPoints))
        return;
    if (show) {
        emit actorCreated(DiameterLine, Distance);
        // Both points lie in the one vector: the first at entries 0 to 2, the second at 3 to 5.
        emit actorPositionChanged(DiameterLine, diameterEndPoints.data(), diameterEndPoints.data() + 3);
    } else {
        emit actorWithIdRemoved(DiameterLine);
    }
    updateViews();
}

// Tells whether the current slice of a view cuts the structure. The perspective must be 0, 1 or 2,
// since it indexes currentSlices; these map to the axes 2, 0 and 1.
bool StructureAnalysisTool::sliceHoldsStructure(int perspective)
{
    const int axis = (perspective + 2) % 3;
    const int slice = currentSlices[perspective];
    if (maskInput)
        return inputDataset && ImageDatasetOps::sliceHasContent(maskInput, inputDataset, slice, axis);
    if (meshForCuts) {
        // With no dataset there is no slice position to test against, so a mesh counts as present;
        // a mask in the same case counts as absent.
        if (!inputDataset)
            return true;
        // The cutting plane passes through the voxel at the slice index, with 0 on the other axes.
        // Perspective 1 at slice 40 gives the index (40, 0, 0) and the normal (1, 0, 0).
        vorl::DatasetCoordinates index(0, 0, 0, 0, 0);
        index[axis] = slice;
        const vorl::WorldCoordinates w = inputDataset->worldEmbedding.voxelToWorld(index);
        const double origin[3] = {w[0], w[1], w[2]};
        double normal[3] = {0.0, 0.0, 0.0};
        normal[axis] = 1.0;
        return K::meshSliceHasContent(meshForCuts, origin, normal);
    }
    return true;
}

// Places or removes one of the two texts at the barycentre. It needs drawable diameter ends as
// well as a finite barycentre, and returns without touching the views otherwise.
void StructureAnalysisTool::showText(int actorId, bool show)
{
    if (!drawableEnds(diameterEndPoints) || !finiteValues(barycenter, 3))
        return;
    // Removed even when it is to be shown, so that views whose slice no longer cuts the structure
    // lose their text.
    emit actorWithIdRemoved(actorId);
    if (show) {
        // The actor is created in its views first; its position and text are then sent once by id.
        for (int perspective : {0, 2, 1, 5})
            showTextInPerspective(actorId, perspective);
        emit actorCenterChanged(actorId, barycenter.data());
        const QString text = actorId == VolumeText ? volumeText : actorId == SurfaceText ? surfaceText : QString();
        emit actorTextChanged(actorId, text.toUtf8().toStdString());
    }
    updateViews();
}

void StructureAnalysisTool::showTextInPerspective(int actorId, int direction)
{
    // Direction 5 is exempt from the slice test. The range check also protects the currentSlices
    // index in sliceHoldsStructure.
    if (direction == 5 || (direction >= 0 && direction <= 2 && sliceHoldsStructure(direction)))
        emit actorCreatedInView(actorId, Text, direction);
}

void StructureAnalysisTool::handleSliceChanged(int direction, int slice)
{
    // The new slice has to be stored first, because showText decides by the current slices which
    // views get a text.
    setCurrentSlice(direction, slice);
    if (checked("volumeCheckBox"))
        showText(VolumeText, true);
    if (checked("surfaceCheckBox"))
        showText(SurfaceText, true);
}

// Turns the marks chosen in the display mask into annotation records. It uses the remembered
// values, so a mark whose values are missing or not finite is left out.
QList<ToolResult> StructureAnalysisTool::results()
{
    QList<ToolResult> list;
    const QString prefix = analysisNamePrefix(inputStructure);
    if ((shownMask & ShowDiameter) && drawableEnds(diameterEndPoints))
        list.append(AnnotationResult{distanceAnnotation(diameterEndPoints.data(), prefix + geometryTr("diameter")), {}});
    const auto text = [&](const QString& value, const QString& name, bool everyView) {
        AnnotationsData record;
        record.type = Text;
        // All three points are the barycentre, as a text has one position and no extent. The
        // callers below check that three finite values exist before this indexes them.
        record.startPoint = record.endPoint = record.angularPoint = {barycenter[0], barycenter[1], barycenter[2]};
        // The volume text is enabled in all four viewports, the surface text in the last one
        // alone.
        record.viewports = {everyView, everyView, everyView, true};
        record.text = value;
        record.textSize = textSize;
        record.name = prefix + name;
        record.nameFromText = false;
        list.append(AnnotationResult{record, {}});
    };
    // An empty structure has no barycentre to put a text at.
    if ((shownMask & ShowVolume) && finiteValues(barycenter, 3))
        text(volumeText, geometryTr("volume"), true);
    if ((shownMask & ShowSurface) && finiteValues(barycenter, 3))
        text(surfaceText, geometryTr("surface"), false);
    return list;
}

ToolWidget* StructureAnalysisTool::createWidget(QWidget* parent)
{
    // One panel per tool: later calls return the first one and ignore the parent passed in.
    if (!widget)
        widget = new StructureAnalysisToolParameterWidget(this, parent);
    return widget;
}

ToolView* StructureAnalysisTool::createView(int)
{
    // Unlike the panel, a view is created anew on each call, and the kind makes no difference.
    return new StructureAnalysisToolView(this);
}

StructureAnalysisToolInfo::StructureAnalysisToolInfo()
{
    inputInfo().accepts = ToolInputInfo::structureOrMesh;
}

QString StructureAnalysisToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Structure Analysis");
}

QString StructureAnalysisToolInfo::identifier() const
{
    // Not translated, unlike the display name, so it reads the same in whatever language the
    // program runs.
    return QStringLiteral("geometrieanalyse");
}

#include "moc_StructureAnalysisTool.cpp"
