// The main window's form: the names, kinds and style properties its style
// sheets select by, the category heads' click counting, and teardown.
#include "MainWindowTestApp.h"

#include "widgets/CategoryFrame.h"
#include "mainwindow/MainWindow.h"
#include "annotations/AnnotationControlsPanel.h"
#include "mainwindow/MainWindowForm.h"
#include "structuretrees/TreeWidgetView.h"
#include "widgets/StatusBarWidget.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// The layout of that name below the window, or null.
QLayout* layoutNamed(QWidget* root, const QString& name)
{
    // The search goes through all levels below the root; the first match is returned, and an empty
    // result falls through to null.
    for (QLayout* layout : root->findChildren<QLayout*>(name))
        return layout;
    return nullptr;
}

}  // namespace

TEST(MainWindowForm, NamesKindsAndStyleProperties)
{
    // The application has to exist before the first widget is constructed.
    mainwindowtest::app();
    MainWindow window;
    struct Widget {
        const char* name;
        const char* className;
        // A null here is compared as an empty string further down, which is also what an unset
        // property reads as.
        const char* layoutType;  // null: not set
        const char* buttonType;
    };
    // The project head's open/close button takes the translated word as its style value.
    const Widget widgets[] = {
        {"centralwidget", "QWidget", nullptr, nullptr},
        {"statusBarWidget", "StatusBarWidget", nullptr, nullptr},
        {"leftControlsPanel", "QWidget", nullptr, nullptr},
        {"projectControlsPanel", "QWidget", "ControlsPanel", nullptr},
        {"projectControlsHeadPanel", "CategoryFrame", "ControlsHeadPanel", nullptr},
        {"label_5", "QLabel", nullptr, nullptr},
        {"projectControlsOpenCloseButton", "QToolButton", "ControlButton", "Open/Close"},
        {"projectsPanel", "ProjectScrollTable", "Content2", nullptr},
        {"projectControlsButtonPanel", "QFrame", "ControlsButtonPanel", nullptr},
        {"datasetsControlsPanel", "DatasetsControlsPanel", nullptr, nullptr},
        {"materialsControlPanel", "QWidget", "ControlsPanel", nullptr},
        {"materialsControlsHeadPanel", "CategoryFrame", "ControlsHeadPanel", nullptr},
        {"labelMaterial", "QLabel", nullptr, nullptr},
        {"volumeRendererMaterialsButton", "QToolButton", "ControlButton", "VolumeRenderer"},
        {"MaterialsOpenCloseButton", "QToolButton", "ControlButton", "OpenClose"},
        {"materialsControlsMain", "QFrame", "TreeView", nullptr},
        {"frame_3", "QFrame", nullptr, nullptr},
        {"materialsTreeView", "MaterialItemView", "Content", nullptr},
        {"materialsControlsButtonPanel", "QFrame", "ControlsButtonPanel", nullptr},
        {"annotationControlsPanel", "AnnotationControlsPanel", "ControlsPanel", nullptr},
        {"structureControlsPanel", "QWidget", "ControlsPanel", nullptr},
        {"structureControlsHeadPanel", "CategoryFrame", "ControlsHeadPanel", nullptr},
        {"label_2", "QLabel", nullptr, nullptr},
        {"volumeRendererMasks2DButton", "QToolButton", "ControlButton", "VolumeRenderer"},
        {"volumeRendererMasksButton", "QToolButton", "ControlButton", "VolumeRenderer"},
        {"structureControlsOpenCloseButton", "QToolButton", "ControlButton", "OpenClose"},
        {"structureControlsMain", "QFrame", "TreeView", nullptr},
        {"frame", "QFrame", nullptr, nullptr},
        {"maskTreeView", "TreeWidgetView", "Content", nullptr},
        {"structureControlsButtonPanel", "QFrame", "ControlsButtonPanel", nullptr},
        {"meshControlsPanel", "QWidget", "ControlsPanel", nullptr},
        {"meshControlsHeadPanel", "CategoryFrame", "ControlsHeadPanel", nullptr},
        {"label_6", "QLabel", nullptr, nullptr},
        {"volumeRendererMeshesButton", "QToolButton", "ControlButton", "VolumeRenderer"},
        {"meshControlsOpenCloseButton", "QToolButton", "ControlButton", "OpenClose"},
        {"meshControlsMain", "QFrame", "TreeView", nullptr},
        {"frame_2", "QFrame", nullptr, nullptr},
        {"meshTreeView", "TreeWidgetView", "Content", nullptr},
        {"meshControlsButtonPanel", "QFrame", "ControlsButtonPanel", nullptr},
        {"widgetSpacerLeft", "QWidget", "ControlsHeadPanel", nullptr},
        {"centralPanel", "QWidget", nullptr, nullptr},
        {"viewContainer", "SliceViewContainer", nullptr, nullptr},
        {"widgetBackground", "QWidget", nullptr, nullptr},
        {"backgroundLogoLabel", "QLabel", nullptr, nullptr},
        {"logoLabel", "QLabel", nullptr, nullptr},
    };
    // The annotations panel's own form reuses some names (its title is
    // "label_2" too); it is checked in its own tests.
    QWidget* annotations = window.findChild<QWidget*>("annotationControlsPanel");
    // Each row is looked up by object name across the whole window, then checked for class and the
    // two style properties, since a style sheet selector on any of these stops matching without an
    // error when one changes.
    for (const Widget& w : widgets) {
        QList<QWidget*> found = window.findChildren<QWidget*>(w.name);
        // Removes matches inside the annotations panel, such as its own "label_2", but keeps the
        // panel itself because it has a row in the table.
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](QWidget* f) { return f != annotations && annotations->isAncestorOf(f); }),
                    found.end());
        // Exactly one match is required: none would make first() invalid, and two would leave it
        // open which widget a name refers to.
        ASSERT_EQ(found.size(), 1) << w.name;
        // className gives the most derived class known to the meta-object system, so a row saying
        // QWidget fails for a QFrame even though a QFrame is a QWidget.
        EXPECT_STREQ(found.first()->metaObject()->className(), w.className) << w.name;
        // An unset property gives an invalid QVariant whose string is empty, so a null row accepts
        // both an unset and an empty value.
        EXPECT_EQ(found.first()->property("LayoutType").toString(), QString(w.layoutType ? w.layoutType : ""))
            << w.name;
        EXPECT_EQ(found.first()->property("ButtonType").toString(), QString(w.buttonType ? w.buttonType : ""))
            << w.name;
    }
    // These frames and trees carry a further property, Type, which the table above has no column
    // for.
    for (const char* name : {"frame", "frame_2", "frame_3", "maskTreeView", "meshTreeView", "materialsTreeView"})
        EXPECT_EQ(window.findChild<QWidget*>(name)->property("Type").toString(), "StructureWidget") << name;
    // The left column stacks its categories in this order.
    const QStringList order{"projectControlsPanel", "datasetsControlsPanel", "materialsControlPanel",
                            "annotationControlsPanel", "structureControlsPanel", "meshControlsPanel",
                            "snapshotControlsPanel", "widgetSpacerLeft"};
    QLayout* column = layoutNamed(&window, "verticalLayout_5");
    ASSERT_TRUE(column);
    QStringList stacked;
    // Spacers and nested layouts have no widget and are skipped, so the comparison covers the
    // order of the widgets and not their exact indices.
    for (int i = 0; i < column->count(); ++i)
        if (QWidget* w = column->itemAt(i)->widget())
            stacked << w->objectName();
    EXPECT_EQ(stacked, order);
    EXPECT_EQ(window.objectName(), "MainWindow");
    EXPECT_EQ(window.property("LayoutType").toString(), "Background");

    // Every button of a joined group: its style value, its group layout and
    // its ends (-1: the flag is not set), with the tool tip it shows.
    struct GroupButton {
        const char* name;
        const char* buttonType;
        const char* group;
        // Three states: 1 for true, 0 for false and -1 for never set. openProject, for example,
        // has no left flag and a right flag that is set to false.
        int left, right;
        const char* toolTip;
    };
    const GroupButton buttons[] = {
        {"projectManagementButton", "ProjectManagement", "horizontalLayout_22", 1, 0, "Project Collection ..."},
        {"openProject", "OpenProject", "horizontalLayout_22", -1, 0, "Open Project ..."},
        {"recentlyOpenedButton", "RecentlyOpened", "horizontalLayout_22", -1, 1, "Recent Files"},
        {"projectPropertiesButton", "ProjectProperties", "horizontalLayout_30", 1, 1, "Project Properties ..."},
        {"saveProjectButton", "SaveProject", "horizontalLayout_31", 1, -1, "Save Project"},
        {"closeProjectButton", "CloseProject", "horizontalLayout_31", -1, 1, "Close Project"},
        {"materialsControlsImportMaterial", "MaterialImport", "horizontalLayout_23", 1, 0, "Materials Collection"},
        {"materialsControlsAddMaterialButton", "Material", "horizontalLayout_23", 0, 1, "New"},
        {"materialsControlsDeleteButton", "Delete", "horizontalLayout_23", -1, 1, "Delete Material"},
        {"materialsControlsPropertiesButton", "MaterialProperties", "horizontalLayout_32", 1, 1, "Properties"},
        {"materialControlsConvertStructures", "MaterialConvert", "horizontalLayout_28", 1, 0, "Convert to Segmentation"},
        {"materialControlsExportButton", "MaterialExport", "horizontalLayout_28", 0, 1, "Export to Materials Collection"},
        {"structureControlsAddGroupButton", "Group", "horizontalLayout_2", 1, -1, "New Group"},
        {"structureControlsAddStructButton", "Mask", "horizontalLayout_2", 0, -1, "New"},
        {"structureControlsImportStructures", "Import", "horizontalLayout_2", 0, 1, "Import"},
        {"structureControlsDeleteStructure", "Delete", "horizontalLayout_2", -1, 1, "Delete Segmentation"},
        {"structureControlsProperties", "StructureProperties", "horizontalLayout_35", 1, 1, "Properties"},
        {"structureControlsConvertStructures", "Mesh", "horizontalLayout_4", 1, 0, "Convert to 3D Model"},
        {"structureControlsExportStructures", "Export", "horizontalLayout_4", 0, 1, "Export"},
        {"meshControlsAddGroupButton", "Group", "horizontalLayout_13", 1, 0, "New Group"},
        {"meshControlsImportStructures", "Import", "horizontalLayout_13", 0, 1, "Import"},
        {"meshControlsDeleteMesh", "Delete", "horizontalLayout_13", -1, 0, "Delete 3D Model"},
        {"meshControlsProperties", "MeshProperties", "horizontalLayout_36", 1, 1, "Properties"},
        {"meshControlsConvertStructures", "Voxelize", "horizontalLayout_14", 1, 0, "Convert to Segmentation"},
        {"meshControlsExportStructures", "Export", "horizontalLayout_14", 0, 1, "Export"},
    };
    for (const GroupButton& e : buttons) {
        auto* b = window.findChild<QToolButton*>(e.name);
        // Stops the test here, as the lines below dereference the button.
        ASSERT_TRUE(b) << e.name;
        EXPECT_EQ(b->property("LayoutType").toString(), "ControlButton") << e.name;
        EXPECT_EQ(b->property("ButtonType").toString(), e.buttonType) << e.name;
        EXPECT_EQ(b->property("Type").toString(), "ButtonGroup") << e.name;
        // isValid must be asked before toBool, because an invalid QVariant also converts to false
        // and an unset flag would look like 0.
        const QVariant l = b->property("RoundBorderLeft"), r = b->property("RoundBorderRight");
        EXPECT_EQ(l.isValid() ? int(l.toBool()) : -1, e.left) << e.name;
        EXPECT_EQ(r.isValid() ? int(r.toBool()) : -1, e.right) << e.name;
        // A button the window gives a default action shows that action's texts.
        if (!b->defaultAction()) {
            // The button's own tool tip and empty text are compared only without a default action,
            // since QToolButton takes over the texts of the action it is given.
            EXPECT_EQ(b->toolTip(), e.toolTip) << e.name;
            EXPECT_TRUE(b->text().isEmpty()) << e.name;
        }
        QLayout* group = layoutNamed(&window, e.group);
        ASSERT_TRUE(group) << e.group;
        // indexOf returns -1 for a widget that is not directly in the layout, so this proves
        // membership in the group but not the position within it.
        EXPECT_GE(group->indexOf(b), 0) << e.name << " in " << e.group;
    }
    // The renderer toggles keep their fixed texts and start as the form sets them.
    struct Toggle {
        const char* name;
        const char* text;
        // The state right after construction, before anything in the test has clicked the button.
        bool checked;
        const char* toolTip;
    };
    for (const Toggle& t : {Toggle{"volumeRendererMaterialsButton", "3D", false, "Show Materials"},
                            Toggle{"volumeRendererMasks2DButton", "2D", true, "Show Segmentations in 2D"},
                            Toggle{"volumeRendererMasksButton", "3D", false, "Show Segmentations in 3D"},
                            Toggle{"volumeRendererMeshesButton", "3D", true, "Show 3D Models"}}) {
        auto* b = window.findChild<QToolButton*>(t.name);
        ASSERT_TRUE(b) << t.name;
        EXPECT_EQ(b->text(), t.text) << t.name;
        EXPECT_TRUE(b->isCheckable()) << t.name;
        EXPECT_EQ(b->isChecked(), t.checked) << t.name;
        EXPECT_EQ(b->toolTip(), t.toolTip) << t.name;
    }
    // The window keeps the three delete buttons hidden, and each structure tree knows its category.
    for (const char* name : {"structureControlsDeleteStructure", "meshControlsDeleteMesh", "materialsControlsDeleteButton"})
        EXPECT_TRUE(window.findChild<QWidget*>(name)->isHidden()) << name;
    // The two structure trees share one class, so the category number is what tells the
    // segmentation tree (1) from the model tree (2).
    EXPECT_EQ(window.form()->maskTreeView->category(), 1);
    EXPECT_EQ(window.form()->meshTreeView->category(), 2);
    EXPECT_EQ(window.form()->label_2->text(), "Segmentations");
    EXPECT_EQ(window.form()->label_6->text(), "3D Models");

    // Grid cells of the central widget.
    auto* grid = qobject_cast<QGridLayout*>(layoutNamed(&window, "gridLayout"));
    // The cast gives null both for a missing layout and for one that is not a grid, so this
    // assertion covers either.
    ASSERT_TRUE(grid);
    struct Cell {
        const char* name;
        // The row span is read below because getItemPosition needs a place for it, but it is not
        // compared.
        int row, column, columnSpan;
    };
    // The status bar spans three columns from column 0, so it reaches under the left panel, the
    // central panel and one column more.
    for (const Cell& c : {Cell{"leftControlsPanel", 0, 0, 1}, Cell{"centralPanel", 0, 1, 1},
                          Cell{"statusBarWidget", 1, 0, 3}}) {
        const int index = grid->indexOf(window.findChild<QWidget*>(c.name));
        // getItemPosition fills its outputs only for a valid index; going on with -1 would compare
        // uninitialised numbers.
        ASSERT_GE(index, 0) << c.name;
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(column, c.column) << c.name;
        EXPECT_EQ(columnSpan, c.columnSpan) << c.name;
    }
    // 34 named layouts, each given once.
    QStringList layouts{"gridLayout", "verticalLayout", "horizontalLayout"};
    // The names are built from their numbers: 3 plain ones, 12 vertical and 19 horizontal make 34.
    // A layout added to the form needs its number here and a new total below.
    for (int n : {4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 26})
        layouts << QString("verticalLayout_%1").arg(n);
    for (int n : {2, 4, 5, 6, 10, 11, 13, 14, 15, 21, 22, 23, 24, 28, 30, 31, 32, 35, 36})
        layouts << QString("horizontalLayout_%1").arg(n);
    EXPECT_EQ(layouts.size(), 34);
    // The right side bar is no part of the form: count in the form's own panels.
    const MainWindowForm* form = window.form();
    // The datasets and annotations panels are forms of their own with their
    // own layout names.
    auto formLayouts = [&](QWidget* root, const QString& name) {
        int n = 0;
        for (QLayout* layout : root->findChildren<QLayout*>(name)) {
            // A layout counts as the form's own if the widget it belongs to is neither one of the
            // two panels nor inside one. parentWidget also works for a nested layout, as it climbs
            // to the widget that holds the outermost one.
            bool own = true;
            for (QWidget* panel : {static_cast<QWidget*>(form->datasetsControlsPanel),
                                   static_cast<QWidget*>(form->annotationControlsPanel)})
                own = own && !panel->isAncestorOf(layout->parentWidget()) && layout->parentWidget() != panel;
            // The bool adds 1 or 0.
            n += own;
        }
        return n;
    };
    for (const QString& name : layouts) {
        // Three places are summed: below the left panel, below the central panel, and the central
        // widget's own layout, which lies outside both. For "gridLayout" that is 0 + 0 + 1; a name
        // used twice would give 2 and fail.
        const int count = formLayouts(form->leftControlsPanel, name) + formLayouts(form->centralPanel, name)
                          + (form->centralwidget->layout()->objectName() == name);
        EXPECT_EQ(count, 1) << qPrintable(name);
    }

    // Thirteen actions; the category toggles start checked, the tool toggles not.
    struct Action {
        const char* name;
        bool checkable, checked;
        const char* text;
    };
    // Six category toggles, five tool toggles and two plain actions. The plain ones cannot be
    // checked, so their checked state is expected to be false.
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
        // Limited to direct children: an action of the same name owned by a panel or another
        // object is not accepted.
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
    // A plain QMainWindow is enough for the form. In contrast to the first test, where the name
    // ends up as "MainWindow", a name set beforehand must survive.
    form.setupUi(&window);
    EXPECT_EQ(window.objectName(), "Named");
    // The form must also install its central widget in the window, not merely create it.
    EXPECT_EQ(window.centralWidget(), form.centralwidget);
}

TEST(CategoryFrame, ReleasesWithinOneIntervalCountAsOneClickOrOneDoubleClick)
{
    mainwindowtest::app();
    struct Case {
        // Buttons in the order they are released; no press events are sent, so the result has to
        // come from releases alone.
        QList<Qt::MouseButton> releases;
        int clicks, doubleClicks;
    };
    // Three quick left releases still make one double click with no click left over, and a right
    // release neither counts nor spoils a left one that follows it.
    const Case cases[] = {
        {{Qt::LeftButton}, 1, 0},
        {{Qt::LeftButton, Qt::LeftButton}, 0, 1},
        {{Qt::LeftButton, Qt::LeftButton, Qt::LeftButton}, 0, 1},
        {{Qt::RightButton}, 0, 0},
        {{Qt::RightButton, Qt::LeftButton}, 1, 0},
    };
    for (const Case& c : cases) {
        // A new frame for each case, so that no pending release or running interval carries over.
        CategoryFrame frame;
        QSignalSpy clicked(&frame, &CategoryFrame::leftMBClicked);
        QSignalSpy doubleClicked(&frame, &CategoryFrame::leftMBDoubleClicked);
        for (Qt::MouseButton button : c.releases) {
            // The button released is the first button argument; the second, the buttons still
            // held, is none, as after a real single-button release.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), button, Qt::NoButton, Qt::NoModifier);
            // sendEvent delivers synchronously, so the releases of a case follow each other
            // without the event loop running in between.
            QApplication::sendEvent(&frame, &release);
        }
        // A single click can be told from a double one only when the interval has passed. qWait
        // keeps the event loop running meanwhile, and the extra 50 ms leave room for a late timer.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        EXPECT_EQ(clicked.count(), c.clicks);
        EXPECT_EQ(doubleClicked.count(), c.doubleClicks);
        // The counter must be back at zero, or the next click on the same frame would be taken for
        // part of this one.
        EXPECT_EQ(frame.pendingReleases(), 0);
    }
}

TEST(MainWindow, TearsDownBeforeAndAfterLateInit)
{
    mainwindowtest::app();
    {
        MainWindow window;  // never shown: no late initialisation
        EXPECT_FALSE(window.lateInitDone());
        // The controls stay disabled until late initialisation, in contrast to the second block.
        EXPECT_FALSE(window.mainWindowControlsEnabled());
    }
    {
        MainWindow window;
        // Called directly, so the state after late initialisation is reached without showing the
        // window. The end of each block runs the destructor, which is the actual subject of the
        // test.
        window.lateInit();
        EXPECT_TRUE(window.mainWindowControlsEnabled());
    }
}

TEST(MainWindowForm, TheLeftColumnIsAlways290PixelsWide)
{
    mainwindowtest::app();
    MainWindow window;
    // Sizes from small to large: a column that took a share of the extra width would pass at one
    // size at most.
    for (QSize size : {QSize(1000, 700), QSize(1600, 900), QSize(2400, 1300)}) {
        window.resize(size);
        // The window is never shown, so the layout is activated by hand instead of waiting for
        // events to do it.
        window.form()->centralwidget->layout()->activate();
        EXPECT_EQ(window.form()->leftControlsPanel->width(), 290) << size.width();
        // The minimum height is read instead of the height, so this does not depend on the
        // window's size.
        EXPECT_GE(window.form()->statusBarWidget->minimumHeight(), 25);
    }
}

TEST(MainWindowForm, StyleSheetsReachExactlyTheButtonsTheTablesName)
{
    mainwindowtest::app();
    MainWindow window;
    // A rule per selector paints a distinct colour; the polished palette shows which rule reached a button.
    window.setStyleSheet("QToolButton[RoundBorderLeft=true] { background-color: rgb(1, 2, 3); }"
                         "QToolButton[ButtonType=\"Voxelize\"] { color: rgb(4, 5, 6); }");
    // The totals guard against an empty pass: if no button carried the property, the comparisons
    // in the loop would still agree.
    int rounded = 0, voxelize = 0;
    // Takes in buttons from the entire window, including the tool bar and panels that have forms
    // of their own.
    for (QToolButton* b : window.findChildren<QToolButton*>()) {
        // A style sheet takes effect when a widget is polished, which normally happens on its
        // first show. Without this call the palette could still hold the unstyled colours.
        b->ensurePolished();
        // An unset flag reads as false, which agrees with the selector, as that does not match a
        // missing property either.
        const bool left = b->property("RoundBorderLeft").toBool();
        const bool isVoxelize = b->property("ButtonType").toString() == "Voxelize";
        // Compares two truths, so it fails both when a marked button misses the colour and when an
        // unmarked one gets it.
        EXPECT_EQ(b->palette().color(QPalette::Button) == QColor(1, 2, 3), left) << qPrintable(b->objectName());
        EXPECT_EQ(b->palette().color(QPalette::ButtonText) == QColor(4, 5, 6), isVoxelize) << qPrintable(b->objectName());
        // Twelve of these are the rows with left = 1 in the group table of the first test; a new
        // group anywhere in the window raises the sum.
        rounded += left;
        voxelize += isVoxelize;
    }
    // The form's twelve, the first button of each of the top tool bar's nine
    // groups, the datasets panel's DICOM collection, properties and export,
    // the annotations panel's new group, properties and export, and the
    // snapshot panel's create, animate, play and export.
    EXPECT_EQ(rounded, 12 + 9 + 3 + 3 + 4);
    // The one button with this value is meshControlsConvertStructures.
    EXPECT_EQ(voxelize, 1);
}
