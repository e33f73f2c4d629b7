#include "mainwindow/View3DViewport.h"

#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

#include <QSettings>
#include <QVTKOpenGLNativeWidget.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkRenderer.h>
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
// Unmixed it draws its image at the depth of the volume's centre: seen where
// no opaque prop lies in front of that depth (planes through the centre hide it).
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

View3DViewport::View3DViewport(krv::View3D* view, QVTKOpenGLNativeWidget* widget, QObject* parent)
    : ViewportSlot(parent), m_view(view), m_widget(widget)
{
    connect(view, &krv::ViewWidgetBase::requestRenderTargetUpdate, this, &ViewportSlot::requestRenderTargetUpdate);
    forwardCursorRequests(view);
    m_view->setBackground3D(storedBackground());
    // In a Qt GL widget, VTK's gradient background leaves the scene renderer
    // drawing no geometry at all (volume, planes, outline): the viewport shows
    // the gradient's middle colour instead.
    vtkRenderer* renderer = m_view->renderer();
    if (renderer->GetGradientBackground()) {
        double bottom[3], top[3];
        renderer->GetBackground(bottom);
        renderer->GetBackground2(top);
        renderer->SetBackground((bottom[0] + top[0]) / 2, (bottom[1] + top[1]) / 2, (bottom[2] + top[2]) / 2);
        renderer->GradientBackgroundOff();
    }
}

void View3DViewport::connectViewSignals()
{
    connect(m_view, &krv::ViewWidgetBase::windowLevelInteractionUpdated, this,
            &ViewportSlot::windowLevelInteractionUpdated);
    connect(m_view, &krv::ViewWidgetBase::windowLevelInteractionFinished, this,
            &ViewportSlot::windowLevelInteractionUpdated);
    connect(m_view, &krv::View3D::planeWindowLevelInteractionUpdated, this,
            &ViewportSlot::planeWindowLevelInteractionUpdated);
}

void View3DViewport::detachCrosshair()
{
    if (m_view)
        m_view->setCrosshair(nullptr);
}

void View3DViewport::setInput(const vorl::ImageDataset* dataset, bool resetWindowLevel)
{
    m_view->setInput(dataset);
    if (dataset) {
        // The volume under the window/level ramp.
        krv::VolumeRendererState volume;
        volume.volumeOn = true;
        volume.windowLevelFunctionOn = true;
        m_view->refreshVolumeRenderer(volume);
        drawCpuRayCastVolumesOverTheScene(m_view->renderer());
        for (int i = 0; i < 3; ++i)
            m_view->setAlignedPlaneVisible(i, true);
        m_view->setDisplayBoundingBox(true);
        m_view->set3DWorldCoordinatesSystem(false);
        m_view->setClippingPlanes(true);
        m_view->enableOrientationWidget(true);
        // A new dataset: middle slices, camera, window level and box for it.
        if (resetWindowLevel)
            m_view->reset(true, false);
        // The planes go where the shared crosshair is.
        m_view->onCrosshairPositionChanged();
    }
    update();
}

void View3DViewport::setWindowLevel(double window, double level)
{
    m_view->setWindowLevel(window, level);
    update();
}

void View3DViewport::setPlaneWindowLevel(double window, double level)
{
    m_view->setPlaneWindowLevel(window, level);
    update();
}

void View3DViewport::applyWindowLevel(double window, double level, bool isHU)
{
    m_view->setDefaultWindowLevel(window, level, isHU);
    m_view->resetWindowLevel();
    update();
}

void View3DViewport::setVoxelInterpolation(int mode)
{
    m_view->setVoxelInterpolation(mode);
    update();
}

void View3DViewport::update()
{
    // The volume's mapper changes with the renderer options and the volume.
    drawCpuRayCastVolumesOverTheScene(m_view->renderer());
    if (m_widget->isVisible())
        m_widget->renderWindow()->Render();
}

void View3DViewport::setProfile(int profileId)
{
    m_view->setProfile(profileId);
    update();
}
