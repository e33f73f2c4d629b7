/*
 * Turns preset entries into menu actions and keeps each action beside its entry in m_entries.
 * Profile changes and retranslation walk that list and adjust the actions in place, so the menu is
 * not rebuilt.
 */
#include "mainwindow/WindowLevelSubmenu.h"

#include <QAction>

WindowLevelSubmenu::WindowLevelSubmenu(QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("windowLevelMenu"));
    retranslate();
}

void WindowLevelSubmenu::addWindowLevelEntries(const QList<krv::WindowLevelEntry>& entries)
{
    // The first group gets no separator, since nothing stands above it.
    if (!m_entries.isEmpty())
        addSeparator();
    for (const krv::WindowLevelEntry& entry : entries) {
        QAction* action = addAction(entry.text ? entry.text() : QString());
        action->setShortcut(entry.shortcut);
        // The shortcut works wherever the window has the focus, menu open or not.
        action->setShortcutContext(Qt::ApplicationShortcut);
        // The menu is the context object, so the connection ends when the menu is destroyed.
        if (entry.action)
            connect(action, &QAction::triggered, this, entry.action);
        // An entry that names no profile shows in all of them; m_profile makes groups added after
        // setProfile come out right.
        action->setVisible(entry.profiles.isEmpty() || entry.profiles.contains(m_profile));
        m_entries.append({action, entry});
    }
}

void WindowLevelSubmenu::setProfile(int profileId)
{
    m_profile = profileId;
    for (const auto& [action, entry] : m_entries)
        action->setVisible(entry.profiles.isEmpty() || entry.profiles.contains(profileId));
}

void WindowLevelSubmenu::retranslate()
{
    setTitle(tr("Window/Level"));
    for (const auto& [action, entry] : m_entries)
        if (entry.text)
            action->setText(entry.text());
}

#include "moc_WindowLevelSubmenu.cpp"
