/*
 * Checks that stereo settings handed to the stereo observer arrive in the VTK render window and
 * the 3D view's camera, and that two eye images combine into the right pixels. StereoRig builds a
 * shown widget with four viewports and maximises viewport 3, so grabbed frames hold the 3D view
 * alone. The observer tests send settings through the rig and read back window state, signals or
 * frames. The composition test needs no widget: it feeds two flat images to composeStereoFrame and
 * compares pixels.
 */
#include "renderwidget/RenderWidget.h"
#include "renderwidget/StereoComposition.h"
#include "renderwidget/StereoObserver.h"
#include "viewport/KRVViewport.h"
#include "views/RenderWindow.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"
#include "views/View3DCamera.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkVolume.h>

#include <memory>

#include "RenderWidgetTestApp.h"

namespace {

// Members initialise in declaration order, and application comes first because a QWidget may be
// built only once a QApplication exists. The raw pointers are taken from the widget in the
// constructor and never deleted here.
struct StereoRig {
    QApplication* application = renderwidgettest::app();
    std::unique_ptr<krv::RenderWidget> widget = std::make_unique<krv::RenderWidget>();
    krv::StereoObserver* stereo = nullptr;
    krv::RenderWindow* window = nullptr;

    StereoRig()
    {
        widget->resize(800, 600);
        widget->show();
        (void)QTest::qWaitForWindowExposed(widget.get());
        for (int i = 0; i < 4; ++i)
            widget->setViewport(i, new krv::KRVViewport(i));
        // Runs after the loop because the layout control moves nothing until all four viewports
        // are present. The zero transition applies the layout without an animation.
        widget->layoutAnimationControl()->setViewportLayout(0, 3, krv::LayoutTransition{0, 0});
        stereo = widget->stereoObserver();
        window = widget->renderWindow();
    }
    vtkRenderer* renderer3D() const { return widget->viewport(3)->view3D()->renderer(); }
    void set(bool enabled, Stereo3DParameters::StereoType type)
    {
        // Starts from default parameters on each call, so no eye inversion carries over from an
        // earlier one.
        Stereo3DParameters p;
        p.setEnabled(enabled);
        p.setStereoType(type);
        stereo->setStereo3DParameters(p);
    }
};

// Pixels whose red and green differ clearly: only where the eyes disagree.
// A sign picks red-dominant (+1) or green-dominant (-1) ones, 0 both.
int colourFringes(const QImage& image, int sign = 0, int fromX = 0, int toX = -1)
{
    int n = 0;
    // toX is exclusive and a negative one means the full width, so 0 to 400 and 400 to 800 split
    // an 800 pixel row without overlap.
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < (toX < 0 ? image.width() : toX); ++x) {
            const QRgb c = image.pixel(x, y);
            const int d = qRed(c) - qGreen(c);
            // The threshold already rules out d == 0, so a false d > 0 means green-dominant. A
            // pixel of (200, 20, 30) has d = 180 and counts for sign 0 or +1; a grey one has d = 0
            // and does not count.
            n += std::abs(d) > 60 && (sign == 0 || (d > 0) == (sign > 0)) ? 1 : 0;
        }
    return n;
}

TEST(StereoObserver, SettingsReachTheRenderWindow)
{
    renderwidgettest::app();
    VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "stereo needs an X display");
    StereoRig rig;
    ASSERT_NE(rig.stereo, nullptr);
    EXPECT_FALSE(rig.window->GetStereoRender());

    rig.set(true, Stereo3DParameters::RedCyanAnaglyph);
    EXPECT_TRUE(rig.window->GetStereoRender());
    EXPECT_EQ(rig.window->GetStereoType(), VTK_STEREO_ANAGLYPH);
    // The mask bits are 4 for red, 2 for green and 1 for blue, so 4 and 3 give the left eye red
    // and the right eye green plus blue.
    EXPECT_EQ(rig.window->GetAnaglyphColorMask()[0], 4);
    EXPECT_EQ(rig.window->GetAnaglyphColorMask()[1], 3);

    // Another kind while stereo runs applies at once.
    rig.set(true, Stereo3DParameters::GreenMagentaAnaglyph);
    EXPECT_EQ(rig.window->GetAnaglyphColorMask()[0], 2);
    EXPECT_EQ(rig.window->GetAnaglyphColorMask()[1], 5);
    rig.set(true, Stereo3DParameters::Interlaced);
    EXPECT_EQ(rig.window->GetStereoType(), VTK_STEREO_INTERLACED);
    EXPECT_TRUE(rig.window->GetStereoRender());

    rig.set(false, Stereo3DParameters::Interlaced);
    EXPECT_FALSE(rig.window->GetStereoRender());

    // Eye inversion reaches the 3D view's camera, on or off.
    krv::View3DCamera* camera = rig.widget->viewport(3)->view3D()->camera();
    ASSERT_NE(camera, nullptr);
    Stereo3DParameters inverted;
    inverted.setEnabled(true);
    inverted.setEyeInversion(true);
    rig.stereo->setStereo3DParameters(inverted);
    EXPECT_TRUE(camera->eyesSwapped());
    inverted.setEyeInversion(false);
    rig.stereo->setStereo3DParameters(inverted);
    EXPECT_FALSE(camera->eyesSwapped());
}

TEST(StereoObserver, QuadBufferNeedsAVolumeAndAStereoDisplay)
{
    renderwidgettest::app();
    VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "stereo needs an X display");
    StereoRig rig;
    QSignalSpy unavailable(rig.stereo, &krv::StereoObserver::stereoUnavailable);
    rig.set(true, Stereo3DParameters::QuadBuffer);
    EXPECT_FALSE(rig.window->GetStereoRender());
    EXPECT_EQ(unavailable.count(), 0);  // nothing to show in stereo yet

    vtkNew<vtkVolume> volume;
    rig.renderer3D()->AddVolume(volume);
    // The same setting is sent again now that the renderer holds a volume. The first request
    // emitted nothing, so a count of 1 below belongs to this one alone.
    rig.set(true, Stereo3DParameters::QuadBuffer);
    EXPECT_EQ(bool(rig.window->GetStereoRender()), rig.stereo->isQuadBufferAvailable());
    if (!rig.stereo->isQuadBufferAvailable()) {
        EXPECT_EQ(unavailable.count(), 1);
    }
    rig.renderer3D()->RemoveVolume(volume);
}

TEST(StereoObserver, RedCyanFramesDifferByChannelWhereDepthDiffers)
{
    renderwidgettest::app();
    VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "stereo needs an X display");
    StereoRig rig;
    vtkNew<vtkSphereSource> sphere;
    sphere->SetThetaResolution(48);
    sphere->SetPhiResolution(48);
    sphere->SetRadius(50);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    rig.renderer3D()->AddActor(actor);
    // Centres the sphere in the picture, which the split at column 400 further down relies on.
    rig.renderer3D()->ResetCamera();

    const QImage plain = rig.widget->grabFrame(800, 600);
    if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR"))
        plain.save(QString::fromLocal8Bit(qgetenv("QV_SCREENSHOT_DIR")) + "/stereo_plain.png");
    rig.set(true, Stereo3DParameters::RedCyanAnaglyph);
    const QImage anaglyph = rig.widget->grabFrame(800, 600);
    if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR"))
        anaglyph.save(QString::fromLocal8Bit(qgetenv("QV_SCREENSHOT_DIR")) + "/stereo_redcyan.png");
    EXPECT_EQ(colourFringes(plain), 0);
    EXPECT_GT(colourFringes(anaglyph), 50);
    // The left eye (red) sees past the sphere's left edge, the right eye
    // (cyan) past its right edge.
    EXPECT_GT(colourFringes(anaglyph, +1, 0, 400), 2 * colourFringes(anaglyph, -1, 0, 400));
    EXPECT_GT(colourFringes(anaglyph, -1, 400, 800), 2 * colourFringes(anaglyph, +1, 400, 800));
    rig.renderer3D()->RemoveActor(actor);
}

TEST(StereoComposition, EyesMeetByKind)
{
    // The two colours differ in each channel, so an output channel shows which eye it came from.
    // Two rows are needed to see interlacing.
    QImage left(4, 2, QImage::Format_RGB32), right(4, 2, QImage::Format_RGB32);
    left.fill(qRgb(200, 100, 40));
    right.fill(qRgb(10, 20, 30));
    struct Case {
        int type, leftMask, rightMask;
        double saturation;
        QRgb row0, row1;
    };
    // The left colour gives 60 + 59 + 4.4 = 123.4, cut to 123; the right one gives 3 + 11.8 + 3.3
    // = 18.1, cut to 18.
    const int greyL = 123, greyR = 18;  // 0.3 r + 0.59 g + 0.11 b
    const Case cases[] = {
        {7, 4, 3, 1.0, qRgb(200, 20, 30), qRgb(200, 20, 30)},                    // red / cyan, full colour
        {7, 2, 5, 1.0, qRgb(10, 100, 30), qRgb(10, 100, 30)},                    // green / magenta
        {7, 4, 3, 0.0, qRgb(greyL, greyR, greyR), qRgb(greyL, greyR, greyR)},    // all grey
        {2, 0, 0, 0.65, qRgb(greyL, 0, greyR), qRgb(greyL, 0, greyR)},           // red-blue
        {3, 0, 0, 0.65, qRgb(200, 100, 40), qRgb(10, 20, 30)},                   // rows alternate
        {1, 0, 0, 0.65, qRgb(200, 100, 40), qRgb(200, 100, 40)},                 // not composed
    };
    for (const Case& c : cases) {
        const QImage out = krv::composeStereoFrame(left, right, c.type, c.leftMask, c.rightMask, c.saturation);
        EXPECT_EQ(out.pixel(1, 0), c.row0) << c.type << "/" << c.leftMask;
        EXPECT_EQ(out.pixel(1, 1), c.row1) << c.type << "/" << c.leftMask;
    }
    // Frames that do not match give the left one back.
    EXPECT_EQ(krv::composeStereoFrame(left, QImage(), 7, 4, 3, 1.0).pixel(0, 0), left.pixel(0, 0));
}

}  // namespace
