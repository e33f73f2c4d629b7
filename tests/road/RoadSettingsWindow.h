// The Settings window opened from the window's menu, its pages shown by a
// click in its list, and a settings folder applied as the program applies
// the one its -c option names.
#pragma once

#include "RoadTyping.h"

#include "settingsui/SettingsWindow.h"

#include <QListView>
#include <QNetworkProxy>
#include <QSettings>

#include <functional>

namespace road {

// The settings folder named on the command line, applied as the program's
// start applies it (QSettings' user folder of the default format).
inline void applySettingsFolder(const QString& folder)
{
    QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, folder);
}

// A proxy the test's Network page applied goes with the test.
struct NoProxyAfterwards {
    ~NoProxyAfterwards() { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }
};

// Settings > Settings ..., `work` run on the window once it shows, then OK
// (or Cancel) clicked. False when the window did not open and close.
inline bool inSettingsWindow(MainWindow& window, const std::function<void(krv::settings::SettingsWindow&)>& work,
                             bool ok = true)
{
    vorl::test::ModalAnswer answers(60000);
    bool done = false;
    answers.then([&](QWidget* modal) {
        QTimer::singleShot(0, modal, [&, modal] {
            auto* settings = dynamic_cast<krv::settings::SettingsWindow*>(modal);
            done = true;
            if (!settings) {
                ADD_FAILURE() << "the settings window opened, not " << modal->metaObject()->className();
                vorl::test::ModalAnswer::forceClose(modal);
                return;
            }
            work(*settings);
            click(settings->buttons()->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
            // A failed step of `work` must still close the window.
            if (settings->isVisible())
                vorl::test::ModalAnswer::forceClose(settings);
        });
    });
    if (!chooseFromMenuBar(window, QStringLiteral("Settings"), QStringLiteral("Settings ...")))
        return false;
    return mainwindowtest::waitFor([&] { return done && !QApplication::activeModalWidget(); }, 90000);
}

// A click on the page's title in the window's list; the page then shows.
template <class Page>
Page* showPage(krv::settings::SettingsWindow& window, const QString& title)
{
    QListView* list = window.pageList();
    QModelIndex row;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        if (list->model()->index(i, 0).data().toString() == title)
            row = list->model()->index(i, 0);
    EXPECT_TRUE(row.isValid()) << "a page " << title.toStdString() << " in the list";
    if (!row.isValid())
        return nullptr;
    clickRow(list, row);
    Page* page = window.findPage<Page>();
    EXPECT_TRUE(page && page->isVisible()) << "the page " << title.toStdString() << " shows";
    return page && page->isVisible() ? page : nullptr;
}

}  // namespace road
