/*
 * Turns the options of an image stack import into text and back. serialize and deserialize must
 * name the same entries in the same order, because reading goes through the stream once, from
 * front to back. toString is a shorter text with line breaks, which deserialize does not read.
 */
#include "io/ImageStackImportOptions.h"

#include <iomanip>
#include <sstream>

#include "io/RawImportOptions.h"

namespace krv {

std::string ImageStackImportOptions::serialize() const
{
    std::ostringstream out;
    // The classic locale keeps numbers independent of the user's settings; another global locale
    // could write 1024 as "1,024".
    out.imbue(std::locale::classic());
    out << std::setprecision(12);
    writeWorldMatrixEntries(out, worldEmbedding);
    writeOptionEntry(out, "numberCount", numberCount);
    writeOptionEntry(out, "sliceCount", sliceCount);
    writeOptionEntry(out, "width", width);
    writeOptionEntry(out, "height", height);
    writeOptionEntry(out, "type", type);
    writeOptionEntry(out, "minimalIndex", minimalIndex);
    writeOptionEntry(out, "maximalIndex", maximalIndex);
    writeOptionEntry(out, "fillMissingSlices", fillMissingSlices ? 1 : 0);
    writeOptionEntry(out, "prefix", prefix);
    writeOptionEntry(out, "suffix", suffix);
    return out.str();
}

bool ImageStackImportOptions::deserialize(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    bool good = readWorldMatrixEntries(in, worldEmbedding);
    // The read stands before "&& good" so that it is made even after an earlier failure; the other
    // way round it would be skipped.
    good = readOptionEntry(in, "numberCount", numberCount) && good;
    good = readOptionEntry(in, "sliceCount", sliceCount) && good;
    good = readOptionEntry(in, "width", width) && good;
    good = readOptionEntry(in, "height", height) && good;
    good = readOptionEntry(in, "type", type) && good;
    good = readOptionEntry(in, "minimalIndex", minimalIndex) && good;
    good = readOptionEntry(in, "maximalIndex", maximalIndex) && good;
    good = readOptionEntry(in, "fillMissingSlices", fillMissingSlices) && good;
    good = readOptionEntry(in, "prefix", prefix) && good;
    good = readOptionEntry(in, "suffix", suffix) && good;
    return good;
}

std::string ImageStackImportOptions::toString() const
{
    std::ostringstream out;
    out << "minimalIndex:" << minimalIndex << '\n'
        << "maximalIndex:" << maximalIndex << '\n'
        << "fillMissingSlices:" << (fillMissingSlices ? 1 : 0) << '\n'
        << "world embedding:\n";
    worldEmbedding.getVoxel2WorldMatrix().print(out);
    return out.str();
}

}  // namespace krv
