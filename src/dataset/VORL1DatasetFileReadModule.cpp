/*
 * Reads volumes of 16-bit samples slice by slice and hands them to a dataset as floats. Opening
 * parses the header and builds a sample table from factor and offset; each block read then fetches
 * one xy slice, decodes it through that table and stores it row by row. The stream and the two
 * slice buffers are shared by successive reads, so blocks have to be read one at a time.
 */
#include "dataset/VORL1DatasetFileReadModule.h"

#include "dataset/FileReadDataset.h"
#include "dataset/VORL1FileHeader.h"

namespace vorl {

VORL1DatasetFileReadModule::VORL1DatasetFileReadModule()
    : littleEndian(true), factor(0), offset(0)
{
}

// The slice buffers are not taken over, since readBlock resizes and refills them, but the sample
// table is needed for decoding.
VORL1DatasetFileReadModule::VORL1DatasetFileReadModule(VORL1DatasetFileReadModule&& other)
    : DatasetFileReadModule(other),
      littleEndian(other.littleEndian),
      factor(other.factor),
      offset(other.offset),
      file(std::move(other.file)),
      sampleTable(other.sampleTable)
{
}

VORL1DatasetFileReadModule& VORL1DatasetFileReadModule::operator=(VORL1DatasetFileReadModule&& other)
{
    if (this != &other) {
        // The old file is closed before the copies, because close() resets factor, offset and
        // table.
        closeFile();
        DatasetFileReadModule::operator=(other);
        littleEndian = other.littleEndian;
        factor = other.factor;
        offset = other.offset;
        file = std::move(other.file);
        sampleTable = other.sampleTable;
    }
    return *this;
}

VORL1DatasetFileReadModule::~VORL1DatasetFileReadModule()
{
    // Has to happen here: in the base destructor a virtual call no longer reaches this class's
    // close().
    closeFile();
}

bool VORL1DatasetFileReadModule::open()
{
    file.open(fileName, std::ios::binary);
    if (!file.is_open())
        return false;
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    VORL1FileHeader header;
    // The members are assigned only after the header is accepted, so a refused file leaves them
    // unchanged and the stream ready for another open.
    if (end < 0 || !header.read(file, static_cast<std::uint64_t>(end))) {
        file.close();
        file.clear();
        return false;
    }
    factor = header.factor;
    offset = header.offset;
    littleEndian = header.littleEndian;
    sampleTable = VORL1FileHeader::makeSampleTable(factor, offset);
    elementType = VORL_FLOAT;
    size = header.getSize();
    worldEmbedding = header.getWorldEmbedding();
    if (header.hasExtremes()) {
        extremesKnown = true;
        cachedMinimum = header.minimum;
        cachedMaximum = header.maximum;
    }
    return true;
}

void VORL1DatasetFileReadModule::close()
{
    if (!file.is_open())
        return;
    file.close();
    file.clear();
    factor = 0;
    offset = 0;
    littleEndian = true;
    // Assigning empty vectors gives the memory back, which clear() would not do.
    sliceBytes = std::vector<unsigned char>();
    sliceValues = std::vector<float>();
    sampleTable = std::vector<float>();
}

// A block is the whole xy slice at z = c[2] and t = c[3]; x and y of c play no part.
DatasetBoundingBox VORL1DatasetFileReadModule::getReadBlockBox(const DatasetCoordinates& c) const
{
    if (!isFileOpen())
        return DatasetBoundingBox(DatasetCoordinates(-1, -1, -1, -1, 0),
                                  DatasetCoordinates(-1, -1, -1, -1, 0));
    return DatasetBoundingBox(DatasetCoordinates(0, 0, c[2], c[3], 0),
                              DatasetCoordinates(size[0] - 1, size[1] - 1, c[2], c[3], 0));
}

bool VORL1DatasetFileReadModule::readBlock(FileReadDataset* dataset, const DatasetCoordinates& c)
{
    if (!file.is_open() || !dataset)
        return false;
    // Checked before the position is computed, where a negative index would turn into a huge
    // unsigned number.
    if (c[2] < 0 || c[2] >= size[2] || c[3] < 0 || c[3] >= size[3])
        return false;
    // The slice is read before the dataset is touched, so a file cut short
    // after opening leaves the dataset as it was.
    const std::uint64_t count = static_cast<std::uint64_t>(size[0]) * size[1];
    // Slices follow each other in z, then t, at 2 bytes per sample. For 100 x 50 x 10 voxels, z =
    // 3 and t = 2 give slice 23, which starts 230000 bytes after the header.
    const std::uint64_t position =
        VORL1FileHeader::headerBytes +
        2 * count * (static_cast<std::uint64_t>(c[3]) * size[2] + c[2]);
    sliceBytes.resize(static_cast<std::size_t>(2 * count));
    // An earlier short read leaves the fail bit set, and seeking would then fail too.
    file.clear();
    file.seekg(static_cast<std::streamoff>(position));
    if (!file.read(reinterpret_cast<char*>(sliceBytes.data()),
                   static_cast<std::streamsize>(sliceBytes.size())))
        return false;

    const DatasetBoundingBox box = getReadBlockBox(c);
    dataset->announceAccess(box);
    // Values go only into a cache that covers the whole slice.
    if (!dataset->isBoxInsideCacheRegion(box))
        return false;
    sliceValues.resize(static_cast<std::size_t>(count));
    VORL1FileHeader::decodeSamples(sliceBytes.data(), sliceValues.size(), littleEndian,
                                   sampleTable.data(), sliceValues.data());
    const float* row = sliceValues.data();
    DatasetCoordinates p(0, 0, c[2], c[3], 0);
    for (p[1] = 0; p[1] < size[1]; ++p[1], row += size[0]) {
        p[0] = 0;
        // If the dataset does not take the row as a whole, its values are stored one by one.
        if (dataset->setElementReferenceRow(p, row, size[0]))
            continue;
        for (p[0] = 0; p[0] < size[0]; ++p[0])
            dataset->setElementReference(p, row[p[0]]);
    }
    return true;
}

}  // namespace vorl
