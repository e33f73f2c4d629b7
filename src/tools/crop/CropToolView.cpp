/*
 * Turns mouse drags into voxel points and routes them through the tool, not straight to this
 * view's interactor. The tool's signals of the same names then drive the interactor of each view
 * connected to it, so one drag moves the box in all of them. A press starts the drag, moves update
 * the second point, and the release hands the finished bounds to the tool. Changes made elsewhere,
 * such as typed limits, a reset or the preview switch, arrive as tool signals and end in a redraw.
 */
#include "tools/crop/CropToolView.h"

#include <vtkBoxRepresentation.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include "dataset/ImageDataset.h"
#include "tools/crop/CropTool.h"
#include "tools/framework/SceneEvents.h"
#include "viewport/KRVViewport.h"
#include "viewport/ROIActorInteractor.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

CropToolView::CropToolView(CropTool* tool, QObject* parent)
    : ToolView(tool, parent), cropTool(tool), roi(new krv::ROIActorInteractor(1))
{
    if (const vorl::ImageDataset* input = tool->getInputDataset()) {
        // The points given to the interactor are voxel coordinates; this matrix places the box
        // drawn from them in world space.
        vtkNew<vtkMatrix4x4> matrix;
        const auto& m = input->worldEmbedding.getVoxel2WorldMatrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix->SetElement(r, c, m(std::size_t(r), std::size_t(c)));
        roi->setUserMatrix(matrix);
    }
    roi->setRoiLineWidth(tool->annotationLineWidth());

    // Signal to signal: the tool repeats the point, and the next connection brings it back to this
    // view's interactor as well as to those of other views.
    connect(this, &CropToolView::roiPointAdded, tool, &CropTool::roiPointAdded);
    connect(tool, &CropTool::roiPointAdded, roi, &krv::ROIActorInteractor::addRoiPoint);
    connect(this, &CropToolView::roiActorUpdated, tool, &CropTool::roiActorUpdated);
    connect(tool, &CropTool::roiActorUpdated, roi, &krv::ROIActorInteractor::updateRoiPoint);
    connect(this, &CropToolView::dragAndDropCompleted, tool, &CropTool::dragAndDropCompleted);
    connect(tool, &CropTool::dragAndDropCompleted, roi, &krv::ROIActorInteractor::completeRoiPoint);
    connect(roi, &krv::ROIActorInteractor::roiActorGenerated, this, &ToolView::addActor);
    connect(roi, &krv::ROIActorInteractor::roiActorRemoved, this, &ToolView::removeActor);
    connect(tool, &CropTool::spinBoxChanged, this, &CropToolView::changeCuboid);
    connect(roi, &krv::ROIActorInteractor::roiCoordinatesChanged, tool, &CropTool::changeSpinBoxValue);
    connect(tool, &CropTool::croppingActorRemoved, this, &CropToolView::cleanView);
    connect(tool, &CropTool::enablePreview, this, &CropToolView::enablePreview);
    connect(tool, &Tool::annotationColorChanged, roi, &krv::ROIActorInteractor::updateRoiColor);
    connect(tool, &Tool::annotationLineWidthChanged, roi, &krv::ROIActorInteractor::setRoiLineWidth);
    connect(tool, &CropTool::clippingBoxBoundsNeeded, this, &CropToolView::setClippingBoxBounds);
}

CropToolView::~CropToolView()
{
    // The box actors leave the view before the interactor goes.
    roi->reset();
    delete roi;
}

void CropToolView::attachToView(krv::ToolViewport* viewport)
{
    // The base call comes first because the next step reads viewport().
    ToolView::attachToView(viewport);
    giveInteractorItsInputs();
}

void CropToolView::giveInteractorItsInputs()
{
    // The cast gives null for a viewport of another class, and the interactor is then given null.
    roi->setViewport(dynamic_cast<krv::KRVViewport*>(viewport()));
    roi->setDataset(cropTool->getInputDataset());
}

bool CropToolView::in2DView() const
{
    return viewport() && viewport()->viewType() == 1;
}

bool CropToolView::eventVoxelPosition(krv::SceneMouseEvent* event, double out[3])
{
    const vorl::ImageDataset* input = cropTool->getInputDataset();
    // Must run before worldPositionState() is read, since the state stays 0 until the position has
    // been asked for. On failure out is left untouched.
    const double* world = event->resolveWorldPosition();
    if (!input || event->worldPositionState() != 1 || !world)
        return false;
    const vorl::WorldCoordinates v =
        input->worldEmbedding.worldToExactVoxel(vorl::WorldCoordinates(world[0], world[1], world[2], 0));
    for (int i = 0; i < 3; ++i)
        out[i] = v[i];
    return true;
}

void CropToolView::scenePressEvent(krv::SceneMouseEvent* event)
{
    double p[3];
    // The position lookup stands last, so the viewport is asked only for a Shift and left button
    // press in a 2D view. Shift counts only here; it may be let go during the drag.
    if (!in2DView() || event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ShiftModifier) ||
        !eventVoxelPosition(event, p)) {
        event->ignore();
        return;
    }
    dragging = true;
    // Refreshed at each press, so the drag works on the tool's current input.
    giveInteractorItsInputs();
    emit roiPointAdded(p[0], p[1], p[2]);
    emit renderUpdateNeeded();
    emit inputAvailable(true);
    event->accept();
}

void CropToolView::sceneMoveEvent(krv::SceneMouseEvent* event)
{
    double p[3];
    // A move has no button() of its own, so the held buttons are tested. With a second button down
    // the move is ignored, but the drag stays open.
    if (!in2DView() || !dragging || event->buttons() != Qt::LeftButton || !eventVoxelPosition(event, p)) {
        event->ignore();
        return;
    }
    emit roiActorUpdated(p[0], p[1], p[2], true);
    emit renderUpdateNeeded();
    event->accept();
}

void CropToolView::sceneReleaseEvent(krv::SceneMouseEvent* event)
{
    if (!in2DView() || !dragging || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Cleared before the position is looked up, so a release off the image also ends the drag.
    dragging = false;
    double p[3];
    if (eventVoxelPosition(event, p))
        emit dragAndDropCompleted(p[0], p[1], p[2]);
    // Read after the emit above, whose direct connections have by then updated the interactor.
    // Without a position under the mouse, the box from the last move is taken.
    cropTool->takeRoiBounds(roi->firstPoint(), roi->secondPoint());
    emit renderUpdateNeeded();
    event->accept();
}

void CropToolView::cleanView()
{
    roi->reset();
    emit renderUpdateNeeded();
}

void CropToolView::changeCuboid(const double* p1, const double* p2)
{
    roi->changeBounds(p1, p2);
    emit renderUpdateNeeded();
}

void CropToolView::enablePreview(bool enabled)
{
    roi->enablePreview(enabled);
    emit renderUpdateNeeded();
}

void CropToolView::setClippingBoxBounds()
{
    // The request reaches each view of the tool; only a 3D view goes on to answer it.
    if (!viewport() || viewport()->viewType() != 2)
        return;
    auto* view = dynamic_cast<krv::View3D*>(viewport()->view());
    vtkBoxRepresentation* representation = view ? view->clippingBoxRepresentation() : nullptr;
    if (!representation)
        return;
    vtkNew<vtkPolyData> poly;
    representation->GetPolyData(poly);
    double bounds[6];
    // Bounds are axis-aligned, as x min, x max, y min and so on. A unit cube turned 45 degrees
    // about z gives about 1.41 in x and y, so a turned clipping box yields its enclosing box.
    poly->GetBounds(bounds);
    cropTool->setCropBoxFromClippingBoxBounds(bounds);
}

#include "moc_CropToolView.cpp"
