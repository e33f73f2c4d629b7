// A 128 x 128 CT made with DCMTK, opened through the shown window with narrow
// views, in the pictures the display shows: the bright first rows (anterior) at
// the top of the axial view, the orientation letters drawn at the top and
// left edges and naming the right sides, every slice whole in its view after
// the load and after the user's camera reset (Shift+R), and the lower corner texts
// apart. The pictures are kept when QV_SCREENSHOT_DIR names a folder.
#include "BallSeries.h"
#include "MainWindowTestApp.h"

#include "dataset/ImageDataset.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SliceViewContainer.h"
#include "ViewFrames.h"
#include "viewport/KRVViewport.h"
#include "support/DicomFixtures.h"
#include "views/Annotations2D.h"
#include "views/View2D.h"
#include "views/View2DCamera.h"
#include "vtkAddons/View2DDicomOrientationActor.h"
#include "vtkAddons/vtkPatchedCornerAnnotation.h"
#include "support/DisplayRequirement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVTKOpenGLNativeWidget.h>
#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkCommand.h>
#include <vtkRenderWindowInteractor.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int side = 128, slices = 10;
constexpr double pixel = 0.7, thickness = 2.0;

// The view as the display shows it, once the window has drawn what the test
// changed (camera, annotations) behind its back.
QImage render(SliceViewContainer* views, krv::View2D* view)
{
    views->renderAll();
    mainwindowtest::settleViews(views);
    return mainwindowtest::shownFrame(views, view->renderer());
}

void keep(const QImage& frame, const QString& name)
{
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        frame.save(QString("%1/%2.png").arg(shots, name));
}

// The slice's in-plane extent (mm) fits the view, and fills it in one
// direction.
void expectWholeSlice(krv::View2D* view, int v, const char* when)
{
    // In-plane extents of the axial, sagittal and coronal slices.
    const double extent[3][2] = {
        {side * pixel, side * pixel}, {side * pixel, slices * thickness}, {side * pixel, slices * thickness}};
    const QSize size = mainwindowtest::rendererSize(view->renderer());
    const double w = size.width(), h = size.height();
    const double scale = view->parallelScale();
    EXPECT_GE(scale * w / h, extent[v][0] / 2 * 0.999) << "view " << v << " cut at the sides " << when;
    EXPECT_GE(scale, extent[v][1] / 2 * 0.999) << "view " << v << " cut at the top and bottom " << when;
    EXPECT_LT(std::min(scale * w / h / (extent[v][0] / 2), scale / (extent[v][1] / 2)), 1.05)
        << "view " << v << " " << when;
}

}  // namespace

TEST(MainWindowCtPictures, FrontUpLettersAtTheEdgesWholeSlicesAfterLoadAndReset)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    QTemporaryDir tmp;
    QDir dir(tmp.path());
    // Air, with the first 6 rows (anterior) bright.
    QStringList series;
    for (int z = 0; z < slices; ++z) {
        vorl::test::dicom::DicomImageFixture spec;
        spec.rows = spec.columns = unsigned(side);
        spec.isSigned = false;
        spec.rescale = true;
        spec.intercept = -1024;
        spec.pixelSpacing[0] = spec.pixelSpacing[1] = pixel;
        spec.sliceThickness = thickness;
        spec.position[0] = -side * pixel / 2;
        spec.position[1] = -side * pixel / 2;
        spec.position[2] = z * thickness;
        spec.instanceNumber = z + 1;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                spec.values.push_back(y < 6 ? 3000 : 24);
        const QString path = dir.filePath(QString("ct%1.dcm").arg(z, 3, 10, QChar('0')));
        ASSERT_EQ(vorl::test::dicom::writeImage(spec, path.toStdString()), "");
        series << path;
    }
    mainwindowtest::RecordedBoxes boxes;
    MainWindow window;
    ASSERT_TRUE(mainwindowtest::openInNarrowViews(window, series.first()));
    EXPECT_TRUE(boxes.requests.isEmpty());
    keep(window.grab().toImage(), "ct-window");

    // The letters of each view: left and top, in the medical convention.
    const char* const expected[3][2] = {{"R", "A"}, {"A", "H"}, {"R", "H"}};
    for (int v = 0; v < SliceViewContainer::viewCount; ++v) {
        SCOPED_TRACE(v);
        SliceViewContainer* views = window.viewContainer();
        krv::View2D* view = mainwindowtest::viewShowing(views, v);
        ASSERT_TRUE(view);
        const QSize size = mainwindowtest::rendererSize(view->renderer());
        ASSERT_LT(size.width(), size.height()) << "a narrow view";
        expectWholeSlice(view, v, "after the load");

        krv::View2DDicomOrientationActor* letters = view->annotations()->orientationActor();
        const QImage frame = render(views, view);
        keep(frame, QString("ct-view%1").arg(v));
        EXPECT_EQ(letters->letter(0), expected[v][0]);
        EXPECT_EQ(letters->letter(3), expected[v][1]);
        // Placed where they belong: the top letter in the middle of the top
        // edge, the left one half-way down the left edge, both shown.
        const int w = frame.width(), h = frame.height();
        const double* leftAt = letters->letterActor(0)->GetPosition();
        const double* topAt = letters->letterActor(3)->GetPosition();
        EXPECT_LT(leftAt[0], w / 8.0);
        EXPECT_GT(leftAt[1], h / 3.0);
        EXPECT_LT(leftAt[1], h * 2 / 3.0);
        EXPECT_GT(topAt[1], h * 0.85);
        EXPECT_GT(topAt[0], w / 4.0);
        EXPECT_LT(topAt[0], w * 3 / 4.0);
        EXPECT_TRUE(letters->letterActor(0)->GetVisibility());
        EXPECT_TRUE(letters->letterActor(3)->GetVisibility());
        EXPECT_TRUE(view->overlayRenderer()->HasViewProp(letters));

        // The lower corner texts keep apart.
        vtkPatchedCornerAnnotation* corners = view->annotations()->cornerAnnotation();
        int left[4], right[4];
        ASSERT_TRUE(corners->GetTextBox(view->overlayRenderer(), 0, left));
        ASSERT_TRUE(corners->GetTextBox(view->overlayRenderer(), 1, right));
        EXPECT_TRUE(left[1] <= right[0] || right[1] <= left[0] || left[3] <= right[2] || right[3] <= left[2]);

        // Zoomed and panned by the user, then reset with Shift+R: whole again.
        vtkCamera* camera = view->camera();
        camera->SetParallelScale(view->parallelScale() / 4);
        double focal[3];
        camera->GetFocalPoint(focal);
        camera->SetFocalPoint(focal[0] + 20, focal[1] + 20, focal[2]);
        render(views, view);
        // Shift+R pressed over the view, as the widget hands it to the view's
        // interactor.
        vtkRenderWindowInteractor* interactor = view->getInteractor();
        const QPoint centre = views->viewport(v)->geometry().center();
        interactor->SetEventInformationFlipY(centre.x(), centre.y(), 0, 1, 'R', 1, "R");
        interactor->InvokeEvent(vtkCommand::KeyPressEvent);
        interactor->InvokeEvent(vtkCommand::CharEvent);
        interactor->InvokeEvent(vtkCommand::KeyReleaseEvent);
        expectWholeSlice(view, v, "after the reset");
        keep(render(views, view), QString("ct-view%1-reset").arg(v));
    }

    // Axial, voxels alone: the bright anterior rows at the top of the slice.
    krv::View2D* axial = window.viewContainer()->view(0);
    axial->annotations()->setTextVisible(false);
    axial->annotations()->setOrientationShown(false);
    axial->setDisplayAnnotations(false);
    const QImage frame = render(window.viewContainer(), axial);
    int bright = 0;
    const double meanRow = mainwindowtest::brightPixelsMeanRow(frame, &bright);
    ASSERT_GT(bright, 100);
    // The slice is centred; its first 6 of 128 rows lie in its top tenth.
    const double sliceHalfHeight = (side * pixel / 2) * (frame.height() / 2.0) / axial->parallelScale();
    EXPECT_LT(meanRow, frame.height() / 2.0 - 0.8 * sliceHalfHeight) << "the anterior rows are not at the top";
    // The bright rows span the whole width, cut at neither side.
    mainwindowtest::expectBrightRowSpansTheWidth(frame, int(meanRow));
}
