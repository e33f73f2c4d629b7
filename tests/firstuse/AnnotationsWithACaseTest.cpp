// Annotations placed with the mouse while a case is open: a point
// annotation's Apply keeps it in the case and on the slice, and a Cancel
// afterwards takes nothing back; the annotations panel, shown once the
// case holds an annotation, is there beside the case with its list.
#include "FirstUseFrames.h"

#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "mainwindow/ProjectMenu.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace firstuse;

TEST(AnnotationsWithACase, APointKeptByApplyStaysAfterCancelAndThePanelIsShown)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    MainWindow& w = *r.window;
    QWidget* widget = w.viewContainer()->renderWidget();
    ToolWidget* panel = r.startTool(22);
    ASSERT_TRUE(panel);
    r.settle();
    const QImage before = r.axialFrame();
    // The point of interest on the first blob, its text beside it.
    const std::array<double, 2> at[] = {{double(seed[0]), double(seed[1])}, {seed[0] + 30.0, seed[1] - 30.0}};
    for (const auto& v : at) {
        const QPoint p = r.axialWidgetPoint(v[0], v[1], slice);
        QTest::mouseMove(widget, p);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::ShiftModifier, p);
        QTest::qWait(150);
    }
    auto* text = panel->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(text);
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("Blob"));
    r.settle();
    keep(screenOf(w), "firstuse-point-placed");

    auto* apply = panel->findChild<QPushButton*>(QStringLiteral("pushButtonApply"));
    ASSERT_TRUE(apply && apply->isEnabled()) << "Apply is offered once both points are placed";
    // Apply asks for the group the point goes to; its Ok keeps it.
    r.apply(panel, true);
    r.settle();
    QList<AnnotationsData> kept = annotations(w);
    ASSERT_EQ(kept.size(), 1) << "Apply keeps the point";
    EXPECT_EQ(kept.first().type, Point);
    EXPECT_EQ(kept.first().text, QStringLiteral("Blob"));

    // Cancel takes nothing back: Apply closes the tool, so it is opened
    // again and cancelled.
    if (!w.tools()->activeTool())
        panel = r.startTool(22);
    ASSERT_TRUE(panel);
    auto* cancel = panel->findChild<QPushButton*>(QStringLiteral("pushButtonCancel"));
    ASSERT_TRUE(cancel);
    click(cancel);
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return !w.tools()->activeTool(); })) << "Cancel closes the tool";
    r.settle();
    EXPECT_EQ(annotations(w).size(), 1) << "Cancel removed the applied point";
    const QImage shown = r.axialFrame();
    keep(screenOf(w), "firstuse-point-applied");
    const QPoint p = r.axialPixel(seed[0], seed[1], slice);
    EXPECT_GT(changedPixels(before, shown, QRect(p, QSize(1, 1)).adjusted(-8, -8, 8, 8)), 4)
        << "the kept point is not drawn on the slice";

    // The annotations panel with the case open, now that it holds one.
    AnnotationControlsPanel* annotationsPanel = w.form()->annotationControlsPanel;
    ASSERT_TRUE(annotationsPanel);
    EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return annotationsPanel->isVisible(); }))
        << "the annotations panel is hidden while a case is open";
    // Opened by its header's button, it lists the point and offers the
    // annotation file's import and export.
    QWidget* list = annotationsPanel->treeWidget();
    if (!list->isVisible())
        click(annotationsPanel->openCloseButton());
    EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return list->isVisible(); }));
    EXPECT_EQ(annotationsPanel->treeWidget()->topLevelItemCount(), 1);
    for (const char* name : {"toolButtonImport", "toolButtonExport"}) {
        auto* b = annotationsPanel->findChild<QToolButton*>(QLatin1String(name));
        EXPECT_TRUE(b && b->isVisible()) << name;
    }
    keep(screenOf(w), "firstuse-annotations-panel");
}

// The menus of the menu bar open on a click on their titles, before the
// picture annotation tool is started and while it is active; only the
// project's own menu waits for the tool to end.
TEST(AnnotationsWithACase, MenusOpenWhileThePictureToolIsActive)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    MainWindow& w = *r.window;
    krv::MainMenuBar* bar = w.mainMenuBar();
    ASSERT_TRUE(bar);
    QAction* project = bar->projectMenu()->menuAction();
    const auto menusOpen = [&](const char* step, const char* shot, bool withProject) {
        int titles = 0;
        for (QAction* title : bar->actions()) {
            if (!title->isVisible() || !title->menu() || (title == project && !withProject))
                continue;
            ++titles;
            const QPoint at = bar->actionGeometry(title).center();
            bool opened = false;
            // A bare X server now and then closes a fresh menu on a focus
            // change: a person clicks the title again, and so does this.
            for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
                QTest::mouseMove(bar, at);
                clickWidget(bar, at);
                opened = vorl::test::becomesTrue(std::chrono::seconds(2), [&] {
                    return QApplication::activePopupWidget() == title->menu() && title->menu()->isVisible();
                });
                if (opened && titles == 1) {  // the whole screen: the menu is a window of its own
                    QTest::qWait(300);
                    keep(w.screen()->grabWindow(0).toImage(), shot);
                }
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->close();
                QTest::qWait(100);
            }
            EXPECT_TRUE(opened) << step << ": the menu "
                                << QString(title->text()).remove(QLatin1Char('&')).toStdString() << " did not open";
        }
        EXPECT_GE(titles, 4) << step;
    };
    menusOpen("no tool", "firstuse-menu-without-tool", true);
    ASSERT_TRUE(r.startTool(25));
    r.settle();
    menusOpen("picture tool", "firstuse-menu-with-picture-tool", false);
    EXPECT_FALSE(project->isEnabled()) << "the project's menu is open to edits while a tool works";
    EXPECT_TRUE(w.tools()->activeTool()) << "the picture tool stays active";
    r.closeTool();
    EXPECT_TRUE(project->isEnabled()) << "the project's menu comes back with the tool closed";
}
