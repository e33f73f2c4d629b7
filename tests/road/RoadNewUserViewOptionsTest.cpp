// A project's view options come back with it: the View menu's volume
// renderer switch, as its first snapshot keeps it, and on when the project
// keeps none, whatever the project opened before showed.

#include "RoadNewUserFixture.h"

#include "mainwindow/ViewMenu.h"

using namespace road;

namespace {

bool volumeSwitch(MainWindow& w) { return w.mainMenuBar()->viewMenu()->volumeRendererAction()->isChecked(); }

// The ball in the middle of the 3D view drawn as the frame on the screen
// shows it: something other than the background beside it on its row.
bool ballDrawn(Road& r, const std::array<double, 3>& centre)
{
    const QImage frame = r.frame3D();
    const QPoint p = mainwindowtest::framePixelOf(r.renderer3D(), centre.data());
    if (!frame.rect().adjusted(4, 4, -4, -4).contains(p))
        return false;
    return colourDistance(around(frame, p), around(frame, QPoint(3, p.y()))) > 40;
}

}  // namespace

TEST(RoadNewUserViewOptions, TheVolumeRendererSwitchComesBackWithEachProject)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    MainWindow& w = *r.window;
    SeenBoxes boxes(&w);
    const int n = 48;
    const std::array<double, 3> centre{(n - 1) / 2.0, (n - 1) / 2.0, (n - 1) / 2.0};
    const QString ball = mainwindowtest::writeBallVolume(r.dir, n, 12, 1000, 0);

    // "hidden": the switch off in its snapshot.
    ASSERT_TRUE(r.open(ball));
    ASSERT_TRUE(volumeSwitch(w)) << "on as a new window starts";
    ASSERT_TRUE(chooseFromMenu(w, "View", "Volume Renderer"));
    ASSERT_FALSE(volumeSwitch(w));
    clickSnapshotButton(w);
    ASSERT_TRUE(r.idle());
    const QString hidden = r.dir.filePath("hidden.qvn");
    ASSERT_TRUE(r.save(hidden));
    // "plain": the volume opened again, saved with the switch as the
    // volume opened, and no snapshot.
    ASSERT_TRUE(r.open(ball));
    if (!volumeSwitch(w))
        ASSERT_TRUE(chooseFromMenu(w, "View", "Volume Renderer"));
    const QString plain = r.dir.filePath("plain.qvn");
    ASSERT_TRUE(r.save(plain));

    const struct {
        const QString& project;
        bool shown;
    } road[] = {{hidden, false}, {plain, true}, {hidden, false}, {plain, true}};
    for (const auto& step : road) {
        const std::string name = QFileInfo(step.project).fileName().toStdString();
        ASSERT_TRUE(r.open(step.project)) << name;
        r.settle();
        EXPECT_EQ(volumeSwitch(w), step.shown) << name << ": the View menu's switch";
        EXPECT_EQ(ballDrawn(r, centre), step.shown) << name << ": the volume in the 3D view";
        keep(r.frame3D(), step.shown ? "v1-volume-shown-3d" : "v1-volume-hidden-3d");
    }
    EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.titles().join(", ").toStdString();
}
