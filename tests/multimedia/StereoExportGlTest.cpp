// "Side-By-Side" exports of a real render widget's 3D view on X: a red ball
// in front of the focal plane and a green one behind it, so that the eyes
// see them apart. In the picture and in every decoded frame of the video
// the two halves differ as a stereo pair does: each ball is the same shape
// in both halves, moved sideways only, the near ball one way and the far
// one the other, each by its parallax.
#include "support/DisplayRequirement.h"
#include "support/GlTestApp.h"
#include "viewport/KRVViewport.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

#include "RenderWidgetExportRig.h"
#include "SnapshotFakes.h"
#include "VideoDecoding.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int W = 320, H = 240;

void addBall(vtkRenderer* renderer, double x, double z, double radius, double r, double g, double b)
{
    vtkNew<vtkSphereSource> sphere;
    sphere->SetCenter(x, 0.0, z);
    sphere->SetRadius(radius);
    sphere->SetThetaResolution(64);
    sphere->SetPhiResolution(32);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(r, g, b);
    actor->GetProperty()->LightingOff();
    renderer->AddActor(actor);
}

// The pixels of one colour in a picture, as a 0/1 grid.
struct Blob {
    int width = 0, height = 0;
    std::vector<unsigned char> on;
    int count = 0;
    double cx = 0, cy = 0;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && on[y * width + x]; }
};

Blob blobOf(const QImage& picture, const std::function<bool(QRgb)>& is)
{
    Blob b;
    b.width = picture.width();
    b.height = picture.height();
    b.on.assign(std::size_t(b.width) * b.height, 0);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (is(picture.pixel(x, y))) {
                b.on[std::size_t(y) * b.width + x] = 1;
                ++b.count;
                b.cx += x;
                b.cy += y;
            }
    if (b.count > 0) {
        b.cx /= b.count;
        b.cy /= b.count;
    }
    return b;
}

// Pixels where one blob, moved right by dx, and the other disagree.
int mismatch(const Blob& left, const Blob& right, int dx)
{
    int n = 0;
    for (int y = 0; y < left.height; ++y)
        for (int x = -16; x < left.width + 16; ++x)
            n += left.at(x - dx, y) != right.at(x, y);
    return n;
}

// The sideways move that lays the left eye's blob onto the right eye's.
int bestShift(const Blob& left, const Blob& right)
{
    int best = 0;
    for (int dx = -12; dx <= 12; ++dx)
        if (mismatch(left, right, dx) < mismatch(left, right, best))
            best = dx;
    return best;
}

bool reddish(QRgb c)
{
    return qRed(c) > 140 && qGreen(c) < 90 && qBlue(c) < 90;
}
bool greenish(QRgb c)
{
    return qGreen(c) > 140 && qRed(c) < 90 && qBlue(c) < 90;
}

// Returns the two balls' sideways moves from the left half to the right.
std::pair<int, int> expectStereoPair(const QImage& frame, const char* what)
{
    SCOPED_TRACE(what);
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(W, H));
    const QImage left = image.copy(0, 0, W / 2, H), right = image.copy(W / 2, 0, W / 2, H);
    // The halves differ ...
    int differing = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W / 2; ++x) {
            const QRgb a = left.pixel(x, y), b = right.pixel(x, y);
            differing += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) > 100;
        }
    EXPECT_GT(differing, 60) << "the halves are alike";
    std::pair<int, int> shifts{0, 0};
    int* shift[2] = {&shifts.first, &shifts.second};
    const std::function<bool(QRgb)> colours[2] = {reddish, greenish};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "near red ball" : "far green ball");
        const Blob a = blobOf(left, colours[k]), b = blobOf(right, colours[k]);
        // ... each ball the same in both, at the same height ...
        EXPECT_GT(a.count, 150);
        EXPECT_NEAR(b.count, a.count, 0.08 * a.count);
        EXPECT_NEAR(b.cy, a.cy, 1.0);
        // ... moved sideways only: shifted back it lies on itself.
        const int dx = bestShift(a, b);
        *shift[k] = dx;
        EXPECT_NE(dx, 0);
        EXPECT_NEAR(b.cx - a.cx, dx, 1.0);
        EXPECT_LT(mismatch(a, b, dx), 0.12 * a.count);
        EXPECT_LT(2 * mismatch(a, b, dx), mismatch(a, b, 0));
    }
    // The near ball and the far one move in opposite directions, each by
    // its parallax: the near one is as far in front of the focal plane (in
    // inverse depth) as twice the far one behind it.
    EXPECT_LT(shifts.first * shifts.second, 0);
    EXPECT_NEAR(shifts.first, -2 * shifts.second, 1.5);
    return shifts;
}

}  // namespace

TEST(StereoExport, SideBySideHalvesAreTheTwoEyesOfTheThreeDView)
{
    vorl::test::glTestApp("test_multimedia_stereo_gl");
    VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "the render widget needs an X display");
    krv::RenderWidget widget;
    widget.resize(640, 480);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    for (int i = 0; i < 4; ++i)
        widget.setViewport(i, new krv::KRVViewport(i));
    widget.layoutAnimationControl()->setViewportLayout(0, 3, krv::LayoutTransition{0, 0});
    QApplication::processEvents();
    vtkRenderer* renderer = widget.viewport(3)->view3D()->renderer();
    renderer->GradientBackgroundOff();
    renderer->SetBackground(0, 0, 0);
    // The focal plane at z = 0, seen from z = 10: the red ball half way to
    // the camera, the green one as far behind the plane as the camera is
    // in front of it.
    addBall(renderer, -0.6, 5.0, 0.45, 1, 0, 0);
    addBall(renderer, 1.6, -10.0, 2.0, 0, 1, 0);
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->SetFocalPoint(0, 0, 0);
    camera->SetPosition(0, 0, 10);
    camera->SetViewUp(0, 1, 0);
    camera->SetViewAngle(30);
    renderer->ResetCameraClippingRange();

    snapshottest::RenderWidgetExportRig rig(&widget);
    krv::SnapshotManager& manager = rig.manager;
    krv::MultimediaExportControl& control = rig.control;
    const QStringList& errors = rig.errors;
    // A video plays through at least two snapshots: two of the same view.
    manager.createSnapshot(krv::SnapshotManager::GUI);
    manager.createSnapshot(krv::SnapshotManager::GUI);
    ASSERT_EQ(rig.recorder.snapshotCount(), 2);
    const auto exportEnded = [&] {
        return snapshottest::spinUntil([&] { return !control.isExportRunning(); }, 60000);
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shots = QString::fromLocal8Bit(qgetenv("QV_SCREENSHOT_DIR"));

    PictureExportParameters picture;
    picture.size = QSize(W, H);
    picture.snapshots = {0};
    picture.stereo = krv::StereoExportFormat::SideBySide;
    picture.name = QStringLiteral("Stereo");
    picture.directory = dir.path();
    picture.format = QStringLiteral("PNG");
    ASSERT_TRUE(control.exportPictures(picture));
    ASSERT_TRUE(exportEnded());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    const QImage written(dir.filePath(QStringLiteral("Stereo1.png")));
    ASSERT_FALSE(written.isNull());
    if (!shots.isEmpty())
        written.save(shots + QStringLiteral("/stereo_side_by_side.png"));
    const std::pair<int, int> pictureShifts = expectStereoPair(written, "picture");
    // Stereo is as it was before the export.
    EXPECT_FALSE(rig.state.stereo3DParameters().isEnabled());

    VideoExportParameters video;
    video.size = QSize(W, H);
    video.snapshots = {0, 1};
    video.stereo = krv::StereoExportFormat::SideBySide;
    video.name = QStringLiteral("StereoVideo");
    video.directory = dir.path();
    video.format = videoExportFormats().first();
    video.durationMs = 400;
    video.frameRate = 25;
    ASSERT_TRUE(control.exportVideo(video));
    ASSERT_TRUE(exportEnded());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("StereoVideo.*")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const DecodedVideo decoded = decodeVideo(dir.filePath(files.first()));
    ASSERT_TRUE(decoded.ok);
    ASSERT_GE(decoded.frames.size(), 10);
    for (int i = 0; i < decoded.frames.size(); ++i) {
        const std::string what = "video frame " + std::to_string(i);
        const std::pair<int, int> shifts = expectStereoPair(decoded.frames[i], what.c_str());
        // The film shows the same pair as the picture.
        EXPECT_NEAR(shifts.first, pictureShifts.first, 1) << what;
        EXPECT_NEAR(shifts.second, pictureShifts.second, 1) << what;
    }
    if (!shots.isEmpty() && !decoded.frames.isEmpty())
        decoded.frames.last().save(shots + QStringLiteral("/stereo_side_by_side_video_frame.png"));
}
