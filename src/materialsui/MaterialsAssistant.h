#pragma once

#include <QHash>
#include <QString>

#include "widgets/KRV_Dialog.h"

class CollectionMaterialItemsModel;
class MaterialsAssistantTab;
class MaterialsController;
class QAbstractButton;
class QDialogButtonBox;
class QTabWidget;
namespace vorl {
class ImageDataset;
}

// "Materials Collection": the preset collection in one tab per category
// ("General" first, the current modality always), with the presets' ranges
// cut to the current dataset's values. Import takes the selected presets
// into the project and closes; a double click takes one and stays open.
// Everything done to presets goes through the materials controller.
class MaterialsAssistant : public KRV_Dialog {
    Q_OBJECT
public:
    MaterialsAssistant(QWidget* parent, MaterialsController* controller);
    ~MaterialsAssistant() override;

    void setModality(const QString& modality);
    QString modality() const { return m_modality; }
    void setDatasetRange(const vorl::ImageDataset* dataset);
    void retranslate() override;

    QTabWidget* tabs() const { return m_tabs; }
    MaterialsAssistantTab* tab(int index) const;
    CollectionMaterialItemsModel* displayModel(int index) const { return m_display.value(index); }
    QAbstractButton* importButton() const { return m_apply; }
    QAbstractButton* closeButton() const { return m_close; }

public slots:
    void open() override;

private slots:
    void updateOkButton(bool enable);
    void unselectAll();
    void addCurrentSelection();
    void closeDialog();
    void restoreDefaultMaterials();
    void deleteMaterial(int rowIdx);

private:
    void addTab(const QString& category, CollectionMaterialItemsModel* source, bool required, const QString& title);
    void refill(int index);
    void resetSelection();

    MaterialsController* m_controller;
    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
    QAbstractButton* m_apply;
    QAbstractButton* m_close;
    QHash<QString, int> m_tabOfCategory;
    QHash<int, CollectionMaterialItemsModel*> m_source;
    QHash<int, CollectionMaterialItemsModel*> m_display;
    QString m_modality;
    double m_datasetMin = 0;
    double m_datasetMax = 0;
};
