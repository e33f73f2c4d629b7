#pragma once

#include <memory>
#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "importui/StructureImporter.h"
#include "resources/KRV_ResourceMask.h"

class ThreadProgress;
namespace ImageDatasetOps {
struct LabelRegion;
}

namespace krv {

// Segmentation files into the open case as mask structures: each file is
// loaded by a mask resource through the dataset importers; a label image
// becomes one bool mask per label (the smallest values first, at most the
// setting "import/max_multi_segmentation"; labels left out are named in a
// warning; masks that would need more memory than is free are made only
// when the user says so); a mask that does not fit the loaded image is cut
// to its content once and refused if it still does not fit. Settings "import/masks" and
// "import/multi_segmentation" as their keys say.
class MaskImportControl : public StructureImporter {
    Q_OBJECT
public:
    using StructureImporter::StructureImporter;
    ~MaskImportControl() override;

    // The image masks are checked against; none: every mask is taken as it is.
    void setReferenceDataset(vorl::ImageDataset* dataset);

    Loaded splitLabels(KRV_ResourceMask* resource, int maxCount, ThreadProgress* progress);

    // Bytes the first count labels take as shown mask structures.
    static double labelMaskBytes(const std::vector<ImageDatasetOps::LabelRegion>& labels, std::size_t count);

protected:
    // Loads every file into a new mask resource; readFile checks and splits.
    void readInBackground(const QList<QPair<QString, QString>>& files, vorl::Progress* progress) override;
    Loaded readFile(const QString& fileName, const QString& format, vorl::Progress* progress) override;
    bool addStructure(const std::shared_ptr<ImportOptions>& options, const QModelIndex& parent,
                      KRV_Resource* resource, const QVariant& value) override;
    std::shared_ptr<ImportOptions> importOptions() override;

private:
    void reportImportError(const QString& icon, const QString& fileName, const QString& details);
    // True when the label masks fit into free memory or the user takes the risk.
    bool labelMasksFit(const QString& fileName, double bytes, std::size_t count);
    // A new mask resource with the file loaded; its thread is this control's.
    std::unique_ptr<KRV_ResourceMask> load(const QString& fileName, const QString& format, ThreadProgress* progress);

    vorl::ImageDatasetPtr referenceDataset;
    // Filled by readInBackground in file order, taken by readFile.
    struct FileLoad {
        QString fileName;
        QString format;
        std::unique_ptr<KRV_ResourceMask> resource;
    };
    std::vector<FileLoad> loads;
    std::size_t nextLoad = 0;
    // Set by splitLabels when the user declined the memory its masks need.
    bool declined = false;
};

}  // namespace krv
