// The snapshot panel's buttons as the window shows them: each draws a
// picture and says what it does; with one snapshot the export offers
// pictures, and its video choice, not to be taken, says why.
#include "FirstUseFrames.h"

#include "snapshots/SnapshotControlPanel.h"

#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace firstuse;

TEST(SnapshotControls, ButtonsAreDrawnAndADisabledVideoSaysWhy)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ASSERT_TRUE(r.open(writeVolume(r.dir), MainWindow::OpenProject | MainWindow::OpenImage));
    auto* snapshots = r.window->findChild<krv::SnapshotControlPanel*>();
    ASSERT_TRUE(snapshots);
    QToolButton* create = snapshots->findChild<QToolButton*>(QStringLiteral("snapshotButton"));
    QToolButton* play = snapshots->findChild<QToolButton*>(QStringLiteral("videoButton"));
    QToolButton* exportButton = nullptr;
    for (QToolButton* b : snapshots->findChildren<QToolButton*>())
        if (b->property("ButtonType").toString() == QLatin1String("Export"))
            exportButton = b;
    ASSERT_TRUE(create && play && exportButton);
    for (QToolButton* b : {create, play, exportButton}) {
        SCOPED_TRACE(b->toolTip().toStdString());
        EXPECT_FALSE(b->toolTip().isEmpty()) << "says nothing of what it does";
        EXPECT_GT(drawnPixels(b->icon(), b->iconSize()), 30) << "a blank tile";
    }

    // The panel opens by its own header button, as a person opens it.
    if (!create->isVisible())
        click(snapshots->openCloseButton());
    ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return create->isVisible(); }))
        << "the snapshot panel opened";
    click(create);
    settle(500);
    keep(screenOf(*r.window), "firstuse-snapshots");
    // The export's choices, read while its window is up, then closed.
    bool found = false, videoEnabled = true;
    QString videoTip;
    const auto look = [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* video = top->findChild<QRadioButton*>(QStringLiteral("videoExportRadioButton"));
                video && top->isVisible()) {
                found = true;
                videoEnabled = video->isEnabled();
                videoTip = video->toolTip();
                keep(top->grab().toImage(), "firstuse-snapshot-export");
                top->close();
            }
    };
    QTimer::singleShot(1500, look);
    click(exportButton);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return found; }, 5000) || (look(), found));
    EXPECT_FALSE(videoEnabled) << "a video of one snapshot offered";
    EXPECT_FALSE(videoTip.isEmpty()) << "the disabled video choice says not why";
}
