#pragma once

#include "structuretrees/KRVStandardTreeWidget.h"

class QAction;

// The datasets tree: name, dimensions and element type; six actions (new,
// rename, properties, import, export, DICOM collection) in that order, no
// drag and drop, no cut, paste or delete.
class DatasetsTreeWidget : public KRVStandardTreeWidget {
    Q_OBJECT
public:
    enum DatasetAction { NewDataset = 0, Rename, Properties, ImportDataset, ExportDataset, PatientManagement };

    explicit DatasetsTreeWidget(QWidget* parent = nullptr);

    int treeKind() const override { return 3; }
    void createActions() override;
    void retranslate() override;
    QAction* datasetAction(DatasetAction which) const { return m_actions[which]; }
    // Enables the actions by the current item (rename needs one, properties
    // and export a dataset that is no group).
    void updateActionStates();

private:
    void setActionTexts();

    QAction* m_actions[6] = {};
};
