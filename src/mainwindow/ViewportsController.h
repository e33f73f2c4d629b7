#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class AnnotationControlsPanel;
class KRV_ResourceManager;
class QWidget;
class SliceViewContainer;
class VolumeTransferFunction;

namespace vorl {
class ImageDataset;
}

namespace krv {

class KRVViewport;
class StatusHelpControl;
class View3D;
class ViewPlaneControl;
class ViewStateControl;
enum class Background3D;
enum InteractorStyleMode : int;

// The window's four viewports and what they show: which viewport sits in
// each slot, the shared crosshair and free planes, the view-state control's
// switches, window and level kept in step between the views, the view
// options that reach all four alike and the DICOM texts of the slice views.
// Holds no dataset of its own: callers hand in the one the window shows.
class ViewportsController : public QObject {
    Q_OBJECT
public:
    static constexpr int viewportCount = 4;
    using Viewports = std::array<KRVViewport*, viewportCount>;

    // What the controller works with; the window gives it once its form,
    // view-state control and help line exist.
    struct Parts {
        // Parent of the viewports and owner of the window-wide cursor.
        QWidget* window = nullptr;
        SliceViewContainer* container = nullptr;
        AnnotationControlsPanel* annotations = nullptr;
        ViewStateControl* viewState = nullptr;
        StatusHelpControl* help = nullptr;
        // The mesh pictures and the image resource of the shown dataset.
        KRV_ResourceManager* resources = nullptr;
        // The window's own links of a viewport put into a slot (picks, the
        // shown dataset, the voxel interpolation), made as it is wired.
        std::function<void(KRVViewport*)> linkToWindow;
    };

    ViewportsController();
    ~ViewportsController() override;
    void attach(Parts parts);

    // Slots 0 to 2 hold the slice views, slot 3 the 3D view, as late
    // initialisation fills them; any slot may be empty.
    const Viewports& viewports() const { return m_viewports; }
    KRVViewport* viewport(int index) const;
    // Puts a viewport into a slot: the old one is deleted, the new one
    // belongs to the window and is wired as the others. Null empties it.
    void setViewport(int index, KRVViewport* viewport);
    // The crosshair leaves every viewport, then they are deleted.
    void deleteViewports();
    // The first viewport showing a 3D view, or null.
    KRVViewport* viewport3D() const;
    View3D* view3D() const;

    // The crosshair and free planes of the four viewports, tied to the
    // view-state control; made once, null before.
    void createViewPlaneControl();
    ViewPlaneControl* viewPlaneControl() const { return m_viewPlaneControl; }
    // For the window's own files, which read the pointer where it lives.
    ViewPlaneControl* const& viewPlaneControlSlot() const { return m_viewPlaneControl; }
    // A viewport takes the view-state control's helpers (ruler, box, axes,
    // orientation marker, clipping box).
    void applyViewStateTo(KRVViewport* viewport);

    // Window and level: whether drags reach every viewport alike (the
    // view-state control's menu action), and the values the first slice view
    // shows, remembered after every change.
    bool windowLevelSynchronized() const;
    void setWindowLevelSynchronized(bool on);
    void windowLevel(double& window, double& level) const;
    void rememberWindowLevel();
    // The automatic window and level of the dataset; null changes nothing.
    void computeWindowLevelAutomatically(const vorl::ImageDataset* dataset);

    // The patient and study texts of the 2D views from the DICOM attributes
    // of the dataset's image; without any the views keep what they show.
    void updateViewMetaData(const vorl::ImageDataset* dataset);

public slots:
    void onClippingBoxEnabledChanged(bool enabled);
    void onNavigationModeChanged(krv::InteractorStyleMode mode);
    void activateWindowLevel(double window, double level, bool isHU = true);
    // Both the views' and the 3D planes' window and level, in every viewport.
    void setWindowLevel(double window, double level);
    void resetWindowLevel();
    // Free planes off, then every viewport back to its initial view.
    void resetViews(bool animated = true);
    void resetCamera(bool animated = true);

    // View options for all four viewports (3D ones where only a 3D view has them).
    void showViewRenderer(bool on);
    void setVolumeRendererMasks2DOn(bool value);
    void setVolumeRenderDataset(const vorl::ImageDataset* dataset);
    void setPreviewTransferFunction(VolumeTransferFunction* tf, bool smooth);
    void setClosedSurfaceClipping(bool on);
    void setHighQualityRendering(bool quality);
    void setMaskDatasetBlending(bool enabled);
    void setMeshClippingActive(bool on);
    void setParallelProjection(bool on);
    void setBackground3D(krv::Background3D background);
    void updateViews();

private slots:
    void onWindowLevelInteraction(double window, double level);
    void onPlaneWindowLevelInteraction(double window, double level);

private:
    void connectViewport(int index);
    // Each slot's window-level signals are connected once, whichever slot is wired first.
    void connectViewportWindowing();
    void synchronizeWindowLevel(KRVViewport* sender, double window, double level, bool plane);
    template <class F>
    void forEachViewport(F apply) const;

    Parts m_parts;
    Viewports m_viewports{};
    ViewPlaneControl* m_viewPlaneControl = nullptr;
    double m_window = 0.0;
    double m_level = 0.0;
};

}  // namespace krv
