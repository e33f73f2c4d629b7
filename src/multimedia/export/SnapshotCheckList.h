#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QFrame;
#include <QListWidget>

namespace krv {

class SnapshotRecorder;

// The project's snapshots with a check box each, built into a given frame:
// the choice of snapshots to export. It has no Qt parent; its creator deletes
// it (its list goes with it).
class SnapshotCheckList : public QObject {
    Q_OBJECT
public:
    SnapshotCheckList(SnapshotRecorder* snapshots, QFrame* container);
    ~SnapshotCheckList() override;

    // Positions of the checked snapshots, ascending.
    QList<int> selectedSnapshots() const;
    QListWidget* listWidget() const { return m_list; }

public slots:
    void selectAll();
    void selectNone();
    // Lists the snapshots again; checked positions stay checked, new ones
    // come checked.
    void refresh();

signals:
    void snapshotSelectionChanged();

private:
    void checkAll(bool checked);

    QPointer<SnapshotRecorder> m_snapshots;
    QPointer<QListWidget> m_list;
};

}  // namespace krv
