// Snapshots taken of and restored into a real render widget on X.
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "tasks/KRV_TaskManager.h"
#include "kernel/CRSnapshotList.h"
#include "snapshots/RenderWidgetStage.h"
#include "snapshots/SnapshotExportRecorder.h"
#include "multimedia/export/MultimediaExportControl.h"
#include "app/ApplicationState.h"
#include "VideoDecoding.h"
#include "snapshots/SnapshotControlPanel.h"
#include "snapshots/SnapshotManager.h"
#include "snapshots/SnapshotStage.h"
#include "support/DisplayRequirement.h"
#include "support/GlTestApp.h"
#include "viewport/KRVViewport.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

#include "RenderWidgetExportRig.h"
#include "SnapshotFakes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <vtkRenderer.h>

#include <gtest/gtest.h>

namespace {

using WidgetHost = snapshottest::RenderWidgetSnapshotHost;

// Samples one pixel in sixteen (each fourth row and column) and averages the absolute red, green
// and blue differences, from 0 for equal samples up to 255 for black against white. A 160 x 120
// pair gives 40 x 30 = 1200 samples, so the sum is divided by 3600.
double meanDifference(const QImage& a, const QImage& b)
{
    // Sizes that differ score the largest difference, so the callers' limits fail and no pixel
    // outside the smaller picture is read.
    if (a.size() != b.size())
        return 255;
    // One common format makes pictures loaded from a file, grabbed or taken as thumbnails
    // comparable whatever format they arrive in.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); row += 4)
        for (int col = 0; col < x.width(); col += 4) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * (x.width() / 4) * (x.height() / 4));
}

// Four viewports, each with its own plain background, so layouts differ.
void colourViewports(krv::RenderWidget& widget)
{
    // The colours lie far apart: red against green scores (160 + 120 + 0) / 3, about 93, per
    // sample. A viewport in the wrong place therefore lifts the mean well above the limits of 1.0
    // and 3.0 used below, unless it is tiny.
    const QColor colours[4] = {QColor(200, 40, 40), QColor(40, 160, 40), QColor(40, 60, 200), QColor(220, 200, 40)};
    for (int i = 0; i < 4; ++i) {
        widget.setViewport(i, new krv::KRVViewport(i));
        vtkRenderer* r = widget.viewport(i)->view()->renderer();
        // With the gradient on, VTK blends a second colour into the background and the area would
        // not be plain.
        r->GradientBackgroundOff();
        // VTK takes colour parts from 0 to 1, so a red of 200 goes in as about 0.78.
        r->SetBackground(colours[i].redF(), colours[i].greenF(), colours[i].blueF());
    }
}

// Shown at 800 x 600 with one background colour per viewport.
static void showColoured(krv::RenderWidget& widget)
{
    widget.resize(800, 600);
    widget.show();
    (void)QTest::qWaitForWindowExposed(&widget);
    colourViewports(widget);
}

TEST(SnapshotViews, ThreeSnapshotsComeBackAsTakenInLayoutStatesAndPicture)
{
    // Qt needs its application object before the first widget is built, so this comes ahead of the
    // render widget.
    vorl::test::glTestApp("test_snapshots_gl");
    VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "the render widget needs an X display");
    krv::RenderWidget widget;
    showColoured(widget);
    // The control is dereferenced for the states below, so a null one has to end the test here.
    ASSERT_TRUE(widget.viewportStateTransitionControl());
    KRV_TaskManager tasks;
    KRV_ResourceManager resources(&tasks, nullptr);
    kernel::CRSnapshotList list("Snapshots");
    WidgetHost host(&widget);
    krv::RenderWidgetStage stage(&widget);
    // Declared after everything it gets a pointer to, so it is destroyed before the resources, the
    // list, the host and the stage.
    krv::SnapshotManager manager(&resources, nullptr, &host, &stage);
    manager.setSnapshotList(&list);
    krv::SnapshotControlPanel panel(&manager, nullptr, nullptr);
    panel.resize(290, 330);
    panel.show();

    // What one snapshot must bring back. Layout and focus are chosen by the test, the states are
    // read from the widget just before the snapshot, and the id stays -1 until createSnapshot()
    // has answered.
    struct Taken {
        int layout, focus, id;
        QVector<krv::ViewportState> states;
    };
    std::vector<Taken> taken{{3, 0, -1, {}}, {0, 3, -1, {}}, {4, 1, -1, {}}};
    for (Taken& t : taken) {
        widget.layoutAnimationControl()->setViewportLayout(t.layout, t.focus, krv::LayoutTransition{0, 0});
        // Work queued by the layout change runs before the states are noted and the snapshot is
        // made, so both describe the same view.
        QApplication::processEvents();
        t.states = widget.viewportStateTransitionControl()->currentViewportStates();
        t.id = manager.createSnapshot(krv::SnapshotManager::GUI);
    }
    ASSERT_EQ(manager.snapshotCount(), 3);
    QApplication::processEvents();
    // Pictures to look at are written when QV_SCREENSHOT_DIR is set; no check depends on them.
    const QString shots = QString::fromLocal8Bit(qgetenv("QV_SCREENSHOT_DIR"));
    if (!shots.isEmpty())
        panel.grab().save(shots + "/snapshot_panel.png");

    // Both ways of restoring must end in the same view, which makes six rounds for the three
    // snapshots.
    for (bool animated : {false, true}) {
        for (const Taken& t : taken) {
            // Layout 5 belongs to none of the snapshots, so a restore that did nothing would fail
            // the mode check.
            widget.layoutAnimationControl()->setViewportLayout(5, 0, krv::LayoutTransition{0, 0});
            QApplication::processEvents();
            if (animated)
                manager.restoreSnapshotAnimated(t.id);
            else
                manager.restoreSnapImmediate(t.id);
            // Restoring may go on in the event loop. Playback and layout animation must both be at
            // rest before anything is compared, or a half-moved view would be measured.
            ASSERT_TRUE(snapshottest::spinUntil([&] {
                return manager.isPlaybackIdle() && widget.layoutAnimationControl()->atTarget();
            }, 10000));
            EXPECT_EQ(widget.layoutAnimationControl()->currentMode(), t.layout) << animated;
            EXPECT_EQ(widget.layoutAnimationControl()->currentFocus(), t.focus) << animated;
            const QVector<krv::ViewportState> now = widget.viewportStateTransitionControl()->currentViewportStates();
            // The loop indexes four entries, so another count must stop the test instead of
            // reading past the end.
            ASSERT_EQ(now.size(), 4);
            for (int v = 0; v < 4; ++v) {
                EXPECT_EQ(now[v].viewMode, t.states[v].viewMode) << v;
                EXPECT_DOUBLE_EQ(now[v].zoom, t.states[v].zoom) << v;
            }
            // A snapshot's id is also the id of its thumbnail in the resource manager. The cast
            // gives null when nothing, or a resource of another type, is found there.
            auto thumbnail = std::dynamic_pointer_cast<KRV_ResourceThumbnail>(resources.getResource(t.id));
            ASSERT_TRUE(thumbnail);
            // Grabbed at the thumbnail's own size, because meanDifference() answers 255 for sizes
            // that differ.
            const QImage frame = widget.grabFrame(thumbnail->image().width(), thumbnail->image().height());
            EXPECT_LT(meanDifference(frame, thumbnail->image()), 3.0) << "layout " << t.layout;
            // Both passes would use the same file names, so the pictures are kept from the
            // immediate pass alone.
            if (!shots.isEmpty() && !animated) {
                thumbnail->image().save(shots + QStringLiteral("/snapshot_thumb_%1.png").arg(t.layout));
                frame.save(shots + QStringLiteral("/snapshot_restored_%1.png").arg(t.layout));
            }
        }
    }
}

// The export records the snapshots through the real manager into the real
// writers: the pictures are the frames the widget renders for each snapshot,
// the video holds rate x duration frames, and the view comes back.
TEST(SnapshotViews, ExportWritesTheFramesOfTheChosenSnapshotsAndBringsTheViewBack)
{
    vorl::test::glTestApp("test_snapshots_gl");
    VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "the render widget needs an X display");
    krv::RenderWidget widget;
    showColoured(widget);
    snapshottest::RenderWidgetExportRig rig(&widget);
    krv::SnapshotManager& manager = rig.manager;
    krv::SnapshotExportRecorder& recorder = rig.recorder;
    krv::MultimediaExportControl& control = rig.control;
    // A reference, so the checks after each export see errors that were added later than this
    // line.
    const QStringList& errors = rig.errors;

    const int layouts[3] = {3, 0, 4};
    QList<int> ids;
    for (int layout : layouts) {
        widget.layoutAnimationControl()->setViewportLayout(layout, 1, krv::LayoutTransition{0, 0});
        QApplication::processEvents();
        ids << manager.createSnapshot(krv::SnapshotManager::GUI);
    }
    ASSERT_EQ(recorder.snapshotCount(), 3);
    // The view is left on a layout no snapshot has; finding mode 5 again after the export shows
    // that it was brought back.
    widget.layoutAnimationControl()->setViewportLayout(5, 0, krv::LayoutTransition{0, 0});
    QApplication::processEvents();
    // The export carries on after the call that starts it has returned. This waits up to 60
    // seconds for its end, and the answer is asserted so that a hanging export fails.
    const auto exportEnded = [&] {
        return snapshottest::spinUntil([&] { return !control.isExportRunning(); }, 60000);
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PictureExportParameters pictures;
    pictures.size = QSize(160, 120);
    // Positions in the snapshot list, given out of order. The loop below still expects Picture1 to
    // show ids[0] and Picture2 to show ids[1], so the numbering follows the list and not the order
    // of choice.
    pictures.snapshots = {2, 0, 1};
    pictures.name = QStringLiteral("Picture");
    pictures.directory = dir.path();
    pictures.format = QStringLiteral("PNG");
    ASSERT_TRUE(control.exportPictures(pictures));
    ASSERT_TRUE(exportEnded());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    EXPECT_EQ(widget.layoutAnimationControl()->targetMode(), 5) << "the view comes back";
    // The export must leave no Internal snapshot behind, and the user's three keep their ids and
    // their order.
    EXPECT_TRUE(manager.snapshotIds(krv::SnapshotManager::Internal).isEmpty());
    EXPECT_EQ(manager.snapshotIds(krv::SnapshotManager::GUI), ids);
    // Three snapshots make Picture1 to Picture3, so a fourth file would mean a frame too many.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Picture4.png"))));
    if (const QString shots = QString::fromLocal8Bit(qgetenv("QV_SCREENSHOT_DIR")); !shots.isEmpty())
        for (int i = 1; i <= 3; ++i)
            QFile::copy(dir.filePath(QStringLiteral("Picture%1.png").arg(i)),
                        shots + QStringLiteral("/exported_picture_%1.png").arg(i));
    for (int i = 0; i < 3; ++i) {
        // A missing or unreadable file loads as a null image, which the next line catches.
        const QImage written(dir.filePath(QStringLiteral("Picture%1.png").arg(i + 1)));
        ASSERT_FALSE(written.isNull()) << i;
        manager.restoreSnapImmediate(ids[i]);
        ASSERT_TRUE(snapshottest::spinUntil([&] {
            return manager.isPlaybackIdle() && widget.layoutAnimationControl()->atTarget();
        }, 10000));
        // PNG loses nothing, so the limit is tighter than the 3.0 used for thumbnails.
        EXPECT_LT(meanDifference(written, widget.grabFrame(160, 120)), 1.0) << "picture " << i + 1;
    }

    VideoExportParameters video;
    video.size = QSize(160, 120);
    video.snapshots = {0, 1, 2};
    video.name = QStringLiteral("Video");
    video.directory = dir.path();
    // The suffix depends on the format listed first, which is why the file is looked up as Video.*
    // afterwards.
    video.format = videoExportFormats().first();
    // 1000 ms at 25 frames a second make 25 frames.
    video.durationMs = 1000;
    video.frameRate = 25;
    ASSERT_TRUE(control.exportVideo(video));
    ASSERT_TRUE(exportEnded());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(' ').toStdString();
    EXPECT_TRUE(manager.snapshotIds(krv::SnapshotManager::Internal).isEmpty());
    QStringList written = QDir(dir.path()).entryList({QStringLiteral("Video.*")}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const DecodedVideo decoded = decodeVideo(dir.filePath(written.first()));
    ASSERT_TRUE(decoded.ok);
    // About rate x duration: each snapshot reached may add its own frame.
    EXPECT_GE(decoded.frames.size(), 25);
    // With three snapshots the upper bound is 25 + 3 = 28 frames.
    EXPECT_LE(decoded.frames.size(), 25 + video.snapshots.size());
    // The two count checks do not stop the test when they fail, but first() and last() below need
    // at least one frame.
    ASSERT_FALSE(decoded.frames.isEmpty());
    // The film starts at the first snapshot's view and ends at the last's.
    for (int end : {0, 2}) {
        // ids[0] is held against the first frame and ids[2] against the last; the middle snapshot
        // is not compared.
        manager.restoreSnapImmediate(ids[end]);
        ASSERT_TRUE(snapshottest::spinUntil([&] {
            return manager.isPlaybackIdle() && widget.layoutAnimationControl()->atTarget();
        }, 10000));
        const QImage view = widget.grabFrame(160, 120).convertToFormat(QImage::Format_RGB888);
        const QImage& frame = end == 0 ? decoded.frames.first() : decoded.frames.last();
        EXPECT_EQ(frame.size(), QSize(160, 120));
        // Video encoding may alter pixels slightly, so a signal-to-noise floor is used here in
        // place of the mean difference that serves for PNG.
        EXPECT_GE(psnr(frame, view), 30.0) << "snapshot " << end;
    }
}

}  // namespace
