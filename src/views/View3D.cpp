/*
 * Shows an image volume in 3D with five reslice planes, a volume rendering, an outline, axes,
 * meshes and a clipping box. setInput makes a VTK image that starts at zero and carries the
 * spacing, and puts the rest of the embedding into one matrix shared by planes, outline and box.
 * Planes 0 to 2 follow and move the crosshair; 3 and 4 are free and report through FreePlaneEvent.
 * refreshDisplay derives the value range that window and level are clamped to, so it has to run
 * before they are set for new data. Box changes reach the volume and meshes through applyClipping.
 */
#include "views/View3D.h"

#include <algorithm>
#include <cmath>

#include <QVTKInteractor.h>

#include <vtkActor.h>
#include <vtkAxisActor2D.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkClipClosedSurface.h>
#include <vtkCubeAxesActor2D.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkInformationDoubleVectorKey.h>
#include <vtkInformationInformationVectorKey.h>
#include <vtkInformationVector.h>
#include <vtkImageReslice.h>
#include <vtkLight.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkOutlineFilter.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPlanes.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>

#include "dataset/ImageDataset.h"
#include "vtkAddons/VolumeTransferFunction.h"
#include "datasetops/CropPaste.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/Fill.h"
#include "datasetops/VtkImageBridge.h"
#include "views/ClippingBoxRepresentation.h"
#include "views/ClippingBoxWidget.h"
#include "views/Crosshair.h"
#include "views/ImagePlaneWidget.h"
#include "views/InteractorStyleCommon.h"
#include "views/OrientationWidget.h"
#include "views/SceneRenderer.h"
#include "views/BasicVolumeRendering.h"
#include "views/View3DCamera.h"
#include "views/View3DEndoscopyInteractorStyle.h"
#include "views/View3DInteractorStyle.h"
#include "views/View3DWindowingInteractorStyle.h"
#include "views/ViewportRuler.h"

namespace krv {

namespace {

// The plane widgets ask the image for its scalar range when they take it;
// VTK would pass over every voxel again for the range the dataset already
// knows (or computes faster, and keeps for the window level). Integer values
// only: VTK's range of floating voxels treats NaN its own way.
void seedScalarRange(vtkImageData* image, const vorl::ImageDataset* dataset)
{
    vtkDataArray* scalars = image->GetPointData()->GetScalars();
    // One range is stored for one component, so arrays with several components are left to VTK, as
    // are empty ones.
    if (!scalars || scalars->GetNumberOfComponents() != 1 || scalars->GetNumberOfTuples() == 0 ||
        scalars->GetDataType() == VTK_FLOAT || scalars->GetDataType() == VTK_DOUBLE)
        return;
    const double range[2] = {dataset->getMinValue(), dataset->getMaxValue()};
    // Written as a negation so that a NaN bound is turned away as well as a reversed range.
    if (!(range[0] <= range[1]))
        return;
    vtkNew<vtkInformationVector> perComponent;
    perComponent->SetNumberOfInformationObjects(1);
    perComponent->GetInformationObject(0)->Set(vtkDataArray::COMPONENT_RANGE(), range, 2);
    // Set after the array took its buffer: the cached range is newer than
    // the array, so VTK reads it instead of scanning.
    scalars->GetInformation()->Set(vtkDataArray::PER_COMPONENT(), perComponent);
}

// bottom goes to the renderer's first background colour and top to its second, which VTK draws
// only when gradient is on.
struct BackgroundColours {
    const char* name;
    double bottom[3];
    double top[3];
    bool gradient;
};

// Indexed directly by the Background3D value, so the order must match that enumeration.
// background3DToString and setBackground3D both test against a length of 7, which has to change
// along with the table.
const BackgroundColours Backgrounds[] = {
    {"DarkGradient", {0, 0, 0}, {0.2539, 0.3164, 0.37109}, true},
    {"GreyGradient", {0.3725, 0.3725, 0.3725}, {0.6235, 0.6235, 0.6235}, true},
    {"BrightGradient", {0.5207, 0.6254, 0.7431}, {0.8947, 0.9692, 1.0}, true},
    {"Black", {0, 0, 0}, {0, 0, 0}, false},
    {"White", {1, 1, 1}, {1, 1, 1}, false},
    {"Grey", {0.498, 0.498, 0.498}, {0.498, 0.498, 0.498}, false},
    {"Beige", {172 / 255.0, 170 / 255.0, 156 / 255.0}, {172 / 255.0, 170 / 255.0, 156 / 255.0}, false},
};

// A NaN comes out as hi because the comparison with it fails; the window level setters turn
// non-finite values away before they call this.
double clampTo(double v, double lo, double hi)
{
    return std::max(lo, std::min(hi, v));
}

// A usable voxel size: negative sizes count by their magnitude, zero and
// non-finite ones as 1.
double usableSpacing(double s)
{
    s = std::fabs(s);
    return std::isfinite(s) && s > 0 ? s : 1.0;
}

}  // namespace

// Links plane interactions to the crosshair (aligned planes) or to the
// view's free-plane event (free planes).
class View3D::PlaneObserver : public vtkCommand {
public:
    static PlaneObserver* New() { return new PlaneObserver; }
    void Execute(vtkObject* caller, unsigned long, void*) override
    {
        for (int i = 0; i < 5; ++i) {
            if (view->planes[i] != caller) {
                continue;
            }
            if (i < 3) {
                // The crosshair axis is the widget's present orientation and not its array index;
                // orientations outside 0 to 2 have no axis to report and are ignored.
                const int orientation = view->planes[i]->GetPlaneOrientation();
                if (view->getCrosshair() && orientation >= 0 && orientation <= 2) {
                    view->getCrosshair()->setPosition(orientation, view->planes[i]->GetSliceIndex());
                }
            } else {
                // Planes 3 and 4 are reported as free planes 0 and 1. The event data points at
                // this local variable, so a listener must read it during the event.
                int index = i - 3;
                view->InvokeEvent(FreePlaneEvent, &index);
            }
        }
    }
    // A plain pointer, since the view holds this observer and a counted reference back would keep
    // both alive.
    View3D* view = nullptr;
};

View3D* View3D::New()
{
    auto* view = new View3D;
    view->InitializeObjectBase();
    return view;
}

const char* View3D::background3DToString(Background3D kind)
{
    const int i = static_cast<int>(kind);
    return i >= 0 && i < 7 ? Backgrounds[i].name : "DarkGradient";
}

// The order matters: picker, table, property and observer must exist before setUpPlane hands them
// to the widgets, and the renderer needs its camera before the axes and the first camera reset use
// it. The callbacks receive the view as client data because VTK takes plain function pointers,
// which cannot capture it.
View3D::View3D()
{
    volumeWindowLevelOn = false;
    axes = vtkSmartPointer<vtkCubeAxesActor2D>::New();
    planeTable = vtkSmartPointer<vtkLookupTable>::New();
    picker = vtkSmartPointer<vtkCellPicker>::New();
    orientation = vtkSmartPointer<OrientationWidget>::New();
    boxWidget = vtkSmartPointer<ClippingBoxWidget>::New();
    world = vtkSmartPointer<vtkMatrix4x4>::New();
    planeProperty = vtkSmartPointer<vtkProperty>::New();
    planeObserver = vtkSmartPointer<PlaneObserver>::New();
    planeObserver->view = this;

    vtkRenderer* ren = renderer();
    vtkNew<View3DCamera> camera;
    ren->SetActiveCamera(camera);
    ruler->VisibilityOff();
    ren->AddActor2D(ruler);
    // MakeLight returns an object the caller already owns; Take adopts that reference, where a
    // normal assignment would add a second one and leak the light.
    vtkSmartPointer<vtkLight> light = vtkSmartPointer<vtkLight>::Take(ren->MakeLight());
    light->SetColor(1, 1, 1);
    light->SetLightTypeToHeadlight();
    ren->AddLight(light);
    setNavigationMode(0);

    picker->SetTolerance(0.005);
    planeProperty->LightingOff();
    planeTable->SetNumberOfTableValues(256);
    planeTable->SetHueRange(0, 0);
    planeTable->SetSaturationRange(0, 0);
    planeTable->SetValueRange(0, 1);
    planeTable->SetAlphaRange(1, 1);
    // A straight black-to-white ramp, as the 2D views map their greys; VTK's
    // default S-curve would stretch the contrast around the middle.
    planeTable->SetRampToLinear();
    planeTable->Build();
    for (int i = 0; i < 5; ++i) {
        setUpPlane(i);
    }

    // VTK serves higher priorities first: the planes at 0.88 see a mouse event before the box at
    // 0.86, and both before the interactor style at 0.6. A drag on a widget can therefore be taken
    // before it turns the camera.
    boxWidget->SetPriority(0.86f);
    vtkNew<ClippingBoxRepresentation> rep;
    rep->SetPlaceFactor(1.0);
    // With this on, the box planes' normals point inwards. VTK clipping keeps the side a normal
    // points to, so what lies inside the box stays visible.
    rep->SetInsideOut(1);
    rep->GetSelectedFaceProperty()->SetColor(1, 1, 1);
    boxWidget->SetRepresentation(rep);
    boxWidget->SetDefaultRenderer(ren);
    vtkNew<vtkCallbackCommand> boxCallback;
    boxCallback->SetClientData(this);
    boxCallback->SetCallback([](vtkObject*, unsigned long, void* self, void*) { static_cast<View3D*>(self)->applyClipping(); });
    boxWidget->AddObserver(vtkCommand::InteractionEvent, boxCallback);
    boxWidget->AddObserver(vtkCommand::EndInteractionEvent, boxCallback);
    boxWidget->SetInteractor(interactor);

    axes->SetCamera(ren->GetActiveCamera());
    axes->SetFlyModeToOuterEdges();
    axes->SetLabelFormat("%.4G");
    axes->SetFontFactor(1.2);
    for (vtkAxisActor2D* axis : {axes->GetXAxisActor2D(), axes->GetYAxisActor2D(), axes->GetZAxisActor2D()}) {
        axis->SetNumberOfMinorTicks(3);
    }
    axes->SetXLabel("X (mm)");
    axes->SetYLabel("Y (mm)");
    axes->SetZLabel("Z (mm)");

    orientation->SetInteractor(interactor);
    orientation->setViewport(0, 0, 0.1, 0.1);

    volume = std::make_unique<BasicVolumeRendering>();
    volume->setRenderer(ren);

    // No image exists yet, so this marks the target as absent, the camera reset takes its fixed
    // pose, and the window level and box calls return early.
    computeCameraTarget();
    resetCamera(true, false);
    resetWindowLevel();
    placeClippingBox();
    orientation->SetDefaultRenderer(ren);
    vtkNew<vtkCallbackCommand> sizeCallback;
    sizeCallback->SetClientData(this);
    sizeCallback->SetCallback(
        [](vtkObject*, unsigned long, void* self, void*) { static_cast<View3D*>(self)->refitIfTheSizeChanged(); });
    // Runs at the start of a render, when the renderer's size is current, so a changed aspect is
    // refitted in the same frame.
    ren->AddObserver(vtkCommand::StartEvent, sizeCallback);

    outline = vtkSmartPointer<vtkActor>::New();
    outline->GetProperty()->SetColor(1, 1, 1);
    outline->GetProperty()->SetLineWidth(static_cast<float>(outlineWidth));
    outline->SetUserMatrix(world);
    ren->SetNearClippingPlaneTolerance(1e-7);

    // Meshes are made, shown, hidden and removed along many roads (the
    // structure trees, tools, a case closing); the volume learns what is
    // shown once per frame, just before it is drawn.
    vtkNew<vtkCallbackCommand> structuresCallback;
    structuresCallback->SetClientData(this);
    structuresCallback->SetCallback([](vtkObject*, unsigned long, void* self, void*) {
        auto* view = static_cast<View3D*>(self);
        view->volume->setStructuresShown(view->showsStructures());
    });
    // The tag is kept because the destructor must take this observer away before it destroys the
    // volume the callback uses.
    structuresTag = ren->AddObserver(vtkCommand::StartEvent, structuresCallback);
}

// Being listed in meshes is not enough: an actor may have been hidden, made fully transparent or
// taken out of the renderer elsewhere. One that passes all three tests settles the answer.
bool View3D::showsStructures()
{
    vtkRenderer* ren = renderer();
    for (const auto& entry : meshes) {
        vtkActor* actor = entry.first;
        if (actor->GetVisibility() && ren->HasViewProp(actor) && actor->GetProperty()->GetOpacity() > 0)
            return true;
    }
    return false;
}

View3D::~View3D()
{
    vtkRenderer* ren = renderer();
    // Must come before volume.reset(): a render started during the teardown below would otherwise
    // call into a destroyed volume rendering.
    ren->RemoveObserver(structuresTag);
    ren->RemoveAllViewProps();
    volume.reset();
    image = nullptr;
    for (vtkSmartPointer<ImagePlaneWidget>& w : planes) {
        w->SetInputData(nullptr);
        if (w->GetEnabled()) {
            w->SetEnabled(0);
        }
        w = nullptr;
    }
    if (orientation->GetEnabled()) {
        orientation->SetEnabled(0);
    }
    boxWidget->SetEnabled(0);
    volumeDataset.reset();
    paddedCopy.reset();
    outline = nullptr;
}

// Creates one plane widget and connects it to what the five share: picker, lookup table, texture
// property and observer. Indexes below 3 become aligned planes, the others free ones.
void View3D::setUpPlane(int i)
{
    planes[i] = vtkSmartPointer<ImagePlaneWidget>::New();
    ImagePlaneWidget* w = planes[i];
    w->setView(this);
    w->SetPriority(0.88f);
    // Keeps a widget from changing the range of the shared table by itself, which would alter the
    // other four planes too; setPlaneWindowLevel sets the range for all of them.
    w->UserControlledLookupTableOn();
    w->setFixedWindowLevelSteps(true);
    w->SetInteractor(interactor);
    w->SetDefaultRenderer(renderer());
    w->SetPicker(picker);
    w->SetLookupTable(planeTable);
    w->SetLeftButtonAction(vtkImagePlaneWidget::VTK_SLICE_MOTION_ACTION);
    w->SetTexturePlaneProperty(planeProperty);
    planeProperty->SetOpacity(1);
    w->TextureInterpolateOn();
    w->SetResliceInterpolateToNearestNeighbour();
    w->DisplayTextOff();
    connect(w, &ImagePlaneWidget::windowLevelInteractionUpdated, this, &View3D::planeWindowLevelInteractionUpdated);
    if (i < 3) {
        double colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        w->GetPlaneProperty()->SetColor(colours[i]);
        w->GetSelectedPlaneProperty()->SetColor(colours[i]);
        w->GetMarginProperty()->SetColor(colours[i]);
        w->RestrictPlaneToVolumeOn();
        // The margins are the border zones where a drag rotates or spins the plane. At zero size
        // an aligned plane has none, so it can only be pushed along its axis.
        w->SetMarginSizeX(0);
        w->SetMarginSizeY(0);
    } else {
        w->RestrictPlaneToVolumeOff();
        w->movingEnabled = true;
        w->scalingEnabled = true;
    }
    // The same observer instance serves the five widgets and tells them apart by the caller.
    w->AddObserver(vtkCommand::StartInteractionEvent, planeObserver);
    w->AddObserver(vtkCommand::InteractionEvent, planeObserver);
    w->AddObserver(vtkCommand::EndInteractionEvent, planeObserver);
}

vtkImageData* View3D::viewImage() const
{
    return image;
}

vtkActor* View3D::outlineActor() const
{
    return outline;
}

ImagePlaneWidget* View3D::planeWidget(int index) const
{
    return index >= 0 && index < 5 ? planes[index] : nullptr;
}

// Takes the image away from its users before releasing it, and does nothing without one. With
// keepOutline the outline actor leaves the renderer and keeps its mapper until rebuildOutline
// replaces it; without, the actor stays but loses its mapper and draws nothing.
void View3D::tearDownImage(bool keepOutline)
{
    if (!image) {
        return;
    }
    for (ImagePlaneWidget* w : planes) {
        w->SetInputData(nullptr);
    }
    axes->SetViewProp(nullptr);
    renderer()->RemoveViewProp(axes);
    if (keepOutline) {
        renderer()->RemoveActor(outline);
    } else {
        outline->SetMapper(nullptr);
    }
    image = nullptr;
    // Released after the image, which was built from this copy when padding was needed.
    paddedCopy.reset();
    volume->recreateMapper();
}

// Null empties the view. A new dataset gets a new VTK image; the same dataset again skips that
// part but still renews the matrix, planes, box and camera, so a changed position or orientation
// in the embedding is taken over.
void View3D::setInput(const vorl::ImageDataset* dataset)
{
    if (!dataset) {
        // Disabling a plane renders the scene: the planes go while they
        // still have their image, or the others fail on an empty input.
        for (ImagePlaneWidget* w : planes) {
            w->SetEnabled(0);
        }
        tearDownImage(false);
        input = nullptr;
        fitClippingFloor();
        setVolumeRenderDataset(nullptr, false);
        return;
    }
    if (dataset != input) {
        tearDownImage(true);
        input = vorl::ConstImageDatasetPtr::share(dataset);
        const std::size_t* d = dataset->dimensions();
        // A 512 x 512 x 1 image is shown as 512 x 512 x 2 with a second slice of zeros, and a 2 x
        // 2 x 2 image as 3 x 2 x 2. The original is pasted at voxel 0, so its voxel indexes do not
        // shift.
        const bool flat = d[0] == 1 || d[1] == 1 || d[2] == 1;
        const bool tiny = d[0] == 2 && d[1] == 2 && d[2] == 2;
        if (flat || tiny) {
            // Planes, outline and volume need at least two voxels per axis.
            vorl::ImageDataset* padded = nullptr;
            ImageDatasetOps::createDataset(padded, dataset->type_id());
            // If no dataset of this type could be created, the original is shown unpadded.
            if (padded) {
                const std::size_t dims[3] = {tiny ? 3 : std::max<std::size_t>(d[0], 2), std::max<std::size_t>(d[1], 2),
                                             std::max<std::size_t>(d[2], 2)};
                ImageDatasetOps::setDimensions(padded, dims);
                ImageDatasetOps::fillWithReal(padded, 0.0);
                ImageDatasetOps::pasteDataset(dataset, padded, vorl::DatasetCoordinates(0, 0, 0, 0, 0), nullptr, 0, 1);
                // The padding lies behind the last voxel, so the original embedding still puts the
                // copied voxels in their right place.
                padded->worldEmbedding = dataset->worldEmbedding;
                padded->modalityLut = dataset->modalityLut;
                paddedCopy.reset(padded);
            }
        }
        const vorl::ImageDataset* shown = paddedCopy ? paddedCopy.get() : dataset;
        image = makeVtkImageData(const_cast<vorl::ImageDataset*>(shown));
        if (image)
            seedScalarRange(image, shown);
        if (image) {
            // The position comes from the world matrix; an origin here as well would be applied
            // twice.
            image->SetOrigin(0, 0, 0);
            const auto& s = dataset->worldEmbedding.getVoxelSpacing();
            image->SetSpacing(usableSpacing(s[0]), usableSpacing(s[1]), usableSpacing(s[2]));
        }
    }
    fitClippingFloor();
    // World matrix: the embedding's voxel-to-world map without the spacing,
    // which the image carries.
    vorl::DatasetWorldEmbedding unit = dataset->worldEmbedding;
    unit.setVoxelSpacing(vorl::WorldCoordinates(1, 1, 1, 0));
    const auto& m = unit.getVoxel2WorldMatrix();
    // One non-finite element rejects the whole matrix, and the identity set below remains. Copying
    // only the finite ones would give a distorted placement.
    bool finite = true;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            finite = finite && std::isfinite(m(r, c));
        }
    }
    world->Identity();
    if (finite) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                world->SetElement(r, c, m(r, c));
            }
        }
    }
    world->Modified();
    rebuildOutline();

    if (image) {
        int dims[3];
        image->GetDimensions(dims);
        for (int i = 0; i < 3; ++i) {
            ImagePlaneWidget* w = planes[i];
            w->SetInputData(image);
            w->setUserMatrix(world);
            w->SetPlaneOrientation(i);
            // The fraction is cut off, so 5 slices start at index 2 and 4 slices also at 2.
            w->SetSliceIndex(static_cast<int>(dims[i] * 0.5));
        }
        double bounds[6];
        image->GetBounds(bounds);
        for (int i = 3; i < 5; ++i) {
            ImagePlaneWidget* w = planes[i];
            double o[3], p1[3], p2[3];
            // The rectangle is read before the new input goes in, so that it can be put back
            // afterwards if the plane is kept.
            w->GetOrigin(o);
            w->GetPoint1(p1);
            w->GetPoint2(p2);
            // Only the origin corner is tested, in image coordinates. A free plane whose other
            // corners reach beyond the volume can therefore still be kept.
            const bool inside = o[0] >= bounds[0] && o[0] <= bounds[1] && o[1] >= bounds[2] && o[1] <= bounds[3] &&
                                o[2] >= bounds[4] && o[2] <= bounds[5];
            w->SetInputData(image);
            w->setUserMatrix(world);
            // A visible plane that still starts inside the new volume keeps its place, so changing
            // between similar images does not lose it. A hidden or outlying one returns to the
            // middle slice, across axis 2 for the first free plane and axis 1 for the second.
            if (inside && w->GetEnabled()) {
                w->SetOrigin(o);
                w->SetPoint1(p1);
                w->SetPoint2(p2);
            } else {
                const int axis = i == 3 ? 2 : 1;
                w->SetPlaneOrientation(axis);
                w->SetSliceIndex(dims[axis] / 2);
            }
            w->UpdatePlacement();
            // Setting the geometry from code is no user interaction, so the event is raised by
            // hand; planeObserver turns it into the FreePlaneEvent that tells listeners where the
            // plane now lies.
            w->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
        }
        double range[2];
        image->GetScalarRange(range);
        volume->setValueRange(range[0], range[1]);
    } else {
        for (ImagePlaneWidget* w : planes) {
            w->SetInputData(nullptr);
            w->SetEnabled(0);
        }
    }
    placeClippingBox();
    if (outline && image) {
        // The cube axes take their bounds from the outline, which is why rebuildOutline has run
        // before.
        axes->SetViewProp(outline);
        renderer()->AddViewProp(axes);
    } else {
        renderer()->RemoveViewProp(axes);
    }
    // Comes before configureEndoscopy, which reads the embedding from volumeDataset.
    setVolumeRenderDataset(paddedCopy ? paddedCopy.get() : dataset, false);
    refreshDisplay();
    if (getCrosshair()) {
        const std::size_t* d = dataset->dimensions();
        // The box holds the first and last voxel index, so 512 voxels give 0 to 511, and an empty
        // axis gives 0 rather than -1. It uses the original dimensions, which keeps the crosshair
        // out of the padding.
        vorl::DatasetBoundingBox box{vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                     vorl::DatasetCoordinates(static_cast<double>(d[0] ? d[0] - 1 : 0),
                                                              static_cast<double>(d[1] ? d[1] - 1 : 0),
                                                              static_cast<double>(d[2] ? d[2] - 1 : 0), 0, 0)};
        getCrosshair()->setDataset(dataset->worldEmbedding, box, false);
    }
    configureEndoscopy();
    computeCameraTarget();
    Modified();
    // Keeps the viewing direction the user has. computeCameraTarget must have run first, as the
    // reset reads the centre and radius it stores.
    resetCamera(false, false);
}

void View3D::fitClippingFloor()
{
    auto* scene = SceneRenderer::SafeDownCast(renderer());
    if (!scene)
        return;
    // Voxels finer than a millimetre: the floor becomes one voxel, so that
    // a volume smaller than the 1 mm floor can still be looked at.
    double unit = 1.0;
    // Spacings of 0.2, 0.2 and 0.5 give 0.2, while 1.5 in all directions stays at 1. Without an
    // image the unit returns to 1, so an earlier fine volume leaves no trace.
    if (image) {
        const double* s = image->GetSpacing();
        unit = std::min({1.0, std::fabs(s[0]), std::fabs(s[1]), std::fabs(s[2])});
    }
    scene->setClippingFloorUnit(unit);
}

void View3D::rebuildOutline()
{
    vtkNew<vtkOutlineFilter> filter;
    filter->SetInputData(image);
    vtkNew<vtkPolyDataMapper> mapper;
    // The connection holds a reference to the filter, so it outlives this function together with
    // the mapper.
    mapper->SetInputConnection(filter->GetOutputPort());
    outline->SetMapper(image ? mapper.Get() : nullptr);
    double g[3];
    foregroundColour(g);
    outline->GetProperty()->SetColor(g);
    outline->GetProperty()->SetLineWidth(static_cast<float>(outlineWidth));
    outline->SetUserMatrix(world);
    if (image) {
        // The renderer ignores a prop it already has, so repeated rebuilds do not add the outline
        // twice.
        renderer()->AddActor(outline);
    }
}

// Stores the point the camera aims at and a radius around it, from two opposite image corners
// carried into world space. With an identity matrix and bounds 0 to 100 along x, the centre is 50
// and the x part of the radius is 1.2 * 50 = 60. A radius of -1 means there is no target, whether
// for lack of an image or because the numbers were not finite.
void View3D::computeCameraTarget()
{
    if (!image) {
        targetRadius = -1;
        return;
    }
    double b[6];
    image->GetBounds(b);
    const double lo[4] = {b[0], b[2], b[4], 1};
    const double hi[4] = {b[1], b[3], b[5], 1};
    double p0[4], p1[4];
    world->MultiplyPoint(lo, p0);
    world->MultiplyPoint(hi, p1);
    const double c[3] = {(p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2, (p0[2] + p1[2]) / 2};
    targetCentre[0] = c[0];
    targetCentre[1] = c[1];
    targetCentre[2] = 1.03 * c[2];
    targetRadius = std::max({1.2 * std::ceil(std::fabs(p0[0] - c[0])), 1.2 * std::ceil(std::fabs(p0[1] - c[1] / 1.03)),
                             1.2 * std::ceil(std::fabs(p0[2] - c[2]))});
    if (!std::isfinite(targetRadius)) {
        targetRadius = -1;
    }
}

// Sets the direction first and lets the renderer fit the distance last. resetOrientation puts z
// upwards and takes a fixed direction, straight along y when paraxial and slightly from above
// otherwise; without it the present direction is kept.
void View3D::resetCamera(bool resetOrientation, bool paraxial)
{
    vtkRenderer* ren = renderer();
    vtkCamera* cam = ren->GetActiveCamera();
    if (!cam) {
        return;
    }
    if (targetRadius > 0) {
        // The distance at which a sphere of this radius just fills the view angle: radius 60 at 30
        // degrees gives 60 / sin(15) = about 232.
        const double d = targetRadius / std::sin(vtkMath::RadiansFromDegrees(cam->GetViewAngle() / 2));
        double dir[3];
        if (resetOrientation) {
            cam->SetViewUp(0, 0, 1);
            const double fixed[2][3] = {{0.4319, 0.8638, -0.2591}, {0, 1, 0}};
            std::copy(fixed[paraxial ? 1 : 0], fixed[paraxial ? 1 : 0] + 3, dir);
        } else {
            cam->GetDirectionOfProjection(dir);
        }
        cam->SetFocalPoint(targetCentre);
        cam->SetPosition(targetCentre[0] - d * dir[0], targetCentre[1] - d * dir[1], targetCentre[2] - d * dir[2]);
        // An oblique direction is not at right angles to z, so the up vector is straightened to
        // match it.
        cam->OrthogonalizeViewUp();
    } else if (resetOrientation) {
        cam->SetViewUp(0, 0, 1);
        cam->SetFocalPoint(0, 0, 0);
        cam->SetPosition(0, -1, 0);
    }
    if (image) {
        double wb[6];
        imageWorldBounds(wb);
        // Recentres on the true world bounds and adjusts the distance but leaves the direction, so
        // the pose set above mainly decides where the camera looks from.
        ren->ResetCamera(wb);
        rememberCameraFit();
        InvokeEvent(vtkCommand::ResetCameraEvent, ren);
    } else {
        ren->ResetCamera();
        cameraFit.valid = false;
    }
}

namespace {

// Returns 0 while the renderer has no size, which refitIfTheSizeChanged takes as a sign to wait.
double rendererAspect(vtkRenderer* ren)
{
    const int* size = ren->GetSize();
    return size[0] > 0 && size[1] > 0 ? double(size[0]) / size[1] : 0;
}

}  // namespace

// Records the camera exactly as the fit left it, with the aspect it was fitted for.
// cameraStandsAsFitted compares against this record to find out whether something has moved the
// camera since.
void View3D::rememberCameraFit()
{
    vtkCamera* cam = renderer()->GetActiveCamera();
    cameraFit.valid = true;
    cameraFit.aspect = rendererAspect(renderer());
    cam->GetPosition(cameraFit.position);
    cam->GetFocalPoint(cameraFit.focalPoint);
    cam->GetViewUp(cameraFit.viewUp);
    cameraFit.viewAngle = cam->GetViewAngle();
    cameraFit.parallelScale = cam->GetParallelScale();
}

bool View3D::cameraStandsAsFitted() const
{
    vtkCamera* cam = const_cast<View3D*>(this)->renderer()->GetActiveCamera();
    double p[3], f[3], u[3];
    cam->GetPosition(p);
    cam->GetFocalPoint(f);
    cam->GetViewUp(u);
    // Exact comparison is intended: the record was copied from this camera, so an untouched one
    // matches bit for bit and the smallest movement shows.
    for (int i = 0; i < 3; ++i)
        if (p[i] != cameraFit.position[i] || f[i] != cameraFit.focalPoint[i] || u[i] != cameraFit.viewUp[i])
            return false;
    return cam->GetViewAngle() == cameraFit.viewAngle && cam->GetParallelScale() == cameraFit.parallelScale;
}

void View3D::refitIfTheSizeChanged()
{
    vtkRenderer* ren = renderer();
    const double aspect = rendererAspect(ren);
    // Only a changed shape matters: going from 800 x 600 to 400 x 300 keeps the aspect and the
    // fit. The tolerance absorbs rounding in the division.
    if (!cameraFit.valid || !image || aspect <= 0 || std::fabs(aspect - cameraFit.aspect) < 1e-9)
        return;
    if (!cameraStandsAsFitted()) {
        // Moved since: the user's camera is kept at any size.
        cameraFit.valid = false;
        return;
    }
    double wb[6];
    imageWorldBounds(wb);
    ren->ResetCamera(wb);
    // Records the new fit, or the next size change would take this refit for a movement by the
    // user.
    rememberCameraFit();
}

// A full reset also returns the planes to the middle slices and the camera to its fixed direction;
// otherwise only the framing, window level and clipping box are renewed. The events sent for
// planes 3 and 4 tell listeners about a move that no drag caused.
void View3D::reset(bool full, bool paraxial)
{
    computeCameraTarget();
    if (full && image) {
        int dims[3];
        image->GetDimensions(dims);
        for (int i = 0; i < 3; ++i) {
            planes[i]->SetSliceIndex(dims[i] / 2);
        }
        planes[3]->SetPlaneOrientation(2);
        planes[3]->SetSliceIndex(dims[2] / 2);
        planes[4]->SetPlaneOrientation(1);
        planes[4]->SetSliceIndex(dims[1] / 2);
        planes[3]->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
        planes[4]->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    }
    resetCamera(full, paraxial);
    resetWindowLevel();
    placeClippingBox();
}

bool View3D::computeCameraForBounds(const double bounds[6], CameraPlacement& placement)
{
    vtkCamera* cam = renderer()->GetActiveCamera();
    if (!cam) {
        return false;
    }
    // Half the longest side stands for the box. Sides of 20, 40 and 60 give 30, and at a view
    // angle of 30 degrees a distance of about 116. The direction of the present camera is kept,
    // and the camera itself is not moved.
    const double a = std::max({(bounds[1] - bounds[0]) / 2, (bounds[3] - bounds[2]) / 2, (bounds[5] - bounds[4]) / 2});
    // A point would put the eye on it: the camera keeps its distance instead.
    const double d =
        a < 1e-5 ? cam->GetDistance() : a / std::sin(vtkMath::RadiansFromDegrees(cam->GetViewAngle() / 2));
    double dir[3];
    cam->GetDirectionOfProjection(dir);
    const double c[3] = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2};
    placement.halfHeight = 1.0;
    for (int k = 0; k < 3; ++k) {
        placement.focalPoint[k] = c[k];
        placement.position[k] = c[k] - d * dir[k];
    }
    return true;
}

void View3D::updateCamera3d()
{
    const double len = vtkMath::Norm(camera3dDirection);
    // Without a direction there is nothing to look along, and the division below would fail. A
    // direction of another length is fine, as it is normalised there.
    if (len == 0) {
        return;
    }
    vtkCamera* cam = renderer()->GetActiveCamera();
    // Read before the position changes, because GetDistance follows from position and focal point;
    // the focal point is then put at the same distance from the new position.
    const double dist = cam->GetDistance();
    cam->SetPosition(camera3dPosition);
    cam->SetFocalPoint(camera3dPosition[0] + dist * camera3dDirection[0] / len,
                       camera3dPosition[1] + dist * camera3dDirection[1] / len,
                       camera3dPosition[2] + dist * camera3dDirection[2] / len);
    cam->SetViewAngle(camera3dViewAngle);
    emit requestRenderTargetUpdate();
}

void View3D::foregroundColour(double rgb[3]) const
{
    const double g = brightBackground ? 0 : 1;
    rgb[0] = rgb[1] = rgb[2] = g;
}

void View3D::setBackground3D(const Background3D& kind)
{
    const int i = static_cast<int>(kind);
    const bool known = i >= 0 && i < 7;
    static const double black[3] = {0, 0, 0};
    const double* bottom = known ? Backgrounds[i].bottom : black;
    const double* top = known ? Backgrounds[i].top : black;
    // The red part of the bottom colour decides. BrightGradient with 0.5207 counts as bright and
    // gets black lines and text, while Grey with 0.498 stays just below and gets white.
    brightBackground = bottom[0] > 0.5;
    double g[3];
    foregroundColour(g);
    vtkRenderer* ren = renderer();
    ren->SetBackground(bottom[0], bottom[1], bottom[2]);
    ruler->GetProperty2D()->SetColor(g);
    ruler->GetTextProperty()->SetColor(g);
    for (vtkTextProperty* p : {axes->GetAxisTitleTextProperty(), axes->GetAxisLabelTextProperty()}) {
        p->SetFontFamilyToArial();
        p->BoldOff();
        p->ItalicOff();
        p->SetColor(g);
    }
    axes->GetProperty()->SetColor(g);
    outline->GetProperty()->SetColor(g);
    ren->SetGradientBackground(known && Backgrounds[i].gradient);
    ren->SetBackground2(top[0], top[1], top[2]);
}

void View3D::setProjection(const int& mode)
{
    // Kept because refreshDisplay applies the projection to the active camera again on each call.
    projectionMode = mode;
    parallel = mode == 0;
    renderer()->GetActiveCamera()->SetParallelProjection(parallel ? 1 : 0);
    applyRulerVisibility();
}

void View3D::setDisplayAnnotations(bool on)
{
    displayAnnotations = on;
    applyRulerVisibility();
}

void View3D::applyRulerVisibility()
{
    // removeAllActors also strips the ruler from the renderer; this puts it back at the next
    // refreshDisplay.
    if (!renderer()->HasViewProp(ruler)) {
        renderer()->AddActor2D(ruler);
    }
    // A ruler needs one scale for the whole picture, which only parallel projection has; under
    // perspective the scale changes with depth.
    ruler->SetVisibility(parallel && displayAnnotations ? 1 : 0);
}

void View3D::set3DWorldCoordinatesSystem(bool on)
{
    // Switching on needs an image to measure, switching off works without one.
    if (on && !image) {
        return;
    }
    axes->SetVisibility(on ? 1 : 0);
}

void View3D::setDisplayBoundingBox(bool on)
{
    if (!outline) {
        return;
    }
    outline->SetVisibility(on ? 1 : 0);
    rebuildOutline();
}

void View3D::enableOrientationWidget(bool on)
{
    orientation->SetEnabled(on ? 1 : 0);
}

void View3D::setProfile(int id)
{
    ViewWidgetBase::setProfile(id);
    orientation->setCubeShown(id == 1);
}

void View3D::setViewportGeometry(const double rect[4], const double windowSize[2])
{
    ViewWidgetBase::setViewportGeometry(rect, windowSize);
    // A view less than a pixel wide or high gets an empty orientation viewport, and the test also
    // keeps the divisions below away from a window without size.
    if (rect[2] < 1 || rect[3] < 1 || windowSize[0] <= 0 || windowSize[1] <= 0) {
        orientation->setViewport(0, 0, 0, 0);
        return;
    }
    // VTK viewports are fractions of the window: a view starting at pixel 400 of 800 puts the
    // marker from 0.5 to 0.6. Its size is a tenth of the window, not of the view.
    const double x = rect[0] / windowSize[0];
    const double y = rect[1] / windowSize[1];
    orientation->setViewport(x, y, x + 0.1, y + 0.1);
}

void View3D::setLineWidth(double width)
{
    outlineWidth = width;
    boxWidget->SetOutlineLineWidth(width);
    outline->GetProperty()->SetLineWidth(static_cast<float>(width));
}

void View3D::setVoxelInterpolation(const int& mode)
{
    voxelInterpolation = mode;
    for (ImagePlaneWidget* w : planes) {
        if (mode == 1) {
            w->SetResliceInterpolateToLinear();
        } else {
            w->SetResliceInterpolateToNearestNeighbour();
        }
    }
}

void View3D::setNavigationMode(int mode)
{
    if (interactorStyle) {
        // The old style's signals are cut off before it is replaced, or it could still reach the
        // view if something else keeps it alive.
        disconnect(interactorStyle.Get(), nullptr, this, nullptr);
        interactor->SetInteractorStyle(nullptr);
        connectInteractorStyle(nullptr);
    }
    vtkSmartPointer<InteractorStyleCommon> style;
    if (mode == 1) {
        style = vtkSmartPointer<View3DEndoscopyInteractorStyle>::Take(View3DEndoscopyInteractorStyle::New());
    } else if (mode == 2) {
        style = vtkSmartPointer<View3DWindowingInteractorStyle>::Take(View3DWindowingInteractorStyle::New());
    } else {
        style = vtkSmartPointer<View3DInteractorStyle>::Take(View3DInteractorStyle::New());
    }
    style->SetPriority(0.6f);
    interactor->SetInteractorStyle(style);
    style->SetDefaultRenderer(renderer());
    connectInteractorStyle(style);
    // Comes last because it reads interactorStyle; for the other two styles it does nothing.
    configureEndoscopy();
}

// The endoscopy settings live in the view and are pushed from here whenever one changes, the style
// is swapped or the input changes. They can thus be set in another navigation mode and take effect
// later.
void View3D::configureEndoscopy()
{
    auto* endoscopy = View3DEndoscopyInteractorStyle::SafeDownCast(interactorStyle);
    if (!endoscopy) {
        return;
    }
    endoscopy->AutoAdjustCameraClippingRangeOn();
    endoscopy->setInvertWheel(endoscopyInversion[0] ? 1 : 0);
    endoscopy->setInvertHorizontal(endoscopyInversion[1] ? 1 : 0);
    endoscopy->setInvertVertical(endoscopyInversion[2] ? 1 : 0);
    endoscopy->setKeys(endoscopyKeys[0], endoscopyKeys[1], endoscopyKeys[2], endoscopyKeys[3]);
    // A speed or roll that is not positive leaves the style's own value in place.
    if (endoscopySpeed > 0) {
        endoscopy->setStepSize(endoscopySpeed);
    }
    if (endoscopyRoll > 0) {
        endoscopy->setTurnAngle(endoscopyRoll);
    }
    if (volumeDataset) {
        endoscopy->setEmbedding(volumeDataset->worldEmbedding);
    }
}

View3DCamera* View3D::camera() const
{
    return View3DCamera::SafeDownCast(sceneRendererCamera());
}

vtkCamera* View3D::sceneRendererCamera() const
{
    return const_cast<View3D*>(this)->renderer()->GetActiveCamera();
}

void View3D::setEyesSwapped(bool swapped)
{
    if (View3DCamera* c = camera()) {
        c->setEyesSwapped(swapped);
    }
}

void View3D::setRowParity(bool parity)
{
    if (View3DCamera* c = camera()) {
        c->setRowParity(parity);
    }
}

void View3D::setEndoscopyKeys(const std::string& left, const std::string& right, const std::string& up,
                              const std::string& down)
{
    endoscopyKeys[0] = left;
    endoscopyKeys[1] = right;
    endoscopyKeys[2] = up;
    endoscopyKeys[3] = down;
    configureEndoscopy();
}

void View3D::setEndoscopyInversion(bool wheel, bool horizontal, bool vertical)
{
    endoscopyInversion[0] = wheel;
    endoscopyInversion[1] = horizontal;
    endoscopyInversion[2] = vertical;
    configureEndoscopy();
}

void View3D::addActor(vtkProp* prop)
{
    // Such a prop is not entered in meshes, so neither applyClipping nor setDisplay changes for
    // meshes reach it.
    renderer()->AddViewProp(prop);
    refreshDisplay();
}

void View3D::addMesh(vtkSmartPointer<vtkActor> actor, vtkSmartPointer<vtkClipClosedSurface> filter)
{
    if (!actor) {
        return;
    }
    // A second add of the same actor replaces its entry, leaving no ghost.
    renderer()->RemoveActor(actor);
    meshes[actor] = filter;
    actor->SetVisibility(meshVisibility ? 1 : 0);
    renderer()->AddActor(actor);
    // The new mesh has to take over the present box planes now, as otherwise it would stay uncut
    // until the box next moves.
    applyClipping();
    refreshDisplay();
}

// Transforms the eight corners of the image and takes their extremes, since a turned box reaches
// further than two opposite corners show. Needs an image; callers check for one.
void View3D::imageWorldBounds(double wb[6]) const
{
    double b[6];
    image->GetBounds(b);
    vtkNew<vtkTransform> t;
    t->SetMatrix(world);
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose low or high for x, y and z: i = 5 is binary 101 and takes
        // b[1], b[2] and b[5].
        const double p[3] = {b[i & 1], b[2 + ((i >> 1) & 1)], b[4 + ((i >> 2) & 1)]};
        double q[3];
        t->TransformPoint(p, q);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], q[k]);
            hi[k] = std::max(hi[k], q[k]);
        }
    }
    for (int k = 0; k < 3; ++k) {
        wb[2 * k] = lo[k];
        wb[2 * k + 1] = hi[k];
    }
}

bool View3D::inView(const double bounds[6])
{
    vtkRenderer* ren = renderer();
    vtkCamera* cam = ren->GetActiveCamera();
    const int* size = ren->GetSize();
    if (!cam || size[0] < 2 || size[1] < 2)
        return true;  // no view to be outside of
    double position[3], direction[3];
    cam->GetPosition(position);
    cam->GetDirectionOfProjection(direction);
    for (int c = 0; c < 8; ++c) {
        const double p[3] = {bounds[c & 1], bounds[2 + ((c >> 1) & 1)], bounds[4 + ((c >> 2) & 1)]};
        const double ahead = (p[0] - position[0]) * direction[0] + (p[1] - position[1]) * direction[1] +
                             (p[2] - position[2]) * direction[2];
        // Under perspective a point behind the eye can project to plausible screen coordinates, so
        // it is ruled out before the projection is asked.
        if (!cam->GetParallelProjection() && ahead <= 0)
            return false;
        ren->SetWorldPoint(p[0], p[1], p[2], 1);
        ren->WorldToView();
        double v[3];
        ren->GetViewPoint(v);
        // View coordinates run from -1 to 1 across the viewport, so one corner beyond them is
        // enough to call the box not fully in view.
        if (std::fabs(v[0]) > 1 || std::fabs(v[1]) > 1)
            return false;
    }
    return true;
}

void View3D::takeInMesh(vtkActor* actor)
{
    if (!actor || !actor->GetVisibility())
        return;
    double b[6];
    std::copy(actor->GetBounds(), actor->GetBounds() + 6, b);
    // An actor without geometry has uninitialised bounds, and one that already fits needs no
    // change; in both cases the camera stays put.
    if (!vtkMath::AreBoundsInitialized(b) || inView(b))
        return;
    // The camera keeps its direction and takes in the volume with the mesh.
    if (image) {
        double wb[6];
        imageWorldBounds(wb);
        for (int k = 0; k < 3; ++k) {
            b[2 * k] = std::min(b[2 * k], wb[2 * k]);
            b[2 * k + 1] = std::max(b[2 * k + 1], wb[2 * k + 1]);
        }
    }
    // The fit record is not renewed here, so at the next change of aspect this camera normally
    // counts as moved and is kept.
    renderer()->ResetCamera(b);
    refreshDisplay();
}

void View3D::removeActor(vtkProp* prop)
{
    // The renderer's reference may be the last: the prop is still read below.
    const vtkSmartPointer<vtkProp> held(prop);
    renderer()->RemoveViewProp(prop);
    if (auto* actor = vtkActor::SafeDownCast(prop)) {
        meshes.erase(vtkSmartPointer<vtkActor>(actor));
    }
    refreshDisplay();
}

void View3D::removeAllActors()
{
    renderer()->GetActors()->RemoveAllItems();
    // This takes out the view's own outline, axes and ruler as well as the meshes; the refresh
    // below brings back the ruler.
    renderer()->RemoveAllViewProps();
    meshes.clear();
    refreshDisplay();
}

// Derives the value range and sensitivities from the input, passes the range to the planes and
// brings projection, ruler and clipping range up to date. Functions that change the scene's
// contents end with it.
void View3D::refreshDisplay()
{
    if (input) {
        dataMin = input->getMinValue();
        dataMax = input->getMaxValue();
        // A range that is not finite, or reversed, is replaced by 0 to 0, which the widening below
        // turns into a usable one.
        if (!std::isfinite(dataMin) || !std::isfinite(dataMax) || dataMin > dataMax) {
            dataMin = 0;
            dataMax = 0;
        }
    }
    if (adaptDisplayRange) {
        displayMin = dataMin;
        displayMax = dataMax;
        displayRange = displayMax - displayMin;
        // A constant image has no range to divide or clamp by: with the value 7 throughout, the
        // display runs from 6.5 to 7.5 with a range of 1.
        if (displayRange == 0) {
            displayMin -= 0.5;
            displayMax += 0.5;
            displayRange = 1;
        }
    }
    for (ImagePlaneWidget* w : planes) {
        w->setWindowRange(displayRange, 0);
        w->setLevelRange(displayMax, displayMin);
    }
    if (adaptSensitivity) {
        // A range of 4000 gives a sensitivity of 2, so adjusting feels alike on narrow and wide
        // data.
        windowSens = displayRange / 2000;
        levelSens = (displayMax - displayMin) / 2000;
    }
    renderer()->GetActiveCamera()->SetParallelProjection(projectionMode == 0 ? 1 : 0);
    applyRulerVisibility();
    renderer()->ResetCameraClippingRange();
    renderer()->Modified();
    InvokeEvent(CameraChangedEvent, nullptr);
    renderer()->Modified();
}

void View3D::setAlignedPlaneVisible(int i, bool visible)
{
    // Showing needs a dataset to slice, while hiding is allowed without one.
    if (i < 0 || i > 2 || (visible && !volumeDataset)) {
        return;
    }
    planes[i]->SetEnabled(visible ? 1 : 0);
    if (visible) {
        planes[i]->SetInteraction(1);
    }
}

void View3D::setFreePlaneRightButtonSlicing(bool on)
{
    for (int i = 3; i < 5; ++i) {
        planes[i]->SetRightButtonAction(on ? vtkImagePlaneWidget::VTK_SLICE_MOTION_ACTION
                                           : vtkImagePlaneWidget::VTK_WINDOW_LEVEL_ACTION);
    }
}

vtkImageReslice* View3D::freePlaneReslice(int i) const
{
    return i >= 0 && i <= 1 ? planes[3 + i]->GetReslice() : nullptr;
}

void View3D::setFreePlaneVisible(int i, bool visible)
{
    if (i < 0 || i > 1 || (visible && !volumeDataset)) {
        return;
    }
    planes[3 + i]->SetEnabled(visible ? 1 : 0);
    if (visible) {
        planes[3 + i]->SetInteraction(1);
    }
    // Sends the free index, 0 or 1, just as PlaneObserver does, so listeners handle showing,
    // hiding and dragging alike.
    InvokeEvent(FreePlaneEvent, &i);
}

bool View3D::isFreePlaneVisible(int i)
{
    return i >= 0 && i <= 1 && planes[3 + i]->GetEnabled();
}

void View3D::setFreePlaneGeometry(int i, const double p1[3], const double p2[3], const double origin[3])
{
    if (i < 0 || i > 1) {
        return;
    }
    ImagePlaneWidget* w = planes[3 + i];
    w->SetPoint1(const_cast<double*>(p1));
    w->SetPoint2(const_cast<double*>(p2));
    w->SetOrigin(const_cast<double*>(origin));
    // The three setters only change the rectangle; this makes the widget reslice and redraw along
    // it. The function itself raises no FreePlaneEvent, unlike setFreePlaneVisible.
    w->UpdatePlacement();
}

void View3D::setAnnotationColor(const double rgb[3])
{
    if (auto* rep = boxWidget->clippingRepresentation()) {
        rep->GetOutlineProperty()->SetColor(const_cast<double*>(rgb));
        rep->GetOutlineProperty()->SetDiffuse(0);
        rep->GetSelectedOutlineProperty()->SetColor(const_cast<double*>(rgb));
        rep->GetSelectedOutlineProperty()->SetDiffuse(0);
    }
    planes[3]->GetPlaneProperty()->SetColor(const_cast<double*>(rgb));
    planes[3]->GetSelectedPlaneProperty()->SetColor(const_cast<double*>(rgb));
    planes[3]->GetMarginProperty()->SetColor(const_cast<double*>(rgb));
}

void View3D::setDarkerAnnotationColor(const double rgb[3])
{
    planes[4]->GetPlaneProperty()->SetColor(const_cast<double*>(rgb));
    planes[4]->GetSelectedPlaneProperty()->SetColor(const_cast<double*>(rgb));
    planes[4]->GetMarginProperty()->SetColor(const_cast<double*>(rgb));
}

void View3D::planeWindowLevelValues(int i, double& w, double& l) const
{
    if (i < 0 || i > 4) {
        w = l = 0;
        return;
    }
    w = planes[i]->GetWindow();
    l = planes[i]->GetLevel();
}

ImagePlaneWidget* View3D::nearestPlaneWidget(const double point[3], double tolerance)
{
    vtkNew<vtkMatrix4x4> inverse;
    // Plane geometry is held in image coordinates, so the world point is brought there once
    // instead of moving each plane out. The matrix holds no spacing, so lengths stay comparable.
    vtkMatrix4x4::Invert(world, inverse);
    const double in[4] = {point[0], point[1], point[2], 1};
    double p[4];
    inverse->MultiplyPoint(in, p);
    ImagePlaneWidget* best = nullptr;
    // The search starts one unit above the tolerance: with a tolerance of 2, a plane 2.9 away is
    // still returned and one 3 away is not. The strict comparison below lets the lower index win a
    // tie.
    double bestDistance = tolerance + 1;
    for (ImagePlaneWidget* w : planes) {
        if (!w->GetEnabled()) {
            continue;
        }
        double o[3], n[3];
        w->GetOrigin(o);
        w->GetNormal(n);
        const double d = std::fabs(vtkPlane::DistanceToPlane(p, n, o));
        if (d < bestDistance) {
            bestDistance = d;
            best = w;
        }
    }
    return best;
}

void View3D::onCrosshairPositionChanged()
{
    Crosshair* c = getCrosshair();
    if (!c || !image) {
        return;
    }
    for (int axis = 2; axis >= 0; --axis) {
        ImagePlaneWidget* w = planes[axis];
        // Planes already on the crosshair's slice are left alone, among them the one whose drag
        // has just moved it.
        if (w->GetEnabled() && w->GetSliceIndex() != c->position(axis)) {
            w->SetSliceIndex(c->position(axis));
        }
    }
}

void View3D::setDefaultWindowLevel(double window, double level, bool modalityValues)
{
    defaultWindow = window;
    defaultLevel = level;
    defaultInModality = modalityValues;
    setWindowLevel(window, level);
}

// Sets window and level for the volume rendering only; the planes have setPlaneWindowLevel.
// Non-finite values are dropped, and the clamping relies on the range from the latest
// refreshDisplay.
void View3D::setWindowLevel(double w, double l)
{
    if (!std::isfinite(w) || !std::isfinite(l)) {
        return;
    }
    if (clampWindowLevel) {
        w = clampTo(w, 0, displayRange);
        l = clampTo(l, displayMin, displayMax);
    }
    // A zero window would divide by zero, so a width of 1 is placed wholly outside the data. For a
    // range of 0 to 100, level 20 becomes -1 and leaves the voxels above the ramp, while level 80
    // becomes 101 and leaves them below it.
    if (w == 0) {
        w = 1;
        l = l < displayMin + displayRange / 2 ? displayMin - 1 : displayMax + 1;
    }
    volume->setWindowLevel(w, l);
    if (volume->hasChain()) {
        volume->restartComputation(false);
    }
    emit requestRenderTargetUpdate();
}

void View3D::getWindowLevel(double& w, double& l)
{
    volume->windowLevel(w, l);
}

// Starts from the full data range and replaces it by the default, if one is set, converted to
// stored voxel values. The planes and the volume then get the same pair.
void View3D::resetWindowLevel()
{
    if (!volumeDataset) {
        return;
    }
    double lo = volumeDataset->getMinValue();
    double hi = volumeDataset->getMaxValue();
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) {
        lo = hi = 0;
    }
    double w = hi - lo;
    double l = lo + w / 2;
    if (defaultWindow > -1024) {
        const auto& lut = volumeDataset->modalityLut;
        if (defaultInModality && lut.isValid() && lut.getSlope() != 0 && std::isfinite(lut.getSlope())) {
            // The default is undone through the modality's line: with slope 2 and intercept -1000,
            // window 400 and level 40 become 200 and (40 + 1000) / 2 = 520. A zero slope was ruled
            // out above, as it cannot be inverted.
            w = defaultWindow / lut.getSlope();
            l = (defaultLevel - lut.getIntercept()) / lut.getSlope();
        } else if (defaultInModality) {
            w = defaultWindow;
            // Without a usable slope the lowest voxel is taken to stand for -1024, so a level of
            // 40 with lo at 0 lands on 1064.
            l = lo + defaultLevel + 1024;
        } else {
            w = defaultWindow;
            l = defaultLevel;
        }
    }
    setPlaneWindowLevel(w, l);
    setWindowLevel(w, l);
    if (volume->hasChain()) {
        volume->resetChain();
        volume->restartComputation(false);
    }
}

void View3D::setPlaneWindowLevel(double w, double l)
{
    if (!std::isfinite(w) || !std::isfinite(l)) {
        return;
    }
    if (clampWindowLevel) {
        l = clampTo(l, displayMin, displayMax);
        w = clampTo(w, 0, displayRange);
    }
    for (ImagePlaneWidget* p : planes) {
        // With the last argument at 1 the widget only records the values; the shared table is
        // changed once, below.
        p->SetWindowLevel(w, l, 1);
    }
    // Window 400 and level 40 give -160 to 240. The magnitude is used because an unclamped window
    // may be negative, which would turn the range round.
    planeTable->SetTableRange(l - std::fabs(w) / 2, l + std::fabs(w) / 2);
    planeTable->Build();
    for (ImagePlaneWidget* p : planes) {
        p->SetLookupTable(planeTable);
    }
}

void View3D::placeClippingBox()
{
    auto* rep = boxWidget->clippingRepresentation();
    if (!image || !rep) {
        return;
    }
    double b[6], s[3];
    image->GetBounds(b);
    image->GetSpacing(s);
    for (int i = 0; i < 3; ++i) {
        // VTK image bounds run through the centres of the outer voxels. Half a voxel reaches their
        // faces and the small extra keeps the planes from touching them: 100 voxels of 1 mm give
        // -0.501 to 99.501.
        b[2 * i] -= 0.501 * s[i];
        b[2 * i + 1] += 0.501 * s[i];
    }
    rep->SetPlaceFactor(1.0);
    rep->PlaceWidget(b);
    vtkNew<vtkTransform> t;
    t->SetMatrix(world);
    // The box was placed in image coordinates; the transform moves it to where the volume is
    // drawn.
    rep->SetTransform(t);
    applyClipping();
    if (boxWidget->GetEnabled()) {
        boxWidget->SetEnabled(0);
        boxWidget->SetEnabled(1);
    }
}

void View3D::setClippingPlanes(bool on)
{
    boxWidget->SetEnabled(on ? 1 : 0);
}

void View3D::enableMeshClipping(bool on)
{
    meshClipping = on;
    applyClipping();
}

void View3D::enableClippedSurfaceClosing(bool on)
{
    closeCutSurfaces = on;
    applyClipping();
}

// Reads the box planes and hands them to the volume and the meshes. A mesh is cut by its filter,
// which closes the cut, when closing is on, and by its mapper, which leaves it open, otherwise.
// The method not in use is cleared, so that changing the switches leaves no old cut behind.
void View3D::applyClipping()
{
    auto* rep = boxWidget->clippingRepresentation();
    if (!rep) {
        return;
    }
    vtkNew<vtkPlanes> planesOfBox;
    rep->GetPlanes(planesOfBox);
    volume->setClippingPlanes(planesOfBox);
    vtkNew<vtkPlaneCollection> collection;
    for (int i = 0; i < planesOfBox->GetNumberOfPlanes(); ++i) {
        // GetPlane fills and returns one internal plane object on each call, so the values are
        // copied; collecting the returned pointers would give the same plane over and over.
        vtkNew<vtkPlane> copy;
        copy->SetOrigin(planesOfBox->GetPlane(i)->GetOrigin());
        copy->SetNormal(planesOfBox->GetPlane(i)->GetNormal());
        collection->AddItem(copy);
    }
    for (auto& [actor, filter] : meshes) {
        vtkMapper* mapper = actor->GetMapper();
        // Clearing is done only where planes are set, which avoids marking untouched mappers and
        // filters as changed and running them again.
        const bool mapperClipped = mapper && mapper->GetClippingPlanes() && mapper->GetClippingPlanes()->GetNumberOfItems() > 0;
        const bool filterClipped = filter && filter->GetClippingPlanes() && filter->GetClippingPlanes()->GetNumberOfItems() > 0;
        if (meshClipping && closeCutSurfaces) {
            if (filter) {
                filter->SetClippingPlanes(collection);
            }
            if (mapperClipped) {
                mapper->RemoveAllClippingPlanes();
            }
        } else {
            if (meshClipping && mapper) {
                mapper->SetClippingPlanes(planesOfBox);
            } else if (mapperClipped) {
                mapper->RemoveAllClippingPlanes();
            }
            if (filterClipped) {
                // A fresh list is given instead of emptying the old one, which other filters may
                // hold too.
                vtkNew<vtkPlaneCollection> none;
                filter->SetClippingPlanes(none);
            }
        }
    }
}

vtkBoxRepresentation* View3D::clippingBoxRepresentation() const
{
    return vtkBoxRepresentation::SafeDownCast(boxWidget->GetRepresentation());
}

void View3D::clippingBoxPolyData(vtkPolyData* out) const
{
    if (auto* rep = clippingBoxRepresentation()) {
        rep->GetPolyData(out);
    }
}

void View3D::setVolumeRenderDataset(const vorl::ImageDataset* dataset, bool force)
{
    // None while the view shows an image: that image again (a tool that
    // showed its own volume has ended).
    if (!dataset && input)
        dataset = paddedCopy ? paddedCopy.get() : input.get();
    const bool differs = dataset != volumeDataset.get();
    // force hands over the same dataset again, for when its contents have changed but the pointer
    // has not.
    if (differs || force) {
        volume->setInputDataset(dataset);
    }
    if (differs) {
        volumeDataset = vorl::ConstImageDatasetPtr::share(dataset);
    }
    refreshDisplay();
}

void View3D::setVolumeRendering(std::unique_ptr<VolumeRendering> rendering)
{
    // Refusing null keeps volume usable at all times, so the other methods call it without a
    // check.
    if (!rendering) {
        return;
    }
    volume = std::move(rendering);
    // The module's results reach the screen through the view's own request.
    volume->setRenderRequest([this] { emit requestRenderTargetUpdate(); });
    volume->setRenderer(renderer());
    // The new rendering knows nothing of the view yet, so it is given the current dataset along
    // with the renderer.
    volume->setInputDataset(volumeDataset.get());
}

void View3D::refreshVolumeRenderer(const VolumeRendererState& state)
{
    refreshVolumeRenderer(state, VolumeRefreshRequest());
}

void View3D::refreshVolumeRenderer(const VolumeRendererState& state, const VolumeRefreshRequest& request)
{
    if (!volume->hasChain()) {
        return;
    }
    volumeState = state;
    // The volume needs the master switch and at least one source of colour; with none of the
    // functions or chain switch A on, there is nothing to draw.
    const bool visible = state.volumeOn && (state.windowLevelFunctionOn || state.materialFunctionOn ||
                                            state.chainSwitchA || state.previewFunctionOn);
    volume->setVolumeVisible(visible);
    volume->setChainSwitchB(state.chainSwitchB);
    volume->setSwitch(2, state.previewFunctionOn);
    bool a = false;
    // The preview excludes the other functions: both are switched off, and chain switch A is
    // passed on as false whatever the state says.
    if (state.previewFunctionOn) {
        volume->setSwitch(1, false);
        volume->setSwitch(0, false);
    } else {
        volume->setSwitch(1, state.materialFunctionOn);
        volume->setSwitch(0, state.windowLevelFunctionOn);
        volume->setInvertedRamp(state.invertedRamp);
        volume->resetChain();
        volume->setChainTransferFunctionSwitch(state.windowLevelFunctionOn || state.materialFunctionOn);
        a = state.chainSwitchA;
    }
    volume->setChainSwitchA(a);
    if (visible) {
        // Must precede the update, which would otherwise be free to reuse the results meant to be
        // discarded.
        if (request.invalidate)
            volume->invalidateChain();
        const QFuture<void> computation = volume->updateComputation(request.blocking);
        // The caller may pass a place for the future to wait on or follow the computation; it is
        // left unwritten when the volume is not visible.
        if (request.future)
            *request.future = computation;
    }
    emit requestRenderTargetUpdate();
}

void View3D::updateMaterial(vtkSmartPointer<VolumeTransferFunction> function)
{
    // The function is handed over even without a chain; only the recomputation depends on one.
    volume->setMaterialFunction(function);
    if (volume->hasChain())
        volume->restartComputation(false);
    emit requestRenderTargetUpdate();
}

void View3D::previewTransferFunction(vtkSmartPointer<VolumeTransferFunction> function, bool smooth)
{
    if (!volume->hasChain())
        return;
    volume->setPreviewFunction(function, smooth ? 1 : 0);
    volume->restartComputation(false);
}

void View3D::setMaskDatasetBlending(bool on)
{
    if (!volume->hasChain())
        return;
    volume->setMaskDatasetBlending(on);
    volume->restartComputation(false);
}

void View3D::updateVolumeMask(const vorl::ImageDataset* mask)
{
    if (volume->hasChain())
        volume->maskDataChanged(mask);
}

void View3D::setHighQualityRendering(bool on)
{
    volume->setHighQuality(on);
}

// Decides once, at the start, what the following pan, rotate and zoom calls act on: 1 is the
// clipping box, 2 and 3 the free planes, 0 the camera. The box is asked first, so it wins where it
// overlaps a plane.
void View3D::beginGesture(const double pos[2])
{
    if (boxWidget->GetEnabled() && boxWidget->PickFace(pos)) {
        gesture = 1;
    } else if (planes[3]->GetEnabled() && planes[3]->isPickedAt(pos)) {
        gesture = 2;
    } else if (planes[4]->GetEnabled() && planes[4]->isPickedAt(pos)) {
        gesture = 3;
    } else {
        gesture = 0;
    }
}

void View3D::panGesture(const double from[2], const double to[2])
{
    if (gesture == 1) {
        boxWidget->clippingRepresentation()->TranslateInViewPlane(from, to);
        applyClipping();
    } else if (gesture == 2 || gesture == 3) {
        // Gesture 2 is planes[3] and gesture 3 is planes[4], hence the plus one.
        planes[gesture + 1]->moveByDisplay(from, to);
    } else if (interactorStyle) {
        interactorStyle->panBetween(from, to);
    }
}

void View3D::rotateGesture(double angle)
{
    if (gesture == 1) {
        boxWidget->clippingRepresentation()->RotateAboutViewNormal(angle);
        applyClipping();
    } else if (gesture == 0) {
        renderer()->GetActiveCamera()->Roll(angle);
    }
}

void View3D::zoomGesture(const double[2], double factor)
{
    // Rejects zero, negative, infinite and NaN factors, which would collapse, mirror or destroy
    // the scale of the box, plane or camera.
    if (!std::isfinite(factor) || factor <= 0) {
        return;
    }
    if (gesture == 1) {
        boxWidget->clippingRepresentation()->ScaleAboutCentre(factor);
        applyClipping();
    } else if (gesture == 2 || gesture == 3) {
        planes[gesture + 1]->scaleAboutCenter(factor);
    } else if (interactorStyle) {
        // Zoom narrows the view angle under perspective and divides the scale in parallel
        // projection; the camera does not move in either case.
        renderer()->GetActiveCamera()->Zoom(factor);
    }
}

ClippingBoxWidget* View3D::clippingBox() const
{
    return boxWidget;
}

vtkCubeAxesActor2D* View3D::worldAxes() const
{
    return axes;
}

OrientationWidget* View3D::orientationWidget() const
{
    return orientation;
}

vtkLookupTable* View3D::planeLookupTable() const
{
    // The table is shared by the five planes, so a change made through this pointer shows on all
    // of them.
    return planeTable;
}

vtkMatrix4x4* View3D::worldMatrix() const
{
    // This is the live matrix used by the outline and given to the planes, not a copy; setInput
    // overwrites it in place.
    return world;
}

}  // namespace krv

#include "moc_View3D.cpp"
