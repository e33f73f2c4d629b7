#pragma once

#include "snapshots/SnapshotManager.h"

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QPushButton>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QScrollArea;

namespace krv {

// The picture button of a snapshot: a click restores it, a drag of more
// than 3 pixels moves it (and its followers) and reports the drop.
class DraggableSnapshotPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit DraggableSnapshotPushButton(const QImage& preview, QWidget* parent = nullptr);
    void addFollower(QWidget* widget);

signals:
    void dragging();
    void dropped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint m_startTopLeft;
    QPoint m_startMouse;
    bool m_pressed = false;
    bool m_dragged = false;
    QList<QPointer<QWidget>> m_followers;
    QList<QPoint> m_followerStarts;
};

// The snapshot bar: one picture button per shown GUI snapshot in a grid,
// built into a container widget and following the manager's announcements.
// Buttons are addressed by snapshot id throughout.
class SnapshotToolWidget : public QFrame {
    Q_OBJECT
public:
    SnapshotToolWidget(SnapshotManager* manager, bool showDeleteButtons, QWidget* container, int fixedColumns);
    virtual void initialize();
    void updateLayout();
    int itemCount() const { return m_itemCount; }
    // Snapshot ids in bar order.
    QList<int> barIds() const;
    QWidget* content() const { return m_content; }
    QScrollArea* scrollArea() const { return m_scroll; }
    DraggableSnapshotPushButton* buttonFor(int id) const;
    QAbstractButton* deleteButtonFor(int id) const;
    // The bar position (0-based) of a cell in content coordinates, clamped
    // to the columns; -1 for a cell above the first row.
    int positionAt(const QPoint& buttonTopLeft, const QSize& buttonSize) const;

signals:
    void snapshotListChanged();
    void rearrange();

public slots:
    virtual void createSnapshotItem(krv::SnapshotManager::Category cat, QImage preview,
                                    krv::SnapshotManager::IdType id);
    virtual void removeSnapshotItem(krv::SnapshotManager::Category cat, krv::SnapshotManager::IdType id);
    void clickSnapshotButton(int id);
    void clickDeleteButton(int id);
    void updateScrollarea();
    void clear();
    void addMovingItem();

protected:
    int columns() const;
    void placeItem(DraggableSnapshotPushButton* button, QWidget* deleteButton, int index, int cols);

    SnapshotManager* m_manager;
    QWidget* m_container;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QGridLayout* m_grid = nullptr;
    QButtonGroup* m_snapshotButtons = nullptr;
    QButtonGroup* m_deleteButtons = nullptr;
    int m_fixedColumns;
    int m_itemCount = 0;
    bool m_showDeleteButtons;
};

// The bar of the picture and video export: three columns, a check box on
// each snapshot; unchecked snapshots stay unchecked when the bar is rebuilt.
class SnapshotToolCheckableWidget : public SnapshotToolWidget {
    Q_OBJECT
public:
    SnapshotToolCheckableWidget(SnapshotManager* manager, QWidget* container);
    void initialize() override;
    // Bar positions of the checked snapshots.
    QList<int> selectedSnapshots() const;
    // Ids of the checked snapshots in bar order: what the export records.
    QList<int> selectedSnapshotIds() const;
    void setSelected(int id, bool checked);

signals:
    void snapshotSelectionChanged();

public slots:
    void createSnapshotItem(krv::SnapshotManager::Category cat, QImage preview,
                            krv::SnapshotManager::IdType id) override;
    void removeSnapshotItem(krv::SnapshotManager::Category cat, krv::SnapshotManager::IdType id) override;
    void clickCheckBox(int id);
    void selectAll();
    void selectNone();

private:
    void selectEvery(bool checked);

    QButtonGroup* m_checkBoxes = nullptr;
    QMap<int, bool> m_selection;
};

}  // namespace krv
