/*
 * Keeps one check box per item id and turns each box's Qt state into a stateChanged signal that
 * carries the id. An unknown id reads as unchecked and ignores text.
 */
#include "tools/bases/ViewWidgetBlock.h"

#include <QCheckBox>

ViewWidgetBlock::ViewWidgetBlock(QWidget* parent) : AnalysisWidgetBlock(parent)
{
    retranslate();
}

bool ViewWidgetBlock::addItem(uint id)
{
    // A second box for an id would replace the first in the map while both stayed visible.
    if (items.contains(id))
        return false;
    auto* box = new QCheckBox(this);
    items.insert(id, box);
    insertBeforeSeparator(box);
    connect(box, &QCheckBox::stateChanged, this, [this, id](int state) { emit stateChanged(id, state != Qt::Unchecked); });
    return true;
}

bool ViewWidgetBlock::isItemChecked(uint id) const
{
    QCheckBox* box = items.value(id);
    return box && box->isChecked();
}

void ViewWidgetBlock::setItemText(uint id, const QString& text)
{
    if (QCheckBox* box = items.value(id))
        box->setText(text);
}

void ViewWidgetBlock::retranslate()
{
    setTitle(tr("View"));
}

#include "moc_ViewWidgetBlock.cpp"
