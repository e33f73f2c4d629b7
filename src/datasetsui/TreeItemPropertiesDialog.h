#pragma once

#include "kernel/ITGenericAttribute.h"
#include "structuretrees/KRVStandardStructurePropertiesDialog.h"

class KRV_ResourceManager;
class TreeWidgetItem;
namespace kernel {
class CRSegmentedStructure;
}
namespace vorl {
class ImageDataset;
}

// What the mask and mesh properties dialogs share: the tree item they show,
// and writing its name, colour, visibility, transparency and descriptions
// both to the item and to the structure behind it. Each step reports
// whether it wrote anything (written) and whether the structure now differs
// from how it was opened (changed). GUI thread only.
class TreeItemPropertiesDialog : public KRVStandardStructurePropertiesDialog {
public:
    using KRVStandardStructurePropertiesDialog::KRVStandardStructurePropertiesDialog;

    bool hasStructure() override;
    void loadDescription(int language) override;

protected:
    // Shows the item: its appearance becomes both the stored and the
    // applied state.
    void takeItem(TreeWidgetItem* item, vorl::ImageDataset* dataset);
    void dropItem();
    // The structure to write to; null with the reason in why when the
    // dialog lacks a record, an item, resources or a structure.
    kernel::CRSegmentedStructure* writableStructure(StructurePropertiesError& why) const;
    void writeItem(const QString& attribute, const QVariant& value);
    // Copies the item's attribute text into a structure attribute.
    void storeItemText(kernel::ITStringAttribute* target, const QString& attribute);
    // Colour, visibility and transparency, as far as the change asks.
    void applyAppearance(ChangeType change, kernel::CRSegmentedStructure* structure, bool& written,
                         bool& changed);
    // NoError, or with nothing written NameEmpty for a blank new name and
    // notUnique for a taken one.
    StructurePropertiesError applyName(kernel::CRSegmentedStructure* structure,
                                       bool (*isUnique)(kernel::MedicalCaseRecord*, const QString&, bool),
                                       StructurePropertiesError notUnique, bool& written, bool& changed);
    void applyDescriptions(kernel::CRSegmentedStructure* structure, bool& written, bool& changed);

    TreeWidgetItem* m_item = nullptr;
    vorl::ImageDataset* m_dataset = nullptr;
    KRV_ResourceManager* m_resources = nullptr;
};
