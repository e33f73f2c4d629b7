// Annotations placed with the mouse while a case is open: a point
// annotation's Apply keeps it in the case and on the slice, and a Cancel
// afterwards takes nothing back; the annotations panel, shown once the
// case holds an annotation, is there beside the case with its list.
#include "FirstUseFrames.h"

#include "annotations/AnnotationControlsPanel.h"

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
}
