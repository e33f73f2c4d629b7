#pragma once

// What the settings pages need of the program's main window: the live view
// state they show and set, the left panel's object-widget count, the backup
// timer and the shared application objects. The main window fills it; tests
// fill it with their own objects, so the pages link no window.

class ApplicationState;

namespace krv {

enum class Background3D;
class LocalizationControl;

class SettingsHost {
public:
    virtual ~SettingsHost() = default;

    virtual ApplicationState& applicationState() = 0;
    virtual LocalizationControl& localizationControl() = 0;
    // Whether the start-up check found an OpenGL context with stereo buffers.
    virtual bool gpuHasStereoBuffers() const = 0;

    // The 3D view's background; Dark Gradient without a 3D view.
    virtual Background3D viewportBackground3D() const = 0;
    virtual void setViewportBackground3D(Background3D background) = 0;
    virtual void setParallelProjection(bool on) = 0;
    virtual void setHighQualityRendering(bool on) = 0;
    virtual void setMeshClippingActive(bool on) = 0;
    virtual void setClosedSurfaceClipping(bool on) = 0;
    virtual bool maskDatasetBlendingEnabled() const = 0;
    virtual void setMaskDatasetBlendingEnabled(bool on) = 0;
    virtual int viewportLineWidth() const = 0;
    virtual void setViewportLineWidth(int width) = 0;
    virtual void toggleShowLogo(bool show) = 0;

    virtual int maximumVisibleObjectWidgets() const = 0;
    virtual void setMaximumVisibleObjectWidgets(int count) = 0;

    // Minutes; 0 stops the backups.
    virtual void updateBackupInterval(int minutes) = 0;
    // Hands the stored keys, speeds and sensitivity to the views.
    virtual void updateControlsFromSettings() = 0;
};

}  // namespace krv
