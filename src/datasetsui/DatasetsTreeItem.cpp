/*
 * Shows a dataset element as a tree row whose displayed texts are read from the element on each
 * data() call. setData() sends edits of those texts to requestEdit() and leaves the row as it is,
 * so the new text appears once the element has changed. updateFromElement() refreshes the tool
 * tips, which the row does store.
 */
#include "datasetsui/DatasetsTreeItem.h"

#include "kernel/CRDataset.h"
#include "kernel/CaseRecordAccessors.h"

namespace {

kernel::ITStringAttribute* columnAttribute(kernel::CRDataset* element, int column)
{
    switch (column) {
    case 0: return kernel::getName(element);
    case 1: return kernel::getDatasetSize(element);
    case 2: return kernel::getDatasetType(element);
    default: return nullptr;
    }
}

QString columnText(kernel::CRDataset* element, int column)
{
    // A group has a name but no size or type, so its columns 1 and 2 read as empty.
    if (column != 0 && element->isGroup())
        return QString();
    const kernel::ITStringAttribute* attribute = columnAttribute(element, column);
    return attribute ? QString::fromStdString(attribute->getValue()) : QString();
}

QString toolTipPrefix(int column)
{
    switch (column) {
    case 1: return QStringLiteral("Dimensions: ");
    case 2: return QStringLiteral("Element Type: ");
    default: return QString();
    }
}

}  // namespace

DatasetsTreeItem::DatasetsTreeItem(int type) : KRVStandardTreeItem(type)
{
    setFlags(flags() | Qt::ItemIsEditable);
}

QVariant DatasetsTreeItem::data(int column, int role) const
{
    auto* element = dynamic_cast<kernel::CRDataset*>(this->element());
    if (element && role == Qt::DisplayRole && column >= 0 && column <= 2)
        return columnText(element, column);
    return KRVStandardTreeItem::data(column, role);
}

void DatasetsTreeItem::setData(int column, int role, const QVariant& value)
{
    auto* element = dynamic_cast<kernel::CRDataset*>(this->element());
    const bool nameWrite = column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole);
    // Size and type of a group, or of a row without a dataset element, are no requests; such
    // writes end in the base class.
    const bool leafWrite = (column == 1 || column == 2) && role == Qt::DisplayRole && element && !element->isGroup();
    // The element's values change through the tree's wrapper; the row
    // shows them when the record says so.
    if (element && (nameWrite || leafWrite)) {
        requestEdit(column, role, value);
        return;
    }
    KRVStandardTreeItem::setData(column, role, value);
}

void DatasetsTreeItem::updateFromElement()
{
    auto* element = dynamic_cast<kernel::CRDataset*>(this->element());
    if (!element)
        return;
    KRVStandardTreeItem::setData(0, Qt::ToolTipRole, columnText(element, 0));
    if (element->isGroup())
        return;
    // A leaf whose size text is "512 x 512 x 100" gets the tip "Dimensions: 512 x 512 x 100" in
    // column 1.
    for (int column : {1, 2})
        KRVStandardTreeItem::setData(column, Qt::ToolTipRole, toolTipPrefix(column) + columnText(element, column));
}
