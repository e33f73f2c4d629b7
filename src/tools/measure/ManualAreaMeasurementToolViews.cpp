/*
 * Turns mouse events into figures for ellipse, rectangle and polygon areas, in slices and in the
 * 3D view. An event handler does not place points itself: it emits a signal, the tool sends it on
 * to every view, this one included, and the slots there change each view's own copy. The code
 * relies on these calls being synchronous, since the handlers read the changed state right after
 * an emit. A working plane must be proposed before the first point, and the 2D and 3D views differ
 * only in how they find that plane and which actor they create.
 */
#include "tools/measure/ManualAreaMeasurementToolViews.h"

#include <QApplication>

#include <QCoreApplication>

#include <vtkCamera.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderer.h>

#include "actors/BaseAreaMeasurementActor.h"
#include "actors/View2DAreaMeasurementActor.h"
#include "actors/View2DPolyDataClippingActor.h"
#include "actors/View3DAreaMeasurementActor.h"
#include "app/services/ColorManager.h"
#include "core/Vector3D.h"
#include "dataset/ImageDataset.h"
#include "tools/framework/SceneEvents.h"
#include "tools/measure/MeasuringResults.h"
#include "views/ImagePlaneWidget.h"
#include "views/ToolViewListener.h"
#include "views/View2D.h"
#include "views/View3D.h"
#include "views/vtkQtEventListener.h"
#include "vtkAddons/vtkKrvTextActor.h"

using krv::BaseAreaMeasurementActor;

namespace {

void setColors(BaseAreaMeasurementActor* figure)
{
    const QColor c = ColorManager::getAnnotationColor();
    figure->setColor(c.redF(), c.greenF(), c.blueF());
    figure->setHandleColor(ColorManager::getLighterAnnotationColor());
}

}  // namespace

// The first block of connections leads from the view to the tool, the second from the tool back to
// all views. A change made directly in an event handler would skip the other viewports.
ManualAreaMeasurementToolViewBase::ManualAreaMeasurementToolViewBase(ManualAreaMeasurementTool* tool, QObject* parent)
    : ToolView(tool, parent), areaTool(tool), areaMode(tool->areaMode())
{
    using T = ManualAreaMeasurementTool;
    using V = ManualAreaMeasurementToolViewBase;
    connect(this, &V::geometryParametersChanged, tool, &T::setAreaGeometryParameters);
    connect(this, &V::resultReady, tool, &T::resultReady);
    connect(this, &V::mousePressed, tool, &T::mousePressed);
    connect(this, &V::mouseMoved, tool, &T::mouseMoved);
    connect(this, &V::pointPicked, tool, &T::pointPicked);
    connect(this, &V::polygonPlacementFinished, tool, &T::polygonPlacementFinished);
    connect(this, &V::linePlacementForced, tool, &T::linePlacementForced);
    connect(this, &V::fixedShapeForced, tool, &T::fixedShapeForced);

    // One signal serves a first point, a later one and the dropping of a dragged handle; setPoint
    // tells them apart by its state.
    connect(tool, &T::mousePressed, this, &V::setPoint);
    connect(tool, &T::mouseMoved, this, &V::previewPoint);
    connect(tool, &T::pointPicked, this, &V::setPickedPoint);
    connect(tool, &T::workingPlaneChanged, this, &V::setWorkingPlane);
    connect(tool, &T::polygonPlacementFinished, this, &V::finishPolygonPlacement);
    connect(tool, &T::linePlacementForced, this, &V::forceLinePlacement);
    connect(tool, &T::fixedShapeForced, this, &V::forceFixedShape);
    connect(tool, &T::predefinedActorLoaded, this, &V::createActorFromPredefinedPoints);
    connect(tool, &T::resetCurrentMeasurementSignal, this, &V::resetCurrentFigure);
    connect(tool, &T::newMeasurementRequested, this, &V::finishCurrentMeasurement);
    connect(tool, &T::areaModeChanged, this, &V::setAreaMode);
    connect(tool, &Tool::annotationColorChanged, this, &V::updateAreaColor);
    connect(tool, &T::annotationTextChanged, this, &V::showActorText);
    // Every view holds the same figures; the first to answer reports them,
    // so a layout without a 3D view still keeps its measurements.
    connect(tool, &T::annotationDataRequested, this, &V::fillAnnotationDataList);
    if (viewListener() && viewListener()->listener())
        viewListener()->listener()->SetPriority(0.91f);
}

ManualAreaMeasurementToolViewBase::~ManualAreaMeasurementToolViewBase()
{
    // The figures leave the viewport while this view still holds them: the
    // base class's own removal comes after they are released and would
    // hand the viewport actors that are gone.
    if (currentFigure)
        removeActor(currentFigure);
    for (const auto& figure : finishedFigures)
        removeActor(figure);
}

// A rectangle or ellipse being drawn may already have its four points, so the count alone is not
// enough while placing. A handle being dragged does not matter here; callers who care test
// pickedIndex.
bool ManualAreaMeasurementToolViewBase::figureComplete() const
{
    if (!currentFigure || placing)
        return false;
    if (currentFigure->areaType() == BaseAreaMeasurementActor::Polygon)
        return currentFigure->placementFinished();
    return currentFigure->numberOfPoints() >= 4;
}

// Called for a working plane as well as for a point, whichever comes first. The figure takes the
// shape mode valid at this moment.
void ManualAreaMeasurementToolViewBase::ensureFigure()
{
    if (currentFigure)
        return;
    currentFigure = createActor();
    addActor(currentFigure, 1);
    currentFigure->setAreaType(areaMode);
    setColors(currentFigure);
    currentFigure->setFontSize(14);
}

// Without a figure it reports default parameters. Each view runs this for a relayed step, so the
// tool's signal comes once per view.
void ManualAreaMeasurementToolViewBase::updateMeasurement()
{
    const krv::AreaGeometryParameters parameters =
        currentFigure ? currentFigure->geometryParameters() : krv::AreaGeometryParameters();
    updateText(parameters);
    emit geometryParametersChanged(parameters);
}

// With flags 3, an area of 12.5 and a perimeter of 15 the label reads "12.500 mm²" and below it
// "15.000 mm". Values of 0 are left out, so a figure just begun has no label.
void ManualAreaMeasurementToolViewBase::updateText(const krv::AreaGeometryParameters& parameters)
{
    if (!currentFigure)
        return;
    QString text;
    if ((textFlags & 1) && parameters.area != 0)
        text = QString::number(parameters.area, 'f', 3) +
               QCoreApplication::translate("ManualAreaMeasurementToolViewBase", " mm²");
    if ((textFlags & 2) && parameters.perimeter != 0) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::number(parameters.perimeter, 'f', 3) +
                QCoreApplication::translate("ManualAreaMeasurementToolViewBase", " mm");
    }
    // UTF-8 keeps the superscript two; fillAnnotationDataList decodes the text the same way.
    currentFigure->setText(text.toUtf8().toStdString());
}

// Needs Shift with the left button. Shift and Ctrl together end a polygon, or drag a handle of a
// complete ellipse or rectangle with line placement on. Otherwise the press grabs a handle if one
// is hit, and places a point if not.
void ManualAreaMeasurementToolViewBase::scenePressEvent(krv::SceneMouseEvent* event)
{
    // Ignored until something is done with it, so that a press without effect is left for others
    // to handle.
    event->ignore();
    if (event->button() != Qt::LeftButton)
        return;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (shift && control) {
        if (!currentFigure)
            return;
        if (currentFigure->areaType() == BaseAreaMeasurementActor::Polygon) {
            emit polygonPlacementFinished();
            event->accept();
            return;
        }
        if (!figureComplete())
            return;
        emit linePlacementForced(true);
    } else if (!shift) {
        return;
    }
    if (!viewport() || !viewport()->mainRenderer())
        return;
    double position[3];
    if (!measuring::pickMeasuringPoint(this, event, position))
        return;
    // Handles can be grabbed only when nothing is being placed or dragged; during placing each
    // press is a new point.
    if (currentFigure && !placing && pickedIndex == -1) {
        bool onOutline = false;
        pickedIndex = currentFigure->pickControlPoint(viewport()->mainRenderer(), position, onOutline);
        if (onOutline)
            emit fixedShapeForced(true);
        if (pickedIndex != -1) {
            const double* p = currentFigure->point(pickedIndex);
            // Keeps the handle from jumping to the mouse. A handle at x = 10 grabbed at 10.4 gives
            // -0.4, and with the mouse at 15.4 it lands on 15.
            const double offset[3] = {p[0] - position[0], p[1] - position[1], p[2] - position[2]};
            // No result while a handle is in the hand; setPoint reports it ready again on release.
            emit resultReady(false);
            emit pointPicked(pickedIndex, offset);
            event->accept();
            return;
        }
        if (control || figureComplete())
            return;  // a complete figure ignores clicks away from it
    }
    // A plane taken from a slice stays fixed, any other is proposed again for each point. This
    // comes before mousePressed because the figure needs its plane when the point is added.
    if (areaTool->workingPlaneState() == 1 || proposeWorkingPlane(position)) {
        // Worked out before the emit, since setPoint runs inside it and changes both placing and
        // the number of points.
        const bool starting = !placing && (!currentFigure || currentFigure->numberOfPoints() == 0);
        emit mousePressed(position);
        // Only a press that began an ellipse or rectangle can turn into drawing with the button
        // held; polygons are set click by click.
        drawing = starting && placing && currentFigure &&
                  currentFigure->areaType() != BaseAreaMeasurementActor::Polygon;
        carried = false;
        drawnFrom = event->pos();
        event->accept();
    }
}

// Ends either a figure drawn with the button held or the dragging of a handle; after a plain click
// there is nothing to do.
void ManualAreaMeasurementToolViewBase::sceneReleaseEvent(krv::SceneMouseEvent* event)
{
    event->ignore();
    const bool drawn = drawing && carried && placing && currentFigure && pickedIndex == -1;
    // Cleared on every release, so a later one cannot end the same drawing twice.
    drawing = carried = false;
    if (drawn) {
        // The figure was drawn with the button held: it ends here. A click
        // (released where it was pressed) leaves it following the mouse.
        double position[3];
        // If no position is found, the figure stays in placing and the next press ends it.
        if (measuring::pickMeasuringPoint(this, event, position)) {
            emit mousePressed(position);
            event->accept();
        }
        return;
    }
    if (!currentFigure || pickedIndex == -1)
        return;
    double position[3];
    if (!measuring::pickMeasuringPoint(this, event, position)) {
        // Released beside the volume: the point stays where it was dragged.
        const double* p = currentFigure->point(pickedIndex);
        // setPoint adds the offset again, so it is taken off here: 15 with an offset of -0.4 goes
        // out as 15.4 and comes back as 15.
        for (int k = 0; k < 3; ++k)
            position[k] = p[k] - pickedOffset[std::size_t(k)];
    }
    emit mousePressed(position);
    // Switched off after the drop, so that the final position still obeys the same constraint as
    // the drag.
    emit linePlacementForced(false);
    emit fixedShapeForced(false);
    event->accept();
}

// The distance is the sum of both axes: with a limit of 10, a move by (4, 5) is still a click and
// one by (6, 5) a drag. The event stays ignored throughout, so others can use it too.
void ManualAreaMeasurementToolViewBase::sceneMoveEvent(krv::SceneMouseEvent* event)
{
    event->ignore();
    // A hand that shakes a pixel or two while clicking has not dragged.
    if (drawing && (event->buttons() & Qt::LeftButton) &&
        (event->pos() - drawnFrom).manhattanLength() >= QApplication::startDragDistance())
        carried = true;
    if (!placing && pickedIndex == -1)
        return;
    double position[3];
    if (!measuring::pickMeasuringPoint(this, event, position))
        return;
    // A free plane follows the mouse on each move; one taken from a slice is left alone.
    if (areaTool->workingPlaneState() != 1)
        proposeWorkingPlane(position);
    emit mouseMoved(position);
}

// Runs in every view for each relayed press. Depending on the state it adds a polygon vertex, ends
// an ellipse or rectangle, starts a figure or drops a handle; a press that fits none of these
// changes no figure.
void ManualAreaMeasurementToolViewBase::setPoint(const double* position)
{
    if (!position || !measuring::isFinite(position))
        return;
    ensureFigure();
    // The offset is zero except while a handle is dragged.
    const double p[3] = {position[0] + pickedOffset[0], position[1] + pickedOffset[1], position[2] + pickedOffset[2]};
    // Counted here and not in the event handler, so that all views have the same number; the 3D
    // view uses it to decide whether its plane may still turn.
    ++clickCount;
    const bool polygon = currentFigure->areaType() == BaseAreaMeasurementActor::Polygon;
    if (placing) {
        if (polygon) {
            // The last vertex of an open polygon follows the mouse. A click fixes it and adds a
            // new one at the same place: A, A after the first click becomes A, B, B after a click
            // at B.
            if (currentFigure->numberOfPoints() > 0)
                currentFigure->setPoint(currentFigure->numberOfPoints() - 1, p);
            currentFigure->addPoint(p[0], p[1], p[2]);
        } else {
            placeSecondPoint(p);
            currentFigure->finishPlacement();
            placing = false;
            emit resultReady(true);
        }
    } else if (currentFigure->numberOfPoints() == 0) {
        // The first point is followed at once by a second, which then moves with the mouse.
        placing = true;
        currentFigure->addPoint(p[0], p[1], p[2]);
        emit resultReady(false);
        if (polygon)
            currentFigure->addPoint(p[0], p[1], p[2]);
        else
            placeSecondPoint(p);
    } else if (pickedIndex != -1) {
        emit resultReady(true);
        currentFigure->setPoint(pickedIndex, p);
        // Index and offset go together: an offset left behind would shift the next point placed.
        pickedIndex = -1;
        pickedOffset = {{0, 0, 0}};
    } else {
        return;
    }
    updateMeasurement();
    updateView();
}

void ManualAreaMeasurementToolViewBase::placeSecondPoint(const double* p)
{
    // A rectangle is drawn from corner to corner, as in every drawing
    // program; an ellipse's second point ends its first diameter.
    if (currentFigure->areaType() == BaseAreaMeasurementActor::Rectangle)
        currentFigure->spanRectangle(p);
    else
        currentFigure->setPoint(1, p);
}

// Moves the same points as setPoint would but changes neither the state nor the click count, so it
// can run for every mouse move.
void ManualAreaMeasurementToolViewBase::previewPoint(const double* position)
{
    if (!currentFigure || !position || !measuring::isFinite(position))
        return;
    const double p[3] = {position[0] + pickedOffset[0], position[1] + pickedOffset[1], position[2] + pickedOffset[2]};
    if (placing) {
        if (currentFigure->areaType() != BaseAreaMeasurementActor::Polygon)
            placeSecondPoint(p);
        else if (currentFigure->numberOfPoints() > 0)
            currentFigure->setPoint(currentFigure->numberOfPoints() - 1, p);
    } else if (pickedIndex != -1) {
        currentFigure->setPoint(pickedIndex, p);
    }
    updateMeasurement();
    updateView();
}

// Sent to every view, so that all of them move the same handle by the same offset, whichever
// viewport it was grabbed in.
void ManualAreaMeasurementToolViewBase::setPickedPoint(int index, const double* pickedDistance)
{
    pickedIndex = index;
    pickedOffset = pickedDistance ? measuring::toPoint(pickedDistance) : measuring::Point{{0, 0, 0}};
}

void ManualAreaMeasurementToolViewBase::forceLinePlacement(bool enabled)
{
    if (currentFigure)
        currentFigure->setLinePlacement(enabled);
}

void ManualAreaMeasurementToolViewBase::forceFixedShape(bool enabled)
{
    if (currentFigure)
        currentFigure->setFixedShape(enabled);
}

// While the polygon is being drawn, the count includes the vertex that follows the mouse, which
// finishPlacement drops.
void ManualAreaMeasurementToolViewBase::finishPolygonPlacement()
{
    if (areaMode != ManualAreaMeasurementTool::Polygon || !currentFigure || currentFigure->numberOfPoints() <= 2)
        return;
    placing = false;
    currentFigure->finishPlacement();
    updateMeasurement();
    updateView();
    emit resultReady(true);
}

// A complete figure goes to the finished ones and stays visible, since its actor is not removed;
// an incomplete one, or one with a handle being dragged, is discarded. Either way the next press
// starts a new figure.
void ManualAreaMeasurementToolViewBase::finishCurrentMeasurement()
{
    if (figureComplete() && pickedIndex == -1) {
        emit resultReady(true);
        finishedFigures.append(currentFigure);
        currentFigure = nullptr;
        clickCount = 0;
    } else {
        resetCurrentFigure();
    }
    updateView();
}

// Clears the state of placing and dragging even when there is no figure. Finished figures stay,
// and as they can still be kept, the result is withdrawn only when there are none.
void ManualAreaMeasurementToolViewBase::resetCurrentFigure()
{
    pickedIndex = -1;
    clickCount = 0;
    placing = false;
    pickedOffset = {{0, 0, 0}};
    if (currentFigure) {
        removeActor(currentFigure);
        currentFigure = nullptr;
        updateView();
        if (finishedFigures.isEmpty())
            emit resultReady(false);
    }
}

// Changes the current figure in place. Finished ones keep their shape, which is why
// fillAnnotationDataList asks each actor for its type and not areaMode.
void ManualAreaMeasurementToolViewBase::setAreaMode(ManualAreaMeasurementTool::AreaMode mode)
{
    if (mode == areaMode)
        return;
    areaMode = mode;
    if (currentFigure)
        currentFigure->setAreaType(mode);
}

// Finished figures keep the colour they had.
void ManualAreaMeasurementToolViewBase::updateAreaColor()
{
    if (currentFigure)
        setColors(currentFigure);
}

void ManualAreaMeasurementToolViewBase::showActorText(ManualAreaMeasurementTool::MeasurementTextFlags text)
{
    if (text == textFlags)
        return;
    // Stored even without a figure, so the next one starts with the right text.
    textFlags = text;
    if (currentFigure)
        updateText(currentFigure->geometryParameters());
    updateView();
}

// May create the figure before it has a point, so a current figure can be empty; the press handler
// and setPoint therefore test the number of points too.
void ManualAreaMeasurementToolViewBase::setWorkingPlane(const double* normal, const double* origin, bool resetActor)
{
    if (!normal || !origin)
        return;
    ensureFigure();
    currentFigure->setPlane(normal, origin, resetActor);
}

// Expects the tool to have set shape mode and plane before. It adds to the current figure and does
// not empty it first.
void ManualAreaMeasurementToolViewBase::createActorFromPredefinedPoints(QList<const double*> points)
{
    ensureFigure();
    const bool polygon = currentFigure->areaType() == BaseAreaMeasurementActor::Polygon;
    if (points.isEmpty() || (!polygon && points.size() < 4))
        return;
    // Both constraints are off while the stored points go in, so that each stays exactly where it
    // was saved; they come back on below for later editing.
    currentFigure->setKeepAxesPerpendicular(false);
    currentFigure->setProjectToPlane(false);
    if (polygon) {
        for (const double* p : points)
            currentFigure->addPoint(p[0], p[1], p[2]);
        // Closed at once: finishing drops the last point (the one that would
        // follow the mouse), so it goes in twice and no stored vertex is lost.
        const double* last = points.back();
        // Stored vertices A, B, C go in as A, B, C, C and remain as A, B, C.
        currentFigure->addPoint(last[0], last[1], last[2]);
        currentFigure->finishPlacement();
    } else {
        currentFigure->addPoint(points[0][0], points[0][1], points[0][2]);
        for (int i = 1; i < 4; ++i)
            currentFigure->setPoint(i, points[i]);
        currentFigure->finishPlacement();
    }
    currentFigure->setKeepAxesPerpendicular(true);
    currentFigure->setProjectToPlane(true);
    currentFigure->SetVisibility(1);
    updateMeasurement();
    updateView();
    if (figureComplete())
        emit resultReady(true);
}

// A view without a complete figure adds nothing, so the next view can still answer. Finished
// figures come first, in the order they were made, and the current one last.
void ManualAreaMeasurementToolViewBase::fillAnnotationDataList(QList<AnnotationsData>* dataList)
{
    if (!dataList || !dataList->isEmpty())
        return;
    QList<BaseAreaMeasurementActor*> figures;
    for (const auto& f : finishedFigures)
        figures.append(f);
    if (figureComplete())
        figures.append(currentFigure);
    for (BaseAreaMeasurementActor* f : figures) {
        AnnotationsData data;
        switch (f->areaType()) {
        case BaseAreaMeasurementActor::Ellipse:
            data.type = EllipseArea;
            data.name = QCoreApplication::translate("ManualAreaMeasurementToolViewBase", "Ellipse");
            break;
        case BaseAreaMeasurementActor::Rectangle:
            data.type = RectangleArea;
            data.name = QCoreApplication::translate("ManualAreaMeasurementToolViewBase", "Rectangle");
            break;
        case BaseAreaMeasurementActor::Polygon:
            data.type = PolygonArea;
            data.name = QCoreApplication::translate("ManualAreaMeasurementToolViewBase", "Polygon");
            break;
        default:
            data.type = NoAnnotation;
        }
        for (int i = 0; i < f->numberOfPoints(); ++i)
            data.areaPoints.append(measuring::toPoint(f->point(i)));
        data.text = QString::fromStdString(f->text());
        // The same size as ensureFigure gives the figure on screen.
        data.textSize = 14;
        data.nameFromText = false;
        data.viewports = {{true, true, true, true}};
        dataList->append(data);
    }
}

// ---------------------------------------------------------------------------

vtkSmartPointer<BaseAreaMeasurementActor> ManualAreaMeasurementToolView2D::createActor()
{
    return vtkSmartPointer<krv::View2DAreaMeasurementActor>::New();
}

// The position is not needed: the slice shown gives the whole plane, reported as state 1. On false
// the press places no point.
bool ManualAreaMeasurementToolView2D::proposeWorkingPlane(const double*)
{
    auto* view = viewport() ? dynamic_cast<krv::View2D*>(viewport()->view()) : nullptr;
    if (!view)
        return false;
    vorl::WorldCoordinates origin;
    vorl::Vector3D normal;
    view->slicePlane(origin, normal);
    double n[3] = {normal[0], normal[1], normal[2]};
    // Normalize returns the former length, so the negated test refuses a zero normal as well as
    // NaN.
    if (!(vtkMath::Normalize(n) > 0))
        return false;
    const double o[3] = {origin[0], origin[1], origin[2]};
    areaTool->proposeWorkingPlane(n, o, 1);
    return true;
}

ManualAreaMeasurementToolView3D::ManualAreaMeasurementToolView3D(ManualAreaMeasurementTool* tool, QObject* parent)
    : ManualAreaMeasurementToolViewBase(tool, parent)
{
}

// The limit for the handles grows with the dataset: dimensions of 512, 512 and 506 average 510,
// and 510 / 85 gives 6. Without a dataset the actor keeps its own limit.
vtkSmartPointer<BaseAreaMeasurementActor> ManualAreaMeasurementToolView3D::createActor()
{
    auto actor = vtkSmartPointer<krv::View3DAreaMeasurementActor>::New();
    if (const vorl::ImageDataset* dataset = areaTool->getInputDataset()) {
        const std::size_t* dims = dataset->dimensions();
        actor->setMaxHandleSize(double(dims[0] + dims[1] + dims[2]) / 3.0 / 85.0);
    }
    return actor;
}

// Prefers an image plane close to the position, which gives a fixed plane (state 1). Otherwise it
// builds a free one (state 2) from the camera, which can turn until the second point is set.
bool ManualAreaMeasurementToolView3D::proposeWorkingPlane(const double* position)
{
    auto* view = viewport() ? dynamic_cast<krv::View3D*>(viewport()->view()) : nullptr;
    vtkRenderer* renderer = viewport() ? viewport()->mainRenderer() : nullptr;
    if (!view || !renderer || !areaTool->getInputDataset())
        return false;
    double normal[3], origin[3] = {position[0], position[1], position[2]};
    int state = 2;
    if (krv::ImagePlaneWidget* plane = view->nearestPlaneWidget(position, 1.1)) {
        // The widget's plane lives in the dataset frame; its matrix takes it
        // into the world.
        double o[4], n[4];
        plane->GetOrigin(o);
        plane->GetNormal(n);
        // The fourth coordinate decides whether the matrix moves the vector: 1 for the origin,
        // which is shifted as well, 0 for the normal, which only takes on the new direction.
        o[3] = 1;
        n[3] = 0;
        if (vtkMatrix4x4* m = plane->planeToWorldMatrix()) {
            m->MultiplyPoint(o, o);
            m->MultiplyPoint(n, n);
        }
        std::copy(o, o + 3, origin);
        std::copy(n, n + 3, normal);
        state = 1;
    } else {
        // For the first point the plane simply faces the camera.
        double v[3];
        renderer->GetActiveCamera()->GetDirectionOfProjection(v);
        std::copy(v, v + 3, normal);
        if (clickCount == 1 && currentFigure && currentFigure->numberOfPoints() > 0) {
            // The plane holds the line from the first point to the mouse and
            // faces the camera as far as it can.
            const double* p0 = currentFigure->point(0);
            const double d[3] = {p0[0] - position[0], p0[1] - position[1], p0[2] - position[2]};
            double c[3], n[3];
            // With d = (10,0,0) and v = (0.6,0,-0.8), c is (0,8,0) and n is (0,0,-80), or (0,0,-1)
            // once normalized: the part of the view direction that is perpendicular to the line.
            vtkMath::Cross(d, v, c);
            vtkMath::Cross(c, d, n);
            // Zero when the mouse is on the first point or the line runs along the view direction;
            // the camera's direction then stays in use.
            if (vtkMath::Norm(n) > 0)
                std::copy(n, n + 3, normal);
        } else if (clickCount > 1) {
            // The plane is settled after the second click. True without a new proposal lets
            // further points be placed on it.
            return true;
        }
    }
    if (!(vtkMath::Normalize(normal) > 0))
        return false;
    areaTool->proposeWorkingPlane(normal, origin, state);
    return true;
}

#include "moc_ManualAreaMeasurementToolViews.cpp"
