/*
 * Keeps a list of element names per reason and works out the blocked state from those lists on
 * demand, so there is no separate flag to keep in step. setBlocked, isBlocked and blockedFor hold
 * m_mutex for their whole run, while isBlockedLocked relies on its caller holding it.
 */
#include "mainwindow/WindowBlockingRegistry.h"

#include <QMutexLocker>

bool WindowBlockingRegistry::setBlocked(int reason, const QString& element, bool blocked)
{
    QMutexLocker lock(&m_mutex);
    // Compared with the state after the change under the same lock: lifting ToolInUse while Tools
    // still lists the element returns false.
    const bool before = isBlockedLocked(element);
    QStringList& elements = m_blocked[reason];
    if (blocked) {
        if (!elements.contains(element))
            elements << element;
    } else {
        elements.removeAll(element);
        // The lookup above inserts an empty list even for a lift, so it is taken out again; the
        // reference elements is invalid after that.
        if (elements.isEmpty())
            m_blocked.remove(reason);
    }
    return before != isBlockedLocked(element);
}

bool WindowBlockingRegistry::isBlocked(const QString& element) const
{
    QMutexLocker lock(&m_mutex);
    return isBlockedLocked(element);
}

bool WindowBlockingRegistry::isBlockedLocked(const QString& element) const
{
    // QMutex is not recursive, so setBlocked has to come here and not through isBlocked, which
    // would deadlock.
    for (const QStringList& elements : m_blocked)
        if (elements.contains(element))
            return true;
    return false;
}

QStringList WindowBlockingRegistry::blockedFor(int reason) const
{
    QMutexLocker lock(&m_mutex);
    return m_blocked.value(reason);
}

QString WindowBlockingRegistry::reasonKey(int reason)
{
    switch (reason) {
    case MainWindowControls:
        return QStringLiteral("MainWindoControls");
    case ToolInUse:
        return QStringLiteral("ToolInUse");
    case Tools:
        return QStringLiteral("Tools");
    case ViewContainer:
        return QStringLiteral("ViewContainer");
    case VolumeRendererButtons:
        return QStringLiteral("VolumeRendererButtons");
    default:
        return QString::number(reason);
    }
}
