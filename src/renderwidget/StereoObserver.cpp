/*
 * Turns the user's stereo parameters into settings of a VTK render window and refreshes the 3D
 * view's eye order and row parity as each render starts. The window's start event reaches
 * prepareRender through a static callback. A parameter change goes through setStereo3DParameters,
 * which decides whether stereo can run, compares the old values with the new ones and touches the
 * window's stereo type only when something relevant differs. The stereoActive flag remembers
 * whether this object switched stereo on.
 */
#include "renderwidget/StereoObserver.h"

#include "renderwidget/RenderWidget.h"

#include "viewport/KRVViewport.h"
#include "views/View3D.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QWidget>

#include <vtkCallbackCommand.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkVolumeCollection.h>

namespace krv {

StereoObserver::StereoObserver(vtkOpenGLRenderWindow* w, QWidget* wid, View3D* v, KRVViewport* vp)
    : window(w), widget(wid), view(v), viewport(vp)
{
    startCommand = vtkSmartPointer<vtkCallbackCommand>::New();
    startCommand->SetCallback(&StereoObserver::onStart);
    // The callback holds a bare pointer to this object, so the observer has to be removed before
    // the object is gone.
    startCommand->SetClientData(this);
    if (window) {
        window->AddObserver(vtkCommand::StartEvent, startCommand);
        window->StereoCapableWindowOn();
        window->StereoRenderOff();
        window->StereoUpdate();
    }
}

StereoObserver::~StereoObserver()
{
    // Others may hold the window longer than this object lives; an observer left on it would call
    // into freed memory at the next render.
    if (window)
        window->RemoveObserver(startCommand);
}

void StereoObserver::onStart(vtkObject* caller, unsigned long eventId, void* clientData, void*)
{
    auto* self = static_cast<StereoObserver*>(clientData);
    if (eventId == vtkCommand::StartEvent && caller == self->window.GetPointer())
        self->prepareRender();
}

bool StereoObserver::isQuadBufferAvailable() const
{
    // The answer comes from the GL context that really exists, so it is false for a widget of
    // another class and as long as no context has been made.
    auto* area = qobject_cast<RenderWidget*>(widget.data());
    const QOpenGLContext* context = area ? area->glContext() : nullptr;
    return context && context->format().stereo();
}

void StereoObserver::prepareRender()
{
    if (!view)
        return;
    if (params.stereoType() == Stereo3DParameters::QuadBuffer)
        view->setEyesSwapped(false);
    // Stays false for every kind but interlaced, and once the widget or the viewport is gone. The
    // position is read anew for each render because moving the view by one pixel row changes the
    // parity.
    bool parity = false;
    if (params.stereoType() == Stereo3DParameters::Interlaced && widget && viewport) {
        const int y = widget->mapToGlobal(widget->pos()).y() + viewport->geometry().y() + viewport->geometry().height();
        parity = y % 2 == 0;
    }
    view->setRowParity(parity);
}

int StereoObserver::countVolumes() const
{
    int count = 0;
    vtkRendererCollection* renderers = window ? window->GetRenderers() : nullptr;
    if (!renderers)
        return 0;
    // The iterator is local, so this walk does not disturb another traversal of the same
    // collection.
    vtkCollectionSimpleIterator it;
    renderers->InitTraversal(it);
    while (vtkRenderer* r = renderers->GetNextRenderer(it))
        count += r->GetVolumes()->GetNumberOfItems();
    return count;
}

void StereoObserver::applyType()
{
    const auto type = params.stereoType();
    const int vtkType = Stereo3DParameters::vtkStereoType(type);
    // Masks and saturation matter to the anaglyph type alone; for other types the window keeps its
    // earlier values. The window must not be null here, which the caller has checked.
    if (vtkType == VTK_STEREO_ANAGLYPH) {
        window->SetAnaglyphColorMask(Stereo3DParameters::leftColorMaskFor(type),
                                     Stereo3DParameters::rightColorMaskFor(type));
        window->SetAnaglyphColorSaturation(float(params.anaglyphSaturation()));
    }
    window->SetStereoType(vtkType);
}

void StereoObserver::setStereo3DParameters(Stereo3DParameters p)
{
    if (!window)
        return;
    prepareRender();
    // VTK 9.1's window has no buffer swap of its own: the 3D view's camera swaps the eyes.
    const Stereo3DParameters before = params;
    // Stored even if stereo is refused below: parameters() tells what was asked for,
    // isStereoActive() what runs.
    params = p;
    const bool quad = p.stereoType() == Stereo3DParameters::QuadBuffer;
    // Quad buffer with no volume in any renderer counts as not wanted and stays off without a
    // message. The message below is for a missing stereo context.
    bool wanted = p.isEnabled() && !(quad && countVolumes() == 0);
    if (wanted && quad && !isQuadBufferAvailable()) {
        wanted = false;
        emit stereoUnavailable(QCoreApplication::translate(
            "StereoObserver", "Independent pictures (quad buffer) need a stereo display, which this system does not offer."));
    }
    if (!wanted) {
        if (stereoActive) {
            window->StereoRenderOff();
            stereoActive = false;
        }
    } else if (!stereoActive) {
        // The type is set before stereo goes on, so that the first stereo frame already has the
        // right kind and colours.
        applyType();
        window->StereoRenderOn();
        stereoActive = true;
    } else if (before.stereoType() != p.stereoType() || before.leftColorMask() != p.leftColorMask()
               || before.rightColorMask() != p.rightColorMask()
               || before.anaglyphSaturation() != p.anaglyphSaturation()) {
        // A new kind or new colours while stereo runs apply at once: off,
        // set, on again, as the user would have to do by hand.
        window->StereoRenderOff();
        applyType();
        window->StereoRenderOn();
    }
    if (view)
        view->setEyesSwapped(p.isEyeInversion());
    // Sent even when the window's stereo state did not change, since swapped eyes alone need a new
    // frame.
    emit requestRenderTargetUpdate();
}

}  // namespace krv

#include "moc_StereoObserver.cpp"
