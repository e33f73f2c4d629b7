/*
 * Splits one connected component of a mask in two from two clicked seeds and keeps the outcomes as
 * a list of steps for undo and redo. A new mask is labelled in a background run whose components
 * form step 0; clicks then pick a component and place seeds A and B. separate() hands copies of
 * the step, component and seeds to a second run, and finishComputation moves its result into
 * push(), which makes it current and shows it. The workers write one result member each, and a
 * pending flag tells the finishing slot that a result waits there.
 */
#include "tools/separation/ui/SegmentationSeparationTool.h"

#include <QCoreApplication>
#include <QMetaType>

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "app/services/ColorManager.h"
#include "caselayer/CaseEntries.h"
#include "core/ParallelFor.h"
#include "dataset/TImageDataset.h"
#include "datasetops/CopyConvert.h"
#include "datasetops/CropPaste.h"
#include "datasetops/LabelRegions.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/ThreadProgress.h"
#include "tools/framework/ToolInfo.h"
#include "tools/separation/RangeProgress.h"
#include "tools/separation/RegionLabels.h"
#include "tools/separation/ui/SegmentationSeparationParameterWidget.h"
#include "tools/separation/ui/SegmentationSeparationToolView.h"
#include "tools/separation/ui/SeparationAreas.h"
#include "tools/separation/ui/SeparationRegistration.h"
#include "volumerender/ui/Material.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace krv {

namespace {

constexpr const char* context = "krv::SegmentationSeparationTool";

// The catalogue's wording of a keyed text, else its English text.
QString keyed(const char* source, const char* english)
{
    const QString t = QCoreApplication::translate(context, source);
    return t == QLatin1String(source) ? QString::fromUtf8(english) : t;
}

using Labels = SegmentationSeparationTool::Labels;

// Position in a voxel array where x runs fastest, then y, then z. With d = {10, 20, 5}, voxel (3,
// 2, 1) is 3 + 10 * (2 + 20 * 1) = 223. Nothing is checked, so the coordinates must lie inside the
// image.
std::size_t voxelIndex(const std::size_t* d, int x, int y, int z)
{
    return std::size_t(x) + d[0] * (std::size_t(y) + d[1] * std::size_t(z));
}

// A uint8 copy of a bool or int8 mask, which the labelling does not read:
// equal values stay equal and zero stays zero.
vorl::ImageDatasetPtr asUint8(const vorl::ImageDataset* mask)
{
    auto* out = new vorl::TImageDataset<unsigned char, 3>();
    vorl::ImageDatasetPtr held(out);
    out->worldEmbedding = mask->worldEmbedding;
    // The loops below write every voxel, so the old contents do not matter.
    out->setDimensionsForOverwrite(mask->dimensions());
    if (out->isEmpty())
        return held;
    auto& dst = out->blocks[0].voxels;
    if (mask->type_id() == vorl::TYPE_BOOL) {
        const auto& src = static_cast<const vorl::TImageDataset<bool, 3>*>(mask)->blocks[0].voxels;
        for (std::size_t i = 0; i < dst.size(); ++i)
            dst[i] = src[i] ? 1 : 0;
    } else {
        // computeInitialStep sends bool and int8 masks here and no others, which is what makes
        // this static cast valid.
        const auto& src = static_cast<const vorl::TImageDataset<signed char, 3>*>(mask)->blocks[0].voxels;
        // The cast wraps negative values, -1 to 255, but stays one to one, so different int8
        // values remain different.
        for (std::size_t i = 0; i < dst.size(); ++i)
            dst[i] = static_cast<unsigned char>(src[i]);
    }
    return held;
}

// Count and upper corner of one part's voxels.
struct PartBox {
    std::uint64_t count = 0;
    // Largest voxel index reached on each axis, inclusive. The lower corner is not kept because
    // component boxes start at the origin. With count 0 these zeros mean nothing, so count is
    // tested first.
    int upper[3] = {0, 0, 0};
    void add(int x, int y, int z)
    {
        ++count;
        upper[0] = std::max(upper[0], x);
        upper[1] = std::max(upper[1], y);
        upper[2] = std::max(upper[2], z);
    }
};

}  // namespace

// ---- background work

QList<SegmentationSeparationTool::Component> SegmentationSeparationTool::collectComponents(const Labels* labels,
                                                                                          std::int64_t& maxLabel,
                                                                                          int colorBase,
                                                                                          vorl::Progress* progress)
{
    // Set before the first return, so null or empty labels give an empty list together with a
    // maxLabel of 0.
    maxLabel = 0;
    QList<Component> list;
    if (!labels || labels->isEmpty())
        return list;
    const std::vector<ImageDatasetOps::LabelRegion> entries = ImageDatasetOps::labelBoundingBoxes(labels, nullptr);
    const int n = int(entries.size());
    for (int i = 0; i < n; ++i) {
        // A copy, because its box is changed below.
        ImageDatasetOps::LabelRegion entry = entries[std::size_t(i)];
        // Every box grows from the label image's origin, so a component's
        // mask and the label image share voxel (0, 0, 0).
        entry.box.lower = vorl::DatasetCoordinates(0, 0, 0, 0, 0);
        Component c;
        c.label = entry.value;
        c.voxelCount = std::int32_t(entry.voxelCount);
        c.box = entry.box;
        // The colour follows the place in the list and not the label: with colorBase 4 the third
        // entry gets colour index 6.
        c.color = ColorManager::getIndexedColor(colorBase + i);
        c.mask.reset(new MaskDataset);
        ImageDatasetOps::extractLabelRegion(labels, c.mask.get(), entry, nullptr);
        list.append(c);
        maxLabel = std::max(maxLabel, entry.value);
        if (progress) {
            // A cancelled listing comes back empty, although maxLabel keeps the value reached so
            // far. computeCCAPreview tests for the cancel before it looks at the step.
            if (progress->canceled())
                return {};
            progress->report(double(i + 1) / n);
        }
    }
    return list;
}

// Labels the regions of the mask and lists them as the first step. The caller tells the outcomes
// apart by two fields: labels present means success; no labels but a maxLabel above 0 means too
// many regions, with their number in maxLabel; no labels and 0 means there was no mask or the
// labelling failed.
SegmentationSeparationTool::UndoStep SegmentationSeparationTool::computeInitialStep(const vorl::ImageDataset* mask,
                                                                                    int colorBase,
                                                                                    vorl::Progress* progress)
{
    UndoStep step;
    if (!mask)
        return step;
    // The labelling fills the first nine tenths of the progress bar, the listing the rest.
    separation::RangeProgress p1(progress, 0.0, 0.9), p2(progress, 0.9, 1.0);
    vorl::ImageDatasetPtr converted;
    if (mask->type_id() == vorl::TYPE_BOOL || mask->type_id() == vorl::TYPE_INT8) {
        // converted owns the copy while mask points to it.
        converted = asUint8(mask);
        mask = converted.get();
    }
    LabelsPtr labels(new Labels);
    labels->worldEmbedding = mask->worldEmbedding;
    std::int64_t regions = 0;
    if (!separation::labelRegions(labels.get(), mask, p1.get(), &regions))
        return step;  // no labels, maxLabel 0: the labelling itself failed
    // The labels are done and the copy is not read again, so its memory goes before the component
    // masks are made. mask may dangle from here on and must not be used below.
    converted.reset();
    // Tested before the listing, because there each component gets a mask of its own that reaches
    // back to the origin.
    if (regions > maxComponents) {
        step.maxLabel = regions;
        return step;
    }
    step.components = collectComponents(labels.get(), step.maxLabel, colorBase, p2.get());
    step.labels = std::move(labels);
    return step;
}

// Runs in the background: splits input.component at the two seeds and builds the step that follows
// input.step, which stays as it is. Part A keeps the component's label and part B gets maxLabel +
// 1. On a failure or a cancel the result has an error code and a step without labels.
SegmentationSeparationTool::SeparationResult SegmentationSeparationTool::computeSeparation(
    const SeparationInput& input, int colorBase, vorl::Progress* progress, const separation::SeparationOptions& options)
{
    SeparationResult result;
    const MaskDataset* mask = input.component.mask.get();
    const Labels* old = input.step.labels.get();
    if (!mask || mask->isEmpty() || !old || old->isEmpty()) {
        result.error = separation::NothingToSeparate;
        return result;
    }
    // The max-tree separation takes the first 80 percent of the bar, the area setup and the merge
    // 10 percent each.
    separation::RangeProgress p1(progress, 0.0, 0.8), p2(progress, 0.8, 0.9), p3(progress, 0.9, 1.0);
    const int label = int(input.component.label);
    const int maxLabel = int(input.step.maxLabel);
    try {
        LabelsPtr part(new Labels);
        ImageDatasetOps::copyConvert(mask, part.get(), nullptr, 0, 1);
        part->setMinMaxValue(1, 0);
        // Distances in voxel units: the default embedding.
        part->worldEmbedding = vorl::DatasetWorldEmbedding();
        result.error = separation::separateByMaxTree(*part, label, maxLabel, input.seedA, input.seedB, p1.get(), options);
        if (result.error != separation::Separated)
            return result;

        // The mask's own embedding goes back on before the area setup reads the part, which would
        // otherwise see the voxel-unit one.
        part->worldEmbedding = mask->worldEmbedding;
        auto planes = std::make_shared<multimask_separation_planes::ComponentSetup<int>>(*part, p2.get());

        // One pass over the label image: each row copied, the part merged
        // into it, its range taken while the row is at hand. The two parts'
        // boxes and counts come out of the merge too: no other voxel of the
        // label image changes.
        LabelsPtr merged(new Labels);
        merged->worldEmbedding = old->worldEmbedding;
        merged->modalityLut = old->modalityLut;
        merged->originalModalityLut = old->originalModalityLut;
        merged->setOriginalTypeId(old->original_type_id());
        merged->setDimensionsForOverwrite(old->dimensions());
        // The old image is not empty, so an empty copy of the same size means the memory was not
        // had. The throw leads to the same handler as other failed allocations.
        if (merged->isEmpty())
            throw std::bad_alloc();
        const std::size_t* d = old->dimensions();
        const std::size_t* m = part->dimensions();
        const vorl::DatasetCoordinates& at = input.component.box.lower;
        // The part's columns clipped to the label image: a part 10 wide placed at 5 in an image 12
        // wide gives x0 = 5 and x1 = 12.
        const int x0 = std::max(0, at[0]), x1 = std::min(int(d[0]), at[0] + int(m[0]));
        const int* from = old->blocks[0].voxels.data();
        const int* in = part->blocks[0].voxels.data();
        int* out = merged->blocks[0].voxels.data();
        // Must equal the label separateByMaxTree writes for part B, since the merge recognises B
        // by it.
        const int labelB = maxLabel + 1;
        // Slice by slice on all cores, each with its own boxes and range,
        // joined in slice order afterwards (counts add, corners and ranges
        // take the larger and smaller: the same whatever the order).
        struct SliceResult {
            PartBox boxA, boxB;
            int low = 0, high = 0;
        };
        std::vector<SliceResult> slices(d[2]);
        vorl::parallelPieces(d[2], 0, [&](std::size_t slice) {
            const int Z = int(slice);
            // A piece writes its own entry in slices and its own rows of the output, so no lock is
            // needed.
            PartBox& boxA = slices[slice].boxA;
            PartBox& boxB = slices[slice].boxB;
            int low = from[0], high = from[0];
            // The part's slice that lies over image slice Z. Where it falls outside the part, the
            // row is copied and not merged.
            const int z = Z - at[2];
            for (int Y = 0; Y < int(d[1]); ++Y) {
                const int y = Y - at[1];
                const std::size_t start = voxelIndex(d, 0, Y, Z);
                int* target = out + start;
                std::copy(from + start, from + start + d[0], target);
                if (z >= 0 && z < int(m[2]) && y >= 0 && y < int(m[1])) {
                    const int* row = in + voxelIndex(m, 0, y, z);
                    for (int X = x0; X < x1; ++X) {
                        // The part's box starts at the origin and can cover other components, so
                        // voxels with another label are left alone.
                        if (target[X] != label)
                            continue;
                        const int v = row[X - at[0]];
                        if (v == labelB) {
                            target[X] = v;
                            boxB.add(X, Y, Z);
                        } else {
                            // A 0 in the part means the separation gave this voxel to neither
                            // side. It keeps the old label and so counts as part of A.
                            if (v != 0)
                                target[X] = v;
                            if (target[X] == label)
                                boxA.add(X, Y, Z);
                        }
                    }
                }
                // Taken after the merge, so the range includes labelB where it was written. The
                // row cannot be empty, because merged is not, and both iterators can be read.
                const auto range = std::minmax_element(target, target + d[0]);
                low = std::min(low, *range.first);
                high = std::max(high, *range.second);
            }
            slices[slice].low = low;
            slices[slice].high = high;
        });
        // Adds one slice's count and widens the box. A slice without voxels of the part has count
        // 0 and corners 0 and so changes nothing.
        const auto join = [](PartBox& box, const PartBox& part) {
            box.count += part.count;
            for (int a = 0; a < 3; ++a)
                box.upper[a] = std::max(box.upper[a], part.upper[a]);
        };
        PartBox boxA, boxB;
        int low = from[0], high = from[0];
        for (const SliceResult& r : slices) {
            join(boxA, r.boxA);
            join(boxB, r.boxB);
            low = std::min(low, r.low);
            high = std::max(high, r.high);
        }
        merged->setMinMaxValue(low, high);

        // The other components keep their records and masks; the parts are
        // cut out anew. Colours follow the list order as in every listing.
        UndoStep step;
        // Cuts one part's mask out of the merged labels, from the origin to the part's upper
        // corner. The colour is left to the loop below, which knows the place in the list.
        const auto record = [&](std::int64_t value, const PartBox& box) {
            ImageDatasetOps::LabelRegion entry;
            entry.value = value;
            entry.voxelCount = box.count;
            entry.box = vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                                 vorl::DatasetCoordinates(box.upper[0], box.upper[1], box.upper[2], 0, 0));
            Component c;
            c.label = value;
            c.voxelCount = std::int32_t(box.count);
            c.box = entry.box;
            c.mask.reset(new MaskDataset);
            ImageDatasetOps::extractLabelRegion(merged.get(), c.mask.get(), entry, nullptr);
            return c;
        };
        // Part A takes the place of the split component and B goes to the end, so the others keep
        // their places and colours: splitting 2 in the list 1, 2, 3 gives 1, 2, 3, 4. An A without
        // voxels gets no entry.
        for (const Component& c : input.step.components) {
            if (c.label != label)
                step.components.append(c);
            else if (boxA.count)
                step.components.append(record(label, boxA));
        }
        if (boxB.count)
            step.components.append(record(labelB, boxB));
        for (int i = 0; i < step.components.size(); ++i) {
            step.components[i].color = ColorManager::getIndexedColor(colorBase + i);
            step.maxLabel = std::max(step.maxLabel, step.components[i].label);
        }
        if (progress)
            p3.report(1.0);
        // Asked once more at the end, so a cancel during the area setup or the merge does not
        // deliver a step.
        if (progress && progress->canceled()) {
            result.error = separation::Cancelled;
            return result;
        }
        // Moved in last, because record reads the merged labels until both parts are cut out.
        step.labels = std::move(merged);
        step.planes = std::move(planes);
        result.step = std::move(step);
    } catch (const std::bad_alloc&) {
        // An empty step has no labels, which is the form the other errors have too.
        result.step = UndoStep();
        result.error = separation::OutOfMemory;
    }
    return result;
}

// ---- texts

QString SegmentationSeparationTool::errorText(const QString& title, const QString& description)
{
    // Codes without a text of their own give an empty description; the title then stands alone,
    // without an empty second line.
    if (description.isEmpty())
        return title;
    QString line = keyed("###Error description: %1", "Error description: %1").arg(description);
    return title + QLatin1Char('\n') + line;
}

// Turns a result code into a sentence for the user. Success, cancel and unknown codes give an
// empty text, which errorText leaves out.
QString SegmentationSeparationTool::separationErrorDescription(int code)
{
    switch (code) {
    case 2: return keyed("###Identical local maxima", "Identical local maxima detected. Place the seed points somewhere else.");
    case 3: return keyed("###Invalid local maximum", "Invalid local maxima. Place the seed points somewhere else.");
    case 4: return keyed("###Too many output segmantations", "Too many resulting segmentations.");
    case 5:
        return keyed("###Only one result segmentation without undecided voxels",
                     "Only one result segmentation without undecided voxels.");
    case 6:
        return keyed("###Only one result segmentation with undecided voxels",
                     "Only one result segmentation with undecided voxels.");
    case 7: return keyed("###Segmentation A is parent of segmentation B", "Segmentation A is parent of segmentation B.");
    case 8: return keyed("###Segmentation B is parent of segmentation A", "Segmentation B is parent of segmentation A.");
    case 9:
        return keyed("###Not enough memory for the separation",
                     "There is not enough memory for this separation. Nothing was changed.");
    default: return QString();
    }
}

QString SegmentationSeparationTool::translatedAreaTypeName(AreaType type)
{
    return QCoreApplication::translate(EnumClassTraits<AreaType>::context(),
                                       EnumClassTraits<AreaType>::sourceText(int(type)));
}

// ---- the tool

SegmentationSeparationTool::SegmentationSeparationTool(QObject* parent) : SegmentationTool(parent)
{
    // Registered under these names so that both types can travel as arguments of queued signals.
    qRegisterMetaType<AreaType>("krv::SegmentationSeparationTool::AreaType");
    qRegisterMetaType<SeparationPlanesPtr>("SeparationPlanesPtr");
    previewTransferFunction = vtkSmartPointer<VolumeTransferFunction>::New();
    previewTransferFunction->setKind(0);
    previewTransferFunction->setKindParameter(0);
    // Both seed signals end in voxelABset, which reports the two together as voxelAandBset.
    connect(this, &SegmentationSeparationTool::voxelAset, this, &SegmentationSeparationTool::voxelABset);
    connect(this, &SegmentationSeparationTool::voxelBset, this, &SegmentationSeparationTool::voxelABset);
    connect(progress(), QOverload<int>::of(&ThreadProgress::progressUpdated), this,
            &SegmentationSeparationTool::progressBarChanged);
    connect(&analysisRun, &BackgroundRun::finished, this, &SegmentationSeparationTool::computeCCAPreview);
    connect(&separationRun, &BackgroundRun::finished, this, &SegmentationSeparationTool::finishComputation);
}

// The order matters. The cancel comes first to shorten the waits, the disconnect keeps the
// finishing slots from running on a tool being taken down, and the waits are needed because the
// workers write their results into members of this object.
SegmentationSeparationTool::~SegmentationSeparationTool()
{
    progress()->cancel();
    analysisRun.disconnect(this);
    separationRun.disconnect(this);
    analysisRun.waitForFinished();
    separationRun.waitForFinished();
    clearOverlays();
}

VolumeTransferFunction* SegmentationSeparationTool::previewFunction() const
{
    return previewTransferFunction;
}

void SegmentationSeparationTool::waitForComputation()
{
    analysisRun.waitForFinished();
    separationRun.waitForFinished();
    // Queued signals of the finished runs reach their slots here, before the caller goes on.
    QCoreApplication::processEvents();
}

void SegmentationSeparationTool::setInputDataset(const vorl::ImageDataset* ds)
{
    SegmentationTool::setInputDataset(ds);
    // When the base call leaves another dataset in place, Tool's version is called directly to set
    // this one.
    if (inputDataset != ds)
        Tool::setInputDataset(ds);
    emit inputDatasetChanged(inputDataset);
    emit finishedLoading();
}

void SegmentationSeparationTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    SegmentationTool::setInputStructure(structure);
    // The analysis reads the mask: a new one waits for it to end first.
    analysisRun.waitForFinished();
    inputMask.reset();
    // Withdrawn until a later step gives something to hand over; push announces it again.
    emit segmentationAvailable(false);
    if (!structure)
        return;
    kernel::ITStringAttribute* type = kernel::getOriginalDataType(structure);
    if (!type || type->getValue() != "Mask")
        return;
    const std::shared_ptr<KRV_ResourceMask> maskResource = CaseEntries::maskOf(resourceManager, structure);
    if (!maskResource || !maskResource->dataset())
        return;
    inputMask = vorl::ImageDatasetPtr::share(maskResource->dataset());
    // A mask without voxels becomes an all-false one with the size and embedding of the input
    // image, so the analysis has a grid to work on and clicks can be placed on it.
    if (inputMask->isEmpty() && inputDataset) {
        auto* blank = new MaskDataset;
        blank->worldEmbedding = inputDataset->worldEmbedding;
        blank->setDimensions(inputDataset->dimensions());
        if (!blank->isEmpty())
            blank->blocks[0].voxels.assign(blank->blocks[0].voxels.size(), false);
        inputMask.reset(blank);
    }
    startAnalysis();
}

void SegmentationSeparationTool::startAnalysis()
{
    emit voxelAandBset(aSet && bSet);
    emit controlsVisibilityChanged(false);
    // Clears a cancel left by an earlier run, which the new one would otherwise take for its own.
    progress()->resetCancel();
    analysisPending = true;
    // The worker gets its own handle to the mask and its own colour index, so it does not read
    // these members while the tool goes on.
    const vorl::ImageDatasetPtr mask = inputMask;
    const int base = ColorManager::getColorIndex();
    ThreadProgress* p = progress();
    analysisRun.start([this, mask, base, p] {
        UndoStep step;
        try {
            step = computeInitialStep(mask.get(), base, p);
        } catch (const std::bad_alloc&) {
            // An exception must not leave the worker. The empty step has no labels and a maxLabel
            // of 0, which computeCCAPreview reports as a failed analysis.
            step = UndoStep();
        }
        analysisResult = std::move(step);
    });
    // Sent as soon as the run is started; the components follow later through computeCCAPreview.
    emit finishedLoading();
}

void SegmentationSeparationTool::computeCCAPreview()
{
    // Without a waiting result there is nothing to take, so a further finished signal does
    // nothing.
    if (!analysisPending)
        return;
    analysisPending = false;
    // Moved out and the member emptied, so no large images stay behind in it.
    UndoStep step = std::move(analysisResult);
    analysisResult = UndoStep();
    if (progress()->canceled() || !inputMask || inputMask->isEmpty())
        return;
    if (step.labels) {
        push(step);
        return;
    }
    const QString title = keyed("### Initial CCA failed", "Initial connected component analysis failed.");
    QString description;
    // Without labels, a number above 0 is the count of regions that went over the limit.
    if (step.maxLabel > 0)
        description = keyed("###Too many components (%1).",
                            "There are too many components (%1). Use another tool first, to reduce the number of "
                            "components in this segmentation.")
                          .arg(step.maxLabel);
    report(title, description);
    emit closeRequest();
}

void SegmentationSeparationTool::clearOverlays()
{
    for (const MaskPtr& m : shownMasks)
        removeOverlay(m.get());
    shownMasks.clear();
}

void SegmentationSeparationTool::showOverlay(const MaskPtr& mask, const QColor& color)
{
    addOverlay(mask.get(), color, 1.0);
    // The overlay is given a bare pointer; this entry holds the mask until clearOverlays has
    // removed the overlay.
    shownMasks.append(mask);
}

void SegmentationSeparationTool::show(const UndoStep& step)
{
    clearOverlays();
    // A new function object instead of more points in the old one, so no label of the step shown
    // before keeps its colour.
    previewTransferFunction = vtkSmartPointer<VolumeTransferFunction>::New();
    previewTransferFunction->setKind(0);
    previewTransferFunction->setKindParameter(0);
    vtkColorTransferFunction* colour = previewTransferFunction->colorTransferFunction();
    vtkPiecewiseFunction* opacity = previewTransferFunction->scalarOpacity();
    colour->AddRGBPoint(0, 0, 0, 0);
    opacity->AddPoint(0, 0);
    for (const Component& c : step.components) {
        const double l = double(c.label);
        colour->AddRGBPoint(l, c.color.redF(), c.color.greenF(), c.color.blueF());
        // A peak one wide around the label: label 3 has opacity 0 at 2.5, 1 at 3 and 0 at 3.5.
        // Neighbours 3 and 4 share the foot at 3.5 and do not run into each other.
        opacity->AddPoint(l - 0.5, 0);
        opacity->AddPoint(l, 1);
        opacity->AddPoint(l + 0.5, 0);
        showOverlay(c.mask, c.color);
    }
    // The signal carries a bare pointer. push and restore pass an element of steps, so the labels
    // live as long as that step is kept.
    emit previewVolumeChanged(step.labels.get());
    emit numberOfComponentsChanged(step.components.size());
    emit separationPlanesChanged(step.planes);
    emit controlsVisibilityChanged(true);
    updateTransferfunction();
}

void SegmentationSeparationTool::push(const UndoStep& step)
{
    // The step is current before it shows: the views count its areas as
    // they draw them, and the count belongs to this step, not the last.
    while (steps.size() > index + 1)
        steps.removeLast();
    // Steps after the current one are gone by now and cannot be redone: with four steps and index
    // 1, steps 2 and 3 are dropped and the new one becomes step 2.
    steps.append(step);
    index = steps.size() - 1;
    show(steps[index]);
    emit undoRedoAvailableChanged();
    // Step 0 is the plain analysis of the input, so there is a result from index 1 on; results()
    // uses the same limit.
    emit segmentationAvailable(index > 0);
}

// Shows the current step with no selection and no seeds. Callers make sure that steps is not
// empty.
void SegmentationSeparationTool::restore()
{
    selected = Component();
    show(steps[index]);
    aSet = bSet = false;
    emit voxelAandBset(false);
    emit undoRedoAvailableChanged();
    emit segmentationAvailable(index > 0);
}

void SegmentationSeparationTool::undo()
{
    if (steps.isEmpty() || isComputing())
        return;
    // At step 0 the index stays, but restore still drops the selection and the seeds. redo does
    // the same at the last step.
    if (index >= 1)
        --index;
    restore();
}

void SegmentationSeparationTool::redo()
{
    if (steps.isEmpty() || isComputing())
        return;
    if (index < steps.size() - 1)
        ++index;
    restore();
}

// Turns a world position into a voxel of the current label image. False without a position,
// without labels or outside the image; v must not be used then. labelAt relies on this test and
// checks nothing itself.
bool SegmentationSeparationTool::voxelOf(const double* coord, vorl::DatasetCoordinates& v) const
{
    const UndoStep* s = currentStep();
    if (!coord || !s || !s->labels || s->labels->isEmpty())
        return false;
    v = s->labels->worldEmbedding.worldToVoxel(vorl::WorldCoordinates(coord[0], coord[1], coord[2], 0));
    const std::size_t* d = s->labels->dimensions();
    for (int a = 0; a < 3; ++a)
        if (v[a] < 0 || std::size_t(v[a]) >= d[a])
            return false;
    return true;
}

int SegmentationSeparationTool::labelAt(const vorl::DatasetCoordinates& v) const
{
    const Labels* l = currentStep()->labels.get();
    return l->blocks[0].voxels[voxelIndex(l->dimensions(), v[0], v[1], v[2])];
}

vorl::DatasetCoordinates SegmentationSeparationTool::maskVoxelOf(const vorl::DatasetCoordinates& v) const
{
    // Goes by way of world coordinates, because the seeds must be voxels of the component's own
    // mask, the grid computeSeparation works on, and not of the label image.
    const vorl::WorldCoordinates w = currentStep()->labels->worldEmbedding.voxelToWorld(v);
    return selected.mask->worldEmbedding.worldToVoxel(w);
}

void SegmentationSeparationTool::select(const vorl::DatasetCoordinates& v)
{
    if (analysisRun.isRunning())
        return;
    // Dropped before the tests below, so a click on the background leaves no selection, and
    // setABClick can tell by the missing mask.
    selected = Component();
    const int b = labelAt(v);
    if (b == 0 || !inputMask || inputMask->isEmpty())
        return;
    const UndoStep& step = steps[index];
    auto it = std::find_if(step.components.begin(), step.components.end(),
                           [b](const Component& c) { return c.label == b; });
    if (it == step.components.end())
        return;
    clearOverlays();
    selected = *it;
    const QColor a = ColorManager::getAnnotationColor();
    previewTransferFunction = vtkSmartPointer<VolumeTransferFunction>::New();
    previewTransferFunction->setKind(0);
    previewTransferFunction->setKindParameter(0);
    previewTransferFunction->colorTransferFunction()->AddRGBPoint(0, 0, 0, 0);
    // The chosen label alone gets colour and opacity, so the other components vanish from the
    // preview while seeds are placed.
    previewTransferFunction->colorTransferFunction()->AddRGBPoint(b, a.redF(), a.greenF(), a.blueF());
    vtkPiecewiseFunction* opacity = previewTransferFunction->scalarOpacity();
    opacity->AddPoint(0, 0);
    opacity->AddPoint(b - 0.5, 0);
    opacity->AddPoint(b, 1);
    opacity->AddPoint(b + 0.5, 0);
    showOverlay(selected.mask, a);
    updateTransferfunction();
}

// The first left click picks a component and places A; the second places B if it hits the same
// component. A left click after both starts a new pair. A right click deletes the component under
// it as long as A is not placed.
void SegmentationSeparationTool::setABClick(const double* coord, Qt::MouseButton button)
{
    // Withdrawn with each click; push and restore announce it again from the index.
    emit segmentationAvailable(false);
    if (steps.isEmpty() || isComputing())
        return;
    vorl::DatasetCoordinates v;
    if (!voxelOf(coord, v))
        return;
    if (button == Qt::LeftButton) {
        // True for the first seed and again once both are set, when the click begins a new pair.
        if (bSet || !aSet) {
            const bool hadSeeds = aSet;
            select(v);
            if (!selected.mask && hadSeeds) {
                // The seeds belonged to the selection just dropped: they go
                // with it, and the step shows again.
                restore();
                return;
            }
            if (selected.mask) {
                seedAVoxel = maskVoxelOf(v);
                aSet = true;
                bSet = false;
                emit changeVoxelColor(0, QStringLiteral("A"), coord, ColorManager::getLighterAnnotationColor());
            }
        } else if (selected.mask && labelAt(v) == selected.label) {
            // Reached only when the click hits the component that A selected. A click elsewhere
            // leaves A in place and B unset.
            bSet = true;
            seedBVoxel = maskVoxelOf(v);
            emit changeVoxelColor(1, QStringLiteral("B"), coord, ColorManager::getDarkerAnnotationColor());
        }
        emit voxelAset(aSet);
        emit voxelBset(bSet);
    } else if (button == Qt::RightButton && !aSet) {
        deleteComponent(v);
    }
}

// Adds a step without the clicked component. The labels are copied and not edited in place,
// because the step before must stay whole for undo.
void SegmentationSeparationTool::deleteComponent(const vorl::DatasetCoordinates& v)
{
    const int b = labelAt(v);
    if (b == 0)
        return;
    const UndoStep& current = steps[index];
    LabelsPtr labels(new Labels);
    labels->worldEmbedding = current.labels->worldEmbedding;
    labels->setDimensionsForOverwrite(current.labels->dimensions());
    auto& dst = labels->blocks[0].voxels;
    const auto& src = current.labels->blocks[0].voxels;
    for (std::size_t i = 0; i < dst.size(); ++i)
        dst[i] = src[i] == b ? 0 : src[i];
    UndoStep step;
    step.labels = std::move(labels);
    for (const Component& c : current.components)
        if (c.label != b)
            step.components.append(c);
    // The planes stay visible with the step; their areas are counted and
    // handed over once, with the step that made them.
    step.planes = current.planes;
    step.planeCount = 0;
    // Kept even when the largest label was the one deleted: after label 3 of 3 goes, the next
    // split still names its part B 4.
    step.maxLabel = current.maxLabel;
    // current refers into steps, which push changes, so it must not be used after this call.
    push(step);
}

void SegmentationSeparationTool::voxelABset()
{
    emit voxelAandBset(aSet && bSet);
}

void SegmentationSeparationTool::separate()
{
    if (steps.isEmpty() || !aSet || !bSet || !selected.mask || isComputing())
        return;
    emit controlsVisibilityChanged(false);
    emit computationStarted();
    // A snapshot of the step, seeds and component, so the worker does not read the tool's members
    // while they can change.
    SeparationInput input;
    input.step = steps[index];
    input.seedA = seedAVoxel;
    input.seedB = seedBVoxel;
    input.component = selected;
    const int base = ColorManager::getColorIndex();
    const separation::SeparationOptions o = options;
    ThreadProgress* p = progress();
    // Set before the start, so a run that ends at once still finds its result expected.
    separationPending = true;
    separationRun.start([this, input, base, o, p] { separationResult = computeSeparation(input, base, p, o); });
}

void SegmentationSeparationTool::finishComputation()
{
    if (!separationPending)
        return;
    separationPending = false;
    SeparationResult result = std::move(separationResult);
    separationResult = SeparationResult();
    // A cancelled result is dropped without a message, and the list of steps stays as it was.
    if (progress()->canceled())
        return;
    if (result.error != 0 || !result.step.labels) {
        report(keyed("XXXUnder given input, separation of the object could not be achieved.",
                     "Under given input, separation of the object could not be achieved."),
               separationErrorDescription(result.error));
        // Shows the current step again, drops the seeds and brings the controls back; no step was
        // added.
        reset();
        return;
    }
    // The selection belongs to the step before the split, whose component no longer exists in this
    // form.
    selected = Component();
    push(result.step);
    aSet = bSet = false;
    emit voxelAandBset(false);
    // Sent after push has announced the new planes, so the receivers apply the type to those.
    emit areaTypeChanged(outputAreaType);
    emit computationFinished();
}

void SegmentationSeparationTool::setOutputAreaType(AreaType type)
{
    // Not part of a step: undo does not bring an earlier type back, and results() uses the latest
    // one for the areas of all splits up to the current step.
    outputAreaType = type;
    emit areaTypeChanged(type);
}

// Takes the number of areas counted for the current step, stores it once, and announces the total
// up to that step. A planeCount of 0 stands for not counted yet.
void SegmentationSeparationTool::updateTotalNumberOfPlanes(int planeCount)
{
    if (!steps.isEmpty() && steps[index].planeCount == 0 && planeCount > 0) {
        // A step that shares another's planes takes no count of its own.
        bool shared = false;
        // Compared by pointer: a step made by deleteComponent holds the same planes object as the
        // step before it.
        for (int i = 0; i < index; ++i)
            shared = shared || (steps[i].planes && steps[i].planes == steps[index].planes);
        if (!shared)
            steps[index].planeCount = planeCount;
    }
    int total = 0;
    // Steps after the current one do not count: with counts 0, 2, 0, 3 the total is 5 at index 3
    // and 2 after one undo.
    for (int i = 0; i <= index && i < steps.size(); ++i)
        total += steps[i].planeCount;
    emit totalNumberOfPlanesChanged(total);
}

void SegmentationSeparationTool::updateTransferfunction()
{
    emit previewTransferFunctionChanged(previewTransferFunction);
}

void SegmentationSeparationTool::reset()
{
    if (!steps.isEmpty())
        restore();
    // Both signals go out even without steps, so whoever reacted to the start of a computation
    // also hears of its end.
    emit computationFinished();
    emit controlsVisibilityChanged(true);
}

void SegmentationSeparationTool::report(const QString& title, const QString& description)
{
    emit showErrorMessage(errorText(title, description));
}

// Gives one mask per component of the current step, then the annotations of the separation areas
// made up to it. Empty at step 0, where nothing has been changed yet.
QList<ToolResult> SegmentationSeparationTool::results()
{
    QList<ToolResult> list;
    if (index <= 0 || !inputMask)
        return list;
    // Sent before materialMode and maskMaterial are read below, so directly connected slots can
    // still update them.
    emit synchMaskMaterial();
    const UndoStep& step = steps[index];
    for (const Component& c : step.components) {
        vorl::DatasetPtr<MaskDataset> out(new MaskDataset);
        out->worldEmbedding = inputMask->worldEmbedding;
        out->setDimensions(inputMask->dimensions());
        if (!out->isEmpty())
            out->blocks[0].voxels.assign(out->blocks[0].voxels.size(), false);
        // The component's mask covers just its own box, so it is pasted at the box's lower corner
        // into an all-false mask of the full input size.
        ImageDatasetOps::pasteDataset(c.mask.get(), out.get(), c.box.lower, nullptr, 0, 1);
        MaskResult r;
        r.mask = std::move(out);
        r.materialMode = static_cast<MaskMaterialMode>(materialMode);
        // Each result gets a material of its own, so a later change to one does not reach the
        // others.
        r.material = std::make_shared<Material>();
        r.material->copyFrom(maskMaterial.get(), true);
        list.append(ToolResult(std::move(r)));
    }
    // Each split's areas once, however many later steps share its planes.
    std::set<const void*> handed;
    for (int i = 1; i <= index; ++i) {
        const SeparationPlanesPtr& planes = steps[i].planes;
        // insert reports whether the pointer is new; planes already handed over by an earlier step
        // are skipped.
        if (!planes || !handed.insert(planes.get()).second)
            continue;
        for (const AnnotationsData& record : separationAreaAnnotations(planes.get(), outputAreaType)) {
            AnnotationResult a;
            a.record = record;
            list.append(ToolResult(std::move(a)));
        }
    }
    return list;
}

ToolWidget* SegmentationSeparationTool::createWidget(QWidget* parent)
{
    return new SegmentationSeparationParameterWidget(this, parent);
}

// Kind 1 gives the 2D view and kind 2 the 3D view; other kinds give null, which the caller must
// expect.
ToolView* SegmentationSeparationTool::createView(int kind)
{
    if (kind == 1)
        return new SegmentationSeparationToolView2D(this);
    if (kind == 2)
        return new SegmentationSeparationToolView3D(this);
    return nullptr;
}

SegmentationSeparationToolInfo::SegmentationSeparationToolInfo()
{
    inputInfo().accepts = ToolInputInfo::singleMask;
}

QString SegmentationSeparationToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "XXXSeparate");
}

}  // namespace krv

// The number is the index into the list, so the names must stand in the order of AreaType's
// values, and the limit of 4 must grow with them.
const char* EnumClassTraits<krv::SegmentationSeparationTool::AreaType>::sourceText(int value)
{
    // The English names: the catalogue holds no keys for them.
    static const char* const names[] = {QT_TRANSLATE_NOOP("SegmentationSeparationTool", "None"),
                                        QT_TRANSLATE_NOOP("SegmentationSeparationTool", "Ellipse"),
                                        QT_TRANSLATE_NOOP("SegmentationSeparationTool", "Rectangle"),
                                        QT_TRANSLATE_NOOP("SegmentationSeparationTool", "Polygon")};
    return value >= 0 && value < 4 ? names[value] : "";
}

void registerSeparationTool(ToolRegistry& registry)
{
    // The tool and its info are registered under the same number, so a change to one must be made
    // to the other.
    registry.registerTool(35, [] { return new krv::SegmentationSeparationTool; });
    registry.registerToolInfo(35, [] { return new krv::SegmentationSeparationToolInfo; });
}

#include "moc_SegmentationSeparationTool.cpp"
