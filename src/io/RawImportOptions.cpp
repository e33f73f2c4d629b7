/*
 * Converts raw import options to text of "name:value;" entries and back. Reading is positional:
 * each call takes the next entry and compares its name instead of searching for it, so serialize
 * and deserialize must keep the same order. A failed entry does not stop the reading; the failure
 * is carried along in the result while later fields are still filled. Numbers are parsed in the
 * classic locale, so a decimal comma in the user's settings has no effect.
 */
#include "io/RawImportOptions.h"

#include <iomanip>
#include <sstream>

#include "datasetops/VoxelTypeTable.h"

namespace krv {

namespace {

// The next entry up to ";" (or the end); false when the text has ended.
bool nextEntry(std::istream& stream, std::string& name, std::string& value)
{
    // A piece without a colon becomes a name with an empty value, which none of the value parsers
    // accept.
    std::string piece;
    if (!std::getline(stream, piece, ';'))
        return false;
    const std::size_t colon = piece.find(':');
    name = piece.substr(0, colon);
    value = colon == std::string::npos ? std::string() : piece.substr(colon + 1);
    return true;
}

// The whole value must parse as T: "12x", "" and (for unsigned) "-1" fail.
template <typename T>
bool parseWhole(const std::string& text, T& value)
{
    // Stream extraction would accept "-1" for an unsigned type and wrap it to a huge value, so the
    // minus sign is refused first.
    if (text.empty() || (std::is_unsigned<T>::value && text.find('-') != std::string::npos))
        return false;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T parsed{};
    in >> parsed;
    // Reaching the end of the text sets eof, so anything left over fails, even the space in "12 ".
    if (in.fail() || !in.eof())
        return false;
    value = parsed;
    return true;
}

// If "y:5" comes while "x" is expected, value becomes 5 and the result is false. At the end of the
// text value stays as it was.
template <typename T>
bool readEntry(std::istream& stream, const char* name, T& value)
{
    std::string entryName, entryValue;
    if (!nextEntry(stream, entryName, entryValue))
        return false;
    const bool parsed = parseWhole(entryValue, value);
    if (!parsed)
        value = T(0);
    return parsed && entryName == name;
}

}  // namespace

// The result is the state of the whole stream, so an earlier failed write also gives false.
bool writeOptionEntry(std::ostream& stream, const char* name, std::uint64_t value)
{
    stream << name << ':' << value << ';';
    return stream.good();
}

bool writeOptionEntry(std::ostream& stream, const char* name, int value)
{
    stream << name << ':' << value << ';';
    return stream.good();
}

bool readOptionEntry(std::istream& stream, const char* name, bool& value)
{
    std::string entryName, entryValue;
    if (!nextEntry(stream, entryName, entryValue))
        return false;
    const bool parsed = entryValue == "0" || entryValue == "1";
    value = entryValue == "1";
    return parsed && entryName == name;
}

bool readOptionEntry(std::istream& stream, const char* name, int& value)
{
    return readEntry(stream, name, value);
}

bool readOptionEntry(std::istream& stream, const char* name, std::uint64_t& value)
{
    // A missing entry keeps the field as it was.
    std::uint64_t v = value;
    std::string entryName, entryValue;
    if (!nextEntry(stream, entryName, entryValue))
        return false;
    const bool parsed = parseWhole(entryValue, v);
    value = parsed ? v : 0;
    return parsed && entryName == name;
}

bool readOptionEntry(std::istream& stream, const char* name, double& value)
{
    return readEntry(stream, name, value);
}

// Digits and decimal sign follow the stream's settings, so the caller sets precision and locale
// first, as serialize does.
void writeWorldMatrixEntries(std::ostream& stream, const vorl::DatasetWorldEmbedding& embedding)
{
    const vorl::TransformationMatrix& m = embedding.getVoxel2WorldMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            stream << 'm' << r << c << ':' << m(r, c) << ';';
}

bool readWorldMatrixEntries(std::istream& stream, vorl::DatasetWorldEmbedding& embedding)
{
    vorl::TransformationMatrix m;
    bool good = true;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const std::string name = "m" + std::to_string(r) + std::to_string(c);
            double value = m(r, c);
            // The read stands left of && so that it runs after a failure too. All sixteen entries
            // are then consumed and the next read starts at the entry behind the matrix.
            good = readOptionEntry(stream, name.c_str(), value) && good;
            m(r, c) = value;
        }
    if (good)
        embedding.setVoxel2WorldMatrix(m);
    return good;
}

// The precision affects just the matrix, as the other fields are integers. A new field needs its
// entry at the same place in deserialize.
std::string RawImportOptions::serialize() const
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setprecision(12);
    writeWorldMatrixEntries(out, worldEmbedding);
    out << "type_id:" << type_id << ';';
    writeOptionEntry(out, "offset", offset);
    writeOptionEntry(out, "x", x);
    writeOptionEntry(out, "y", y);
    writeOptionEntry(out, "z", z);
    out << "byte_order:" << byte_order << ';';
    return out.str();
}

// There is no rollback: after false, the scalar fields may hold new values or 0, while the
// embedding is unchanged if the matrix failed. Ranges are not checked here, so a parsed type_id
// may be one the reader refuses. Text behind byte_order is ignored.
bool RawImportOptions::deserialize(const std::string& text)
{
    std::istringstream in(text);
    bool good = true;
    good = readWorldMatrixEntries(in, worldEmbedding);
    good = readOptionEntry(in, "type_id", type_id) && good;
    good = readOptionEntry(in, "offset", offset) && good;
    good = readOptionEntry(in, "x", x) && good;
    good = readOptionEntry(in, "y", y) && good;
    good = readOptionEntry(in, "z", z) && good;
    good = readOptionEntry(in, "byte_order", byte_order) && good;
    return good;
}

// Text for display; deserialize cannot read it. setw holds for one output only, so it is repeated
// for each label.
std::string RawImportOptions::toString() const
{
    std::ostringstream out;
    out << std::setw(12) << "type: " << ImageDatasetOps::typeName(type_id) << '\n'
        << std::setw(12) << "offset: " << offset << " bytes\n"
        << std::setw(12) << "dimensions: " << x << ' ' << y << ' ' << z << '\n'
        << std::setw(12) << "byte order: " << byte_order << '\n'
        << "world embedding:\n";
    worldEmbedding.getVoxel2WorldMatrix().print(out);
    return out.str();
}

// Narrower than what readRawVoxels accepts: types 8, 9 and 11 can be read but are not in this
// list.
std::vector<int> rawImportTypes()
{
    return {2, 3, 4, 5, 6, 7, 10};
}

}  // namespace krv
