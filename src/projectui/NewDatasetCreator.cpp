/*
 * Makes a uniformly filled volume, either from the user's dialog entries or to span given masks
 * and meshes. For structures the order is fixed: read the import defaults, derive a grid, let the
 * default size replace it when only meshes defined it, then show the dialog or allocate directly.
 * After the dialog, the derived origin and orientation are put back onto the volume. Cancelling,
 * an empty list or a failed step gives a null dataset, which callers must test.
 */
#include "projectui/NewDatasetCreator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QSettings>

#include <vtkPolyData.h>

#include "app/services/MessageBoxPresenter.h"
#include "app/PlatformServices.h"
#include "app/services/SettingDescriptors.h"
#include "dataset/ImageDataset.h"
#include "datasetops/Fill.h"
#include "datasetops/VoxelTypeTable.h"
#include "projectui/NewDatasetDialog.h"
#include "projectui/NewDatasetFill.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"

namespace {

namespace s = krv::settings;

// Voxel corners stay well inside int so that corner differences and the
// later voxel-to-world mapping cannot overflow.
constexpr double cornerLimit = 1 << 30;

// Text that is not a number reads as 0, which the clamp then moves into the setting's range.
int readClampedIntSetting(const s::IntSetting& setting)
{
    const int v = QSettings().value(QLatin1String(setting.key), setting.defaultValue).toInt();
    return std::max(std::min(v, setting.maximum), setting.minimum);
}

// Settings store a name, which is looked up here; a missing or unknown name gives 0, the first
// entry.
int readEnumIndex(const s::EnumSetting& setting)
{
    const QString text = QSettings().value(QLatin1String(setting.key)).toString();
    for (int i = 0; i < setting.count; ++i)
        if (text == QLatin1String(setting.names[i]))
            return i;
    return 0;
}

// Null for a non-mask, a mask without a dataset or one with a zero dimension. Both mask passes
// below rely on it to skip the same resources.
const vorl::ImageDataset* countingMaskDataset(KRV_Resource* resource)
{
    auto* mask = qobject_cast<KRV_ResourceMask*>(resource);
    const vorl::ImageDataset* d = mask ? mask->dataset() : nullptr;
    if (!d)
        return nullptr;
    const std::size_t* dims = d->dimensions();
    return dims[0] && dims[1] && dims[2] ? d : nullptr;
}

// The bounds of a mesh that counts: polygon data with finite, ordered bounds.
bool countingMeshBounds(KRV_Resource* resource, double bounds[6])
{
    auto* mesh = qobject_cast<KRV_ResourceMesh*>(resource);
    if (!mesh || !mesh->polyData())
        return false;
    // VTK returns min and max pairs per axis and reports inverted bounds (1, -1) for a mesh
    // without points, which the ordering test rejects.
    mesh->polyData()->GetBounds(bounds);
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(bounds[2 * a]) || !std::isfinite(bounds[2 * a + 1]) || bounds[2 * a] > bounds[2 * a + 1])
            return false;
    return true;
}

// The nearest voxel (halves up) of a world point; false outside the range.
bool nearestVoxel(const vorl::DatasetWorldEmbedding& e, const vorl::WorldCoordinates& w, std::int64_t v[3])
{
    const vorl::WorldCoordinates exact = e.worldToExactVoxel(w);
    for (int a = 0; a < 3; ++a) {
        // Adding 0.5 before floor sends 2.5 to 3 and -2.5 to -2, where std::round would give -3.
        const double r = std::floor(exact[a] + 0.5);
        // The negated comparison also refuses NaN, whose conversion to an integer would be
        // undefined.
        if (!(std::fabs(r) < cornerLimit))
            return false;
        v[a] = std::int64_t(r);
    }
    return true;
}

NewDatasetResult nothing()
{
    return {};
}

}  // namespace

double NewDatasetCreator::readClampedDoubleSetting(const char* key, double defaultValue, double minimum,
                                                   double maximum)
{
    double v = QSettings().value(QLatin1String(key), defaultValue).toDouble();
    // The tests are negated so that NaN cannot pass through: it fails v < maximum and therefore
    // becomes the maximum.
    if (!(v < maximum))
        v = maximum;
    if (!(v > minimum))
        v = minimum;
    return v;
}

StructureImportDefaults NewDatasetCreator::readStructureImportDefaults()
{
    StructureImportDefaults d;
    d.datatypeIndex = readEnumIndex(s::DefaultDatatype);
    d.sizeType = readEnumIndex(s::DefaultSizeTypeSetting);
    d.cubic = QSettings().value(QLatin1String(s::MeshCubicDataset.key), s::MeshCubicDataset.defaultValue).toBool();
    // The size type selects which three keys fill sizes, counts or spacings, so users of the array
    // must look at sizeType first.
    if (d.sizeType == s::Count) {
        const s::IntSetting* counts[3] = {&s::DefaultSizeVoxelX, &s::DefaultSizeVoxelY, &s::DefaultSizeVoxelZ};
        for (int a = 0; a < 3; ++a)
            d.sizes[a] = readClampedIntSetting(*counts[a]);
    } else {
        const s::DoubleSetting* spacings[3] = {&s::DefaultSizeSpacingX, &s::DefaultSizeSpacingY,
                                               &s::DefaultSizeSpacingZ};
        for (int a = 0; a < 3; ++a)
            d.sizes[a] = readClampedDoubleSetting(spacings[a]->key, spacings[a]->defaultValue, spacings[a]->minimum,
                                                  spacings[a]->maximum);
    }
    return d;
}

// Works in voxels of the first counting mask, or of the default embedding when only meshes count.
// On one axis, masks with origins at voxels 0 and -4 and sizes 10 and 6 give lower -4; after the
// origin moves there they start at 4 and 0, so upper is max(14, 6) = 14. On false the result may
// be partly filled and must not be used.
bool NewDatasetCreator::deriveStructureEmbedding(const QList<KRV_Resource*>& structures, StructureEmbedding& result)
{
    result = StructureEmbedding();
    std::int64_t lower[3] = {INT32_MAX, INT32_MAX, INT32_MAX};
    std::int64_t upper[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    for (KRV_Resource* resource : structures) {
        const vorl::ImageDataset* mask = countingMaskDataset(resource);
        if (!mask)
            continue;
        if (!result.fromMask)
            result.embedding = mask->worldEmbedding;
        result.fromMask = true;
        std::int64_t v[3];
        if (!nearestVoxel(result.embedding, mask->worldEmbedding.getDatasetOrigin(), v))
            return false;
        for (int a = 0; a < 3; ++a)
            lower[a] = std::min(lower[a], v[a]);
    }
    if (result.fromMask) {
        // The origin moves only after the first pass, whose voxels are relative to the unmoved
        // one. The int casts fit because nearestVoxel() limits magnitudes to below 2^30.
        result.embedding.setDatasetOrigin(
            result.embedding.voxelToWorld(vorl::DatasetCoordinates(int(lower[0]), int(lower[1]), int(lower[2]), 0, 0)));
        for (int a = 0; a < 3; ++a)
            lower[a] = 0;  // the corner is the moved origin now
        for (KRV_Resource* resource : structures) {
            const vorl::ImageDataset* mask = countingMaskDataset(resource);
            if (!mask)
                continue;
            std::int64_t v[3];
            if (!nearestVoxel(result.embedding, mask->worldEmbedding.getDatasetOrigin(), v))
                return false;
            for (int a = 0; a < 3; ++a)
                upper[a] = std::max(upper[a], v[a] + std::int64_t(mask->dimensions()[a]));
        }
    }
    const double scale = readClampedDoubleSetting(s::MeshScaleFactor.key, s::MeshScaleFactor.defaultValue,
                                                  s::MeshScaleFactor.minimum, s::MeshScaleFactor.maximum);
    for (KRV_Resource* resource : structures) {
        double b[6];
        if (!countingMeshBounds(resource, b))
            continue;
        result.hasMesh = true;
        std::int64_t low[3];
        std::int64_t high[3];
        if (!nearestVoxel(result.embedding, vorl::WorldCoordinates(b[0] * scale, b[2] * scale, b[4] * scale, 0.0), low) ||
            !nearestVoxel(result.embedding, vorl::WorldCoordinates(b[1] * scale, b[3] * scale, b[5] * scale, 0.0), high))
            return false;
        for (int a = 0; a < 3; ++a) {
            // upper is exclusive while high is the last voxel touched: corners at voxels 0 and 10
            // make 11 voxels.
            upper[a] = std::max(upper[a], high[a] + 1);
            lower[a] = std::min(lower[a], low[a]);
        }
    }
    if (!result.fromMask && !result.hasMesh)
        return false;
    for (int a = 0; a < 3; ++a) {
        const std::int64_t d = upper[a] - lower[a];
        if (d <= 0 || d > INT32_MAX)
            return false;
        result.dimensions[a] = int(d);
    }
    return true;
}

// Applies to meshes alone; with a mask the grid stays as derived. For an extent of 101, a default
// spacing of 2 gives ceil(50.5) = 51 voxels, while a default count of 50 gives a spacing of 101 /
// 50 = 2.02. With cubic set, the largest extent and the largest default serve all three axes.
void NewDatasetCreator::applyDefaultDatasetSize(const StructureImportDefaults& defaults, StructureEmbedding& result)
{
    if (result.fromMask || !result.hasMesh)
        return;
    const double d[3] = {double(result.dimensions[0]), double(result.dimensions[1]), double(result.dimensions[2])};
    const double v[3] = {defaults.sizes[0], defaults.sizes[1], defaults.sizes[2]};
    const double maxD = std::max({d[0], d[1], d[2]});
    const double maxV = std::max({v[0], v[1], v[2]});
    auto clampCount = [](double n) { return int(std::clamp(n, 3.0, 1000.0)); };
    double spacing[3];
    if (defaults.sizeType == s::Spacing) {
        for (int a = 0; a < 3; ++a) {
            spacing[a] = defaults.cubic ? maxV : v[a];
            // ceil keeps the last partial voxel; the count is then held between 3 and 1000.
            result.dimensions[a] = clampCount(std::ceil((defaults.cubic ? maxD : d[a]) / spacing[a]));
        }
    } else {
        for (int a = 0; a < 3; ++a) {
            const double n = defaults.cubic ? maxV : std::ceil(v[a]);
            spacing[a] = std::max(defaults.cubic ? maxD : d[a], 1.0) / n;
            result.dimensions[a] = int(std::ceil(n));
        }
    }
    result.embedding.setVoxelSpacing(vorl::WorldCoordinates(spacing[0], spacing[1], spacing[2], 1.0));
}

NewDatasetResult NewDatasetCreator::createNewDataset()
{
    krv::NewDatasetDialog dialog(m_parent);
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return nothing();
    return {dialog.takeDataset(), dialog.name()};
}

NewDatasetResult NewDatasetCreator::createDatasetForStructures(const QList<KRV_Resource*>& structures)
{
    if (structures.isEmpty())
        return nothing();
    const StructureImportDefaults defaults = readStructureImportDefaults();
    StructureEmbedding derived;
    if (!deriveStructureEmbedding(structures, derived))
        return nothing();
    applyDefaultDatasetSize(defaults, derived);
    krv::NewDatasetDialog dialog(m_parent);
    dialog.setModal(true);
    // This must come before enableGeometryEditing(), which undoes the disabling done here and
    // takes the preset counts and sizes as the extent to preserve.
    dialog.presetGeometry(derived.embedding, derived.dimensions[0], derived.dimensions[1], derived.dimensions[2], 0.0);
    if (!derived.fromMask)
        dialog.enableGeometryEditing();
    if (dialog.exec() != QDialog::Accepted)
        return nothing();
    vorl::ImageDatasetPtr dataset = dialog.takeDataset();
    if (!dataset)
        return nothing();
    // Origin and orientation from the structures; the spacing the user saw
    // (and may have changed with the counts) stays.
    vorl::DatasetWorldEmbedding embedding = derived.embedding;
    embedding.setVoxelSpacing(dataset->worldEmbedding.getVoxelSpacing());
    dataset->worldEmbedding = embedding;
    return {std::move(dataset), dialog.name()};
}

NewDatasetResult NewDatasetCreator::createDefaultDatasetForStructures(const QList<KRV_Resource*>& structures)
{
    if (structures.isEmpty())
        return nothing();
    const StructureImportDefaults defaults = readStructureImportDefaults();
    StructureEmbedding derived;
    if (!deriveStructureEmbedding(structures, derived))
        return nothing();
    applyDefaultDatasetSize(defaults, derived);
    static constexpr int typeIds[10] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // The settings index is a position in this table, not a type id: 0 gives id 2 and 9 gives id
    // 11. The clamp keeps the lookup inside the table.
    const int type = typeIds[std::clamp(defaults.datatypeIndex, 0, 9)];
    const std::uint64_t dims[3] = {std::uint64_t(derived.dimensions[0]), std::uint64_t(derived.dimensions[1]),
                                   std::uint64_t(derived.dimensions[2])};
    const auto check = krv::newdataset::checkSize(ImageDatasetOps::bytesPerVoxel(type), dims[0], dims[1], dims[2],
                                                  krv::PlatformServices::availablePhysicalMemory());
    vorl::ImageDatasetPtr dataset;
    // The dataset stays null unless the size fits, so a refused size and a null from
    // createFilled() share the message below.
    if (check == krv::newdataset::SizeCheck::Fits)
        dataset = krv::newdataset::createFilled(type, dims, 0.0);
    if (!dataset) {
        krv::MessageBoxRequest request;
        request.title = QObject::tr("Create Dataset");
        request.iconType = QStringLiteral("Warning");
        request.parent = m_parent;
        request.text = QObject::tr("There is not enough free memory for a dataset around the imported structures.");
        krv::MessageBoxPresenter::show(request);
        return nothing();
    }
    dataset->worldEmbedding = derived.embedding;
    return {std::move(dataset), QStringLiteral("Dataset")};
}
