// The mouse wheel as a user turns it: one notch over a slice view steps
// one slice, whether the mouse reports the notch at once or, as a smooth
// wheel or touchpad does, in small parts; the view shows the new slice.
#include "FirstUseFrames.h"

#include "views/Annotations2D.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace firstuse;

namespace {

// The centre of a view's renderer on the render widget, in its logical
// coordinates.
QPoint centreOf(QWidget* widget, vtkRenderer* renderer)
{
    const double dpr = widget->devicePixelRatioF();
    const int* origin = renderer->GetOrigin();
    const int* size = renderer->GetSize();
    return QPoint(int((origin[0] + size[0] / 2) / dpr), int(widget->height() - (origin[1] + size[1] / 2) / dpr));
}

}  // namespace

TEST(WheelSteps, OneNotchOverASliceViewStepsOneSlice)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ASSERT_TRUE(r.open(writeVolume(r.dir), MainWindow::OpenProject | MainWindow::OpenImage));
    QWidget* widget = r.window->viewContainer()->renderWidget();
    for (int perspective = 0; perspective < 3; ++perspective) {
        SCOPED_TRACE(perspective);
        krv::View2D* view = mainwindowtest::viewShowing(r.window->viewContainer(), perspective);
        ASSERT_TRUE(view);
        const QPoint at = centreOf(widget, view->renderer());
        QTest::mouseMove(widget, at);
        const int start = view->currentSlice();
        // Three notches away, each whole.
        for (int i = 0; i < 3; ++i)
            turnWheel(widget, at, -120);
        settle(300);
        const int away = view->currentSlice();
        EXPECT_EQ(std::abs(away - start), 3) << "three whole notches";
        // One notch back in eight parts, then two more whole.
        for (int i = 0; i < 8; ++i)
            turnWheel(widget, at, 15);
        settle(300);
        EXPECT_EQ(std::abs(view->currentSlice() - away), 1) << "one notch in parts";
        turnWheel(widget, at, 120);
        turnWheel(widget, at, 120);
        settle(300);
        EXPECT_EQ(view->currentSlice(), start) << "back where it was";
        const QString text = view->annotations()->text(krv::Annotations2D::Slice);
        EXPECT_TRUE(text.contains(QString::number(start))) << text.toStdString();
    }
    keep(screenOf(*r.window), "firstuse-wheel");
}
