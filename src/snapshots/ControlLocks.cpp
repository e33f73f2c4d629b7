/*
 * Stores the reasons holding each group as a set, so callers that lock one group for different
 * reasons cannot release each other's lock.
 */
#include "snapshots/ControlLocks.h"

#include <QMutexLocker>

namespace krv {

void ControlLocks::setLocked(const QString& group, const QString& reason, bool locked)
{
    bool changedNow = false;
    {
        QMutexLocker lock(&m_mutex);
        QSet<QString>& reasons = m_reasons[group];
        changedNow = locked ? !reasons.contains(reason) : reasons.contains(reason);
        if (locked)
            reasons.insert(reason);
        else
            reasons.remove(reason);
        // isLocked() and lockedGroups() look at keys alone, so an emptied set, or one that
        // operator[] has just created, must not stay behind.
        if (reasons.isEmpty())
            m_reasons.remove(group);
    }
    // A directly connected slot may call isLocked(); with the non-recursive mutex still held, that
    // would deadlock.
    if (changedNow)
        emit changed();
}

void ControlLocks::releaseReason(const QString& reason)
{
    bool changedNow = false;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_reasons.begin(); it != m_reasons.end();) {
            changedNow |= it->remove(reason);
            it = it->isEmpty() ? m_reasons.erase(it) : std::next(it);
        }
    }
    if (changedNow)
        emit changed();
}

bool ControlLocks::isLocked(const QString& group) const
{
    QMutexLocker lock(&m_mutex);
    return m_reasons.contains(group);
}

QSet<QString> ControlLocks::lockedGroups() const
{
    QMutexLocker lock(&m_mutex);
    QSet<QString> groups;
    for (auto it = m_reasons.cbegin(); it != m_reasons.cend(); ++it)
        groups.insert(it.key());
    return groups;
}

}  // namespace krv

#include "moc_ControlLocks.cpp"
