/*
 * Turns a Kretz file's header into the options for a raw import. The file is read whole,
 * findMarkers() locates four byte patterns in it, and parseHeader() reads fields at fixed
 * distances from them. Size and voxel data are required and their absence sets the error code; a
 * missing or unusable voxel size and non-Cartesian geometry only leave warnings. The voxels
 * themselves are not converted here: the options give their offset in the same file.
 */
#include "io/KretzfileImporter.h"

#include <QFile>

#include <cstring>

#include "io/CatalogueText.h"
#include "io/FolderFilePath.h"
#include "io/ImportedGeometryCheck.h"

#include <cmath>

namespace krv {

namespace {

// The row order is the index into positions, so p[0] to p[3] in parseHeader() depend on it. A
// match is complete at eight bytes, the length of a row.
const unsigned char markers[4][8] = {
    {0x00, 0x03, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00},  // dimensions
    {0x00, 0xC0, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00},  // voxel size
    {0x00, 0xC1, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00},  // geometry
    {0x00, 0xC5, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00},  // voxel data
};

// Fields behind a marker that lie outside the file count as missing.
bool readBytes(const QByteArray& bytes, qint64 at, int count, void* out)
{
    if (at < 0 || at + count > bytes.size())
        return false;
    std::memcpy(out, bytes.constData() + at, std::size_t(count));
    return true;
}

bool readU16(const QByteArray& bytes, qint64 at, std::uint64_t& value)
{
    unsigned char b[2];
    if (!readBytes(bytes, at, 2, b))
        return false;
    // Put together byte by byte, low byte first, so the host's byte order does not matter: 0x40
    // 0x01 gives 320.
    value = std::uint64_t(b[0]) | (std::uint64_t(b[1]) << 8);
    return true;
}

bool readU8(const QByteArray& bytes, qint64 at, int& value)
{
    unsigned char b;
    if (!readBytes(bytes, at, 1, &b))
        return false;
    value = b;
    return true;
}

}  // namespace

void KretzfileImporter::findMarkers(const QByteArray& bytes, qint64 positions[4])
{
    int matched[4] = {0, 0, 0, 0};
    for (int m = 0; m < 4; ++m)
        positions[m] = -1;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qint64 i = 0; i < bytes.size(); ++i) {
        bool open = false;
        for (int m = 0; m < 4; ++m) {
            // A completed marker is frozen, so later occurrences, for instance inside the voxels,
            // cannot move its position.
            if (matched[m] >= 8)
                continue;
            open = true;
            const unsigned char b = data[i];
            if (b == markers[m][matched[m]]) {
                if (matched[m] == 0)
                    positions[m] = i;
                ++matched[m];
            } else if (matched[m] != 0) {
                // The byte that breaks a match may itself begin the marker: in 00 00 03 the second
                // 00 ends the first attempt and starts the one that goes on.
                if (b == markers[m][0]) {
                    matched[m] = 1;
                    positions[m] = i;
                } else {
                    matched[m] = 0;
                }
            }
        }
        // Once all four markers are complete the rest of the file, usually the bulk of it, is not
        // scanned.
        if (!open)
            break;
    }
    // An attempt that broke off or ran into the end of the file has left its start behind; only
    // complete matches may keep a position.
    for (int m = 0; m < 4; ++m)
        if (matched[m] < 8)
            positions[m] = -1;
}

RawImportOptions KretzfileImporter::parseHeader(const QString& fileName, unsigned& errorCode, QString& dataFileName)
{
    // Set before any return, since header and voxels share one file.
    dataFileName = fileName;
    if (!isRegularFileToRead(fileName))
        return RawImportOptions();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return RawImportOptions();
    const QByteArray bytes = file.readAll();
    file.close();

    qint64 p[4];
    findMarkers(bytes, p);
    std::uint64_t size[3] = {0, 0, 0};
    bool haveSize = p[0] >= 0;
    // The three sizes lie 20, 30 and 40 bytes after the start of the marker; the first one outside
    // the file ends the loop with haveSize false.
    for (int i = 0; haveSize && i < 3; ++i)
        haveSize = readU16(bytes, p[0] + 20 + 10 * i, size[i]);
    double voxelSize = 0.0;
    const bool haveVoxelSize = p[1] >= 0 && readBytes(bytes, p[1] + 20, 8, &voxelSize);
    bool cartesian = false, spheric = false, cylindric = false;
    int g16 = 0, g25 = 0, g32 = 0, g41 = 0, g48 = 0;
    if (p[2] >= 0 && readU8(bytes, p[2] + 16, g16) && readU8(bytes, p[2] + 25, g25) && readU8(bytes, p[2] + 32, g32)
        && readU8(bytes, p[2] + 41, g41) && readU8(bytes, p[2] + 48, g48)) {
        // The spheric and cylindric cases differ only in the byte at 48. Other combinations, or a
        // missing geometry group, leave all three flags false and so give no warning.
        cartesian = g16 == 1 && g25 == 8 && g41 == 8;
        spheric = g16 == 8 && g32 == 8 && g48 == 8;
        cylindric = g16 == 8 && g32 == 8 && g48 != 8;
    }
    // The voxels start 20 bytes after the marker's start, and that start may at most equal the
    // file's end.
    const bool haveData = p[3] >= 0 && p[3] + 20 <= bytes.size();
    if (!haveSize || !haveData) {
        if (!haveSize)
            errorCode = 2;
        // When both are missing, this code replaces the 2 set above.
        if (!haveData)
            errorCode = 3;
        return RawImportOptions();
    }
    if (!cartesian) {
        if (spheric)
            warningList << catalogueText("KretzfileImporter", "Warning: Kretzfile in spheric coordinates.",
                                          "Dataset is defined in spheric coordinates. The visualization is deformed.");
        else if (cylindric)
            warningList << catalogueText("KretzfileImporter", "Warning: Kretzfile in cylindric coordinates.",
                                          "Dataset is defined in cylindric coordinates. The visualization is deformed.");
    }
    // Scaled by 1000 to millimetres, the unit the warnings name: a stored 0.0005 becomes 0.5 mm.
    double s = voxelSize * 1000.0;
    const double noOrigin[3] = {0.0, 0.0, 0.0};
    const double dims[3] = {double(size[0]), double(size[1]), double(size[2])};
    const double unit[3] = {1.0, 1.0, 1.0};
    QString message;
    // Unit spacing and a zero origin are passed instead of the file's voxel size, so only the
    // three sizes can fail here; a bad voxel size is replaced below rather than refused.
    if (!checkImportedGeometry(dims, unit, noOrigin, message)) {
        warningList << message;
        errorCode = 2;
        return RawImportOptions();
    }
    // Infinity, NaN, zero and negative values all end here. The warning has to be built before s
    // is overwritten, as it quotes the rejected value.
    if (haveVoxelSize && !(std::isfinite(s) && s > 0.0)) {
        warningList << tr("The voxel size in the Kretzfile (%1 mm) is not a positive finite number. Setting voxel "
                          "size to 1 mm.")
                           .arg(s);
        s = 1.0;
    } else if (!haveVoxelSize) {
        warningList << catalogueText("KretzfileImporter", "Warning: No voxelsize defined in Kretzfile. Set voxelsize to 1 mm.",
                                      "No voxel size defined in Kretzfile. Setting voxel size to 1 mm (default size).");
        s = 1.0;
    }
    vorl::TransformationMatrix m;
    // One voxel size serves all three axes, so the voxels are cubes.
    m(0, 0) = m(1, 1) = m(2, 2) = s;
    m(3, 3) = 1.0;
    RawImportOptions options;
    // A marker at 1000 gives the offset 1020. The cast cannot meet a negative value, because
    // haveData required p[3] >= 0.
    options.offset = std::uint64_t(p[3] + 20);
    options.x = size[0];
    options.y = size[1];
    options.z = size[2];
    options.type_id = 3;
    options.byte_order = 1;
    options.worldEmbedding.setVoxel2WorldMatrix(m);
    return options;
}

std::shared_ptr<DatasetImporter> KretzfileImporterFactory::create() const
{
    // A new importer for each call, so the warnings gathered for one file do not mix with another
    // importer's.
    return std::make_shared<KretzfileImporter>();
}

QStringList KretzfileImporterFactory::filters() const
{
    return {catalogueText("KretzfileImporter", "Cartesian Kretz V730 volume data file format (*.vol)",
                          "GE Ultrasonic Image Data (*.vol)")};
}

QStringList KretzfileImporterFactory::extensions() const
{
    // Lower case and without a dot, as the registry's suffix lookup compares it.
    return {QStringLiteral("vol")};
}

}  // namespace krv
