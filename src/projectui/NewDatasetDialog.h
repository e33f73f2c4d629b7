#pragma once

#include "dataset/ImageDatasetPtr.h"
#include "widgets/KRV_Dialog.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace vorl {
class DatasetWorldEmbedding;
}

namespace krv {

// "Create Dataset": name, voxel type, the value every voxel starts with,
// voxel counts and voxel sizes of a new volume. Invalid fields turn red and
// keep OK disabled; the status line gives the byte count in IEC units.
// After enableGeometryEditing() counts and sizes are coupled through the
// extent count x size of each axis. OK refuses, with a message and before
// any allocation, a volume whose byte count leaves the 64-bit range or
// exceeds the free memory.
class NewDatasetDialog : public KRV_Dialog {
    Q_OBJECT
public:
    static constexpr const char* invalidStyle = "QLineEdit{color:orange; background-color:red;}";

    explicit NewDatasetDialog(QWidget* parent = nullptr);
    ~NewDatasetDialog() override;

    QString name() const;
    // The dataset made on acceptance, or null; still held by the dialog.
    vorl::ImageDataset* dataset() const { return m_dataset.get(); }
    // Hands the dataset over.
    vorl::ImageDatasetPtr takeDataset() { return std::move(m_dataset); }

    // Shows the spacing of the embedding, the dimensions and the value, and
    // locks counts and sizes.
    void presetGeometry(const vorl::DatasetWorldEmbedding& embedding, int x, int y, int z, double elementValue);
    // Unlocks counts and sizes and couples them.
    void enableGeometryEditing();
    void retranslate() override;

    bool isOkEnabled() const;
    QString statusText() const;
    // Tests replace the free-memory query; 0 means unknown.
    static void setAvailableMemoryQuery(unsigned long long (*query)());

public slots:
    void updateUi();
    void updateResolution();
    void accept() override;

private:
    void buildForm();
    void retranslateForm();
    int voxelType() const;
    bool parse(const QLineEdit* edit, double* value) const;

    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_value = nullptr;
    QSpinBox* m_counts[3] = {};
    QLineEdit* m_sizes[3] = {};
    QLabel* m_countLabel = nullptr;
    QLabel* m_countAxisLabels[3] = {};
    QLabel* m_sizeLabel = nullptr;
    QLabel* m_sizeAxisLabels[3] = {};
    QLabel* m_nameLabel = nullptr;
    QLabel* m_typeLabel = nullptr;
    QLabel* m_valueLabel = nullptr;
    QLabel* m_status = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    double m_reference[3] = {0.0, 0.0, 0.0};
    vorl::ImageDatasetPtr m_dataset;
};

}  // namespace krv
