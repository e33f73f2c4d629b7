#include "io/MeshFileImporters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkErrorCode.h>
#include <vtkExecutive.h>
#include <vtkFieldData.h>
#include <vtkOBJReader.h>
#include <vtkObjectFactory.h>
#include <vtkPLYReader.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkStringArray.h>
#include <vtksys/SystemTools.hxx>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

#include "core/ThreadNumericLocale.h"
#include "dataset/VtkXmlHeaderCheck.h"
#include "io/CatalogueText.h"
#include "io/FolderFilePath.h"
#include "io/ImportedMeshCheck.h"
#include "io/VtkErrorCodeTranslator.h"
#include "io/VtkErrorLogger.h"
#include "io/VtkXmlReaders.h"

namespace krv {

namespace {

QByteArray readerFileName(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName).toUtf8();
}

// The path itself when it exists, else the one entry of its folder whose
// name differs only in case; the path itself when there is none.
QString existingIgnoringCase(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return path;
}

// The output checked: arrays that do not fit the points or cells are
// dropped, and a mesh that cannot be used fails the import.
void checkOutput(vtkPolyData* mesh, unsigned long& refusedCode, QStringList& warnings, const QString& fileName)
{
    dropMismatchedArrays(mesh, warnings);
    QString reason;
    if (!checkImportedMesh(mesh, reason)) {
        refusedCode = vtkErrorCode::FileFormatError;
        warnings << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), reason);
    }
}

// Bytes of one value of a PLY scalar type; 0 for an unknown name.
int plyTypeBytes(const QString& type)
{
    static const QMap<QString, int> sizes{{"char", 1},   {"int8", 1},    {"uchar", 1},  {"uint8", 1},
                                          {"short", 2},  {"int16", 2},   {"ushort", 2}, {"uint16", 2},
                                          {"int", 4},    {"int32", 4},   {"uint", 4},   {"uint32", 4},
                                          {"float", 4},  {"float32", 4}, {"double", 8}, {"float64", 8}};
    return sizes.value(type, 0);
}

struct PlyProperty {
    bool list = false;
    int countBytes = 0;  // list count, or the scalar's size
    int itemBytes = 0;
    bool itemSigned = false;
    bool pointIds = false;  // a face's vertex_indices: each must name a vertex
};

struct PlyElement {
    QString name;
    quint64 count = 0;
    std::vector<PlyProperty> properties;
};

// A line as VTK's PLY parser reads it as text (header and data alike): it
// writes "vertex_indices" over the first "vertex_index" of the line, its
// terminating zero two bytes further, so that the line ends there. False
// where that write would pass the end of the parser's 4096-byte line.
bool plyLineAsVtkReadsIt(QByteArray& line)
{
    const int at = line.indexOf("vertex_index");
    if (at < 0)
        return true;
    constexpr int vtkLineBytes = 4096;
    if (at + int(sizeof("vertex_indices")) > vtkLineBytes)
        return false;
    line = line.left(at) + "vertex_indices";
    return true;
}

// Walks the element data after the header: every element line of a text
// file holds a word for each scalar and each list entry, every binary list
// count fits the bytes left.
bool plyBodyFits(QFile& file, bool binary, bool bigEndian, const std::vector<PlyElement>& elements, QString& reason)
{
    quint64 vertices = 0;
    for (const PlyElement& e : elements)
        if (e.name == QLatin1String("vertex"))
            vertices = e.count;
    auto badPoint = [&](const PlyElement& e) {
        reason = QStringLiteral("a %1 names a vertex that does not exist").arg(e.name);
        return false;
    };
    if (!binary) {
        for (const PlyElement& e : elements)
            for (quint64 i = 0; i < e.count; ++i) {
                if (file.atEnd()) {
                    reason = QStringLiteral("the file ends before its %1 elements").arg(e.name);
                    return false;
                }
                // VTK's parser ends a line's last word at the space it makes
                // of the line feed: in a line without one (the file's last)
                // or with a NUL byte before it, the word runs on into what
                // its static buffer held before, an earlier line or file.
                QByteArray line = file.readLine();
                if (!line.endsWith('\n') || line.contains('\0')) {
                    reason = (line.contains('\0') ? QStringLiteral("a %1 line holds a NUL byte")
                                                   : QStringLiteral("a %1 line does not end with a line feed"))
                                 .arg(e.name);
                    return false;
                }
                if (!plyLineAsVtkReadsIt(line)) {
                    reason = QStringLiteral("a %1 line is too long").arg(e.name);
                    return false;
                }
                const QList<QByteArray> words = line.simplified().split(' ');
                int at = 0;
                const int available = words.size() == 1 && words[0].isEmpty() ? 0 : words.size();
                for (const PlyProperty& p : e.properties) {
                    if (at >= available) {
                        reason = QStringLiteral("a %1 line is short of values").arg(e.name);
                        return false;
                    }
                    if (p.list) {
                        bool ok = false;
                        const qint64 n = words[at].toLongLong(&ok);
                        if (!ok || n < 0 || n > available - at - 1) {
                            reason = QStringLiteral("a %1 list is short of values").arg(e.name);
                            return false;
                        }
                        for (qint64 k = 1; p.pointIds && k <= n; ++k) {
                            const qint64 id = words[at + int(k)].toLongLong(&ok);
                            if (!ok || id < 0 || quint64(id) >= vertices)
                                return badPoint(e);
                        }
                        at += int(n);
                    }
                    ++at;
                }
            }
        return true;
    }
    const uchar* data = file.map(file.pos(), file.size() - file.pos());
    const quint64 size = quint64(file.size() - file.pos());
    if (!data && size > 0)
        return true;  // nothing to walk with: the reader's own checks remain
    quint64 at = 0;
    auto readCount = [&](int bytes, quint64& value) {
        if (at + quint64(bytes) > size)
            return false;
        value = 0;
        for (int b = 0; b < bytes; ++b)
            value |= quint64(data[at + quint64(bigEndian ? bytes - 1 - b : b)]) << (8 * b);
        at += quint64(bytes);
        // Signed counts with the top bit set are negative: refused.
        return !(value >> (8 * bytes - 1) & 1u) || bytes == 1;
    };
    for (const PlyElement& e : elements)
        for (quint64 i = 0; i < e.count; ++i)
            for (const PlyProperty& p : e.properties) {
                quint64 n = 1, bytes = quint64(p.countBytes);
                if (p.list) {
                    if (!readCount(p.countBytes, n)) {
                        reason = QStringLiteral("a %1 list count does not fit the file").arg(e.name);
                        return false;
                    }
                    bytes = quint64(p.itemBytes);
                }
                if (n > (size - at) / std::max<quint64>(bytes, 1) + (bytes == 0 ? 1 : 0) || at + n * bytes > size) {
                    reason = QStringLiteral("the file ends before its %1 elements").arg(e.name);
                    return false;
                }
                for (quint64 k = 0; p.pointIds && k < n; ++k) {
                    quint64 id = 0;
                    for (int b = 0; b < p.itemBytes; ++b)
                        id |= quint64(data[at + k * bytes + quint64(bigEndian ? p.itemBytes - 1 - b : b)]) << (8 * b);
                    if ((p.itemSigned && (id >> (8 * p.itemBytes - 1) & 1u)) || id >= vertices)
                        return badPoint(e);
                }
                at += n * bytes;
            }
    return true;
}

// Whether a PLY file is one VTK's PLY parser can take: it trusts the file
// (a property line short of words, a data line short of values or a list
// count beyond the file crashes it or makes it allocate what the file cannot
// fill), so anything but the plain grammar with data to match is refused
// here, and so is a file whose first line is not exactly "ply".
bool plyHeaderFitsFile(const QString& fileName, QString& reason)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    QByteArray first = file.readLine(64);
    while (first.endsWith('\n') || first.endsWith('\r'))
        first.chop(1);
    if (first != "ply") {
        reason = QStringLiteral("not a PLY file: the first line is not \"ply\"");
        return false;
    }
    bool binary = false, bigEndian = false, haveFormat = false, faceIndices = false;
    std::vector<PlyElement> elements;
    QStringList vertexAxes;
    auto refuse = [&](const QString& why) {
        reason = QStringLiteral("the PLY header is not valid: %1").arg(why);
        return false;
    };
    for (int lines = 0; lines < 10000 && !file.atEnd(); ++lines) {
        QByteArray raw = file.readLine(1001);
        // As for the data lines below: a line must end for VTK's parser.
        if (raw.size() <= 1000 && !raw.endsWith('\n'))
            return refuse(QStringLiteral("the last line does not end with a line feed"));
        if (raw.size() > 1000 || !plyLineAsVtkReadsIt(raw))
            return refuse(QStringLiteral("a line is too long"));
        for (const char ch : raw)
            if ((ch < 0x20 || ch > 0x7e) && ch != '\t' && ch != '\r' && ch != '\n')
                return refuse(QStringLiteral("a character that is not plain text"));
        const QStringList words =
            QString::fromLatin1(raw).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // VTK's parser stumbles over a header line without words.
        if (words.isEmpty())
            return refuse(QStringLiteral("an empty line"));
        if (words[0] == QLatin1String("comment") || words[0] == QLatin1String("obj_info"))
            continue;
        if (words[0] == QLatin1String("format")) {
            if (words.size() != 3 || haveFormat ||
                !QStringList{"ascii", "binary_little_endian", "binary_big_endian"}.contains(words[1]))
                return refuse(QStringLiteral("format"));
            binary = words[1] != QLatin1String("ascii");
            bigEndian = words[1] == QLatin1String("binary_big_endian");
            haveFormat = true;
        } else if (words[0] == QLatin1String("element")) {
            if (words.size() != 3 || !haveFormat)
                return refuse(QStringLiteral("element"));
            // VTK's parser looks an element up by its name and takes the
            // first: the properties checked below must be that one's.
            if (std::any_of(elements.begin(), elements.end(),
                            [&](const PlyElement& known) { return known.name == words[1]; }))
                return refuse(QStringLiteral("the element %1 is declared twice").arg(words[1].left(40)));
            PlyElement e;
            e.name = words[1];
            bool ok = false;
            e.count = words[2].toULongLong(&ok);
            if (!ok)
                return refuse(QStringLiteral("the element count \"%1\" is not a number").arg(words[2]));
            elements.push_back(e);
        } else if (words[0] == QLatin1String("property")) {
            const bool list = words.size() > 1 && words[1] == QLatin1String("list");
            if (elements.empty() || words.size() != (list ? 5 : 3) || plyTypeBytes(words[1 + (list ? 1 : 0)]) == 0 ||
                (list && plyTypeBytes(words[3]) == 0))
                return refuse(QStringLiteral("property"));
            PlyProperty p;
            p.list = list;
            p.countBytes = plyTypeBytes(list ? words[2] : words[1]);
            p.itemBytes = list ? plyTypeBytes(words[3]) : 0;
            p.itemSigned = list && !words[3].startsWith(QLatin1Char('u'));
            p.pointIds = list && elements.back().name == QLatin1String("face") &&
                         (words[4] == QLatin1String("vertex_indices") || words[4] == QLatin1String("vertex_index"));
            // Point ids of floating-point type are no ids.
            if (p.pointIds && (words[3].startsWith(QLatin1String("float")) || words[3] == QLatin1String("double")))
                return refuse(QStringLiteral("property"));
            elements.back().properties.push_back(p);
            if (elements.back().name == QLatin1String("vertex") && !list)
                vertexAxes << words[2];
            if (elements.back().name == QLatin1String("face") && list &&
                (words[4] == QLatin1String("vertex_indices") || words[4] == QLatin1String("vertex_index")))
                faceIndices = true;
        } else if (words[0] == QLatin1String("end_header") && words.size() == 1 && haveFormat) {
            // The reader takes points from "vertex" x, y, z and faces from a
            // list named vertex_indices; without them it stumbles.
            const bool faces = std::any_of(elements.begin(), elements.end(),
                                           [](const PlyElement& e) { return e.name == QLatin1String("face"); });
            if (!vertexAxes.contains(QStringLiteral("x")) || !vertexAxes.contains(QStringLiteral("y")) ||
                !vertexAxes.contains(QStringLiteral("z")) || (faces && !faceIndices))
                return refuse(QStringLiteral("no vertex x, y, z or no face vertex_indices"));
            // Every element takes bytes of the data: one without properties
            // takes none (VTK's parser frees what it never set for it, and a
            // count walk over it would not end), and no count may exceed
            // what the bytes left can hold.
            const quint64 left = quint64(std::max<qint64>(file.size() - file.pos(), 0));
            for (const PlyElement& e : elements) {
                if (e.properties.empty())
                    return refuse(QStringLiteral("the element %1 has no properties").arg(e.name.left(40)));
                // A binary element takes at least its scalars and list
                // counts; a text one a word and a separator per property.
                quint64 least = 0;
                for (const PlyProperty& p : e.properties)
                    least += binary ? quint64(p.countBytes) : 2;
                if (!binary)
                    least -= 1;  // the file's last line may end without a line feed
                if (e.count > left / least) {
                    reason = QStringLiteral("the file ends before its %1 elements").arg(e.name.left(40));
                    return false;
                }
            }
            return plyBodyFits(file, binary, bigEndian, elements, reason);
        } else {
            return refuse(words[0].left(40));
        }
    }
    return refuse(QStringLiteral("no end_header"));
}

// Whether a binary STL file holds the triangles its header counts. A file
// that reads as text ("solid" and no control or 8-bit bytes in its start)
// is left to the text reader.
bool stlCountFitsFile(const QString& fileName, QString& reason)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 84)
        return true;
    const QByteArray start = file.read(512);
    bool binary = !start.trimmed().startsWith("solid");
    for (const char ch : start)
        binary = binary || ch == 0 || (static_cast<unsigned char>(ch) >= 128);
    // VTK's reader reads the file as binary where its own test of the first
    // bytes finds them not text (control characters, say, after "solid"),
    // and sizes its arrays by the count then.
    binary = binary || vtksys::SystemTools::DetectFileType(QFile::encodeName(fileName).constData()) ==
                           vtksys::SystemTools::FileTypeBinary;
    if (!binary)
        return true;
    const auto* c = reinterpret_cast<const unsigned char*>(start.constData() + 80);
    const quint64 triangles = quint64(c[0]) | quint64(c[1]) << 8 | quint64(c[2]) << 16 | quint64(c[3]) << 24;
    if (84 + 50 * triangles > quint64(file.size())) {
        reason = QStringLiteral("the header counts %1 triangles, the file holds %2")
                     .arg(triangles)
                     .arg((file.size() - 84) / 50);
        return false;
    }
    return true;
}

QVector<MeshImporter::ImportedMesh> oneMesh(vtkAlgorithm* reader)
{
    MeshImporter::ImportedMesh item;
    item.mesh = vtkPolyData::SafeDownCast(reader->GetOutputDataObject(0));
    return {item};
}

// The failure of an import the importer refuses: `code`, the reason after
// the file's name in the warnings, and one empty mesh.
QVector<MeshImporter::ImportedMesh> refusedImport(const QString& fileName, const QString& reason, unsigned long code,
                                                  unsigned long& refusedCode, QStringList& warningList)
{
    refusedCode = code;
    warningList << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), reason);
    MeshImporter::ImportedMesh empty;
    empty.mesh = vtkSmartPointer<vtkPolyData>::New();
    return {empty};
}

// Runs one format's import. An exception from VTK or the checks (memory
// running out on a huge or damaged file) stops here and becomes the
// importer's failure: an unknown-error code, the reason in the warnings and
// one empty mesh, as for a file the checks refuse.
template <typename Import>
QVector<MeshImporter::ImportedMesh> guardedImport(const QString& fileName, unsigned long& refusedCode,
                                                  QStringList& warningList, Import&& import)
{
    QString reason;
    // Opening a FIFO or a device named like a model waits for ever: only a
    // regular file is read (a missing one is left to the reader to report).
    if (QFileInfo::exists(fileName) && !isRegularFileToRead(fileName, &reason))
        return refusedImport(fileName, reason, vtkErrorCode::CannotOpenFileError, refusedCode, warningList);
    // The readers parse numbers by the C library's locale; this thread's
    // alone is set, as imports run on worker threads too.
    ThreadNumericLocale cNumbers;
    try {
        return import();
    } catch (const std::bad_alloc&) {
        reason = QString::fromUtf8(vorl::outOfMemoryText());
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = QStringLiteral("Unknown error while reading the file.");
    }
    return refusedImport(fileName, reason, vtkErrorCode::UnknownError, refusedCode, warningList);
}

}  // namespace

// --- VTP

VtpImporter::VtpImporter() : MeshImporter(vtkSmartPointer<StreamXMLPolyDataReader>::New()) {}

QVector<MeshImporter::ImportedMesh> VtpImporter::import(const QString& fileName)
{
    return guardedImport(fileName, refusedCode, warningList, [&]() -> QVector<ImportedMesh> {
        auto* xml = static_cast<StreamXMLPolyDataReader*>(reader.Get());
        refusedCode = 0;
        // VTK's XML reader sizes its allocations (and divides) by what the
        // header says: what the file cannot hold is refused first.
        std::string why;
        if (!vorl::detail::checkVtkXmlFile(QFile::encodeName(fileName).toStdString(), why))
            return refusedImport(fileName, QString::fromStdString(why), vtkErrorCode::FileFormatError, refusedCode,
                                 warningList);
        xml->SetFileName(readerFileName(fileName).constData());
        xml->Update();
        const std::string errors = xml->errorMessages();
        if (!errors.empty()) {
            warningList = QStringList{QString::fromStdString(errors)};
            if (xml->GetErrorCode() == 0)
                refusedCode = vtkErrorCode::FileFormatError;
        }
        QVector<ImportedMesh> meshes = oneMesh(reader);
        if (errorCode() == 0)
            checkOutput(meshes.front().mesh, refusedCode, warningList, fileName);
        return meshes;
    });
}

// --- OBJ

ObjImporter::ObjImporter() : MeshImporter(vtkSmartPointer<vtkOBJReader>::New()) {}

QString ObjImporter::materialFileName(const QString& objFileName)
{
    QStringList pieces = objFileName.split(QLatin1Char('.'));
    if (pieces.size() >= 2)
        pieces.removeLast();
    return pieces.join(QLatin1Char('.')) + QStringLiteral(".mtl");
}

QMap<QString, QString> ObjImporter::readMaterials(const QString& mtlFileName, QStringList* notes)
{
    QMap<QString, QString> table;
    // A FIFO named like the material file would keep the import waiting.
    QString why;
    if (QFileInfo::exists(mtlFileName) && !isRegularFileToRead(mtlFileName, &why)) {
        if (notes)
            notes->append(QStringLiteral("The material file %1 is not read: %2")
                              .arg(QDir::toNativeSeparators(mtlFileName), why));
        return table;
    }
    QFile file(mtlFileName);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    QString current;
    bool haveCurrent = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList pieces = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (pieces.size() < 2)
            continue;
        if (pieces[0] == QLatin1String("newmtl")) {
            current = pieces[1];
            haveCurrent = true;
            if (!table.contains(current))
                table.insert(current, QString());
        } else if (pieces[0] == QLatin1String("map_Kd") && haveCurrent) {
            table[current] = pieces[1];
        }
    }
    const QString folder = QFileInfo(mtlFileName).absolutePath();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it.value().isEmpty())
            continue;
        // Written on Windows: "\" separates folders.
        QString name = QString(it.value()).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const bool absolute = name.startsWith(QLatin1Char('/')) ||
                              (name.size() > 1 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter());
        if (absolute || !isSafeRelativeName(name)) {
            const QString kept = name.section(QLatin1Char('/'), -1);
            if (notes)
                notes->append(QStringLiteral("The texture %1 of material %2 is looked for as %3 in the model's folder.")
                                  .arg(it.value(), it.key(), kept));
            name = kept;
        }
        QString path = existingIgnoringCase(folder + QLatin1Char('/') + name);
        QString inside;
        if (QFileInfo::exists(path) && !resolveFileInFolder(folder, path.mid(folder.size() + 1), inside, &why)) {
            if (notes)
                notes->append(QStringLiteral("The texture %1 of material %2 is not used: %3").arg(it.value(), it.key(), why));
            path.clear();
        }
        it.value() = name.isEmpty() ? QString() : path;
    }
    return table;
}

QStringList ObjImporter::faceMaterials(const QString& objFileName)
{
    QStringList names;
    QString reason;
    checkObjFile(objFileName, &names, reason);
    return names;
}

namespace {
constexpr int maxObjMaterialNameBytes = 111;
}  // namespace

bool ObjImporter::checkObjFile(const QString& objFileName, QStringList* faceMaterialNames, QString& reason,
                               bool* namesMaterialLibrary)
{
    if (namesMaterialLibrary)
        *namesMaterialLibrary = false;
    QFile file(objFileName);
    if (!file.open(QIODevice::ReadOnly))
        return true;  // the reader says it cannot open it
    QString current;
    qint64 counts[3] = {0, 0, 0};  // v, vt, vn
    int cornerForm = -1;
    qint64 longNameLine = 0;
    auto refuse = [&](qint64 line, const QString& why) {
        reason = QStringLiteral("line %1: %2").arg(line).arg(why);
        return false;
    };
    for (qint64 lineNumber = 1; !file.atEnd(); ++lineNumber) {
        const QList<QByteArray> words = file.readLine().simplified().split(' ');
        const QByteArray& key = words.front();
        if (key == "v" || key == "vt" || key == "vn") {
            const int k = key == "v" ? 0 : key == "vt" ? 1 : 2;
            const int least = k == 1 ? 1 : 3;
            if (words.size() - 1 < least)
                return refuse(lineNumber, QStringLiteral("%1 needs %2 numbers").arg(QString::fromLatin1(key)).arg(least));
            for (int i = 1; i < std::min<int>(words.size(), least + 1); ++i) {
                bool ok = false;
                const double value = words[i].toDouble(&ok);
                if (!ok)
                    return refuse(lineNumber, QStringLiteral("not a number"));
                // The reader would read "nan" or "inf" as 0.
                if (!std::isfinite(value))
                    return refuse(lineNumber, QStringLiteral("not a finite number"));
            }
            ++counts[k];
        } else if (key == "mtllib") {
            if (namesMaterialLibrary)
                *namesMaterialLibrary = true;
        } else if (key == "usemtl") {
            if (words.size() > 1 && words[1].size() > maxObjMaterialNameBytes && longNameLine == 0)
                longNameLine = lineNumber;
            current = words.size() > 1 ? QString::fromUtf8(words[1]) : QString();
        } else if (key == "f" || key == "l" || key == "p") {
            for (int i = 1; i < words.size(); ++i) {
                const QList<QByteArray> parts = words[i].split('/');
                if (parts.size() > 3)
                    return refuse(lineNumber, QStringLiteral("a corner has more than three indices"));
                // The reader mishandles faces whose corners differ in form
                // ("1/1" beside "2" or "3/"): one form for the whole file.
                const int form = (parts.size() > 1 && !parts[1].isEmpty() ? 1 : 0) | (parts.size() > 2 ? 2 : 0) |
                                 (parts.size() == 2 && parts[1].isEmpty() ? 4 : 0) |
                                 (parts.size() == 3 && parts[2].isEmpty() ? 4 : 0);
                if (form & 4)
                    return refuse(lineNumber, QStringLiteral("a corner ends in \"/\""));
                if (key == "f") {
                    if (cornerForm < 0)
                        cornerForm = form;
                    else if (form != cornerForm)
                        return refuse(lineNumber, QStringLiteral("faces mix corners with and without texture coordinates or normals"));
                }
                for (int j = 0; j < parts.size(); ++j) {
                    if (parts[j].isEmpty() && j > 0)
                        continue;  // "1//3": no texture coordinate
                    bool ok = false;
                    const qint64 index = parts[j].toLongLong(&ok);
                    // Relative (negative) indices are refused: the reader does not take them.
                    if (!ok || index < 1 || index > counts[j])
                        return refuse(lineNumber, QStringLiteral("the index %1 names no %2")
                                                      .arg(QString::fromLatin1(parts[j].left(20)))
                                                      .arg(j == 0 ? "point" : j == 1 ? "texture coordinate" : "normal"));
                }
            }
            if (key == "f" && words.size() - 1 >= 3 && faceMaterialNames)
                faceMaterialNames->append(current);
        }
    }
    // VTK's reader keeps the texture coordinates per material, in an array
    // named after it: for a name of 112 bytes or more it finds none, and
    // crashes writing them.
    if (longNameLine != 0 && counts[1] > 0)
        return refuse(longNameLine, QStringLiteral("a material name with texture coordinates is longer than %1 "
                                                   "characters")
                                        .arg(maxObjMaterialNameBytes));
    return true;
}

QVector<MeshImporter::ImportedMesh> ObjImporter::splitByMaterial(vtkPolyData* output,
                                                                 const QMap<QString, QString>& materials,
                                                                 const QStringList& faceMaterialNames)
{
    auto* names = output ? vtkStringArray::SafeDownCast(output->GetFieldData()->GetAbstractArray("MaterialNames"))
                         : nullptr;
    vtkDataArray* ids = output ? output->GetCellData()->GetArray("MaterialIds") : nullptr;
    if (!names || !ids || names->GetNumberOfValues() == 0) {
        ImportedMesh whole;
        whole.mesh = output;
        return {whole};
    }
    // The material of each polygon: from the file's own faces where they
    // match the polygons one to one, else from the reader's arrays.
    QStringList order;
    std::vector<int> polygonMaterial;
    const vtkIdType polygons = output->GetNumberOfPolys();
    if (!faceMaterialNames.isEmpty() && faceMaterialNames.size() == polygons) {
        for (const QString& name : faceMaterialNames) {
            if (!order.contains(name))
                order << name;
            polygonMaterial.push_back(order.indexOf(name));
        }
    } else {
        for (vtkIdType k = 0; k < names->GetNumberOfValues(); ++k)
            order << QString::fromStdString(names->GetValue(k));
        for (vtkIdType k = 0; k < polygons; ++k) {
            const double id = k < ids->GetNumberOfTuples() ? ids->GetTuple1(k) : -1.0;
            polygonMaterial.push_back(id >= 0 && id < double(order.size()) ? int(id) : -1);
        }
    }
    const int n = order.size();
    QVector<ImportedMesh> meshes(n);
    std::vector<vtkSmartPointer<vtkCellArray>> polys(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        vtkNew<vtkPolyData> mesh;
        mesh->SetPoints(output->GetPoints());
        mesh->GetPointData()->ShallowCopy(output->GetPointData());
        if (vtkDataArray* coordinates = mesh->GetPointData()->GetArray(order[k].toUtf8().constData()))
            mesh->GetPointData()->SetTCoords(coordinates);
        polys[std::size_t(k)] = vtkSmartPointer<vtkCellArray>::New();
        meshes[k].mesh = mesh;
    }
    vtkCellArray* all = output->GetPolys();
    vtkIdType count = 0;
    const vtkIdType* points = nullptr;
    std::size_t k = 0;
    for (all->InitTraversal(); all->GetNextCell(count, points) && k < polygonMaterial.size(); ++k)
        if (polygonMaterial[k] >= 0)  // else a material that does not exist
            polys[std::size_t(polygonMaterial[k])]->InsertNextCell(count, points);
    QVector<ImportedMesh> used;
    for (int m = 0; m < n; ++m) {
        meshes[m].mesh->SetPolys(polys[std::size_t(m)]);
        meshes[m].textureFile = materials.value(order[m]);
        meshes[m].partName = order[m];
        // VTK lists a default material even when every face names one.
        if (polys[std::size_t(m)]->GetNumberOfCells() > 0)
            used.append(meshes[m]);
    }
    if (!used.isEmpty())
        meshes = used;
    if (meshes.size() == 1)
        meshes.front().partName.clear();
    return meshes;
}

QVector<MeshImporter::ImportedMesh> ObjImporter::import(const QString& fileName)
{
    return guardedImport(fileName, refusedCode, warningList, [&]() -> QVector<ImportedMesh> {
        warningList.clear();
        refusedCode = 0;
        QStringList faces;
        QString reason;
        bool namesLibrary = false;
        if (!checkObjFile(fileName, &faces, reason, &namesLibrary)) {
            return refusedImport(fileName, reason, vtkErrorCode::FileFormatError, refusedCode, warningList);
        }
        auto* obj = static_cast<vtkOBJReader*>(reader.Get());
        obj->SetFileName(readerFileName(fileName).constData());
        obj->Update();
        vtkPolyData* output = obj->GetOutput();
        if (errorCode() != 0)
            return oneMesh(reader);
        checkOutput(output, refusedCode, warningList, fileName);
        if (refusedCode != 0)
            return oneMesh(reader);
        // A model that names no material library has none to look for.
        const QMap<QString, QString> materials =
            namesLibrary ? readMaterials(existingIgnoringCase(materialFileName(fileName)), &warningList)
                         : QMap<QString, QString>();
        return splitByMaterial(output, materials, faces);
    });
}

// --- STL

vtkStandardNewMacro(VerboseSTLReader);

VerboseSTLReader::VerboseSTLReader() : logger(vtkSmartPointer<VtkErrorLogger>::Take(VtkErrorLogger::New("STL reader")))
{
    logger->observe(this);
    executive = GetExecutive();
    logger->observe(executive);
}

VerboseSTLReader::~VerboseSTLReader()
{
    // Asking a reader being destroyed for its executive would make a new one.
    logger->unobserve(executive);
    logger->unobserve(this);
}

StlImporter::StlImporter() : MeshImporter(vtkSmartPointer<VerboseSTLReader>::New()) {}

QVector<MeshImporter::ImportedMesh> StlImporter::import(const QString& fileName)
{
    return guardedImport(fileName, refusedCode, warningList, [&]() -> QVector<ImportedMesh> {
        auto* stl = static_cast<VerboseSTLReader*>(reader.Get());
        refusedCode = 0;
        QString reason;
        if (!stlCountFitsFile(fileName, reason)) {
            refusedCode = vtkErrorCode::PrematureEndOfFileError;
            warningList << VtkErrorCodeTranslator::readResultMessage(unsigned(refusedCode), fileName,
                                                                     QStringLiteral("STL"))
                        << reason;
            ImportedMesh empty;
            empty.mesh = vtkSmartPointer<vtkPolyData>::New();
            return {empty};
        }
        stl->SetFileName(readerFileName(fileName).constData());
        stl->Update();
        QVector<ImportedMesh> meshes = oneMesh(reader);
        if (stl->GetErrorCode() != 0)
            warningList << VtkErrorCodeTranslator::readResultMessage(unsigned(stl->GetErrorCode()), fileName,
                                                                     QStringLiteral("STL"));
        else
            checkOutput(meshes.front().mesh, refusedCode, warningList, fileName);
        return meshes;
    });
}

// --- PLY

PlyImporter::PlyImporter() : MeshImporter(vtkSmartPointer<vtkPLYReader>::New()) {}

QVector<MeshImporter::ImportedMesh> PlyImporter::import(const QString& fileName)
{
    return guardedImport(fileName, refusedCode, warningList, [&]() -> QVector<ImportedMesh> {
        warningList.clear();
        refusedCode = 0;
        QString reason;
        if (!plyHeaderFitsFile(fileName, reason)) {
            return refusedImport(fileName, reason, vtkErrorCode::PrematureEndOfFileError, refusedCode, warningList);
        }
        auto* ply = static_cast<vtkPLYReader*>(reader.Get());
        ply->SetFileName(readerFileName(fileName).constData());
        ply->Update();
        QVector<ImportedMesh> meshes = oneMesh(reader);
        if (ply->GetErrorCode() == 0)
            checkOutput(meshes.front().mesh, refusedCode, warningList, fileName);
        return meshes;
    });
}

// --- factories

std::shared_ptr<MeshImporter> VtpImporterFactory::create() const
{
    return std::make_shared<VtpImporter>();
}

QStringList VtpImporterFactory::filters() const
{
    return {QCoreApplication::translate("krv::VtpImporter", "VTK Polydata (*.vtp)")};
}

QStringList VtpImporterFactory::extensions() const
{
    return {QStringLiteral("vtp")};
}

std::shared_ptr<MeshImporter> ObjImporterFactory::create() const
{
    return std::make_shared<ObjImporter>();
}

QStringList ObjImporterFactory::filters() const
{
    return {catalogueText("krv::ObjImporter", "Wavefront OBJ (*.obj)", "Wavefront OBJ Models (*.obj)")};
}

QStringList ObjImporterFactory::extensions() const
{
    return {QStringLiteral("obj")};
}

std::shared_ptr<MeshImporter> StlImporterFactory::create() const
{
    return std::make_shared<StlImporter>();
}

QStringList StlImporterFactory::filters() const
{
    return {catalogueText("krv::StlImporter", "STL mesh (*.stl)", "STL Models (*.stl)")};
}

QStringList StlImporterFactory::extensions() const
{
    return {QStringLiteral("stl")};
}

std::shared_ptr<MeshImporter> PlyImporterFactory::create() const
{
    return std::make_shared<PlyImporter>();
}

QStringList PlyImporterFactory::filters() const
{
    return {catalogueText("krv::PlyImporter", "Polygon File Format (*.ply)", "Polygon File Format (*.ply)")};
}

QStringList PlyImporterFactory::extensions() const
{
    return {QStringLiteral("ply")};
}

}  // namespace krv
