// The square buttons a new user meets in the side columns, under the
// program's own style sheet as the program starts with it: each draws a
// picture, an arrow or its text (never a blank tile) and says in its
// tooltip what it does; a panel header's button shows whether its panel is
// open. The drawing tool's mode buttons show their pictures too.

#include "RoadNewUserFixture.h"

#include "snapshots/DescriptionWidget.h"

#include <QStyle>

using namespace road;

namespace {


// Pixels of a button's inside, as the screen shows it, that stand out from
// its most common colour: a picture, an arrow or a text, not a plain tile.
int drawnOnScreen(const QImage& screen, QWidget* window, QWidget* button)
{
    const QRect at(button->mapTo(window, QPoint(0, 0)), button->size());
    const QImage tile = screen.copy(at.adjusted(3, 3, -3, -3));
    QHash<QRgb, int> counts;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            ++counts[tile.pixel(x, y)];
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), common = it.key();
    int n = 0;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            n += colourDistance(tile.pixel(x, y), common) > 60;
    return n;
}

std::string describe(QToolButton* b)
{
    return (b->objectName() + " [" + b->property("ButtonType").toString() + "] \"" + b->toolTip() + "\"").toStdString();
}

}  // namespace

TEST(RoadNewUserButtons, SideColumnButtonsAreDrawnAndSayWhatTheyDo)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    AsTheProgramStarts program;
    Road r;
    MainWindow& w = *r.window;
    MainWindowForm& f = *w.form();
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    // A mask, so that the Segmentations panel and its buttons show.
    ASSERT_NO_FATAL_FAILURE(maskTheBone(r));
    r.settle(300);
    QImage screen = screenOf(&w).toImage().convertToFormat(QImage::Format_RGB32);
    keep(screen, "n5-side-buttons");

    QList<QToolButton*> buttons = f.leftControlsPanel->findChildren<QToolButton*>();
    if (auto* information = w.findChild<krv::DescriptionWidget*>())
        buttons << information->findChildren<QToolButton*>();
    int seen = 0, headers = 0;
    for (QToolButton* b : buttons) {
        if (!b->isVisible() || b->width() < 12 || b->height() < 12)
            continue;
        ++seen;
        SCOPED_TRACE(describe(b));
        EXPECT_FALSE(b->toolTip().trimmed().isEmpty()) << "says nothing of what it does";
        EXPECT_GT(drawnOnScreen(screen, &w, b), 10) << "a blank tile";
        if (b->property("ButtonType").toString() == QLatin1String("OpenClose")) {
            ++headers;
            EXPECT_NE(b->arrowType(), Qt::NoArrow);
        }
    }
    EXPECT_GE(seen, 15) << "the column's buttons";
    EXPECT_GE(headers, 5) << "the panel headers' buttons";

    // The Segmentations header's button closes its panel and then says it
    // opens it; its arrow turns with it.
    QToolButton* openClose = f.structureControlsOpenCloseButton;
    const QString openTip = openClose->toolTip();
    const Qt::ArrowType openArrow = openClose->arrowType();
    click(openClose);
    EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return !f.maskTreeView->isVisible(); }))
        << "the panel closed";
    EXPECT_NE(openClose->arrowType(), openArrow);
    EXPECT_NE(openClose->toolTip(), openTip);
    EXPECT_TRUE(openClose->toolTip().contains(QLatin1String("Segmentations"))) << openClose->toolTip().toStdString();
    QTest::qWait(200);
    screen = screenOf(&w).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(drawnOnScreen(screen, &w, openClose), 10) << "the closed panel's arrow";
    click(openClose);
    EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return f.maskTreeView->isVisible(); }))
        << "the panel opened again";
    EXPECT_EQ(openClose->toolTip(), openTip);

    // The drawing tool's mode buttons: their pictures come from the style
    // sheet.
    ToolWidget* panel = r.startTool(27);
    ASSERT_TRUE(panel);
    r.settle(300);
    screen = screenOf(&w).toImage().convertToFormat(QImage::Format_RGB32);
    keep(screen, "n5-drawing-tool");
    int modes = 0;
    for (QToolButton* b : panel->findChildren<QToolButton*>()) {
        if (b->property("LayoutType").toString() != QLatin1String("ParamWidButton") || !b->isVisible())
            continue;
        ++modes;
        SCOPED_TRACE(b->property("Name").toString().toStdString());
        EXPECT_FALSE(b->toolTip().isEmpty());
        EXPECT_GT(drawnOnScreen(screen, &w, b), 30) << "a blank tile";
    }
    EXPECT_GE(modes, 5) << "outline, corrected outline, brush, eraser and clear slice";
    r.closeTool();
}
