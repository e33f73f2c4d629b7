#pragma once

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

// Which window elements are blocked, and for which reasons. An element is
// usable only while no reason blocks it, so a tool that ends while a load
// still holds the controls cannot hand them back early.
class WindowBlockingRegistry {
public:
    enum Reason {
        MainWindowControls = 1,  // "MainWindoControls"
        ToolInUse = 2,           // "ToolInUse"
        Tools = 3,               // "Tools"
        ViewContainer = 4,       // "ViewContainer"
        VolumeRendererButtons = 5,  // "VolumeRendererButtons"
        RecentFilesUnavailable = 39,
    };

    // Blocks or lifts the element for one reason; true when whether the
    // element is blocked at all has changed.
    bool setBlocked(int reason, const QString& element, bool blocked);
    bool isBlocked(const QString& element) const;
    QStringList blockedFor(int reason) const;
    static QString reasonKey(int reason);

private:
    bool isBlockedLocked(const QString& element) const;

    mutable QMutex m_mutex;
    QMap<int, QStringList> m_blocked;
};
