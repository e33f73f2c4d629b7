#pragma once

#include <functional>

#include <vtkCommand.h>
#include <vtkSmartPointer.h>

#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ModalityLUT.h"
#include "views/InteractorStyleCommon.h"
#include "views/ViewWidgetBase.h"

class vtkImageData;
class vtkRenderPass;
class vtkRenderer;

namespace vorl {
class ImageDataset;
class Vector3D;
class WorldCoordinates;
}  // namespace vorl

namespace krv {

class Annotations2D;
class CrosshairSlicingInteraction;
class CrosshairWidget;
class MaskOverlayList;
class View2DCamera;
class View2DCameraWidget;
class View2DFreePlaneRepresentation;
class View2DFreePlaneWidget;
class VORLImageActor;

// The view of a 2D viewport: one slice of the input image in one of five
// perspectives (0 axial, 1 sagittal, 2 coronal along the image's voxel axes;
// 3 and 4 the free planes, whose images come from a provider), with the mask
// overlays of that slice, the shared crosshair, the corner texts, the lines
// of the two free planes and the 3D camera's marker. The slice shown on an
// aligned perspective is the crosshair's position on the slice axis.
class View2D : public ViewWidgetBase {
    Q_OBJECT
public:
    static View2D* New();
    vtkTypeMacro(View2D, ViewWidgetBase);

    View2D(const View2D&) = delete;
    void operator=(const View2D&) = delete;

    // Event of the view while a free plane's line is dragged; call data: a
    // pointer to the plane's index (int).
    static constexpr unsigned long FreePlaneInteractionEvent = vtkCommand::UserEvent + 2;

    // The image of free plane 0 or 1 and its embedding (null for none).
    using FreePlaneImageProvider =
        std::function<vtkSmartPointer<vtkImageData>(int index, const vorl::DatasetWorldEmbedding*& embedding)>;

    // Direction of projection and view-up of a perspective in the voxel axes
    // of the shown image; false for a value outside 0 to 4.
    static bool perspectiveDirections(int perspective, int profileId, double direction[3], double viewUp[3]);
    // The margin around a fitted image: padded half-extents for a viewport
    // of width x height pixels.
    static void fitMargin(double& halfWidth, double& halfHeight, int width, int height);

    // ViewWidgetBase
    void setNavigationMode(int mode) override;
    int viewPerspective() override { return perspective; }
    bool computeCameraForBounds(const double bounds[6], CameraPlacement& placement) override;
    void setCrosshair(Crosshair* crosshair) override;
    void setWindowLevel(double window, double level) override;
    void getWindowLevel(double& window, double& level) override;
    void setWindowSensitivity(double s) override { windowSens = s; }
    void setLevelSensitivity(double s) override { levelSens = s; }
    double windowSensitivity() override { return windowSens; }
    double levelSensitivity() override { return levelSens; }
    void setAnnotationColor(const double rgb[3]) override;
    void setDarkerAnnotationColor(const double rgb[3]) override;
    void setLighterAnnotationColor(const double rgb[3]) override;
    void setDefaultWindowLevel(double window, double level, bool modalityValues) override;
    void resetWindowLevel() override;
    void setFreePlaneVisible(int index, bool visible) override;
    bool isFreePlaneVisible(int index) override;
    void setFreePlaneGeometry(int index, const double p1[3], const double p2[3], const double origin[3]) override;
    int freePlaneIndex() override;
    void setLineWidth(double width) override;
    void setProfile(int profileId) override;
    void setVoxelInterpolation(const int& mode) override;
    void setViewportGeometry(const double rect[4], const double windowSize[2]) override;
    void zoomGesture(const double centre[2], double factor) override;
    void panGesture(const double from[2], const double to[2]) override;
    void updateCamera3d() override;
    void onCrosshairPositionChanged() override;

    void setInput(const vorl::ImageDataset* dataset, bool resetWindowLevel);
    // Makes the parts the first frame of a dataset draws that need no dataset
    // (the scale bar's axes, made on first need otherwise), so that a caller
    // with idle time spares that frame the work. Changes nothing that is shown.
    void prepareFirstFrame();
    void setViewPerspective(int perspective);
    void setSlice(int index);
    void centerSlice();
    void resetPanZoom();
    void setImageVisible(bool visible);
    void setDisplayAnnotations(bool on);
    void setCameraPlacement(const double position[3], const double focal[3]);
    void cameraPlacement(double position[3], double focal[3]);
    double parallelScale();
    void setParallelScale(double scale);
    void slicePlane(vorl::WorldCoordinates& origin, vorl::Vector3D& normal);
    int sliceAxis() const { return axis; }
    int currentSlice() const;
    int slicePosition() const;
    const vorl::DatasetWorldEmbedding* inputEmbedding() const;
    int lastAlignedPerspective() const { return lastAligned; }
    vtkRenderer* maskRendererOf() const;
    Annotations2D* annotations() const;
    MaskOverlayList* maskOverlays() const;

    // Picking and mouse tracking.
    bool pickWorld(const double display[2], int slice, double world[3], double voxel[3]);
    bool pickVoxel(const double display[2], int slice, double world[3], int voxel[3]);
    vtkSmartPointer<vtkImageData> currentImage(const vorl::DatasetWorldEmbedding*& embedding);
    const vorl::DatasetWorldEmbedding* currentEmbedding();
    double zoomPercent();
    void setFreePlaneImageProvider(FreePlaneImageProvider provider);
    void updateFreePlaneImage(int index);
    View2DFreePlaneRepresentation* freePlaneRepresentation(int index) const;
    // The position under the mouse as last tracked; false when the mouse is
    // not over the image.
    bool mousePosition(double world[3], int voxel[3]) const;

    // The parts, for the viewport and for tests.
    VORLImageActor* imageActor() const;
    VORLImageActor* freePlaneActor(int index) const;
    View2DFreePlaneWidget* freePlaneWidget(int index) const;
    CrosshairWidget* crosshairWidget() const;
    View2DCameraWidget* cameraWidget() const;
    View2DCamera* camera() const;
    bool isCameraWidgetShown() const { return cameraWidgetShown; }
    double getValueMin() const { return valueMin; }
    double getValueMax() const { return valueMax; }
    double getValueRange() const { return valueRange; }

protected:
    View2D();
    ~View2D() override;

private:
    class MousePositionObserver;
    struct FreePlaneEntry;

    void setUp();
    void updateSlice();
    void updateClippingRange();
    void fitCamera(const vorl::DatasetWorldEmbedding& embedding, const int dims[3]);
    void updatePropVisibility();
    void emptyScene();
    void requestRender() { emit requestRenderTargetUpdate(); }
    bool isAligned(int p) const { return p >= 0 && p <= 2; }
    void viewportSize(int& width, int& height);
    void refreshZoomAtRender();
    void axesToWorld(const vorl::DatasetWorldEmbedding& embedding, const double voxelDirection[3], double world[3]) const;

    int perspective = 0;
    int axis = 2;
    bool cameraWidgetShown = false;
    bool displayAnnotations = true;
    vtkSmartPointer<View2DCamera> viewCamera;
    vtkSmartPointer<Annotations2D> annotationTexts;
    vtkSmartPointer<MaskOverlayList> overlays;
    vtkSmartPointer<CrosshairWidget> crosshairW;
    vtkSmartPointer<View2DCameraWidget> cameraW;
    CrosshairSlicingInteraction* slicingInteraction = nullptr;
    double windowSens = 1.0;
    double levelSens = 1.0;
    double valueRange = 0;
    double valueMin = 0;
    double valueMax = 0;
    double defaultWindow = -1025.0;
    double defaultLevel = -1025.0;
    double window = -1025.0;
    double level = -1025.0;
    bool defaultInModalityValues = false;
    vtkSmartPointer<VORLImageActor> image;
    vtkSmartPointer<vtkImageData> inputImage;
    vorl::DatasetWorldEmbedding embedding;
    vorl::ModalityLUT modalityLut;
    bool imageVisible = true;
    FreePlaneEntry* freePlanes[2] = {nullptr, nullptr};
    FreePlaneImageProvider freePlaneImageProvider;
    int lastAligned = 0;
    vtkSmartPointer<vtkRenderPass> maskPass;
    vtkSmartPointer<MousePositionObserver> mouseObserver;
    vtkSmartPointer<vtkRenderer> maskRenderer;
    unsigned long zoomAtRenderTag = 0;
};

}  // namespace krv
