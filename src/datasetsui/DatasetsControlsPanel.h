#pragma once

#include <QString>
#include <QWidget>

class CategoryFrame;
class DatasetsTreeWidget;
class DatasetsTreeWrapper;
class QFrame;
class QLabel;
class QToolButton;
namespace kernel {
class MedicalCaseRecord;
}
namespace krv {
class CaseLayer;
}
namespace vorl {
class ImageDataset;
}

// The datasets section of the side panel: a head row (title, 2D and 3D
// toggles, open/close), the datasets tree, and five tool buttons bound to
// the tree's actions. It owns the tree's wrapper and forwards its requests
// and the head's clicks as its own signals; the first top-level row shows
// the project's dataset.
class DatasetsControlsPanel : public QWidget {
    Q_OBJECT
public:
    explicit DatasetsControlsPanel(QWidget* parent = nullptr);
    ~DatasetsControlsPanel() override;

    void createConnections();
    void setCaseRecord(kernel::MedicalCaseRecord* caseRecord);
    // The case layer that changes the datasets tree (not owned); set before
    // a record, whose empty tree it gives its first dataset.
    void setCaseLayer(krv::CaseLayer* layer);
    void setDataset(const vorl::ImageDataset* dataset, const QString& name);
    bool is2DVisible() const;
    bool is3DVisible() const;
    void set2DVisible(bool visible);
    void set3DVisible(bool visible);
    QToolButton* openCloseButton() const { return m_openClose; }

    DatasetsTreeWidget* treeWidget() const { return m_tree; }
    DatasetsTreeWrapper* treeWrapper() const { return m_wrapper; }
    kernel::MedicalCaseRecord* caseRecord() const { return m_caseRecord; }

    // The names the window has used so far.
    void setModule(kernel::MedicalCaseRecord* caseRecord) { setCaseRecord(caseRecord); }
    kernel::MedicalCaseRecord* module() const { return m_caseRecord; }
    void retranslate() { retranslateUi(); }
    bool controlsExpanded() const { return m_expanded; }
    // "X x Y x Z, Type" of the first row, or "No dataset".
    QString datasetText() const;

signals:
    void expandedStateChanged();
    void requestExclusiveVisibility();
    void showGreyscale(bool value);
    void showViews(bool value);
    void requestPatientManagement();
    void requestNewDataset();
    void requestImportDataset();
    void requestProperties();
    void requestExportDataset();
    // The user renamed or moved a dataset row: the record changed.
    void caserecordModified();

public slots:
    void retranslateUi();
    void updateView(bool updateRendering);
    void updateView() { updateView(true); }
    void updateButtonStatus();
    void updateDataset(const vorl::ImageDataset* dataset);
    void updateDatasetName(const QString& name);
    void updateToolTips();
    void expandControls(bool show);
    void expandControls() { expandControls(true); }
    void doOpenDataset();

private:
    void buildForm();

    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
    CategoryFrame* m_head = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_views2D = nullptr;
    QToolButton* m_greyscale3D = nullptr;
    QToolButton* m_openClose = nullptr;
    QFrame* m_mainFrame = nullptr;
    QFrame* m_buttonPanel = nullptr;
    DatasetsTreeWidget* m_tree = nullptr;
    DatasetsTreeWrapper* m_wrapper = nullptr;
    QToolButton* m_patientButton = nullptr;
    QToolButton* m_newButton = nullptr;
    QToolButton* m_importButton = nullptr;
    QToolButton* m_propertiesButton = nullptr;
    QToolButton* m_exportButton = nullptr;
    bool m_expanded = true;
};
