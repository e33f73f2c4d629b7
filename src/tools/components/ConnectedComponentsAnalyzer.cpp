/*
 * Answers questions about a labelled volume and keeps the state that edits rely on. Each region's
 * record is spread over parallel arrays indexed by label, so a query first checks that the label
 * has a record and then reads the arrays. The label volume holds the current state, while voxel
 * counts, seeds and boxes stay as the labelling found them. The history of rewritten runs links
 * the two: replayed backwards it restores the original region, read forwards it shows which boxes
 * a region has grown into. Histograms count active regions, so they must be recomputed after the
 * active flags change.
 */
#include "tools/components/ConnectedComponentsAnalyzer.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

#include "core/ParallelFor.h"
#include "tasks/ThreadProgress.h"

namespace {

// bits (the box [lo, lo + ext) of labels L of dimensions d) = where L is label.
template <typename Bits>
void markLabelInBox(const std::int32_t* L, const std::size_t* d, const vorl::DatasetCoordinates& lo,
                    const std::size_t* ext, int label, Bits& bits)
{
    for (std::size_t z = 0; z < ext[2]; ++z)
        for (std::size_t y = 0; y < ext[1]; ++y) {
            // Voxels are stored x fastest, then y, then z. With d = (10, 8, 5) and lo = (2, 1, 3),
            // the first row starts at 2 + 10 * (1 + 8 * 3) = 252. Nothing is clipped here, so the
            // box must lie within the volume.
            const std::int32_t* row = L + lo[0] + d[0] * ((y + lo[1]) + d[1] * (z + lo[2]));
            const std::size_t m = ext[0] * (y + ext[1] * z);
            for (std::size_t x = 0; x < ext[0]; ++x)
                bits[m + x] = row[x] == label;
        }
}

}  // namespace

// The label dataset exists, though empty, from the start, so queries may dereference it before any
// analysis has run.
ConnectedComponentsAnalyzer::ConnectedComponentsAnalyzer() : labels(new vorl::TImageDataset<int, 3>()) {}

ConnectedComponentsAnalyzer::~ConnectedComponentsAnalyzer()
{
    // The history owns its snapshots through raw pointers, so each one has to be deleted by hand.
    for (LabelingSnapshot* s : history)
        delete s;
}

void ConnectedComponentsAnalyzer::setInputDataset(vorl::ImageDataset* dataset)
{
    input = dataset;
    reset();
}

void ConnectedComponentsAnalyzer::setNeighborhood(int index)
{
    neighborhood = index;
    reset();
}

void ConnectedComponentsAnalyzer::reset()
{
    regions = RegionLabelling::Regions();
    values = vorl::VoxelVector<double>();
    // Assigning a new vector gives the memory back, where clear() would keep the capacity.
    flags = std::vector<std::uint8_t>();
    activeCount = 0;
    // Masks are cached by label number, and the next labelling gives the same numbers to other
    // regions. Pointers handed out by componentMask end here.
    masks.clear();
    for (LabelingSnapshot* s : history)
        delete s;
    history.clear();
    // With an empty history, index 0 makes both canUndo and canRedo false.
    historyIndex = 0;
}

QList<int> ConnectedComponentsAnalyzer::componentList() const
{
    QList<int> out;
    out.reserve(activeCount);
    for (int k = 0; k < componentCount(); ++k)
        if (flag(k, Active))
            out.append(k);
    return out;
}

ConnectedComponent ConnectedComponentsAnalyzer::component(int label) const
{
    ConnectedComponent c(-1);
    if (!hasRecord(label))
        return c;
    const std::size_t k = static_cast<std::size_t>(label);
    c.id = label;
    c.voxelCount = regions.voxelCount[k];
    c.value = values[k];
    c.touchesBorder = flag(label, Border);
    c.active = flag(label, Active);
    const std::size_t* d = labels->dimensions();
    // The seed is the flat index x + X * (y + Y * z), taken apart in 64 bits. With X = 10 and Y =
    // 8, seed 252 gives x = 252 % 10 = 2, y = 25 % 8 = 1 and z = 252 / 80 = 3.
    const std::int64_t s = regions.seed[k];
    const auto X = std::int64_t(d[0]), Y = std::int64_t(d[1]);
    c.seed = vorl::DatasetCoordinates(int(s % X), int(s / X % Y), int(s / (X * Y)), 0, 0);
    // Six numbers per label: the lower corner x, y, z, then the upper corner, which is inclusive.
    const std::int32_t* b = &regions.box[6 * k];
    c.boundingBox = vorl::DatasetBoundingBox(vorl::DatasetCoordinates(b[0], b[1], b[2], 0, 0),
                                             vorl::DatasetCoordinates(b[3], b[4], b[5], 0, 0));
    return c;
}

int ConnectedComponentsAnalyzer::componentSize(int label) const
{
    return hasRecord(label) ? regions.voxelCount[static_cast<std::size_t>(label)] : -1;
}

double ConnectedComponentsAnalyzer::componentValue(int label) const
{
    // 0.0 is also the value of holes and outside regions, so callers that must tell a missing
    // record apart need hasRecord.
    return hasRecord(label) ? values[static_cast<std::size_t>(label)] : 0.0;
}

bool ConnectedComponentsAnalyzer::touchesBorder(int label) const
{
    // A label without a record counts as touching the border, in line with isOutside, which treats
    // such labels (-1 on erased voxels, for instance) as outside.
    return hasRecord(label) ? flag(label, Border) : true;
}

bool ConnectedComponentsAnalyzer::isActive(int label) const
{
    return hasRecord(label) && flag(label, Active);
}

int ConnectedComponentsAnalyzer::largestComponentSize(bool holes) const
{
    int largest = 0;
    for (int k = 0; k < componentCount(); ++k) {
        // The outside test is needed besides the kind test: isHole is false for outside regions
        // too, so they would otherwise compete as components.
        if (!flag(k, Active) || isOutside(k) || isHole(k) != holes)
            continue;
        largest = std::max(largest, regions.voxelCount[static_cast<std::size_t>(k)]);
    }
    return largest;
}

bool ConnectedComponentsAnalyzer::isInside(const vorl::DatasetCoordinates& c) const
{
    const std::size_t* d = labels->dimensions();
    for (int i = 0; i < 3; ++i)
        if (c[i] < 0 || static_cast<std::size_t>(c[i]) >= d[i])
            return false;
    return true;
}

int ConnectedComponentsAnalyzer::componentAt(const double* worldPosition) const
{
    const vorl::DatasetCoordinates v =
        labels->worldEmbedding.worldToVoxel(vorl::WorldCoordinates(worldPosition[0], worldPosition[1], worldPosition[2], 0));
    qDebug().nospace() << "Image Position: " << v[0] << ", " << v[1] << ", " << v[2];
    // The test for an empty dataset protects the access to the first block below.
    if (!isInside(v) || labels->isEmpty())
        return -1;
    const std::size_t* d = labels->dimensions();
    const auto at = [this, d](int x, int y, int z) {
        return labels->blocks.front().voxels[static_cast<std::size_t>(x) +
                                             d[0] * (static_cast<std::size_t>(y) + d[1] * static_cast<std::size_t>(z))];
    };
    int result = at(v[0], v[1], v[2]);
    if (!isOutside(result))
        return result;
    // Steps of 2 make each offset -1 or +1, never 0, so the eight corner neighbours are tried and
    // those across faces and edges are not. The first match in loop order wins.
    for (int dx = -1; dx <= 1; dx += 2)
        for (int dy = -1; dy <= 1; dy += 2)
            for (int dz = -1; dz <= 1; dz += 2) {
                const vorl::DatasetCoordinates n(v[0] + dx, v[1] + dy, v[2] + dz, 0, 0);
                if (!isInside(n))
                    continue;
                result = at(n[0], n[1], n[2]);
                if (hasRecord(result) && !isOutside(result))
                    return result;
            }
    return result;
}

// Rounds up: 1 voxel falls in bin 0, 2 in bin 256, and 3 in ceil(405.75) = 406. The argument must
// be above zero, since log2(0) is minus infinity and has no int value.
int ConnectedComponentsAnalyzer::histogramBin(double voxels)
{
    // log2 is exact at powers of two, where a ratio of logarithms may land a
    // hair above the bin edge.
    return static_cast<int>(std::ceil(std::log2(voxels) * 256.0));
}

// Inverse of the bin axis without the rounding: position 256 gives 2 voxels, and 406 gives
// slightly more than 3.
double ConnectedComponentsAnalyzer::voxelsAt(double position)
{
    return std::exp2(position / 256.0);
}

void ConnectedComponentsAnalyzer::computeHistograms(ThreadSubProgress* sub)
{
    const std::size_t* d = labels->dimensions();
    const double n = double(d[0]) * double(d[1]) * double(d[2]);
    histMin = 0.0;
    histMax = n > 0 ? std::log2(n) * 256.0 : 0.0;
    // The extra bin holds the upper end itself. A volume of 8 x 8 x 8 = 512 voxels has histMax
    // 2304 and 2305 bins, so a region filling it lands in the last one.
    const std::size_t bins = static_cast<std::size_t>(std::ceil(histMax) - std::floor(histMin) + 1);
    componentHist.assign(bins, 0.0);
    holeHist.assign(bins, 0.0);
    // Counts per piece of the labels on all cores, added up in piece order
    // (whole numbers: the sums are exact whatever the split).
    constexpr std::size_t piece = std::size_t(1) << 18;
    const std::size_t count = static_cast<std::size_t>(componentCount());
    const std::size_t pieces = (count + piece - 1) / piece;
    std::vector<std::vector<std::uint32_t>> parts(pieces);
    // Millions of specks share a few small sizes: their bins come from a
    // table made once by the same function.
    constexpr int smallSizes = 1 << 16;
    // Filled once, on the first call, and shared by all analyzers. 16 bits are enough because the
    // largest entry, for 65535 voxels, is 4096. Entry 0 is a placeholder, as empty regions are
    // skipped below.
    static const std::vector<std::uint16_t> smallBinTable = [] {
        std::vector<std::uint16_t> t(smallSizes, 0);
        for (int s = 1; s < smallSizes; ++s)
            t[static_cast<std::size_t>(s)] = static_cast<std::uint16_t>(histogramBin(s));
        return t;
    }();
    const std::uint16_t* smallBins = smallBinTable.data();
    const std::size_t done = vorl::parallelPiecesReporting(
        pieces, 0,
        [&](std::size_t p) {
            std::vector<std::uint32_t>& h = parts[p];
            // Each piece counts into its own array, so threads need no locks. The first half
            // counts components, the second half holes.
            h.assign(2 * bins, 0);
            const std::size_t end = std::min(count, (p + 1) * piece);
            for (std::size_t i = p * piece; i < end; ++i) {
                const int k = static_cast<int>(i);
                const int size = regions.voxelCount[i];
                if (flag(k, Active) && !isOutside(k) && size > 0) {
                    const int bin = size < smallSizes ? smallBins[size] : histogramBin(size);
                    const std::size_t b = std::min<std::size_t>(bins - 1, static_cast<std::size_t>(bin));
                    ++h[(isHole(k) ? bins : 0) + b];
                }
            }
        },
        [&](std::size_t) { return !(sub && sub->canceled()); });
    // After a cancel the partial counts are dropped, which leaves both histograms at their new
    // length and all zero.
    if (done < pieces)
        return;
    for (const auto& h : parts)
        for (std::size_t b = 0; b < bins; ++b) {
            componentHist[b] += double(h[b]);
            holeHist[b] += double(h[bins + b]);
        }
    if (sub)
        sub->update(1.0);
}

void ConnectedComponentsAnalyzer::saveState(LabelingSnapshot* snapshot)
{
    // A new step ends the redo branch. With four entries and index 1, entries 2 and 3 are deleted,
    // the new one becomes entry 2 and the index moves to 2. Deletion comes before the resize,
    // which would lose the raw pointers.
    for (std::size_t i = static_cast<std::size_t>(historyIndex) + 1; i < history.size(); ++i)
        delete history[i];
    // On an empty history the index is 0 as well, so resizing to index + 1 would insert a null
    // entry.
    if (!history.empty())
        history.resize(static_cast<std::size_t>(historyIndex) + 1);
    history.push_back(snapshot);
    historyIndex = static_cast<int>(history.size()) - 1;
}

vorl::TImageDataset<bool, 3>* ConnectedComponentsAnalyzer::componentMask(int label)
{
    if (!hasRecord(label))
        return nullptr;
    // A cached mask stays right after edits, undo and redo, because it describes the region as
    // first labelled.
    auto known = masks.find(label);
    if (known != masks.end())
        return known->second.get();
    const ConnectedComponent c = component(label);
    const vorl::DatasetCoordinates lo = c.boundingBox.lower;
    const vorl::DatasetCoordinates size = c.boundingBox.getSize();
    const std::size_t ext[3] = {std::size_t(size[0]), std::size_t(size[1]), std::size_t(size[2])};
    vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> mask = boxMask(lo, size);
    if (!mask)
        return nullptr;

    // The box as it is labelled now, then the edits since the labelling
    // undone inside it, newest first.
    const std::size_t* d = labels->dimensions();
    const std::int32_t* L = labels->blocks.front().voxels.data();
    auto& bits = mask->blocks.front().voxels;
    const auto inBox = [&](std::size_t i, std::size_t& m) {
        const std::size_t x = i % d[0], y = (i / d[0]) % d[1], z = i / (d[0] * d[1]);
        // The lower bounds are compared first, as signed numbers: the unsigned differences after
        // them would wrap for a voxel below the box.
        if (int(x) < lo[0] || int(y) < lo[1] || int(z) < lo[2] || x - lo[0] >= ext[0] || y - lo[1] >= ext[1] ||
            z - lo[2] >= ext[2])
            return false;
        m = (x - lo[0]) + ext[0] * ((y - lo[1]) + ext[1] * (z - lo[2]));
        return true;
    };
    markLabelInBox(L, d, lo, ext, label, bits);
    // Entry 0 is the starting state and has nothing to undo; entries past historyIndex are not
    // applied to the labels.
    for (int h = historyIndex; h > 0; --h)
        history[static_cast<std::size_t>(h)]->forEachRun([&](const LabelingSnapshot::Run& r) {
            if (r.before != label && r.after != label)
                return;
            for (std::size_t i = r.start; i < r.start + r.length; ++i) {
                std::size_t m;
                // If hole 7 was filled into region 3, its run has before = 7 and after = 3. The
                // mask of 3 clears those voxels again, and the mask of 7 sets them.
                if (inBox(i, m))
                    bits[m] = r.before == label;
            }
        });
    mask->setMinMaxValue(0.0, 1.0);
    return masks.emplace(label, std::move(mask)).first->second.get();
}

int ConnectedComponentsAnalyzer::surroundingLabel(int label) const
{
    if (!isHole(label))
        return -1;
    const std::size_t X = labels->dimensions()[0];
    const auto seed = static_cast<std::size_t>(regions.seed[static_cast<std::size_t>(label)]);
    const std::int32_t* row = labels->blocks.front().voxels.data() + seed / X * X;
    // Reads the current labels, so relabelComponents asks for every target before it rewrites any
    // voxel. For a hole already filled, the seed voxel itself carries another label, which is
    // returned at once.
    for (std::size_t x = seed % X; x < X; ++x)
        if (row[x] != label)
            return row[x];
    return -1;
}

vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> ConnectedComponentsAnalyzer::boxMask(
    const vorl::DatasetCoordinates& lo, const vorl::DatasetCoordinates& size) const
{
    const std::size_t ext[3] = {std::size_t(size[0]), std::size_t(size[1]), std::size_t(size[2])};
    vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> mask(new vorl::TImageDataset<bool, 3>());
    try {
        mask->setDimensions(ext);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    vorl::DatasetWorldEmbedding e = labels->worldEmbedding;
    // The origin is shifted in voxel space and converted back, so the offset follows the spacing
    // and orientation of the labels.
    vorl::DatasetCoordinates origin = e.worldToVoxel(e.getDatasetOrigin());
    for (int i = 0; i < 3; ++i)
        origin[i] += lo[i];
    e.setDatasetOrigin(e.voxelToWorld(origin));
    mask->worldEmbedding = e;
    return mask;
}

QList<int> ConnectedComponentsAnalyzer::keepLargestSelection() const
{
    // Only the largest size itself stays: a size range around it would keep
    // a component one voxel smaller too.
    const int largest = largestComponentSize(false);
    // Built in ascending label order, which lets relabelComponents use the list without a sorted
    // copy. With no active component it stays empty.
    QList<int> erase;
    for (int k = 0; k < componentCount(); ++k)
        if (flag(k, Active) && !isOutside(k) && !isHole(k) && regions.voxelCount[static_cast<std::size_t>(k)] != largest)
            erase.append(k);
    return erase;
}

vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> ConnectedComponentsAnalyzer::currentMask(int label) const
{
    if (!hasRecord(label))
        return nullptr;
    // The box of the region and of every hole filled into it so far.
    const ConnectedComponent c = component(label);
    vorl::DatasetBoundingBox box = c.boundingBox;
    for (int h = 1; h <= historyIndex; ++h)
        history[static_cast<std::size_t>(h)]->forEachRun([&](const LabelingSnapshot::Run& r) {
            // Voxels that took this label may lie outside its recorded box, so the box of the
            // region they came from is joined in. The label before may be -1, which has no box.
            if (r.after == label && hasRecord(r.before))
                box = box.hull(component(r.before).boundingBox);
        });
    vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> mask = boxMask(box.lower, box.getSize());
    if (!mask)
        return nullptr;
    const std::size_t* d = labels->dimensions();
    const std::size_t* ext = mask->dimensions();
    const std::int32_t* L = labels->blocks.front().voxels.data();
    auto& bits = mask->blocks.front().voxels;
    const vorl::DatasetCoordinates& lo = box.lower;
    // Unlike in componentMask, no edit is undone and nothing is cached, since the next edit may
    // change the result.
    markLabelInBox(L, d, lo, ext, label, bits);
    return mask;
}
