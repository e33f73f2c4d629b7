// The right side bar: its widget tree, least widths and the tool panel's
// button locks reaching the validator.

#include "MainWindowTestApp.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/RightControlPanel.h"
#include "snapshots/DescriptionWidget.h"
#include "tools/framework/ToolPanel.h"

#include <QLayout>
#include <QScrollArea>
#include <QToolButton>

TEST(RightControlPanel, TreeWidthsAndLocks)
{
    mainwindowtest::app();
    krv::RightControlPanel bar;
    EXPECT_EQ(bar.objectName(), "rightControlPanel");
    EXPECT_EQ(bar.minimumWidth(), 280);
    ASSERT_TRUE(bar.scrollArea());
    EXPECT_EQ(bar.scrollArea()->objectName(), "scrollAreaVerticalWidget");
    EXPECT_EQ(bar.scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(bar.scrollArea()->widgetResizable());
    QWidget* contents = bar.scrollArea()->widget();
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->objectName(), "scrollAreaVerticalWidgetContents");
    // Description, tools, filler: in that order.
    ASSERT_EQ(contents->layout()->count(), 3);
    EXPECT_EQ(contents->layout()->itemAt(0)->widget(), static_cast<QWidget*>(bar.descriptionPane()));
    EXPECT_EQ(contents->layout()->itemAt(1)->widget(), bar.panel());
    EXPECT_EQ(contents->layout()->itemAt(2)->widget()->property("LayoutType").toString(), "ControlsHeadPanel");
    EXPECT_EQ(bar.panel()->objectName(), "rightControlsPanel");
    EXPECT_EQ(bar.panel()->minimumWidth(), 240);
    bar.resize(100, 400);
    EXPECT_GE(bar.minimumSizeHint().width(), 0);
    EXPECT_EQ(bar.validator()->parent(), &bar);

    // In the window: a lock disables every button, the unlock decides them
    // again from the inputs.
    MainWindow window;
    krv::RightControlPanel* right = window.toolSideBar();
    ASSERT_TRUE(right);
    krv::ToolInputValidator::InputProviders always;
    // Reports a dataset without one being opened, so the check that follows can decide the buttons
    // from known input.
    always.hasDataset = [] { return true; };
    right->validator()->setInputProviders(always);
    right->validator()->checkToolInput();
    QList<int> ids = right->panel()->toolIds();
    // Counts afresh on each call, over the tool ids fetched once above.
    const auto enabledCount = [&] {
        int n = 0;
        for (int id : ids)
            n += right->panel()->button(id)->isEnabled();
        return n;
    };
    const int before = enabledCount();
    emit right->panel()->lockToolButtons(true);
    EXPECT_EQ(enabledCount(), 0);
    emit right->panel()->lockToolButtons(false);
    // Compared with the count before the lock and not with the number of tools, because the inputs
    // may rightly leave some buttons disabled.
    EXPECT_EQ(enabledCount(), before);
}
