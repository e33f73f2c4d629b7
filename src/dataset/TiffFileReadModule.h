#pragma once

#include <memory>

#include "dataset/DatasetFileReadModule.h"

namespace vorl {

// Read module of tiled TIFF files: a block is one tile, read on demand,
// optionally as a binary segmentation (every non-zero sample true). TIFF
// resolution does not become voxel spacing.
class TiffFileReadModule : public DatasetFileReadModule {
public:
    TiffFileReadModule();
    TiffFileReadModule(const TiffFileReadModule&) = delete;
    TiffFileReadModule& operator=(const TiffFileReadModule&) = delete;
    ~TiffFileReadModule() override;

    // Takes effect at the next open.
    void setReadAsSegmentation(const bool& value) { readAsSegmentation = value; }
    bool getReadAsSegmentation() const { return readAsSegmentation; }
    bool getIsSegmentation() const { return isSegmentation; }

    DatasetBoundingBox getReadBlockBox(const DatasetCoordinates& c) const override;

protected:
    bool open() override;
    void close() override;
    bool readBlock(FileReadDataset* dataset, const DatasetCoordinates& c) override;

    bool readAsSegmentation;
    bool isSegmentation;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace vorl
