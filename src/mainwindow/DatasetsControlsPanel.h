#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
namespace kernel {
class MedicalCaseRecord;
}
namespace vorl {
class ImageDataset;
}

// The datasets category of the side panel, in its least form: the current
// dataset's size and type, and the requests for a new empty dataset and
// for importing one.
class DatasetsControlsPanel : public QWidget {
    Q_OBJECT
public:
    explicit DatasetsControlsPanel(QWidget* parent = nullptr);

    void setModule(kernel::MedicalCaseRecord* caseRecord);
    kernel::MedicalCaseRecord* module() const { return m_caseRecord; }
    QString datasetText() const;
    void retranslate();
    // The head's open/close button; the side bar gives it its toggle action.
    QToolButton* openCloseButton() const { return m_openClose; }
    bool controlsExpanded() const { return m_expanded; }

signals:
    void requestNewDataset();
    void requestImportDataset();
    // A double click on the head: this panel alone should stay expanded.
    void requestExclusiveVisibility();

public slots:
    void updateDataset(const vorl::ImageDataset* dataset);
    void expandControls(bool expanded);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
    const vorl::ImageDataset* m_dataset = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    QToolButton* m_newButton = nullptr;
    QToolButton* m_importButton = nullptr;
    QToolButton* m_openClose = nullptr;
    bool m_expanded = true;
};
