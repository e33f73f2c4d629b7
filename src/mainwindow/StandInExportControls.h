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

// Converts the selected structures of the trees between masks and meshes,
// until mesh generation arrives; the stand-in holds what it is built from.
class ConversionControl : public QObject {
    Q_OBJECT
public:
    ConversionControl(KRV_ResourceManager* resources, KRV_TaskManager* tasks, TreeWidgetWrapper* trees,
                      QObject* parent)
        : QObject(parent), m_resources(resources), m_tasks(tasks), m_trees(trees)
    {
    }
    KRV_ResourceManager* resourceManager() const { return m_resources; }
    KRV_TaskManager* taskManager() const { return m_tasks; }
    TreeWidgetWrapper* treeWrapper() const { return m_trees; }

signals:
    void taskStarted(KRV_Task* task);
    void showError(QString message);

private:
    KRV_ResourceManager* m_resources;
    KRV_TaskManager* m_tasks;
    TreeWidgetWrapper* m_trees;
};

}  // namespace krv
