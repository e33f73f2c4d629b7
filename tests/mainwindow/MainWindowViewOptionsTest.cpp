// View options reach every viewport: line width (told once per change),
// background and blending of the 3D view; picks select rows
// only while no tool works.
#include "MainWindowTestApp.h"

#include "mainwindow/MainWindow.h"
#include "viewport/KRVViewport.h"
#include "views/View3D.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

#include <vtkRenderer.h>

TEST(MainWindowViewOptions, OptionsReachEveryViewport)
{
    mainwindowtest::app();
    MainWindow window;
    window.lateInit();
    // Created after lateInit, so width signals sent while the window starts are not counted. A
    // count of 1 also needs a starting width other than 3.
    QSignalSpy widths(&window, &MainWindow::annotationLineWidthChanged);
    window.setViewportLineWidth(3);
    window.setViewportLineWidth(3);
    EXPECT_EQ(widths.count(), 1) << "the same width is told once";
    for (int i = 0; i < MainWindow::viewportCount; ++i)
        EXPECT_EQ(window.viewport(i)->lineWidth(), 3) << i;

    krv::KRVViewport* threeD = window.getViewport3D();
    ASSERT_NE(threeD, nullptr);
    // Bright first, then dark, so the flag of the view has to change in both directions.
    for (krv::Background3D background : {krv::Background3D::Beige, krv::Background3D::Black}) {
        window.setViewportBackground3D(background);
        EXPECT_EQ(threeD->background3D(), background);
        EXPECT_EQ(threeD->view3D()->isBrightBackground(), background == krv::Background3D::Beige);
    }
    window.setMaskDatasetBlendingEnabled(false);
    EXPECT_FALSE(window.maskDatasetBlendingEnabled());
}

TEST(MainWindowViewOptions, TheStoredBackgroundIsTheStartsBackground)
{
    mainwindowtest::app();
    // The empty text stands for a stored value that names no background and expects the same
    // gradient as "DarkGradient"; "White" is the plain one.
    const struct {
        const char* stored;
        bool gradient;
    } cases[] = {{"DarkGradient", true}, {"White", false}, {"", true}};
    for (const auto& c : cases) {
        // Written before the window is built, so the value is there whenever the start reads it.
        QSettings().setValue(QStringLiteral("ui/backgroundcolor"), QString::fromLatin1(c.stored));
        MainWindow window;
        window.lateInit();
        krv::KRVViewport* threeD = window.getViewport3D();
        ASSERT_NE(threeD, nullptr);
        // As Settings > OK applies it: a gradient stays a gradient.
        EXPECT_EQ(bool(threeD->view3D()->renderer()->GetGradientBackground()), c.gradient) << c.stored;
    }
    // Settings outlive the window, so the key is removed to keep the last case out of later tests.
    QSettings().remove(QStringLiteral("ui/backgroundcolor"));
}
