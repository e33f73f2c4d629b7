#include "mainwindow/SliceViewContainer.h"

#include "dataset/ImageDataset.h"
#include "mainwindow/ViewStateControl.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "views/RenderWindow.h"
#include "viewport/KRVViewport.h"
#include "views/View2D.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

#include <QHBoxLayout>
#include <QSettings>
#include <QTimer>

#include <algorithm>

#include <vtkRenderer.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkVolume.h>
#include <vtkVolumeCollection.h>

namespace {

// The background named by the user's setting; an unknown name is the first.
krv::Background3D storedBackground()
{
    const QString name = QSettings().value(QStringLiteral("ui/backgroundcolor")).toString();
    for (int i = 0; i < 7; ++i) {
        const auto kind = static_cast<krv::Background3D>(i);
        if (name == QLatin1String(krv::View3D::background3DToString(kind)))
            return kind;
    }
    return krv::Background3D::DarkGradient;
}

// In a Qt GL widget, VTK's CPU ray caster reads back a depth buffer of zeros
// when it mixes the volume with the scene's geometry, and so draws nothing.
// Unmixed it draws its image at the depth of the volume's centre. True when
// a volume had to be unmixed: the frames drawn so far showed it wrongly.
bool drawCpuRayCastVolumesOverTheScene(vtkRenderer* renderer)
{
    bool changed = false;
    vtkVolumeCollection* volumes = renderer->GetVolumes();
    vtkCollectionSimpleIterator it;
    volumes->InitTraversal(it);
    while (vtkVolume* volume = volumes->GetNextVolume(it))
        if (auto* mapper = vtkFixedPointVolumeRayCastMapper::SafeDownCast(volume->GetMapper()))
            if (mapper->GetIntermixIntersectingGeometry()) {
                mapper->IntermixIntersectingGeometryOff();
                changed = true;
            }
    return changed;
}

}  // namespace

krv::KRVViewport* SliceViewContainer::viewport(int index) const
{
    return static_cast<krv::KRVViewport*>(m_viewports[index].data());
}

krv::View2D* SliceViewContainer::view(int index) const
{
    return viewport(index) ? viewport(index)->view2D() : nullptr;
}

krv::View3D* SliceViewContainer::view3D() const
{
    return viewport(viewCount) ? viewport(viewCount)->view3D() : nullptr;
}

SliceViewContainer::SliceViewContainer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("viewContainer"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_renderWidget = new krv::RenderWidget(this);
    m_renderWidget->setObjectName(QStringLiteral("renderWidget"));
    m_renderWidget->setMinimumSize(128, 128);
    layout->addWidget(m_renderWidget, 1);
    for (int i = 0; i <= viewCount; ++i) {
        auto* vp = new krv::KRVViewport(i);
        m_viewports[i] = vp;
        if (krv::View2D* view = vp->view2D())
            view->setViewPerspective(i);
        // The render widget takes the viewport over: its renderers join the
        // one render window and its interactor gets the widget's events.
        m_renderWidget->setViewport(i, vp);
        // After the render widget's own handler: the view has its new size by then.
        // A viewport restating its rectangle (a restored state does) keeps its camera.
        connect(vp, &krv::Viewport::viewportGeometryChanged, this, [this, i](QRect rect) {
            if (rect.isEmpty() || rect.size() == m_fittedSizes[i])
                return;
            m_fittedSizes[i] = rect.size();
            fitView(i);
        });
    }
    // The render widget placed them once all four were in.
    for (int i = 0; i <= viewCount; ++i)
        m_fittedSizes[i] = viewport(i)->geometry().size();

    viewport(viewCount)->setBackground3D(storedBackground());
}

SliceViewContainer::~SliceViewContainer()
{
    // Viewports the main window has not taken down yet go with the render
    // widget, their views with them.
    for (int i = 0; i <= viewCount; ++i)
        if (krv::KRVViewport* v = viewport(i))
            v->detachCrosshair();
    delete m_renderWidget;
}

void SliceViewContainer::fitView(int index)
{
    if (!m_dataset || index < 0 || index > viewCount)
        return;
    if (index < viewCount) {
        if (krv::View2D* v = view(index))
            v->resetPanZoom();
    } else if (krv::View3D* v3 = view3D(); v3 && v3->viewImage()) {
        // The camera keeps its direction.
        v3->renderer()->ResetCamera();
    }
}

void SliceViewContainer::setDataset(const vorl::ImageDataset* dataset)
{
    m_dataset = dataset;
    for (int i = 0; i <= viewCount; ++i)
        fitView(i);
}

void SliceViewContainer::clearViews()
{
    m_dataset = nullptr;
    for (int i = 0; i < viewCount; ++i)
        if (krv::View2D* v = view(i))
            v->setInput(nullptr, false);
    if (krv::View3D* v3 = view3D())
        v3->setInput(nullptr);
}

void SliceViewContainer::followLayoutChoice(krv::ViewStateControl* control)
{
    krv::ViewportLayoutAnimationControl* layouts = m_renderWidget->layoutAnimationControl();
    connect(control, &krv::ViewStateControl::viewportLayoutChanged, layouts,
            [layouts](int mode, int focused, const QSet<int>& uninitialized) {
                // The menus mark "no focus" below -1.
                layouts->setViewportLayout(mode, std::max(focused, -1), uninitialized);
            });
    // The control ignores the echo of its own change.
    connect(m_renderWidget, &krv::RenderWidget::viewSplittingChanged, control, &krv::ViewStateControl::setViewportLayout);
}

void SliceViewContainer::renderAll()
{
    if (!m_renderWidget->isVisible())
        return;
    if (krv::View3D* v3 = view3D())
        drawCpuRayCastVolumesOverTheScene(v3->renderer());
    m_renderWidget->renderWindow()->Render();
}

void SliceViewContainer::warmUpGLAfterFirstPaint(QWidget* standIn)
{
    if (m_warmUpEnded || m_warmUpWatched)
        return;
    m_standIn = standIn;
    m_warmUpWatched = window();
    m_warmUpWatched->installEventFilter(this);
}

bool SliceViewContainer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_warmUpWatched && event->type() == QEvent::Paint) {
        m_warmUpWatched->removeEventFilter(this);
        m_warmUpWatched = nullptr;
        // In a later turn than this paint: input already waiting goes first.
        QTimer::singleShot(0, this, &SliceViewContainer::warmUpGL);
    }
    return QWidget::eventFilter(watched, event);
}

void SliceViewContainer::warmUpGL()
{
    // A file opened meanwhile shows its own first frame: nothing is left to warm for it.
    if (!m_dataset && !isVisible()) {
        // The frame buffers are made at this size: the views' first frame
        // keeps them when its size is the same.
        const bool laidOut = m_standIn && m_standIn->isVisible();
        m_renderWidget->warmUpGL(laidOut ? m_standIn->size() : window()->size());
        // The slice views' scale bars, made in the first frame otherwise.
        for (int i = 0; i < viewCount; ++i)
            if (krv::View2D* v = view(i))
                v->prepareFirstFrame();
    }
    m_warmUpEnded = true;
    emit glWarmUpEnded();
}

void SliceViewContainer::requestRenderTargetUpdate()
{
    // A viewport's wish reaches the render window at once as well, and its
    // frame is drawn before this call comes round: a frame drawn after the
    // latest request has served it. Rendering again would draw every tick of
    // an animation twice.
    m_requestedAtFrame = m_renderWidget->renderWindow()->renderCount();
    if (m_renderPending)
        return;
    m_renderPending = true;
    QTimer::singleShot(0, this, [this]() {
        m_renderPending = false;
        krv::View3D* v3 = view3D();
        const bool unmixed = v3 && drawCpuRayCastVolumesOverTheScene(v3->renderer());
        if (unmixed || m_renderWidget->renderWindow()->renderCount() == m_requestedAtFrame)
            renderAll();
    });
}

#include "moc_SliceViewContainer.cpp"
