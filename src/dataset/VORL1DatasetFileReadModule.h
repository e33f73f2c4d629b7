#pragma once

#include <fstream>
#include <vector>

#include "dataset/DatasetFileReadModule.h"

namespace vorl {

// Read module of the VORL1 file: a block is one whole xy slice at the
// voxel's z and t, decoded to float.
class VORL1DatasetFileReadModule : public DatasetFileReadModule {
public:
    VORL1DatasetFileReadModule();
    VORL1DatasetFileReadModule(const VORL1DatasetFileReadModule&) = delete;
    VORL1DatasetFileReadModule& operator=(const VORL1DatasetFileReadModule&) = delete;
    // Takes over the other's file stream with a copy of its state.
    VORL1DatasetFileReadModule(VORL1DatasetFileReadModule&& other);
    VORL1DatasetFileReadModule& operator=(VORL1DatasetFileReadModule&& other);
    ~VORL1DatasetFileReadModule() override;

    DatasetBoundingBox getReadBlockBox(const DatasetCoordinates& c) const override;

protected:
    bool open() override;
    void close() override;
    bool readBlock(FileReadDataset* dataset, const DatasetCoordinates& c) override;

    bool littleEndian;
    int factor;
    int offset;
    std::ifstream file;

private:
    // Raw bytes and decoded values of one slice, kept between reads.
    std::vector<unsigned char> sliceBytes;
    std::vector<float> sliceValues;
    // Decoded value of every sample, for this file's factor and offset.
    std::vector<float> sampleTable;
};

}  // namespace vorl
