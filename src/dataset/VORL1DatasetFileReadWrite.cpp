/*
 * Loads and saves a volume as a text header followed by 16-bit samples. Reading checks the header
 * against the stream's real size before volume memory is allocated, then decodes batches of rows
 * through a table of all 65536 sample values, either straight into a new float store or, for a
 * cached dataset, element by element. Writing derives offset and factor from the dataset's
 * extremes, puts them in the header and quantises row by row. Both directions must agree on the
 * key names and on the samples starting at byte 2048.
 */
#include "dataset/VORL1DatasetFileReadWrite.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "core/AtomicFileWrite.h"
#include "core/FileReadWrite.h"
#include "dataset/ArrayDatasetMemory.h"
#include "dataset/Dataset.h"
#include "dataset/VORL1FileHeader.h"

namespace vorl {

namespace {

// Leaves the stream at its start. A failed tellg gives -1, returned as 0, which the header check
// rejects as shorter than 2048 bytes.
std::uint64_t streamSize(std::ifstream& in)
{
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    in.seekg(0);
    return end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

}  // namespace

bool VORL1DatasetFileReadWrite::read(Dataset* dataset)
{
    if (!dataset)
        return false;
    std::ifstream in(fileName, std::ios::binary);
    VORL1FileHeader header;
    // A header that passes has sizes and factor above 0 and a sample count matching the file, so
    // the division by rowSamples and the allocation below rest on checked numbers.
    if (!in || !header.read(in, streamSize(in))) {
        dataset->clear();
        return false;
    }

    const DatasetCoordinates size = header.getSize();
    const std::size_t rowSamples = static_cast<std::size_t>(header.x);
    const std::uint64_t rows = static_cast<std::uint64_t>(header.y) * header.z * header.t;
    // Read a batch of rows at a time (about 1 MiB), never less than one row.
    const std::uint64_t batchRows =
        std::max<std::uint64_t>(1, (std::uint64_t(1) << 19) / rowSamples);
    // A row of 512 samples gives 1024 rows a batch. A row above 524288 samples would give 0, and
    // without the minimum of one the loops below would never advance.
    std::vector<unsigned char> bytes;
    const std::vector<float> table = VORL1FileHeader::makeSampleTable(header.factor, header.offset);
    in.seekg(static_cast<std::streamoff>(VORL1FileHeader::headerBytes));

    if (!dataset->isCached()) {
        // A plain dataset stores what it is given: decode straight into a
        // new float store and hand it over whole.
        auto store = std::make_unique<ArrayDatasetMemory>();
        if (!store->allocate<float>(size, DatasetCoordinates(0, 0, 0, 0, 0))) {
            dataset->clear();
            return false;
        }
        float* out = reinterpret_cast<float*>(store->getData());
        for (std::uint64_t r = 0; r < rows; r += batchRows) {
            // The last batch may be shorter: 2500 rows at 1024 a batch are read as 1024, 1024 and
            // 452.
            const std::size_t n = static_cast<std::size_t>(std::min(batchRows, rows - r)) * rowSamples;
            bytes.resize(2 * n);
            // A short read also fails the stream, so a partly filled store is dropped by its
            // unique_ptr and never reaches the dataset.
            if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(2 * n))) {
                dataset->clear();
                return false;
            }
            VORL1FileHeader::decodeSamples(bytes.data(), n, header.littleEndian, table.data(), out);
            out += n;
        }
        dataset->newDataset(store.release(), header.getWorldEmbedding());
    } else {
        // Datasets that compute or cache their elements get every value
        // through their own element access.
        dataset->newDataset<float>(size, header.getWorldEmbedding());
        if (!dataset->hasData()) {
            dataset->clear();
            return false;
        }
        dataset->announceAccessToFullDataset();
        std::vector<float> values;
        DatasetCoordinates c(0, 0, 0, 0, 0);
        for (std::uint64_t r = 0; r < rows; r += batchRows) {
            const std::size_t n = static_cast<std::size_t>(std::min(batchRows, rows - r)) * rowSamples;
            bytes.resize(2 * n);
            values.resize(n);
            if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(2 * n))) {
                dataset->clear();
                return false;
            }
            VORL1FileHeader::decodeSamples(bytes.data(), n, header.littleEndian, table.data(),
                                           values.data());
            // c is kept across batches and steps in file order: with size 3 x 2, (2, 0) is
            // followed by (0, 1). The t index needs no reset, as the rows run out with it.
            for (std::size_t i = 0; i < n; ++i) {
                dataset->setElement<float>(c, values[i]);
                if (++c[0] == size[0]) {
                    c[0] = 0;
                    if (++c[1] == size[1]) {
                        c[1] = 0;
                        if (++c[2] == size[2]) {
                            c[2] = 0;
                            ++c[3];
                        }
                    }
                }
            }
        }
    }
    if (!dataset->hasData()) {
        dataset->clear();
        return false;
    }
    // Both keys must be present. The writer takes the extremes before quantising, so they can
    // differ slightly from those of the decoded floats.
    if (header.hasExtremes())
        dataset->setCachedMinimumAndMaximumValue(header.minimum, header.maximum);
    return true;
}

bool VORL1DatasetFileReadWrite::write(Dataset* dataset)
{
    if (!dataset || !dataset->hasData())
        return false;

    const double minimum = dataset->getMinimumValue();
    const double maximum = dataset->getMaximumValue();
    // The offset is the floor of the minimum; the factor spreads the range
    // over the 16 bits. Both are kept inside int, where a tiny range would
    // otherwise overflow the factor.
    const double floorMin = std::floor(minimum);
    // Converting a NaN or an out-of-range double to int is undefined, hence the tests first. A
    // minimum of -3.2 gives offset -4, so its sample is not negative.
    const int offset = std::isnan(floorMin) ? 0
                       : floorMin <= INT_MIN ? INT_MIN
                       : floorMin >= INT_MAX ? INT_MAX
                                             : static_cast<int>(floorMin);
    int factor = 1;
    // With offset 0 and maximum 1000, 65535 / 1000 floors to 65 and the largest sample is 65000. A
    // NaN maximum fails the comparison and leaves the factor at 1.
    if (maximum > offset) {
        const double f = std::floor(65535.0 / (maximum - offset));
        factor = f >= INT_MAX ? INT_MAX : f < 1.0 ? 1 : static_cast<int>(f);
    }

    std::ostringstream text;
    const DatasetCoordinates size = dataset->getSize();
    const WorldCoordinates& origin = dataset->getWorldEmbedding().getDatasetOrigin();
    const WorldCoordinates& spacing = dataset->getWorldEmbedding().getVoxelSpacing();
    text << "X = " << size[0] << '\n'
         << "Y = " << size[1] << '\n'
         << "Z = " << size[2] << '\n'
         << "t = " << size[3] << '\n'
         << "factor = " << factor << '\n'
         << "endian = " << (littleEndian ? "littleendian" : "bigendian") << '\n'
         << "offset = " << offset << '\n'
         << "originX = " << ExactDouble{origin[0]} << '\n'
         << "originY = " << ExactDouble{origin[1]} << '\n'
         << "originZ = " << ExactDouble{origin[2]} << '\n'
         << "originT = " << ExactDouble{origin[3]} << '\n'
         << "spacingX = " << ExactDouble{spacing[0]} << '\n'
         << "spacingY = " << ExactDouble{spacing[1]} << '\n'
         << "spacingZ = " << ExactDouble{spacing[2]} << '\n'
         << "spacingT = " << ExactDouble{spacing[3]} << '\n'
         << "minimumValue = " << ExactDouble{minimum} << '\n'
         << "maximumValue = " << ExactDouble{maximum} << '\n';
    // Padding to 2047 bytes plus the carriage return makes 2048, where the reader expects the
    // first sample.
    std::string header = text.str();
    if (header.size() < VORL1FileHeader::headerBytes - 1)
        header.resize(VORL1FileHeader::headerBytes - 1, ' ');
    header += '\r';
    AtomicFileWrite file(fileName);
    if (!file.begin() || !file.write(header.data(), header.size()))
        return false;

    dataset->announceAccessToFullDataset();
    const int hi = littleEndian ? 1 : 0, lo = 1 - hi;
    std::vector<unsigned char> row(2 * static_cast<std::size_t>(size[0]));
    DatasetCoordinates c(0, 0, 0, 0, 0);
    bool ok = true;
    for (c[3] = 0; c[3] < size[3] && ok; ++c[3])
        for (c[2] = 0; c[2] < size[2] && ok; ++c[2])
            for (c[1] = 0; c[1] < size[1] && ok; ++c[1]) {
                for (c[0] = 0; c[0] < size[0]; ++c[0]) {
                    // Rounded with halves up; samples outside 0..65535
                    // (a NaN included) are clamped rather than wrapped.
                    const double q =
                        std::floor((dataset->getElement<double>(c) - offset) * factor + 0.5);
                    // The negated comparison sends a NaN to 0 before the conversion, which would
                    // be undefined for it. With factor 65 and offset 0, 10.01 scales to 650.65 and
                    // becomes sample 651, read back as about 10.015.
                    const unsigned sample = !(q > 0.0) ? 0u : q > 65535.0 ? 65535u : unsigned(q);
                    row[2 * c[0] + lo] = static_cast<unsigned char>(sample & 0xFF);
                    row[2 * c[0] + hi] = static_cast<unsigned char>(sample >> 8);
                }
                ok = file.write(row.data(), row.size());
            }
    return ok && file.commit();
}

}  // namespace vorl
