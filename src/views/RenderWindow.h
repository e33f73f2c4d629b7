#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include <QEvent>
#include <QImage>
#include <QObject>

#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>

namespace krv {

// The one render window of the render widget. Every render wish posts a Qt
// event stamped with the render counter; on delivery the window renders only
// when no render has happened since, so any number of wishes made before the
// event loop runs again cost one frame. VTK's own Render() calls on the
// on-screen window are coalesced the same way; off-screen captures render at
// once.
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
    bool event(QEvent* e) override;
    // A frame of the given size (the window's size when either is below 1),
    // top row first, alpha 255.
    QImage grabOffscreenImage(int width, int height);

    int renderCount() const { return renderCounter.load(); }
    bool isPaintEventPending() const { return paintEventPending; }
    // Time source in milliseconds for the forced-paint rule; tests replace it.
    void setClock(std::function<std::int64_t()> msecs);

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
    std::atomic<int> renderCounter{0};
    RenderRequestObserver* renderRequestObserver = nullptr;
    std::int64_t requestTimerStart = -1;  // -1: not started
    bool restartTimerOnRequest = false;
    bool paintEventPending = false;
    std::function<std::int64_t()> clock;
};

}  // namespace krv
