/*
 * Lets the user draw and edit an open polyline with the mouse. Each view turns presses, moves and
 * slice changes into press, move and release calls on the one tool, which owns the vertex list,
 * the index of the vertex following the mouse and the placing state. After a change the tool emits
 * previewChanged, and each view's refresh copies the list into its actor. While placing is on, the
 * last list entry is a floating vertex that counts and records leave out. The panel hears the
 * vertex count by signal and enables Apply from two fixed vertices on.
 */
#include "tools/annotate/AnnotationPathTool.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "actors/View2DPathActor.h"
#include "app/services/ColorManager.h"
#include "dataset/ImageDataset.h"
#include "kernel/CRAnnotationLeaf.h"
#include "tools/annotate/AnnotationForm.h"
#include "tools/framework/SceneEvents.h"
#include "tools/measure/MeasuringForm.h"

QString AnnotationPathToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Path");
}

ToolView* AnnotationPathTool::createView(int kind)
{
    // Bit 2 of kind selects the 3D view: kinds 2 and 3 give 3D, kinds 0 and 1 give 2D.
    return new AnnotationPathView(this, (kind & 2) != 0);
}

ToolWidget* AnnotationPathTool::createWidget(QWidget* parent)
{
    return new AnnotationPathToolWidget(this, parent);
}

int AnnotationPathTool::vertexCount() const
{
    // Without this test an empty path still being placed would report -1. After the first click
    // the list holds two equal points and the count is 1.
    if (points.isEmpty())
        return 0;
    return placementFinished ? points.size() : points.size() - 1;
}

AnnotationsData AnnotationPathTool::previewRecord() const
{
    AnnotationsData data;
    data.type = Path;
    // Takes the list as it stands, floating vertex included, so that the preview shows the segment
    // still being drawn.
    data.areaPoints = points;
    data.viewports = {{true, true, true, true}};
    data.name = QCoreApplication::translate("AnnotationPathToolView", "Path");
    data.nameFromText = false;
    return data;
}

AnnotationsData AnnotationPathTool::record() const
{
    // Worked on a copy: asking for the result leaves the path as it is.
    AnnotationsData data = previewRecord();
    // Clicks at A and B leave the list A, B, B while placing; the record then holds A, B. The
    // empty test is needed because removeLast must not be called on an empty vector.
    if (!placementFinished && !data.areaPoints.isEmpty())
        data.areaPoints.removeLast();
    return data;
}

void AnnotationPathTool::changed()
{
    emit previewChanged();
}

void AnnotationPathTool::addPoint(const double* position)
{
    // Callers pass a finite, non-null position; press has checked both before it gets here.
    const measuring::Point p = measuring::toPoint(position);
    if (points.isEmpty())
        points.append(p);  // the fixed start; the copy below floats
    points.append(p);
    // The new last point becomes the one the mouse moves.
    currentIndex = points.size() - 1;
}

bool AnnotationPathTool::removePoint(int index)
{
    // A path keeps at least two points.
    if (points.size() <= 2 || index < 0 || index >= points.size())
        return false;
    // Later vertices move down by one, so currentIndex has to follow: with current 3, removing 1
    // makes it 2, and removing 3 itself leaves no current vertex.
    points.remove(index);
    if (currentIndex == index)
        currentIndex = -1;
    else if (currentIndex > index)
        --currentIndex;
    return true;
}

// Four cases come from two questions: is Ctrl held, and is placing over? Without Ctrl a press
// fixes the floating vertex, grabs a picked one or resumes the path at its end. With Ctrl it ends
// the placing or deletes the picked vertex. Clicks at A and B followed by a Ctrl press go through
// A, A, then A, B, B, and end as A, B.
bool AnnotationPathTool::press(const double* position, bool control, int picked)
{
    // A non-finite position counts as no position. Together with the checks in move and
    // setInputAnnotation this keeps such coordinates out of the list.
    if (position && !measuring::isFinite(position))
        position = nullptr;
    bool acted = false;
    if (!control) {
        // Only presses without Ctrl need a position, so placing can be ended with the mouse over
        // nothing.
        if (!position)
            return false;
        if (!placementFinished) {
            // The floating vertex is fixed where the click is, even when no
            // move brought it there.
            if (!points.isEmpty())
                points.last() = measuring::toPoint(position);
            // Appends the next floating vertex on top of the one just fixed, or both start points
            // when the list was empty.
            addPoint(position);
        } else if (picked >= 0 && picked < points.size()) {
            // The grabbed vertex jumps to the click and stays current, so that following moves
            // drag it until release.
            points[picked] = measuring::toPoint(position);
            currentIndex = picked;
        } else {
            // Only one point is appended here, and turning placing back on makes it the floating
            // one. A finished path of 2 becomes a list of 3 whose count is still 2 until the next
            // click fixes the new vertex.
            addPoint(position);
            placementFinished = false;
        }
        acted = true;
    } else if (!placementFinished) {
        // Drops the floating vertex and ends the placing, with at least two
        // fixed vertices left.
        if (currentIndex >= 2 && currentIndex == points.size() - 1) {
            // An index of at least 2 means at least three points in the list, so removePoint does
            // not refuse and two fixed vertices remain.
            removePoint(currentIndex);
            placementFinished = true;
            currentIndex = -1;
            acted = true;
        }
    } else if (picked >= 0) {
        removePoint(picked);
        acted = true;  // a refused deletion still reports the count
    }
    if (acted) {
        emit verticeCountChanged(vertexCount());
        changed();
    }
    return acted;
}

bool AnnotationPathTool::move(const double* position)
{
    // Serves both the floating vertex and a dragged one. The number of vertices stays the same, so
    // only the preview is told.
    if (currentIndex < 0 || currentIndex >= points.size() || !position || !measuring::isFinite(position))
        return false;
    points[currentIndex] = measuring::toPoint(position);
    changed();
    return true;
}

void AnnotationPathTool::release()
{
    // While placing, the floating vertex must go on following the mouse between clicks, so letting
    // go of the button ends only the drag of a finished path.
    if (placementFinished)
        currentIndex = -1;
}

void AnnotationPathTool::setInputAnnotation(kernel::CRAnnotation* annotation)
{
    auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(annotation);
    if (!leaf)
        return;
    // The current path is replaced only once the annotation has proved to be a leaf of type Path
    // with points; otherwise it stays as it was.
    const AnnotationsData data = annotationsDataFromCaseRecord(*leaf);
    if (data.type != Path || data.areaPoints.isEmpty())
        return;
    points.clear();
    for (const auto& p : data.areaPoints)
        if (measuring::isFinite(p.data()))
            points.append(p);
    if (points.isEmpty())
        return;
    // The stored vertices, then a floating copy of the last: the path can
    // be extended at its end at once.
    points.append(points.last());
    placementFinished = false;
    // Three stored vertices give a list of four, with index 3 floating and a reported count of 3.
    currentIndex = points.size() - 1;
    emit verticeCountChanged(vertexCount());
    changed();
}

// ---------------------------------------------------------------------------

AnnotationPathView::AnnotationPathView(AnnotationPathTool* tool, bool threeDimensional, QObject* parent)
    : AnnotationPreviewView(tool, threeDimensional, parent), path(tool)
{
    // The base constructor also calls refresh, but during construction that reaches only the base
    // version. This call brings in the path's own one.
    refresh();
}

void AnnotationPathView::refresh()
{
    const QVector<measuring::Point>& points = path->shownPoints();
    if (points.isEmpty()) {
        showActor(nullptr);
        return;
    }
    const QColor color = ColorManager::getAnnotationColor();
    // A generic lambda, so that the 2D and 3D actors share the same steps. Points are matched by
    // index: surplus ones go from the end, common ones are overwritten, missing ones are added.
    // With 5 actor points and 3 vertices, indexes 4 and 3 are removed and 0 to 2 are set.
    const auto sync = [&](auto* actor) {
        int n = actor->getPointCount();
        while (n > points.size())
            actor->removePointAt(--n);
        for (int i = 0; i < n; ++i)
            actor->setPointAt(i, points[i].data());
        for (int i = n; i < points.size(); ++i)
            actor->addPoint(points[i].data());
        actor->setColor(color.redF(), color.greenF(), color.blueF());
        // The lower bound of 1 keeps a zero or negative width from reaching the unsigned
        // conversion.
        actor->setLineWidth(unsigned(std::max(1, path->annotationLineWidth())));
    };
    // An actor of the fitting class is reused. If there is none, or it has another class, the cast
    // gives null and a new one is made.
    vtkSmartPointer<vtkProp> shown = previewActor();
    if (isThreeDimensional()) {
        vtkSmartPointer<View3DPathActor> actor = View3DPathActor::SafeDownCast(shown);
        if (!actor)
            actor = vtkSmartPointer<View3DPathActor>::New();
        sync(actor.GetPointer());
        shown = actor;
    } else {
        vtkSmartPointer<View2DPathActor> actor = View2DPathActor::SafeDownCast(shown);
        if (!actor)
            actor = vtkSmartPointer<View2DPathActor>::New();
        sync(actor.GetPointer());
        shown = actor;
    }
    // For a reused actor showActor finds the same pointer and just redraws.
    showActor(shown);
}

int AnnotationPathView::vertexAt(const double* position)
{
    if (!position)
        return -1;
    if (auto* a2 = View2DPathActor::SafeDownCast(previewActor()))
        return a2->pickPointIndex(position);
    if (auto* a3 = View3DPathActor::SafeDownCast(previewActor()))
        return a3->pickPointIndex(position);
    return -1;
}

void AnnotationPathView::scenePressEvent(krv::SceneMouseEvent* event)
{
    const Qt::KeyboardModifiers m = event->modifiers();
    // Only Shift with the left button belongs to the path; other presses are passed on.
    if (event->button() != Qt::LeftButton || !(m & Qt::ShiftModifier)) {
        event->ignore();
        return;
    }
    double world[3];
    const bool over = measuring::pickMeasuringPoint(this, event, world);
    const double* position = over ? world : nullptr;
    const bool control = m & Qt::ControlModifier;
    // While placing, the floating vertex lies under the mouse: only a
    // finished path is picked.
    const int picked = path->isPlacementFinished() ? vertexAt(position) : -1;
    if (path->press(position, control, picked))
        event->accept();
    else
        event->ignore();
}

void AnnotationPathView::sceneMoveEvent(krv::SceneMouseEvent* event)
{
    // Moves are never taken, so others can still handle them. No button is checked, since the
    // floating vertex follows the mouse with none held.
    event->ignore();
    if (path->getCurrentIndex() < 0)
        return;
    double world[3];
    if (measuring::pickMeasuringPoint(this, event, world))
        path->move(world);
}

void AnnotationPathView::sceneReleaseEvent(krv::SceneMouseEvent* event)
{
    event->ignore();
    path->release();
}

void AnnotationPathView::sceneSliceEvent(krv::SceneSliceEvent* event)
{
    // The event carries voxel coordinates and the vertices are in world coordinates, so a dataset
    // is needed to convert them.
    const vorl::ImageDataset* dataset = path->getInputDataset();
    if (path->getCurrentIndex() < 0 || !dataset)
        return;
    const vorl::WorldCoordinates w = dataset->worldEmbedding.voxelToWorld(event->coordinates());
    const double world[3] = {w[0], w[1], w[2]};
    path->move(world);
}

// ---------------------------------------------------------------------------

AnnotationPathToolWidget::AnnotationPathToolWidget(AnnotationPathTool* tool, QWidget* parent) : ToolWidget(tool, parent)
{
    setObjectName(QStringLiteral("AnnotationPathWidget"));
    resize(192, 103);
    QFrame* frame = measuringform::mainFrame(this);
    auto* column = new QVBoxLayout(frame);
    column->setObjectName(QStringLiteral("verticalLayout"));
    labelVertexCountHeader = annotationform::header("labelVertexCountHeader", frame);
    column->addWidget(labelVertexCountHeader);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    labelVertexCount = measuringform::label("labelVertexCount", frame);
    labelVertexCountValue = measuringform::label("labelVertexCountValue", frame);
    labelVertexCountValue->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    labelVertexCountValue->setText(QStringLiteral("0"));
    row->addWidget(labelVertexCount);
    row->addWidget(labelVertexCountValue);
    column->addLayout(row);
    column->addWidget(measuringform::separatorLine("frameLine", frame));
    column->addWidget(measuringform::applyCancelRow(this, tool, frame, pushButtonApply, pushButtonCancel));
    // Has to come after the labels and both buttons exist, as it sets the text of each.
    retranslateButtons();
    connect(tool, &AnnotationPathTool::verticeCountChanged, this, &AnnotationPathToolWidget::setVerticeCount);
}

void AnnotationPathToolWidget::setVerticeCount(int count)
{
    labelVertexCountValue->setText(QString::number(count));
    // Same limit as isComplete. The count excludes the floating vertex, so a single click is not
    // enough to apply.
    pushButtonApply->setEnabled(count > 1);
}

void AnnotationPathToolWidget::retranslateButtons()
{
    // Hides QObject::tr on purpose of the lookup: the texts belong to the context
    // AnnotationPathWidget, not to the class name.
    const auto tr = [](const char* s) { return QCoreApplication::translate("AnnotationPathWidget", s); };
    setWindowTitle(QStringLiteral("AnnotationPathWidget"));
    labelVertexCountHeader->setText(tr("Vertices"));
    labelVertexCount->setText(tr("Count: "));
    pushButtonApply->setText(tr("Apply"));
    pushButtonCancel->setText(tr("Cancel"));
}

#include "moc_AnnotationPathTool.cpp"
