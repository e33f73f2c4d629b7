/*
 * Connects a viewport to the separation tool in both directions. An unmoved Shift-click is turned
 * into a world position and handed to the tool, whose signals come back as a preview overlay, two
 * seed markers and the area actors of the latest split. The base class keeps all of this state,
 * while the 2D and 3D subclasses supply only the picking and the kind of actor. Mouse input is
 * ignored between the tool's computationStarted and computationFinished signals.
 */
#include "tools/separation/ui/SegmentationSeparationToolView.h"

#include <vtkCellPicker.h>
#include <vtkNew.h>
#include <vtkProp.h>
#include <vtkRenderer.h>

#include "actors/View2DTextActor.h"
#include "actors/View3DTextActor.h"
#include "annotations/AnnotationActorBuilders.h"
#include "app/services/ColorManager.h"
#include "tools/framework/SceneEvents.h"
#include "tools/separation/ui/SeparationAreas.h"
#include "views/View2DInteractorStyle.h"
#include "views/ViewWidgetBase.h"

namespace krv {

SegmentationSeparationToolView::SegmentationSeparationToolView(SegmentationSeparationTool* tool, bool is3D)
    : SegmentationToolView(tool), toolObject(tool), threeD(is3D)
{
    using T = SegmentationSeparationTool;
    using V = SegmentationSeparationToolView;
    connect(tool, &SegmentationTool::previewMaskChanged, this, &V::changePreviewMask);
    connect(tool, &T::changeVoxelColor, this, &V::setPoint);
    connect(tool, &T::separationPlanesChanged, this, &V::setSeparations);
    connect(tool, &T::computationStarted, this, [this] { computing = true; });
    connect(tool, &T::computationFinished, this, [this] { computing = false; });
    connect(tool, &T::areaTypeChanged, this, &V::setAreaType);
    connect(tool, &Tool::finishedLoading, this, &V::enableShiftInteraction);
    // The tool's area counts come from the 3D view alone.
    if (is3D) {
        // Every view builds its areas from the same planes, so a 2D view connected here would
        // report the same count again.
        connect(this, &V::currentNumberOfPlanesChanged, tool, &T::currentNumberOfPlanesChanged);
        connect(this, &V::currentNumberOfPlanesChanged, tool, &T::updateTotalNumberOfPlanes);
    }
    // The signal connected above reports only later changes, so the current type has to be read
    // once here.
    areaType = tool->areaType();
}

SegmentationSeparationToolView::~SegmentationSeparationToolView()
{
    // No counts reach the tool from a view that is going away.
    disconnect(this, &SegmentationSeparationToolView::currentNumberOfPlanesChanged, nullptr, nullptr);
    // This ends in clearAreas, which emits a count of 0, so the disconnect has to come first.
    clearMarkers();
    if (previewOverlay)
        removeOverlay(previewOverlay);
}

void SegmentationSeparationToolView::enableShiftInteraction()
{
    krv::ToolViewport* port = viewport();
    krv::ViewWidgetBase* view = port ? port->view() : nullptr;
    auto* style = view ? view->getInteractorStyle() : nullptr;
    // Only a 2D view whose interactor style is a View2DInteractorStyle is switched; without a
    // viewport, view or style nothing happens.
    if (!threeD && style) {
        if (auto* s2 = dynamic_cast<krv::View2DInteractorStyle*>(style))
            s2->enableShiftInteraction(true);
    }
}

void SegmentationSeparationToolView::scenePressEvent(krv::SceneMouseEvent* event)
{
    if (computing)
        return;
    pressPosition = event->pos();
}

void SegmentationSeparationToolView::sceneReleaseEvent(krv::SceneMouseEvent* event)
{
    if (computing)
        return;
    double position[3] = {0, 0, 0};
    // The release must be at exactly the press position: a press at (100, 80) released at (101,
    // 80) counts as a drag and sets no seed. The pick comes last in the condition, so it runs only
    // for real Shift-clicks.
    if (event->pos() == pressPosition && event->modifiers().testFlag(Qt::ShiftModifier) &&
        pickWorldPosition(event, position))
        toolObject->setABClick(position, event->button());
    pressPosition = event->pos();
}

void SegmentationSeparationToolView::changePreviewMask(vorl::ImageDataset* previewMask, double r, double g, double b)
{
    // The same dataset again means its content or colour may have changed, so the overlay is
    // updated in place. Another dataset replaces the old overlay, and null just removes it.
    if (previewOverlay && previewOverlay == previewMask) {
        updateOverlay(previewMask);
        return;
    }
    if (previewOverlay) {
        removeOverlay(previewOverlay);
        emit renderUpdateNeeded();
    }
    previewOverlay = previewMask;
    if (previewMask)
        addOverlay(previewMask, r, g, b, 0.6);
}

void SegmentationSeparationToolView::setPoint(int index, QString text, const double* worldPos, QColor color)
{
    if (index < 0 || index > 1 || !worldPos)
        return;
    // Index 0 is seed A and starts a new pair, so the old B marker and the areas of the last split
    // go too. Index 1 leaves A in place.
    if (index == 0)
        clearMarkers();
    // A reference, so that the new actor is stored in the member and clearMarkers can find it
    // later.
    vtkSmartPointer<ViewTextActor>& slot = index == 0 ? markerA : markerB;
    if (slot)
        removeActor(slot);
    slot = createMarkerActor();
    slot->setColor(color.redF(), color.greenF(), color.blueF());
    slot->setMarkerColor(color.redF(), color.greenF(), color.blueF());
    slot->setText(text.toStdString());
    slot->setPointMode(true);
    slot->setStartPoint(worldPos[0], worldPos[1], worldPos[2]);
    addActor(slot, 1);
    emit renderUpdateNeeded();
}

void SegmentationSeparationToolView::setSeparations(SeparationPlanesPtr p)
{
    clearMarkers();
    // The planes are kept so that a later change of area type can rebuild the actors without a new
    // split.
    planes = std::move(p);
    rebuildAreas();
}

void SegmentationSeparationToolView::setAreaType(SegmentationSeparationTool::AreaType type)
{
    areaType = type;
    rebuildAreas();
}

void SegmentationSeparationToolView::clearMarkers()
{
    for (vtkSmartPointer<ViewTextActor>* m : {&markerA, &markerB}) {
        if (*m)
            removeActor(*m);
        *m = nullptr;
    }
    clearAreas();
}

void SegmentationSeparationToolView::clearAreas()
{
    for (const auto& a : areas)
        removeActor(a);
    areas.clear();
    // Sent even if there were no areas; a rebuild that yields three annotations therefore reports
    // 0 first and then 3.
    emit currentNumberOfPlanesChanged(0);
}

void SegmentationSeparationToolView::rebuildAreas()
{
    // Clearing before the early return is what makes NoArea or null planes remove the areas
    // already shown.
    clearAreas();
    if (!planes || areaType == SegmentationSeparationTool::AreaType::NoArea)
        return;
    const QColor colour = ColorManager::getAnnotationColor();
    const QList<AnnotationsData> annotations = separationAreaAnnotations(planes.get(), areaType);
    for (AnnotationsData a : annotations) {
        a.color = colour;
        vtkSmartPointer<vtkProp> actor = createAreaActor(a);
        // Null actors are left out, so the list holds just those that were added to the view and
        // must be removed again.
        if (!actor)
            continue;
        areas.append(actor);
        addActor(actor, 1);
    }
    emit currentNumberOfPlanesChanged(annotations.size());
    emit renderUpdateNeeded();
}

SegmentationSeparationToolView2D::SegmentationSeparationToolView2D(SegmentationSeparationTool* tool)
    : SegmentationSeparationToolView(tool, false)
{
}

bool SegmentationSeparationToolView2D::pickWorldPosition(krv::SceneMouseEvent* event, double* position)
{
    const double* world = event->resolveWorldPosition();
    // The state is read after the resolve call above. On failure the caller's position stays
    // untouched and no click reaches the tool.
    if (event->worldPositionState() != 1 || !world)
        return false;
    for (int i = 0; i < 3; ++i)
        position[i] = world[i];
    return true;
}

vtkSmartPointer<ViewTextActor> SegmentationSeparationToolView2D::createMarkerActor()
{
    // New returns an object that already holds one reference. Take adopts it, whereas a plain
    // assignment would add a second one and leak the actor.
    return vtkSmartPointer<View2DTextActor>::Take(View2DTextActor::New());
}

vtkSmartPointer<vtkProp> SegmentationSeparationToolView2D::createAreaActor(const AnnotationsData& annotation)
{
    return createAnnotationActor2D(separationTool()->getResourceManager(), annotation);
}

SegmentationSeparationToolView3D::SegmentationSeparationToolView3D(SegmentationSeparationTool* tool)
    : SegmentationSeparationToolView(tool, true)
{
}

bool SegmentationSeparationToolView3D::pickWorldPosition(krv::SceneMouseEvent* event, double* position)
{
    vtkRenderer* renderer = viewport() ? viewport()->mainRenderer() : nullptr;
    if (!renderer)
        return false;
    double display[2];
    event->displayPosition(display);
    vtkNew<vtkCellPicker> picker;
    // The tolerance is a fraction of the render window's diagonal: in a 1000 by 1000 window,
    // 0.0005 of about 1414 pixels is roughly 0.7 pixel.
    picker->SetTolerance(0.0005);
    // In a volume the pick lands where the opacity along the ray reaches this value, so more
    // translucent material in front is passed through.
    picker->SetVolumeOpacityIsovalue(0.99);
    picker->Pick(display[0], display[1], 0, renderer);
    // A cell id of -1 means that the ray hit nothing, and the click is dropped.
    if (picker->GetCellId() == -1)
        return false;
    picker->GetPickPosition(position);
    return true;
}

vtkSmartPointer<ViewTextActor> SegmentationSeparationToolView3D::createMarkerActor()
{
    return vtkSmartPointer<View3DTextActor>::Take(View3DTextActor::New());
}

vtkSmartPointer<vtkProp> SegmentationSeparationToolView3D::createAreaActor(const AnnotationsData& annotation)
{
    return createAnnotationActor3D(separationTool()->getResourceManager(), annotation);
}

}  // namespace krv

#include "moc_SegmentationSeparationToolView.cpp"
