#pragma once

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
#include "dataset/ImageDatasetPtr.h"

namespace krv {

// Asks for the name, size, voxel spacing and voxel type of a new, empty
// dataset (all voxels 0). The dataset is made when the dialog is accepted.
class NewDatasetDialog : public QDialog {
    Q_OBJECT
public:
    // Datasets larger than this many bytes are refused before allocation.
    static constexpr unsigned long long maxBytes = 4ULL << 30;

    explicit NewDatasetDialog(QWidget* parent = nullptr);
    ~NewDatasetDialog() override;

    QString name() const;
    // The dataset made on acceptance, now the caller's, or null.
    vorl::ImageDatasetPtr takeDataset();

    void accept() override;

private:
    void updateSize();

    QLineEdit* m_name = nullptr;
    QSpinBox* m_dims[3] = {};
    QDoubleSpinBox* m_spacing[3] = {};
    QComboBox* m_type = nullptr;
    QLabel* m_size = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    vorl::ImageDatasetPtr m_dataset;
};

}  // namespace krv
