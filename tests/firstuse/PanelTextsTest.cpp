// The texts of the English interface as a user reads them in the tool
// panels the window opens: English, without German words and without the
// misspellings users met.
#include "FirstUseFrames.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace firstuse;

namespace {

// German words of the program's own catalogue and misspellings once shown.
const QRegularExpression wrong(QStringLiteral("\\b(Stufe|Schwelle|Abstand|Winkel|Datensatz|Anzahl|Einstellung\\w*|"
                                              "Abbrechen|Speichern|Datei|Fehler|und|nicht|Measurment\\w*|occured|"
                                              "Seperate\\w*|Lenght|Widht)\\b|[äöüÄÖÜß]"));

QStringList textsOf(QWidget* panel)
{
    QStringList texts;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            texts << box->title();
        texts << w->toolTip();
    }
    texts.removeAll(QString());
    return texts;
}

}  // namespace

TEST(PanelTexts, ToolPanelsSpeakEnglishAndSpellRight)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ASSERT_TRUE(r.open(writeVolume(r.dir), MainWindow::OpenProject | MainWindow::OpenImage));
    // Threshold, region growing, drawing, length, angle, area.
    for (int id : {29, 31, 27, 9, 10, 11}) {
        SCOPED_TRACE(id);
        ToolWidget* panel = r.startTool(id);
        ASSERT_TRUE(panel);
        settle(200);
        const QStringList texts = textsOf(panel);
        EXPECT_FALSE(texts.isEmpty());
        for (const QString& text : texts)
            EXPECT_FALSE(wrong.match(text).hasMatch()) << text.toStdString();
        if (id == 9)
            keep(screenOf(*r.window), "firstuse-texts-length");
        if (panel->cancelButton() && panel->cancelButton()->isEnabled())
            click(panel->cancelButton());
        r.idle();
    }
}

// The tool sections' header buttons: each draws an arrow (not a blank tile)
// that turns as its section opens, and its tooltip says what it does.
TEST(PanelTexts, SectionHeaderButtonsShowAndSayWhatTheyDo)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ASSERT_TRUE(r.open(writeVolume(r.dir), MainWindow::OpenProject | MainWindow::OpenImage));
    settle(300);
    const QImage screen = screenOf(*r.window);
    keep(screen, "firstuse-section-headers");
    int seen = 0;
    for (QToolButton* b : r.window->findChildren<QToolButton*>(QStringLiteral("expandButton"))) {
        if (!b->isVisible())
            continue;
        ++seen;
        SCOPED_TRACE(b->toolTip().toStdString());
        EXPECT_FALSE(b->toolTip().isEmpty());
        EXPECT_NE(b->arrowType(), Qt::NoArrow);
        // Its pixels on the screen: more than one flat colour.
        const QRect at(b->mapTo(r.window.get(), QPoint(0, 0)), b->size());
        const QImage tile = screen.copy(at.adjusted(2, 2, -2, -2));
        QSet<QRgb> colours;
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x)
                colours.insert(tile.pixel(x, y));
        EXPECT_GT(colours.size(), 2) << "a blank tile";
    }
    EXPECT_GT(seen, 0);
}

// The boolean operations' buttons, with a mask chosen: each shows a
// picture of its operation and a label of the panel's font size.
TEST(PanelTexts, BooleanOperationButtonsAreDrawn)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ASSERT_TRUE(r.open(writeVolume(r.dir), MainWindow::OpenProject | MainWindow::OpenImage));
    ToolWidget* panel = r.startTool(29);
    ASSERT_TRUE(panel);
    r.activeTool<ThresholdTool>()->setThreshold(boneLower, boneUpper);
    r.apply(panel, true);
    r.select(1, structures(*r.window, 1).first());
    panel = r.startTool(36);
    ASSERT_TRUE(panel);
    settle(300);
    const QImage screen = screenOf(*r.window);
    keep(screen, "firstuse-boolean");
    int seen = 0;
    for (QToolButton* b : panel->findChildren<QToolButton*>()) {
        if (b->property("Type").toString() != QLatin1String("ButtonGroup") || !b->isVisible())
            continue;
        ++seen;
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_GE(QFontInfo(b->font()).pixelSize(), 11) << "a label too small to read";
        EXPECT_GT(drawnPixels(b->icon(), b->iconSize()), 100) << "a blank picture";
    }
    EXPECT_EQ(seen, 6);
}
