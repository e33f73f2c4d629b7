// Shared by the views tests that place marks with Shift clicks in real
// viewports: a small phantom, world-to-widget mapping, mouse events sent to
// a tool view and a count of the pure magenta annotation pixels.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <QCoreApplication>
#include <QMouseEvent>

#include <vtkRenderer.h>

#include "dataset/TImageDataset.h"
#include "support/RenderedFrame.h"
#include "tools/framework/ToolView.h"
#include "viewport/ViewportHost.h"

namespace shiftclicktest {

constexpr int edge = 40;

// A cube of edge voxels with a faint diagonal texture.
inline vorl::ImageDatasetPtr phantom()
{
    auto* d = new vorl::TImageDataset<std::int16_t, 3>();
    const std::size_t dims[3] = {edge, edge, edge};
    d->setDimensions(dims);
    std::size_t i = 0;
    for (int z = 0; z < edge; ++z)
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x)
                d->blocks[0].voxels[i++] = std::int16_t(100 + (x + y + z) % 7);
    return vorl::ImageDatasetPtr(d);
}

inline QPoint toWidget(viewporttest::ViewportHost& h, double x, double y, double z)
{
    vtkRenderer* r = h.viewport->mainRenderer();
    r->SetWorldPoint(x, y, z, 1.0);
    r->WorldToDisplay();
    double d[3];
    r->GetDisplayPoint(d);
    return QPoint(int(std::lround(d[0])), h.height - 1 - int(std::lround(d[1])));
}

inline bool send(ToolView* view, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::ShiftModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent e(type, QPointF(at), QPointF(at), QPointF(at), button, buttons, modifiers);
    e.setAccepted(false);
    QCoreApplication::sendEvent(view, &e);
    return e.isAccepted();
}

inline bool click(ToolView* view, QPoint at, Qt::KeyboardModifiers modifiers = Qt::ShiftModifier)
{
    const bool accepted = send(view, QEvent::MouseButtonPress, at, modifiers);
    send(view, QEvent::MouseButtonRelease, at, modifiers);
    return accepted;
}

// Pure magenta pixels: the annotation colour and nothing of the grey image.
inline int magenta(const vorl::test::RenderedFrame& f)
{
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            n += f.r(x, y) > 180 && f.g(x, y) < 80 && f.b(x, y) > 180;
    return n;
}

} // namespace shiftclicktest
