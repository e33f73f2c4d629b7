#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace krv {

class SnapshotManager;

// The snapshots section of the data bar, until the snapshot panel arrives: a
// head with an open/close button and an empty content area. It keeps its
// content state and counts what the window asks of it.
class SnapshotControlPanel : public QWidget {
    Q_OBJECT
public:
    SnapshotControlPanel(SnapshotManager* snapshots, QWidget* viewContainer, QWidget* parent);

    bool isContentVisible() const { return m_contentVisible; }
    QToolButton* openCloseButton() const { return m_openClose; }
    SnapshotManager* snapshotManager() const { return m_snapshots; }

    int snapshotsCreated = 0;
    int lastSnapshotRestores = 0;
    int barLayoutUpdates = 0;
    bool exportRunning = false;

signals:
    void contentVisibleChanged(bool visible);
    void requestExclusiveVisibility();

public slots:
    void setContentVisible(bool visible);
    void createSnapshot() { ++snapshotsCreated; }
    void restoreLastSnapshot() { ++lastSnapshotRestores; }
    void setExportRunning(bool running) { exportRunning = running; }
    void updateSnapshotBarLayout() { ++barLayoutUpdates; }
    void retranslate();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    SnapshotManager* m_snapshots;
    QWidget* m_head = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_openClose = nullptr;
    QLabel* m_content = nullptr;
    bool m_contentVisible = true;
};

}  // namespace krv
