/*
 * Turns mesh files into mesh structures of the open case in two stages. The importers run first,
 * possibly on a worker thread, and leave plain records in reads; readFile then takes those records
 * on the calling thread, reports problems and makes the resources. addStructure asks the user,
 * scales and centres the mesh, creates the structure through the case layer and attaches mesh and
 * texture, taking the structure away again when the layer refuses the mesh. reads and nextRead
 * link the two stages, so files have to reach readFile in the order they were read.
 */
#include "importui/MeshImportControl.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSettings>

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>
#include <vtkTransformFilter.h>

#include <algorithm>
#include <cmath>

#include "caselayer/CaseLayer.h"
#include "caselayer/CaseResultHost.h"
#include "core/Progress.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "pictures/TextureImageDatabase.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"

namespace krv {

MeshImportControl::~MeshImportControl() = default;

void MeshImportControl::reportImportError(const QString& fileName, const QString& details)
{
    emit errorOccured(QStringLiteral("Critical"), tr("Import Error"), tr("Cannot import mesh from file '%1'").arg(fileName),
                      details);
}

// Fills the inherited options first and calls the base last, because the base hands out a copy: a
// field set after that call would not reach the dialog.
std::shared_ptr<StructureImporter::ImportOptions> MeshImportControl::importOptions()
{
    QSettings settings;
    options.skipDialog = settings.value(QStringLiteral("import/meshes"), false).toBool();
    // As the settings page bounds it: a factor of 0 is no scale.
    options.scaleFactorSetting = {QStringLiteral("import/mesh_scale_factor"), 1.0, 0.000001, 1000000.0, 0.001, 6};
    bool ok = false;
    double scale = settings.value(options.scaleFactorSetting.key, 1.0).toDouble(&ok);
    // NaN would pass every comparison below, and 0 folds the mesh into a
    // point: a damaged setting proposes 1.
    if (!ok || !std::isfinite(scale) || scale <= 0.0)
        scale = 1.0;
    // Keeps the proposal inside the range given to the setting: a stored 5000000 is proposed as
    // 1000000.
    options.scaleFactor = std::clamp(scale, options.scaleFactorSetting.minimum, options.scaleFactorSetting.maximum);
    options.centerMeshesSetting = {QStringLiteral("import/mesh_centered"), false};
    options.centerMeshes = settings.value(options.centerMeshesSetting.key, false).toBool();
    options.headline = tr("Import 3D Model");
    return StructureImporter::importOptions();
}

// Static and without access to the control's members, so it can run on the worker thread. Nothing
// is reported from here: all that readFile needs for its messages is copied into the record before
// the importer goes. from and to are the share of the whole progress this file takes.
MeshImportControl::FileRead MeshImportControl::read(const QString& fileName, const QString& format,
                                                   vorl::Progress* progress, double from, double to)
{
    FileRead r;
    r.fileName = fileName;
    r.format = format;
    std::shared_ptr<MeshImporter> importer = createMeshImporter(format);
    // supported stays false, which readFile turns into the message about the format.
    if (!importer)
        return r;
    r.supported = true;
    importer->setProgress(progress, from, to);
    r.meshes = importer->import(fileName);
    r.errorCode = importer->errorCode();
    r.errorText = importer->errorText(r.errorCode);
    r.warnings = importer->warnings();
    return r;
}

void MeshImportControl::readInBackground(const QList<QPair<QString, QString>>& files, vorl::Progress* progress)
{
    // An import that was cancelled can leave records behind; they must not be matched with the
    // files of the next one.
    reads.clear();
    nextRead = 0;
    // A double, so that i / n is no integer division: of 4 files, the second reports from 0.25 to
    // 0.5.
    const double n = files.isEmpty() ? 1.0 : double(files.size());
    for (int i = 0; i < files.size(); ++i) {
        if (progress && progress->canceled())
            return;
        reads.push_back(read(files[i].first, files[i].second, progress, i / n, (i + 1) / n));
        if (progress)
            progress->report((i + 1) / n);
    }
}

// Takes the next record when name and format both match, and moves it out, so it can be used once.
// Without a match nextRead stays where it is and the file is read here, without progress. An empty
// result means the problem was reported; importFiles then goes on with the next file.
StructureImporter::Loaded MeshImportControl::readFile(const QString& fileName, const QString& format, vorl::Progress*)
{
    Loaded loaded;
    // The read of readInBackground, or one now when the files came another way.
    FileRead r = nextRead < reads.size() && reads[nextRead].fileName == fileName && reads[nextRead].format == format
                     ? std::move(reads[nextRead++])
                     : read(fileName, format, nullptr, 0.0, 1.0);
    if (!r.supported) {
        reportImportError(fileName, tr("The file format (%1) is not supported.").arg(format));
        return loaded;
    }
    const QVector<MeshImporter::ImportedMesh>& meshes = r.meshes;
    // A non-zero error code discards the meshes even if some were read. Of the meshes just the
    // first is tested for null here; later null ones are skipped in the loop below.
    if (meshes.isEmpty() || !meshes.front().mesh || r.errorCode != 0) {
        // The reader's own words (e.g. "not enough memory") say more than the code.
        QStringList details{r.errorText};
        details << r.warnings;
        reportImportError(fileName, details.join('\n'));
        return loaded;
    }
    // A model without a face, line or point cell would be an invisible
    // structure that no tool can use.
    if (std::none_of(meshes.begin(), meshes.end(), [](const MeshImporter::ImportedMesh& m) {
            return m.mesh && m.mesh->GetNumberOfCells() > 0;
        })) {
        reportImportError(fileName, tr("The file holds no faces, lines or points to show."));
        return loaded;
    }
    const QStringList& warnings = r.warnings;
    // Warnings alone do not stop the import. When it fails above, they are part of the error
    // details instead.
    if (!warnings.isEmpty())
        emit errorOccured(QStringLiteral("Warning"), tr("Warning"),
                          tr("Some warnings occurred during import of '%1'").arg(fileName), warnings.join('\n'));
    for (const MeshImporter::ImportedMesh& mesh : meshes) {
        if (!mesh.mesh)
            continue;
        // A plain pointer that importFiles wraps in a unique_ptr as soon as readFile returns.
        KRV_ResourceMesh* resource = resources->createMeshResource();
        resource->setPolyData(mesh.mesh, &warnings);
        // addStructure has no file name parameter and reads it back from the resource, for its
        // messages and for the structure name.
        resource->setFileName(fileName);
        // The record travels along because addStructure needs its part name and texture file.
        loaded.push_back({resource, QVariant::fromValue(mesh)});
    }
    return loaded;
}

void MeshImportControl::transformMeshResource(KRV_ResourceMesh* resource, vtkTransform* transform)
{
    // The filter writes new poly data instead of changing its input. out holds a reference, so the
    // result outlives the filter at the end of this function.
    vtkNew<vtkTransformFilter> filter;
    filter->SetTransform(transform);
    filter->SetInputData(resource->polyData());
    filter->Update();
    vtkSmartPointer<vtkPolyData> out = vtkPolyData::SafeDownCast(filter->GetOutputDataObject(0));
    resource->setPolyData(out);
}

// Scales first, then centres, since scaling about the origin would move a mesh that is already
// centred. With x bounds 0 to 10, factor 2 and target 50, the bounds become 0 to 20 and the move
// is 50 - 10 = 40. In the other order the centre would end at 100.
void MeshImportControl::applyImportTransform(const TreeItemCreationResult& result, KRV_ResourceMesh* resource)
{
    QSettings settings;
    // Stored before the mesh is looked at, so the accepted choices become the next proposals even
    // if there is no poly data.
    settings.setValue(result.scaleFactorSetting.key, result.scaleFactor);
    settings.setValue(result.centerMeshesSetting.key, result.centerMeshes);
    if (!resource->polyData())
        return;
    const double s = result.scaleFactor;
    // A factor of 1 would only copy the mesh. s > 0 also rejects NaN, and isfinite rejects
    // infinity.
    if (s > 0.0 && s != 1.0 && std::isfinite(s)) {
        vtkNew<vtkTransform> scale;
        scale->Scale(s, s, s);
        transformMeshResource(resource, scale);
    }
    // Without points the bounds describe no box, so there is no centre to move. The bounds are
    // read after the scaling; their middle is the centre of the box, not the mean of the points.
    if (result.centerMeshes && resource->polyData()->GetNumberOfPoints() > 0) {
        double b[6];
        resource->polyData()->GetBounds(b);
        double target[3] = {0.0, 0.0, 0.0};
        if (centerProvider)
            centerProvider(target);
        vtkNew<vtkTransform> move;
        move->Translate(target[0] - (b[0] + b[1]) / 2, target[1] - (b[2] + b[3]) / 2, target[2] - (b[4] + b[5]) / 2);
        transformMeshResource(resource, move);
    }
}

bool MeshImportControl::addStructure(const std::shared_ptr<ImportOptions>& interaction, const QModelIndex& parent,
                                     KRV_Resource* resource, const QVariant& value)
{
    // Owns the resource from the first line, so that the early returns delete it.
    std::unique_ptr<KRV_Resource> held(resource);
    const QString fileName = resource->fileName();
    auto* meshResource = qobject_cast<KRV_ResourceMesh*>(resource);
    if (!meshResource) {
        reportImportError(fileName, tr("The file is not a 3D model."));
        return false;
    }
    // Two pointers own the same resource until the release below, which therefore has to follow at
    // once; otherwise it would be deleted twice.
    std::unique_ptr<KRV_ResourceMesh> mesh(meshResource);
    held.release();
    // The window's layer, as its trees hold it: the structure and its mesh
    // change there, where the window follows them.
    CaseLayer* layer = tree ? tree->caseLayer() : nullptr;
    if (!layer || !resources) {
        reportImportError(fileName, tr("No case is open to take the 3D model."));
        return false;
    }
    // Refused before the user is asked for a name or a tree row is made.
    if (const QString why = CaseLayer::checkImportedMesh(mesh.get()); !why.isEmpty()) {
        reportImportError(fileName, why);
        return false;
    }
    const MeshImporter::ImportedMesh record = value.value<MeshImporter::ImportedMesh>();
    QString name = structureName(fileName, record.partName);
    QColor color;
    const TreeItemCreationResult result = interaction->askForNewItem(TreeWidgetItem::Mesh, false, name, color);
    // Returning false also ends the import of the meshes still waiting in importFiles.
    if (!result.accepted)
        return false;  // the resource goes with `mesh`
    // Done before the structure exists, so the layer receives the mesh in its final size and
    // place.
    applyImportTransform(result, mesh.get());
    // The place is set before createStructure and the new row is fetched after it; these three
    // calls belong together in this order.
    tree->placeNextStructure(TreeWidgetItem::Mesh, parent);
    kernel::CRSegmentedStructure* structure =
        layer->createStructure(CaseResultHost::MeshKind, name, color, nullptr, CaseLayer::NewData::None);
    TreeWidgetItem* item = tree->takeAddedItem(structure, TreeWidgetItem::Mesh);
    // The mesh is given away here, so mesh must not be used after this call.
    if (const QString why = layer->addImportedMesh(structure, std::move(mesh)); !why.isEmpty()) {
        // The structure without its model goes again: nothing of the file stays.
        layer->removeStructure(structure);
        reportImportError(fileName, why);
        return false;
    }
    // A texture that cannot be read or added does not fail the import: a null picture gives a null
    // node, that gives a null hash, and the structure stays without a texture.
    if (!record.textureFile.isEmpty() && textures) {
        // A picture whose header claims more pixels than the cap is not decoded.
        QImageReader reader(record.textureFile);
        const QImage picture = TextureImageDatabase::readWithinPixelCap(reader);
        kernel::InformationTreeNode* node = picture.isNull() ? nullptr : textures->addTexture(record.textureFile, picture);
        if (kernel::ITStringAttribute* hash = node ? kernel::getMD5Hash(node) : nullptr)
            layer->setMeshTexture(structure, QString::fromStdString(hash->getValue()));
    }
    tree->updateItem(item);
    return true;
}

}  // namespace krv

#include "moc_MeshImportControl.cpp"
