#include "mainwindow/SliceViewContainer.h"

#include "dataset/ImageDataset.h"
#include "views/Crosshair.h"
#include "views/View2D.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <QVTKInteractor.h>
#include <QVTKOpenGLNativeWidget.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkNew.h>
#include <vtkImageData.h>
#include <vtkRenderer.h>

SliceViewContainer::SliceViewContainer(QWidget* parent) : QWidget(parent), m_crosshair(new krv::Crosshair)
{
    setObjectName(QStringLiteral("viewContainer"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < viewCount; ++i) {
        krv::View2D* view = krv::View2D::New();
        m_views[i] = view;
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
        widget->setMinimumSize(64, 64);
        // Each view follows its own widget's size: the layout also resizes
        // the widgets when the container only becomes visible.
        widget->installEventFilter(this);
        m_widgets[i] = widget;
        layout->addWidget(widget, 1);
        view->setViewPerspective(i);
        view->setCrosshair(m_crosshair);
    }

    m_view3D = krv::View3D::New();
    vtkNew<vtkGenericOpenGLRenderWindow> window;
    window->SetNumberOfLayers(2);
    window->SetMultiSamples(0);
    window->AddRenderer(m_view3D->renderer());
    window->AddRenderer(m_view3D->overlayRenderer());
    m_view3D->getInteractor()->SetRenderWindow(window);
    m_widget3D = new QVTKOpenGLNativeWidget(this);
    m_widget3D->setObjectName(QStringLiteral("view3D"));
    m_widget3D->setRenderWindow(window);
    m_view3D->getInteractor()->Initialize();
    m_widget3D->setMinimumSize(64, 64);
    m_widget3D->installEventFilter(this);
    layout->addWidget(m_widget3D, 1);
    // Its planes follow the crosshair and drags on them move it.
    m_view3D->setCrosshair(m_crosshair);
}

SliceViewContainer::~SliceViewContainer()
{
    for (int i = 0; i < viewCount; ++i) {
        m_views[i]->setCrosshair(nullptr);
        delete m_widgets[i];
        m_views[i]->Delete();
    }
    m_view3D->setCrosshair(nullptr);
    delete m_widget3D;
    m_view3D->Delete();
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
    m_view3D->setViewportGeometry(rect, size);
    // As the slice views do, the whole scene stays in view at the new size;
    // the camera keeps its direction.
    if (m_dataset && m_view3D->viewImage())
        m_view3D->renderer()->ResetCamera();
}

void SliceViewContainer::resizeView(int i)
{
    const double w = std::max(1.0, double(m_widgets[i]->width()) * m_widgets[i]->devicePixelRatioF());
    const double h = std::max(1.0, double(m_widgets[i]->height()) * m_widgets[i]->devicePixelRatioF());
    const double rect[4] = {0, 0, w, h}, size[2] = {w, h};
    m_views[i]->setViewportGeometry(rect, size);
    // The whole slice stays in view at the view's new size.
    if (m_dataset)
        m_views[i]->resetPanZoom();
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
    for (krv::View2D* view : m_views)
        view->setInput(nullptr, false);
    m_view3D->setInput(nullptr);
}

void SliceViewContainer::renderAll()
{
    for (QVTKOpenGLNativeWidget* widget : m_widgets)
        if (widget->isVisible())
            widget->renderWindow()->Render();
    if (m_widget3D->isVisible())
        m_widget3D->renderWindow()->Render();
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
