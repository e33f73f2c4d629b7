#pragma once

#include <array>
#include <cstdint>

#include "export/StructureExporter.h"

class QAction;

namespace vorl {
class ImageDataset;
}

// Exports the masks of the chosen structures, one file (or picture stack)
// per mask, as DICOM, VTK image data, MetaImage or PNG, JPEG, BMP or TIFF
// stacks. With the setting "export/full_size_segmentation_export" (default
// on) each mask is written at the full size of the current dataset, on its
// voxel grid; without it empty masks are left out with a message.
class MaskExporter : public StructureExporter {
    Q_OBJECT
public:
    static constexpr int FormatCount = 7;

    MaskExporter(QWidget* window, KRV_TaskManager* tasks, QString* exportFolder);
    ~MaskExporter() override;

    void updateMenu();
    static QString formatWord(int index);
    void setDataset(const vorl::ImageDataset* dataset) { m_dataset = dataset; }
    const vorl::ImageDataset* dataset() const { return m_dataset; }
    void setOriginalDatasetSize(const std::array<std::uint64_t, 3>& size) { m_fullSize = size; }
    std::array<std::uint64_t, 3> originalDatasetSize() const { return m_fullSize; }
    // Answers the window's question before a VTI export; the default asks
    // nothing. True goes on.
    void setVtiConfirmation(std::function<bool(const vorl::ImageDataset*)> confirm) { m_confirmVti = std::move(confirm); }
    // The "Data Loss" question of the program, asked for rotated datasets.
    static bool askAboutRotation(QWidget* parent, const vorl::ImageDataset* dataset);

    void updateActions() override;
    int kind() const override { return 2; }
    QList<SaveItem> buildExportTasks(const QList<kernel::InformationTreeNode*>& structures,
                                     KRV_ResourceManager* resources, const QString& folder, const QString& format,
                                     int& emptyCount) override;
    bool reportEmpty(int emptyCount, int itemCount) override;
    void exportToDirectory(const QList<kernel::InformationTreeNode*>& structures, KRV_ResourceManager* resources,
                           const QString& folder) override;
    QString title() const override;
    QString saveDialogCaption(const QString& baseName, const QString& format) const override;
    QString progressText(const QString& format) const override;
    QString fileFilter(const QString& format) const override;

    // Seam for the empty-mask message (tests answer it).
    std::function<void(const QString& text)> emptyMessage;

signals:
    void requestVTIConfirmation();

public slots:
    void exportDicom() { exportFormat(0); }
    void exportVTI() { exportFormat(1); }
    void exportMHD() { exportFormat(2); }
    void exportBMPStack() { exportFormat(3); }
    void exportTIFStack() { exportFormat(4); }
    void exportPNGStack() { exportFormat(5); }
    void exportJPGStack() { exportFormat(6); }
    void confirmVTIExport();

private:
    void exportFormat(int index);

    const vorl::ImageDataset* m_dataset = nullptr;
    std::array<QAction*, FormatCount> m_actions{};
    std::array<std::uint64_t, 3> m_fullSize{{0, 0, 0}};
    std::function<bool(const vorl::ImageDataset*)> m_confirmVti;
};
