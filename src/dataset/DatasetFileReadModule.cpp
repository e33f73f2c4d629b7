/*
 * Wraps the virtual open, close and readBlock of an implementation with the shared open-file
 * state. Opening first closes the previous file, and closing returns the size, type, embedding and
 * extremes to their unopened values.
 */
#include "dataset/DatasetFileReadModule.h"

#include "dataset/FileReadDataset.h"

namespace vorl {

DatasetFileReadModule::DatasetFileReadModule()
    : fileOpen(false),
      size(0, 0, 0, 0, 0),
      elementType(VORL_NO_TYPE),
      extremesKnown(false),
      cachedMinimum(0.0),
      cachedMaximum(0.0)
{
}

DatasetFileReadModule::~DatasetFileReadModule() = default;

bool DatasetFileReadModule::openFile(const std::string& name)
{
    closeFile();
    // Set before open(), which takes the path from this member.
    fileName = name;
    if (open()) {
        fileOpen = true;
        return true;
    }
    fileName.clear();
    return false;
}

void DatasetFileReadModule::closeFile()
{
    if (!fileOpen)
        return;
    close();
    fileName.clear();
    fileOpen = false;
    elementType = VORL_NO_TYPE;
    size = DatasetCoordinates(0, 0, 0, 0, 0);
    worldEmbedding.reset();
    extremesKnown = false;
    cachedMinimum = 0.0;
    cachedMaximum = 0.0;
}

bool DatasetFileReadModule::readBlockFromFile(FileReadDataset* dataset, const DatasetCoordinates& c)
{
    if (!dataset || !readBlock(dataset, c))
        return false;
    // Marking follows a successful read, so a failed block stays unmarked.
    dataset->setCacheStatusValues(getReadBlockBox(c), true);
    return true;
}

}  // namespace vorl
