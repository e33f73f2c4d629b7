#pragma once

#include <memory>

#include <QLocale>

#include "widgets/KRV_Dialog.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class WorldMatrixManipulation;
class WorldMatrixViewWidget;
class WorldMatrixWidget;

namespace vorl {
class ImageDataset;
}

namespace krv {

class DcmHeader;

struct DatasetPropertyInput {
    QString name;
    // The file names the dataset was loaded from, joined with ";".
    QString fileNames;
    // Not owned; must outlive the dialog. Only read.
    vorl::ImageDataset* dataset = nullptr;
    // The image resource's DICOM header, shared with the resource; may be null.
    std::shared_ptr<DcmHeader> header;
};

struct DatasetPropertyChanges {
    bool anonymized = false;
    bool commentChanged = false;
    bool nameChanged = false;
    QString name;
};

// "Dataset Properties": name, file, element type, value range, voxel counts,
// spacing, origin, size and voxel-to-world matrix of an image dataset, every
// number in the given locale. The dialog never changes the dataset; the
// caller writes a new name from getChanges() after Accepted. nameChanged is
// set by the first edit of the name field (filling it is none). The
// geometry-editing page is built and wired but not shown; the patient and
// DICOM pages show only for a dataset whose header holds a data set; they
// and Anonymize work on a copy of it, which OK puts into the header.
class DatasetPropertyDialog : public KRV_Dialog {
    Q_OBJECT
public:
    DatasetPropertyDialog(QLocale locale, DatasetPropertyInput input, QWidget* parent = nullptr);
    ~DatasetPropertyDialog() override;

    DatasetPropertyChanges getChanges() const;
    QTabWidget* tabWidget() const { return m_tabWidget; }
    WorldMatrixWidget* matrixEditor() const { return m_matrixEditor; }
    WorldMatrixViewWidget* matrixView() const { return m_matrixView; }
    WorldMatrixManipulation* manipulationDialog() const { return m_manipulation; }

public slots:
    void accept() override;
    void anonymize();
    void manipulateRotation();
    void manipulateTranslation();
    void manipulateScaling();
    void executeManipulation();

private:
    void buildForm();
    void updateNameAndFileName();
    void updateDatasetInfo();
    void updateGeometryEditors();
    // The "Admission" and "DICOM" pages from the working header.
    void updatePatientData();
    void updateHeaderView();

    struct Form;
    std::unique_ptr<Form> m_form;
    QLocale m_locale;
    DatasetPropertyInput m_input;
    bool m_anonymized = false;
    bool m_commentChanged = false;
    bool m_nameChanged = false;
    QTabWidget* m_tabWidget = nullptr;
    WorldMatrixViewWidget* m_matrixView = nullptr;
    WorldMatrixWidget* m_matrixEditor = nullptr;
    WorldMatrixManipulation* m_manipulation = nullptr;
    std::shared_ptr<DcmHeader> m_workingHeader;
};

}  // namespace krv
