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

signals:
    void requestNewDataset();
    void requestImportDataset();

public slots:
    void updateDataset(const vorl::ImageDataset* dataset);

private:
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
    const vorl::ImageDataset* m_dataset = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    QToolButton* m_newButton = nullptr;
    QToolButton* m_importButton = nullptr;
};
