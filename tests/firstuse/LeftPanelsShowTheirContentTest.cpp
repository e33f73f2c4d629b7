// Opening a file fills the left panels: opened with Project > Open ..., and
// as the command line opens it (a volume with a mask to import), every panel
// the window shows on the left draws its title and what it holds, read from
// the screen, not a bar of one grey; the datasets list shows the file's row.
#include "FirstUseFrames.h"

#include <QAbstractItemView>
#include <QMap>

#include "support/ModalAnswer.h"

#include <gtest/gtest.h>

using namespace firstuse;

namespace {

// The small scene's bone (300 HU and more) as a mask on its grid.
QString writeSmallBoneMask(const QDir& dir)
{
    using namespace smallcut;
    QByteArray v(size * size * size, '\0');
    char* at = v.data();
    for (int z = 0; z < size; ++z)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                *at++ = ctValue(x + cut, y + cut, z + cut) >= 300 ? 1 : 0;
    mainwindowtest::writeFile(dir.filePath("bone.raw"), v);
    writeSmallHeader(dir, QStringLiteral("bone"), "MET_UCHAR");
    return dir.filePath("bone.mhd");
}

// Pixels of the picture unlike its most frequent colour (the panel's grey).
int drawnOnGrey(const QImage& image)
{
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += colourDistance(image.pixel(x, y), ground) > 80;
    return drawn;
}

// Every panel shown on the left draws something on its grey, the panel
// column is usable, and the datasets list shows a row of the file.
void expectLeftPanelsFilled(MainWindow& w, const char* how, const QStringList& expectedPanels)
{
    SCOPED_TRACE(how);
    QWidget* left = w.form()->leftControlsPanel;
    ASSERT_TRUE(left && left->isVisible());
    EXPECT_TRUE(left->isEnabled()) << "the panels are not left greyed out";
    QStringList shown;
    for (QWidget* panel : left->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!panel->isVisible() || panel->height() < 10)
            continue;
        shown << panel->objectName();
        const QImage picture = onScreen(panel);
        // A title alone ("Snapshots") draws some hundred pixels.
        EXPECT_GT(drawnOnGrey(picture), 100) << panel->objectName().toStdString() << " is a bar of one grey";
    }
    for (const QString& name : expectedPanels)
        EXPECT_TRUE(shown.contains(name)) << name.toStdString() << " is shown; shown: "
                                          << shown.join(QLatin1Char(' ')).toStdString();

    QWidget* datasets = left->findChild<QWidget*>(QStringLiteral("datasetsControlsPanel"));
    ASSERT_TRUE(datasets);
    auto* list = datasets->findChild<QAbstractItemView*>();
    ASSERT_TRUE(list && list->isVisible()) << "the datasets list";
    ASSERT_TRUE(list->model());
    ASSERT_GE(list->model()->rowCount(), 1);
    const QModelIndex first = list->model()->index(0, 0);
    EXPECT_TRUE(first.data().toString().contains(QLatin1String("small"))) << first.data().toString().toStdString();
    QRect row = list->visualRect(first);
    row.setLeft(0);
    row.setRight(list->viewport()->width() - 1);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_GT(drawnOnGrey(onScreen(list->viewport()).copy(row)), 40) << "the file's row is drawn";
}

}  // namespace

TEST(LeftPanelsShowTheirContent, AfterProjectOpenAndTheCommandLine)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    road::AsTheProgramStarts program;
    Road r;
    const QString volume = smallcut::writeSmallVolume(r.dir);
    const QString mask = writeSmallBoneMask(r.dir);
    const QStringList always{"projectControlsPanel", "datasetsControlsPanel"};

    ASSERT_TRUE(r.open(volume));
    r.settle();
    keep(screenOf(*r.window), "left-panels-project-open");
    expectLeftPanelsFilled(*r.window, "Project > Open ...", always);

    // As the program starts with a file and a mask on its command line: the
    // file opened for every kind, the mask imported under its offered name.
    r.window.reset();
    r.makeWindow();
    MainWindow& w = *r.window;
    QSignalSpy filled(&w, &MainWindow::windowFilled);
    vorl::test::ModalAnswer answers(60000);
    answers.click(QDialogButtonBox::Ok);
    w.openFile(QStringList{volume}, MainWindow::OpenProject | MainWindow::OpenImage | MainWindow::OpenMesh);
    w.setMasksToImport({mask});
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }, 180000));
    ASSERT_TRUE(r.idle());
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }, 20000)) << "the mask's name question";
    ASSERT_TRUE(r.idle());
    r.settle();
    keep(screenOf(w), "left-panels-command-line");
    expectLeftPanelsFilled(w, "command line", always + QStringList{"structureControlsPanel"});
}
