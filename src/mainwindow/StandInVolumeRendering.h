#pragma once

#include <QObject>
#include <QWidget>

class QAbstractItemModel;
class QComboBox;
namespace vorl {
class ImageDataset;
}

// The histogram of the current dataset with its materials combo box, until
// volume rendering arrives; the stand-in keeps the dataset it is shown and
// draws nothing.
class HistogramWidget : public QWidget {
    Q_OBJECT
public:
    explicit HistogramWidget(QWidget* parent = nullptr);
    ~HistogramWidget() override;
    QComboBox* materialsComboBox() const { return m_materials; }
    void setDataset(const vorl::ImageDataset* dataset) { m_dataset = dataset; }
    const vorl::ImageDataset* dataset() const { return m_dataset; }

private:
    QComboBox* m_materials;
    const vorl::ImageDataset* m_dataset = nullptr;
};
