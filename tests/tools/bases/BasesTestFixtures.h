/*
 * Replaces the parts a tool talks to with objects that store what they are told in public fields,
 * so a test can set up an answer beforehand or read back a call afterwards. FakeMaterials looks
 * materials up by key and owns them, whereas the histogram and the controller only point to
 * materials and datasets that must outlive their use. The histogram also answers with signals: a
 * new range is announced by setValue, which navigateValue goes through as well, and a chosen
 * material by synchronizeMaterial.
 */
#pragma once

// Small fakes of the materials module's parts and case-record helpers for
// the tool base tests.
#include <memory>
#include <vector>

#include <map>

#include <QMap>
#include <QStandardItemModel>

#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "tools/bases/ToolHistogram.h"
#include "tools/bases/ToolMaterials.h"
#include "tools/bases/ToolTransferFunctionController.h"
#include "volumerender/ui/Material.h"

namespace basestest {

// Materials kept under their node keys, as the materials tree has them.
class FakeMaterials : public ToolMaterials {
public:
    Material* add(const QString& key, const QString& name, double lower, double upper)
    {
        auto m = std::make_unique<Material>(name, lower, upper, nullptr);
        m->node()->setName(key.toStdString());
        // Taken before the move, which leaves m empty. The map owns the material from then on, and
        // the caller gets a plain pointer to it.
        Material* raw = m.get();
        materials.emplace(key, std::move(m));
        return raw;
    }
    const Material* findMaterialByKey(const QString& key) const override
    {
        auto it = materials.find(key);
        return it == materials.end() ? nullptr : it->second.get();
    }
    Material* selectedMaterial() const override { return selected; }
    // Set directly by a test; it need not be one of the materials kept in the map.
    Material* selected = nullptr;

private:
    std::map<QString, std::unique_ptr<Material>> materials;
};

class FakeHistogram : public ToolHistogram {
    Q_OBJECT
public:
    using ToolHistogram::ToolHistogram;
    double low = 0, high = 0, minimum = 0, maximum = 0;
    bool modality = false, flag = false;
    QStandardItemModel* bars = nullptr;
    const Material* boxChoice = nullptr;
    const Material* shownMaskMaterial = nullptr;
    const ToolHistogram* copiedFrom = nullptr;
    double getLowValue() const override { return low; }
    double getHighValue() const override { return high; }
    double minimumValue() const override { return minimum; }
    double maximumValue() const override { return maximum; }
    // Stores both ends before the signal, so a slot that asks for the range sees the new one. It
    // neither clamps nor orders the values, and it signals even if nothing changed.
    void setValue(double l, double h) override
    {
        low = l;
        high = h;
        emit valueChanged(l, h);
    }
    // Only the horizontal part counts, and it moves the ends apart: with 10 to 20, a drag of 3
    // gives 4 to 26, and a negative drag narrows the range.
    void navigateValue(QPoint d) override { setValue(low - 2.0 * d.x(), high + 2.0 * d.x()); }
    void setMinimumValue(double v) override { minimum = v; }
    void setMaximumValue(double v) override { maximum = v; }
    void useModalityValues() override { modality = true; }
    void setModel(QStandardItemModel* m) override { bars = m; }
    void setFlag(bool f) override { flag = f; }
    // Remembers the source only; no values are taken over from it.
    void copyFrom(const ToolHistogram* source) override { copiedFrom = source; }
    void setSelectedMaterialFromMaskMaterial(const Material* m) override { shownMaskMaterial = m; }
    void synchronizeMaterial() override
    {
        // Without a boxChoice there is nothing to announce, and the call stays silent.
        if (boxChoice)
            emit materialSelected(boxChoice);
    }
};

class FakeController : public ToolTransferFunctionController {
    Q_OBJECT
public:
    explicit FakeController(Material* m) : material(m) {}
    Material* material;
    const vorl::ImageDataset* dataset = nullptr;
    // Counts the calls, whereas lastDelta keeps only the latest value.
    int begins = 0;
    double lastDelta = 0;
    void updateDataset(const vorl::ImageDataset* d) override { dataset = d; }
    void beginOpacityAdjustment() override { ++begins; }
    void adjustOpacity(double delta) override { lastDelta = delta; }
};

// A structure of the given original type whose first mask (or mesh 0)
// entry carries the id; -2 leaves the entry out.
inline std::unique_ptr<kernel::CRSegmentedStructure> structure(const char* type, int id, bool mesh = false)
{
    auto s = std::make_unique<kernel::CRSegmentedStructure>("s");
    kernel::getOriginalDataType(s.get())->getValue() = type;
    if (id != -2) {
        // getMask and getMesh return different pointer types, so one side is cast to the common
        // base to give the conditional a single type.
        kernel::InformationTreeNode* entry =
            mesh ? static_cast<kernel::InformationTreeNode*>(s->getMesh(0)) : s->getMask();
        kernel::getDbId(entry)->getValue() = id;
    }
    return s;
}

}  // namespace basestest
