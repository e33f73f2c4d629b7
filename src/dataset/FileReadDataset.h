#pragma once

#include <string>

#include "dataset/ROICachedDataset.h"

namespace vorl {

class DatasetFileReadModule;

// A dataset whose elements stay in a file and are read block by block, on
// first access, through the read module it owns. Opening a file takes over
// the volume's geometry, element type, embedding, modality table and, when
// the file records them, its extreme values.
class FileReadDataset : public ROICachedDataset {
public:
    FileReadDataset();
    ~FileReadDataset() override;

    // Closes and deletes the module held so far (unless it is the given
    // one) and takes ownership of the given one; null allowed.
    void setFileReadModule(DatasetFileReadModule* module);
    void resetFileReadModule();
    DatasetFileReadModule* getFileReadModule() const { return fileReadModule; }

    bool openFile(const std::string& fileName);
    void closeFile();
    std::string getFileName() const;

    // Makes room for the whole blocks the box touches first, so that the
    // block reads inside the calculation never reshape the cache under it.
    void calculate(const DatasetBoundingBox& box) override;
    // Reads every block not yet read, one by one, instead of testing every
    // element.
    void calculateFullDataset(Progress* progress) override;

    // For read modules: whether the cache holds every voxel of the box.
    bool isBoxInsideCacheRegion(const DatasetBoundingBox& box);
    // For read modules: stores xCount voxels along x from start, each with
    // the cache's whole fifth extent (fifth index fastest, then x), given as
    // elements of the given type, straight into the cache memory without
    // touching the status bits. False, storing nothing, when the run is not
    // inside the cache or cannot be copied as it is; the module then
    // stores element by element.
    bool storeElementRun(const DatasetCoordinates& start, int xCount, const void* elements,
                         VORLElementType type);
    // Sets the status bits of the box row by row on the packed bit store;
    // hides the element-wise form of the cached dataset for read modules.
    void setCacheStatusValues(const DatasetBoundingBox& box, bool value);
    using ROICachedDataset::setCacheStatusValues;

    bool setElementReferenceRow(const DatasetCoordinates& start, const float* values, int xCount)
    {
        return storeElementRun(start, xCount, values, VORL_FLOAT);
    }

protected:
    bool calculateElement(const DatasetCoordinates& c) override;
    bool reshapeCacheForCalculation(const DatasetCoordinates& c) override;

    DatasetFileReadModule* fileReadModule;
};

}  // namespace vorl
