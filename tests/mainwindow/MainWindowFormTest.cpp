// The main window's form: the names, kinds and style properties its style
// sheets select by, the category heads' click counting, and teardown.
#include "MainWindowTestApp.h"

#include "mainwindow/CategoryFrame.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGridLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// The layout of that name below the window, or null.
QLayout* layoutNamed(QWidget* root, const QString& name)
{
    for (QLayout* layout : root->findChildren<QLayout*>(name))
        return layout;
    return nullptr;
}

}  // namespace

TEST(MainWindowForm, NamesKindsAndStyleProperties)
{
    mainwindowtest::app();
    MainWindow window;
    struct Widget {
        const char* name;
        const char* className;
        const char* layoutType;  // null: not set
        const char* buttonType;
    };
    const Widget widgets[] = {
        {"centralwidget", "QWidget", nullptr, nullptr},
        {"statusBarWidget", "StatusBarWidget", nullptr, nullptr},
        {"leftControlsPanel", "QWidget", nullptr, nullptr},
        {"projectControlsPanel", "QWidget", "ControlsPanel", nullptr},
        {"projectControlsHeadPanel", "CategoryFrame", "ControlsHeadPanel", nullptr},
        {"projectControlsOpenCloseButton", "QToolButton", "ControlButton", "OpenClose"},
        {"projectControlsButtonPanel", "QFrame", "ControlsButtonPanel", nullptr},
        {"projectManagementButton", "QToolButton", "ControlButton", "ProjectManagement"},
        {"openProject", "QToolButton", "ControlButton", "OpenProject"},
        {"recentlyOpenedButton", "QToolButton", "ControlButton", "RecentlyOpened"},
        {"projectPropertiesButton", "QToolButton", "ControlButton", "ProjectProperties"},
        {"saveProjectButton", "QToolButton", "ControlButton", "SaveProject"},
        {"closeProjectButton", "QToolButton", "ControlButton", "CloseProject"},
        {"materialsControlsHeadPanel", "CategoryFrame", "ControlsHeadPanel", nullptr},
        {"structureControlsHeadPanel", "CategoryFrame", "ControlsHeadPanel", nullptr},
        {"meshControlsHeadPanel", "CategoryFrame", "ControlsHeadPanel", nullptr},
        {"widgetSpacerLeft", "QWidget", "ControlsHeadPanel", nullptr},
        {"centralPanel", "QWidget", nullptr, nullptr},
        {"viewContainer", "SliceViewContainer", nullptr, nullptr},
        {"widgetBackground", "QWidget", nullptr, nullptr},
        {"backgroundLogoLabel", "QLabel", nullptr, nullptr},
        {"logoLabel", "QLabel", nullptr, nullptr},
    };
    for (const Widget& w : widgets) {
        const QList<QWidget*> found = window.findChildren<QWidget*>(w.name);
        ASSERT_EQ(found.size(), 1) << w.name;
        EXPECT_STREQ(found.first()->metaObject()->className(), w.className) << w.name;
        EXPECT_EQ(found.first()->property("LayoutType").toString(), QString(w.layoutType ? w.layoutType : ""))
            << w.name;
        EXPECT_EQ(found.first()->property("ButtonType").toString(), QString(w.buttonType ? w.buttonType : ""))
            << w.name;
    }
    EXPECT_EQ(window.objectName(), "MainWindow");
    EXPECT_EQ(window.property("LayoutType").toString(), "Background");

    // The ends of each joined button group: -1 means the flag is not set.
    struct Ends {
        const char* name;
        int left, right;
    };
    const Ends ends[] = {{"projectManagementButton", 1, 0}, {"openProject", -1, 0}, {"recentlyOpenedButton", -1, 1},
                         {"projectPropertiesButton", 1, 1}, {"saveProjectButton", 1, -1}, {"closeProjectButton", -1, 1}};
    for (const Ends& e : ends) {
        auto* b = window.findChild<QToolButton*>(e.name);
        ASSERT_TRUE(b) << e.name;
        EXPECT_EQ(b->property("Type").toString(), "ButtonGroup") << e.name;
        const QVariant l = b->property("RoundBorderLeft"), r = b->property("RoundBorderRight");
        EXPECT_EQ(l.isValid() ? int(l.toBool()) : -1, e.left) << e.name;
        EXPECT_EQ(r.isValid() ? int(r.toBool()) : -1, e.right) << e.name;
    }

    // Grid cells of the central widget.
    auto* grid = qobject_cast<QGridLayout*>(layoutNamed(&window, "gridLayout"));
    ASSERT_TRUE(grid);
    struct Cell {
        const char* name;
        int row, column, columnSpan;
    };
    for (const Cell& c : {Cell{"leftControlsPanel", 0, 0, 1}, Cell{"centralPanel", 0, 1, 1},
                          Cell{"statusBarWidget", 1, 0, 3}}) {
        const int index = grid->indexOf(window.findChild<QWidget*>(c.name));
        ASSERT_GE(index, 0) << c.name;
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(column, c.column) << c.name;
        EXPECT_EQ(columnSpan, c.columnSpan) << c.name;
    }
    for (const char* name : {"verticalLayout", "verticalLayout_5", "verticalLayout_9", "verticalLayout_26",
                             "horizontalLayout_6", "horizontalLayout_10", "horizontalLayout_22", "horizontalLayout_30",
                             "horizontalLayout_31", "horizontalLayout_21", "horizontalLayout_5", "horizontalLayout_15"})
        EXPECT_TRUE(layoutNamed(&window, name)) << name;

    // Thirteen actions; the category toggles start checked, the tool toggles not.
    struct Action {
        const char* name;
        bool checkable, checked;
        const char* text;
    };
    const Action actions[] = {
        {"actionToggleProject", true, true, "Expand Project"},
        {"actionToggleDatasets", true, true, "Expand Datasets"},
        {"actionToggleMaterials", true, true, "Expand Materials"},
        {"actionToggleSegmentations", true, true, "Expand Segmentations"},
        {"actionToggleMeshes", true, true, "Expand 3D Models"},
        {"actionToggleAnnotations", true, true, "Expand Annotations"},
        {"actionToggleDatasetTools", true, false, "Dataset"},
        {"actionToggleMaterialTools", true, false, "Material"},
        {"actionToggleSegmentationTools", true, false, "Segmentation"},
        {"actionToggleAnalysisTools", true, false, "Analysis"},
        {"actionToggleAnnotationTools", true, false, "Annotation"},
        {"actionExportMaterialToGeneral", false, false, "Add Material to General Presets"},
        {"actionExportMaterialToModality", false, false, "Add Material to Modality Presets"},
    };
    for (const Action& a : actions) {
        auto* action = window.findChild<QAction*>(a.name, Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(action) << a.name;
        EXPECT_EQ(action->isCheckable(), a.checkable) << a.name;
        EXPECT_EQ(action->isChecked(), a.checked) << a.name;
        EXPECT_EQ(action->text(), a.text) << a.name;
    }
}

TEST(MainWindowForm, AWindowKeepsTheNameItAlreadyHas)
{
    mainwindowtest::app();
    QMainWindow window;
    window.setObjectName("Named");
    MainWindowForm form;
    form.setupUi(&window);
    EXPECT_EQ(window.objectName(), "Named");
    EXPECT_EQ(window.centralWidget(), form.centralwidget);
}

TEST(CategoryFrame, ReleasesWithinOneIntervalCountAsOneClickOrOneDoubleClick)
{
    mainwindowtest::app();
    struct Case {
        QList<Qt::MouseButton> releases;
        int clicks, doubleClicks;
    };
    const Case cases[] = {
        {{Qt::LeftButton}, 1, 0},
        {{Qt::LeftButton, Qt::LeftButton}, 0, 1},
        {{Qt::LeftButton, Qt::LeftButton, Qt::LeftButton}, 0, 1},
        {{Qt::RightButton}, 0, 0},
        {{Qt::RightButton, Qt::LeftButton}, 1, 0},
    };
    for (const Case& c : cases) {
        CategoryFrame frame;
        QSignalSpy clicked(&frame, &CategoryFrame::leftMBClicked);
        QSignalSpy doubleClicked(&frame, &CategoryFrame::leftMBDoubleClicked);
        for (Qt::MouseButton button : c.releases) {
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), button, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&frame, &release);
        }
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        EXPECT_EQ(clicked.count(), c.clicks);
        EXPECT_EQ(doubleClicked.count(), c.doubleClicks);
        EXPECT_EQ(frame.pendingReleases(), 0);
    }
}

TEST(MainWindow, TearsDownBeforeAndAfterLateInit)
{
    mainwindowtest::app();
    {
        MainWindow window;  // never shown: no late initialisation
        EXPECT_FALSE(window.lateInitDone());
        EXPECT_FALSE(window.mainWindowControlsEnabled());
    }
    {
        MainWindow window;
        window.lateInit();
        EXPECT_TRUE(window.mainWindowControlsEnabled());
    }
}
