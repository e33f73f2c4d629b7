/*
 * Keeps a checkable list in step with the snapshot recorder. A new snapshot triggers refresh(),
 * which rebuilds the rows and carries the check marks over by position. User clicks, bulk changes
 * and rebuilds all end in snapshotSelectionChanged(), after which selectedSnapshots() gives the
 * current choice.
 */
#include "multimedia/export/SnapshotCheckList.h"

#include "multimedia/SnapshotRecorder.h"

#include <QFrame>
#include <QListWidget>
#include <QVBoxLayout>

namespace krv {

namespace {
const QSize thumbnailSize(96, 54);
}

SnapshotCheckList::SnapshotCheckList(SnapshotRecorder* snapshots, QFrame* container) : m_snapshots(snapshots)
{
    m_list = new QListWidget(container);
    m_list->setObjectName(QStringLiteral("snapshotCheckList"));
    m_list->setIconSize(thumbnailSize);
    m_list->setSpacing(2);
    // If the container has another kind of layout, the cast gives null and the list stays a plain
    // child, outside that layout.
    auto* layout = container->layout() ? qobject_cast<QVBoxLayout*>(container->layout()) : new QVBoxLayout(container);
    if (layout)
        layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemChanged, this, &SnapshotCheckList::snapshotSelectionChanged);
    if (m_snapshots)
        connect(m_snapshots, &SnapshotRecorder::snapshotCreated, this, &SnapshotCheckList::refresh);
    refresh();
}

SnapshotCheckList::~SnapshotCheckList()
{
    // The container is the list's Qt parent and may have deleted it already; the QPointer is then
    // null and the delete does nothing.
    delete m_list.data();
}

QList<int> SnapshotCheckList::selectedSnapshots() const
{
    QList<int> selected;
    if (!m_list)
        return selected;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            selected.append(i);
    return selected;
}

void SnapshotCheckList::selectAll()
{
    checkAll(true);
}

void SnapshotCheckList::selectNone()
{
    checkAll(false);
}

void SnapshotCheckList::checkAll(bool checked)
{
    if (!m_list)
        return;
    // Each box that really changes emits its own signal: with 3 of 10 unchecked, selectAll()
    // reports three times.
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void SnapshotCheckList::refresh()
{
    if (!m_list)
        return;
    QList<bool> checked;
    for (int i = 0; i < m_list->count(); ++i)
        checked.append(m_list->item(i)->checkState() == Qt::Checked);
    {
        // Blocks the signal per filled row, so that listeners get one after the rebuild.
        const QSignalBlocker block(m_list);
        m_list->clear();
        const int count = m_snapshots ? m_snapshots->snapshotCount() : 0;
        for (int i = 0; i < count; ++i) {
            auto* item = new QListWidgetItem(m_snapshots->snapshotName(i), m_list);
            const QImage thumbnail = m_snapshots->snapshotThumbnail(i);
            if (!thumbnail.isNull())
                item->setIcon(QIcon(QPixmap::fromImage(
                    thumbnail.scaled(thumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // With old marks true, false and now three snapshots, the rows become true, false,
            // true.
            item->setCheckState(checked.value(i, true) ? Qt::Checked : Qt::Unchecked);
        }
    }
    emit snapshotSelectionChanged();
}

}  // namespace krv

#include "moc_SnapshotCheckList.cpp"
