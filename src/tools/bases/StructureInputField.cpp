/*
 * Fills a combo box with structures, keeping each one's mask or mesh id as item data, and turns
 * index changes into signals that carry this id. Filling changes the index too, so receivers can
 * be called while the list is still being built unless the caller blocks signals.
 */
#include "tools/bases/StructureInputField.h"

#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "tools/bases/AnalysisTool.h"

namespace {

// A null node or a missing "Name" attribute gives an empty string.
QString structureName(kernel::InformationTreeNode* node)
{
    auto* name = node ? dynamic_cast<kernel::ITStringAttribute*>(node->findByPath("Name")) : nullptr;
    return name ? QString::fromStdString(name->getValue()) : QString();
}

}  // namespace

StructureInputField::StructureInputField(QWidget* parent) : QComboBox(parent)
{
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &StructureInputField::updateSelectedStructure);
}

void StructureInputField::setMaskStructures(const QList<kernel::CRSegmentedStructure*>& structures,
                                            bool withEmpty, const QString& emptyText, bool separator,
                                            bool onEmpty)
{
    fill(structures, false, withEmpty, emptyText, separator, onEmpty);
}

void StructureInputField::setMeshStructures(const QList<kernel::CRSegmentedStructure*>& structures,
                                            bool withEmpty, const QString& emptyText, bool separator,
                                            bool onEmpty)
{
    fill(structures, true, withEmpty, emptyText, separator, onEmpty);
}

void StructureInputField::fill(const QList<kernel::CRSegmentedStructure*>& structures, bool meshes,
                               bool withEmpty, const QString& emptyText, bool separator, bool onEmpty)
{
    // Both flags are set before clear(), because the index changes that follow already run
    // updateSelectedStructure, which reads them.
    withEmptyEntry = withEmpty;
    emitOnEmpty = onEmpty;
    clear();
    for (kernel::CRSegmentedStructure* s : structures) {
        if (!s)
            continue;
        addItem(structureName(s), meshes ? structureMeshId(s) : structureMaskId(s));
    }
    if (withEmptyEntry) {
        // Both insertions go to the front, separator first, so structures A and B end up as: empty
        // entry, separator, A, B.
        if (separator && count() > 0)
            insertSeparator(0);
        insertItem(0, emptyText, emptyId);
        setCurrentIndex(0);
        emit inputStructureEmpty(true);
    }
}

void StructureInputField::updateSelectedStructure(int index)
{
    // An emptied box reports index -1, which is no choice.
    if (index < 0)
        return;
    const int id = itemData(index).toInt();
    if (withEmptyEntry) {
        if (id == emptyId) {
            emit inputStructureEmpty(true);
            // Without emitOnEmpty the empty entry is announced by inputStructureEmpty alone; with
            // it, inputStructureChanged(-1) follows.
            if (!emitOnEmpty)
                return;
        } else {
            emit inputStructureEmpty(false);
        }
    }
    emit inputStructureChanged(id);
}

#include "moc_StructureInputField.cpp"
