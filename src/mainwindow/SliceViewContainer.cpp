#include "mainwindow/SliceViewContainer.h"

#include "dataset/ImageDataset.h"
#include "viewport/KRVViewport.h"
#include "views/Crosshair.h"
#include "views/View2D.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

#include <QHBoxLayout>
#include <QSettings>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <QVTKInteractor.h>
#include <QVTKOpenGLNativeWidget.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkNew.h>
#include <vtkImageData.h>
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
// Unmixed it draws its image at the depth of the volume's centre.
void drawCpuRayCastVolumesOverTheScene(vtkRenderer* renderer)
{
    vtkVolumeCollection* volumes = renderer->GetVolumes();
    vtkCollectionSimpleIterator it;
    volumes->InitTraversal(it);
    while (vtkVolume* volume = volumes->GetNextVolume(it))
        if (auto* mapper = vtkFixedPointVolumeRayCastMapper::SafeDownCast(volume->GetMapper()))
            mapper->IntermixIntersectingGeometryOff();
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

SliceViewContainer::SliceViewContainer(QWidget* parent) : QWidget(parent), m_crosshair(new krv::Crosshair)
{
    setObjectName(QStringLiteral("viewContainer"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < viewCount; ++i) {
        m_viewports[i] = new krv::KRVViewport(i, this);
        krv::View2D* view = viewport(i)->view2D();
        vtkNew<vtkGenericOpenGLRenderWindow> window;
        window->SetNumberOfLayers(2);
        window->SetMultiSamples(0);
        // The renderers in the order the views expect them.
        window->AddRenderer(view->renderer());
        window->AddRenderer(view->maskRendererOf());
        window->AddRenderer(view->overlayRenderer());
        // The view's own interactor receives the widget's events.
        view->getInteractor()->SetRenderWindow(window);
        auto* widget = new QVTKOpenGLNativeWidget(this);
        widget->setObjectName(QStringLiteral("sliceView%1").arg(i));
        widget->setRenderWindow(window);
        // The widget paints through the interactor, which renders only when enabled.
        view->getInteractor()->Initialize();
        // Clicks reach the viewport as scene events: its picks.
        viewport(i)->enableEventListener();
        widget->setMinimumSize(64, 64);
        // Each view follows its own widget's size: the layout also resizes
        // the widgets when the container only becomes visible.
        widget->installEventFilter(this);
        m_widgets[i] = widget;
        layout->addWidget(widget, 1);
        view->setViewPerspective(i);
        view->setCrosshair(m_crosshair);
    }

    m_viewports[viewCount] = new krv::KRVViewport(viewCount, this);
    krv::View3D* view3D = viewport(viewCount)->view3D();
    vtkNew<vtkGenericOpenGLRenderWindow> window;
    window->SetNumberOfLayers(2);
    window->SetMultiSamples(0);
    window->AddRenderer(view3D->renderer());
    window->AddRenderer(view3D->overlayRenderer());
    view3D->getInteractor()->SetRenderWindow(window);
    m_widget3D = new QVTKOpenGLNativeWidget(this);
    m_widget3D->setObjectName(QStringLiteral("view3D"));
    m_widget3D->setRenderWindow(window);
    view3D->getInteractor()->Initialize();
    viewport(viewCount)->enableEventListener();
    m_widget3D->setMinimumSize(64, 64);
    m_widget3D->installEventFilter(this);
    layout->addWidget(m_widget3D, 1);
    // Its planes follow the crosshair and drags on them move it.
    view3D->setCrosshair(m_crosshair);
    viewport(viewCount)->setBackground3D(storedBackground());
    // In a Qt GL widget, VTK's gradient background leaves the scene renderer
    // drawing no geometry at all: the viewport shows the gradient's middle colour.
    vtkRenderer* renderer = view3D->renderer();
    if (renderer->GetGradientBackground()) {
        double bottom[3], top[3];
        renderer->GetBackground(bottom);
        renderer->GetBackground2(top);
        renderer->SetBackground((bottom[0] + top[0]) / 2, (bottom[1] + top[1]) / 2, (bottom[2] + top[2]) / 2);
        renderer->GradientBackgroundOff();
    }
}

SliceViewContainer::~SliceViewContainer()
{
    // Viewports the main window has not taken down yet go here, their views with them.
    for (int i = 0; i <= viewCount; ++i)
        if (krv::KRVViewport* v = viewport(i))
            v->detachCrosshair();
    for (QVTKOpenGLNativeWidget* w : m_widgets)
        delete w;
    delete m_widget3D;
    for (const QPointer<QObject>& v : m_viewports)
        delete v.data();
    delete m_crosshair;
}

bool SliceViewContainer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        for (int i = 0; i < viewCount; ++i)
            if (watched == m_widgets[i])
                resizeView(i);
    if (event->type() == QEvent::Resize && watched == m_widget3D)
        resizeView3D();
    return QWidget::eventFilter(watched, event);
}

void SliceViewContainer::resizeViews()
{
    for (int i = 0; i < viewCount; ++i)
        resizeView(i);
    resizeView3D();
}

void SliceViewContainer::resizeView3D()
{
    // The orientation marker keeps its corner of the view.
    const double w = std::max(1.0, double(m_widget3D->width()) * m_widget3D->devicePixelRatioF());
    const double h = std::max(1.0, double(m_widget3D->height()) * m_widget3D->devicePixelRatioF());
    const double rect[4] = {0, 0, w, h}, size[2] = {w, h};
    krv::View3D* v3 = view3D();
    if (!v3)
        return;
    v3->setViewportGeometry(rect, size);
    viewport(viewCount)->setHostWidget(m_widget3D);
    viewport(viewCount)->setGeometry(m_widget3D->rect());
    // As the slice views do, the whole scene stays in view at the new size;
    // the camera keeps its direction.
    if (m_dataset && v3->viewImage())
        v3->renderer()->ResetCamera();
}

void SliceViewContainer::resizeView(int i)
{
    const double w = std::max(1.0, double(m_widgets[i]->width()) * m_widgets[i]->devicePixelRatioF());
    const double h = std::max(1.0, double(m_widgets[i]->height()) * m_widgets[i]->devicePixelRatioF());
    const double rect[4] = {0, 0, w, h}, size[2] = {w, h};
    krv::View2D* v = view(i);
    if (!v)
        return;
    v->setViewportGeometry(rect, size);
    viewport(i)->setHostWidget(m_widgets[i]);
    viewport(i)->setGeometry(m_widgets[i]->rect());
    // The whole slice stays in view at the view's new size.
    if (m_dataset)
        v->resetPanZoom();
}

void SliceViewContainer::setDataset(const vorl::ImageDataset* dataset)
{
    m_dataset = dataset;
    if (dataset) {
        const std::size_t* dims = dataset->dimensions();
        m_crosshair->setDataset(dataset->worldEmbedding,
                                vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                                         vorl::DatasetCoordinates(int(dims[0]) - 1, int(dims[1]) - 1,
                                                                                  int(dims[2]) - 1, 0, 0)),
                                true);
    }
    resizeViews();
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

void SliceViewContainer::renderAll()
{
    for (QVTKOpenGLNativeWidget* widget : m_widgets)
        if (widget->isVisible())
            widget->renderWindow()->Render();
    if (m_widget3D->isVisible()) {
        if (krv::View3D* v3 = view3D())
            drawCpuRayCastVolumesOverTheScene(v3->renderer());
        m_widget3D->renderWindow()->Render();
    }
}

void SliceViewContainer::requestRenderTargetUpdate()
{
    if (m_renderPending)
        return;
    m_renderPending = true;
    QTimer::singleShot(0, this, [this]() {
        m_renderPending = false;
        renderAll();
    });
}
