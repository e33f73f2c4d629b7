// A length measured with the mouse over a coloured mask: after Apply, and
// with the tool closed, its line and label stay on the slice, to be seen
// over the mask; the annotations panel lists it.
#include "FirstUseFrames.h"

#include "annotations/AnnotationsTreeWidget.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace firstuse;

TEST(MeasurementsStay, ALengthOverAMaskStaysVisibleAndListed)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ASSERT_TRUE(r.open(writeVolume(r.dir), MainWindow::OpenProject | MainWindow::OpenImage));
    MainWindow& w = *r.window;
    // A mask over the bone, shown in its colour.
    ToolWidget* panel = r.startTool(29);
    auto* threshold = r.activeTool<ThresholdTool>();
    ASSERT_TRUE(threshold && panel);
    threshold->setThreshold(boneLower, boneUpper);
    r.apply(panel, true);
    r.settle();
    const QImage masked = shownFrame(w, r.axial()->renderer());

    // A length across the first blob: two Shift clicks on the axial slice.
    panel = r.startTool(9);
    ASSERT_TRUE(panel);
    QWidget* widget = w.viewContainer()->renderWidget();
    const QPoint from = r.axialWidgetPoint(seed[0] - 25, seed[1], slice);
    const QPoint to = r.axialWidgetPoint(seed[0] + 25, seed[1], slice);
    for (const QPoint& p : {from, to}) {
        QTest::mouseMove(widget, p);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::ShiftModifier, p);
        r.settle(200);
    }
    r.settle();
    keep(screenOf(w), "firstuse-length-drawn");
    r.apply(panel, true);
    w.tools()->closeActiveTool();
    r.settle();
    const QImage shown = shownFrame(w, r.axial()->renderer());
    keep(screenOf(w), "firstuse-length-applied");
    const QPoint a = r.axialPixel(seed[0] - 25, seed[1], slice), b = r.axialPixel(seed[0] + 25, seed[1], slice);
    // Along the line, over the bright mask, a dark rim sets the line apart
    // from a mask of a colour near its own.
    int standOut = 0, samples = 0;
    for (int x = a.x() + 12; x <= b.x() - 12; x += 2) {
        bool rim = false;
        for (int dy = -3; dy <= 3; ++dy)
            rim = rim || (qGray(shown.pixel(x, a.y() + dy)) < 90 && qGray(masked.pixel(x, a.y() + dy)) > 170);
        standOut += rim;
        ++samples;
    }
    EXPECT_GT(standOut, samples * 3 / 4) << "the line is not to be seen over the mask";
    EXPECT_GT(changedPixels(masked, shown, QRect(a, b).normalized().adjusted(-5, -40, 5, 40)), 150)
        << "the line and its label";

    // Listed in the annotations panel.
    ASSERT_EQ(annotations(w).size(), 1);
    int rows = 0;
    for (auto* tree : w.form()->annotationControlsPanel->findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            for (int c = 0; c < tree->columnCount(); ++c)
                rows += (*it)->text(c).startsWith(QLatin1String("Length"));
    EXPECT_GE(rows, 1) << "the length is not listed";

    // The statistics table of the measurements has its button on the
    // window; it opens for a group of annotations chosen in the panel.
    bool offered = false;
    for (QToolButton* b : w.findChildren<QToolButton*>())
        offered = offered || (b->property("Tool").isValid() && b->property("Tool").toInt() == 20);
    EXPECT_TRUE(offered) << "no button opens the measurement statistics";
}
