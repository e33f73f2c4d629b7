/*
 * Builds a collapsible panel: a head row with a title and a checkable button, above a content
 * label. Button clicks and outside callers both go through setContentVisible, which keeps the
 * button, the label and the stored flag in step and signals real changes. A left double-click on
 * the head only emits a request and leaves the panel's own state alone.
 */
#include "mainwindow/StandInSnapshotControlPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace krv {

SnapshotControlPanel::SnapshotControlPanel(SnapshotManager* snapshots, QWidget*, QWidget* parent)
    : QWidget(parent), m_snapshots(snapshots)
{
    setObjectName(QStringLiteral("snapshotControlsPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_head = new QWidget(this);
    m_head->setObjectName(QStringLiteral("snapshotControlsHeadPanel"));
    m_head->setProperty("LayoutType", QStringLiteral("ControlsHeadPanel"));
    auto* head = new QHBoxLayout(m_head);
    head->setContentsMargins(6, 2, 2, 2);
    m_title = new QLabel(m_head);
    head->addWidget(m_title);
    head->addStretch(1);
    m_openClose = new QToolButton(m_head);
    m_openClose->setObjectName(QStringLiteral("snapshotControlsOpenCloseButton"));
    m_openClose->setCheckable(true);
    m_openClose->setChecked(true);
    head->addWidget(m_openClose);
    layout->addWidget(m_head);
    m_content = new QLabel(this);
    m_content->setObjectName(QStringLiteral("snapshotControlsMain"));
    layout->addWidget(m_content);
    // The click has already toggled the check mark; the new state is still taken from
    // m_contentVisible, and setContentVisible then sets the button to match.
    connect(m_openClose, &QToolButton::clicked, this, [this] { setContentVisible(!m_contentVisible); });
    retranslate();
}

void SnapshotControlPanel::setContentVisible(bool visible)
{
    // Comes before the early return so that the button is put right even when the content state
    // stays the same. setChecked does not emit clicked, so this cannot loop.
    m_openClose->setChecked(visible);
    if (visible == m_contentVisible)
        return;
    m_contentVisible = visible;
    m_content->setVisible(visible);
    emit contentVisibleChanged(visible);
}

void SnapshotControlPanel::retranslate()
{
    m_title->setText(tr("Snapshots"));
    m_content->setText(tr("No snapshots yet"));
}

void SnapshotControlPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The head's geometry and the event position are both in this panel's coordinates.
    if (event->button() == Qt::LeftButton && m_head->geometry().contains(event->pos())) {
        emit requestExclusiveVisibility();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace krv
