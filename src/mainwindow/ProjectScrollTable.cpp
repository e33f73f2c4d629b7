/*
 * Shows the open project's name in one label and appends " *" while the project is modified. Each
 * state change stores its fields and then rebuilds the label through updateProjectLabel(), which
 * leaves it empty until projectOpened() has set the entry flag.
 */
#include "mainwindow/ProjectScrollTable.h"

#include <QLabel>
#include <QVBoxLayout>

ProjectScrollTable::ProjectScrollTable(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("projectLabel"));
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    layout->addStretch(1);
}

void ProjectScrollTable::setProjectName(const QString& name)
{
    m_name = name;
    updateProjectLabel();
}

QString ProjectScrollTable::projectLabelText() const
{
    return m_label->text();
}

void ProjectScrollTable::projectOpened()
{
    m_hasEntry = true;
    m_modified = false;
    updateProjectLabel();
}

void ProjectScrollTable::removeProjectEntry()
{
    m_hasEntry = false;
    m_modified = false;
    m_name.clear();
    updateProjectLabel();
}

void ProjectScrollTable::setProjectModified(bool modified)
{
    if (!m_hasEntry)
        return;
    // The flag is stored before the signal, so a slot that asks isProjectModified() gets the new
    // state.
    m_modified = modified;
    emit projectModified(modified);
    updateProjectLabel();
}

void ProjectScrollTable::updateProjectLabel()
{
    if (!m_hasEntry) {
        m_label->clear();
        return;
    }
    const QString name = m_name.isEmpty() ? tr("Unnamed project") : m_name;
    // Elided to the label's present width less 10 pixels, but to at least 40: 200 gives 190, 30
    // gives 40.
    const QString elided = m_label->fontMetrics().elidedText(name, Qt::ElideMiddle, qMax(40, m_label->width() - 10));
    m_label->setText(m_modified ? elided + QStringLiteral(" *") : elided);
    m_label->setToolTip(name);
}
