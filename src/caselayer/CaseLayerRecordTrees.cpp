// The side bar's trees of the open case's record ("AnnotationRoot" and
// "DatasetRoot"): their own edits, announced to the rows that show them.
#include "caselayer/CaseLayer.h"

#include "caselayer/CaseRecordStore.h"
#include "caselayer/XmlSafeText.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "kernel/TypedChild.h"

namespace krv {

namespace {

using kernel::writableChild;

// Null passes through: a null element or one without a list gives null, so callers test only this
// result before they walk or change entries.
kernel::ITListDataContainer* entryListOf(kernel::InformationTreeNode* element)
{
    auto* list = element ? kernel::getTreeElementList(element) : nullptr;
    return list ? list->getEntries() : nullptr;
}

// The list an entry sits in; null for a free element.
kernel::ITListDataContainer* holdingList(kernel::InformationTreeAttribute* element)
{
    // An entry's parent is the list's data container, not the group that owns the list; any other
    // parent gives null here as well.
    return element ? dynamic_cast<kernel::ITListDataContainer*>(element->getParent()) : nullptr;
}

// Whether element lies strictly below ancestor.
bool liesBelow(const kernel::InformationTreeAttribute* element, const kernel::InformationTreeAttribute* ancestor)
{
    if (!element || !ancestor)
        return false;
    // The walk starts at the parent, so an element is never below itself; moveTreeEntry therefore
    // tests that case separately.
    for (const kernel::InformationTreeAttribute* at = element->getParent(); at; at = at->getParent())
        if (at == ancestor)
            return true;
    return false;
}

kernel::CRTreeElement* newTreeElement(int tree, const std::string& name, bool group)
{
    // Every tree number other than AnnotationTree makes a dataset element. addTreeEntry calls this
    // only after treeRoot gave a root, which leaves DatasetTree as the one other value.
    // Annotations are constructed without the name, so the caller has to write it.
    if (tree == CaseLayer::AnnotationTree)
        return group ? new kernel::CRAnnotation() : new kernel::CRAnnotationLeaf();
    return group ? new kernel::CRDataset(name) : new kernel::CRDatasetLeaf(name);
}

// Searches the element and everything below it depth first and stops at the first node with the
// key. A null element counts as free, which covers both a missing root and list children that are
// not nodes.
bool keyFree(kernel::InformationTreeNode* element, const std::string& key)
{
    if (!element)
        return true;
    if (element->getKey() == key)
        return false;
    if (kernel::ITListDataContainer* entries = entryListOf(element))
        for (int i = 0, n = int(entries->getChildCount()); i < n; ++i)
            if (!keyFree(dynamic_cast<kernel::InformationTreeNode*>(entries->childAt(i)), key))
                return false;
    return true;
}

std::string storedText(const QString& text)
{
    // The project is saved as XML: a character it cannot hold would make
    // every later save fail.
    return xmlSafeText(text).toStdString();
}

// Writes only the properties that are set. On a leaf they go into its own attributes; on a group
// they go down to every annotation leaf below it, however deep, and the group itself stores
// nothing. A null element has no effect.
void writeAnnotationAppearance(kernel::CRAnnotation* element, const CaseLayer::AnnotationProperties& p)
{
    if (auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(element)) {
        // An invalid colour is treated like an unset one, so the stored colour stays.
        if (p.color && p.color->isValid())
            if (auto* color = writableChild<kernel::ITVec4iAttribute>(leaf, "Color"))
                color->setValue({{p.color->red(), p.color->green(), p.color->blue(), p.color->alpha()}});
        if (p.visible)
            if (auto* visible = writableChild<kernel::ITBoolAttribute>(leaf, "Visibility"))
                visible->setValue(*p.visible);
        if (p.transparency)
            if (auto* transparency = writableChild<kernel::ITDoubleAttribute>(leaf, "Transparency"))
                transparency->setValue(*p.transparency);
        return;
    }
    if (kernel::ITListDataContainer* entries = element ? entryListOf(element) : nullptr)
        for (int i = 0, n = int(entries->getChildCount()); i < n; ++i)
            writeAnnotationAppearance(dynamic_cast<kernel::CRAnnotation*>(entries->childAt(i)), p);
}

}  // namespace

kernel::CRTreeElement* CaseLayer::recordTreeRoot(kernel::MedicalCaseRecord* record, int tree)
{
    // Without a record, or with an unknown tree number, the root is null, and the methods that
    // build on treeRoot then refuse or do nothing.
    if (!record)
        return nullptr;
    switch (tree) {
    case AnnotationTree: return kernel::getAnnotationRoot(record);
    case DatasetTree: return kernel::getDatasetRoot(record);
    default: return nullptr;
    }
}

kernel::CRTreeElement* CaseLayer::treeRoot(int tree) const
{
    return recordTreeRoot(m_store ? m_store->caseRecord() : nullptr, tree);
}

bool CaseLayer::holdsEntry(int tree, const kernel::CRTreeElement* element) const
{
    // The root itself is not an entry, so it can be neither moved, removed nor renamed through the
    // methods below. With no case open this is false for every element.
    return liesBelow(element, treeRoot(tree));
}

// The name must be free as a key in the whole tree, not just in the destination list. With "A" and
// "A_1" taken, the candidates run "A", "A_1", "A_2" and the last is returned. Without a root the
// name comes back unchanged.
std::string CaseLayer::uniqueEntryName(int tree, const std::string& name) const
{
    kernel::CRTreeElement* root = treeRoot(tree);
    std::string candidate = name;
    for (int n = 1; !keyFree(root, candidate); ++n)
        candidate = name + "_" + std::to_string(n);
    return candidate;
}

kernel::CRTreeElement* CaseLayer::addTreeEntry(int tree, kernel::CRTreeElement* where, const std::string& givenName,
                                               bool group)
{
    kernel::CRTreeElement* root = treeRoot(tree);
    // A null where means the top level, but a where from another tree or a free element is refused
    // rather than sent to the root.
    if (!root || (where && !holdsEntry(tree, where)))
        return nullptr;
    kernel::InformationTreeNode* destination = root;
    // A group takes the new entry inside it. For a leaf the entry becomes its sibling: the loop
    // climbs past the list container, which is no tree element, to the nearest enclosing group or
    // the root.
    if (where && where->isGroup())
        destination = where;
    else if (where)
        for (kernel::InformationTreeNode* at = where->getParent(); at; at = at->getParent())
            if (auto* element = dynamic_cast<kernel::CRTreeElement*>(at)) {
                destination = element;
                break;
            }
    kernel::ITListDataContainer* entries = entryListOf(destination);
    if (!entries)
        return nullptr;
    // Forbidden characters are replaced before the search for a free name, because two names that
    // differ only in such characters become equal once stored.
    const std::string name = uniqueEntryName(tree, storedText(QString::fromStdString(givenName)));
    kernel::CRTreeElement* element = newTreeElement(tree, name, group);
    if (kernel::ITStringAttribute* elementName = kernel::getName(element))
        elementName->setValue(name);
    // The list owns the element only once addChild succeeds; until then it must be freed here. The
    // signal follows the insertion, so receivers find the entry in its place.
    if (!entries->addChild(element)) {
        delete element;
        return nullptr;
    }
    emit treeEntryAdded(tree, element);
    return element;
}

QString CaseLayer::moveTreeEntry(int tree, kernel::CRTreeElement* element, kernel::CRTreeElement* group, int index)
{
    kernel::CRTreeElement* root = treeRoot(tree);
    // A null group stands for the top level of the tree.
    kernel::CRTreeElement* to = group ? group : root;
    kernel::ITListDataContainer* from = holdingList(element);
    kernel::ITListDataContainer* into = to && to->isGroup() ? entryListOf(to) : nullptr;
    // Both ends are checked before anything changes: the entry must sit in a list of this tree,
    // and the target must be a group of the same tree or its root.
    if (!holdsEntry(tree, element) || !from || !into || (group && !holdsEntry(tree, group)))
        return tr("The entry is not part of the project.");
    // A group moved into itself or below itself would leave the tree.
    if (to == element || liesBelow(to, element))
        return tr("A group cannot be moved into itself.");
    // Key and position are read while the entry is still in its list; the way back below needs
    // both.
    const std::string key = element->getKey();
    const int oldIndex = from->indexOf(element);
    // The entry leaves its old list first, as that may also be the new one, where its own key
    // would be in the way. index therefore counts without the entry: moving A from A, B, C to
    // index 2 gives B, C, A.
    from->takeChild(key);
    if (!into->insertChildAt(key, element, index)) {
        // The key is taken in the new list: the entry goes back where it was.
        from->insertChildAt(key, element, oldIndex);
        return tr("The entry could not be moved.");
    }
    emit treeEntryMoved(tree, element);
    return {};
}

QString CaseLayer::removeTreeEntry(int tree, kernel::CRTreeElement* element)
{
    kernel::ITListDataContainer* container = holdingList(element);
    if (!holdsEntry(tree, element) || !container)
        return tr("The entry is not part of the project.");
    // Announced while the entry is still alive and in its list, so that receivers can read it;
    // after the next line the pointer is dangling.
    emit treeEntryRemoved(tree, element);
    // takeChild hands the element back to the caller, and deleting it completes the removal.
    delete container->takeChild(element->getKey());
    return {};
}

void CaseLayer::clearTree(int tree)
{
    kernel::ITListDataContainer* entries = entryListOf(treeRoot(tree));
    if (!entries)
        return;
    // Only top-level entries are announced, each before the list is reset. Nothing is taken out
    // during the loop, so the count read at its start holds unless a receiver changes the list.
    for (int i = 0, n = int(entries->getChildCount()); i < n; ++i)
        if (auto* element = dynamic_cast<kernel::CRTreeElement*>(entries->childAt(i)))
            emit treeEntryRemoved(tree, element);
    entries->reset();
}

QString CaseLayer::renameTreeEntry(int tree, kernel::CRTreeElement* element, const QString& name)
{
    kernel::ITStringAttribute* attribute = holdsEntry(tree, element) ? kernel::getName(element) : nullptr;
    if (!attribute)
        return tr("The entry is not part of the project.");
    // Only the name attribute is written, without the search for a free name that addTreeEntry
    // makes.
    attribute->setValue(storedText(name));
    emit treeEntryChanged(tree, element);
    return {};
}

QString CaseLayer::setDatasetInfo(kernel::CRTreeElement* leaf, const QString& size, const QString& type)
{
    auto* dataset = dynamic_cast<kernel::CRDataset*>(leaf);
    // The cast accepts dataset groups too, so isGroup turns them away; a null leaf fails at the
    // first test.
    if (!dataset || dataset->isGroup() || !holdsEntry(DatasetTree, dataset))
        return tr("The dataset is not part of the project.");
    bool changed = false;
    const auto write = [&](kernel::ITStringAttribute* attribute, const QString& text) {
        // An empty text means "not known" and keeps the stored value. Equal values are not written
        // either, so a repeated call with the same data announces nothing.
        if (attribute && !text.isEmpty() && attribute->getValue() != text.toStdString()) {
            attribute->setValue(text.toStdString());
            changed = true;
        }
    };
    write(kernel::getDatasetSize(dataset), size);
    write(kernel::getDatasetType(dataset), type);
    if (changed)
        emit treeEntryChanged(DatasetTree, dataset);
    return {};
}

QString CaseLayer::setAnnotationProperties(kernel::CRAnnotation* element, const AnnotationProperties& properties)
{
    // This also turns away a null element, so the code below can use it freely.
    if (!holdsEntry(AnnotationTree, element))
        return tr("The annotation is not part of the project.");
    // Null for a group. The name then goes to the group itself and the appearance to the leaves
    // below it, while caption and descriptions are skipped.
    auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(element);
    if (properties.name)
        if (kernel::ITStringAttribute* name = kernel::getName(element))
            name->setValue(storedText(*properties.name));
    writeAnnotationAppearance(element, properties);
    bool captioned = false;
    if (leaf && properties.text)
        if (auto* text = writableChild<kernel::ITStringAttribute>(leaf, "AnnotationText")) {
            const std::string caption = storedText(*properties.text);
            // Compared after the XML replacement and before the write, so annotationChanged is
            // sent only when the stored caption really differs.
            captioned = caption != text->getValue();
            text->setValue(caption);
        }
    if (leaf && !properties.descriptions.isEmpty())
        if (auto* description = writableChild<kernel::CRDetailedDescription>(leaf, "Description"))
            for (auto it = properties.descriptions.constBegin(); it != properties.descriptions.constEnd(); ++it)
                description->setDescription(storedText(it.value()), it.key().toStdString());
    // Sent on every accepted call, even if no value differed, and for a group once with the group
    // itself rather than per leaf.
    emit treeEntryChanged(AnnotationTree, element);
    if (captioned)
        emit annotationChanged(leaf);
    return {};
}

}  // namespace krv
