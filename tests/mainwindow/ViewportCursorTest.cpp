#include "MainWindowTestApp.h"

#include "mainwindow/MainWindow.h"
#include "viewport/KRVViewport.h"
#include "views/CursorRequest.h"
#include "views/View2D.h"
#include "volumerender/CursorManager.h"

#include <gtest/gtest.h>

#include <vtkCommand.h>

namespace {

void wish(krv::View2D* view, int level, int state)
{
    krv::CursorRequest request;
    request.kind = level;
    request.state = state;
    request.requester = view;
    view->InvokeEvent(krv::CursorRequest::VtkEvent, &request);
}

}  // namespace

// The views' cursor wishes reach the window through their viewports; a
// viewport that goes without withdrawing its wish takes the cursor along
// (and its view with it).
TEST(ViewportCursor, ViewWishesSetTheWindowCursor)
{
    mainwindowtest::app();
    MainWindow window;
    window.setViewport(0, new krv::KRVViewport(0));
    window.setViewport(1, new krv::KRVViewport(1));
    krv::View2D* first = window.viewport(0)->view2D();
    krv::View2D* second = window.viewport(1)->view2D();

    wish(first, krv::CursorRequest::KindCrosshair, krv::CursorRequest::StateBothLines);
    EXPECT_EQ(window.cursor().shape(), Qt::SizeAllCursor);
    wish(second, krv::CursorRequest::KindFreePlane, krv::CursorRequest::StateRotate);
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
    wish(second, krv::CursorRequest::KindFreePlane, krv::CursorRequest::StateNone);
    EXPECT_EQ(window.cursor().shape(), Qt::SizeAllCursor);
    wish(first, krv::CursorRequest::KindCrosshair, krv::CursorRequest::StateHorizontalLine);
    EXPECT_EQ(window.cursor().shape(), Qt::SizeVerCursor);

    // An interaction in a view keeps the cursor it started with; a viewport
    // that goes mid-interaction does not leave the manager locked.
    second->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    wish(first, krv::CursorRequest::KindCrosshair, krv::CursorRequest::StateNone);
    EXPECT_EQ(window.cursor().shape(), Qt::SizeVerCursor);
    second->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    wish(first, krv::CursorRequest::KindCrosshair, krv::CursorRequest::StateVerticalLine);
    EXPECT_EQ(window.cursor().shape(), Qt::SizeHorCursor);
    second->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    window.setViewport(1, nullptr);
    EXPECT_EQ(krv::CursorManager::instance()->locked(), 0);

    window.setViewport(0, nullptr);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}
