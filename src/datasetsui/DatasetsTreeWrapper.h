#pragma once

#include "structuretrees/KRVStandardTreeWrapper.h"

#include <QString>

class DatasetsTreeWidget;
namespace vorl {
class ImageDataset;
}

// Keeps the datasets tree and the case record's "DatasetRoot" in step. It
// has the case layer rename datasets and write their shown dimensions and
// type, and turns everything else (new, import, export, properties, DICOM
// collection) into requests. A project without any dataset element gets
// the leaf "Dataset 1" at once, made by the layer.
class DatasetsTreeWrapper : public KRVStandardTreeWrapper {
    Q_OBJECT
public:
    DatasetsTreeWrapper(DatasetsTreeWidget* widget, QObject* parent = nullptr);

    void setCaseRecord(kernel::MedicalCaseRecord* caseRecord) override;
    QTreeWidgetItem* createItem(QTreeWidgetItem* parent, const std::string& name) override;
    QTreeWidgetItem* createGroup(QTreeWidgetItem* parent, const std::string& name) override;
    int recordTree() const override;
    KRVStandardTreeItem* newTreeItem() override;
    std::string defaultName() override { return "dataset"; }
    KRVStandardStructurePropertiesDialog* createPropertiesDialog() override;
    void editItem(KRVStandardTreeItem* item, int column, int role, const QVariant& value) override;

    // Name into column 0 unless empty; "X x Y x Z" and the type word into
    // columns 1 and 2 when a dataset is given: edits of the item's row, so
    // its element changes through the layer.
    static void setDatasetInfo(QTreeWidgetItem* item, const vorl::ImageDataset* dataset, const QString& name);

signals:
    void requestNewItem();
    void requestLibrary();
    void requestProperties();
    void requestImport();
    void requestExport();

protected slots:
    void createNewItem() override { emit requestNewItem(); }
    void openLibrary() override { emit requestLibrary(); }
    void importItem() override { emit requestImport(); }
    void exportItem() override { emit requestExport(); }
};
