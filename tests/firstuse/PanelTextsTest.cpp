// The texts of the English interface as a user reads them in the tool
// panels the window opens: English, without German words and without the
// misspellings users met.
#include "FirstUseFrames.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QRegularExpression>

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
