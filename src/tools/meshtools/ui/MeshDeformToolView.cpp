/*
 * Shows the deform tool in one viewport and turns mouse events into calls on MeshDeformTool. The
 * tool answers an edit with updateDataView, which rebuilds the mesh actor in 3D and recuts the
 * contours in 2D. Hovering only previews the handle, a Shift press fixes it and starts the
 * deformation, moves drag it and the release finishes it. contourIds ties the 2D side together:
 * update2DContour fills it, and picking and drag redraws read it.
 */
#include "tools/meshtools/ui/MeshDeformToolView.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QWheelEvent>
#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include "app/services/ColorManager.h"
#include "dataset/ImageDataset.h"
#include "tools/framework/SceneEvents.h"
#include "tools/manual/ui/CurveSegmentationToolCurve.h"
#include "tools/meshtools/ui/MeshDeformTool.h"
#include "tools/meshtools/ui/MeshToolInput.h"

// viewChanged does not lead to update2DContour directly. It goes through the tool, whose
// viewUpdate reaches this view and the other ones alike.
MeshDeformToolView::MeshDeformToolView(MeshDeformTool* tool)
    : ToolView(tool), deformTool(tool), line(vtkSmartPointer<vtkActor>::New()),
      points(vtkSmartPointer<vtkActor>::New()),
      circle(new CurveSegmentationToolCurve)
{
    connect(tool, &MeshDeformTool::updateDataView, this, &MeshDeformToolView::addDataActor);
    connect(this, &MeshDeformToolView::viewChanged, tool, &MeshDeformTool::updateViews);
    connect(tool, &MeshDeformTool::viewUpdate, this, &MeshDeformToolView::update2DContour);
    connect(this, &MeshDeformToolView::smoothRadiusChanged, tool, &MeshDeformTool::setSmoothingRadius);
    connect(tool, &Tool::annotationColorChanged, this, &MeshDeformToolView::updateMeshColor);
}

// The curves and the circle are plain owning pointers. Their actors leave the viewport before the
// objects are deleted, because actor() has to be asked of a living curve.
MeshDeformToolView::~MeshDeformToolView()
{
    releaseMesh();
    for (vtkActor* a : {line.Get(), points.Get()})
        removeActor(a);
    removeActor(circle->actor());
    for (CurveSegmentationToolCurve* c : curves) {
        removeActor(c->actor());
        delete c;
    }
    delete circle;
}

bool MeshDeformToolView::is3D() const
{
    return viewport() && viewport()->viewType() == 2;
}

bool MeshDeformToolView::is2D() const
{
    return viewport() && viewport()->viewType() == 1;
}

// Without a viewport this gives 3, one past the valid axes 0 to 2. Callers test for axis > 2
// before they use it as an index.
int MeshDeformToolView::sliceAxis() const
{
    return viewport() ? previousAxisIndex(viewport()->perspective()) : 3;
}

// The slice plane is taken through the tool's current position. Without an image dataset there is
// no such point, so no contour or slice handle is drawn.
bool MeshDeformToolView::slicePoint(double out[3]) const
{
    const vorl::ImageDataset* ds = deformTool->getInputDataset();
    if (!ds)
        return false;
    const vorl::WorldCoordinates w = ds->worldEmbedding.voxelToWorld(deformTool->getCurrentPosition());
    for (int i = 0; i < 3; ++i)
        out[i] = w[i];
    return true;
}

// addDataActor runs again on each drag move, while line, points and circle stay the same actors,
// so they must not be added twice.
void MeshDeformToolView::addOnce(vtkProp* prop, int layer)
{
    if (!hasActor(prop))
        addActor(prop, layer);
}

void MeshDeformToolView::releaseMesh()
{
    mapper = nullptr;
    if (actor) {
        removeActor(actor);
        actor = nullptr;
    }
}

// Runs after loading, on each handle move and after smoothing. In 3D it replaces the mesh actor
// each time, so a pointer from meshActor() must not be kept across an edit.
void MeshDeformToolView::addDataActor(vtkPolyData* m_tempdata)
{
    if (is3D()) {
        releaseMesh();
        mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
        mapper->SetInputData(m_tempdata);
        drawInFrontOfItsMesh(mapper);
        actor = vtkSmartPointer<vtkActor>::New();
        actor->SetMapper(mapper);
        // Has to follow the assignment of actor: updateMeshColor returns at once without one, and
        // the new actor would keep its default colour.
        updateMeshColor();
        addActor(actor, 0);
        addOnce(line, 0);
        addOnce(points, 0);
        updateView();
    } else if (is2D()) {
        addOnce(line, 1);
        addOnce(points, 1);
        addOnce(circle->actor(), 1);
    }
    update2DContour();
}

void MeshDeformToolView::updateMeshColor()
{
    if (!actor)
        return;
    const QColor c = ColorManager::getAnnotationColor();
    actor->GetProperty()->SetColor(c.redF(), c.greenF(), c.blueF());
}

// Cuts the mesh anew and fits the number of curves to the loops, keeping those it can reuse. With
// 3 curves and 1 loop, two are removed and deleted; with 1 curve and 3 loops, two green ones are
// added.
void MeshDeformToolView::update2DContour()
{
    if (!is2D())
        return;
    const int axis = sliceAxis();
    double p[3];
    if (axis > 2 || !slicePoint(p))
        return;
    const auto loops = deformTool->sliceContours(vorl::WorldCoordinates(p[0], p[1], p[2], 0), axis, contourIds);
    bool changed = false;
    while (curves.size() > loops.size()) {
        removeActor(curves.back()->actor());
        delete curves.back();
        curves.pop_back();
        changed = true;
    }
    while (curves.size() < loops.size()) {
        auto* c = new CurveSegmentationToolCurve;
        c->actor()->setColor(0, 1, 0);
        curves.push_back(c);
        addActor(c->actor(), 1);
        changed = true;
    }
    if (changed)
        updateView();
    redrawCurves(loops);
}

void MeshDeformToolView::redrawCurves(const std::vector<std::vector<vorl::WorldCoordinates>>& loops)
{
    const int axis = sliceAxis();
    double s[3];
    if (axis > 2 || !slicePoint(s))
        return;
    for (size_t i = 0; i < loops.size() && i < curves.size(); ++i) {
        CurveSegmentationToolCurve* c = curves[i];
        c->clear();
        for (const vorl::WorldCoordinates& w : loops[i]) {
            double q[3] = {w[0], w[1], w[2]};
            // The points are pressed onto the slice plane. During a drag they are vertex
            // positions, which may lie beside it.
            q[axis] = s[axis];
            c->addPoint(q[0], q[1], q[2], false);
        }
        c->close();
    }
}

// picked is filled from the mouse position before the search. In 2D only vertices in contourIds
// can be found, so the search depends on the last update2DContour.
bool MeshDeformToolView::vertexUnder(krv::SceneMouseEvent* e, double picked[3], vtkIdType& vertex)
{
    pickPosition(e, picked, pickParameters);
    if (is3D())
        return deformTool->findClosestVertex(picked, vertex);
    if (is2D())
        return deformTool->findClosestContourVertex(picked, contourIds, vertex);
    return false;
}

// The line reaches one radius to either side of the vertex. With r = 5, a vertex at z = 10 and the
// normal (0, 0, 1) it runs from z = 5 to z = 15.
void MeshDeformToolView::showHandleLine(vtkIdType vertex)
{
    double p[3], n[3];
    deformTool->vertexPointAndNormal(vertex, p, n);
    const double r = deformTool->smoothingRadius();
    vtkNew<vtkLineSource> source;
    source->SetPoint1(p[0] - r * n[0], p[1] - r * n[1], p[2] - r * n[2]);
    source->SetPoint2(p[0] + r * n[0], p[1] + r * n[1], p[2] + r * n[2]);
    vtkNew<vtkPolyDataMapper> m;
    // The connection keeps the line source alive after the local vtkNew is gone, and SetMapper
    // does the same for the mapper.
    m->SetInputConnection(source->GetOutputPort());
    line->SetMapper(m);
    line->SetVisibility(1);
    line->GetProperty()->SetColor(1, 0, 0);
}

void MeshDeformToolView::showHandleInSlice(vtkIdType vertex)
{
    const int a = sliceAxis();
    double s[3];
    if (a > 2 || !slicePoint(s))
        return;
    double p[3], n[3];
    deformTool->vertexPointAndNormal(vertex, p, n);
    p[a] = s[a];
    // Only the part of the normal within the slice is kept and brought back to length 1: on axis
    // 2, (0.6, 0, 0.8) becomes (0.6, 0, 0) and then (1, 0, 0). A normal straight out of the slice
    // leaves a zero vector, and the line shrinks to a point.
    n[a] = 0;
    vtkMath::Normalize(n);
    const double r = deformTool->smoothingRadius();
    vtkNew<vtkLineSource> source;
    source->SetPoint1(p[0] - r * n[0], p[1] - r * n[1], p[2] - r * n[2]);
    source->SetPoint2(p[0] + r * n[0], p[1] + r * n[1], p[2] + r * n[2]);
    vtkNew<vtkPolyDataMapper> m;
    m->SetInputConnection(source->GetOutputPort());
    line->SetMapper(m);
    line->SetVisibility(1);
    line->GetProperty()->SetColor(1, 0, 0);

    // The in-plane axes the circle is drawn in.
    static const int inPlane[3][2] = {{2, 1}, {0, 2}, {0, 1}};
    circle->clear();
    for (int i = 0; i < 16; ++i) {
        // 16 points in steps of 22.5 degrees. On axis 2, i = 0 lies at y + r and i = 4 at x + r.
        // The last point stops one step short of the first, and close() joins them.
        const double theta = i * 6.2831853072 / 16;
        double q[3] = {p[0], p[1], p[2]};
        q[inPlane[a][0]] += r * std::sin(theta);
        q[inPlane[a][1]] += r * std::cos(theta);
        circle->addPoint(q[0], q[1], q[2], true);
    }
    circle->close();
    circle->curve().setMode(orv::Curve::BSpline);
    circle->refreshActor();
}

// Copies the positions into a point cloud of its own, so the dots stay where they were when the
// mesh moves on. Each point gets a vertex cell, since VTK draws no points of a vtkPolyData that
// belong to no cell.
void MeshDeformToolView::showRegionPoints(const std::vector<int>& ids)
{
    vtkPolyData* mesh = mapper ? vtkPolyData::SafeDownCast(mapper->GetInput()) : deformTool->workingPolyData();
    if (!mesh)
        return;
    vtkNew<vtkPoints> pts;
    vtkNew<vtkCellArray> verts;
    for (int id : ids) {
        const vtkIdType k = pts->InsertNextPoint(mesh->GetPoint(id));
        verts->InsertNextCell(1, &k);
    }
    vtkNew<vtkPolyData> cloud;
    cloud->SetPoints(pts);
    cloud->SetVerts(verts);
    vtkNew<vtkPolyDataMapper> m;
    m->SetInputData(cloud);
    points->SetMapper(m);
    points->GetProperty()->SetPointSize(1.0);
    points->GetProperty()->SetColor(0, 0, 1);
}

void MeshDeformToolView::scenePressEvent(krv::SceneMouseEvent* e)
{
    if (!(e->modifiers() & Qt::ShiftModifier) || !deformTool->workingPolyData())
        return;
    double picked[3];
    vtkIdType vertex = -1;
    if (e->button() == Qt::LeftButton) {
        // A press that meets no vertex leaves dragging false, so the moves and the release after
        // it don't touch the mesh.
        dragging = vertexUnder(e, picked, vertex);
        if (!dragging)
            return;
        handle = vertex;
        // vertexUnder succeeds only in a 3D or 2D viewport, so the else branch is sure to be 2D.
        if (is3D())
            showHandleLine(handle);
        else
            showHandleInSlice(handle);
        // Must come before the first moveHandle, which the tool ignores as long as no handle is
        // set.
        region = deformTool->beginDeformation(handle);
        if (is3D())
            showRegionPoints(region);
        updateView();
    } else if (e->button() == Qt::RightButton) {
        if (vertexUnder(e, picked, vertex))
            deformTool->smoothRegion(vertex);
    }
}

void MeshDeformToolView::sceneReleaseEvent(krv::SceneMouseEvent*)
{
    if (dragging)
        deformTool->finishDeformation();
    dragging = false;
}

// Moves the handle to the point on its normal line that is nearest to the ray under the mouse, so
// a 3D drag can only push or pull along the normal.
void MeshDeformToolView::dragAlongNormal(krv::SceneMouseEvent* e)
{
    vtkRenderer* r = viewport() ? viewport()->mainRenderer() : nullptr;
    if (!r)
        return;
    double display[2];
    e->displayPosition(display);
    double p0[4], p1[4];
    // Depth 0 and depth 1 give the ray's points on the near and far clipping planes. The world
    // points are homogeneous, so they need dividing by their fourth value, which must not be 0.
    r->SetDisplayPoint(display[0], display[1], 0.0);
    r->DisplayToWorld();
    r->GetWorldPoint(p0);
    r->SetDisplayPoint(display[0], display[1], 1.0);
    r->DisplayToWorld();
    r->GetWorldPoint(p1);
    if (p0[3] == 0.0 || p1[3] == 0.0)
        return;
    double d[3];
    for (int i = 0; i < 3; ++i) {
        p0[i] /= p0[3];
        p1[i] /= p1[3];
        d[i] = p1[i] - p0[i];
    }
    double p[3], n[3];
    deformTool->vertexPointAndNormal(handle, p, n);
    double dn[3], w[3];
    // w is perpendicular to the ray and lies in the plane of ray and normal, so the position along
    // the ray drops out of the equation for t. Example: d = (0, 0, 1), n = (1, 0, 0), p = 0 and p0
    // = (3, 2, -5) give w = (1, 0, 0), t = 3 and the target (3, 0, 0).
    vtkMath::Cross(d, n, dn);
    vtkMath::Cross(dn, d, w);
    // Equals the squared length of d x n, so it falls to 0 as the ray turns parallel to the
    // normal.
    const double nw = vtkMath::Dot(n, w);
    // A ray along the normal has no nearest point on the normal line: the
    // handle stays where it is.
    if (std::abs(nw) < 1e-12 * vtkMath::Norm(d) * vtkMath::Norm(d) * vtkMath::Norm(d))
        return;
    const double diff[3] = {p0[0] - p[0], p0[1] - p[1], p0[2] - p[2]};
    const double t = vtkMath::Dot(diff, w) / nw;
    const double target[3] = {p[0] + t * n[0], p[1] + t * n[1], p[2] + t * n[2]};
    deformTool->moveHandle(target);
}

// Hovering needs no Shift key and changes nothing in the mesh; it shows which vertex, and in 3D
// which region, a press would take.
void MeshDeformToolView::sceneMoveEvent(krv::SceneMouseEvent* e)
{
    if (!deformTool->workingPolyData())
        return;
    double picked[3];
    vtkIdType vertex = -1;
    if (is3D()) {
        if (dragging) {
            dragAlongNormal(e);
        } else if (vertexUnder(e, picked, vertex)) {
            showHandleLine(vertex);
            showRegionPoints(deformTool->computeRegion(vertex));
        }
        updateView();
    } else if (is2D()) {
        if (dragging) {
            pickPosition(e, picked, pickParameters);
            // In the slice the handle goes straight to the picked point and is not held to its
            // normal. The call also refreshes contourIds through updateDataView, so the loop below
            // reads the ids of the new cut.
            deformTool->moveHandle(picked);
            std::vector<std::vector<vorl::WorldCoordinates>> loops;
            for (const std::vector<int>& ids : contourIds)
                loops.push_back(deformTool->vertexPositions(ids));
            redrawCurves(loops);
        } else if (vertexUnder(e, picked, vertex)) {
            showHandleInSlice(vertex);
        }
        updateView();
    }
}

void MeshDeformToolView::sceneSliceEvent(krv::SceneSliceEvent*)
{
    emit viewChanged();
}

void MeshDeformToolView::sceneEnterEvent()
{
    line->SetVisibility(1);
    circle->actor()->SetVisibility(1);
    updateView();
}

// Line and circle mark the vertex under the mouse and would otherwise stay behind at the last one.
// The region points remain visible.
void MeshDeformToolView::sceneLeaveEvent()
{
    line->SetVisibility(0);
    circle->actor()->SetVisibility(0);
    updateView();
}

void MeshDeformToolView::sceneWheelEvent(QWheelEvent* e)
{
    const vorl::ImageDataset* ds = deformTool->getInputDataset();
    if (!ds)
        return;
    const vorl::WorldCoordinates& s = ds->worldEmbedding.getVoxelSpacing();
    const double m = std::min({s[0], s[1], s[2]});
    // One wheel event changes the radius by half the smallest voxel spacing: with 0.5 x 0.5 x 2 a
    // radius of 5 grows to 5.25. The tool stores it and passes it on to the spin box.
    const double step = e->angleDelta().y() > 0 ? 0.5 * m : -0.5 * m;
    emit smoothRadiusChanged(deformTool->smoothingRadius() + step);
}

#include "moc_MeshDeformToolView.cpp"
