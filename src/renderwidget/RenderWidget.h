#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <memory>

class QOpenGLContext;
class QOpenGLWindow;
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

// The one OpenGL area of the main window: the four viewports (0-2 slice
// views, 3 the 3D view) share its render window, are placed by the layout
// control and get their input through the interaction event filter.
//
// VTK draws into a native GL window embedded in this widget, not into a Qt
// GL widget's buffer: with a software GL, Qt's composition of the whole
// top-level window around such a buffer cost more than the frame itself.
// The window's input is handed to this widget, so the filter, focus and
// tests see it as before; frames are read from the GL, never grabbed from
// the widget.
class RenderWidget : public QWidget {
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
    // The native window VTK draws into; null once it is gone.
    QOpenGLWindow* frameWindow() const;
    // Its GL context, null before it first showed.
    QOpenGLContext* glContext() const;
    // Widgets drawn over this one (a still of the views) lie beneath a
    // native window: it steps aside while they show.
    void setFrameWindowHidden(bool hidden);
    ViewportLayoutAnimationControl* layoutAnimationControl() const { return layoutControl; }
    AppearanceTransitionControl* appearanceTransitionControl() const { return appearanceControl; }
    InteractionEventFilterRoot* interactionEventFilter() const { return filter; }
    ForcedKeyHandler* forcedKeyHandler() const;
    StereoObserver* stereoObserver() const { return stereo.get(); }
    // Null until all four viewports are adopted.
    ViewportStateTransitionControl* viewportStateTransitionControl() const { return stateControl; }

    void setVisible(bool visible) override;
    // While this widget is still hidden: makes the native window's GL context
    // and draws the scene once into its unmapped buffers, so the first frame
    // shown finds the GL's programs compiled and its buffers made (a software
    // GL compiles them inside the frame that first needs them). Made at the
    // size the widget will show at, the buffers serve its first frame as
    // they are. Nothing is shown; the next paint draws every pixel again.
    // False when it could not or need not be done (shown, a context exists,
    // the top-level not shown, an empty size).
    bool warmUpGL(const QSize& shownSize);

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
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void viewportRendererAdded(vtkRenderer* renderer);
    void viewportRendererRemoved(vtkRenderer* renderer);
    void onLayoutAnimationStop();
    void explicitPaintEvent();

private:
    std::array<Viewport*, 4> viewportArray() const;
    // The native window shows the cursor this widget would show.
    void followCursor();
    // Shows the last frame now rather than at the window's next update timer,
    // as a widget's update would: each frame of an animation is then on the
    // screen before the next one is drawn.
    void showFrame();
    void renderEnded();
    void watchAncestors();
    // One frame: at the window's own size rendered and read back in place,
    // at any other size through the render window's off-screen capture.
    QImage captureFrame(int width, int height);

    krv::RenderWindow* renderWin = nullptr;
    class FrameWindow;
    QPointer<FrameWindow> frame;
    QWidget* frameContainer = nullptr;
    QList<QPointer<QWidget>> watchedAncestors;
    unsigned long renderEndTag = 0;
    bool framePosted = false;
    std::array<KRVViewport*, 4> viewports{};
    ViewportLayoutAnimationControl* layoutControl = nullptr;
    AppearanceTransitionControl* appearanceControl = nullptr;
    InteractionEventFilterRoot* filter = nullptr;
    ViewportStateTransitionControl* stateControl = nullptr;
    std::shared_ptr<StereoObserver> stereo;
};

}  // namespace krv
