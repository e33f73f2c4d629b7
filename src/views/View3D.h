#pragma once

#include <map>
#include <memory>
#include <string>

#include <vtkCommand.h>
#include <vtkSmartPointer.h>

#include "dataset/ImageDatasetPtr.h"
#include "views/ViewWidgetBase.h"

class ClippingBoxRepresentation;
class VolumeTransferFunction;
class ClippingBoxWidget;
template <typename T>
class QFuture;
class OrientationWidget;
class vtkActor;
class vtkBoxRepresentation;
class vtkCamera;
class vtkCellPicker;
class vtkClipClosedSurface;
class vtkCubeAxesActor2D;
class vtkImageData;
class vtkImageReslice;
class vtkLookupTable;
class vtkMatrix4x4;
class vtkPolyData;
class vtkProperty;

namespace vorl {
class ImageDataset;
}

namespace krv {

class ImagePlaneWidget;
class View3DCamera;
class VolumeRendering;

enum class Background3D { DarkGradient, GreyGradient, BrightGradient, Black, White, Grey, Beige };

// The main window's volume-rendering switches.
struct VolumeRendererState {
    bool volumeOn = false;
    bool windowLevelFunctionOn = false;
    bool invertedRamp = false;
    bool chainSwitchA = false;
    bool materialFunctionOn = false;
    bool previewFunctionOn = false;
    bool chainSwitchB = false;
};

// How a refresh restarts the volume computation: from scratch when
// invalidate is set, waiting for it when blocking, and its future written
// to *future when given (a 3D view whose volume is hidden leaves it alone).
struct VolumeRefreshRequest {
    bool invalidate = false;
    bool blocking = false;
    QFuture<void>* future = nullptr;
};

// The view of a 3D viewport: the dataset as a volume, three axis-aligned
// slice planes tied to the shared crosshair and two free planes, an outline
// and world axes, meshes with optional clipping, the clipping box, the
// orientation marker and a selectable background. The image is shown in its
// own frame (voxel index x spacing, origin 0) placed in the world by the
// world matrix (orientation and origin of the dataset's embedding).
class View3D : public ViewWidgetBase {
    Q_OBJECT
public:
    static View3D* New();
    vtkTypeMacro(View3D, ViewWidgetBase);

    View3D(const View3D&) = delete;
    void operator=(const View3D&) = delete;

    // Event of the view when a free plane moved or changed visibility; call
    // data: a pointer to the plane's index (int).
    static constexpr unsigned long FreePlaneEvent = vtkCommand::UserEvent + 2;

    static const char* background3DToString(Background3D kind);

    // ViewWidgetBase
    void setNavigationMode(int mode) override;
    int viewPerspective() override { return 5; }
    bool computeCameraForBounds(const double bounds[6], CameraPlacement& placement) override;
    void setWindowLevel(double window, double level) override;
    void getWindowLevel(double& window, double& level) override;
    void setWindowSensitivity(double s) override { windowSens = s; }
    void setLevelSensitivity(double s) override { levelSens = s; }
    double windowSensitivity() override { return windowSens; }
    double levelSensitivity() override { return levelSens; }
    void setAnnotationColor(const double rgb[3]) override;
    void setDarkerAnnotationColor(const double rgb[3]) override;
    void setLighterAnnotationColor(const double[3]) override {}
    void setDefaultWindowLevel(double window, double level, bool modalityValues) override;
    void resetWindowLevel() override;
    void setFreePlaneVisible(int index, bool visible) override;
    bool isFreePlaneVisible(int index) override;
    void setFreePlaneGeometry(int index, const double p1[3], const double p2[3], const double origin[3]) override;
    void setLineWidth(double width) override;
    void setProfile(int profileId) override;
    void setVoxelInterpolation(const int& mode) override;
    void setViewportGeometry(const double rect[4], const double windowSize[2]) override;
    void beginGesture(const double displayPos[2]) override;
    void rotateGesture(double angleDegrees) override;
    void zoomGesture(const double centre[2], double factor) override;
    void panGesture(const double from[2], const double to[2]) override;
    void updateCamera3d() override;
    void onCrosshairPositionChanged() override;

    void setInput(const vorl::ImageDataset* dataset);
    void reset(bool full, bool paraxial);
    void setProjection(const int& mode);
    void setDisplayAnnotations(bool on);
    void setBackground3D(const Background3D& kind);
    void set3DWorldCoordinatesSystem(bool on);
    void setDisplayBoundingBox(bool on);
    void enableOrientationWidget(bool on);
    void addActor(vtkProp* prop);
    void addMesh(vtkSmartPointer<vtkActor> actor, vtkSmartPointer<vtkClipClosedSurface> filter);
    // A mesh just shown that lies partly outside the view brings the camera
    // back, its direction kept, to take in the volume and the mesh.
    void takeInMesh(vtkActor* actor);
    void removeActor(vtkProp* prop);
    void removeAllActors();
    void refreshDisplay();
    void setEndoscopyKeys(const std::string& left, const std::string& right, const std::string& up,
                          const std::string& down);
    void setEndoscopyMovementSpeed(double speed)
    {
        endoscopySpeed = speed;
        configureEndoscopy();
    }
    void setEndoscopyRollSpeed(double speed)
    {
        endoscopyRoll = speed;
        configureEndoscopy();
    }
    void setEndoscopyInversion(bool wheel, bool horizontal, bool vertical);
    void setEyesSwapped(bool swapped);
    void setRowParity(bool parity);
    // The main renderer's active camera as the stereo camera; null when
    // someone replaced it with a plain one.
    View3DCamera* camera() const;

    // Planes, clipping and volume.
    void setAlignedPlaneVisible(int index, bool visible);
    // Right button on the free planes: slice motion (true) or window/level.
    void setFreePlaneRightButtonSlicing(bool on);
    vtkImageReslice* freePlaneReslice(int index) const;
    ImagePlaneWidget* planeWidget(int index) const;
    ImagePlaneWidget* freePlaneWidget(int index) const { return planeWidget(3 + index); }
    void planeWindowLevelValues(int index, double& window, double& level) const;
    ImagePlaneWidget* nearestPlaneWidget(const double point[3], double tolerance);
    void setPlaneWindowLevel(double window, double level);
    void setClampWindowLevel(bool on) { clampWindowLevel = on; }
    void placeClippingBox();
    void setClippingPlanes(bool on);
    void enableMeshClipping(bool on);
    void enableClippedSurfaceClosing(bool on);
    void applyClipping();
    vtkBoxRepresentation* clippingBoxRepresentation() const;
    void clippingBoxPolyData(vtkPolyData* out) const;
    ClippingBoxWidget* clippingBox() const;
    void setVolumeRenderDataset(const vorl::ImageDataset* dataset, bool force);
    void refreshVolumeRenderer(const VolumeRendererState& state);
    void refreshVolumeRenderer(const VolumeRendererState& state, const VolumeRefreshRequest& request);
    // The switches of the last refresh (all off before the first).
    const VolumeRendererState& volumeRendererState() const { return volumeState; }
    // The material function reaches the renderer always; preview, blending
    // and mask changes only matter to a volume manager chain. Each restarts
    // the chain's computation in the background.
    void updateMaterial(vtkSmartPointer<VolumeTransferFunction> function);
    void previewTransferFunction(vtkSmartPointer<VolumeTransferFunction> function, bool smooth);
    void setMaskDatasetBlending(bool on);
    void updateVolumeMask(const vorl::ImageDataset* mask);
    void setHighQualityRendering(bool on);
    VolumeRendering* volumeRendering() const { return volume.get(); }
    // A mesh is shown: the volume is then drawn see-through.
    bool showsStructures();
    // Replaces the volume rendering (the view owns it).
    void setVolumeRendering(std::unique_ptr<VolumeRendering> rendering);

    // Read-outs for the facade and the tests.
    vtkImageData* viewImage() const;
    vtkMatrix4x4* worldMatrix() const;
    vtkActor* outlineActor() const;
    vtkCubeAxesActor2D* worldAxes() const;
    OrientationWidget* orientationWidget() const;
    const double* cameraTargetCentre() const { return targetCentre; }
    double cameraTargetRadius() const { return targetRadius; }
    bool isBrightBackground() const { return brightBackground; }
    int gestureTarget() const { return gesture; }
    double displayMinimum() const { return displayMin; }
    double displayMaximum() const { return displayMax; }
    vtkLookupTable* planeLookupTable() const;

signals:
    void planeWindowLevelInteractionUpdated(double w, double l);

protected:
    View3D();
    ~View3D() override;

private:
    class PlaneObserver;

    void setUpPlane(int index);
    void tearDownImage(bool keepOutline);
    void rebuildOutline();
    void fitClippingFloor();
    void computeCameraTarget();
    void resetCamera(bool resetOrientation, bool paraxial);
    // A fit made before the view had its shown size (an open before the
    // window's first paint, a layout still settling) is made again at the
    // size it is drawn at, as long as the camera stands where the fit put it.
    void refitIfTheSizeChanged();
    struct CameraFit {
        bool valid = false;
        double aspect = 0;
        double position[3] = {0, 0, 0};
        double focalPoint[3] = {0, 0, 0};
        double viewUp[3] = {0, 0, 0};
        double viewAngle = 0;
        double parallelScale = 0;
    };
    CameraFit cameraFit;
    void rememberCameraFit();
    bool cameraStandsAsFitted() const;
    // The view image's box in world coordinates (an image is set).
    void imageWorldBounds(double wb[6]) const;
    // All of the world box lies within the view as the camera stands.
    bool inView(const double bounds[6]);
    void applyRulerVisibility();
    void configureEndoscopy();
    vtkCamera* sceneRendererCamera() const;
    void foregroundColour(double rgb[3]) const;

    vtkSmartPointer<ImagePlaneWidget> planes[5];
    vtkSmartPointer<PlaneObserver> planeObserver;
    vtkSmartPointer<vtkCubeAxesActor2D> axes;
    int projectionMode = 1;
    vtkSmartPointer<vtkLookupTable> planeTable;
    vtkSmartPointer<vtkProperty> planeProperty;
    int gesture = 0;
    double targetCentre[3] = {0, 0, 0};
    double targetRadius = -1;
    bool brightBackground = false;
    std::unique_ptr<VolumeRendering> volume;
    vtkSmartPointer<vtkImageData> image;
    // Held, so that a dataset freed elsewhere cannot be mistaken for the
    // next one that the allocator places at the same address.
    vorl::ConstImageDatasetPtr input;
    vorl::ConstImageDatasetPtr paddedCopy;
    vorl::ConstImageDatasetPtr volumeDataset;
    vtkSmartPointer<vtkActor> outline;
    vtkSmartPointer<vtkCellPicker> picker;
    std::map<vtkSmartPointer<vtkActor>, vtkSmartPointer<vtkClipClosedSurface>> meshes;
    double outlineWidth = 1.0;
    vtkSmartPointer<OrientationWidget> orientation;
    vtkSmartPointer<ClippingBoxWidget> boxWidget;
    vtkSmartPointer<vtkMatrix4x4> world;
    bool adaptDisplayRange = true;
    bool adaptSensitivity = true;
    bool clampWindowLevel = true;
    bool meshClipping = false;
    bool closeCutSurfaces = true;
    bool displayAnnotations = false;
    bool parallel = false;
    double defaultWindow = -1025;
    double defaultLevel = -1025;
    bool defaultInModality = false;
    double dataMin = 0;
    double dataMax = 0;
    double displayMin = 0;
    double displayMax = 0;
    double displayRange = 0;
    double windowSens = 1.0;
    double levelSens = 1.0;
    bool endoscopyInversion[3] = {false, false, false};
    // Key symbols as the interactor reports them.
    std::string endoscopyKeys[4] = {"Left", "Right", "Up", "Down"};
    double endoscopySpeed = 0;
    double endoscopyRoll = 0;
    bool meshVisibility = true;
    VolumeRendererState volumeState;
    unsigned long structuresTag = 0;
};

}  // namespace krv
