/*
 * Relays between one slice view and the window code that talks to viewport slots. Signals from the
 * view go out as the slot's own, connected once in the constructor. Calls coming in change the
 * view first and then call update(), which renders the GL widget. detachCrosshair() is the
 * exception: it renders nothing.
 */
#include "mainwindow/SliceViewport.h"

#include "views/Annotations2D.h"
#include "views/View2D.h"
#include "vtkAddons/MaskOverlayList.h"

#include <QVTKOpenGLNativeWidget.h>
#include <vtkGenericOpenGLRenderWindow.h>

#include <vector>

SliceViewport::SliceViewport(krv::View2D* view, QVTKOpenGLNativeWidget* widget, QObject* parent)
    : ViewportSlot(parent), m_view(view), m_widget(widget)
{
    connect(view, &krv::ViewWidgetBase::windowLevelInteractionUpdated, this,
            &ViewportSlot::windowLevelInteractionUpdated);
    // The end of an interaction goes out as one more update, so a listener needs just the one
    // signal to get the final values too.
    connect(view, &krv::ViewWidgetBase::windowLevelInteractionFinished, this,
            &ViewportSlot::windowLevelInteractionUpdated);
    connect(view, &krv::ViewWidgetBase::requestRenderTargetUpdate, this, &ViewportSlot::requestRenderTargetUpdate);
    forwardCursorRequests(view);
}

void SliceViewport::detachCrosshair()
{
    if (m_view)
        m_view->setCrosshair(nullptr);
}

void SliceViewport::setInput(const vorl::ImageDataset* dataset, bool resetWindowLevel)
{
    m_view->setInput(dataset, resetWindowLevel);
    update();
}

void SliceViewport::setWindowLevel(double window, double level)
{
    m_view->setWindowLevel(window, level);
    update();
}

void SliceViewport::applyWindowLevel(double window, double level, bool isHU)
{
    // The view turns modality values into stored ones with the dataset's table.
    m_view->setDefaultWindowLevel(window, level, isHU);
    // Comes after the new default is stored, because the reset goes back to that default.
    m_view->resetWindowLevel();
    update();
}

void SliceViewport::setVoxelInterpolation(int mode)
{
    m_view->setVoxelInterpolation(mode);
    update();
}

void SliceViewport::setOverlayOrder(const QVector<const vorl::ImageDataset*>& order)
{
    // A view without an overlay list skips the new order but is still rendered.
    if (krv::MaskOverlayList* overlays = m_view->maskOverlays())
        overlays->setOverlayOrder(std::vector<const vorl::ImageDataset*>(order.begin(), order.end()));
    update();
}

void SliceViewport::update()
{
    // While the widget is hidden no frame is drawn, though the caller's change has already reached
    // the view.
    if (m_widget->isVisible())
        m_widget->renderWindow()->Render();
}

void SliceViewport::setDisplayWorldCoords(bool on)
{
    if (krv::Annotations2D* annotations = m_view->annotations())
        annotations->setDisplayWorldCoordinates(on);
    update();
}

void SliceViewport::setProfile(int profileId)
{
    m_view->setProfile(profileId);
    update();
}
