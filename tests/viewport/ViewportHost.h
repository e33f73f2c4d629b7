#pragma once

#include <cstdlib>

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>

#include <QVTKInteractor.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "support/DisplayRequirement.h"
#include "support/GlTestApp.h"
#include "support/HeldDataset.h"
#include "support/RenderedFrame.h"
#include "tools/framework/SceneEvents.h"
#include "viewport/KRVViewport.h"
#include "views/Crosshair.h"
#include "views/View2D.h"
#include "views/View3D.h"

namespace viewporttest {

inline QApplication* app()
{
    return vorl::test::glTestApp("test_viewport");
}

// Drawing needs an X display: without one a developer's run skips, CI fails.
inline bool skipWithoutDisplay()
{
    if (vorl::test::haveDisplay())
        return false;
    if (vorl::test::onCi())
        ADD_FAILURE() << "no X display on CI";
    return true;
}

// One viewport in an off-screen window of its own (or in the shown window
// given), its renderers in the order the viewport lists them, filling a host
// widget of the same size.
struct ViewportHost {
    QApplication* application = app();  // before the host widget
    vtkSmartPointer<vtkRenderWindow> window;
    QWidget host;
    krv::Crosshair crosshair;
    krv::KRVViewport* viewport;
    int width, height;

    explicit ViewportHost(int index, int w = 200, int h = 200, vtkRenderWindow* shown = nullptr)
        : window(shown ? vtkSmartPointer<vtkRenderWindow>(shown) : vtkSmartPointer<vtkRenderWindow>::New()),
          width(w), height(h)
    {
        viewport = new krv::KRVViewport(index);
        if (!shown) {
            window->SetOffScreenRendering(1);
            window->SetMultiSamples(0);
            window->SetSize(w, h);
        }
        window->SetNumberOfLayers(2);
        for (vtkRenderer* r : viewport->rendererList())
            window->AddRenderer(r);
        viewport->interactor()->SetRenderWindow(window);
        viewport->interactor()->SetSize(w, h);
        host.resize(w, h);
        viewport->setHostWidget(&host);
        viewport->setGeometry(QRect(0, 0, w, h));
        const double rect[4] = {0, 0, double(w), double(h)}, size[2] = {double(w), double(h)};
        viewport->view()->setViewportGeometry(rect, size);
        viewport->view()->setCrosshair(&crosshair);
    }
    ~ViewportHost()
    {
        viewport->view()->setCrosshair(nullptr);
        delete viewport;
        if (window->GetOffScreenRendering())
            window->Finalize();
    }

    void show(vorl::ImageDataset* d)
    {
        const std::size_t* dims = d->dimensions();
        crosshair.setDataset(d->worldEmbedding,
                             vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                                      vorl::DatasetCoordinates(int(dims[0]) - 1, int(dims[1]) - 1,
                                                                               int(dims[2]) - 1, 0, 0)),
                             true);
        viewport->setInput(d, true);
        if (krv::View3D* v = viewport->view3D())
            v->setInput(d);
    }

    // png names a picture kept in QV_SCREENSHOT_DIR when that is set.
    vorl::test::RenderedFrame frame(const std::string& png = std::string())
    {
        const char* dir = std::getenv("QV_SCREENSHOT_DIR");
        return vorl::test::renderAndCapture(window, png.empty() || !dir ? std::string() : std::string(dir) + "/" + png);
    }

    // A scene mouse event at widget position (x, y), y down, sent to the viewport.
    void scene(QEvent::Type qtType, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QMouseEvent source(qtType, QPointF(x, y), QPointF(x, y), QPointF(x, y), button, buttons,
                                 Qt::NoModifier);
        krv::SceneMouseEvent e(krv::SceneMouseEvent::sceneTypeOf(qtType), source, viewport);
        e.setAccepted(false);
        QCoreApplication::sendEvent(viewport, &e);
    }
    void click(int x, int y, Qt::MouseButton button = Qt::LeftButton, int releaseX = -1)
    {
        scene(QEvent::MouseButtonPress, x, y, button, button);
        scene(QEvent::MouseButtonRelease, releaseX < 0 ? x : releaseX, y, button, Qt::NoButton);
    }
};

}  // namespace viewporttest
