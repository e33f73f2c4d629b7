/*
 * Carries edits of a structure's name, colour, visibility, transparency and descriptions from the
 * dialog to the case record, and all but the descriptions to the tree item too. takeItem records
 * the item's state twice, as stored and as applied. The apply methods write when a control differs
 * from the applied value, and the appearance is reported as changed when it differs from the
 * stored one. A caller gets its structure from writableStructure first, since the writing helpers
 * use m_item unchecked.
 */
#include "datasetsui/TreeItemPropertiesDialog.h"

#include "app/services/LocalizationControl.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "trees/TreeWidgetItem.h"

namespace {

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

}  // namespace

// Tests the item and data set only; whether a structure stands behind the item is checked by
// writableStructure.
bool TreeItemPropertiesDialog::hasStructure()
{
    return m_item && m_dataset;
}

void TreeItemPropertiesDialog::takeItem(TreeWidgetItem* item, vorl::ImageDataset* dataset)
{
    m_item = item;
    m_dataset = dataset;
    m_storedName = item->attribute(QStringLiteral("TW_ATT_NAME")).toString();
    m_storedColor = colorFromVariant(item->attribute(QStringLiteral("TW_ATT_COLOR")));
    // The item keeps transparency one higher than the dialog's level: 1 is level 0.
    // applyAppearance adds the one again when writing.
    m_storedTransparency = item->attribute(QStringLiteral("TW_ATT_TRANS")).toInt() - 1;
    m_storedVisibility = item->attribute(QStringLiteral("TW_ATT_VIS")).toBool();
    m_appliedName = m_storedName;
    m_appliedColor = m_storedColor;
    m_appliedTransparency = m_storedTransparency;
    m_appliedVisibility = m_storedVisibility;
}

// The stored and applied values stay behind, but with m_item null writableStructure returns no
// structure to write them to.
void TreeItemPropertiesDialog::dropItem()
{
    m_item = nullptr;
    m_dataset = nullptr;
}

// The conditions are tested in order, and the first one that fails gives the reason. A missing
// item and an item without a structure both report NoStructure.
kernel::CRSegmentedStructure* TreeItemPropertiesDialog::writableStructure(StructurePropertiesError& why) const
{
    why = NoError;
    if (!m_caseRecord)
        why = NoCaseRecord;
    else if (!m_item)
        why = NoStructure;
    else if (!m_resources)
        why = NoResourceManager;
    else if (kernel::CRSegmentedStructure* structure = m_item->structure())
        return structure;
    else
        why = NoStructure;
    return nullptr;
}

void TreeItemPropertiesDialog::writeItem(const QString& attribute, const QVariant& value)
{
    m_item->setAttribute(attribute, value, TreeWidgetItem::PropagateNone, nullptr);
}

// Takes the text from the item, not from the dialog, so writeItem must have run for the same
// attribute before.
void TreeItemPropertiesDialog::storeItemText(kernel::ITStringAttribute* target, const QString& attribute)
{
    if (target)
        target->setValue(utf8(m_item->attribute(attribute).toString()));
}

void TreeItemPropertiesDialog::applyAppearance(ChangeType change, kernel::CRSegmentedStructure* structure,
                                               bool& written, bool& changed)
{
    const bool all = change == ChangeAll || change == RestoreAppearance;
    if (all || change == ChangeColor) {
        const QColor c = color();
        // An invalid colour is not written, nor is one that was already applied by an earlier live
        // change.
        if (c.isValid() && c != m_appliedColor) {
            writeItem(QStringLiteral("TW_ATT_COLOR"), colorToVariant(c));
            if (kernel::ITVec4iAttribute* target = kernel::getColor(structure)) {
                auto value = target->getValue();
                value[0] = c.red();
                value[1] = c.green();
                value[2] = c.blue();
                value[3] = c.alpha();
                target->setValue(value);
            }
            m_appliedColor = c;
            written = true;
        }
        changed = changed || c != m_storedColor;
    }
    if (all || change == ChangeVisibility) {
        const bool v = visibility();
        if (v != m_appliedVisibility) {
            // takeItem reads this back with toBool, where 2 gives true and 0 gives false.
            writeItem(QStringLiteral("TW_ATT_VIS"), v ? 2 : 0);
            storeItemText(kernel::getVisibilityText(structure), QStringLiteral("TW_ATT_VIS"));
            m_appliedVisibility = v;
            written = true;
        }
        changed = changed || v != m_storedVisibility;
    }
    if (all || change == ChangeTransparency) {
        const int level = transparency();
        if (level != m_appliedTransparency) {
            writeItem(QStringLiteral("TW_ATT_TRANS"), level + 1);
            storeItemText(kernel::getTransparencyText(structure), QStringLiteral("TW_ATT_TRANS"));
            m_appliedTransparency = level;
            written = true;
        }
        changed = changed || level != m_storedTransparency;
    }
}

// An unchanged name returns before the tests for blank and taken names. Both refusals come before
// the first write, so item and structure keep the same name.
KRVStandardStructurePropertiesDialog::StructurePropertiesError
TreeItemPropertiesDialog::applyName(kernel::CRSegmentedStructure* structure,
                                    bool (*isUnique)(kernel::MedicalCaseRecord*, const QString&, bool),
                                    StructurePropertiesError notUnique, bool& written, bool& changed)
{
    const QString newName = name();
    if (newName == m_appliedName)
        return NoError;
    // Nothing would tell a nameless structure apart in the tree.
    if (newName.trimmed().isEmpty())
        return NameEmpty;
    if (!isUnique(m_caseRecord, newName, false))
        return notUnique;
    writeItem(QStringLiteral("TW_ATT_NAME"), newName);
    storeItemText(kernel::getName(structure), QStringLiteral("TW_ATT_NAME"));
    m_appliedName = newName;
    changed = written = true;
    return NoError;
}

void TreeItemPropertiesDialog::applyDescriptions(kernel::CRSegmentedStructure* structure, bool& written,
                                                 bool& changed)
{
    bool described = false;
    const QMap<int, QString> texts = descriptions();
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
        const std::string code = utf8(krv::LocalizationControl::languageCode(krv::Language(it.key())));
        const std::string text = utf8(it.value());
        // Only texts that differ are written, so accepting untouched descriptions leaves the
        // structure alone. Both sides are compared as UTF-8.
        if (structure->getDescription(code) != text) {
            structure->setDescription(text, code);
            described = true;
        }
    }
    if (described) {
        // Emitted once after the loop, however many languages changed.
        emit descriptionChanged();
        changed = written = true;
    }
}

// Without an item the text is cleared; an item without a structure leaves the shown text as it is.
void TreeItemPropertiesDialog::loadDescription(int language)
{
    if (!m_item) {
        setDescriptionText(QString());
        return;
    }
    if (kernel::CRSegmentedStructure* structure = m_item->structure())
        setDescriptionText(QString::fromStdString(
            structure->getDescription(utf8(krv::LocalizationControl::languageCode(krv::Language(language))))));
}
