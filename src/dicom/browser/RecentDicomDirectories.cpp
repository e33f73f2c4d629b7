/*
 * Keeps a short list of directories without duplicates, stores it as numbered settings and offers
 * it as a menu. The list in memory changes only through add and load, and the settings only
 * through save, so a caller saves after adding and fills the menu again to show the change.
 */
#include "dicom/browser/RecentDicomDirectories.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace krv {

namespace {
const QString group = QStringLiteral("recentDicom");
}

void RecentDicomDirectories::add(const QString& path)
{
    // Removed before it is put in front, so a known path moves up instead of appearing twice.
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (m_paths.size() > maxEntries)
        m_paths.removeLast();
}

void RecentDicomDirectories::load(QSettings& settings)
{
    settings.beginGroup(group);
    m_paths.clear();
    for (int n = 1; n <= maxEntries; ++n) {
        const QString key = QString::number(n);
        if (!settings.contains(key))
            break;
        const QString value = settings.value(key).toString();
        // A skipped value does not end the reading, so later entries move up and get new numbers
        // at the next save.
        if (!value.isEmpty() && QFileInfo::exists(value))
            m_paths << value;
    }
    settings.endGroup();
}

void RecentDicomDirectories::save(QSettings& settings) const
{
    settings.beginGroup(group);
    // Without this, a list that shrank from five entries to three would leave "4" and "5" for the
    // next load.
    settings.remove(QString());
    for (int i = 0; i < m_paths.size() && i < maxEntries; ++i)
        settings.setValue(QString::number(i + 1), m_paths.at(i));
    settings.endGroup();
    settings.sync();
}

void RecentDicomDirectories::fillMenu(QMenu* menu, QAbstractButton* button,
                                      const std::function<void(const QString&)>& choose) const
{
    if (button)
        button->setEnabled(!m_paths.isEmpty());
    menu->clear();
    for (const QString& path : m_paths) {
        QAction* action = menu->addAction(path);
        // Queued: choosing an entry rebuilds this menu, which deletes the
        // action whose signal is still being delivered.
        QObject::connect(
            action, &QAction::triggered, menu, [choose, path]() { choose(path); }, Qt::QueuedConnection);
    }
}

}  // namespace krv
