#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <memory>

#include <QVTKOpenGLNativeWidget.h>

class vtkRenderer;

namespace krv {

class AppearanceTransitionControl;
class ForcedKeyHandler;
class InteractionEventFilterRoot;
class KRVViewport;
class RenderWindow;
class StereoObserver;
class Viewport;
class ViewportLayoutAnimationControl;
class ViewportStateTransitionControl;

// The one OpenGL widget of the main window: the four viewports (0-2 slice
// views, 3 the 3D view) share its render window, are placed by the layout
// control and get their input through the interaction event filter.
class RenderWidget : public QVTKOpenGLNativeWidget {
    Q_OBJECT
public:
    explicit RenderWidget(QWidget* parent = nullptr);
    ~RenderWidget() override;

    // Adopts the viewport at index 0-3, deleting one held there before.
    void setViewport(int index, KRVViewport* viewport);
    KRVViewport* viewport(int index) const;
    // A frame of the given size; a side-by-side or stacked stereo pair when asked.
    QImage grabFrame(int width, int height, bool sideBySide = false, bool stacked = false);

    krv::RenderWindow* renderWindow() const { return renderWin; }
    ViewportLayoutAnimationControl* layoutAnimationControl() const { return layoutControl; }
    AppearanceTransitionControl* appearanceTransitionControl() const { return appearanceControl; }
    InteractionEventFilterRoot* interactionEventFilter() const { return filter; }
    ForcedKeyHandler* forcedKeyHandler() const;
    StereoObserver* stereoObserver() const { return stereo.get(); }
    // Null until all four viewports are adopted.
    ViewportStateTransitionControl* viewportStateTransitionControl() const { return stateControl; }

    void setVisible(bool visible) override;

signals:
    void viewSplittingChanged(int mode, int focused);
    void clippingBoxToggled();
    void stopPresentationMode();
    void killOverlayHints();
    void visibilityChanged(bool visibility);
    void releaseEvents();
    void viewportChanged(int viewportId, QRect rect);
    void stereoUnavailable(const QString& message);

public slots:
    void onViewportGeometryChanged(QRect rect, krv::Viewport* viewport);
    void requestRenderTargetUpdate();

protected:
    void paintGL() override;
    // Key, hover, touch and gesture events reach the interactors through the
    // filter only: VTK's adapter would hand them to the last interactor again.
    bool event(QEvent* event) override;

private slots:
    void viewportRendererAdded(vtkRenderer* renderer);
    void viewportRendererRemoved(vtkRenderer* renderer);
    void onLayoutAnimationStop();
    void explicitPaintEvent();

private:
    std::array<Viewport*, 4> viewportArray() const;
    // One frame: at the window's own size rendered and read back in place,
    // at any other size through the render window's off-screen capture.
    QImage captureFrame(int width, int height);

    krv::RenderWindow* renderWin = nullptr;
    std::array<KRVViewport*, 4> viewports{};
    ViewportLayoutAnimationControl* layoutControl = nullptr;
    AppearanceTransitionControl* appearanceControl = nullptr;
    InteractionEventFilterRoot* filter = nullptr;
    ViewportStateTransitionControl* stateControl = nullptr;
    std::shared_ptr<StereoObserver> stereo;
};

}  // namespace krv
