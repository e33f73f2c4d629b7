/*
 * Relays the steps of drawing an area between the views and keeps the two things they must agree
 * on, the shape mode and the state of the working plane. A view calls in or emits, the tool emits
 * to all views, and each view changes its own copy of the figure. Several signals carry pointers
 * to data that lives only during the emit, so the connections have to be direct ones.
 */
#include "tools/measure/ManualAreaMeasurementTool.h"

#include <QCoreApplication>

#include <vtkMath.h>

#include "kernel/CRAnnotationLeaf.h"
#include "tools/measure/ManualAreaMeasurementToolViews.h"
#include "tools/measure/ManualAreaMeasurementToolWidget.h"
#include "tools/measure/MeasuringResults.h"

QString ManualAreaMeasurementToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Area");
}

// Takes the normal from the first three points only. For (0,0,0), (10,0,0) and (0,5,0) the cross
// product is (0,0,50) and the normal (0,0,1). On false, normal may be unset or already
// overwritten.
bool usableAreaPoints(AnnotationType kind, const QVector<AnnotationsData::Point>& points, double normal[3])
{
    const int n = points.size();
    // Also guarantees that points[1] and points[2] exist below; other kinds are refused.
    if (kind == PolygonArea ? n < 3 : (kind == EllipseArea || kind == RectangleArea) ? n != 4 : true)
        return false;
    for (const auto& p : points)
        if (!measuring::isFinite(p.data()))
            return false;
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = points[1][k] - points[0][k];
        v[k] = points[2][k] - points[0][k];
    }
    // Makes the limit relative to the figure's size: two sides of 100 give 10000, so a cross
    // product up to 0.00001 counts as collinear.
    const double scale = vtkMath::Norm(u) * vtkMath::Norm(v);
    vtkMath::Cross(u, v, normal);
    // Collinear (or coincident) points span no plane.
    const double length = vtkMath::Normalize(normal);
    // Written as a negation so that NaN is refused too.
    if (!(length > 1e-9 * scale) || !(length > 0))
        return false;
    return true;
}

ManualAreaMeasurementTool::ManualAreaMeasurementTool(QObject* parent) : Tool(parent)
{
    // Lets the type travel through queued connections and QVariant.
    qRegisterMetaType<krv::AreaGeometryParameters>();
}

ToolWidget* ManualAreaMeasurementTool::createWidget(QWidget* parent)
{
    return new ManualAreaMeasurementToolWidget(this, parent);
}

// The kind is tested bit by bit and the 2D bit wins, so 3 gives a 2D view.
ToolView* ManualAreaMeasurementTool::createView(int kind)
{
    if (kind & 1)
        return new ManualAreaMeasurementToolView2D(this);
    if (kind & 2)
        return new ManualAreaMeasurementToolView3D(this);
    return nullptr;
}

QList<int> ManualAreaMeasurementTool::helpLineItems()
{
    return mode == Polygon ? QList<int>{28, 30} : QList<int>{28, 29};
}

void ManualAreaMeasurementTool::setAreaMode(AreaMode newMode)
{
    if (newMode == mode)
        return;
    // Stored before the signals, so that slots asking for the mode get the new one.
    mode = newMode;
    emit statusChanged();
    emit areaModeChanged(mode);
}

// The first state is kept until a reset: after 1, a proposal with 2 still sends its normal and
// origin but leaves the state at 1.
void ManualAreaMeasurementTool::proposeWorkingPlane(const double* normal, const double* origin, int state)
{
    bool resetActor = false;
    if (planeState == 0) {
        planeState = state;
        resetActor = true;
    }
    emit workingPlaneChanged(normal, origin, resetActor);
}

void ManualAreaMeasurementTool::setAreaGeometryParameters(krv::AreaGeometryParameters parameters)
{
    emit areaGeometryParametersChanged(parameters);
}

void ManualAreaMeasurementTool::resetCurrentMeasurement()
{
    planeState = 0;
    emit resetCurrentMeasurementSignal();
}

void ManualAreaMeasurementTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    emit finishedLoading();
}

void ManualAreaMeasurementTool::setInputAnnotation(kernel::CRAnnotation* annotation)
{
    auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(annotation);
    if (!leaf)
        return;
    const AnnotationsData data = annotationsDataFromCaseRecord(*leaf);
    if (data.type != EllipseArea && data.type != RectangleArea && data.type != PolygonArea)
        return;
    // A stored figure with too few points, or points on one line, would index
    // past its list or give a plane without a normal: it is not taken.
    double normal[3];
    if (!usableAreaPoints(data.type, data.areaPoints, normal))
        return;
    // Mode first, then plane, then points: the views create the figure with the mode and plane
    // they know by then.
    setAreaMode(data.type == EllipseArea ? Ellipse : data.type == RectangleArea ? Rectangle : Polygon);
    const double* origin = data.areaPoints[0].data();
    bool resetActor = false;
    if (planeState == 0) {
        planeState = 1;
        resetActor = true;
    }
    emit workingPlaneChanged(normal, origin, resetActor);
    // Points into data, which ends with this method; the slots have to copy the coordinates.
    QList<const double*> points;
    for (const auto& p : data.areaPoints)
        points.append(p.data());
    emit predefinedActorLoaded(points);
}

// The views fill the list during the emit. If none has a complete figure it comes back empty.
QList<AnnotationsData> ManualAreaMeasurementTool::annotationData()
{
    QList<AnnotationsData> list;
    emit annotationDataRequested(&list);
    return list;
}

QList<ToolResult> ManualAreaMeasurementTool::results()
{
    QList<ToolResult> list;
    for (const AnnotationsData& data : annotationData())
        list.append(measuring::annotationResult(data));
    return list;
}

#include "moc_ManualAreaMeasurementTool.cpp"
