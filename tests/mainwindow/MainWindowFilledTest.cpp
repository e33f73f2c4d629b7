// The window as the user first sees it with a volume: late initialisation
// made the four viewports, the screen shows the three slice views and the
// 3D view with the volume, the two side bars and the menus. The picture is
// read back from the X server and kept when QV_SCREENSHOT_DIR names a folder.
#include "MainWindowTestApp.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/RightControlPanel.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/TopToolBar.h"
#include "renderwidget/RenderWidget.h"
#include "support/DisplayRequirement.h"
#include "viewport/KRVViewport.h"
#include "views/View2D.h"
#include "views/View3D.h"
#include "views/VolumeRendering.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <vtkRenderer.h>

#include <cstdlib>

namespace filledwindow {

constexpr int side = 48;

// A renderer's area in the window's picture (VTK counts rows from the bottom).
QRect areaOf(const MainWindow& window, vtkRenderer* renderer, double dpr)
{
    krv::RenderWidget* widget = window.viewContainer()->renderWidget();
    const QPoint origin = widget->mapTo(&window, QPoint(0, 0)) * dpr;
    const int* o = renderer->GetOrigin();
    const int* s = renderer->GetSize();
    const int height = int(widget->height() * dpr);
    return QRect(origin.x() + o[0], origin.y() + height - o[1] - s[1], s[0], s[1]);
}

QRect areaOf(const MainWindow& window, const QWidget* widget, double dpr)
{
    return QRect(widget->mapTo(&window, QPoint(0, 0)) * dpr, widget->size() * dpr);
}

// How many different colours an area of the picture holds (a blank one holds one).
int colourCount(const QImage& picture, const QRect& area)
{
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            colours.insert(picture.pixel(x, y));
    return colours.size();
}

}  // namespace filledwindow

TEST(MainWindowFilled, FourViewportsSideBarsAndMenusOnScreen)
{
    using filledwindow::areaOf;
    using filledwindow::colourCount;
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    mainwindowtest::RecordedBoxes boxes;
    QSettings().clear();
    QTemporaryDir tmp;
    MainWindow window;
    EXPECT_FALSE(window.lateInitDone());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The first show ran the late initialisation: four viewports, slice
    // views in slots 0 to 2 and the 3D view in slot 3, each in the render widget.
    ASSERT_TRUE(window.lateInitDone());
    krv::RenderWidget* widget = window.viewContainer()->renderWidget();
    for (int i = 0; i < MainWindow::viewportCount; ++i) {
        ASSERT_TRUE(window.viewport(i)) << i;
        EXPECT_EQ(widget->viewport(i), window.viewport(i)) << i;
        EXPECT_EQ(window.viewport(i)->viewType(),
                  i < 3 ? krv::KRVViewport::View2DType : krv::KRVViewport::View3DType) << i;
    }
    window.resize(1600, 900);
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    // Air around a ball of bone, in CT numbers.
    const QString ball =
        mainwindowtest::writeBallVolume(QDir(tmp.path()), filledwindow::side, filledwindow::side * 0.35, 1500, -1000);
    window.openFile(QStringList{ball}, MainWindow::OpenImage);
    ASSERT_TRUE(filled.count() > 0 || filled.wait(60000));
    ASSERT_TRUE(window.currentDataset());
    krv::View3D* view3D = window.getView3D();
    ASSERT_TRUE(view3D);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !view3D->volumeRendering()->isComputing(); }));

    const double dpr = widget->devicePixelRatioF();
    QRect slices[3];
    for (int v = 0; v < SliceViewContainer::viewCount; ++v)
        slices[v] = areaOf(window, window.viewContainer()->view(v)->renderer(), dpr);
    const QRect volume = areaOf(window, view3D->renderer(), dpr);
    // What the user sees: the window's pixels read back from the display
    // once the views have drawn the volume.
    auto shows = [&](const QImage& picture) {
        if (!picture.rect().contains(volume))
            return false;
        for (const QRect& r : slices)
            if (qGray(picture.pixel(r.center())) < 150)
                return false;
        return qGray(picture.pixel(volume.center())) > 60;
    };
    QImage picture;
    ASSERT_TRUE(mainwindowtest::waitFor(
        [&] {
            window.viewContainer()->renderAll();
            picture = window.screen()->grabWindow(window.winId()).toImage();
            return shows(picture);
        },
        20000))
        << "the views did not reach the screen; picture " << picture.width() << "x" << picture.height() << ", window "
        << window.width() << "x" << window.height() << ", volume at " << volume.x() << "," << volume.y() << " "
        << volume.width() << "x" << volume.height();
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        picture.save(QString(shots) + "/mainwindow_filled.png");

    // Slices: bone in the middle, air near the slice's corners (the fitted
    // slice spans the shorter side of the view).
    for (int v = 0; v < SliceViewContainer::viewCount; ++v) {
        SCOPED_TRACE(v);
        const QRect& r = slices[v];
        ASSERT_TRUE(picture.rect().contains(r));
        const int half = std::min(r.width(), r.height()) / 2;
        const int off = int(half * 0.9);
        EXPECT_GT(qGray(picture.pixel(r.center())), 150);
        for (const QPoint d : {QPoint(-off, -off), QPoint(off, off), QPoint(-off, off)})
            EXPECT_LT(qGray(picture.pixel(r.center() + d * 0.75)), 60) << d.x() << "," << d.y();
    }
    // The 3D view: the ball, drawn by the volume and cut by the slice
    // planes, bright over part of the view; the background around it.
    ASSERT_TRUE(picture.rect().contains(volume));
    int bright = 0, plain = 0, all = 0;
    for (int y = volume.top(); y <= volume.bottom(); y += 2) {
        // Row by row: the stored background may be a vertical gradient.
        const int background = qGray(picture.pixel(volume.left() + 4, y));
        for (int x = volume.left(); x <= volume.right(); x += 2, ++all) {
            const int g = qGray(picture.pixel(x, y));
            bright += g > 150;
            plain += std::abs(g - background) < 8;
        }
    }
    EXPECT_GT(bright, all / 20) << "the ball in the 3D view";
    EXPECT_GT(plain, all / 4) << "the background around it";
    EXPECT_GT(qGray(picture.pixel(volume.center())), 60);

    // Side bars and menus: shown, at their least widths or more, with content.
    MainWindowForm& f = *window.form();
    ASSERT_TRUE(f.leftControlsPanel->isVisible());
    ASSERT_TRUE(window.toolSideBar()->isVisible());
    EXPECT_GE(f.leftControlsPanel->width(), 290);
    EXPECT_GE(window.toolSideBar()->width(), 280);
    EXPECT_GT(colourCount(picture, areaOf(window, f.leftControlsPanel, dpr)), 8);
    EXPECT_GT(colourCount(picture, areaOf(window, window.toolSideBar(), dpr)), 8);
    EXPECT_LT(areaOf(window, f.leftControlsPanel, dpr).right(), slices[0].left() + 1) << "beside the views";
    EXPECT_GT(areaOf(window, window.toolSideBar(), dpr).left(), volume.right() - 1) << "beside the views";
    QMenuBar* menus = window.menuBar();
    ASSERT_TRUE(menus->isVisible());
    QStringList titles;
    for (QAction* menu : menus->actions())
        titles << menu->text().remove('&');
    EXPECT_EQ(titles.mid(0, 2), (QStringList{"Project", "Control"}));
    EXPECT_TRUE(titles.contains("Help"));
    EXPECT_GT(colourCount(picture, areaOf(window, menus, dpr)), 4) << "the menu titles are drawn";
    EXPECT_TRUE(window.topToolBar()->isVisible());
    EXPECT_TRUE(boxes.requests.isEmpty());
    window.hide();
    QSettings().clear();
}
