#pragma once

#include <QWidget>

#include <functional>

class CategoryFrame;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QToolButton;

namespace krv {

class SnapshotManager;
class SnapshotToolWidget;

// The snapshots section of the left side bar: a head with an open/close
// button, the snapshot bar, and the row to create, animate, play and export.
class SnapshotControlPanel : public QWidget {
    Q_OBJECT
public:
    SnapshotControlPanel(SnapshotManager* manager, QWidget* viewContainer, QWidget* parent);

    // The window's own locks (for example while a tool works or no project
    // is open), asked per control group besides the snapshot locks.
    void setWindowLocks(std::function<bool(const QString& group)> locked);
    bool isContentVisible() const;
    static QString createSnapshotToolTip();
    // A mesh animation step in milliseconds from seconds, kept to 0.1-100 s.
    static int stepMilliseconds(double seconds);

    SnapshotManager* snapshotManager() const { return m_manager; }
    SnapshotToolWidget* snapshotBar() const { return m_bar; }
    QToolButton* openCloseButton() const { return m_openClose; }
    QToolButton* createButton() const { return m_create; }
    QToolButton* playButton() const { return m_play; }
    QToolButton* exportButton() const { return m_export; }
    QToolButton* meshAnimationButton() const { return m_meshAnimation; }
    QDoubleSpinBox* stepDurationBox() const { return m_stepDuration; }

signals:
    void openMultimediaExport();
    void contentVisibleChanged(bool visible);
    void requestExclusiveVisibility();

public slots:
    void createSnapshot();
    void restoreLastSnapshot();
    void togglePlayback(bool checked);
    void toggleMeshAnimation(bool checked);
    void updateAvailability();
    void setContentVisible(bool visible);
    void setExportRunning(bool running);
    void updateSnapshotBarLayout();
    void retranslate();

private:
    bool groupLocked(const QString& group) const;
    // Stops the playback, or starts `start` over the shown snapshots when idle.
    void runOverShownSnapshots(bool checked, const std::function<void(const QList<int>&)>& start);
    QToolButton* makeButton(const char* objectName, const char* buttonType, bool roundRight, bool checkable);

    SnapshotManager* m_manager;
    CategoryFrame* m_head = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_openClose = nullptr;
    QFrame* m_content = nullptr;
    SnapshotToolWidget* m_bar = nullptr;
    QFrame* m_controls = nullptr;
    QToolButton* m_create = nullptr;
    QToolButton* m_play = nullptr;
    QToolButton* m_export = nullptr;
    QToolButton* m_meshAnimation = nullptr;
    QDoubleSpinBox* m_stepDuration = nullptr;
    std::function<bool(const QString&)> m_windowLocks;
    bool m_settingVisibility = false;
};

}  // namespace krv
