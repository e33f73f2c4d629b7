#include "views/RenderWindow.h"

#include <chrono>

#include <QColor>
#include <QCoreApplication>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

namespace krv {

namespace {

std::int64_t steadyMsecs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RenderWindow::RenderRequestEvent::RenderRequestEvent(int counter) : QEvent(eventType()), renderCounter(counter) {}

QEvent::Type RenderWindow::RenderRequestEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void RenderWindow::RenderRequestObserver::Execute(vtkObject*, unsigned long eventId, void*)
{
    if (window && eventId == RenderRequestVtkEvent)
        window->AddRenderRequest();
}

RenderWindow* RenderWindow::New()
{
    auto* window = new RenderWindow;
    window->InitializeObjectBase();
    return window;
}

RenderWindow::RenderWindow() : QObject(nullptr), clock(&steadyMsecs)
{
    renderRequestObserver = RenderRequestObserver::New();
    renderRequestObserver->window = this;
    AddObserver(RenderRequestVtkEvent, renderRequestObserver, 0.0f);
}

RenderWindow::~RenderWindow()
{
    renderRequestObserver->window = nullptr;
    RemoveObserver(renderRequestObserver);
    renderRequestObserver->Delete();
}

void RenderWindow::setClock(std::function<std::int64_t()> msecs)
{
    clock = msecs ? std::move(msecs) : std::function<std::int64_t()>(&steadyMsecs);
}

void RenderWindow::Render()
{
    if (GetOffScreenRendering())
        RenderImmediately();
    else
        AddRenderRequest();
}

void RenderWindow::AddRenderRequest()
{
    QCoreApplication::postEvent(this, new RenderRequestEvent(renderCounter.load(std::memory_order_relaxed)),
                                Qt::NormalEventPriority);
    if (restartTimerOnRequest) {
        restartTimerOnRequest = false;
        requestTimerStart = clock();
    }
}

bool RenderWindow::event(QEvent* e)
{
    if (e->type() == RenderRequestEvent::eventType()) {
        // A render since the request was posted has served it already.
        if (static_cast<RenderRequestEvent*>(e)->counter() == renderCounter.load(std::memory_order_relaxed))
            RenderImmediately();
        return true;
    }
    return QObject::event(e);
}

void RenderWindow::RenderImmediately()
{
    renderCounter.fetch_add(1);
    // Requests waiting over 2 s while the widget has not shown the last frame:
    // paint first, so a busy loop does not leave an old frame up for good.
    if (requestTimerStart >= 0 && clock() - requestTimerStart > 2000 && !GetOffScreenRendering() &&
        paintEventPending)
        emit sendPaintEvent();
    restartTimerOnRequest = true;
    paintEventPending = true;
    vtkGenericOpenGLRenderWindow::Render();
}

void RenderWindow::ResetPaintEventPending()
{
    paintEventPending = false;
}

QImage RenderWindow::grabOffscreenImage(int width, int height)
{
    const int w0 = GetSize()[0], h0 = GetSize()[1];
    int target[2] = {w0, h0};
    if (width >= 1 && height >= 1) {
        target[0] = width;
        target[1] = height;
        if (width != w0 || height != h0)
            SetSize(width, height);
    }
    SetOffScreenRendering(1);

    QImage image;
    {
        vtkNew<vtkWindowToImageFilter> filter;
        filter->SetInput(this);
        filter->SetScale(1, 1);
        filter->SetInputBufferTypeToRGBA();
        // A fresh frame from the back buffer at the current size.
        filter->ReadFrontBufferOff();
        filter->ShouldRerenderOn();
        filter->Update();
        vtkImageData* out = filter->GetOutput();
        int dims[3] = {0, 0, 0};
        out->GetDimensions(dims);
        const int W = dims[0], H = dims[1];
        if (W >= 1 && H >= 1 && out->GetPointData()->GetScalars()) {
            const int comps = out->GetNumberOfScalarComponents();
            const auto* src = static_cast<const unsigned char*>(out->GetScalarPointer());
            image = QImage(W, H, QImage::Format_RGB32);
            for (int y = 0; y < H; ++y) {
                // VTK's row 0 is the bottom one.
                const unsigned char* row = src + std::size_t(H - 1 - y) * W * comps;
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < W; ++x, row += comps)
                    line[x] = comps >= 3 ? qRgba(row[0], row[1], row[2], 255) : qRgba(row[0], row[0], row[0], 255);
            }
            if (W != target[0] || H != target[1])
                image = image.scaled(target[0], target[1], Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
    }
    SetOffScreenRendering(0);
    if (w0 >= 1 && h0 >= 1 && (w0 != target[0] || h0 != target[1]))
        SetSize(w0, h0);
    return image;
}

}  // namespace krv
