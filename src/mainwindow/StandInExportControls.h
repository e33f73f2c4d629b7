#pragma once

#include <QObject>

class KRV_ResourceManager;
class KRV_Task;
class KRV_TaskManager;
class QWidget;
class TreeWidgetWrapper;

namespace krv {

class SnapshotManager;

// Pictures and films of the snapshots, until the multimedia export
// arrives; the stand-in holds what it is built from. The window owns it.
class MultimediaExportControl : public QObject {
    Q_OBJECT
public:
    MultimediaExportControl(SnapshotManager* snapshots, KRV_TaskManager* tasks, QWidget* window)
        : m_snapshots(snapshots), m_tasks(tasks), m_window(window)
    {
    }
    SnapshotManager* snapshotManager() const { return m_snapshots; }
    KRV_TaskManager* taskManager() const { return m_tasks; }
    QWidget* window() const { return m_window; }

private:
    SnapshotManager* m_snapshots;
    KRV_TaskManager* m_tasks;
    QWidget* m_window;
};

}  // namespace krv
