#include "renderwidget/RenderWidget.h"

#include "app/ProgramParts.h"
#include "app/ApplicationState.h"
#include "renderwidget/AppearanceTransitionControl.h"
#include "renderwidget/InteractionEventFilterRoot.h"
#include "renderwidget/StereoComposition.h"
#include "renderwidget/StereoObserver.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "viewport/KRVViewport.h"
#include "views/Annotations2D.h"
#include "views/RenderWindow.h"
#include "views/View2D.h"
#include "views/View3D.h"

#include <QCoreApplication>
#include <QCursor>
#include <QExposeEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QResizeEvent>
#include <QPainter>
#include <QSurfaceFormat>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include <QVTKOpenGLWindow.h>

#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWindowToImageFilter.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>

namespace krv {

namespace {
ApplicationState* applicationState()
{
    return program::applicationState();
}

// VTK 9.1's Qt window renders inside its paintGL whenever its buffers may be
// stale (the first paint, a resize, a new context); its frame buffer is set up
// for the new size only by that render. Deferred like any other render wish,
// it never happened: every later frame stayed in the render window's own
// buffer and the window showed black. So a render the widget asks for in its
// paint happens at once.
class PaintedRenderWindow : public RenderWindow {
public:
    static PaintedRenderWindow* New()
    {
        auto* window = new PaintedRenderWindow;
        window->InitializeObjectBase();
        return window;
    }
    vtkTypeMacro(PaintedRenderWindow, RenderWindow);

    bool painting = false;

    // The context's GL functions were found: a platform without GL (the
    // minimal one) still hands out a context, with none.
    bool glFunctionsLoaded() const { return Initialized && GlewInitValid; }

    void Render() override
    {
        if (painting) {
            // The widget's buffers are new or resized: nothing kept in them.
            forgetKeptRegions();
            RenderImmediately();
        }
        else
            RenderWindow::Render();
    }
};
}  // namespace

// The native window VTK draws into. Its input goes to the render widget and
// from there through the interaction event filter, never to VTK's own adapter
// (it would hand events to the render window's last interactor).
class RenderWidget::FrameWindow : public QVTKOpenGLWindow {
public:
    FrameWindow(PaintedRenderWindow* window, RenderWidget* owner) : QVTKOpenGLWindow(window), owner(owner), painted(window)
    {
        // Focus stays with the widget: keys, shortcuts and the focus chain
        // then work as for any other widget of the window.
        setFlag(Qt::WindowDoesNotAcceptFocus);
        // VTK's own frame buffers follow the window's depth bits; a GL
        // widget's buffer always had 24 of depth and 8 of stencil, while the
        // window would get the smallest the display offers for the 8 asked.
        QSurfaceFormat f = requestedFormat();
        f.setDepthBufferSize(std::max(f.depthBufferSize(), 24));
        f.setStencilBufferSize(std::max(f.stencilBufferSize(), 8));
        setFormat(f);
    }

protected:
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::UpdateRequest:
            // A window that keeps no back buffer is marked dirty again by
            // each paint, so Qt's update timer, started by VTK's frame or by
            // our own update, repainted and swapped the frame just shown.
            // Only a new frame or a paint owed to the window system shows.
            if (painted->frameCount() == shownFrame && !paintOwed)
                return true;
            return QVTKOpenGLWindow::event(e);
        case QEvent::Show:
            mapExposePending = true;
            paintOwed = true;
            return QVTKOpenGLWindow::event(e);
        case QEvent::Resize:
            sizeNewToGL = true;
            paintOwed = true;
            return QVTKOpenGLWindow::event(e);
        case QEvent::Expose:
        case QEvent::PlatformSurface:
        case QEvent::ScreenChangeInternal:
            paintOwed = true;
            return QVTKOpenGLWindow::event(e);
        case QEvent::Enter:
        case QEvent::MouseMove:
            if (owner)
                owner->followCursor();
            [[fallthrough]];
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Leave:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            // The widget fills the window's place at the same origin, so
            // local positions hold for it unchanged.
            if (owner)
                QCoreApplication::sendEvent(owner, e);
            return true;
        default:
            return QVTKOpenGLWindow::event(e);
        }
    }

public:
    // The frame window's first paint, done unseen: see RenderWidget::warmUpGL.
    bool warmUp(const QSize& size)
    {
        if (context() || isVisible() || size.isEmpty())
            return false;
        resize(size);
        create();
        // QOpenGLWindow makes its context on its first resize event and then
        // calls initializeGL, which gives VTK the context.
        QResizeEvent resized(size, QSize());
        QCoreApplication::sendEvent(this, &resized);
        if (!context() || !context()->isValid() || !painted->glFunctionsLoaded() || !painted->GetReadyForRendering())
            return false;
        // Made here, idle, not in the first frame's paint.
        makeSizeProbe();
        makeCurrent();
        painted->painting = true;
        QVTKOpenGLWindow::paintGL();
        painted->painting = false;
        context()->functions()->glFinish();
        doneCurrent();
        painted->ResetPaintEventPending();
        painted->forgetKeptRegions();
        // Until its first paint the window renders nothing, as one never
        // warmed: a render before the views have their size (the fill's)
        // would fit their texts and cameras to the warm-up's size.
        painted->SetReadyForRendering(false);
        warmedUnshown = true;
        paintOwed = true;
        return true;
    }

protected:
    // Qt's X11 platform sends an expose of its own when the window is mapped,
    // and the X server's expose of the newly mapped window follows at once:
    // painted both, the first frame went to the display twice and the
    // second copy held up the turn. The first is painted a turn later,
    // unless the server's expose has painted the window by then.
    void exposeEvent(QExposeEvent* e) override
    {
        if (mapExposePending && isExposed()) {
            mapExposePending = false;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (paintOwed && isExposed()) {
                        QExposeEvent whole(QRect(QPoint(), size()));
                        QVTKOpenGLWindow::exposeEvent(&whole);
                    }
                },
                Qt::QueuedConnection);
            return;
        }
        QVTKOpenGLWindow::exposeEvent(e);
    }

    void paintGL() override
    {
        if (sizeNewToGL) {
            sizeNewToGL = false;
            learnDrawableSize();
        }
        if (warmedUnshown) {
            warmedUnshown = false;
            painted->SetReadyForRendering(true);
        }
        painted->painting = true;
        QVTKOpenGLWindow::paintGL();
        painted->painting = false;
        painted->ResetPaintEventPending();
        shownFrame = painted->frameCount();
        paintOwed = false;
    }

private:
    // Mesa's software GL asks the X server for a window's size only after a
    // swap or when a context is bound to the window anew; its buffers keep
    // the old size through a resize between. A frame drawn there (the
    // first one after the warm-up, made at another size) lay at their
    // bottom and showed moved down by the difference, its bottom rows cut.
    // Bound anew, the context learns the window's size before the frame.
    void learnDrawableSize()
    {
        QOpenGLContext* gl = context();
        if (!gl)
            return;
        makeSizeProbe();
        if (!sizeProbe->isValid() || !gl->makeCurrent(sizeProbe.get()))
            return;
        makeCurrent();
        const QSize device = size() * devicePixelRatio();
        gl->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
        gl->functions()->glViewport(0, 0, device.width(), device.height());
    }

    void makeSizeProbe()
    {
        if (sizeProbe || !context())
            return;
        sizeProbe = std::make_unique<QOffscreenSurface>(screen());
        sizeProbe->setFormat(context()->format());
        sizeProbe->create();
    }

    QPointer<RenderWidget> owner;
    PaintedRenderWindow* painted;
    std::uint64_t shownFrame = 0;  // the frame count the last paint showed
    bool paintOwed = true;  // shown, resized or exposed since that paint
    bool warmedUnshown = false;  // warmed, not painted since
    bool mapExposePending = false;  // shown, its first expose not seen yet
    bool sizeNewToGL = true;  // resized since the context last learnt the window's size
    std::unique_ptr<QOffscreenSurface> sizeProbe;  // bound between to make the context learn it
};

RenderWidget::RenderWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The frame window holds the render window; this widget only points at it.
    vtkNew<PaintedRenderWindow> painted;
    renderWin = painted;
    frame = new FrameWindow(painted, this);
    frame->setEnableHiDPI(true);
    renderWin->SetNumberOfLayers(2);
    renderWin->SetMultiSamples(0);
    // The container owns the window; it is the one child filling this widget.
    frameContainer = QWidget::createWindowContainer(frame, this);
    frameContainer->setObjectName(QStringLiteral("renderFrameContainer"));
    frameContainer->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(frameContainer);
    connect(renderWin, &RenderWindow::sendPaintEvent, this, &RenderWidget::explicitPaintEvent, Qt::DirectConnection);
    renderEndTag = renderWin->AddObserver(vtkCommand::EndEvent, this, &RenderWidget::renderEnded);
    watchAncestors();

    appearanceControl = new AppearanceTransitionControl(this);
    const ViewportProvider provider = [this] { return viewportArray(); };
    layoutControl = new ViewportLayoutAnimationControl(provider, this);
    connect(layoutControl, &QAbstractAnimation::finished, this, &RenderWidget::onLayoutAnimationStop);
    connect(layoutControl, &ViewportLayoutAnimationControl::requestRenderTargetUpdate, this,
            &RenderWidget::requestRenderTargetUpdate);
    connect(layoutControl, &ViewportLayoutAnimationControl::viewSplittingChanged, this,
            &RenderWidget::viewSplittingChanged);

    filter = new InteractionEventFilterRoot(provider, layoutControl, this);
    connect(filter, &InteractionEventFilterRoot::clippingBoxToggled, this, &RenderWidget::clippingBoxToggled);
    connect(filter, &InteractionEventFilterRoot::killOverlayHints, this, &RenderWidget::killOverlayHints);
    connect(filter, &InteractionEventFilterRoot::releaseEvents, this, &RenderWidget::releaseEvents);
    connect(filter, &InteractionEventFilterRoot::stopPresentationMode, this, &RenderWidget::stopPresentationMode);
}

RenderWidget::~RenderWidget()
{
    stereo.reset();
    delete stateControl;
    stateControl = nullptr;
    // The viewports go before the render window their interactors use.
    for (KRVViewport*& vp : viewports) {
        delete vp;
        vp = nullptr;
    }
    // The window and its context go last: VTK releases its GL resources
    // into that context.
    renderWin->RemoveObserver(renderEndTag);
    delete frameContainer;
    frameContainer = nullptr;
}

QOpenGLWindow* RenderWidget::frameWindow() const
{
    return frame.data();
}

QOpenGLContext* RenderWidget::glContext() const
{
    return frame ? frame->context() : nullptr;
}

void RenderWidget::setFrameWindowHidden(bool hidden)
{
    if (frameContainer)
        frameContainer->setVisible(!hidden);
}

std::array<Viewport*, 4> RenderWidget::viewportArray() const
{
    return {viewports[0], viewports[1], viewports[2], viewports[3]};
}

KRVViewport* RenderWidget::viewport(int index) const
{
    return index >= 0 && index < 4 ? viewports[std::size_t(index)] : nullptr;
}

ForcedKeyHandler* RenderWidget::forcedKeyHandler() const
{
    return filter->forcedKeyHandler();
}

void RenderWidget::setViewport(int index, KRVViewport* vp)
{
    if (index < 0 || index > 3 || !vp || viewports[std::size_t(index)] == vp)
        return;
    vp->setParent(this);
    vp->setHostWidget(this);
    if (vtkRenderWindowInteractor* iren = vp->interactor()) {
        iren->SetRenderWindow(renderWin);
        iren->Initialize();
    }
    delete viewports[std::size_t(index)];
    viewports[std::size_t(index)] = vp;
    // A viewport deleted elsewhere leaves no dangling entry behind.
    connect(vp, &QObject::destroyed, this, [this, index, vp] {
        if (viewports[std::size_t(index)] == vp)
            viewports[std::size_t(index)] = nullptr;
    });

    if (View3D* view = vp->view3D()) {
        stereo = std::make_shared<StereoObserver>(renderWin, this, view, vp);
        connect(stereo.get(), &StereoObserver::requestRenderTargetUpdate, this,
                &RenderWidget::requestRenderTargetUpdate);
        connect(stereo.get(), &StereoObserver::stereoUnavailable, this, &RenderWidget::stereoUnavailable);
        if (ApplicationState* state = applicationState()) {
            connect(state, &ApplicationState::stereo3DParameterChanged, stereo.get(),
                    &StereoObserver::setStereo3DParameters);
            // A kind this display cannot show is switched off in the menus too.
            connect(stereo.get(), &StereoObserver::stereoUnavailable, state,
                    [state] { state->setStereoscopicRenderingEnabled(false); }, Qt::QueuedConnection);
            stereo->setStereo3DParameters(state->stereo3DParameters());
        }
    }
    connect(vp, &Viewport::rendererAdded, this, &RenderWidget::viewportRendererAdded, Qt::UniqueConnection);
    connect(vp, &Viewport::rendererRemoved, this, &RenderWidget::viewportRendererRemoved, Qt::UniqueConnection);
    connect(vp, &Viewport::viewportGeometryChanged, this, &RenderWidget::onViewportGeometryChanged,
            Qt::UniqueConnection);
    connect(vp, &Viewport::requestRenderTargetUpdate, this, &RenderWidget::requestRenderTargetUpdate,
            Qt::UniqueConnection);
    connect(layoutControl, &QAbstractAnimation::finished, vp, &Viewport::updateCamera3d, Qt::UniqueConnection);
    for (vtkRenderer* r : vp->rendererList())
        if (!renderWin->HasRenderer(r))
            renderWin->AddRenderer(r);
    if (vp->view3D()) {
        // The 3D view draws first: the slice views beside it then draw the
        // pixel column their enlarged viewports share with it in every frame,
        // and the window can keep the 3D view's pixels while only they change.
        const QList<vtkRenderer*> own = vp->rendererList();
        for (auto it = own.rbegin(); it != own.rend(); ++it) {
            renderWin->GetRenderers()->RemoveItem(*it);
            renderWin->GetRenderers()->InsertItem(-1, *it);
        }
    }
    vp->enableEventListener();

    bool all = true;
    for (KRVViewport* v : viewports)
        all = all && v;
    if (all) {
        layoutControl->updateLayout({0, 0});
        if (!stateControl)
            stateControl = new ViewportStateTransitionControl(viewports, this);
    }
    update();
}

void RenderWidget::onViewportGeometryChanged(QRect rect, Viewport* vp)
{
    auto* krvViewport = qobject_cast<KRVViewport*>(vp);
    if (!krvViewport)
        return;
    int index = -1;
    for (int i = 0; i < 4; ++i)
        if (viewports[std::size_t(i)] == krvViewport)
            index = i;
    emit viewportChanged(index, rect);
    const double dpr = devicePixelRatioF();
    const double display[4] = {rect.x() * dpr, (height() - rect.y() - rect.height()) * dpr, rect.width() * dpr,
                               rect.height() * dpr};
    const double size[2] = {width() * dpr, height() * dpr};
    if (ViewWidgetBase* view = krvViewport->view())
        view->setViewportGeometry(display, size);
    if (rect.isValid() && krvViewport->isVisible())
        return;
    krvViewport->setVisible(rect.isValid());
}

void RenderWidget::requestRenderTargetUpdate()
{
    renderWin->AddRenderRequest();
}

void RenderWidget::viewportRendererAdded(vtkRenderer* renderer)
{
    if (renderer && !renderWin->HasRenderer(renderer))
        renderWin->AddRenderer(renderer);
    layoutControl->updateLayout({0, 0});
}

void RenderWidget::viewportRendererRemoved(vtkRenderer* renderer)
{
    if (renderer)
        renderWin->RemoveRenderer(renderer);
}

void RenderWidget::onLayoutAnimationStop()
{
    if (!layoutControl->atTarget())
        return;
    const bool mode3DOnly =
        layoutControl->currentMode() == 0 && (layoutControl->currentFocus() == 3 || layoutControl->currentFocus() == -1);
    for (KRVViewport* vp : viewports)
        if (vp && vp->viewType() == KRVViewport::View2DType)
            if (View2D* view = vp->view2D())
                if (Annotations2D* annotations = view->annotations())
                    annotations->setShownInLayout(!mode3DOnly);
}

void RenderWidget::explicitPaintEvent()
{
    // A render the paint itself asked for is on its way to the screen already.
    if (static_cast<PaintedRenderWindow*>(renderWin)->painting)
        return;
    showFrame();
}

void RenderWidget::renderEnded()
{
    if (static_cast<PaintedRenderWindow*>(renderWin)->painting || renderWin->GetOffScreenRendering() || framePosted)
        return;
    // After the turn that rendered, as a widget's update is handled.
    framePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            framePosted = false;
            if (renderWin->isPaintEventPending())
                showFrame();
        },
        Qt::QueuedConnection);
}

void RenderWidget::showFrame()
{
    if (!frame || !frame->isExposed())
        return;
    // The window paints only what is marked dirty; its own timed update
    // then finds nothing left to paint.
    frame->update();
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(frame, &update);
}

bool RenderWidget::warmUpGL(const QSize& shownSize)
{
    if (!frame || isVisible())
        return false;
    // The native window is made under the container's stand-in parent,
    // which hands it to the top-level window on its first show.
    if (!window()->isVisible())
        return false;
    return frame->warmUp(shownSize);
}

void RenderWidget::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    emit visibilityChanged(visible);
}

void RenderWidget::followCursor()
{
    if (frame && !(frame->cursor() == cursor()))
        frame->setCursor(cursor());
}

void RenderWidget::watchAncestors()
{
    for (const QPointer<QWidget>& w : watchedAncestors)
        if (w)
            w->removeEventFilter(this);
    watchedAncestors.clear();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        w->installEventFilter(this);
        watchedAncestors.append(w);
    }
}

bool RenderWidget::eventFilter(QObject* watched, QEvent* e)
{
    // A cursor set on an ancestor (the main window's tool cursors) is the
    // one this widget shows.
    if (e->type() == QEvent::CursorChange)
        followCursor();
    else if (e->type() == QEvent::ParentChange && watched != this)
        watchAncestors();
    return QWidget::eventFilter(watched, e);
}

bool RenderWidget::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::CursorChange:
        followCursor();
        break;
    case QEvent::ParentChange:
        watchAncestors();
        followCursor();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

QImage RenderWidget::captureFrame(int width, int height)
{
    const int* size = renderWin->GetSize();
    const bool ownSize = (width < 1 || height < 1) || (width == size[0] && height == size[1]);
    if (!ownSize || !renderWin->GetReadyForRendering())
        return renderWin->grabOffscreenImage(width, height);
    renderWin->RenderImmediately();
    vtkNew<vtkWindowToImageFilter> filter;
    filter->SetInput(renderWin);
    filter->SetInputBufferTypeToRGB();
    filter->ReadFrontBufferOff();
    filter->ShouldRerenderOff();
    filter->Update();
    vtkImageData* out = filter->GetOutput();
    int dims[3] = {0, 0, 0};
    out->GetDimensions(dims);
    if (dims[0] < 1 || dims[1] < 1 || out->GetNumberOfScalarComponents() != 3)
        return renderWin->grabOffscreenImage(width, height);
    // VTK's rows run bottom up; the copy turns them and owns its pixels.
    const QImage wrapped(static_cast<const uchar*>(out->GetScalarPointer()), dims[0], dims[1], dims[0] * 3,
                         QImage::Format_RGB888);
    return wrapped.mirrored();
}

QImage RenderWidget::grabFrame(int width, int height, bool sideBySide, bool stacked)
{
    if (!viewports[0] || viewports[0]->rendererList().isEmpty()) {
        QImage empty(this->width(), this->height(), QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        return empty;
    }
    const bool pair = sideBySide || stacked;
    const int stereoType = renderWin->GetStereoType();
    const bool stereoOn = renderWin->GetStereoRender();
    if (!pair && stereoOn
        && (stereoType == VTK_STEREO_ANAGLYPH || stereoType == VTK_STEREO_RED_BLUE
            || stereoType == VTK_STEREO_INTERLACED)) {
        // Composed here from the two eyes: VTK's own composition reads
        // back a frame buffer the Qt widget's window never filled.
        renderWin->SetStereoTypeToLeft();
        const QImage left = captureFrame(width, height);
        renderWin->SetStereoTypeToRight();
        const QImage right = captureFrame(width, height);
        renderWin->SetStereoType(stereoType);
        const int* masks = renderWin->GetAnaglyphColorMask();
        return composeStereoFrame(left, right, stereoType, masks[0], masks[1],
                                  renderWin->GetAnaglyphColorSaturation());
    }
    if (pair) {
        renderWin->SetStereoTypeToLeft();
        renderWin->StereoRenderOn();
    }
    QImage first = captureFrame(width, height);
    if (pair) {
        renderWin->SetStereoTypeToRight();
        const QImage second = captureFrame(width, height);
        const QSize size = first.size();
        QImage left = first;
        QPainter painter(&first);
        if (sideBySide) {
            const int half = size.width() / 2;
            painter.drawImage(0, 0, left.scaled(half, size.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
            painter.drawImage(half, 0,
                              second.scaled(half, size.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        } else {
            const int half = size.height() / 2;
            painter.drawImage(0, 0, left.scaled(size.width(), half, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            painter.drawImage(0, half,
                              second.scaled(size.width(), half, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
        painter.end();
        renderWin->SetStereoType(stereoType);
        if (!stereoOn)
            renderWin->StereoRenderOff();
    }
    return first;
}

}  // namespace krv

#include "moc_RenderWidget.cpp"
