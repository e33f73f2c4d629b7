/*
 * Shows one slice of a volume, or one of two free plane images, through three renderers that share
 * a camera: the scene, the masks over it and the annotations. The crosshair holds the slice
 * position; setSlice() writes it there, and updateSlice() carries it to everything that draws it.
 * setInput() stores the image and its value range, then chooses the slice axis, fits the camera
 * and refreshes the texts, in that order. Both slice changes and camera fits end in
 * updateClippingRange(), which reads the axis, the crosshair and the camera.
 */
#include "views/View2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QVTKInteractor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkRenderPass.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "core/Mathematics.h"
#include "core/Vector3D.h"
#include "core/WorldCoordinates.h"
#include "dataset/ImageDataset.h"
#include "datasetops/VtkImageBridge.h"
#include "views/Annotations2D.h"
#include "views/Crosshair.h"
#include "views/CrosshairRepresentation.h"
#include "views/CrosshairSlicingInteraction.h"
#include "views/CrosshairWidget.h"
#include "views/SceneRenderer.h"
#include "views/View2DCamera.h"
#include "views/View2DCameraWidget.h"
#include "views/View2DFreePlaneWidget.h"
#include "views/View2DInteractorStyle.h"
#include "views/View2DMousePositionObserver.h"
#include "views/View2DWindowingInteractorStyle.h"
#include "views/ViewportRuler.h"
#include "vtkAddons/MaskOverlayList.h"
#include "vtkAddons/VORLImageActor.h"

namespace krv {

// What one free plane needs: the actor for its image when the view looks at the plane, and the
// widget for its line when the view looks elsewhere. The view and index members are the way back
// for the forward callback, which receives only this entry.
struct View2D::FreePlaneEntry {
    vtkSmartPointer<VORLImageActor> actor = vtkSmartPointer<VORLImageActor>::New();
    vtkSmartPointer<View2DFreePlaneWidget> widget = vtkSmartPointer<View2DFreePlaneWidget>::New();
    View2D* view = nullptr;
    int index = 0;
    bool visible = false;
    vtkSmartPointer<vtkCallbackCommand> forward = vtkSmartPointer<vtkCallbackCommand>::New();
};

View2D* View2D::New()
{
    auto* view = new View2D;
    // vtkStandardNewMacro would make this call; a hand-written New() has to make it itself.
    view->InitializeObjectBase();
    return view;
}

// Gives the view direction and the up vector in voxel axes; fitCamera() turns them into world
// directions with axesToWorld(). For p outside 0 to 4 it returns false and leaves both outputs
// untouched.
bool View2D::perspectiveDirections(int p, int profileId, double direction[3], double viewUp[3])
{
    // One row for each perspective, the direction before the up vector. Rows 3 and 4 equal row 0
    // because a free plane's image is shown through slice 0 of its own third axis.
    static const double table[5][2][3] = {{{0, 0, -1}, {0, 1, 0}},
                                          {{-1, 0, 0}, {0, 0, 1}},
                                          {{0, 1, 0}, {0, 0, 1}},
                                          {{0, 0, -1}, {0, 1, 0}},
                                          {{0, 0, -1}, {0, 1, 0}}};
    if (p < 0 || p > 4)
        return false;
    for (int i = 0; i < 3; ++i) {
        direction[i] = table[p][0][i];
        viewUp[i] = table[p][1][i];
    }
    // The medical profile looks at axial slices from the feet, anterior up.
    if (p == 0 && profileId == 0) {
        // Direction and up vector turn together, so the right-hand side of the picture, down x
        // direction, stays at +x in either profile.
        direction[2] = 1;
        viewUp[1] = -1;
    }
    return true;
}

// Adds a margin of about one pixel on each side to the half extents of an image. Half extents 100
// and 50 in a viewport of 202 by 102 pixels give m = 0.5 and become 101 and 51.
void View2D::fitMargin(double& hw, double& hh, int width, int height)
{
    // Counting at least 3 pixels keeps w and h at 1 or more, so the divisions below hold even for
    // a viewport of size 0.
    const double w = std::max(width, 3) - 2, h = std::max(height, 3) - 2;
    const double m = (h * hw > w * hh) ? hw / w : hh / h;
    hw += 2 * m;
    hh += 2 * m;
    // An image wider in shape than the viewport must take its scale from the width. With w = 200
    // and h = 100, half extents 101 and 26 give k of about 1.94, and the half height grows to
    // 50.5.
    if (hw * h > hh * w) {
        const double k = (h * hw) / (hh * w);
        hw *= k;
        hh *= k;
    }
}

View2D::View2D()
{
    annotationTexts = vtkSmartPointer<Annotations2D>::New();
    overlays = vtkSmartPointer<MaskOverlayList>::New();
    image = vtkSmartPointer<VORLImageActor>::New();
    for (int i = 0; i < 2; ++i) {
        freePlanes[i] = new FreePlaneEntry;
        freePlanes[i]->view = this;
        freePlanes[i]->index = i;
    }
    mouseObserver = vtkSmartPointer<MousePositionObserver>::New();
    maskRenderer = vtkSmartPointer<vtkRenderer>::New();
    slicingInteraction = new CrosshairSlicingInteraction(this);
    crosshairW = vtkSmartPointer<CrosshairWidget>::New();
    cameraW = vtkSmartPointer<View2DCameraWidget>::New();
    cameraW->CreateDefaultRepresentation();
    // Comes last because setUp() wires the parts made above to each other and uses them without
    // null checks.
    setUp();
}

void View2D::setUp()
{
    // 1. the camera shared by the three renderers
    viewCamera = vtkSmartPointer<View2DCamera>::New();
    sceneRenderer->SetActiveCamera(viewCamera);
    if (sceneRenderer->GetRenderWindow())
        interactor->SetRenderWindow(sceneRenderer->GetRenderWindow());
    sceneRenderer->AddViewProp(image);
    overlay->SetActiveCamera(viewCamera);

    // 2. corner texts
    annotationTexts->setRenderer(overlay);
    // The texts pull their values through these callbacks and get no copies, so after a change in
    // the view a refresh of the text is enough. The callbacks capture this view and must not be
    // called once it is gone.
    annotationTexts->setImageProvider(
        [this](const vorl::DatasetWorldEmbedding*& e) { return currentImage(e); });
    annotationTexts->setModalityLutProvider([this]() { return &modalityLut; });
    annotationTexts->setSliceProvider([this]() { return slicePosition(); });
    annotationTexts->setPerspectiveProvider([this](bool* medical) {
        if (medical)
            *medical = profileId == 0;
        return perspective;
    });
    annotationTexts->setWindowLevelProvider([this](double& w, double& l) { getWindowLevel(w, l); });
    annotationTexts->setZoomProvider([this]() { return zoomPercent(); });
    annotationTexts->setMousePositionProvider([this](double* w, int* v) { return mouseObserver->position(w, v); });
    // The texts keep clear of the ruler as it is drawn.
    annotationTexts->setKeepClearOf([this](vtkViewport* viewport, std::vector<Annotations2D::Box>& boxes) {
        if (overlay->HasViewProp(ruler))
            ruler->reach(viewport, boxes);
    });

    // 3. the mask renderer
    maskRenderer->InteractiveOff();
    // Kept as a member because the destructor has to release the GL resources of the pass.
    maskPass = MaskOverlayList::createRenderPass();
    maskRenderer->SetPass(maskPass);
    sceneRenderer->SetBackground(0, 0, 0);
    maskRenderer->AddViewProp(overlays);
    // Layer 1 draws the masks over the slice, and the shared camera keeps them in place on it
    // while the view pans or zooms.
    maskRenderer->SetLayer(1);
    maskRenderer->SetActiveCamera(viewCamera);

    // 4.
    setNavigationMode(0);

    // 5. the 3D camera's marker
    cameraW->SetPriority(0.89f);
    cameraW->SetDefaultRenderer(overlay);
    cameraW->CreateDefaultRepresentation();
    cameraW->cameraRepresentation()->SetRenderer(overlay);
    cameraW->setView(this);
    cameraW->setEmbeddingProvider([this]() { return currentEmbedding(); });
    cameraW->setMouseProvider([this](double w[3]) { return mouseObserver->position(w, nullptr); });
    cameraW->SetInteractor(interactor);
    cameraW->cameraRepresentation()->VisibilityOff();

    // 6. the free planes
    for (FreePlaneEntry* entry : freePlanes) {
        sceneRenderer->AddViewProp(entry->actor);
        View2DFreePlaneWidget* w = entry->widget;
        w->SetPriority(0.88f);
        w->SetDefaultRenderer(overlay);
        w->CreateDefaultRepresentation();
        w->planeRepresentation()->SetRenderer(overlay);
        w->SetInteractor(interactor);
        w->setView(this);
        w->setMouseProvider([this](double world[3], int displaySlice[3]) {
            return mouseObserver->displayPosition(world, displaySlice);
        });
        w->setCameraProvider([this](double position[3], double focal[3]) {
            viewCamera->GetPosition(position);
            viewCamera->GetFocalPoint(focal);
        });
        entry->forward->SetClientData(entry);
        // VTK takes a plain function pointer here, so the lambda can capture nothing and finds its
        // view through the client data. The event carries a pointer to the plane's index, which
        // tells the receiver which of the two planes moved.
        entry->forward->SetCallback([](vtkObject*, unsigned long, void* client, void*) {
            auto* e = static_cast<FreePlaneEntry*>(client);
            e->view->InvokeEvent(FreePlaneInteractionEvent, &e->index);
        });
        // The start, the moves and the end of a drag all go out as the same
        // FreePlaneInteractionEvent.
        for (unsigned long event :
             {vtkCommand::StartInteractionEvent, vtkCommand::InteractionEvent, vtkCommand::EndInteractionEvent})
            w->AddObserver(event, entry->forward);
    }

    // 7. the crosshair lines
    crosshairW->SetPriority(0.87f);
    crosshairW->SetDefaultRenderer(overlay);
    crosshairW->CreateDefaultRepresentation();
    crosshairW->setView(this);
    crosshairW->SetInteractor(interactor);
    crosshairW->setMousePositionProvider([this](double* w, int* v) { return mouseObserver->position(w, v); });

    // 8. mouse tracking after everything else
    mouseObserver->setView(this);
    // VTK calls passive observers ahead of the ordinary ones, and an ordinary observer that aborts
    // the event cannot cut them off. The mouse position therefore keeps being tracked while a
    // widget drags.
    mouseObserver->PassiveObserverOn();
    interactor->AddObserver(vtkCommand::MouseMoveEvent, mouseObserver, 1.0f);
    interactor->AddObserver(vtkCommand::LeaveEvent, mouseObserver, 1.0f);
    // The render window takes a new widget size only when it next renders,
    // so a zoom text computed at the resize is stale; the frame shows the
    // zoom of that render.
    zoomAtRenderTag = sceneRenderer->AddObserver(vtkCommand::StartEvent, this, &View2D::refreshZoomAtRender);

    voxelInterpolation = 1;
    image->setInterpolate(true);
    for (FreePlaneEntry* entry : freePlanes)
        entry->actor->setInterpolate(true);
}

View2D::~View2D()
{
    // Removed first, because a render during the teardown would otherwise call into a view that is
    // already half empty.
    sceneRenderer->RemoveObserver(zoomAtRenderTag);
    emptyScene();
    inputImage = nullptr;
    image->setInput(nullptr, vorl::DatasetWorldEmbedding());
    // With inputImage null, this call itself only moves the crosshair to the middle of the current
    // axis.
    centerSlice();
    overlays->clear();
    maskRenderer->RemoveViewProp(overlays);
    sceneRenderer->RemoveAllViewProps();
    overlay->RemoveAllViewProps();
    // GL resources have to be released against the window they were made in, so this needs the
    // renderer to have its window still.
    if (vtkRenderWindow* w = sceneRenderer->GetRenderWindow())
        maskPass->ReleaseGraphicsResources(w);
    if (interactorStyle) {
        disconnect(interactorStyle.Get(), nullptr, this, nullptr);
        disconnect(interactorStyle.Get(), nullptr, slicingInteraction, nullptr);
        interactor->SetInteractorStyle(nullptr);
        connectInteractorStyle(nullptr);
    }
    sceneRenderer->SetActiveCamera(nullptr);
    crosshairW->SetInteractor(nullptr);
    cameraW->SetInteractor(nullptr);
    interactor->RemoveObserver(mouseObserver);
    mouseObserver->setView(nullptr);
    for (FreePlaneEntry*& entry : freePlanes) {
        // The callback holds the entry as its client data, so it must come off the widget before
        // the entry is deleted; the widget is reference counted and could outlive it.
        entry->widget->RemoveObserver(entry->forward);
        entry->widget->SetInteractor(nullptr);
        delete entry;
        entry = nullptr;
    }
}

// Takes away what only makes sense over a loaded image: the texts, the ruler, the widgets and the
// camera marker. setInput() runs it on every call and puts the parts back only when there is an
// image.
void View2D::emptyScene()
{
    mouseObserver->invalidate();
    annotationTexts->removeProps();
    overlay->RemoveViewProp(ruler);
    if (interactor) {
        crosshairW->SetEnabled(0);
        for (FreePlaneEntry* entry : freePlanes)
            entry->widget->SetEnabled(0);
    }
    cameraW->cameraRepresentation()->VisibilityOff();
    sceneRenderer->Modified();
}

// Replaces the interactor style with a new one: mode 2 takes the windowing style, other values
// take the standard style, and mode 1 also switches on the camera marker. As the style object is
// new each time, its signals are connected from scratch.
void View2D::setNavigationMode(int mode)
{
    if (interactorStyle) {
        disconnect(interactorStyle.Get(), nullptr, slicingInteraction, nullptr);
        disconnect(interactorStyle.Get(), nullptr, this, nullptr);
        interactor->SetInteractorStyle(nullptr);
        connectInteractorStyle(nullptr);
    }
    // The call from setUp() comes before the camera widget has an interactor, and VTK widgets
    // report an error when they are switched without one.
    if (cameraW->GetInteractor())
        cameraW->SetEnabled(0);
    cameraW->cameraRepresentation()->VisibilityOff();
    cameraWidgetShown = false;

    vtkSmartPointer<View2DInteractorStyle> style;
    if (mode == 2)
        style = vtkSmartPointer<View2DWindowingInteractorStyle>::Take(View2DWindowingInteractorStyle::New());
    else
        style = vtkSmartPointer<View2DInteractorStyle>::Take(View2DInteractorStyle::New());
    connect(style.Get(), &View2DInteractorStyle::startSlicing, slicingInteraction,
            &CrosshairSlicingInteraction::startSlicing);
    connect(style.Get(), &View2DInteractorStyle::slicingMove, slicingInteraction,
            &CrosshairSlicingInteraction::slicingMove);
    connect(style.Get(), &View2DInteractorStyle::singleSliceStep, slicingInteraction,
            &CrosshairSlicingInteraction::singleSliceStep);
    style->SetPriority(0.6f);
    connectInteractorStyle(style);
    interactor->SetInteractorStyle(style);
    style->SetDefaultRenderer(sceneRenderer);
    connect(style.Get(), &View2DInteractorStyle::endSlicing, this, [this] { mouseObserver->update(); });
    // Qt calls the slots of a signal in the order they were connected. The slicing interaction,
    // connected above, has therefore handled the step before the position under the mouse is
    // worked out again.
    connect(style.Get(), &View2DInteractorStyle::singleSliceStep, this, [this] { mouseObserver->update(); });
    connect(style.Get(), &InteractorStyleCommon::resetWindowLevelPanZoom, this, &View2D::resetPanZoom);

    if (mode == 1) {
        cameraW->SetEnabled(1);
        cameraW->cameraRepresentation()->VisibilityOn();
        cameraWidgetShown = true;
        requestRender();
    }
}

void View2D::setCrosshair(Crosshair* c)
{
    // The old crosshair must be disconnected before the base class stores the new one, since
    // getCrosshair() no longer returns the old one afterwards.
    if (getCrosshair())
        disconnect(getCrosshair(), &Crosshair::visibilityChanged, this, nullptr);
    ViewWidgetBase::setCrosshair(c);
    slicingInteraction->setCrosshair(c);
    crosshairW->setCrosshair(c);
    CrosshairRepresentation* rep = crosshairW->crosshairRepresentation();
    rep->setCrosshair(c);
    if (c)
        connect(c, &Crosshair::visibilityChanged, this, [this, rep] {
            rep->rebuild();
            requestRender();
        });
}

// --- window and level -------------------------------------------------------

void View2D::setWindowLevel(double w, double l)
{
    // A width that is not finite falls back to the full value range and such a level to the middle
    // of it; both are then clamped to the values of the image.
    if (!std::isfinite(w))
        w = valueRange;
    if (!std::isfinite(l))
        l = (valueMin + valueMax) / 2;
    w = std::max(std::min(w, valueRange), 0.0);
    l = std::max(std::min(l, valueMax), valueMin);
    if (w == 0) {
        // No window at all shows everything on one side of the level.
        l = l < (valueMin + valueMax) / 2 ? valueMin - 1 : valueMax + 1;
        // For values from 0 to 100 and a level of 20, the level has become -1 and this width ends
        // the window at -0.5, below every voxel.
        w = 1;
    }
    window = w;
    level = l;
    image->setWindowLevel(w, l);
    for (FreePlaneEntry* entry : freePlanes)
        entry->actor->setWindowLevel(w, l);
    annotationTexts->refreshWindowLevelText();
    annotationTexts->redraw();
    requestRender();
}

void View2D::getWindowLevel(double& w, double& l)
{
    w = window;
    l = level;
}

void View2D::setDefaultWindowLevel(double w, double l, bool modalityValues)
{
    defaultWindow = w;
    defaultLevel = l;
    defaultInModalityValues = modalityValues;
}

// Starts from the full value range of the image, or 0 without one, and lets a default from
// setDefaultWindowLevel() replace it. setWindowLevel() clamps whatever comes out.
void View2D::resetWindowLevel()
{
    double l = inputImage ? (valueMin + valueMax) / 2 : 0;
    double w = inputImage ? valueRange : 0;
    // A default window of -1024 or less counts as not set.
    if (defaultWindow > -1024) {
        if (!defaultInModalityValues) {
            w = defaultWindow;
            l = defaultLevel;
        } else if (inputImage && modalityLut.isValid() && modalityLut.getSlope() != 0) {
            // A modality value is slope * stored value + intercept, so the width is only divided
            // while the level loses the intercept first. Slope 2 and intercept -1024 turn window
            // 400 and level 40 into 200 and 532.
            w = defaultWindow / modalityLut.getSlope();
            l = (defaultLevel - modalityLut.getIntercept()) / modalityLut.getSlope();
        } else {
            w = defaultWindow;
            // Without a usable slope the lowest stored value is taken as -1024: level 40 over a
            // minimum of 0 becomes 1064, and the width is kept.
            l = defaultLevel + valueMin + 1024;
        }
    }
    setWindowLevel(w, l);
}

// --- colours, lines, interpolation, profile, geometry ------------------------

void View2D::setAnnotationColor(const double rgb[3])
{
    // Plane 0 shares the main colour with the camera marker, while plane 1 takes the darker one,
    // so the two plane lines can be told apart.
    freePlanes[0]->widget->planeRepresentation()->setColor(rgb[0], rgb[1], rgb[2]);
    cameraW->setColor(rgb[0], rgb[1], rgb[2]);
}

void View2D::setDarkerAnnotationColor(const double rgb[3])
{
    freePlanes[1]->widget->planeRepresentation()->setColor(rgb[0], rgb[1], rgb[2]);
}

void View2D::setLighterAnnotationColor(const double*) {}

void View2D::setLineWidth(double width)
{
    crosshairW->crosshairRepresentation()->setLineWidth(float(width));
    for (FreePlaneEntry* entry : freePlanes)
        entry->widget->planeRepresentation()->setLineWidth(width);
}

void View2D::setProfile(int id)
{
    // Read before the base class overwrites profileId. Only a step into or out of profile 0 turns
    // the picture, so other changes keep the user's pan and zoom.
    const bool wasMedical = profileId == 0;
    ViewWidgetBase::setProfile(id);
    // The medical profile sees axial slices from the other side: a view fitted
    // before the profile was known must turn, or anterior stays at the bottom.
    if (wasMedical != (id == 0) && perspective == 0)
        resetPanZoom();
    annotationTexts->updateAll();
}

// Mode 1 interpolates and any other value shows plain voxels. No render is requested here, so the
// change appears with the next frame.
void View2D::setVoxelInterpolation(const int& mode)
{
    voxelInterpolation = mode;
    image->setInterpolate(mode == 1);
    for (FreePlaneEntry* entry : freePlanes)
        entry->actor->setInterpolate(mode == 1);
}

void View2D::setViewportGeometry(const double rect[4], const double windowSize[2])
{
    ViewWidgetBase::setViewportGeometry(rect, windowSize);
    annotationTexts->updateAll();
}

void View2D::updateCamera3d()
{
    cameraW->setCamera(camera3dPosition, camera3dDirection);
    cameraW->setViewAngle(camera3dViewAngle);
}

// --- free planes -------------------------------------------------------------

void View2D::setFreePlaneVisible(int index, bool visible)
{
    if (index < 0 || index > 1)
        return;
    // This is a wish that outlasts perspective changes; updatePropVisibility() decides whether it
    // shows as the plane's image or as its line.
    freePlanes[index]->visible = visible;
    updatePropVisibility();
}

bool View2D::isFreePlaneVisible(int index)
{
    return index >= 0 && index <= 1 && freePlanes[index]->visible;
}

// The value -1 equals no plane's index, so callers can compare the result with an index without
// first asking whether a free plane is on show.
int View2D::freePlaneIndex()
{
    return perspective == 3 ? 0 : perspective == 4 ? 1 : -1;
}

VORLImageActor* View2D::freePlaneActor(int index) const
{
    return index >= 0 && index <= 1 ? freePlanes[index]->actor.Get() : nullptr;
}

View2DFreePlaneWidget* View2D::freePlaneWidget(int index) const
{
    return index >= 0 && index <= 1 ? freePlanes[index]->widget.Get() : nullptr;
}

View2DFreePlaneRepresentation* View2D::freePlaneRepresentation(int index) const
{
    return index >= 0 && index <= 1 ? freePlanes[index]->widget->planeRepresentation() : nullptr;
}

void View2D::setFreePlaneGeometry(int index, const double p1[3], const double p2[3], const double origin[3])
{
    View2DFreePlaneRepresentation* rep = freePlaneRepresentation(index);
    // The representation is null for an index other than 0 or 1, which makes such a call do
    // nothing.
    if (!rep)
        return;
    rep->setPoint1(p1[0], p1[1], p1[2]);
    rep->setPoint2(p2[0], p2[1], p2[2]);
    rep->setOrigin(origin[0], origin[1], origin[2]);
    rep->updatePlane();
}

void View2D::setFreePlaneImageProvider(FreePlaneImageProvider provider)
{
    freePlaneImageProvider = std::move(provider);
}

// Asks the provider for the plane's image and embedding. If either is missing the actor is
// emptied, so the former image does not linger at a stale position.
void View2D::updateFreePlaneImage(int index)
{
    if (!freePlaneImageProvider || index < 0 || index > 1)
        return;
    FreePlaneEntry* entry = freePlanes[index];
    const vorl::DatasetWorldEmbedding* e = nullptr;
    vtkSmartPointer<vtkImageData> img = freePlaneImageProvider(index, e);
    if (img && e) {
        entry->actor->setInput(img, *e);
        entry->widget->planeRepresentation()->setEmbedding(*e);
    } else {
        entry->actor->setInput(nullptr, vorl::DatasetWorldEmbedding());
    }
    entry->actor->setSlice(2, 0);
    entry->actor->Modified();
    // The camera belongs to the whole view, so it is refitted only when this plane is the one on
    // show; updating the other plane must not disturb the zoom.
    if (freePlaneIndex() == index && img && e) {
        int dims[3];
        img->GetDimensions(dims);
        fitCamera(*e, dims);
        annotationTexts->updateAll();
    }
}

// --- input, perspective, slices --------------------------------------------------

namespace {

// The range of the finite values of a floating-point image; other images
// cannot hold infinities.
template <typename T>
void finiteRange(const T* p, std::size_t n, double& lo, double& hi)
{
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = double(p[i]);
        if (!std::isfinite(v))
            continue;
        // The first finite value is taken without a comparison, because lo and hi come in with the
        // caller's bounds, at least one of which is not finite.
        if (!any || v < lo)
            lo = v;
        if (!any || v > hi)
            hi = v;
        any = true;
    }
    // Without a finite value the range is 0 to 0, which setInput() then widens.
    if (!any)
        lo = hi = 0;
}

}  // namespace

// Replaces the image; a null, empty or zero-sized dataset clears the view. The value range is
// settled first because windowing clamps to it, and updateSlice() runs before fitCamera() because
// the clipping range depends on the axis it chooses.
void View2D::setInput(const vorl::ImageDataset* dataset, bool resetWL)
{
    const std::size_t* dims = dataset && !dataset->isEmpty() ? dataset->dimensions() : nullptr;
    const bool usable = dims && dims[0] > 0 && dims[1] > 0 && dims[2] > 0;
    inputImage = nullptr;
    if (usable) {
        inputImage = makeVtkImageData(const_cast<vorl::ImageDataset*>(dataset));
        embedding = dataset->worldEmbedding;
        modalityLut = dataset->modalityLut;
        int d[3];
        inputImage->GetDimensions(d);
        if (d[0] <= 0 || d[1] <= 0 || d[2] <= 0 || inputImage->GetNumberOfPoints() == 0)
            inputImage = nullptr;
    }
    if (inputImage) {
        double lo = dataset->getMinValue(), hi = dataset->getMaxValue();
        if (lo > hi) {
            lo = hi = 0;  // no comparable voxel
        } else if (!std::isfinite(lo) || !std::isfinite(hi)) {
            // An infinite bound would make the window range useless, so the voxels are scanned
            // again for their finite values.
            const std::size_t n = std::size_t(inputImage->GetNumberOfPoints());
            if (inputImage->GetScalarType() == VTK_FLOAT)
                finiteRange(static_cast<const float*>(inputImage->GetScalarPointer()), n, lo, hi);
            else if (inputImage->GetScalarType() == VTK_DOUBLE)
                finiteRange(static_cast<const double*>(inputImage->GetScalarPointer()), n, lo, hi);
            else
                lo = hi = 0;
        }
        valueMin = lo;
        valueMax = hi;
        valueRange = hi - lo;
        // A constant image gets a range of width 1 around its value, so that neither the window
        // nor the sensitivities below become 0: a value of 7 gives 6.5 to 7.5.
        if (std::fabs(hi - lo) < 1e-6) {
            valueMin = lo - 0.5;
            valueMax = hi + 0.5;
            valueRange = hi - lo + 1;
        }
        // Both sensitivities grow with the range of the image: a range of 4000 gives 2, a range of
        // 200 gives 0.1.
        windowSens = valueRange / 2000;
        levelSens = (valueMax - valueMin) / 2000;
    }

    if (inputImage)
        image->setInput(inputImage, embedding);
    else
        image->setInput(nullptr, vorl::DatasetWorldEmbedding());
    // Needed for a new image as well as for none, since the mouse position and the texts still
    // belong to the former image.
    emptyScene();
    if (inputImage) {
        updateSlice();
        int d[3];
        inputImage->GetDimensions(d);
        fitCamera(embedding, d);
        if (resetWL)
            resetWindowLevel();
        annotationTexts->updateAll();
        if (displayAnnotations)
            overlay->AddViewProp(ruler);
        annotationTexts->updateProps();
        crosshairW->SetEnabled(1);
        for (FreePlaneEntry* entry : freePlanes)
            entry->widget->SetEnabled(1);
        // emptyScene() hid the marker but left this flag alone, so the marker returns only when
        // navigation mode 1 had it on.
        if (cameraWidgetShown)
            cameraW->cameraRepresentation()->VisibilityOn();
    }
    // Comes last so that the crosshair is centred along the axis that updateSlice() has just
    // chosen.
    centerSlice();
}

const vorl::DatasetWorldEmbedding* View2D::inputEmbedding() const
{
    // The embedding member keeps its last value when the input is cleared, so the image decides
    // whether it counts. The pointer leads into this view, and the next input overwrites what it
    // points at.
    return inputImage ? &embedding : nullptr;
}

// Switches between the slices and the free planes. An unchanged perspective or a value outside 0
// to 4 is ignored, so pan and zoom survive such a call.
void View2D::setViewPerspective(int p)
{
    if (p == perspective || p < 0 || p > 4)
        return;
    const bool wasAligned = isAligned(perspective);
    const int old = perspective;
    perspective = p;
    // Remembers the slice perspective left for a free plane; going from one free plane to the
    // other keeps the remembered one.
    if (wasAligned && !isAligned(p))
        lastAligned = old;
    mouseObserver->invalidate();
    // Sets the axis before the fit below, which ends in updateClippingRange() and reads it there.
    updateSlice();
    // Without an image to fit, the props still follow the perspective.
    updatePropVisibility();
    const vorl::DatasetWorldEmbedding* e = nullptr;
    vtkSmartPointer<vtkImageData> img = currentImage(e);
    if (img && e) {
        int d[3];
        img->GetDimensions(d);
        fitCamera(*e, d);
    }
    overlays->setAlignedPlane(isAligned(p));
    slicingInteraction->setEnabled(isAligned(p));
    // A free plane's image is fetched anew on entering it, and updateFreePlaneImage() fits the
    // camera once more to the size it comes with.
    if (!isAligned(p))
        updateFreePlaneImage(freePlaneIndex());
    annotationTexts->refreshMouseTexts();
    annotationTexts->refreshPlaneText();
    annotationTexts->refreshSliceText();
    annotationTexts->refreshZoomText();
    annotationTexts->redraw();
}

int View2D::slicePosition() const
{
    // The crosshair is the only place that holds the slice position; a view without one stays at
    // slice 0.
    return getCrosshair() ? getCrosshair()->position(axis) : 0;
}

int View2D::currentSlice() const
{
    // A free plane's image is shown through its slice 0, whatever slice the crosshair is on.
    return isAligned(perspective) ? slicePosition() : 0;
}

// Takes the axis from the perspective and the index from the crosshair and hands both to the
// image, the crosshair lines, the free plane lines and the masks. It does nothing without an
// image, and it requests no render.
void View2D::updateSlice()
{
    if (!inputImage)
        return;
    double d[3], up[3];
    perspectiveDirections(perspective, profileId, d, up);
    if (embedding.getWorld2VoxelMatrix().determinant() < 0)
        for (double& c : d)
            c = -c;
    const double a[3] = {std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])};
    // The directions in the table have a single non-zero component, and its place is the slice
    // axis: (0, 1, 0) gives axis 1.
    if (a[2] > a[1] && a[2] > a[0])
        axis = 2;
    else if (a[1] > a[2] && a[1] > a[0])
        axis = 1;
    else if (a[0] > a[2] && a[0] > a[1])
        axis = 0;
    const int index = slicePosition();
    slicingInteraction->setAxis(axis);
    image->setSlice(axis, index);
    crosshairW->setPerspective(perspective);
    CrosshairRepresentation* rep = crosshairW->crosshairRepresentation();
    rep->setSlicePosition(index);
    rep->setPerspective(perspective);
    for (FreePlaneEntry* entry : freePlanes) {
        View2DFreePlaneRepresentation* fp = entry->widget->planeRepresentation();
        fp->setCutIndex(index);
        fp->setCutAxis(axis);
    }
    overlays->setSlice(axis, index, embedding);
    // The lines are rebuilt only now, when slice, perspective and cut axis are all set; built
    // earlier they would mix old and new values.
    rep->updateLines();
    for (FreePlaneEntry* entry : freePlanes)
        entry->widget->planeRepresentation()->BuildRepresentation();
    updateClippingRange();
}

// Narrows the visible depth to the thickness of one voxel around the slice, so that what lies in
// front of it or behind it is clipped away.
void View2D::updateClippingRange()
{
    // This range stays in force for the free planes and for an empty view; a slice perspective
    // replaces it below.
    sceneRenderer->ResetCameraClippingRange();
    if (!inputImage || !isAligned(perspective))
        return;
    int dims[3];
    inputImage->GetDimensions(dims);
    vorl::DatasetCoordinates centre(dims[0] / 2, dims[1] / 2, dims[2] / 2, 0, 0);
    // The middle voxel of the image, moved onto the current slice, stands for the whole slice
    // plane.
    centre[axis] = slicePosition();
    const vorl::WorldCoordinates p = embedding.voxelToWorld(centre);
    double c[3], d[3];
    viewCamera->GetPosition(c);
    viewCamera->GetDirectionOfProjection(d);
    // Distance from the camera to the slice plane along the view direction.
    const double dist = std::fabs((p[0] - c[0]) * d[0] + (p[1] - c[1]) * d[1] + (p[2] - c[2]) * d[2]);
    const double s = embedding.getVoxelSpacing()[axis];
    // A slice 200 away from the camera with a spacing of 3 gets the range 198.5 to 201.5.
    viewCamera->SetClippingRange(dist - s / 2, dist + s / 2);
}

// Applies the matrix without the dataset origin, so it is meant for directions and not for points.
// The result need not have unit length, which is why fitCamera() normalises it.
void View2D::axesToWorld(const vorl::DatasetWorldEmbedding& e, const double v[3], double w[3]) const
{
    vorl::Vector3D t(v[0], v[1], v[2]);
    e.getVoxel2WorldMatrix().transform(t);
    for (int i = 0; i < 3; ++i)
        w[i] = t[i];
}

void View2D::viewportSize(int& width, int& height)
{
    width = height = 0;
    // A rectangle that was set goes first, because the window takes a new size only at its next
    // render and the renderer's size can lag behind. With neither, both results stay 0, which
    // fitMargin() accepts.
    if (viewportRectSet) {
        width = int(viewportRect[2]);
        height = int(viewportRect[3]);
    } else if (sceneRenderer->GetRenderWindow()) {
        const int* size = sceneRenderer->GetSize();
        width = size[0];
        height = size[1];
    }
}

namespace {

double dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void cross(const double a[3], const double b[3], double c[3])
{
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}

void normalise(double v[3])
{
    const double n = std::sqrt(dot(v, v));
    // A zero vector is left as it is, where a division would fill it with NaN.
    if (n > 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= n;
}

}  // namespace

// Turns the camera to the perspective, lets VTK centre it on the visible props and then hands it
// the half extents that make the image fill the viewport. The previous pan and zoom are lost.
void View2D::fitCamera(const vorl::DatasetWorldEmbedding& e, const int dims[3])
{
    // The product is formed in double because 2048 x 2048 x 1024 voxels would already overflow an
    // int.
    if (!(double(dims[0]) * dims[1] * dims[2] > 0))
        return;
    // ResetCamera() below measures visible props only, so the image of this perspective must be
    // the one switched on by then.
    updatePropVisibility();
    double up[3], d[3], down[3], right[3];
    perspectiveDirections(perspective, profileId, d, up);
    for (int i = 0; i < 3; ++i)
        down[i] = -up[i];
    // Still in voxel axes: for perspective 1, down (0, 0, -1) x direction (-1, 0, 0) gives right
    // (0, 1, 0).
    cross(down, d, right);
    const vorl::WorldCoordinates& s = e.getVoxelSpacing();
    const double extent[3] = {dims[0] * s[0], dims[1] * s[1], dims[2] * s[2]};
    // Right and down each have one non-zero component, so the product picks the image's size along
    // that axis: 512 voxels with a spacing of 0.5 give a half width of 128.
    double hw = std::fabs(dot(right, extent)) / 2, hh = std::fabs(dot(down, extent)) / 2;

    viewCamera->ParallelProjectionOn();
    double upWorld[3], dWorld[3];
    axesToWorld(e, up, upWorld);
    axesToWorld(e, d, dWorld);
    // Mirrored data is seen from the other side, as the slice axis is chosen.
    if (e.getWorld2VoxelMatrix().determinant() < 0)
        for (double& c : dWorld)
            c = -c;
    normalise(upWorld);
    normalise(dWorld);
    const vorl::WorldCoordinates& o = e.getDatasetOrigin();
    // Only the direction between the two points matters here. ResetCamera() moves both of them to
    // suit the bounds of the visible props and keeps that direction.
    viewCamera->SetFocalPoint(o[0], o[1], o[2]);
    viewCamera->SetPosition(o[0] - dWorld[0], o[1] - dWorld[1], o[2] - dWorld[2]);
    viewCamera->SetViewUp(upWorld);
    sceneRenderer->ResetCamera();

    int width = 0, height = 0;
    viewportSize(width, height);
    fitMargin(hw, hh, width, height);
    viewCamera->setHalfExtents(hw, hh);
    updateClippingRange();

    double rightWorld[3], downWorld[3];
    axesToWorld(e, right, rightWorld);
    axesToWorld(e, down, downWorld);
    normalise(rightWorld);
    normalise(downWorld);
    annotationTexts->setOrientationDirections(rightWorld, downWorld);
    updatePropVisibility();
}

// A free plane that is wanted shows its image in its own perspective and its line in the others,
// never both at once. The slice image shows only in the slice perspectives.
void View2D::updatePropVisibility()
{
    image->SetVisibility(imageVisible && isAligned(perspective));
    const int shown = freePlaneIndex();
    for (FreePlaneEntry* entry : freePlanes) {
        entry->actor->SetVisibility(entry->visible && shown == entry->index);
        entry->widget->planeRepresentation()->setLineVisible(entry->visible && shown != entry->index);
    }
}

void View2D::centerSlice()
{
    // Adding 0.5 before the cut to int rounds halves up: an extent of 9 gives 5 and an extent of 8
    // gives 4.
    if (Crosshair* c = getCrosshair())
        c->setPosition(axis, int(c->extent(axis) * 0.5 + 0.5));
    // Done here too, because a view without a crosshair gets no position change that would refresh
    // it.
    if (inputImage) {
        updateSlice();
        annotationTexts->refreshSliceText();
        annotationTexts->redraw();
    }
}

void View2D::setSlice(int index)
{
    Crosshair* c = getCrosshair();
    // The position is read back after the call and compared with this one, not with index, so a
    // request that leaves the crosshair where it was still refreshes this view below.
    const int before = c ? c->position(axis) : 0;
    if (c)
        c->setPosition(axis, index);
    // A moved crosshair has already brought every view, this one too, to the slice.
    if (c && c->position(axis) != before)
        return;
    updateSlice();
    annotationTexts->refreshSliceText();
    annotationTexts->redraw();
    requestRender();
}

void View2D::refreshZoomAtRender()
{
    const QString shown = annotationTexts->text(Annotations2D::Zoom);
    annotationTexts->refreshZoomText();
    // This runs at the start of each scene render, so the texts are redrawn only when the zoom
    // text really differs.
    if (annotationTexts->text(Annotations2D::Zoom) != shown)
        annotationTexts->redraw();
}

void View2D::resetPanZoom()
{
    // A free plane keeps its camera; only the slice perspectives are fitted again.
    if (!inputImage || !isAligned(perspective))
        return;
    updateSlice();
    int d[3];
    inputImage->GetDimensions(d);
    fitCamera(embedding, d);
}

void View2D::prepareFirstFrame()
{
    if (displayAnnotations)
        ruler->scaleAxis();
}

void View2D::setImageVisible(bool visible)
{
    imageVisible = visible;
    updatePropVisibility();
}

void View2D::setDisplayAnnotations(bool on)
{
    // The choice is kept even without an image, and setInput() adds the ruler by it later. Of the
    // annotations only the ruler is switched here; the corner texts stay.
    displayAnnotations = on;
    if (on && inputImage) {
        if (!overlay->HasViewProp(ruler))
            overlay->AddViewProp(ruler);
    } else {
        overlay->RemoveViewProp(ruler);
    }
}

void View2D::setCameraPlacement(const double position[3], const double focal[3])
{
    viewCamera->SetPosition(position[0], position[1], position[2]);
    viewCamera->SetFocalPoint(focal[0], focal[1], focal[2]);
    // A moved camera has another distance to the slice, and updateSlice() ends by computing the
    // clipping range from it. With the old range the slice could be clipped away.
    updateSlice();
    annotationTexts->updateAll();
    requestRender();
}

void View2D::cameraPlacement(double position[3], double focal[3])
{
    viewCamera->GetPosition(position);
    viewCamera->GetFocalPoint(focal);
}

double View2D::parallelScale()
{
    return viewCamera->GetParallelScale();
}

void View2D::setParallelScale(double scale)
{
    viewCamera->SetParallelScale(scale);
}

// Gives a point on the current slice, its voxel with index 0 on the other two axes, and the unit
// normal towards rising slice indices, both in world coordinates. Without an image both arguments
// stay as they came in.
void View2D::slicePlane(vorl::WorldCoordinates& origin, vorl::Vector3D& normal)
{
    if (!inputImage)
        return;
    vorl::DatasetCoordinates v(0, 0, 0, 0, 0);
    v[axis] = slicePosition();
    origin = embedding.voxelToWorld(v);
    vorl::Vector3D n(0, 0, 0);
    n[axis] = 1;
    embedding.getVoxel2WorldMatrix().transform(n);
    double w[3] = {n[0], n[1], n[2]};
    normalise(w);
    normal = vorl::Vector3D(w[0], w[1], w[2]);
}

// Brings the view to the crosshair's new position and requests a frame. The mouse texts are
// refreshed as well, since a mouse at rest lies over another voxel once the slice has moved.
void View2D::onCrosshairPositionChanged()
{
    CrosshairRepresentation* rep = crosshairW->crosshairRepresentation();
    rep->updateLines();
    if (Crosshair* c = getCrosshair())
        c->setPosition(axis, c->position(axis));
    updateSlice();
    annotationTexts->refreshSliceText();
    annotationTexts->refreshMouseTexts();
    annotationTexts->redraw();
    requestRender();
}

// This getter and those below hand out borrowed pointers: the view keeps its own reference, and a
// caller that stores one for longer than the view lives must take a reference too.
Annotations2D* View2D::annotations() const
{
    return annotationTexts;
}

MaskOverlayList* View2D::maskOverlays() const
{
    return overlays;
}

VORLImageActor* View2D::imageActor() const
{
    return image;
}

CrosshairWidget* View2D::crosshairWidget() const
{
    return crosshairW;
}

View2DCameraWidget* View2D::cameraWidget() const
{
    return cameraW;
}

View2DCamera* View2D::camera() const
{
    return viewCamera;
}

vtkRenderer* View2D::maskRendererOf() const
{
    return maskRenderer;
}

}  // namespace krv

#include "moc_View2D.cpp"
