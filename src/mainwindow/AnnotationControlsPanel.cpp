/*
 * Lays out a side panel category as a head row, with title and button, above a content label.
 * Expanding and collapsing touch the content alone, so the head stays in place to be clicked, and
 * a left double click on it is passed on as a signal.
 */
#include "mainwindow/AnnotationControlsPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

AnnotationControlsPanel::AnnotationControlsPanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_head = new QWidget(this);
    m_head->setObjectName(QStringLiteral("annotationControlsHeadPanel"));
    m_head->setProperty("LayoutType", QStringLiteral("ControlsHeadPanel"));
    auto* head = new QHBoxLayout(m_head);
    head->setContentsMargins(6, 2, 2, 2);
    m_title = new QLabel(m_head);
    head->addWidget(m_title);
    head->addStretch(1);
    m_openClose = new QToolButton(m_head);
    m_openClose->setObjectName(QStringLiteral("annotationControlsOpenCloseButton"));
    head->addWidget(m_openClose);
    layout->addWidget(m_head);
    m_content = new QLabel(this);
    m_content->setObjectName(QStringLiteral("annotationControlsMain"));
    layout->addWidget(m_content);
    retranslate();
}

void AnnotationControlsPanel::expandControls(bool expanded)
{
    // Kept as a flag of its own, because the content's isVisible() is also false while the panel
    // itself is hidden.
    m_expanded = expanded;
    m_content->setVisible(expanded);
}

void AnnotationControlsPanel::retranslate()
{
    m_title->setText(tr("Annotations"));
    m_content->setText(tr("No annotations"));
}

void AnnotationControlsPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // geometry() and pos() are both in this panel's coordinates, so they compare directly.
    if (event->button() == Qt::LeftButton && m_head->geometry().contains(event->pos())) {
        emit requestExclusiveVisibility();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}
