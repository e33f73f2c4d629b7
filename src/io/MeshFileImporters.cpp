#include "io/MeshFileImporters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

#include <algorithm>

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

// The output checked: a mesh that cannot be used fails the import.
void checkOutput(vtkPolyData* mesh, unsigned long& refusedCode, QStringList& warnings, const QString& fileName)
{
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

// Whether the element counts of a PLY header fit the bytes after it: each
// element needs at least its scalar bytes and list counts (binary) or two
// characters per property (text). Files that are not PLY are left to VTK.
bool plyCountsFitFile(const QString& fileName, QString& reason)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    if (file.readLine(16).trimmed() != "ply")
        return true;
    bool binary = false;
    quint64 needed = 0, elementBytes = 0, count = 0;
    auto closeElement = [&]() {
        quint64 bytes = 0;
        if (__builtin_mul_overflow(count, elementBytes, &bytes) || __builtin_add_overflow(needed, bytes, &needed))
            needed = UINT64_MAX;
        count = 0;
        elementBytes = 0;
    };
    // Headers are short; one that never ends is left to the reader's own error.
    while (!file.atEnd() && file.pos() < (qint64(1) << 20)) {
        const QStringList words =
            QString::fromLatin1(file.readLine(4096)).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (words[0] == QLatin1String("format") && words.size() > 1) {
            binary = words[1] != QLatin1String("ascii");
        } else if (words[0] == QLatin1String("element") && words.size() > 2) {
            closeElement();
            bool ok = false;
            count = words[2].toULongLong(&ok);
            if (!ok) {
                reason = QStringLiteral("the element count \"%1\" is not a number").arg(words[2]);
                return false;
            }
        } else if (words[0] == QLatin1String("property") && words.size() > 2) {
            const bool list = words[1] == QLatin1String("list");
            elementBytes += binary ? quint64(plyTypeBytes(list ? words[2] : words[1])) : 2u;
        } else if (words[0] == QLatin1String("end_header")) {
            closeElement();
            const quint64 remaining = quint64(std::max<qint64>(0, file.size() - file.pos()));
            // A text file's last value needs no separator after it.
            if (needed > remaining + (binary ? 0u : 1u)) {
                reason = QStringLiteral("the header counts more elements than the file holds");
                return false;
            }
            return true;
        }
    }
    return true;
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

}  // namespace

// --- VTP

VtpImporter::VtpImporter() : MeshImporter(StreamXMLPolyDataReader::New()) {}

QVector<MeshImporter::ImportedMesh> VtpImporter::import(const QString& fileName)
{
    auto* xml = static_cast<StreamXMLPolyDataReader*>(reader);
    refusedCode = 0;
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
}

// --- OBJ

ObjImporter::ObjImporter() : MeshImporter(vtkOBJReader::New()) {}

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
        QString inside, why;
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
    QFile file(objFileName);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    QString current;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith("usemtl")) {
            const QList<QByteArray> words = line.simplified().split(' ');
            current = words.size() > 1 ? QString::fromUtf8(words[1]) : QString();
        } else if (line.startsWith("f ") || line.startsWith("f\t")) {
            if (line.simplified().count(' ') >= 3)
                names << current;
        }
    }
    return names;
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
    warningList.clear();
    refusedCode = 0;
    auto* obj = static_cast<vtkOBJReader*>(reader);
    obj->SetFileName(readerFileName(fileName).constData());
    obj->Update();
    vtkPolyData* output = obj->GetOutput();
    if (errorCode() != 0)
        return oneMesh(reader);
    checkOutput(output, refusedCode, warningList, fileName);
    if (refusedCode != 0)
        return oneMesh(reader);
    const QMap<QString, QString> materials =
        readMaterials(existingIgnoringCase(materialFileName(fileName)), &warningList);
    return splitByMaterial(output, materials, faceMaterials(fileName));
}

// --- STL

vtkStandardNewMacro(VerboseSTLReader);

VerboseSTLReader::VerboseSTLReader() : logger(VtkErrorLogger::New("STL reader"))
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
    logger->Delete();
}

StlImporter::StlImporter() : MeshImporter(VerboseSTLReader::New()) {}

QVector<MeshImporter::ImportedMesh> StlImporter::import(const QString& fileName)
{
    auto* stl = static_cast<VerboseSTLReader*>(reader);
    refusedCode = 0;
    QString reason;
    if (!stlCountFitsFile(fileName, reason)) {
        refusedCode = vtkErrorCode::PrematureEndOfFileError;
        warningList << VtkErrorCodeTranslator::readResultMessage(unsigned(refusedCode), fileName, QStringLiteral("STL"))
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
}

// --- PLY

PlyImporter::PlyImporter() : MeshImporter(vtkPLYReader::New()) {}

QVector<MeshImporter::ImportedMesh> PlyImporter::import(const QString& fileName)
{
    warningList.clear();
    refusedCode = 0;
    QString reason;
    if (!plyCountsFitFile(fileName, reason)) {
        refusedCode = vtkErrorCode::PrematureEndOfFileError;
        warningList << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), reason);
        ImportedMesh empty;
        empty.mesh = vtkSmartPointer<vtkPolyData>::New();
        return {empty};
    }
    auto* ply = static_cast<vtkPLYReader*>(reader);
    ply->SetFileName(readerFileName(fileName).constData());
    ply->Update();
    QVector<ImportedMesh> meshes = oneMesh(reader);
    if (ply->GetErrorCode() == 0)
        checkOutput(meshes.front().mesh, refusedCode, warningList, fileName);
    return meshes;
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
