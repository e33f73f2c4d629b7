/*
 * Turns the structures of the mask tree into a list of mask entries, in tree order. For a
 * structure it finds the mask, its image resource and the dataset, then adds the colour and the
 * display values; a structure lacking one of the first three is left out.
 */
#include "mainwindow/CaseVolumeMasks.h"

#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"

namespace {

// Text that isn't a whole number, such as "1.5", gives 0, the same as a missing attribute.
int textAsInt(kernel::ITStringAttribute* a)
{
    return a ? QString::fromStdString(a->getValue()).trimmed().toInt() : 0;
}

}  // namespace

CaseVolumeMasks::CaseVolumeMasks(const TreeWidgetWrapper* trees, KRV_ResourceManager* resources)
    : trees(trees), resources(resources)
{
}

QVector<krv::MaskEntry> CaseVolumeMasks::volumeMasks() const
{
    QVector<krv::MaskEntry> out;
    if (!trees || !resources)
        return out;
    for (kernel::CRSegmentedStructure* structure : trees->structuresInTreeOrder(TreeWidgetItem::Mask)) {
        auto* masks = structure ? kernel::getMaskList(structure) : nullptr;
        // getMask() would add an entry to a structure without one.
        if (!masks || !masks->getEntries() || masks->getEntries()->getChildCount() == 0)
            continue;
        kernel::CRSegmentationMask* mask = structure->getMask();
        const KRV_ResourceManager::ResourcePtr resource = krv::CaseEntries::resource(resources, mask);
        // The type check is also what makes the static_cast to KRV_ResourceImage below valid.
        if (!resource || resource->typeId() != KrvResourceType::Mask)
            continue;
        vorl::ImageDataset* dataset = static_cast<KRV_ResourceImage*>(resource.get())->dataset();
        if (!dataset)
            continue;
        krv::MaskEntry e;
        e.mask = vorl::ImageDatasetPtr::share(dataset);
        if (kernel::ITVec4iAttribute* c = kernel::getColor(structure)) {
            // Channels are clamped to 0..255, so 300 becomes 255 and -5 becomes 0; QColor would be
            // invalid with values outside that range.
            const auto& v = c->getValue();
            e.color = QColor(qBound(0, v[0], 255), qBound(0, v[1], 255), qBound(0, v[2], 255), qBound(0, v[3], 255));
        }
        e.transparency = textAsInt(kernel::getTransparencyText(structure));
        // A number above zero turns the flag on: "1" and "2" give true, while "0", "-1" and
        // unreadable text give false.
        e.clipping = textAsInt(kernel::getClipping(structure)) > 0;
        e.visible = textAsInt(kernel::getVisibilityText(structure)) > 0;
        out.push_back(e);
    }
    return out;
}
