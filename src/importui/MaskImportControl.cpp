/*
 * Imports segmentation masks in two stages. readInBackground loads the files into a queue;
 * readFile then takes them from it in the same order, splits a label map into one mask per label
 * if the settings allow it, and hands back the resources. addStructure checks each mask against
 * the reference dataset, asks for name and color and binds it to a new tree entry. The queue and
 * its position are shared without a lock, so readFile may start only after the background reading
 * has ended. Failures are reported through the errorOccured signal.
 */
#include "importui/MaskImportControl.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <climits>
#include <new>

#include "caselayer/CaseEntries.h"
#include "dataset/TImageDataset.h"
#include "datasetops/CropPaste.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/LabelRegions.h"
#include "datasetops/Predicates.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/ThreadProgress.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"
#include "widgets/MemoryQuestion.h"

namespace krv {

namespace {

// What a label mask costs once it is a shown structure, per voxel of its
// box: its own bit and the byte image each of the three slice views draws
// it from.
constexpr double shownMaskBytesPerVoxel = 1.0 / 8.0 + 3.0;

double gibibytes(double bytes)
{
    return bytes / double(1ull << 30);
}

}  // namespace

// Estimates the memory for the first count labels from their boxes. The upper corner belongs to
// the box: 0 to 9 on each axis makes 10 x 10 x 10 = 1000 voxels, or 3125 bytes. A box whose upper
// corner lies below the lower one counts as 0, and double keeps huge sums from overflowing.
double MaskImportControl::labelMaskBytes(const std::vector<ImageDatasetOps::LabelRegion>& labels, std::size_t count)
{
    double voxels = 0;
    for (std::size_t i = 0; i < count && i < labels.size(); ++i) {
        const vorl::DatasetBoundingBox& box = labels[i].box;
        double n = 1;
        for (int axis = 0; axis < 3; ++axis)
            n *= std::max(0.0, double(box.upper[axis]) - double(box.lower[axis]) + 1.0);
        voxels += n;
    }
    return voxels * shownMaskBytesPerVoxel;
}

MaskImportControl::~MaskImportControl() = default;

void MaskImportControl::setReferenceDataset(vorl::ImageDataset* dataset)
{
    referenceDataset = vorl::ImageDatasetPtr::share(dataset);
}

void MaskImportControl::reportImportError(const QString& icon, const QString& fileName, const QString& details)
{
    emit errorOccured(icon, tr("Import Error"), tr("Cannot import segmentation from file '%1'.").arg(fileName), details);
}

std::shared_ptr<StructureImporter::ImportOptions> MaskImportControl::importOptions()
{
    // Read again on each call, so a changed setting or language takes effect with the next import.
    // Without a stored setting the dialog is shown.
    options.skipDialog = QSettings().value(QStringLiteral("import/masks"), false).toBool();
    options.headline = tr("Import Segmentation");
    return StructureImporter::importOptions();
}

std::unique_ptr<KRV_ResourceMask> MaskImportControl::load(const QString& fileName, const QString& format,
                                                          ThreadProgress* progress)
{
    // The manager's name index is guarded for loader threads.
    std::unique_ptr<KRV_ResourceMask> resource(resources->createMaskResource());
    resource->load(fileName, format, progress);
    resource->setFileName(fileName);
    // Qt lets an object be moved only from the thread it lives in. A mask made on a loader thread
    // therefore has to be handed over here, since this object's thread could not fetch it later.
    if (resource->thread() != thread())
        resource->moveToThread(thread());
    return resource;
}

// Loads the files one after another into the queue that readFile empties. A cancel is noticed
// between two files, and those already loaded stay queued.
void MaskImportControl::readInBackground(const QList<QPair<QString, QString>>& files, vorl::Progress* progress)
{
    loads.clear();
    nextLoad = 0;
    // The task's progress is a thread progress (owning the parts made of
    // it); the files share it.
    auto* threadProgress = dynamic_cast<ThreadProgress*>(progress);
    for (int i = 0; i < files.size(); ++i) {
        if (progress && progress->canceled())
            return;
        // Each file gets an equal share of the progress: the second of four runs from 0.25 to 0.5.
        ThreadSubProgress* part = ThreadProgress::createSubProgressOf(threadProgress, double(i) / files.size(),
                                                                      double(i + 1) / files.size());
        loads.push_back({files[i].first, files[i].second, load(files[i].first, files[i].second, part)});
    }
}

// Returns the masks of one file, or an empty list after a failure or a refusal. The queue moves on
// only if its next entry has the same name and format; otherwise it stays where it is and the file
// is loaded on the spot.
StructureImporter::Loaded MaskImportControl::readFile(const QString& fileName, const QString& format, vorl::Progress*)
{
    Loaded loaded;
    // The load of readInBackground, or one now when the files came another way.
    std::unique_ptr<KRV_ResourceMask> resource =
        nextLoad < loads.size() && loads[nextLoad].fileName == fileName && loads[nextLoad].format == format
            ? std::move(loads[nextLoad++].resource)
            : load(fileName, format, nullptr);
    if (!resource->dataset() || !resource->hasData) {
        resources->confirmLoadResult(resource.get());
        return loaded;
    }
    const std::size_t* d = resource->dataset()->dimensions();
    // A dataset with a zero extent on one axis has no voxels and ends in the message about missing
    // segmentations below.
    if (d && d[0] != 0 && d[1] != 0 && d[2] != 0) {
        QSettings settings;
        if (settings.value(QStringLiteral("import/multi_segmentation"), true).toBool() && resource->isLabelMap()) {
            const qlonglong limit = settings.value(QStringLiteral("import/max_multi_segmentation"), 255).toLongLong();
            // Keeps the limit usable whatever is stored: 0 or a negative number becomes 1, and a
            // number beyond int becomes INT_MAX.
            const int maxCount = int(std::clamp<qlonglong>(limit, 1, INT_MAX));
            // splitLabels returns an empty list both when there are no labels and when the user
            // refuses. This flag tells the two apart, so that a refusal brings up no error; it is
            // reset because an earlier file may have set it.
            declined = false;
            loaded = splitLabels(resource.get(), maxCount, nullptr);
            if (!loaded.empty())
                resource.reset();  // split into its labels
            if (declined)
                return loaded;  // the user said no to the memory the masks need
        } else {
            // The list holds plain pointers, so ownership leaves with release(); addStructure
            // takes it up again.
            loaded.push_back({resource.release(), QVariant()});
        }
    }
    if (loaded.empty())
        reportImportError(QStringLiteral("Warning"), fileName, tr("File does not contain any segmentations."));
    return loaded;
}

// Makes a separate mask resource for each of the first maxCount labels. The memory question comes
// before the first allocation, so a refusal costs nothing.
StructureImporter::Loaded MaskImportControl::splitLabels(KRV_ResourceMask* resource, int maxCount, ThreadProgress*)
{
    Loaded loaded;
    const std::vector<ImageDatasetOps::LabelRegion> labels = resource->labelBoundingBoxes(nullptr);
    if (labels.empty())
        return loaded;
    const std::size_t count = std::min<std::size_t>(std::size_t(std::max(maxCount, 1)), labels.size());
    const QFileInfo source(resource->fileName());
    if (!labelMasksFit(resource->fileName(), labelMaskBytes(labels, count), count)) {
        declined = true;
        return loaded;
    }
    try {
        for (std::size_t i = 0; i < count; ++i) {
            // Each label gets its own one-bit-per-voxel style dataset of bool, filled from the
            // label's region of the source.
            auto mask = vorl::makeDataset<vorl::TImageDataset<bool, 3>>();
            ImageDatasetOps::extractLabelRegion(resource->dataset(), mask.get(), labels[i], nullptr);
            const QString label = tr("Label") + QLatin1Char(' ') + QString::number(labels[i].value);
            // The label is appended to the source path like a file in a folder, which keeps the
            // names distinct: label 3 of "/data/seg.nii" becomes "/data/seg.nii/Label 3.nii" where
            // "Label" is not translated. No such file is written here.
            const QString name = source.absoluteFilePath() + QLatin1Char('/') + label + QLatin1Char('.') + source.suffix();
            auto* part = new KRV_ResourceMask(name, nullptr);
            part->setDataset(mask.get());
            part->setFileName(name);
            part->setObjectName(label);
            loaded.push_back({part, QVariant()});
        }
    } catch (const std::bad_alloc&) {
        // The entries are plain pointers that nobody else owns yet, so they are deleted by hand.
        // The import is all or nothing at this point: no partial set of labels is handed on.
        for (auto& entry : loaded)
            delete entry.first;
        loaded.clear();
        reportImportError(QStringLiteral("Critical"), resource->fileName(), tr("Not enough memory for the label masks."));
        return loaded;
    }
    // Too many labels are no failure: the first ones are still returned, and the user learns how
    // many were left out and which setting limits them.
    if (count < labels.size())
        emit errorOccured(QStringLiteral("Warning"), tr("Import Error"),
                          tr("Only %1 of the %2 labels in '%3' were imported.").arg(count).arg(labels.size()).arg(resource->fileName()),
                          tr("The setting \"import/max_multi_segmentation\" allows %1 labels.").arg(maxCount));
    return loaded;
}

// Tells whether the masks may be created, asking the user only if they need more than three
// quarters of the free memory. With 8 GiB free, up to 6 GiB pass without a question.
bool MaskImportControl::labelMasksFit(const QString& fileName, double bytes, std::size_t count)
{
    // Unknown free memory: nothing to measure against. A quarter of it
    // stays for the views, the tools and the rest of the computer.
    const std::uint64_t available = availableMemory();
    if (available == 0 || bytes <= 0.75 * double(available))
        return true;
    // The count is capped because the plural form of tr takes an int.
    const QString text = tr("The %n label masks of '%1' need about %2 GiB of memory; %3 GiB are free. Importing "
                            "them may leave too little memory for the program and the computer. Import them anyway?",
                            nullptr, int(std::min<std::size_t>(count, INT_MAX)))
                             .arg(QFileInfo(fileName).fileName())
                             .arg(gibibytes(bytes), 0, 'f', 1)
                             .arg(gibibytes(double(available)), 0, 'f', 1);
    return askMemoryRisk(options.dialogParent, tr("Import Segmentation"), text,
                         tr("The setting \"Maximum Number of Multi-Segmentations\" limits how many labels become "
                            "masks."));
}

// Takes ownership of the resource and returns whether it was added. Until the user has accepted,
// each way out deletes it.
bool MaskImportControl::addStructure(const std::shared_ptr<ImportOptions>& interaction, const QModelIndex& parent,
                                     KRV_Resource* resource, const QVariant&)
{
    std::unique_ptr<KRV_Resource> held(resource);
    const QString fileName = resource->fileName();
    auto* mask = qobject_cast<KRV_ResourceMask*>(resource);
    // Only masks reach the mask tree, whether an image is loaded or not.
    bool fits = mask && mask->dataset();
    // Without a reference dataset any mask with data is accepted. A mask that does not fit is
    // cropped to its content with no margin and tried once more, so one that is too large only
    // because of empty borders can still be used.
    if (fits && referenceDataset && !ImageDatasetOps::fitsIntoDataset(referenceDataset.get(), mask->dataset())) {
        vorl::ImageDataset* created = nullptr;
        ImageDatasetOps::createDataset(created, mask->dataset()->type_id());
        vorl::ImageDatasetPtr cropped(created);
        fits = false;
        // createDataset may leave the pointer null, in which case fits stays false and the mask is
        // reported as incompatible.
        if (cropped) {
            ImageDatasetOps::cropToContentWithMargin(mask->dataset(), cropped.get(), vorl::DatasetCoordinates(0, 0, 0, 0, 0));
            if (ImageDatasetOps::fitsIntoDataset(referenceDataset.get(), cropped.get())) {
                mask->setDataset(cropped.get());
                fits = true;
            }
        }
    }
    if (!fits) {
        reportImportError(QStringLiteral("Critical"), fileName, tr("Segmentation is not compatible with current dataset."));
        return false;
    }
    QString name = structureName(fileName, QString());
    QColor color;
    if (!interaction->askForNewItem(TreeWidgetItem::Mask, false, name, color).accepted)
        return false;
    // Ownership passes to the resource manager here. The lines below still use mask, so the
    // manager must keep it alive.
    resources->addResource(held.release());
    TreeWidgetItem* item = tree ? tree->addItem(name, parent, color) : nullptr;
    kernel::CRSegmentedStructure* structure = item ? item->structure() : nullptr;
    kernel::InformationTreeNode* entry = structure ? structure->getMask() : nullptr;
    // Without a tree or a mask entry there is nothing to bind, yet the resource is already with
    // the manager, so this counts as success.
    if (!entry)
        return true;
    krv::CaseEntries::bindResource(entry, mask);
    // The number of set voxels is stored as the structure's original size, counted after a
    // possible crop. The item is updated last, when its entry has both mask and size.
    kernel::getOriginalStructureSize(structure)->setValue(double(ImageDatasetOps::countNonZeroVoxels(mask->dataset())));
    tree->updateItem(item);
    return true;
}

}  // namespace krv

#include "moc_MaskImportControl.cpp"
