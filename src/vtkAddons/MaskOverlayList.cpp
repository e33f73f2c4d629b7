/*
 * Draws the masks of a 2D view as coloured slices and keeps them on the slice the view shows. The
 * list owns one overlay per mask, found by the mask's address, and its order is the drawing order.
 * Placement goes through syncSlice, which also remembers the view's slice so that updateOverlay
 * can place a reloaded mask again. Visibility combines the overlay's own flag, the common mask
 * switch and the plane's alignment; the result is stored on the actor, where drawing and picking
 * read it.
 */
#include "vtkAddons/MaskOverlayList.h"

#include <QSet>

#include <vtkCameraPass.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkOpaquePass.h>

#include "dataset/ImageDataset.h"
#include "datasetops/Predicates.h"
#include "datasetops/VtkImageBridge.h"
#include "vtkAddons/MaskOutlinePass.h"
#include "vtkAddons/VORLImageActor.h"

namespace krv {

vtkStandardNewMacro(MaskOverlayList);

MaskOverlayList::Overlay::Overlay(const vorl::ImageDataset* d)
    : dataset(vorl::ConstImageDatasetPtr::share(d)), actor(vtkSmartPointer<VORLImageActor>::New())
{
}

MaskOverlayList::Overlay::~Overlay()
{
    // The image the actor reads may wrap the mask's voxels: let it go first.
    actor = nullptr;
}

MaskOverlayList::MaskOverlayList() = default;

MaskOverlayList::~MaskOverlayList()
{
    clear();
}

void MaskOverlayList::PrintSelf(ostream& os, vtkIndent indent)
{
    vtkProp::PrintSelf(os, indent);
    os << indent << "Overlays: " << overlays.size() << "\n";
    os << indent << "OverlaysShown: " << overlaysShown << ", AlignedPlane: " << alignedPlane << "\n";
}

// Compares addresses, so two datasets with equal voxels are different masks. Null gives null,
// which lets the public methods pass their argument on unchecked.
MaskOverlayList::Overlay* MaskOverlayList::findOverlay(const vorl::ImageDataset* dataset) const
{
    if (!dataset)
        return nullptr;
    for (Overlay* o : overlays)
        if (o->dataset.get() == dataset)
            return o;
    return nullptr;
}

bool MaskOverlayList::containsOverlay(const vorl::ImageDataset* dataset) const
{
    return findOverlay(dataset) != nullptr;
}

void MaskOverlayList::loadOverlayInput(Overlay* overlay)
{
    const vorl::ImageDataset* d = overlay->dataset.get();
    // Bool and uint8 masks keep the fixed range 0 to 1; other types take theirs from the data.
    double low = 0, high = 1;
    if (d->type_id() != vorl::TYPE_BOOL && d->type_id() != vorl::TYPE_UINT8) {
        low = d->getMinValue();
        high = d->getMaxValue();
    }
    // The wrapper only reads the voxels; it needs a non-const dataset to hold.
    vtkSmartPointer<vtkImageData> image = makeVtkImageData(const_cast<vorl::ImageDataset*>(d));
    overlay->actor->setInput(image, d->worldEmbedding);
    overlay->actor->setScalarRange(low, high);
}

// Converts the view's slice index into the mask's own index by way of world space, since a cropped
// mask has another origin. With equal spacing and a mask that starts 10 voxels further along the
// axis, view slice 25 becomes mask slice 15.
void MaskOverlayList::syncSlice(Overlay* overlay, int axis, int sliceIndex,
                                const vorl::DatasetWorldEmbedding& viewEmbedding)
{
    this->viewAxis = axis;
    this->viewSlice = sliceIndex;
    this->viewEmbedding = viewEmbedding;
    // Such an axis cannot index v, so it goes to the actor unconverted; the stored value later
    // sends updateOverlay to its fallback branch.
    if (axis < 0 || axis > 2) {
        overlay->actor->setSlice(axis, sliceIndex);
        return;
    }
    int v[3] = {0, 0, 0};
    v[axis] = sliceIndex;
    const vorl::WorldCoordinates world = viewEmbedding.voxelToWorld(vorl::DatasetCoordinates(v[0], v[1], v[2], 0, 0));
    const vorl::DatasetCoordinates own = overlay->dataset->worldEmbedding.worldToVoxel(world);
    overlay->actor->setSlice(axis, own[axis]);
}

// Adds a mask on top of the list, or places an existing one again. An existing overlay is reloaded
// here if it has no image or its dimensions changed; new voxels in a buffer of the same size need
// updateOverlay.
void MaskOverlayList::addOverlay(const vorl::ImageDataset* dataset, int axis, int sliceIndex,
                                 const vorl::DatasetWorldEmbedding& viewEmbedding, bool followsMaskSwitch)
{
    if (!dataset || dataset->isEmpty())
        return;
    Overlay* overlay = findOverlay(dataset);
    if (!overlay) {
        overlay = new Overlay(dataset);
        overlay->actor->setColorMode(true);
        overlay->followsMaskSwitch = followsMaskSwitch;
        // A mask added while the masks are hidden stays hidden; a tool's
        // preview shows.
        overlay->actor->SetVisibility(shownFlag(overlay));
        overlays.append(overlay);
        loadOverlayInput(overlay);
    } else if (vtkImageData* image = overlay->actor->getInput()) {
        int dims[3];
        image->GetDimensions(dims);
        const std::size_t* d = dataset->dimensions();
        if (std::size_t(dims[0]) != d[0] || std::size_t(dims[1]) != d[1] || std::size_t(dims[2]) != d[2])
            loadOverlayInput(overlay);
    } else {
        loadOverlayInput(overlay);
    }
    syncSlice(overlay, axis, sliceIndex, viewEmbedding);
    Modified();
}

void MaskOverlayList::setOverlayColors(const vorl::ImageDataset* dataset, const QMap<int, QColor>& colors,
                                       double opacity)
{
    if (Overlay* o = findOverlay(dataset)) {
        o->actor->setColorTable(colors, opacity);
        Modified();
    }
}

void MaskOverlayList::removeOverlay(const vorl::ImageDataset* dataset)
{
    Overlay* o = findOverlay(dataset);
    if (!o)
        return;
    overlays.removeOne(o);
    delete o;
    Modified();
}

void MaskOverlayList::clear()
{
    // The list is emptied before the overlays are deleted, so code that runs while a mask's
    // reference is dropped finds no dangling pointers in it.
    const QList<Overlay*> old = overlays;
    overlays.clear();
    qDeleteAll(old);
    Modified();
}

// Overlays whose mask is not named are deleted, while unknown, null and repeated entries are
// skipped. With overlays A, B, C and the order C, X, C, A the list becomes C, A and B is freed.
void MaskOverlayList::setOverlayOrder(const std::vector<const vorl::ImageDataset*>& datasets)
{
    QList<Overlay*> ordered;
    QSet<const vorl::ImageDataset*> taken;
    for (const vorl::ImageDataset* d : datasets) {
        Overlay* o = findOverlay(d);
        if (!o || taken.contains(d))
            continue;
        taken.insert(d);
        ordered.append(o);
    }
    QList<Overlay*> dropped;
    for (Overlay* o : overlays)
        if (!taken.contains(o->dataset.get()))
            dropped.append(o);
    overlays = ordered;
    qDeleteAll(dropped);
    Modified();
}

void MaskOverlayList::setOverlayVisible(const vorl::ImageDataset* dataset, bool visible)
{
    Overlay* o = findOverlay(dataset);
    if (!o)
        return;
    // The overlay's own wish is kept apart from the actor's visibility, so it survives the mask
    // switch being turned off and on.
    o->visible = visible;
    o->actor->SetVisibility(shownFlag(o));
    Modified();
}

void MaskOverlayList::setOverlaysShown(bool shown)
{
    overlaysShown = shown;
    updateVisibility();
}

void MaskOverlayList::setAlignedPlane(bool aligned)
{
    alignedPlane = aligned;
    updateVisibility();
}

void MaskOverlayList::updateVisibility()
{
    for (Overlay* o : overlays)
        o->actor->SetVisibility(shownFlag(o));
    Modified();
}

void MaskOverlayList::setSlice(int axis, int sliceIndex, const vorl::DatasetWorldEmbedding& viewEmbedding)
{
    // The view's slice is recorded inside syncSlice, so an empty list records nothing; a later
    // addOverlay brings its own slice.
    for (Overlay* o : overlays)
        syncSlice(o, axis, sliceIndex, viewEmbedding);
    Modified();
}

void MaskOverlayList::updateOverlay(const vorl::ImageDataset* dataset)
{
    Overlay* o = findOverlay(dataset);
    if (!o)
        return;
    // A bool mask is shown through a copy, which must be made again; a mask
    // whose voxels were cropped anew has a new buffer, size and origin.
    loadOverlayInput(o);
    if (viewAxis >= 0 && viewAxis <= 2) {
        // A copy, because syncSlice assigns its argument to the viewEmbedding member and would
        // otherwise assign that member to itself.
        const vorl::DatasetWorldEmbedding view = viewEmbedding;
        syncSlice(o, viewAxis, viewSlice, view);
    } else {
        o->actor->setSlice(o->actor->getSliceAxis(), o->actor->getSliceIndex());
    }
    Modified();
}

// Returns the first hit in list order, so where masks overlap the one drawn lower wins. Without
// allowInvisible, a mask switch that is off ends the search at once, for tool previews too.
const vorl::ImageDataset* MaskOverlayList::pickMaskAtWorldPos(const double world[3], bool allowInvisible) const
{
    if (!allowInvisible && !(overlaysShown && alignedPlane))
        return nullptr;
    const vorl::WorldCoordinates position(world[0], world[1], world[2], 0.0);
    for (const Overlay* o : overlays) {
        if (!allowInvisible && !o->actor->GetVisibility())
            continue;
        if (ImageDatasetOps::isSetAtWorldPosition(o->dataset.get(), position))
            return o->dataset.get();
    }
    return nullptr;
}

// Nests the passes from the inside out: outline calls camera, which calls opaque. Each pass holds
// a reference on its delegate, so the local pointers may go out of scope.
vtkSmartPointer<vtkRenderPass> MaskOverlayList::createRenderPass()
{
    vtkNew<vtkOpaquePass> opaque;
    vtkNew<vtkCameraPass> camera;
    camera->SetDelegatePass(opaque);
    auto outline = vtkSmartPointer<MaskOutlinePass>::New();
    outline->SetDelegatePass(camera);
    return outline;
}

void MaskOverlayList::drawnParts(std::vector<vtkProp*>& parts)
{
    for (Overlay* o : overlays)
        if (o->actor->GetVisibility())
            parts.push_back(o->actor);
}

int MaskOverlayList::RenderOpaqueGeometry(vtkViewport* viewport)
{
    int drawn = 0;
    for (Overlay* o : overlays) {
        if (!o->actor->GetVisibility())
            continue;
        drawn |= o->actor->RenderOpaqueGeometry(viewport);
        // The render chain has an opaque pass and no translucent one, so the actors' translucent
        // geometry must be drawn here as well or it would not appear.
        drawn |= o->actor->RenderTranslucentPolygonalGeometry(viewport);
    }
    return drawn;
}

void MaskOverlayList::ReleaseGraphicsResources(vtkWindow* window)
{
    for (Overlay* o : overlays)
        o->actor->ReleaseGraphicsResources(window);
    vtkProp::ReleaseGraphicsResources(window);
}

}  // namespace krv
