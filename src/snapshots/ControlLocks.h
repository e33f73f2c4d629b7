#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

namespace krv {

// Control groups and the reasons that lock them: a group is usable only
// while no reason holds it. Guarded by a mutex; changed() is emitted on the
// thread that changed a lock, outside the mutex.
class ControlLocks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setLocked(const QString& group, const QString& reason, bool locked);
    // Withdraws the reason from every group.
    void releaseReason(const QString& reason);
    bool isLocked(const QString& group) const;
    QSet<QString> lockedGroups() const;

signals:
    void changed();

private:
    mutable QMutex m_mutex;
    QHash<QString, QSet<QString>> m_reasons;
};

}  // namespace krv
