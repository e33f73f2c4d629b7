// A Shift-drag in the axial view puts the crop box on voxel edges in every
// 2D view: drawn with the real views under Xvfb, checked pixel by pixel.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <vtkRenderer.h>

#include "../../../viewport/ViewportHost.h"
#include "app/services/ColorManager.h"
#include "tools/crop/CropTool.h"
#include "tools/crop/CropToolView.h"
#include "viewport/ROIActorInteractor.h"

using viewporttest::skipWithoutDisplay;
using viewporttest::ViewportHost;

namespace {

// World point to widget position (y down) in a host's main renderer.
QPoint toWidget(ViewportHost& h, double x, double y, double z)
{
    vtkRenderer* r = h.viewport->mainRenderer();
    r->SetWorldPoint(x, y, z, 1.0);
    r->WorldToDisplay();
    double d[3];
    r->GetDisplayPoint(d);
    return QPoint(int(std::lround(d[0])), h.height - 1 - int(std::lround(d[1])));
}

void send(CropToolView* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers)
{
    QMouseEvent e(type, QPointF(at), QPointF(at), QPointF(at), button, buttons, modifiers);
    QCoreApplication::sendEvent(view, &e);
}

// The bounding rectangle (display coordinates, y up) of the pixels in the
// box colour; false when there are none.
bool colouredRect(const vorl::test::RenderedFrame& f, const QColor& c, int& x0, int& y0, int& x1, int& y1)
{
    x0 = y0 = 1 << 30;
    x1 = y1 = -1;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (std::abs(f.r(x, y) - c.red()) < 40 && std::abs(f.g(x, y) - c.green()) < 40 &&
                std::abs(f.b(x, y) - c.blue()) < 40) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    return x1 >= 0;
}

}  // namespace

TEST(CropToolViews, ShiftDragInAxialViewPutsBoxOnVoxelEdgesInEveryView)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost axial(0, 300, 300), other(1, 300, 300);
    vorl::test::HeldDataset data(vorl::test::volume<short>(20, 20, 20));
    auto* typed = static_cast<vorl::TImageDataset<short, 3>*>(data.get());
    for (std::size_t i = 0; i < 8000; ++i)
        typed->blocks[0].voxels[i] = short(i % 20 * 10);  // a ramp along x
    axial.show(data.get());
    other.viewport->setViewPerspective(2);  // normal to y: the x-z plane
    other.show(data.get());
    CropTool tool;
    tool.setInputDataset(data.get());
    auto* axialView = static_cast<CropToolView*>(tool.createView(1));
    auto* otherView = static_cast<CropToolView*>(tool.createView(1));
    axial.viewport->setToolView(axialView);
    other.viewport->setToolView(otherView);
    ASSERT_EQ(axialView->viewport()->viewType(), 1);
    axial.frame();
    other.frame();

    // Drag from voxel coordinates (4.3, 5.2) to (12.6, 14.4) on the shown slice.
    const double z = 10;
    const QPoint from = toWidget(axial, 4.3, 5.2, z), to = toWidget(axial, 12.6, 14.4, z);
    // Without Shift, or with the right button, nothing happens.
    send(axialView, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(axialView, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_FALSE(axialView->isDragging());
    send(axialView, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(axialView->isDragging());
    send(axialView, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    send(axialView, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    send(axialView, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_TRUE(tool.isCroppingActive());
    // Centres in [4.3, 12.6] and [5.2, 14.4]; the flat drag keeps the slice.
    const int sliceZ = tool.lowerCorner()[2];
    EXPECT_EQ(tool.lowerCorner(), (CropTool::Index3{5, 6, sliceZ}));
    EXPECT_EQ(tool.upperCorner(), (CropTool::Index3{12, 14, sliceZ}));
    // Both interactors hold the box on the voxel edges.
    for (CropToolView* v : {axialView, otherView}) {
        const double* p1 = v->interactor()->firstPoint();
        const double* p2 = v->interactor()->secondPoint();
        EXPECT_DOUBLE_EQ(std::min(p1[0], p2[0]), 4.5);
        EXPECT_DOUBLE_EQ(std::max(p1[0], p2[0]), 12.5);
        EXPECT_DOUBLE_EQ(std::min(p1[1], p2[1]), 5.5);
        EXPECT_DOUBLE_EQ(std::max(p1[1], p2[1]), 14.5);
    }

    const QColor colour = ColorManager::getAnnotationColor();
    const vorl::test::RenderedFrame a = axial.frame("crop_box_axial.png");
    int x0, y0, x1, y1;
    ASSERT_TRUE(colouredRect(a, colour, x0, y0, x1, y1));
    const QPoint lo = toWidget(axial, 4.5, 5.5, z), hi = toWidget(axial, 12.5, 14.5, z);
    const int wantX0 = std::min(lo.x(), hi.x()), wantX1 = std::max(lo.x(), hi.x());
    const int wantY0 = axial.height - 1 - std::max(lo.y(), hi.y()), wantY1 = axial.height - 1 - std::min(lo.y(), hi.y());
    EXPECT_NEAR(x0, wantX0, 2);
    EXPECT_NEAR(x1, wantX1, 2);
    EXPECT_NEAR(y0, wantY0, 2);
    EXPECT_NEAR(y1, wantY1, 2);
    // The x-z view through y = 10 shows the same box: x on the same voxel
    // edges, one voxel thick around the dragged slice.
    const vorl::test::RenderedFrame b = other.frame("crop_box_other.png");
    EXPECT_FALSE(otherView->actors().isEmpty());
    ASSERT_TRUE(colouredRect(b, colour, x0, y0, x1, y1));
    const QPoint lo2 = toWidget(other, 4.5, 10, sliceZ - 0.5), hi2 = toWidget(other, 12.5, 10, sliceZ + 0.5);
    EXPECT_NEAR(x0, std::min(lo2.x(), hi2.x()), 2);
    EXPECT_NEAR(x1, std::max(lo2.x(), hi2.x()), 2);
    EXPECT_NEAR(y0, other.height - 1 - std::max(lo2.y(), hi2.y()), 2);
    EXPECT_NEAR(y1, other.height - 1 - std::min(lo2.y(), hi2.y()), 2);
    axial.viewport->setToolView(nullptr);
    other.viewport->setToolView(nullptr);
}
