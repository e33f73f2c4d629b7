/*
 * Declares the contract between the shared view code and the 2D and 3D views. The base stores
 * state such as the viewport rectangle, the 3D camera and the drag's start values, and calls pure
 * virtual methods when a derived view has to act on it. VTK reference counting governs the view's
 * lifetime, while Qt signals carry its window/level and redraw requests outwards.
 */
#pragma once

#include <QObject>

#include <vtkCommand.h>
#include <vtkObject.h>
#include <vtkSmartPointer.h>

class QVTKInteractor;
class vtkProp;
class vtkRenderer;

namespace krv {

class Crosshair;
class InteractorStyleCommon;
class SceneRenderer;
class ViewportRuler;

// Camera placement that shows a world box, computed without changing a view.
struct CameraPlacement {
    int sliceIndex = 0;
    double halfHeight = 0;
    double focalPoint[3] = {0, 0, 0};
    double position[3] = {0, 0, 0};
};

// Common base of the 2D and 3D views: its own interactor, a main renderer on
// layer 0 and a non-interactive overlay renderer on layer 1, a ruler, the
// logo and tool-display slots, the camera-interaction report (VTK event
// 1003 on the view) and the window/level drag arithmetic shared by both.
class ViewWidgetBase : public QObject, public vtkObject {
    Q_OBJECT
public:
    // Supplies the VTK type queries without a New, since the class is abstract. QObject has to
    // remain the first base class, as moc requires.
    vtkAbstractTypeMacro(ViewWidgetBase, vtkObject);

    ViewWidgetBase(const ViewWidgetBase&) = delete;
    void operator=(const ViewWidgetBase&) = delete;

    // Camera of the view changed by interaction: VTK's user event + 3.
    static constexpr unsigned long CameraChangedEvent = vtkCommand::UserEvent + 3;

    class CameraEventObserver : public vtkCommand {
    public:
        static CameraEventObserver* New() { return new CameraEventObserver; }
        vtkTypeMacro(CameraEventObserver, vtkCommand);
        void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;
        // Not counted, so the observer does not keep the view alive; the view's destructor sets it
        // to null.
        ViewWidgetBase* view = nullptr;
    };

    virtual vtkRenderer* renderer();
    virtual vtkRenderer* overlayRenderer();
    virtual vtkProp* logoActor();
    virtual vtkProp* toolDisplayActor();
    virtual vtkRenderer* pickRenderer();
    virtual void setNavigationMode(int mode) = 0;
    virtual int viewPerspective() = 0;
    virtual bool computeCameraForBounds(const double bounds[6], CameraPlacement& placement) = 0;
    virtual void setCrosshair(Crosshair* crosshair);
    virtual void setWindowLevel(double window, double level) = 0;
    virtual void getWindowLevel(double& window, double& level) = 0;
    virtual void setWindowSensitivity(double sensitivity) = 0;
    virtual void setLevelSensitivity(double sensitivity) = 0;
    virtual double windowSensitivity() = 0;
    virtual double levelSensitivity() = 0;
    virtual void setAnnotationColor(const double rgb[3]) = 0;
    virtual void setDarkerAnnotationColor(const double rgb[3]) = 0;
    virtual void setLighterAnnotationColor(const double rgb[3]) = 0;
    virtual void setDefaultWindowLevel(double window, double level, bool modalityValues) = 0;
    virtual void resetWindowLevel() = 0;
    virtual void setFreePlaneVisible(int index, bool visible) = 0;
    virtual bool isFreePlaneVisible(int index) = 0;
    virtual void setFreePlaneGeometry(int index, const double p1[3], const double p2[3], const double origin[3]) = 0;
    virtual int freePlaneIndex();
    virtual void setLineWidth(double width) = 0;
    virtual void setProfile(int profileId);
    virtual void setVoxelInterpolation(const int& mode) = 0;
    // The rectangle is x, y, width, height. The base ignores windowSize. An override has to call
    // the base, or viewportCorners keeps returning false and the logo is not placed again.
    virtual void setViewportGeometry(const double rect[4], const double windowSize[2]);
    // Optional hooks: the base does nothing for the start of a gesture or for rotation, whereas
    // zoom and pan must be implemented.
    virtual void beginGesture(const double displayPos[2]);
    virtual void rotateGesture(double angleDegrees);
    virtual void zoomGesture(const double centre[2], double scaleFactor) = 0;
    virtual void panGesture(const double from[2], const double to[2]) = 0;
    // Called by setCamera3d once position, direction and angle are all stored, so an override can
    // read them together.
    virtual void updateCamera3d() = 0;
    // Runs on each positionChanged of the current crosshair. Setting a crosshair does not call it,
    // so a new one has no effect here until it moves.
    virtual void onCrosshairPositionChanged() = 0;

    void setCamera3d(const double pos[3], const double dir[3], double viewAngle);
    void setLogoActor(vtkProp* prop);
    void setToolDisplayActor(vtkProp* prop);
    void connectInteractorStyle(InteractorStyleCommon* style);
    // Acts on the style connected at the time and does nothing without one, so call it after
    // connectInteractorStyle.
    void setCameraObserverEnabled(bool enabled);
    bool viewDirection(double out[3]);
    bool viewportCorners(double origin[2], double p1[2], double p2[2]) const;
    // Multiplies the drag on top of both sensitivities: 0.5 halves the change of window and level
    // alike.
    void setWindowLevelInteractionScale(double scale) { windowLevelInteractionScale = scale; }

    // The returned pointers are borrowed; a caller that keeps one beyond the view's life has to
    // register it.
    QVTKInteractor* getInteractor() const;
    ViewportRuler* getRuler() const;
    Crosshair* getCrosshair() const { return crosshair; }
    InteractorStyleCommon* getInteractorStyle() const { return interactorStyle; }
    int getProfile() const { return profileId; }
    double getCamera3dViewAngle() const { return camera3dViewAngle; }
    double getWindowLevelInteractionScale() const { return windowLevelInteractionScale; }
    bool isVolumeWindowLevelOn() const { return volumeWindowLevelOn; }
    void setVolumeWindowLevelOn(bool on) { volumeWindowLevelOn = on; }

signals:
    void requestRenderTargetUpdate();
    // Carries the values at the press; the other two carry values read back from the view.
    void windowLevelInteractionStarted(double w, double l);
    void windowLevelInteractionUpdated(double w, double l);
    void windowLevelInteractionFinished(double w, double l);

protected:
    ViewWidgetBase();
    // Protected, so that views are released through Delete or a smart pointer and not by a plain
    // delete.
    ~ViewWidgetBase() override;

    vtkSmartPointer<SceneRenderer> sceneRenderer;
    vtkSmartPointer<QVTKInteractor> interactor;
    vtkSmartPointer<vtkRenderer> overlay;
    vtkSmartPointer<ViewportRuler> ruler;
    // Plain pointers that each own one reference when set. Assign them only through
    // replaceOverlayProp, which keeps the count and the overlay's list in step.
    vtkProp* logo = nullptr;
    vtkProp* toolDisplay = nullptr;
    vtkSmartPointer<InteractorStyleCommon> interactorStyle;
    bool volumeWindowLevelOn = true;
    int voxelInterpolation = 0;
    Crosshair* crosshair = nullptr;
    double camera3dPosition[3] = {0, 0, 0};
    // Zero until setCamera3d is called, so it cannot be normalised before then.
    double camera3dDirection[3] = {0, 0, 0};
    double camera3dViewAngle = 30.0;
    vtkSmartPointer<CameraEventObserver> cameraObserver;
    double viewportRect[4] = {0, 0, 0, 0};
    // Tells a rectangle that was set from the initial zeros.
    bool viewportRectSet = false;
    int profileId = 2;
    // Both are filled at the start of a drag and stay fixed until the next one; every update is
    // computed from them.
    double windowAtInteractionStart = 0;
    double levelAtInteractionStart = 0;
    double windowLevelInteractionScale = 1.0;

private:
    void replaceOverlayProp(vtkProp*& held, vtkProp* prop);
    void onWindowLevelStarted();
    void onWindowLevelUpdated(double dx, double dy);
    void onWindowLevelFinished();
};

}  // namespace krv
