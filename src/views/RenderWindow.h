#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QEvent>
#include <QImage>
#include <QObject>

#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

class vtkRenderer;

namespace krv {

// The one render window of the render widget. Every render wish posts a Qt
// event stamped with the render counter; on delivery the window renders only
// when no render has happened since, so any number of wishes made before the
// event loop runs again cost one frame. VTK's own Render() calls on the
// on-screen window are coalesced the same way; off-screen captures render at
// once.
//
// A frame redraws only the viewport regions whose scene changed since they
// were last drawn: a region (the renderers sharing one viewport rectangle)
// whose props are all of kinds whose drawn state its modification times tell
// keeps its pixels in the frame buffer. A region whose renderers above
// layer 0 alone changed (a tool icon, a text over the scene) gets its scene
// back from a copy taken before the overlays last drew. A 3D view with a
// volume costs seconds a frame on a software renderer; a slice scrolled
// beside it or an icon over it should not redraw it. A kept region drawn
// after a neighbour that is drawn again keeps the one-pixel seam they share:
// its pixels are copied before the neighbour clears them and put back
// before the frame is shown.
class RenderWindow : public QObject, public vtkGenericOpenGLRenderWindow {
    Q_OBJECT
public:
    static RenderWindow* New();
    vtkTypeMacro(RenderWindow, vtkGenericOpenGLRenderWindow);

    RenderWindow(const RenderWindow&) = delete;
    void operator=(const RenderWindow&) = delete;

    // The VTK event asking for a render: VTK's user event + 14.
    static constexpr unsigned long RenderRequestVtkEvent = vtkCommand::UserEvent + 14;

    class RenderRequestEvent : public QEvent {
    public:
        explicit RenderRequestEvent(int counter);
        static QEvent::Type eventType();
        int counter() const { return renderCounter; }

    private:
        int renderCounter;
    };

    class RenderRequestObserver : public vtkCommand {
    public:
        static RenderRequestObserver* New() { return new RenderRequestObserver; }
        vtkTypeMacro(RenderRequestObserver, vtkCommand);
        void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;
        RenderWindow* window = nullptr;
    };

    void Render() override;
    // Making the context current again in a frame (VTK does it when a text
    // or texture first takes its context) can leave GL's viewport and
    // scissor at the whole window while VTK's record of them still holds the
    // renderer's: the props after it then drew stretched over the window.
    void MakeCurrent() override;
    // Puts back the kept seams before the frame is shown, and copies only
    // the regions drawn in this frame to the display buffer when it holds
    // the last frame.
    void Frame() override;
    bool event(QEvent* e) override;
    // A frame of the given size (the window's size when either is below 1),
    // top row first, alpha 255.
    QImage grabOffscreenImage(int width, int height);

    int renderCount() const { return renderCounter.load(); }
    // Frames handed to the display buffer so far: the shown window has
    // something new to show only when this moved.
    std::uint64_t frameCount() const { return frames; }
    // The next frame draws every region: the buffer may no longer hold
    // what was drawn last (a new context, a resize in the widget's paint).
    void forgetKeptRegions();
    bool isPaintEventPending() const { return paintEventPending; }
    // Time source in milliseconds for the forced-paint rule; tests replace it.
    void setClock(std::function<std::int64_t()> msecs);
    // Volumes whose samples are all fully transparent are left out of the
    // frames (on by default). Volumes of the CPU ray caster are always drawn:
    // it leaps over transparent space itself, and VTK shows nothing of its
    // first image in a window, which a skipped transparent frame used to
    // absorb.
    void setSkipVolumesDrawingNothing(bool on) { skipVolumesDrawingNothing = on; }
    // Drops the copies of kept scenes with the context's other resources.
    void ReleaseGraphicsResources(vtkWindow* window) override;
    // The mappers' input chains as the kept regions last read them.
    struct InputChains;

signals:
    void sendPaintEvent();

public slots:
    void AddRenderRequest();
    void RenderImmediately();
    void ResetPaintEventPending();

protected:
    RenderWindow();
    ~RenderWindow() override;

private:
    struct Region;
    struct BaseCopies;
    // Turns drawing off for the regions that can keep their pixels and
    // returns the renderers it turned off.
    std::vector<vtkRenderer*> holdUnchangedRegions();
    // The regions and their state; given the regions as last drawn, a
    // region's scene is read only as far as it agrees with its drawn one.
    std::vector<Region> currentRegions(const std::vector<Region>* drawn = nullptr);
    void copyBase(vtkRenderer* overlay);
    void keepSeams(bool restore);
    void recordDrawnRegions();
    void watchRenderers();

    std::atomic<int> renderCounter{0};
    std::vector<Region> drawnRegions;  // as the last frame left them
    // When each region's scene was last drawn by a frame that kept regions.
    std::vector<std::pair<std::array<double, 4>, std::int64_t>> sceneDrawTimes;
    std::unique_ptr<InputChains> inputChains;
    std::unique_ptr<BaseCopies> baseCopies;
    int drawnSize[2] = {0, 0};
    // Pixels the frame being drawn changes when it keeps regions (empty:
    // all), and whether the display buffer holds the last frame in full.
    std::vector<std::array<int, 4>> framePixels;
    bool displayCurrent = false;
    std::uint64_t frames = 0;
    bool framed = false;  // Frame() ran in the render being drawn
    bool inOwnRender = false;
    bool foreignRender = false;  // a renderer drew outside a frame of ours
    vtkSmartPointer<vtkCommand> foreignRenderObserver;
    vtkSmartPointer<vtkCommand> overlayStartObserver;
    std::vector<vtkWeakPointer<vtkRenderer>> watched;
    vtkSmartPointer<RenderRequestObserver> renderRequestObserver;
    std::int64_t requestTimerStart = -1;  // -1: not started
    bool restartTimerOnRequest = false;
    bool paintEventPending = false;
    std::function<std::int64_t()> clock;
    bool skipVolumesDrawingNothing = true;
};

}  // namespace krv
