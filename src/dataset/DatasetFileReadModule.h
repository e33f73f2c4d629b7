#pragma once

#include <string>

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ModalityLUT.h"
#include "dataset/VORLElementType.h"

namespace vorl {

class FileReadDataset;

// Lets a FileReadDataset show a volume that stays in a file and is read
// block by block on demand. The module describes the volume once a file is
// open (size, element type, embedding, modality table, known extremes); an
// implementation names the block that holds a voxel and fills that block
// into the dataset's cache.
class DatasetFileReadModule {
public:
    DatasetFileReadModule();
    DatasetFileReadModule(const DatasetFileReadModule&) = default;
    DatasetFileReadModule& operator=(const DatasetFileReadModule&) = default;
    // A base destructor cannot reach the implementation's close any more:
    // every implementation closes its open file in its own destructor.
    virtual ~DatasetFileReadModule();

    // The block that holds the voxel while a file is open; otherwise the
    // box whose corners are (-1, -1, -1, -1, 0) (or -1 throughout, as the
    // implementation says).
    virtual DatasetBoundingBox getReadBlockBox(const DatasetCoordinates& c) const = 0;

    bool openFile(const std::string& fileName);
    void closeFile();
    bool isFileOpen() const { return fileOpen; }
    // Reads the block that holds c into the dataset's cache and marks that
    // block as computed; nothing is marked when the read fails.
    bool readBlockFromFile(FileReadDataset* dataset, const DatasetCoordinates& c);

    std::string getFileName() const { return fileName; }
    DatasetCoordinates getSize() const { return size; }
    VORLElementType getElementType() const { return elementType; }
    DatasetWorldEmbedding getWorldEmbedding() const { return worldEmbedding; }
    ModalityLUT getModalityLut() const { return modalityLut; }
    bool getMinimumAndMaximumValueCacheStatus() const { return extremesKnown; }
    double getCachedMinimumValue() const { return cachedMinimum; }
    double getCachedMaximumValue() const { return cachedMaximum; }

protected:
    // Opens fileName and fills the description; false holds no file open.
    virtual bool open() = 0;
    virtual void close() = 0;
    // Fills every voxel of getReadBlockBox(c) into the dataset's cache;
    // false without touching the dataset when it cannot.
    virtual bool readBlock(FileReadDataset* dataset, const DatasetCoordinates& c) = 0;

    std::string fileName;
    bool fileOpen;
    DatasetCoordinates size;
    VORLElementType elementType;
    DatasetWorldEmbedding worldEmbedding;
    ModalityLUT modalityLut;
    bool extremesKnown;
    double cachedMinimum;
    double cachedMaximum;
};

}  // namespace vorl
