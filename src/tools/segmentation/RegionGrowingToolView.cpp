#include "tools/segmentation/RegionGrowingToolView.h"

#include <vtkActor.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include "app/ColorManager.h"
#include "dataset/ImageDataset.h"
#include "tools/framework/SceneEvents.h"
#include "tools/segmentation/RegionGrowingTool.h"

namespace {

bool shiftAlone(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier) && !(m & Qt::ControlModifier);
}

}  // namespace

RegionGrowingToolView::RegionGrowingToolView(RegionGrowingTool* tool) : SegmentationToolView(tool), growingTool(tool)
{
    if (!tool)
        return;
    connect(this, &RegionGrowingToolView::navigateThreshold, tool, &RegionGrowingTool::navigateThreshold);
    connect(tool, &SegmentationTool::previewMaskChanged, this, &RegionGrowingToolView::changePreviewMask);
    connect(tool, &RegionGrowingTool::seedPointRemoved, this, &RegionGrowingToolView::removeSeedPoint);
    connect(tool, &RegionGrowingTool::seedPointAdded, this, &RegionGrowingToolView::addSeedActor);
    connect(tool, &RegionGrowingTool::seedPointMoved, this, &RegionGrowingToolView::placeSeedActor);
    connect(tool, &RegionGrowingTool::renderUpdateNeeded, this, &ToolView::renderUpdateNeeded);
    connect(tool, &RegionGrowingTool::taskRunning, this, &RegionGrowingToolView::setDisabled);
    for (const RegionGrowingTool::Seed& s : tool->seedPoints())
        addSeedActor(s.id);
}

RegionGrowingToolView::~RegionGrowingToolView()
{
    if (previewOverlay)
        removeOverlay(previewOverlay);
}

vtkActor* RegionGrowingToolView::seedActor(int seedId) const
{
    auto it = seedActors.find(seedId);
    return it == seedActors.end() ? nullptr : it->second.Get();
}

bool RegionGrowingToolView::is2D() const
{
    return !viewport() || viewport()->viewType() == 1;
}

void RegionGrowingToolView::addSeedActor(int seedId)
{
    if (seedActors.count(seedId))
        return;
    vtkNew<vtkSphereSource> sphere;
    sphere->SetThetaResolution(16);
    sphere->SetPhiResolution(16);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    const QColor c = ColorManager::getAnnotationColor();
    actor->GetProperty()->SetColor(c.redF(), c.greenF(), c.blueF());
    actor->GetProperty()->SetOpacity(1.0);
    seedActors[seedId] = actor;
    placeSeedActor(seedId);
    addActor(actor, 1);
}

void RegionGrowingToolView::placeSeedActor(int seedId)
{
    vtkActor* actor = seedActor(seedId);
    const RegionGrowingTool::Seed* s = growingTool->seed(seedId);
    const vorl::ImageDataset* input = growingTool->getInputDataset();
    if (!actor || !s || !input)
        return;
    const vorl::WorldCoordinates w = input->worldEmbedding.exactVoxelToWorld(s->position);
    actor->SetPosition(w[0], w[1], w[2]);
    const vorl::WorldCoordinates& spacing = input->worldEmbedding.getVoxelSpacing();
    // The sphere (radius 0.5) drawn as large as the pick radius.
    const double r = 2.0 * RegionGrowingTool::hitRadius * std::max({spacing[0], spacing[1], spacing[2]});
    actor->SetScale(r, r, r);
    emit renderUpdateNeeded();
}

void RegionGrowingToolView::removeSeedPoint(int seedId)
{
    auto it = seedActors.find(seedId);
    if (it != seedActors.end()) {
        removeActor(it->second);
        seedActors.erase(it);
    }
    if (selectedSeed == seedId)
        selectedSeed = -1;
    updateView();
    emit renderUpdateNeeded();
}

void RegionGrowingToolView::changePreviewMask(vorl::ImageDataset* mask, double r, double g, double b)
{
    if (mask && mask == previewOverlay) {
        updateOverlay(mask);
        emit renderUpdateNeeded();
        return;
    }
    if (previewOverlay)
        removeOverlay(previewOverlay);
    previewOverlay = mask;
    if (mask)
        addOverlay(mask, r, g, b, 0.6);
}

bool RegionGrowingToolView::voxelPositionOf(krv::SceneMouseEvent* e, double out[3])
{
    const vorl::ImageDataset* input = growingTool->getInputDataset();
    const double* w = e->resolveWorldPosition();
    if (!input || e->worldPositionState() != 1 || !w)
        return false;
    const vorl::WorldCoordinates v = input->worldEmbedding.worldToExactVoxel(vorl::WorldCoordinates(w[0], w[1], w[2], 0));
    for (int a = 0; a < 3; ++a)
        out[a] = v[a];
    return true;
}

void RegionGrowingToolView::scenePressEvent(krv::SceneMouseEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    if (e->button() == Qt::RightButton && shiftAlone(m) && (!is2D() || !disabledFlag)) {
        lastMousePosition = e->pos();
        draggingThreshold = true;
        e->accept();
        return;
    }
    if (!is2D() || disabledFlag || e->button() != Qt::LeftButton || !(m & Qt::ShiftModifier))
        return;
    double p[3];
    const bool hasPosition = voxelPositionOf(e, p);
    const vorl::WorldCoordinates pt(p[0], p[1], p[2], 0);
    if (m & Qt::ControlModifier) {
        const int hit = hasPosition ? growingTool->getHitSeedPoint(pt) : -1;
        if (hit >= 0) {
            removeSeedPoint(hit);
            growingTool->removeSeedPoint(hit);
        }
        e->accept();
        emit renderUpdateNeeded();
        return;
    }
    if (hasPosition) {
        const int hit = growingTool->getHitSeedPoint(pt);
        selectedSeed = hit >= 0 ? hit : growingTool->addSeedPoint(pt);
    }
    lastMousePosition = e->pos();
    draggingSeed = true;
    e->accept();
    emit renderUpdateNeeded();
}

void RegionGrowingToolView::sceneMoveEvent(krv::SceneMouseEvent* e)
{
    if (is2D() && disabledFlag) {
        e->ignore();
        return;
    }
    const bool shift = shiftAlone(e->modifiers());
    if (is2D() && draggingSeed && shift) {
        double p[3];
        if (selectedSeed >= 0 && voxelPositionOf(e, p) &&
            growingTool->moveSeedPoint(selectedSeed, vorl::WorldCoordinates(p[0], p[1], p[2], 0)))
            emit renderUpdateNeeded();
        return;
    }
    if (draggingThreshold && shift) {
        emit navigateThreshold(e->pos() - lastMousePosition);
        lastMousePosition = e->pos();
        e->accept();
        return;
    }
    e->ignore();
}

void RegionGrowingToolView::sceneReleaseEvent(krv::SceneMouseEvent* e)
{
    if (!shiftAlone(e->modifiers()) || (is2D() && disabledFlag))
        return;
    if (e->button() == Qt::LeftButton && is2D()) {
        draggingSeed = false;
        selectedSeed = -1;
        e->accept();
        emit renderUpdateNeeded();
    } else if (e->button() == Qt::RightButton) {
        draggingThreshold = false;
        e->accept();
    }
}
