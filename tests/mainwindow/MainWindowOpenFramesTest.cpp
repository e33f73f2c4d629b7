// Files opened into the shown window, in the frames the display shows: a CT
// series' slices, a CT's front up and whole slices in narrow views, and the
// same first frames whether the GL warm-up came before the file or after.
#include "BallSeries.h"
#include "MainWindowTestApp.h"
#include "ViewFrames.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/SliceViewContainer.h"
#include "renderwidget/RenderWidget.h"
#include "support/DicomFixtures.h"
#include "support/DisplayRequirement.h"
#include "viewport/KRVViewport.h"
#include "views/Annotations2D.h"
#include "views/RenderWindow.h"
#include "views/View2D.h"
#include "views/View3D.h"
#include "views/VolumeRendering.h"
#include "vtkAddons/View2DDicomOrientationActor.h"
#include "vtkAddons/vtkPatchedCornerAnnotation.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <vtkOpenGLFramebufferObject.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using mainwindowtest::RecordedBoxes;
using mainwindowtest::allTypes;
using mainwindowtest::waitFilled;
using mainwindowtest::writeDicomSeries;

// The display after the load shows each view's slice of a CT series, the
// ball bright in the middle and the air around it dark.
TEST(MainWindowOpen, SliceViewsShowTheLoadedSeries)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    QTemporaryDir tmp;
    QDir dir(tmp.path());
    const int n = 32;
    const QStringList series = writeDicomSeries(dir, n);
    RecordedBoxes boxes;
    MainWindow window;
    window.resize(1400, 700);
    window.show();
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{series.first()}, allTypes);
    ASSERT_TRUE(waitFilled(filled));
    QTest::qWait(300);
    ASSERT_TRUE(window.currentDataset());
    EXPECT_EQ(window.currentDataset()->dimensions()[2], std::size_t(n));
    mainwindowtest::settleViews(window.viewContainer());
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        mainwindowtest::onScreen(&window).save(QString(shots) + "/mainwindow_series.png");
    // The voxels alone: in a wide view the slice's corners lie under the
    // corner texts. Hidden behind the views' back, drawn as on any request.
    for (int v = 0; v < SliceViewContainer::viewCount; ++v) {
        krv::View2D* view = window.viewContainer()->view(v);
        view->annotations()->setTextVisible(false);
        view->annotations()->setOrientationShown(false);
        view->setDisplayAnnotations(false);
    }
    window.viewContainer()->renderAll();
    mainwindowtest::settleViews(window.viewContainer());
    for (int v = 0; v < SliceViewContainer::viewCount; ++v) {
        krv::View2D* view = window.viewContainer()->view(v);
        const QImage frame = mainwindowtest::shownFrame(window.viewContainer(), view->renderer());
        ASSERT_FALSE(frame.isNull());
        if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
            frame.save(QString("%1/mainwindow_series_view%2.png").arg(shots).arg(v));
        // Pixels per millimetre of the fitted slice (1 mm voxels).
        const double ppm = (frame.height() / 2.0) / view->parallelScale();
        const int cx = frame.width() / 2, cy = frame.height() / 2;
        const int off = int(std::lround(n * 0.47 * ppm));  // near the slice's corner, outside the ball
        EXPECT_GT(qGray(frame.pixel(cx, cy)), 150) << "view " << v;
        for (QPoint p : {QPoint(cx - off, cy - off), QPoint(cx + off, cy + off), QPoint(cx - off, cy + off)})
            EXPECT_LT(qGray(frame.pixel(p)), 60) << "view " << v << " at " << p.x() << "," << p.y();
    }
}

// A CT opened into a window whose views are narrow, as a user sees it: the
// patient's front at the top of the axial view with the letters saying so,
// every slice whole in its view, and the lower corner texts apart.
TEST(MainWindowOpen, ACtShowsItsFrontUpAndWholeSlicesInNarrowViews)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    QTemporaryDir tmp;
    QDir dir(tmp.path());
    // 128 columns of 0.75 mm, 96 rows of 1 mm, 6 slices of 2.5 mm; the first
    // 8 rows (anterior) bright, the rest air.
    const int columns = 128, rows = 96, slices = 6;
    QStringList series;
    for (int z = 0; z < slices; ++z) {
        vorl::test::dicom::DicomImageFixture spec;
        spec.rows = unsigned(rows);
        spec.columns = unsigned(columns);
        spec.isSigned = false;
        spec.rescale = true;
        spec.intercept = -1024;
        spec.pixelSpacing[0] = 1.0;
        spec.pixelSpacing[1] = 0.75;
        spec.sliceThickness = 2.5;
        spec.position[2] = z * 2.5;
        spec.instanceNumber = z + 1;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                spec.values.push_back(y < 8 ? 3000 : 24);
        const QString path = dir.filePath(QString("ct%1.dcm").arg(z, 3, 10, QChar('0')));
        ASSERT_EQ(vorl::test::dicom::writeImage(spec, path.toStdString()), "");
        series << path;
    }
    RecordedBoxes boxes;
    MainWindow window;
    ASSERT_TRUE(mainwindowtest::openInNarrowViews(window, series.first()));
    mainwindowtest::settleViews(window.viewContainer());
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        mainwindowtest::onScreen(&window).save(QString(shots) + "/mainwindow_ct.png");

    // In-plane extents (mm) of the axial, sagittal and coronal slices.
    const double extent[3][2] = {{columns * 0.75, rows * 1.0}, {rows * 1.0, slices * 2.5}, {columns * 0.75, slices * 2.5}};
    for (int v = 0; v < SliceViewContainer::viewCount; ++v) {
        krv::View2D* view = mainwindowtest::viewShowing(window.viewContainer(), v);
        ASSERT_TRUE(view);
        const QSize size = mainwindowtest::rendererSize(view->renderer());
        const double w = size.width(), h = size.height();
        ASSERT_LT(w, h) << "a narrow view";
        const double scale = view->parallelScale();
        EXPECT_GE(scale * w / h, extent[v][0] / 2) << "view " << v << " cut at the sides";
        EXPECT_GE(scale, extent[v][1] / 2) << "view " << v << " cut at the top and bottom";
        EXPECT_LT(std::min(scale * w / h / (extent[v][0] / 2), scale / (extent[v][1] / 2)), 1.05) << "view " << v;

        // The lower corner texts keep apart.
        window.viewContainer()->renderAll();
        vtkPatchedCornerAnnotation* corners = view->annotations()->cornerAnnotation();
        int left[4], right[4];
        ASSERT_TRUE(corners->GetTextBox(view->overlayRenderer(), 0, left));
        ASSERT_TRUE(corners->GetTextBox(view->overlayRenderer(), 1, right));
        EXPECT_TRUE(left[1] <= right[0] || right[1] <= left[0] || left[3] <= right[2] || right[3] <= left[2])
            << "view " << v;
    }

    // Axial: the bright anterior rows at the top of the picture, A above, R left.
    krv::View2D* axial = window.viewContainer()->view(0);
    krv::View2DDicomOrientationActor* letters = axial->annotations()->orientationActor();
    EXPECT_EQ(letters->letter(3), "A");
    EXPECT_EQ(letters->letter(0), "R");
    axial->annotations()->setTextVisible(false);
    axial->annotations()->setOrientationShown(false);
    axial->setDisplayAnnotations(false);
    // Hidden behind the views' back: drawn as on any request.
    window.viewContainer()->renderAll();
    mainwindowtest::settleViews(window.viewContainer());
    const QImage frame = mainwindowtest::shownFrame(window.viewContainer(), axial->renderer());
    ASSERT_FALSE(frame.isNull());
    int bright = 0;
    const double meanRow = mainwindowtest::brightPixelsMeanRow(frame, &bright);
    ASSERT_GT(bright, 100);
    // The slice is centred; its first 8 of 96 rows lie in the top twelfth.
    const double sliceHalfHeight = (rows * 1.0 / 2) * (frame.height() / 2.0) / axial->parallelScale();
    EXPECT_LT(meanRow, frame.height() / 2.0 - 0.75 * sliceHalfHeight) << "the anterior rows are not at the top";
    // The slice spans the view's width with a pixel to spare on each side,
    // not cut by it.
    mainwindowtest::expectBrightRowSpansTheWidth(frame, int(meanRow));
}

// Under X: after the shown window's first paint its view area's GL is warmed
// unseen (the views still hidden), its frame buffers at the size the views
// show at; a file opened before that warm-up ends shows the same first
// frame as one opened after it, and a window closed while its warm-up is
// due or running goes without harm.
TEST(MainWindowOpen, TheIdleGLWarmUpChangesNoFrameAndMayBeOvertaken)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    QTemporaryDir tmp;
    QDir dir(tmp.path());
    const QStringList series = writeDicomSeries(dir, 24);
    RecordedBoxes boxes;

    // Each view's frame: the three slice views, then the 3D view.
    std::vector<QImage> frames[2];
    for (bool openFirst : {false, true}) {
        SCOPED_TRACE(openFirst ? "opened before the warm-up" : "opened after the warm-up");
        MainWindow window;
        window.resize(1100, 700);
        window.show();
        SliceViewContainer* views = window.viewContainer();
        QSignalSpy filled(&window, &MainWindow::windowFilled);
        if (openFirst) {
            // Before the window's first paint: the warm-up then finds a dataset or shown views.
            window.openFile(QStringList{series.first()}, allTypes);
            ASSERT_TRUE(waitFilled(filled));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return views->isGLWarmUpEnded(); }, 20000));
            // Warmed unseen: the GL context exists, the views are hidden.
            EXPECT_TRUE(views->renderWidget()->glContext());
            EXPECT_FALSE(views->isVisible());
            int warmed[2] = {0, 0};
            views->renderWidget()->renderWindow()->GetRenderFramebuffer()->GetLastSize(warmed);
            window.openFile(QStringList{series.first()}, allTypes);
            ASSERT_TRUE(waitFilled(filled));
            const double dpr = views->renderWidget()->devicePixelRatioF();
            EXPECT_EQ(QSize(warmed[0], warmed[1]), views->renderWidget()->size() * dpr)
                << "the warm-up's frame buffers are not the size the views show at";
        }
        ASSERT_TRUE(window.currentDataset());
        ASSERT_TRUE(QTest::qWaitFor([&] { return views->isGLWarmUpEnded(); }, 20000));
        std::vector<vtkRenderer*> renderers;
        for (int v = 0; v < SliceViewContainer::viewCount; ++v)
            renderers.push_back(views->view(v)->renderer());
        renderers.push_back(views->view3D()->renderer());
        // The volume's chain starts on a timer and finishes in the background,
        // and a loaded machine draws its result late: both frames are read as
        // the display shows them once the chain is idle and the 3D view has
        // kept still for a second and a half, however fast it was.
        QImage last;
        int quiet = 0;
        for (int i = 0; i < 40 && quiet < 3; ++i) {
            mainwindowtest::settleViews(views);
            const bool computing = views->view3D()->volumeRendering()->isComputing();
            const QImage next = mainwindowtest::shownFrame(views, renderers.back());
            quiet = !computing && !last.isNull() && next == last ? quiet + 1 : 0;
            last = next;
            if (quiet < 3)
                QTest::qWait(500);
        }
        ASSERT_EQ(quiet, 3) << "the 3D view never kept still";
        for (vtkRenderer* r : renderers) {
            frames[openFirst].push_back(mainwindowtest::shownFrame(views, r));
            ASSERT_FALSE(frames[openFirst].back().isNull());
        }
    }
    for (std::size_t v = 0; v < frames[0].size(); ++v) {
        EXPECT_EQ(frames[0][v].size(), frames[1][v].size()) << "view " << v;
        if (v + 1 < frames[0].size())
            EXPECT_TRUE(frames[0][v] == frames[1][v]) << "the first frames of view " << v << " differ";
        else  // the 3D view's gradient background is blended a level apart from frame to frame
            EXPECT_LT(mainwindowtest::shareOfPixelsDiffering(frames[0][v], frames[1][v], 4), 0.001)
                << "the first frames of the 3D view differ";
    }

    // Closed with the warm-up due, and closed in the turn it runs in.
    for (int closeAfterTurns : {0, 1, 2, 3}) {
        SCOPED_TRACE(closeAfterTurns);
        auto window = std::make_unique<MainWindow>();
        window->resize(900, 600);
        window->show();
        SliceViewContainer* views = window->viewContainer();
        QObject::connect(views, &SliceViewContainer::glWarmUpEnded, window.get(), &QWidget::close);
        for (int i = 0; i < closeAfterTurns; ++i)
            QCoreApplication::processEvents();
        window->close();
        QCoreApplication::processEvents();
        window.reset();
        QCoreApplication::processEvents();
    }
    // Closing told the application to quit, which in Qt 5 ends every later
    // event loop at once: the quit runs out here.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}
