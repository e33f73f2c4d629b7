/*
 * Declares the controller between the materials view, the case's material tree and the preset
 * library. It owns one model for the case and one for the special materials, and a joining proxy
 * offers both as a single model to the combo box. The import switch has to be set before
 * setMaterialRoot, which reads it, and datasetChanged has to be called for each new dataset to
 * keep the range current. Results leave as signals, two of which expect an answer through a bool
 * pointer.
 */
#pragma once

#include "kernel/CRMaterialGroup.h"
#include "materials/MaterialItemView.h"
#include "trees/TreeWidgetAbstractController.h"

#include <QMap>
#include <QString>

class CollectionMaterialItemsModel;
class Material;
class MaterialItemView;
class MaterialItemsModel;
class MaterialsCollection;
class QAbstractItemModel;
class QToolButton;
class RowsJoinerProxy;
class VolumeTransferFunction;
namespace kernel {
class InformationTreeNode;
class MedicalCaseRecord;
}
namespace vorl {
class ImageDataset;
}

// Connects the materials tree to the case record, the preset collection and
// the volume rendering: adds, copies and groups materials, copies presets in
// and out, rebuilds the composed transfer function after every change and
// enables the side panel's material buttons (keys 0 new, 2 properties,
// 3 convert, 5 import, 6 export).
class MaterialsController : public TreeWidgetAbstractController {
    Q_OBJECT
public:
    MaterialsController(MaterialItemView* view, const QMap<int, QWidget*>& buttons);
    MaterialsController(MaterialItemView* view, const QMap<int, QToolButton*>& buttons);
    ~MaterialsController() override;

    Material* selectedMaterial() const;
    // A material group of the case (callers may hand a CRMaterialGroup).
    void setMaterialRoot(kernel::InformationTreeNode* node, const QString& modality);
    void rememberPresetVisibility();
    // Borrowed: the destructor leaves the record alone, so it must stay alive while set here. It
    // is used to find unique names for materials copied from the library.
    void setCaseRecord(kernel::MedicalCaseRecord* caseRecord) { m_caseRecord = caseRecord; }
    kernel::MedicalCaseRecord* caseRecord() const { return m_caseRecord; }
    void setImportPresets(bool on) { m_importPresets = on; }
    bool importPresets() const { return m_importPresets; }
    // The names the main window used before the module arrived.
    void setAddDefaultMaterials(bool on) { setImportPresets(on); }
    bool addDefaultMaterials() const { return m_importPresets; }
    // Returns the same joined model as comboBoxModel; caseModel gives the case's rows alone.
    QAbstractItemModel* itemModel() const;
    kernel::CRMaterialGroup* materialRoot() const { return m_root; }
    MaterialItemView* view() const override { return m_materialView; }

    QAbstractItemModel* comboBoxModel() const;
    MaterialItemsModel* caseModel() const { return m_caseModel; }
    MaterialItemsModel* specialModel() const { return m_specialModel; }
    MaterialsCollection* collection() const { return m_collection; }
    QString modality() const { return m_modality; }
    double datasetMinimum() const { return m_min; }
    double datasetMaximum() const { return m_max; }
    // Empty when the controller was built from plain widgets.
    QMap<int, QToolButton*> buttons() const { return m_toolButtons; }

    // Called from the constructor, where a subclass's override is not yet in effect, so this
    // class's version runs there.
    virtual void connectSignals();
    void setupView() override;
    void retranslate() override;
    void prepareRoot(kernel::InformationTreeNode*) override {}
    bool applyRoot(kernel::InformationTreeNode* node) override;
    TreeWidgetAbstractModel* model() const override;

signals:
    // The receiver may change mat before it sets success to true; the material is copied into the
    // case only after that.
    void requestNewMaterialDialog(Material* mat, bool* success);
    void requestOverwriteConfirm(bool* confirm, QString name);
    void requestPropertyDialog();
    void caseRecordModified();
    void transferFunctionChanged(VolumeTransferFunction* tf);

public slots:
    void addEmptyMaterial();
    void addMaterialGroup(QModelIndex parent);
    void updateTransferfunction();
    void datasetChanged(const vorl::ImageDataset* dataset);
    bool takeMaterialFromTool(Material* toolResult);
    void copyMaterialFromLibrary(QModelIndex index);
    void createGeneralPresetMaterial(QModelIndex index);
    void createModalityPresetMaterial(QModelIndex index);
    void deletePresetMaterial(QString materialKey);
    void restoreDefaultPresetMaterials(QString categoryKey);
    void updateButtons() override;
    void updateView() override;

private:
    void setSpecialRange(double lower, double upper);

    MaterialItemView* m_materialView;
    QMap<int, QToolButton*> m_toolButtons;
    MaterialItemsModel* m_caseModel;
    MaterialItemsModel* m_specialModel;
    RowsJoinerProxy* m_proxy;
    MaterialsCollection* m_collection;
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
    // Not owned; null when the last node applied was not a CRMaterialGroup.
    kernel::CRMaterialGroup* m_root = nullptr;
    // The dataset's range after its modality mapping. A minimum above the maximum, as here, stands
    // for no dataset and fails the m_min < m_max tests.
    double m_min = 1.0;
    double m_max = 0.0;
    // A category name from safeCategory, or empty while no root node is set, which turns off
    // storing modality presets and their visibility.
    QString m_modality;
    bool m_importPresets = true;
};
