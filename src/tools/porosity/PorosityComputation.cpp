/*
 * Measures how much of a labelled mask is material and how much is hole. A scope mask is first
 * flattened to one byte per voxel; compute then takes each region's voxel count, limited to the
 * scope if there is one, decides which holes are open, and turns the sums into volumes, fractions
 * and histograms. The labelling must be handed over before compute, which sizes its per-label
 * arrays from it. Those arrays share the label as their index, so they have to change together.
 * Cancelling is polled between steps and slices and makes compute return early.
 */
#include "tools/porosity/PorosityComputation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>

#include "datasetops/Predicates.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "tasks/ThreadProgress.h"
#include "tools/components/ConnectedComponentsAnalyzer.h"

namespace {

// 0/1 per voxel: the set test of any voxel type (NaN set, -0.0 not).
bool setVoxels(const vorl::ImageDataset* d, std::vector<std::uint8_t>& out)
{
    using namespace ImageDatasetOps::detail;
    const std::size_t* dim = d->dimensions();
    const std::size_t n = dim[0] * dim[1] * dim[2];
    out.assign(n, 0);
    return ImageDatasetOps::visitVoxelType(int(d->type_id()), [&](auto tag) {
        using T = typename decltype(tag)::type;
        // A voxel block shorter than the grid is not read at all; out keeps its zeros and the mask
        // counts as having no set voxel.
        if (blockSize<T>(d) < n)
            return;
        // bool voxels are packed as bits, so they go through bitAt instead of being read as an
        // array of elements.
        if constexpr (std::is_same<T, bool>::value) {
            const BitWord* w = words(d);
            for (std::size_t i = 0; i < n; ++i)
                out[i] = bitAt(w, i);
        } else {
            const T* v = elements<T>(d);
            for (std::size_t i = 0; i < n; ++i)
                out[i] = isSet(v[i]);
        }
    });
}

// border = set voxels with an unset voxel in their 3x3x3 block, the block
// clipped at the grid's faces: the set voxels the 3x3x3 erosion (with
// border value 1) takes away. The erosion runs along x, y and z in turn.
void markBorder(const std::vector<std::uint8_t>& s, const std::size_t* dim, std::vector<std::uint8_t>& border,
                const std::function<bool(std::size_t)>& slice)
{
    const std::size_t nx = dim[0], ny = dim[1], nz = dim[2], plane = nx * ny;
    std::vector<std::uint8_t>& e = border;  // eroded first, border at the end
    e.resize(s.size());
    // Neighbours beyond the ends of a row count as 1, so a face of the grid alone makes no border.
    // Taken by itself, the row 1 1 1 0 1 erodes to 1 1 0 0 0, which the last loop turns into the
    // marks 0 0 1 0 1.
    for (std::size_t r = 0; r < ny * nz; ++r) {
        const std::uint8_t* in = &s[r * nx];
        std::uint8_t* out = &e[r * nx];
        for (std::size_t x = 0; x < nx; ++x)
            out[x] = std::uint8_t(in[x] & (x > 0 ? in[x - 1] : 1) & (x + 1 < nx ? in[x + 1] : 1));
    }
    // Large enough for a whole slice, because the z pass reuses both buffers.
    std::vector<std::uint8_t> previous(std::max(nx, plane)), current(std::max(nx, plane));
    for (std::size_t z = 0; z < nz; ++z) {
        std::fill(previous.begin(), previous.begin() + std::ptrdiff_t(nx), 1);
        for (std::size_t y = 0; y < ny; ++y) {
            std::uint8_t* row = &e[z * plane + y * nx];
            const std::uint8_t* below = y + 1 < ny ? row + nx : nullptr;
            // The pass writes in place, so the row is saved before it changes: the next row needs
            // the old values as its previous row. The row below is still untouched and can be read
            // directly.
            std::copy(row, row + nx, current.begin());
            for (std::size_t x = 0; x < nx; ++x)
                row[x] = std::uint8_t(current[x] & previous[x] & (below ? below[x] : 1));
            std::swap(previous, current);
        }
    }
    std::fill(previous.begin(), previous.begin() + std::ptrdiff_t(plane), 1);
    for (std::size_t z = 0; z < nz; ++z) {
        std::uint8_t* sl = &e[z * plane];
        const std::uint8_t* above = z + 1 < nz ? sl + plane : nullptr;
        std::copy(sl, sl + plane, current.begin());
        for (std::size_t i = 0; i < plane; ++i)
            sl[i] = std::uint8_t(current[i] & previous[i] & (above ? above[i] : 1));
        std::swap(previous, current);
        // Stopping here leaves partly eroded values in border, not marks, so the caller must not
        // use it after slice returned false. The next call rebuilds it from s.
        if (!slice(z))
            return;
    }
    for (std::size_t i = 0; i < s.size(); ++i)
        e[i] = std::uint8_t(s[i] & !e[i]);
}

}  // namespace

// compute reads the mask's spacing without a check, so mask must not be null. inputDataset may be
// null; the histograms then have a single bin.
PorosityComputation::PorosityComputation(vorl::ImageDataset* mask, vorl::ImageDataset* inputDataset)
    : mask(vorl::ImageDatasetPtr::share(mask)), inputDataset(vorl::ImageDatasetPtr::share(inputDataset))
{
}

PorosityComputation::~PorosityComputation() = default;

// Prepares the scope's voxel bytes once, so that repeated computations need not convert the mask
// again. Must not run during compute, which reads the same buffers.
bool PorosityComputation::setBorderDefiningMask(vorl::ImageDataset* s)
{
    // Swapping with an empty vector gives the memory back, which clear would not; the old buffers
    // are gone before the new ones are requested.
    std::vector<std::uint8_t>().swap(scopeVoxels);
    std::vector<std::uint8_t>().swap(scopeBorder);
    scope = vorl::ImageDatasetPtr::share(s);
    scopeRefused = false;
    if (!s)
        return true;
    try {
        setVoxels(s, scopeVoxels);
        scopeBorder.assign(scopeVoxels.size(), 0);
    } catch (const std::bad_alloc&) {
        std::vector<std::uint8_t>().swap(scopeVoxels);
        std::vector<std::uint8_t>().swap(scopeBorder);
        // scope stays set, so compute still takes the scoped path, where this flag makes it report
        // failure instead of measuring without a scope.
        scopeRefused = true;
        return false;
    }
    return true;
}

// Null clears the labelling: all per-region arrays become empty and compute finds no regions. Must
// not run during compute, which reads these arrays.
void PorosityComputation::setLabelling(ConnectedComponentsAnalyzer* a)
{
    labelled = a != nullptr;
    labels = vorl::ImageDatasetPtr::share(a ? a->labelDataset() : nullptr);
    const int n = a ? a->componentCount() : 0;
    regionSizes.assign(std::size_t(n), 0);
    regionIsHole.assign(std::size_t(n), 0);
    regionTouchesFace.assign(std::size_t(n), 0);
    for (int L = 0; L < n; ++L) {
        regionSizes[std::size_t(L)] = a->componentSize(L);
        // NaN does not compare equal to 0.0, so a NaN region is material, in line with the set
        // test used for the scope.
        regionIsHole[std::size_t(L)] = a->componentValue(L) == 0.0;
        regionTouchesFace[std::size_t(L)] = a->touchesBorder(L);
    }
}

// Latches the cancel: once true, cancelledRun stays true until the next compute, even if the
// progress object's own flag has been reset by then.
bool PorosityComputation::checkCancel()
{
    if (isCanceled())
        cancelledRun = true;
    return cancelledRun;
}

// Gives the position unrounded; binCount and sizeHistogram do the rounding. 1 voxel lies at 0, 2
// voxels at 256 and 3 at about 405.75, hence in bin 406.
double PorosityComputation::sizeAxis(double x)
{
    return x > 0.0 ? std::log(x) / std::log(2.0) * 256.0 : 0.0;
}

// The added 1 makes room for both end bins: a maxval of 2 gives 256 - 0 + 1 = 257 bins. A maxval
// of 0 still gives one bin, so the histogram is not empty.
std::size_t PorosityComputation::binCount(double maxval)
{
    return std::size_t(std::ceil(sizeAxis(maxval)) - std::floor(sizeAxis(1.0)) + 1);
}

// Counts the regions of one kind from the sizes and openFlags that compute has just filled.
// openOnly and closedOnly matter only when holes is true.
std::vector<double> PorosityComputation::sizeHistogram(bool holes, bool openOnly, bool closedOnly, double& minval,
                                                       double& maxval) const
{
    minval = 1.0;
    std::uint64_t count = 0;
    if (inputDataset) {
        const std::size_t* d = inputDataset->dimensions();
        count = std::uint64_t(d[0]) * d[1] * d[2];
    }
    maxval = double(count);
    const double bottom = std::floor(sizeAxis(minval));
    std::vector<double> h(binCount(maxval), 0.0);
    for (std::size_t L = 0; L < sizes.size(); ++L) {
        const std::int64_t s = sizes[L];
        if (s <= 0)
            continue;
        const bool open = openFlags[L];
        bool include = true;
        if (holes) {
            if (closedOnly)
                include = !open;
            if (openOnly)
                include = open;
        }
        // Without a scope an open hole is background outside the material, so it is left out even
        // when open holes are asked for.
        if (!scope && open)
            include = false;
        if (bool(regionIsHole[L]) == holes && include) {
            // A region larger than the input dataset (a mask on a larger
            // grid) lands in the last bin.
            const double bin = std::ceil(sizeAxis(double(s))) - bottom;
            h[std::min(h.size() - 1, std::size_t(bin))] += 1.0;
        }
    }
    return h;
}

// Each early return hands back a partial record. After a cancel lastRunCancelled tells so; a scope
// that cannot be measured is marked by segmentationVolume -1 instead.
PorosityMeasurement PorosityComputation::compute()
{
    cancelledRun = false;
    PorosityMeasurement r;
    ThreadProgress::updateOf(progress, 0.0);
    const vorl::WorldCoordinates& spacing = mask->worldEmbedding.getVoxelSpacing();
    const double v = spacing[0] * spacing[1] * spacing[2];
    const std::size_t n = regionSizes.size();
    sizes.assign(n, 0);
    openFlags.assign(n, 0);
    std::uint64_t material = 0, closed = 0, open = 0, region = 0;
    if (!scope) {
        for (std::size_t L = 0; L < n; ++L) {
            sizes[L] = regionSizes[L];
            if (!regionIsHole[L]) {
                ++r.noOfComponents;
                material += std::uint64_t(sizes[L]);
            } else if (regionTouchesFace[L]) {
                openFlags[L] = 1;
            } else {
                ++r.noOfClosedHoles;
                closed += std::uint64_t(sizes[L]);
            }
        }
        // Without a scope the open holes are not part of the measured region, so open stays 0 and
        // the porosity is purely the closed one.
        region = material + closed;
        ThreadProgress::updateOf(progress, 0.9);
        if (checkCancel())
            return r;
    } else {
        ThreadProgress::updateOf(progress, 0.1);
        if (scopeRefused || !ImageDatasetOps::haveSimilarWorldEmbedding(mask.get(), scope.get())) {
            r.segmentationVolume = -1.0;
            return r;
        }
        const std::size_t* sd = scope->dimensions();
        const std::size_t nx = sd[0], ny = sd[1], nz = sd[2];
        // The bytes are 0 or 1, so their sum is the number of set scope voxels.
        for (std::uint8_t s : scopeVoxels)
            region += s;
        try {
            markBorder(scopeVoxels, sd, scopeBorder, [&](std::size_t z) {
                ThreadProgress::updateOf(progress, 0.1 + double(z) * (0.6 / double(nz)));
                return !checkCancel();
            });
        } catch (const std::bad_alloc&) {
            r.segmentationVolume = -1.0;
            return r;
        }
        if (cancelledRun)
            return r;
        ThreadProgress::updateOf(progress, 0.7);
        if (checkCancel())
            return r;
        if (labels) {
            // off is the scope voxel on which the label image's first voxel lies; it may be
            // negative.
            const vorl::DatasetCoordinates off =
                scope->worldEmbedding.worldToVoxel(labels->worldEmbedding.getDatasetOrigin());
            const std::size_t* ld = labels->dimensions();
            const int* lab = ImageDatasetOps::detail::elements<int>(labels.get());
            // Scope voxels [lo, hi) per axis lie on the label image.
            std::int64_t lo[3], hi[3];
            bool any = lab != nullptr;
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::max<std::int64_t>(0, off[a]);
                // With off 2, a scope 10 wide and labels 5 wide, the overlap is [2, 7); with off
                // -3 it is [0, 2), which reads labels 3 and 4 along that axis.
                hi[a] = std::min<std::int64_t>(std::int64_t(sd[a]), std::int64_t(ld[a]) + off[a]);
                any = any && lo[a] < hi[a];
            }
            for (std::int64_t z = lo[2]; any && z < hi[2]; ++z) {
                for (std::int64_t y = lo[1]; y < hi[1]; ++y) {
                    const std::size_t si = std::size_t(z) * nx * ny + std::size_t(y) * nx;
                    // Subtracting off[0] may wrap around in unsigned arithmetic; adding x later,
                    // which is at least off[0], brings the index back into range.
                    const std::size_t li = std::size_t(z - off[2]) * ld[0] * ld[1] + std::size_t(y - off[1]) * ld[0] -
                        std::size_t(off[0]);
                    for (std::int64_t x = lo[0]; x < hi[0]; ++x) {
                        if (!scopeVoxels[si + std::size_t(x)])
                            continue;
                        const int L = lab[li + std::size_t(x)];
                        // Such voxels, like scope voxels off the label image, still count in
                        // region but in neither material nor holes.
                        if (L < 0 || std::size_t(L) >= n)
                            continue;
                        ++sizes[std::size_t(L)];
                        // One border voxel is enough to open the whole hole. Material is never
                        // flagged, which sizeHistogram relies on when it drops open regions.
                        if (scopeBorder[si + std::size_t(x)] && regionIsHole[std::size_t(L)])
                            openFlags[std::size_t(L)] = 1;
                    }
                }
                ThreadProgress::updateOf(progress, 0.7 + double(z - lo[2] + 1) * (0.2 / double(hi[2] - lo[2])));
                if (checkCancel())
                    return r;
            }
        }
        ThreadProgress::updateOf(progress, 0.9);
        if (checkCancel())
            return r;
        for (std::size_t L = 0; L < n; ++L) {
            // A region with no voxel in the scope is not counted; the others enter only with their
            // part inside it.
            if (sizes[L] <= 0)
                continue;
            if (!regionIsHole[L]) {
                ++r.noOfComponents;
                material += std::uint64_t(sizes[L]);
            } else if (openFlags[L]) {
                ++r.noOfOpenHoles;
                open += std::uint64_t(sizes[L]);
            } else {
                ++r.noOfClosedHoles;
                closed += std::uint64_t(sizes[L]);
            }
        }
    }
    ThreadProgress::updateOf(progress, 0.95);
    // Last look at the cancel flag: past this point the record gets completed and lastRunCancelled
    // stays false.
    if (checkCancel())
        return r;
    r.segmentationVolume = double(material) * v;
    r.scopeVolume = double(region) * v;
    r.openHolesVolume = double(open) * v;
    r.closedHolesVolume = double(closed) * v;
    r.holesVolume = r.closedHolesVolume + r.openHolesVolume;
    // With no material the fractions are undefined. Otherwise region includes the material, so the
    // divisor is not zero: 60 material, 30 closed and 10 open voxels in a scope of 100 give 0.3
    // closed, 0.1 open and 0.4 in all.
    if (r.segmentationVolume == 0.0) {
        r.porosity = r.openPorosity = r.closedPorosity = -1.0;
    } else {
        r.openPorosity = r.openHolesVolume / r.scopeVolume;
        r.closedPorosity = r.closedHolesVolume / r.scopeVolume;
        r.porosity = r.closedPorosity + r.openPorosity;
    }
    r.noOfHoles = r.noOfOpenHoles + r.noOfClosedHoles;
    double lo[4], hi[4];
    // The four calls return the same limits, so all histograms share one axis and can be compared
    // bin by bin.
    r.componentHistogram = sizeHistogram(false, false, false, lo[0], hi[0]);
    r.holesHistogram = sizeHistogram(true, false, false, lo[1], hi[1]);
    r.openHolesHistogram = sizeHistogram(true, true, false, lo[2], hi[2]);
    r.closedHolesHistogram = sizeHistogram(true, false, true, lo[3], hi[3]);
    r.minval = *std::min_element(lo, lo + 4);
    r.maxval = *std::max_element(hi, hi + 4);
    ThreadProgress::updateOf(progress, 1.0);
    return r;
}
