/*
 * Turns a text header into the options for loading a raw volume. parseHeader first gathers the
 * first line of each key, then checks the known keys in a fixed order, derives the data file's
 * path and builds the voxel-to-world matrix. A failed check sets an error code and returns default
 * options; lesser problems only add to warningList and let defaults stand. The factory below
 * supplies the importer with its file filter and extension.
 */
#include "io/VgImporter.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include "io/FolderFilePath.h"
#include "io/ImportedGeometryCheck.h"

#include <cmath>

namespace krv {

namespace {

// Maps the header's element type and bit width to a voxel type id, with 0 for an unsupported pair.
// "integer" and "signed integer" mean the same: 16 bits give 4, while "unsigned integer" with 16
// bits gives 5.
int voxelTypeOf(const QString& dataType, int bits)
{
    if (dataType == QLatin1String("float"))
        // 64-bit elements are doubles; reading them as floats would mix up
        // the halves of every value.
        return bits == 64 ? 11 : 10;
    const bool isUnsigned = dataType == QLatin1String("unsigned integer");
    if (!isUnsigned && dataType != QLatin1String("integer") && dataType != QLatin1String("signed integer"))
        return 0;
    switch (bits) {
    case 8:
        return isUnsigned ? 3 : 2;
    case 16:
        return isUnsigned ? 5 : 4;
    case 32:
        return isUnsigned ? 7 : 6;
    default:
        return 0;
    }
}

}  // namespace

// errorCode is written only by fail(), and dataFileName only on success. A header that is not a
// readable regular file returns default options with both left as the caller passed them. Warnings
// added before a later failure stay in warningList.
RawImportOptions VgImporter::parseHeader(const QString& headerFileName, unsigned& errorCode, QString& dataFileName)
{
    if (!isRegularFileToRead(headerFileName))
        return RawImportOptions();
    QFile file(headerFileName);
    if (!file.open(QIODevice::ReadOnly))
        return RawImportOptions();

    // The first line of each key counts; its tokens from the third on.
    QHash<QString, QStringList> lines;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList tokens = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Skipping a key that is already stored makes the first occurrence win, so a later section
        // that repeats "size" or "Name" cannot replace it.
        if (tokens.isEmpty() || lines.contains(tokens.front()))
            continue;
        lines.insert(tokens.front(), tokens);
    }
    file.close();

    static const char* const known[] = {"size", "datatype", "bitsperelement", "resolution",
                                        "unit", "position", "rotate", "Name"};
    // Key names are matched exactly, including the capital in "Name"; other lines of the header
    // are dropped here.
    QHash<QString, QStringList> seen;
    for (const char* key : known)
        if (lines.contains(QLatin1String(key)))
            seen.insert(QLatin1String(key), lines.value(QLatin1String(key)));

    // These defaults stand for optional entries that are absent or have the wrong number of
    // tokens: 1 mm voxels, origin at zero, no rotation (identity, row by row).
    std::uint64_t size[3] = {0, 0, 0};
    double resolution[3] = {1.0, 1.0, 1.0};
    double position[3] = {0.0, 0.0, 0.0};
    double rotate[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    QString dataType, unit = QStringLiteral("mm"), name;
    int bits = 0;
    bool resolutionWarned = false;

    // Lets each check set the code and leave in one statement.
    auto fail = [&errorCode](unsigned code) {
        errorCode = code;
        return RawImportOptions();
    };

    // Keys in the order of their appearance in the file would decide which
    // error wins; checking them in a fixed order keeps that predictable.
    if (seen.contains(QStringLiteral("size"))) {
        const QStringList t = seen.value(QStringLiteral("size"));
        // A line such as "size = 512 512 300" splits into five tokens: the key, the equals sign
        // and three values. The spaces around the sign are therefore required, and values start at
        // index 2.
        if (t.size() != 5)
            return fail(2);
        for (int i = 0; i < 3; ++i) {
            // toLongLong yields 0 for text that is not a number or does not fit, so the test for v
            // <= 0 refuses those as well as zero and negative sizes.
            const long long v = t[2 + i].toLongLong();
            if (v <= 0)
                return fail(2);
            size[i] = std::uint64_t(v);
        }
    }
    if (seen.contains(QStringLiteral("datatype"))) {
        const QStringList t = seen.value(QStringLiteral("datatype"));
        if (t.size() < 3)
            return fail(1);
        // The type may be two words: "datatype = unsigned integer" has four tokens, and joining
        // from index 2 restores "unsigned integer" with a single space, as voxelTypeOf compares
        // it.
        dataType = t.mid(2).join(QLatin1Char(' '));
    }
    if (seen.contains(QStringLiteral("bitsperelement"))) {
        const QStringList t = seen.value(QStringLiteral("bitsperelement"));
        if (t.size() < 3)
            return fail(1);
        // Text that is not a number gives 0 bits, which voxelTypeOf refuses for the integer types,
        // so that case ends in error 4 further down.
        bits = t[2].toInt();
    }
    if (seen.contains(QStringLiteral("resolution"))) {
        const QStringList t = seen.value(QStringLiteral("resolution"));
        if (t.size() == 5) {
            for (int i = 0; i < 3; ++i)
                resolution[i] = t[2 + i].toDouble();
        } else {
            warningList << tr("No voxel resolution defined. Setting voxel resolution to 1 mm.");
            resolutionWarned = true;
        }
    }
    if (seen.contains(QStringLiteral("unit"))) {
        const QStringList t = seen.value(QStringLiteral("unit"));
        // A unit line without exactly one value counts as mm and so raises no unit warning below.
        unit = t.size() == 3 ? t[2] : QStringLiteral("mm");
    }
    if (seen.contains(QStringLiteral("position"))) {
        const QStringList t = seen.value(QStringLiteral("position"));
        // A position with another number of values is ignored without a warning, and the origin
        // stays at zero.
        if (t.size() == 5)
            for (int i = 0; i < 3; ++i)
                position[i] = t[2 + i].toDouble();
    }
    if (seen.contains(QStringLiteral("rotate"))) {
        const QStringList t = seen.value(QStringLiteral("rotate"));
        // Eleven tokens are the key, the equals sign and nine matrix values; with any other count
        // the identity stays.
        if (t.size() == 11)
            for (int i = 0; i < 9; ++i)
                rotate[i] = t[2 + i].toDouble();
    }
    if (seen.contains(QStringLiteral("Name"))) {
        const QStringList t = seen.value(QStringLiteral("Name"));
        // The name must be a single token, so one that contains a space ends in error 3.
        if (t.size() != 3)
            return fail(3);
        name = t[2];
    }

    // Missing required keys are reported only after the present ones were checked: a malformed
    // "size" gives error 2 even if "Name" is absent.
    if (!seen.contains(QStringLiteral("size")) || !seen.contains(QStringLiteral("datatype"))
        || !seen.contains(QStringLiteral("bitsperelement")) || !seen.contains(QStringLiteral("Name")))
        return fail(5);
    if (!seen.contains(QStringLiteral("resolution")) && !resolutionWarned)
        warningList << tr("No voxel resolution defined. Setting voxel resolution to 1 mm.");
    const int typeId = voxelTypeOf(dataType, bits);
    if (typeId == 0)
        return fail(4);
    // This only warns. The resolution numbers are not converted, so they are taken as millimetres
    // whatever unit the header names.
    if (!seen.contains(QStringLiteral("unit")) || unit != QLatin1String("mm"))
        warningList << tr("Voxel resolution unit is not supported. Setting unit to mm.");

    // Only the suffix of "Name" is used; the data file lies beside the
    // header under the header's base name, and nowhere else.
    const int nameDot = name.lastIndexOf(QLatin1Char('.'));
    // Without a dot the whole name serves as the suffix. For a header "scan.vgi" and the name
    // "other.vol", the suffix is "vol" and the data file is "scan.vol".
    const QString suffix = nameDot < 0 ? name : name.mid(nameDot + 1);
    const QFileInfo header(headerFileName);
    const QString base = header.fileName();
    // Cutting at the last dot keeps earlier ones: "a.b.vgi" has the base name "a.b".
    const int baseDot = base.lastIndexOf(QLatin1Char('.'));
    const QString dataName = (baseDot < 0 ? base : base.left(baseDot)) + QLatin1Char('.') + suffix;
    QString resolved;
    // A separator in the suffix would turn the data name into a path, so it is refused before the
    // name is resolved in the header's folder.
    if (!isSafeRelativeName(suffix) || suffix.contains(QLatin1Char('/')) || suffix.contains(QLatin1Char('\\'))
        || !resolveFileInFolder(header.path(), dataName, resolved))
        return fail(3);

    const double dims[3] = {double(size[0]), double(size[1]), double(size[2])};
    QString message;
    bool finiteRotation = true;
    for (double r : rotate)
        finiteRotation = finiteRotation && std::isfinite(r);
    // Finiteness is tested apart from the geometry so that the orientation check below only sees
    // finite values. If both tests fail, the rotation text is the one reported. Error 5 is shared
    // with missing keys; the warning tells the cases apart.
    if (!checkImportedGeometry(dims, resolution, position, message) || !finiteRotation) {
        warningList << (finiteRotation ? message : tr("The rotation of the volume holds a value that is not a finite number."));
        return fail(5);
    }
    if (!checkImportedOrientation(rotate, message)) {
        warningList << message;
        return fail(5);
    }

    // Each voxel axis (a matrix column) is scaled by its own voxel size.
    vorl::TransformationMatrix m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m(r, c) = rotate[3 * r + c] * resolution[c];
        m(r, 3) = position[r];
    }
    RawImportOptions options;
    options.x = size[0];
    options.y = size[1];
    options.z = size[2];
    options.type_id = typeId;
    // The voxels are read from the first byte of the data file.
    options.offset = 0;
    options.byte_order = 1;
    options.worldEmbedding.setVoxel2WorldMatrix(m);
    dataFileName = resolved;
    return options;
}

std::shared_ptr<DatasetImporter> VgImporterFactory::create() const
{
    return std::make_shared<VgImporter>();
}

QStringList VgImporterFactory::filters() const
{
    // The importer's translation context is named explicitly, so this text is looked up beside the
    // importer's own messages.
    return {QCoreApplication::translate("VgImporter", "Volume Graphics Image Data (*.vgi)")};
}

QStringList VgImporterFactory::extensions() const
{
    return {QStringLiteral("vgi")};
}

}  // namespace krv
