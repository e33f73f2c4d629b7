// What was opened is offered again: the project menu's "Recent Files"
// submenu opens under the pointer and lists the file, and the start page's
// "Recently Opened" column holds it.
#include "FirstUseFrames.h"

#include <QDialog>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace firstuse;

namespace {
QMenu* openProjectMenu(MainWindow& w)
{
    krv::MainMenuBar* bar = w.mainMenuBar();
    for (QAction* a : bar->actions())
        if (QString(a->text()).remove(QLatin1Char('&')) == QLatin1String("Project")) {
            const QPoint at = bar->actionGeometry(a).center();
            for (int attempt = 0; attempt < 3; ++attempt) {
                QTest::mouseMove(bar, at);
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
                if (vorl::test::becomesTrue(std::chrono::seconds(2), [] {
                        return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
                    }))
                    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
            }
        }
    return nullptr;
}
}  // namespace

TEST(RecentlyOpened, TheOpenedFileIsInRecentFilesAndOnTheStartPage)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    road::AsTheProgramStarts program;
    Road r;
    const QString file = smallcut::writeSmallVolume(r.dir);
    ASSERT_TRUE(r.open(file));
    MainWindow& w = *r.window;
    r.settle();
    keep(screenOf(w), "recently-opened-window");

    // Project > Recent Files opens on hover and lists the file first.
    QMenu* project = openProjectMenu(w);
    ASSERT_TRUE(project) << "the project menu";
    QAction* recent = entryOf(project, QStringLiteral("Recent Files"));
    ASSERT_TRUE(recent && recent->menu()) << "a Recent Files submenu";
    EXPECT_TRUE(recent->isEnabled());
    const QRect at = project->actionGeometry(recent);
    ASSERT_FALSE(at.isEmpty());
    // A move that comes before the menu is up on a slow display is lost to
    // it: a person moves again, and so does this.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        QTest::mouseMove(project, at.center() - QPoint(10, 0));
        QTest::mouseMove(project, at.center());
        opened = vorl::test::becomesTrue(std::chrono::seconds(2), [&] { return recent->menu()->isVisible(); });
    }
    EXPECT_TRUE(opened) << "the submenu opens under the pointer";
    QStringList listed;
    for (QAction* a : recent->menu()->actions())
        if (a->isVisible())
            listed << a->data().toString();
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(QFileInfo(listed.first()).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    keep(screenOf(w), "recently-opened-menu");
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    firstuse::settle(300);

    // Project > Show Start Center ...: the file under "Recently Opened".
    ASSERT_TRUE(chooseFromMenuBar(w, QStringLiteral("Project"), QStringLiteral("Show Start Center ...")));
    QDialog* start = nullptr;
    ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] {
        for (QDialog* d : w.findChildren<QDialog*>())
            if (d->isVisible() && d->metaObject()->className() == QByteArray("krv::GettingStartedDialog"))
                start = d;
        return start != nullptr;
    }));
    firstuse::settle(300);
    keep(screenOf(w), "recently-opened-start-page");
    QStringList onPage;
    for (QToolButton* b : start->findChildren<QToolButton*>())
        if (b->isVisible() && b->property("RecentFileName").isValid())
            onPage << b->property("RecentFileName").toString();
    ASSERT_FALSE(onPage.isEmpty()) << "the start page lists what was opened";
    EXPECT_EQ(QFileInfo(onPage.first()).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    start->close();
}
