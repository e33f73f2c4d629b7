/*
 * Shows the project's snapshots as a grid of preview buttons that can be clicked, deleted, dragged
 * to another place and, in the checkable variant, ticked for selection. User actions go to the
 * SnapshotManager, and the bar changes its items when the manager's signals report back. Button
 * groups keyed by snapshot id tie a preview, its delete button and its check box together, and the
 * order of the preview group defines the bar positions. initialize() makes the connections and is
 * to be called once after construction, since a second call would connect every slot twice.
 */
#include "snapshots/SnapshotToolWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace krv {

namespace {
constexpr int kCellWidth = 87;
constexpr int kButtonSize = 80;
constexpr int kIconSize = 65;
}  // namespace

// The preview is fitted into 65 by 65 with its proportions kept, so 1300 by 1000 becomes 65 by 50.
// A null preview gives a button without a picture.
DraggableSnapshotPushButton::DraggableSnapshotPushButton(const QImage& preview, QWidget* parent)
    : QPushButton(parent)
{
    QPixmap normal;
    if (!preview.isNull())
        normal = QPixmap::fromImage(
            preview.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // QPainter cannot paint on a null pixmap and a null one has no size, so a missing preview gets
    // a single transparent pixel instead.
    QPixmap faded(normal.size().isEmpty() ? QSize(1, 1) : normal.size());
    faded.fill(Qt::transparent);
    if (!normal.isNull()) {
        QPainter painter(&faded);
        painter.drawPixmap(0, 0, normal);
        // DestinationIn keeps the picture's colours and scales its opacity by the fill's alpha,
        // here 100 of 255, which gives the paler icon for the disabled state.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(faded.rect(), QColor(0, 0, 0, 100));
    }
    QIcon icon(normal);
    icon.addPixmap(faded, QIcon::Disabled);
    setIcon(icon);
    setIconSize(normal.size());
    setFixedSize(kButtonSize, kButtonSize);
    setProperty("LayoutType", QStringLiteral("SnapshotButton"));
}

void DraggableSnapshotPushButton::addFollower(QWidget* widget)
{
    m_followers.append(widget);
}

// The press is not passed to QPushButton yet, because only the release shows whether it was a
// click or a drag. The mouse is tracked in global coordinates, as local ones would shift along
// with the moving button.
void DraggableSnapshotPushButton::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    m_dragged = false;
    m_startTopLeft = pos();
    m_startMouse = event->globalPos();
    raise();
    m_followerStarts.clear();
    // A deleted follower still gets an entry, so that the start positions keep the same indices as
    // m_followers. Raising the followers after the button keeps them visible on top of it.
    for (const QPointer<QWidget>& follower : m_followers) {
        m_followerStarts.append(follower ? follower->pos() : QPoint());
        if (follower)
            follower->raise();
    }
    event->accept();
}

void DraggableSnapshotPushButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const QPoint moved = event->globalPos() - m_startMouse;
    move(m_startTopLeft + moved);
    for (int i = 0; i < m_followers.size(); ++i)
        if (m_followers[i])
            m_followers[i]->move(m_followerStarts[i] + moved);
    update();
    // Up to 3 pixels, summed over both axes, still count as a click: (2, 1) does not start a drag,
    // (2, 2) does. Once set, the flag stays until the release, even if the button is moved back.
    if ((pos() - m_startTopLeft).manhattanLength() > 3) {
        m_dragged = true;
        emit dragging();
    }
}

void DraggableSnapshotPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without its press (the press went elsewhere) does nothing.
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_dragged) {
        m_dragged = false;
        emit dropped();
        return;
    }
    // The base class missed the press, and without it a release would emit no clicked(); both are
    // therefore replayed now. After a drag this is not reached, so dropping a button does not
    // restore its snapshot.
    QPushButton::mousePressEvent(event);
    QPushButton::mouseReleaseEvent(event);
}

SnapshotToolWidget::SnapshotToolWidget(SnapshotManager* manager, bool showDeleteButtons, QWidget* container,
                                       int fixedColumns)
    : QFrame(container),
      m_manager(manager),
      m_container(container),
      m_fixedColumns(fixedColumns),
      m_showDeleteButtons(showDeleteButtons)
{
    // The frame itself stays hidden; the visible scroll area and grid are built into the
    // container, and this object only runs them.
    hide();
    auto* outer = new QVBoxLayout(container);
    outer->setContentsMargins(9, 0, 0, 0);
    outer->setAlignment(Qt::AlignHCenter);
    m_scroll = new QScrollArea(container);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_content = new QWidget(m_scroll);
    m_content->setProperty("LayoutType", QStringLiteral("Content2"));
    m_grid = new QGridLayout(m_content);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setWidget(m_content);
    outer->addWidget(m_scroll);
    m_snapshotButtons = new QButtonGroup(this);
    m_snapshotButtons->setExclusive(false);
    m_deleteButtons = new QButtonGroup(this);
    m_deleteButtons->setExclusive(false);
}

void SnapshotToolWidget::initialize()
{
    connect(m_snapshotButtons, &QButtonGroup::idClicked, this, &SnapshotToolWidget::clickSnapshotButton);
    connect(m_deleteButtons, &QButtonGroup::idClicked, this, &SnapshotToolWidget::clickDeleteButton);
    if (!m_manager)
        return;
    connect(m_manager, &SnapshotManager::snapshotCreated, this, &SnapshotToolWidget::createSnapshotItem);
    connect(m_manager, &SnapshotManager::snapshotDeleted, this, &SnapshotToolWidget::removeSnapshotItem);
    connect(m_manager, &SnapshotManager::cleared, this, &SnapshotToolWidget::clear);
    connect(this, &SnapshotToolWidget::rearrange, m_manager, &SnapshotManager::reloadSnapshots);
    // During the mesh animation the bar cannot be used.
    connect(m_manager->playbackControl(), &SnapshotPlaybackControl::stateChanged, this,
            [this](SnapshotPlaybackControl::State state) {
                m_scroll->setEnabled(state != SnapshotPlaybackControl::MeshAnimation);
            });
}

// Never below 1, since placeItem divides by it. Without a fixed count, a content width of 400
// gives 400 / 87 = 4 columns.
int SnapshotToolWidget::columns() const
{
    const int cols = m_fixedColumns >= 1 ? m_fixedColumns : m_content->width() / kCellWidth;
    return std::max(cols, 1);
}

// Both buttons share one cell, the delete button in its top right corner. Index 5 with 3 columns
// lands in row 1, column 2.
void SnapshotToolWidget::placeItem(DraggableSnapshotPushButton* button, QWidget* deleteButton, int index, int cols)
{
    m_grid->addWidget(button, index / cols, index % cols, Qt::AlignTop);
    if (deleteButton)
        m_grid->addWidget(deleteButton, index / cols, index % cols, Qt::AlignTop | Qt::AlignRight);
}

void SnapshotToolWidget::createSnapshotItem(SnapshotManager::Category cat, QImage preview, SnapshotManager::IdType id)
{
    if (cat != SnapshotManager::GUI)
        return;
    auto* button = new DraggableSnapshotPushButton(preview, m_content);
    connect(button, &DraggableSnapshotPushButton::dropped, this, &SnapshotToolWidget::addMovingItem);
    auto* remove = new QToolButton(m_content);
    remove->setProperty("LayoutType", QStringLiteral("SnapshotDelete"));
    remove->setFixedSize(20, 20);
    // The style sheets draw no picture on it: it says what it does itself.
    remove->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    remove->setToolTip(tr("Delete this snapshot"));
    remove->setVisible(m_showDeleteButtons);
    placeItem(button, remove, m_itemCount, columns());
    m_snapshotButtons->addButton(button, id);
    m_deleteButtons->addButton(remove, id);
    button->addFollower(remove);
    // The stretch row takes the spare height and keeps the items at the top. Item 0 puts it on row
    // 3; item 1 clears rows 3 to 5 and moves it to row 6.
    for (int row = 3 * m_itemCount; row < 3 * m_itemCount + 3; ++row)
        m_grid->setRowStretch(row, 0);
    m_grid->setRowStretch(3 * m_itemCount + 3, 1);
    // The scroll bar's maximum grows only once the layout has run in the event loop, so scrolling
    // to the new item is delayed, and repeated in case the first try came too early.
    QTimer::singleShot(50, this, &SnapshotToolWidget::updateScrollarea);
    QTimer::singleShot(100, this, &SnapshotToolWidget::updateScrollarea);
    ++m_itemCount;
    emit snapshotListChanged();
}

void SnapshotToolWidget::removeSnapshotItem(SnapshotManager::Category cat, SnapshotManager::IdType id)
{
    if (cat != SnapshotManager::GUI)
        return;
    for (QButtonGroup* group : {m_snapshotButtons, m_deleteButtons}) {
        if (QAbstractButton* button = group->button(id)) {
            m_grid->removeWidget(button);
            // Out of the group at once, so that barIds() no longer lists it; the deletion itself
            // waits for the event loop, as this can run inside the button's own clicked or dropped
            // signal.
            group->removeButton(button);
            button->hide();
            button->deleteLater();
        }
    }
    m_itemCount = std::max(0, m_itemCount - 1);
}

void SnapshotToolWidget::clickSnapshotButton(int id)
{
    if (m_manager)
        m_manager->restoreSnapshotAnimated(id);
}

// The item is not taken out here; that happens in removeSnapshotItem when the manager emits
// snapshotDeleted.
void SnapshotToolWidget::clickDeleteButton(int id)
{
    if (m_manager)
        m_manager->deleteSnapshot(id);
}

void SnapshotToolWidget::updateScrollarea()
{
    m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
}

void SnapshotToolWidget::clear()
{
    // barIds() returns a copy, so the groups may shrink during the loop.
    for (int id : barIds())
        removeSnapshotItem(SnapshotManager::GUI, id);
    m_grid->update();
}

// Ids in the order the buttons were added, which is the bar order. Dragging does not change it;
// positionAt's result and selectedSnapshots() index into this list.
QList<int> SnapshotToolWidget::barIds() const
{
    QList<int> ids;
    for (QAbstractButton* button : m_snapshotButtons->buttons())
        ids.append(m_snapshotButtons->id(button));
    return ids;
}

DraggableSnapshotPushButton* SnapshotToolWidget::buttonFor(int id) const
{
    return qobject_cast<DraggableSnapshotPushButton*>(m_snapshotButtons->button(id));
}

QAbstractButton* SnapshotToolWidget::deleteButtonFor(int id) const
{
    return m_deleteButtons->button(id);
}

// Finds the bar position under the centre of a dropped button, or -1 above the bar, for an empty
// size or with no items. With content 400 wide there are 4 columns: an 80 by 80 button at (170,
// 85) has its centre at (210, 125), so column 2, row 1 and position 6, or 4 if there are just five
// items.
int SnapshotToolWidget::positionAt(const QPoint& topLeft, const QSize& size) const
{
    if (size.isEmpty())
        return -1;
    const int n = m_content->width() / kCellWidth;
    const int centreX = topLeft.x() + size.width() / 2, centreY = topLeft.y() + size.height() / 2;
    if (centreY < 0)
        return -1;
    int column = centreX / size.width();
    const int row = centreY / size.height();
    // A drop beside the grid counts for the nearest column; content narrower than two cells has
    // column 0 only.
    column = std::max(0, std::min(column, n < 2 ? 0 : n - 1));
    return std::min(std::max(n, 1) * row + column, m_itemCount - 1);
}

// Relies on sender(), so it works only as a slot of a button's signal; a direct call returns
// without effect.
void SnapshotToolWidget::addMovingItem()
{
    auto* button = qobject_cast<DraggableSnapshotPushButton*>(sender());
    if (!button || !m_manager)
        return;
    const int id = m_snapshotButtons->id(button);
    const int to = positionAt(button->pos(), button->size());
    const QList<int> ids = barIds();
    if (to < 0 || to >= ids.size()) {
        m_manager->reloadSnapshots();  // puts the button back
        return;
    }
    // The manager works with ids, so the position is translated first: with ids 7, 4, 9 a drop on
    // position 2 means the place of 9.
    m_manager->moveSnapshotToPlaceOf(id, ids[to]);
}

void SnapshotToolWidget::updateLayout()
{
    // At a scroll area width of 455 this gives 435 / 87 = 5 columns, and item 6 goes to row 1,
    // column 1.
    const int n = std::max(1, (m_scroll->width() - 20) / kCellWidth);
    const QList<int> ids = barIds();
    for (int k = 0; k < ids.size(); ++k) {
        auto* button = buttonFor(ids[k]);
        QAbstractButton* remove = m_deleteButtons->button(ids[k]);
        m_grid->removeWidget(button);
        if (remove)
            m_grid->removeWidget(remove);
        placeItem(button, remove, k, n);
    }
}

SnapshotToolCheckableWidget::SnapshotToolCheckableWidget(SnapshotManager* manager, QWidget* container)
    : SnapshotToolWidget(manager, false, container, 3)
{
    m_checkBoxes = new QButtonGroup(this);
    // An exclusive group would allow only one ticked box at a time.
    m_checkBoxes->setExclusive(false);
}

void SnapshotToolCheckableWidget::initialize()
{
    SnapshotToolWidget::initialize();
    connect(m_checkBoxes, &QButtonGroup::idClicked, this, &SnapshotToolCheckableWidget::clickCheckBox);
    if (!m_manager)
        return;
    // The manager's signals announce only later snapshots, so those that already exist are added
    // here.
    for (const SnapshotManager::SnapshotPreview& preview : m_manager->guiPreviews())
        createSnapshotItem(SnapshotManager::GUI, preview.preview, preview.id);
}

void SnapshotToolCheckableWidget::createSnapshotItem(SnapshotManager::Category cat, QImage preview,
                                                     SnapshotManager::IdType id)
{
    if (cat != SnapshotManager::GUI)
        return;
    auto* box = new QCheckBox(m_content);
    box->setFixedSize(15, 15);
    // A new id starts ticked, while an id seen before gets its last choice back, since removing an
    // item leaves m_selection untouched.
    box->setChecked(m_selection.value(id, true));
    // Has to come before the base call, which increments m_itemCount; afterwards the box would
    // land one cell too far. The 3 matches the column count handed to the base constructor.
    m_grid->addWidget(box, m_itemCount / 3, m_itemCount % 3, Qt::AlignTop | Qt::AlignRight);
    m_checkBoxes->addButton(box, id);
    SnapshotToolWidget::createSnapshotItem(cat, preview, id);
    if (DraggableSnapshotPushButton* button = buttonFor(id)) {
        button->addFollower(box);
        // The box was created before the button and would otherwise be covered by it.
        box->raise();
    }
}

void SnapshotToolCheckableWidget::removeSnapshotItem(SnapshotManager::Category cat, SnapshotManager::IdType id)
{
    if (cat != SnapshotManager::GUI)
        return;
    if (QAbstractButton* box = m_checkBoxes->button(id)) {
        m_grid->removeWidget(box);
        m_checkBoxes->removeButton(box);
        box->hide();
        box->deleteLater();
    }
    SnapshotToolWidget::removeSnapshotItem(cat, id);
}

void SnapshotToolCheckableWidget::setSelected(int id, bool checked)
{
    m_selection.insert(id, checked);
    emit snapshotSelectionChanged();
}

void SnapshotToolCheckableWidget::clickCheckBox(int id)
{
    if (QAbstractButton* box = m_checkBoxes->button(id))
        setSelected(id, box->isChecked());
    emit snapshotListChanged();
}

void SnapshotToolCheckableWidget::selectEvery(bool checked)
{
    for (QAbstractButton* box : m_checkBoxes->buttons()) {
        box->setChecked(checked);
        // setChecked() does not emit idClicked, so the choice is recorded explicitly.
        // snapshotSelectionChanged is emitted per box, snapshotListChanged once at the end.
        setSelected(m_checkBoxes->id(box), checked);
    }
    emit snapshotListChanged();
}

void SnapshotToolCheckableWidget::selectAll()
{
    selectEvery(true);
}

void SnapshotToolCheckableWidget::selectNone()
{
    selectEvery(false);
}

// Gives bar positions, not ids: with ids 7, 4, 9 and 4 unticked the result is 0, 2, while
// selectedSnapshotIds() gives 7, 9.
QList<int> SnapshotToolCheckableWidget::selectedSnapshots() const
{
    QList<int> positions;
    const QList<int> ids = barIds();
    for (int k = 0; k < ids.size(); ++k)
        if (QAbstractButton* box = m_checkBoxes->button(ids[k]); box && box->isChecked())
            positions.append(k);
    return positions;
}

QList<int> SnapshotToolCheckableWidget::selectedSnapshotIds() const
{
    QList<int> chosen;
    for (int id : barIds())
        if (QAbstractButton* box = m_checkBoxes->button(id); box && box->isChecked())
            chosen.append(id);
    return chosen;
}

}  // namespace krv

#include "moc_SnapshotToolWidget.cpp"
