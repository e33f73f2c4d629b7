#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QHash>
#include <QMap>
#include <QPoint>
#include <QVector>

#include <vtkActor.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include "tools/framework/SceneEvents.h"
#include "viewport/MeshProperties.h"
#include "viewport/Viewport.h"
#include "viewport/ViewportState.h"

class ToolView;
class VolumeTransferFunction;
class vtkPolyDataMapper;
class vtkCellPicker;
class vtkMatrix4x4;
class vtkPropPicker;
class vtkQtEventListener;
class vtkWorldPointPicker;

namespace vorl {
class ImageDataset;
class DatasetWorldEmbedding;
}  // namespace vorl

namespace krv {

class StructureBatch;
class View2D;
class View3D;
struct VolumeRendererState;
struct VolumeRefreshRequest;
enum class Background3D;

// A mesh's new place in the 3D view, for many meshes moved at once. A
// caller moving the same meshes again and again may give each one's actor,
// kept from meshActor() while meshActorChanges() stayed; without, the actor
// is looked up.
struct MeshPlace {
    vtkPolyData* polyData = nullptr;
    vtkActor* actor = nullptr;
    double transform[16];
};

// The one door to a viewport's view: index 3 holds the 3D view, 0-2 a 2D
// slice view. Slots for the other view kind do nothing. Turns the view's VTK
// events into Qt signals, keeps the zoom factor and the camera of each 2D
// perspective, holds the props, overlays and meshes added through it, the
// active tool's view, and turns a plain left click into a pick signal.
class KRVViewport : public Viewport, public ToolViewport {
    Q_OBJECT
public:
    enum { View2DType = 1, View3DType = 2 };
    class PickFilter;
    using MapperFactory = std::function<vtkSmartPointer<vtkPolyDataMapper>()>;
    using FreePlaneImageProvider =
        std::function<vtkSmartPointer<vtkImageData>(int index, const vorl::DatasetWorldEmbedding*& embedding)>;

    explicit KRVViewport(int index, QObject* parent = nullptr);
    ~KRVViewport() override;

    // ToolViewport
    int viewType() const override { return type; }
    ViewWidgetBase* view() const override;
    QRect rect() const override { return Viewport::rect; }
    // Its renderers share the window with the other viewports: positions
    // are offset by the viewport's place in it.
    void displayPositionOf(QPointF local, double out[2]) const override;
    bool worldPositionAt(const double display[2], double world[3]) override;

    View2D* view2D() const;
    virtual View3D* view3D() const;
    int index() const { return viewportIndex; }
    int viewPerspective() const;
    ToolView* toolView() const { return toolViewObject; }
    int sliceAxis() const;
    int slicePosition() const;
    double zoomFactor() const { return zoom; }
    int navigationMode() const { return navigation; }
    const vorl::ImageDataset* inputDataset() const { return input; }
    const QList<vtkProp*>& actorList() const { return actors; }
    vtkActor* meshActor(vtkPolyData* polyData) const { return meshActors.value(polyData, nullptr); }
    // The meshes this viewport holds an actor for.
    QList<vtkPolyData*> meshes() const { return meshActors.keys(); }
    // Moves whenever any viewport makes, replaces or lets go of a mesh's
    // actor, or of props that may be one, and when a viewport comes or goes.
    static std::uint64_t meshActorChanges();
    vtkActor* previewMeshActor() const { return previewActor; }
    // The 3D view's batch drawing its plain structure meshes in one call
    // (null in a 2D viewport); off, every mesh draws itself.
    StructureBatch* structureBatch() const;
    void setStructureBatching(bool on);

    // Viewport
    vtkRenderWindowInteractor* interactor() override;
    bool handleVtkEvent(vtkObject* caller, unsigned long eventId, void* callData) override;
    bool pickWorldPosition(const double display[2], double world[3]) override;
    bool pickPropPosition(const double display[2], double world[3]) override;
    vtkProp* pickedProp() override;

    // A widget's own mouse event handed over by the event listener goes on
    // as a scene event of this viewport, so the pick filter and tools see it.
    bool event(QEvent* e) override;

    ViewportState viewportState();
    virtual void connectViewSignals();
    // The view lets go of the shared crosshair before the crosshair goes.
    virtual void detachCrosshair();
    void enableEventListener();
    void clearScene();
    void setNavigationMode(int mode);
    void setFreePlaneImageProvider(FreePlaneImageProvider provider);
    void updateFreePlaneImage(int index);
    void setFreePlaneRightButtonSlicing(bool on);
    // While held, update() only notes that one is due; the last release runs
    // it once. Changing many structures at once then resets the 3D view's
    // clipping range once instead of once per structure.
    void holdUpdates();
    void releaseUpdates();
    void setWindowLevelInteractionScale(double scale);
    void refreshVolumeRenderer(const VolumeRendererState& state);
    void refreshVolumeRenderer(const VolumeRendererState& state, const VolumeRefreshRequest& request);
    // 3D only (the 3D view's operations of the same names); 2D views ignore them.
    void updateVolumeMask(const vorl::ImageDataset* mask);
    void updateMaterial(vtkSmartPointer<VolumeTransferFunction> function);
    void previewTransferFunction(vtkSmartPointer<VolumeTransferFunction> function, bool smooth);
    void setMaskDatasetBlending(bool on);
    void setHighQualityRendering(bool on);
    void setEndoscopyKeys(const std::string& left, const std::string& right, const std::string& up,
                          const std::string& down);
    void setEndoscopyMovementSpeed(double speed);
    void setEndoscopyRollSpeed(double speed);
    void setEndoscopyInversion(bool wheel, bool horizontal, bool vertical);
    void setToolView(ToolView* toolView);
    virtual void setOverlayOrder(const QVector<const vorl::ImageDataset*>& order);
    void setMeshMapperFactory(MapperFactory factory) { meshMapperFactory = std::move(factory); }
    // The actor under a display point of the 3D view, as a click picks it
    // (null on empty space), and the picked point. Each mesh keeps a cell
    // locator, built at its first pick and rebuilt when the mesh changes, so
    // a pick does not walk every triangle.
    vtkActor* pickActorAt(const double display[2], double position[3]);
    // The click pick's volume pick needs the renderer state's first chain switch.
    bool volumePickEnabled() const { return volumePick; }

signals:
    void windowLevelInteractionStarted(double window, double level);
    void windowLevelInteractionUpdated(double window, double level);
    void windowLevelInteractionFinished(double window, double level);
    void planeWindowLevelInteractionUpdated(double window, double level);
    void viewPerspectiveChanged(int perspective, int operateViewState);
    void freePlaneMoved(int index, double* p1, double* p2, double* origin);
    void actor3DPicked(vtkActor* actor);
    void actor2DPicked(const double* pos);
    void camera3dChanged(const double* pos, const double* dir, double viewAngle);
    void stateRestored();

public slots:
    virtual void update();
    void setViewPerspective(int perspective);
    void incrementViewPerspective();
    void decrementViewPerspective();
    virtual void setInput(const vorl::ImageDataset* input, bool resetWindowLevel);
    virtual void setVoxelInterpolation(int mode);
    virtual void setDisplayWorldCoords(bool on);
    virtual void setProfile(int profileId);
    void setDisplayBoundingBox(bool on);
    void setDisplayAnnotations(bool on);
    void updateAnnotationColor();
    void setAlignedPlaneVisible(int plane, bool visible);
    void setFreePlaneVisible(int index, bool visible);
    void setFreePlaneGeometry(int index, const double* p1, const double* p2, const double* origin);
    void setClippingPlanes(bool on);
    void updateClipingPlanes();
    void setBackground3D(krv::Background3D kind);
    krv::Background3D background3D() const { return backgroundKind; }
    virtual void setWindowLevel(double window, double level);
    // The view's default window and level (in modality values when isHU), applied.
    virtual void applyWindowLevel(double window, double level, bool isHU);
    void resetWindowLevel();
    virtual void setPlaneWindowLevel(double window, double level);
    void set3DWorldCoordinatesSystem(bool on);
    void toggleViewRenderer(bool on);
    void setVolumeWindowLevelOn(bool on);
    void setVolumeRenderDataset(const vorl::ImageDataset* image, bool forceUpdate = false);
    void enableMeshClipping(bool on);
    void enableClippedSurfaceClosing(bool on);
    void enableOrientationWidget(bool on);
    void reset(bool paraxial = false);
    void showLogo();
    void hideLogo();
    void setCamera3d(const double* pos, const double* dir, double viewAngle);
    void updateCamera3d() override;
    int lineWidth() const { return lineWidthValue; }
    void applyViewportState(const krv::ViewportState& state);

    // Props, overlays, meshes and the tool display.
    void addActor(vtkProp* actor, int layer);
    virtual void removeActor(vtkProp* actor);
    virtual void removeAllActors();
    void setLineWidth(int width);
    void addOverlay(const vorl::ImageDataset* ds, QMap<int, QColor> colors, double opacity = 0.5);
    void removeOverlay(const vorl::ImageDataset* ds);
    void updateOverlay(const vorl::ImageDataset* ds);
    void setOverlayVisible(const vorl::ImageDataset* ds, bool visible);
    bool containsOverlay(const vorl::ImageDataset* ds) const;
    // Whether the overlay of ds is there and switched visible (the views may
    // still hide all overlays at once).
    bool isOverlayVisible(const vorl::ImageDataset* ds) const;
    virtual void showAllOverlays(bool shown);
    const vorl::ImageDataset* pickMaskAtWorldPos(const double* worldPos, bool allowInvisible = false);
    void toggleToolDisplays(bool on) override;
    void setToolIcon(vtkSmartPointer<vtkImageData> icon);
    vtkSmartPointer<vtkActor> addMesh(vtkSmartPointer<vtkPolyData> mesh);
    void removeMesh(vtkSmartPointer<vtkPolyData> polyData);
    void setPreviewMesh(vtkSmartPointer<vtkPolyData> polyData);
    void setMeshProperties(vtkPolyData* polyData, const krv::MeshProperties& p);
    // Only these meshes' places (their properties' transforms) changed, all
    // at once (an animation tick): one update at most, none when only hidden
    // ones moved; nothing for a mesh without an actor, which takes its place
    // when it is shown.
    void setMeshPlaces(const std::vector<MeshPlace>& places);

private:
    // True when the actor took a new matrix.
    static bool placeMeshActor(vtkActor* actor, const double transform[16]);
    // The matrix the actor's place was written into (null before the first).
    static vtkMatrix4x4* placedMatrix(vtkActor* actor);
    static void placeMeshActor(vtkActor* actor, vtkMatrix4x4* current, const double transform[16]);
    struct PlaceTarget {
        vtkActor* actor;
        vtkMatrix4x4* matrix;
        bool same;
    };
    std::vector<PlaceTarget> placeTargets;
    struct CameraRecord {
        double parallelScale = 0;
        double position[3] = {0, 0, 0};
        double focalPoint[3] = {0, 0, 0};
    };
    // followsMaskSwitch false: shown whatever showAllOverlays last said.
    void addOverlayOf(const vorl::ImageDataset* ds, const QMap<int, QColor>& colors, double opacity,
                      bool followsMaskSwitch);
    void stepPerspective(const int* cycle);
    void observeStyle();
    void restartChain();
    void keepBatchInScene();

    int viewportIndex;
    int type;
    int updateHolds = 0;
    bool updateDue = false;
    vtkSmartPointer<ViewWidgetBase> viewBase;
    ToolView* toolViewObject = nullptr;
    vtkSmartPointer<vtkQtEventListener> eventListener;
    FreePlaneImageProvider freePlaneProvider;
    QList<vtkProp*> actors;
    // Looked up for every moved mesh in every tick of an animation.
    QHash<vtkPolyData*, vtkActor*> meshActors;
    vtkSmartPointer<StructureBatch> batch;
    const vorl::ImageDataset* input = nullptr;
    vtkSmartPointer<vtkActor> previewActor;
    MapperFactory meshMapperFactory;
    vtkSmartPointer<vtkWorldPointPicker> worldPointPicker;
    vtkSmartPointer<vtkPropPicker> propPicker;
    vtkSmartPointer<vtkImageData> toolIcon;
    int lineWidthValue = 0;
    Background3D backgroundKind;
    double zoom = 1.0;
    bool logoOnDarkBackground = true;
    QMap<int, CameraRecord> perspectiveCameras;
    int navigation = 0;
    // Weak: the view deletes its style whenever the navigation mode changes.
    vtkWeakPointer<vtkObject> observedStyle;
    struct CachedLocator;
    QMap<vtkActor*, std::shared_ptr<CachedLocator>> locators;
    vtkSmartPointer<vtkCellPicker> clickPicker;
    bool volumePick = false;
    bool cursorLocked = false;
    bool chainFinishedConnected = false;
    QMetaObject::Connection chainFinished;
};

}  // namespace krv
