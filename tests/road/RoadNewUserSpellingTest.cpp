// The English a new user reads in the dialogs on the road, in the catalogue
// the program starts with: the mesh generation dialog's labels, buttons,
// choices and tooltips, free of German words and of the misspellings users
// met.

#include "RoadNewUserFixture.h"

#include "meshgen/ui/MeshGenerationDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRegularExpression>
#include <QTabWidget>

using namespace road;

namespace {

const QRegularExpression wrong(QStringLiteral(
    "\\b(Stufe|Farbe|Datensatz|Abbrechen|Speichern|Einstellung\\w*|occured|achive\\w*|successfull|automatical|"
    "forthe|Measurment\\w*|Seperat\\w*|Lenght|recieve\\w*|Aarea\\w*|InnerA\\w*)\\b|[äöüÄÖÜß]"));

// Every text a dialog shows or tells, its hidden tab pages included.
QStringList textsOf(QWidget* dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            texts << box->title();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        else if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        texts << w->toolTip();
    }
    texts.removeAll(QString());
    return texts;
}

QStringList misspelt(const QStringList& texts)
{
    QStringList found;
    for (const QString& t : texts)
        if (wrong.match(t).hasMatch())
            found << t;
    return found;
}

}  // namespace

TEST(RoadNewUserSpelling, DialogsOnTheRoadSpellRight)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    AsTheProgramStarts program;
    Road r;
    MainWindow& w = *r.window;
    MainWindowForm& f = *w.form();
    ASSERT_TRUE(r.open(writeVolume(r.dir)));

    // The mesh generation dialog, from the Segmentations panel's button.
    ASSERT_NO_FATAL_FAILURE(maskTheBone(r));
    QStringList meshTexts;
    {
        vorl::test::ModalAnswer answers(20000);
        answers.then([&](QWidget* dialog) {
            ASSERT_TRUE(qobject_cast<MeshGenerationDialog*>(dialog)) << "the mesh dialog";
            meshTexts = textsOf(dialog);
            keep(dialog->grab().toImage(), "n8-mesh-dialog");
            static_cast<QDialog*>(dialog)->reject();
        });
        click(f.structureControlsConvertStructures);
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }));
    }
    EXPECT_GT(meshTexts.size(), 10) << "the mesh dialog's texts";
    EXPECT_EQ(misspelt(meshTexts).join(" | ").toStdString(), "");
}
