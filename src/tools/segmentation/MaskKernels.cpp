/*
 * Turns image volumes and bit-packed masks into new masks: voxels are thresholded or grown from
 * seeds, and masks are eroded, dilated, voted on, smoothed or combined. Mask results are built in
 * newly allocated masks and handed out once complete, so a cancelled run ends in null or false
 * instead of a partial mask. Repeated operations feed each step's mask into the next one and
 * recycle older masks as scratch space. The majority vote and the XY smoothing share helpers that
 * unpack runs of bits to bytes, compute on the bytes and pack the outcome again. Direct voxel
 * access relies on x running fastest in storage, then y, then z.
 */
#include "tools/segmentation/MaskKernels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <new>
#include <string>
#include <stdexcept>

#include "core/Progress.h"
#include "datasetops/CropPaste.h"
#include "datasetops/Fill.h"
#include "datasetops/MaskBooleanOps.h"
#include "datasetops/Morphology.h"
#include "datasetops/SliceSmoothing.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "dataset/TImageDataset.h"

#include <opencv2/core.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "tools/regiongrowing/FloodFill.h"

namespace segtools {

namespace ops = ImageDatasetOps;
namespace detail = ImageDatasetOps::detail;

MaskPtr maskOnGridOf(const vorl::ImageDataset* grid)
{
    if (!grid)
        return nullptr;
    MaskPtr mask(new Mask);
    try {
        mask->setDimensions(grid->dimensions());
    } catch (const std::bad_alloc&) {
        // A volume too large to allocate becomes null here, so callers test the pointer instead of
        // catching the exception.
        return nullptr;
    }
    mask->worldEmbedding = grid->worldEmbedding;
    mask->setMinMaxValue(0, 1);
    return mask;
}

MaskPtr loadMaskOnGrid(const vorl::ImageDataset* stored, const vorl::ImageDataset* grid)
{
    MaskPtr mask = maskOnGridOf(grid);
    // A null or empty `stored` is no error: the caller then gets the clear mask of the grid.
    if (mask && stored && !stored->isEmpty()) {
        // The world origin of `stored` is expressed in voxels of the new mask, so a mask saved on
        // a smaller grid lands at its place in the volume.
        const vorl::DatasetCoordinates at = mask->worldEmbedding.worldToVoxel(stored->worldEmbedding.getDatasetOrigin());
        ops::pasteDataset(stored, mask.get(), at, nullptr, 0, 1);
        mask->setMinMaxValue(0, 1);
    }
    return mask;
}

namespace {

bool inside(const vorl::ImageDataset* d, long long x, long long y, long long z)
{
    const std::size_t* s = d->dimensions();
    // The sign tests come first, so the casts to the unsigned type of the dimensions keep the
    // value; the upper end is exclusive.
    return x >= 0 && y >= 0 && z >= 0 && std::size_t(x) < s[0] && std::size_t(y) < s[1] && std::size_t(z) < s[2];
}

// Reads voxel i of a dataset of type T as double.
template <typename T>
double readAt(const vorl::ImageDataset* d, std::size_t i)
{
    if constexpr (std::is_same<T, bool>::value) {
        // Bool voxels are packed into words and have no element pointer of their own, hence the
        // separate path by bit index.
        const auto* w = detail::words(d);
        return w && detail::bitAt(w, i) ? 1.0 : 0.0;
    } else {
        const T* p = detail::elements<T>(d);
        return p ? double(p[i]) : std::nan("");
    }
}

bool canceled(const vorl::Progress* progress)
{
    // A null progress is allowed and means that the run cannot be cancelled.
    return progress && progress->canceled();
}

}  // namespace

double voxelValue(const vorl::ImageDataset* dataset, int x, int y, int z)
{
    if (!dataset || dataset->isEmpty() || !inside(dataset, x, y, z))
        return std::nan("");
    const std::size_t* s = dataset->dimensions();
    // In a 4x3x2 volume voxel (1, 2, 1) has index 1 + 4 * (2 + 3 * 1) = 21. The bounds test above
    // must come first, as an x of 4 would silently address the next row.
    const std::size_t i = std::size_t(x) + s[0] * (std::size_t(y) + s[1] * std::size_t(z));
    return ops::dispatchVoxelType(int(dataset->type_id()), std::nan(""),
                                  [&](auto tag) { return readAt<typename decltype(tag)::type>(dataset, i); });
}

void thresholdPlane(const vorl::ImageDataset* input, vorl::ImageDataset* preview, vorl::DatasetCoordinates c,
                    double lower, double upper, int axis)
{
    if (!input || !preview || axis < 0 || axis > 2 || input->isEmpty() || preview->type_id() != vorl::TYPE_UINT8)
        return;
    const std::size_t* s = input->dimensions();
    const std::size_t* p = preview->dimensions();
    // One index serves both datasets below, so the dimensions must agree exactly. Refusing a zero
    // dimension also keeps the upper limit of the clamp from falling to -1, below its lower limit.
    if (s[0] != p[0] || s[1] != p[1] || s[2] != p[2] || s[0] * s[1] * s[2] == 0)
        return;
    const long long fixed = std::clamp<long long>(c[axis], 0, static_cast<long long>(s[axis]) - 1);
    auto* out = detail::elements<std::uint8_t>(preview);
    if (!out)
        return;
    // The type is resolved once for the plane, outside the loops, so the loop body is compiled for
    // each voxel type without a dispatch per voxel.
    ops::visitVoxelType(int(input->type_id()), [&](auto tag) {
        using T = typename decltype(tag)::type;
        // The two free axes of the plane, the inner one fastest in memory.
        const int outer = axis == 1 ? 2 : 1, inner = axis == 0 ? 2 : 0;
        // `pos` is indexed by axis number: axis 0 walks y outside and z inside, axis 1 walks z and
        // x, axis 2 walks y and x. Voxels of the preview off this plane keep their values.
        std::size_t pos[3];
        pos[axis] = std::size_t(fixed);
        for (pos[outer] = 0; pos[outer] < s[outer]; ++pos[outer])
            for (pos[inner] = 0; pos[inner] < s[inner]; ++pos[inner]) {
                const std::size_t i = pos[0] + s[0] * (pos[1] + s[1] * pos[2]);
                const double v = readAt<T>(input, i);
                out[i] = (v >= lower && v <= upper) ? 1 : 0;  // NaN compares false
            }
    });
}

std::vector<std::pair<double, double>> thresholdOpacityPoints(double minimum, double maximum, double lower,
                                                              double upper)
{
    std::vector<std::pair<double, double>> points;
    // An infinite or NaN bound would give a useless ramp width, so it is turned away before the
    // division.
    if (!std::isfinite(lower) || !std::isfinite(upper))
        return points;
    const double d = (upper - lower) / 1000;
    // Requires the two ramps to leave a plateau between them. With equal or reversed bounds the
    // test fails, and also when the width overflows to infinity.
    if (!(upper - d > lower + d))
        return points;
    // With data 0 to 1000 and thresholds 100 to 200, d is 0.1 and the points are (0, 0), (100, 0),
    // (100.1, 1), (199.9, 1), (200, 0), (1000, 0). If no data lies below `lower`, the low ramp is
    // dropped and the curve starts opaque.
    if (minimum < lower) {
        points.emplace_back(minimum, 0);
        points.emplace_back(lower, 0);
    } else {
        points.emplace_back(minimum, 1);
    }
    points.emplace_back(lower + d, 1);
    // The same choice at the upper end: without data above `upper` the curve stays opaque up to
    // `maximum`.
    if (maximum > upper) {
        points.emplace_back(upper - d, 1);
        points.emplace_back(upper, 0);
        points.emplace_back(maximum, 0);
    } else {
        points.emplace_back(upper - d, 1);
        points.emplace_back(maximum, 1);
    }
    return points;
}

bool growRegion(const vorl::ImageDataset* input, Mask* mask, double lower, double upper,
                const std::vector<vorl::DatasetCoordinates>& seeds, vorl::Progress* progress)
{
    if (!input || !mask || input->isEmpty() || input->type_id() < 1 || input->type_id() > 11)
        return false;
    // Only seeds inside the volume whose own value is in range start growth.
    std::vector<vorl::DatasetCoordinates> start;
    for (const vorl::DatasetCoordinates& s : seeds) {
        // voxelValue gives NaN outside the volume and NaN fails both comparisons, so this one test
        // also drops seeds outside. The index computed from `start` further down depends on that.
        const double v = voxelValue(input, s[0], s[1], s[2]);
        if (v >= lower && v <= upper)
            start.push_back(s);
    }
    // Growth runs in a separate mask, so a cancel halfway leaves the caller's mask as it was.
    MaskPtr grown = maskOnGridOf(input);
    if (!grown)
        return false;
    ops::floodFillFromSeeds(input, grown.get(), lower, upper, start, progress, 6);
    if (canceled(progress))
        return false;
    auto* w = detail::words(grown.get());
    const std::size_t* d = input->dimensions();
    // The seeds are set explicitly, so an in-range seed is in the result even when growth found no
    // neighbour to continue from.
    for (const vorl::DatasetCoordinates& s : start)
        if (w)
            detail::setBit(w, std::size_t(s[0]) + d[0] * (std::size_t(s[1]) + d[1] * std::size_t(s[2])), true);
    // The caller's mask gets its size before the swap, so that its dimensions match the blocks it
    // then receives.
    try {
        mask->setDimensions(d);
    } catch (const std::bad_alloc&) {
        return false;
    }
    mask->worldEmbedding = input->worldEmbedding;
    // Exchanging the blocks moves the result over without a copy; the caller's former blocks are
    // released together with `grown`.
    mask->blocks.swap(grown->blocks);
    mask->setMinMaxValue(0, 1);
    return true;
}

std::vector<std::int32_t> structuringElement(int applicationType)
{
    std::vector<std::int32_t> element;
    if (applicationType < 1 || applicationType > 3)
        return element;
    // Gives nine triples, the centre (0, 0, 0) included, with the fixed axis at 0. Type 2, for
    // example, starts with (-1, 0, -1), (0, 0, -1), (1, 0, -1).
    for (int outer = -1; outer <= 1; ++outer)
        for (int inner = -1; inner <= 1; ++inner) {
            if (applicationType == 1)
                element.insert(element.end(), {inner, outer, 0});
            else if (applicationType == 2)
                element.insert(element.end(), {inner, 0, outer});
            else
                element.insert(element.end(), {0, inner, outer});
        }
    return element;
}

namespace {

enum class Step { Erode, Dilate };

void step(Step kind, const Mask* source, Mask* target, int applicationType, vorl::Progress* progress, double from,
          double to)
{
    // Type 0 goes to the 3D kernels, for which structuringElement has no list; the plane types
    // pass their nine offsets. `from` and `to` are the part of the progress range this step may
    // report.
    if (applicationType == 0) {
        if (kind == Step::Erode)
            ops::erode(source, target, progress, from, to);
        else
            ops::dilate(source, target, progress, from, to);
    } else if (kind == Step::Erode) {
        ops::erodeWithElement(source, target, structuringElement(applicationType), progress, from, to);
    } else {
        ops::dilateWithElement(source, target, structuringElement(applicationType), progress, from, to);
    }
}

// n steps of one kind from source over [a, b]; two buffers alternate.
MaskPtr iterate(Step kind, const Mask* source, long long n, int applicationType, vorl::Progress* progress,
                double a, double b)
{
    MaskPtr newest(new Mask), spare;
    // Each step gets an equal share: four steps over [0, 0.5] take 0.125 each, the second
    // reporting from 0.125 to 0.25. The division needs n to be at least 1, which runMorphology
    // ensures.
    const double s = (b - a) / double(n);
    // The first step reads `source` directly and later ones read only the buffers, so `source` is
    // never written.
    step(kind, source, newest.get(), applicationType, progress, a, a + s);
    for (long long i = 1; i < n; ++i) {
        if (canceled(progress))
            return nullptr;
        // The second buffer is allocated only when a second step runs; a single step needs just
        // one mask.
        if (!spare)
            spare.reset(new Mask);
        step(kind, newest.get(), spare.get(), applicationType, progress, a + double(i) * s, a + double(i + 1) * s);
        // After the swap `newest` holds the mask just written and `spare` the one before it, which
        // the next step overwrites.
        newest.swap(spare);
    }
    // A cancel during the last step may leave its mask incomplete, so the flag is tested once more
    // before the mask is handed out.
    return canceled(progress) ? nullptr : newest;
}

}  // namespace

namespace {
// Declared ahead because runMorphology calls it, while its definition follows the bit packing
// helpers it builds on.
MaskPtr iterateMajority(const Mask* source, long long n, int applicationType, vorl::Progress* progress);
}  // namespace

MaskPtr runMorphology(MorphOperation op, const Mask* source, long long repeats, int applicationType,
                      vorl::Progress* progress)
{
    if (!source || source->isEmpty() || applicationType < 0 || applicationType > 3)
        return nullptr;
    const long long n = std::max<long long>(1, repeats);
    MaskPtr result;
    switch (op) {
    case MorphOperation::Erode: result = iterate(Step::Erode, source, n, applicationType, progress, 0, 1); break;
    case MorphOperation::Dilate: result = iterate(Step::Dilate, source, n, applicationType, progress, 0, 1); break;
    case MorphOperation::Open:
    case MorphOperation::Close: {
        const Step first = op == MorphOperation::Open ? Step::Erode : Step::Dilate;
        const Step second = op == MorphOperation::Open ? Step::Dilate : Step::Erode;
        // All repeats of the first kind run before any of the second: opening with 3 repeats is
        // three erosions and then three dilations, not three pairs. Each half fills half of the
        // progress range.
        MaskPtr half = iterate(first, source, n, applicationType, progress, 0, 0.5);
        // A null `half` means the first phase was cancelled; `result` then stays null and the test
        // after the switch returns it.
        if (half)
            result = iterate(second, half.get(), n, applicationType, progress, 0.5, 1);
        break;
    }
    case MorphOperation::Median: result = iterateMajority(source, n, applicationType, progress); break;
    case MorphOperation::InnerBorder:
    case MorphOperation::OuterBorder: {
        // With n repeats the border is up to n voxels thick, since the XOR compares the source
        // with the mask after all n steps.
        result = iterate(op == MorphOperation::InnerBorder ? Step::Erode : Step::Dilate, source, n,
                         applicationType, progress, 0, 0.5);
        if (!result)
            break;
        // What the erosion removed or the dilation added: the XOR with the source.
        auto* out = detail::words(result.get());
        const auto* in = detail::words(source);
        const std::size_t* d = source->dimensions();
        // Rounded up so that a partly used last word is included: 100 voxels in 64-bit words give
        // (100 + 63) / 64 = 2 words.
        const std::size_t count = (d[0] * d[1] * d[2] + detail::bitsPerWord - 1) / detail::bitsPerWord;
        if (out && in)
            for (std::size_t i = 0; i < count; ++i)
                out[i] ^= in[i];
        // The steps were given only the range up to 0.5, so the end is reported here, after the
        // XOR.
        if (progress)
            progress->report(1.0);
        break;
    }
    }
    if (!result || canceled(progress))
        return nullptr;
    result->setMinMaxValue(0, 1);
    return result;
}

namespace {

// Each byte value as eight bytes 0 or 1, bit 0 first.
const std::array<std::uint64_t, 256>& byteExpansion()
{
    // Built on the first call and shared afterwards. Value 5 has bits 0 and 2 set and gives
    // 0x10001, which is a 1 in byte 0 and a 1 in byte 2.
    static const std::array<std::uint64_t, 256> table = [] {
        std::array<std::uint64_t, 256> t{};
        for (int v = 0; v < 256; ++v)
            for (int b = 0; b < 8; ++b)
                if (v >> b & 1)
                    t[std::size_t(v)] |= std::uint64_t(1) << (8 * b);
        return t;
    }();
    return table;
}

// Declared ahead for the branch of packNonZero64 that works without SSE2.
inline unsigned packNonZeroBytes(std::uint64_t v);

// Bit k of the result: byte k of p[0..63] is not 0.
inline detail::BitWord packNonZero64(const std::uint8_t* p)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    detail::BitWord word = 0;
    for (int j = 0; j < 4; ++j) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * j));
        // The comparison turns zero bytes into 0xFF, and movemask collects the top bit of each of
        // the 16 bytes, so a 1 here marks a zero byte.
        const unsigned isZero = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
        // The inversion also sets the bits above the low 16; without the mask they would spill
        // into the parts of the word that belong to later groups.
        word |= detail::BitWord(~isZero & 0xFFFFu) << (16 * j);
    }
    return word;
#else
    detail::BitWord word = 0;
    for (int j = 0; j < 8; ++j) {
        std::uint64_t v;
        // Copied rather than read through a cast pointer, because `p` need not be aligned to eight
        // bytes.
        std::memcpy(&v, p + 8 * j, 8);
        word |= detail::BitWord(packNonZeroBytes(v)) << (8 * j);
    }
    return word;
#endif
}

// Bit k of the result: byte k of v is not 0.
inline unsigned packNonZeroBytes(std::uint64_t v)
{
    // Folds each byte onto its bit 0 by OR, and the masks keep bits of the neighbouring byte out.
    // Byte 0x80 becomes 0x88, then 0xAA, then 0xFF, so its bit 0 ends up set.
    v |= (v >> 4) & 0x0F0F0F0F0F0F0F0Full;
    v |= (v >> 2) & 0x3333333333333333ull;
    v |= (v >> 1) & 0x5555555555555555ull;
    v &= 0x0101010101010101ull;
    // The multiplication moves bit 0 of byte k, at position 8k, to position 56 + k. The partial
    // products fall on distinct positions, so no carry disturbs the top byte.
    return unsigned((v * 0x0102040810204080ull) >> 56);
}

// Bits [base, base + n) of `in` as n bytes 0 or 1.
void unpackBits(const detail::BitWord* in, std::size_t base, std::size_t n, std::uint8_t* b)
{
    const auto& expand = byteExpansion();
    std::size_t i = 0;
    // `base` may lie anywhere inside a word, as slices and rows seldom start on a word boundary;
    // extractBits delivers 64 bits from any position.
    for (; i + 64 <= n; i += 64) {
        const detail::BitWord v = detail::extractBits(in, base + i, 64);
        // The copy relies on little-endian order: the lowest byte of the table entry, for the
        // lowest bit, comes first in memory.
        for (int j = 0; j < 8; ++j)
            std::memcpy(b + i + 8 * j, &expand[(v >> (8 * j)) & 0xFF], 8);
    }
    for (; i < n; ++i)
        b[i] = detail::bitAt(in, base + i);
}

// Writes bits [base, base + n) of `out`: set where p[i] is not 0.
void packBits(const std::uint8_t* p, std::size_t n, detail::BitWord* out, std::size_t base)
{
    detail::BitStreamWriter writer(out, base);
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64)
        writer.putWord(packNonZero64(p + i));
    // The rest that fills no whole word is gathered bit by bit and written with its exact length:
    // for n = 100 one full word and then 36 bits.
    if (i < n) {
        detail::BitWord word = 0;
        for (std::size_t k = 0; i + k < n; ++k)
            word |= detail::BitWord(p[i + k] != 0) << k;
        writer.put(word, n - i);
    }
    writer.finish();
}

// One XY slice, whose bits lie in one run of the storage, through the
// filter: unpacked to bytes, smoothed, set where not 0 (the rule of
// filterSlice, without its per-voxel copies). `target` comes clear. Only the
// box round the slice's set voxels is filtered: farther than the kernel
// radius r from them the result is clear. The box grown by 2r is filtered
// as an image of its own; the filter's reflection at its edges then reaches
// no pixel within r of the set voxels, except at the slice's own edges,
// where it is the slice's reflection.
bool smoothXYSlice(const Mask* source, Mask* target, std::size_t z, const vorl::GaussianFilter& filter,
                   cv::Mat& bytes, cv::Mat& blurred)
{
    const std::size_t* d = source->dimensions();
    const std::size_t nx = d[0], ny = d[1], n = nx * ny, base = z * n;
    const detail::BitWord* in = detail::words(source);
    // The rows and columns that hold set voxels: the columns from the OR of
    // all rows, taken a word at a time.
    std::size_t firstRow = ny, lastRow = 0;
    std::vector<detail::BitWord> columns((nx + 63) / 64, 0);
    for (std::size_t y = 0; y < ny; ++y) {
        detail::BitWord any = 0;
        for (std::size_t x = 0, w = 0; x < nx; x += 64, ++w) {
            // The read stops at the end of the row, or voxels of the next row would count as
            // columns of this one. With nx = 100 the second read takes 36 bits.
            const detail::BitWord v = detail::extractBits(in, base + y * nx + x, std::min<std::size_t>(64, nx - x));
            columns[w] |= v;
            any |= v;
        }
        if (any) {
            firstRow = std::min(firstRow, y);
            lastRow = y;
        }
    }
    // `firstRow` still has its start value ny, which no row can have, so no set voxel was found.
    if (firstRow == ny)
        return true;  // an empty slice stays clear
    std::size_t firstColumn = nx, lastColumn = 0;
    for (std::size_t w = 0; w < columns.size(); ++w)
        if (columns[w]) {
            // The zero test above is required, as both bit counts are undefined for 0. If word 1
            // has bits 3 to 10 set, the first column is 64 + 3 = 67 and the last is 64 + 63 - 53 =
            // 74.
            firstColumn = std::min(firstColumn, 64 * w + std::size_t(__builtin_ctzll(columns[w])));
            lastColumn = 64 * w + 63 - std::size_t(__builtin_clzll(columns[w]));
        }
    const std::size_t r = std::size_t(filter.kernelSize() / 2);
    auto grown = [](std::size_t lo, std::size_t hi, std::size_t by, std::size_t size) {
        // Comparing before subtracting keeps the unsigned difference from wrapping. Range 3 to 10
        // grown by 8 in a size of 100 becomes 0 to 18.
        return std::make_pair(lo > by ? lo - by : 0, std::min(size - 1, hi + by));
    };
    const auto rows = grown(firstRow, lastRow, 2 * r, ny), cols = grown(firstColumn, lastColumn, 2 * r, nx);
    const auto outRows = grown(firstRow, lastRow, r, ny), outCols = grown(firstColumn, lastColumn, r, nx);
    const std::size_t width = cols.second - cols.first + 1;
    // `create` keeps the existing buffer when size and type are unchanged, which is why the caller
    // passes the same two matrices for all slices of a pass.
    bytes.create(int(rows.second - rows.first + 1), int(width), CV_8U);
    for (std::size_t y = rows.first; y <= rows.second; ++y)
        unpackBits(in, base + y * nx + cols.first, width, bytes.ptr<std::uint8_t>(int(y - rows.first)));
    if (!filter.apply(bytes, blurred))
        return false;
    detail::BitWord* out = detail::words(target);
    // Only the box grown by r is written back, hence the column offset into the blurred box. Set
    // columns 50 to 60 with r = 2 are filtered over 46 to 64 and written over 48 to 62, which is
    // 15 voxels from offset 2.
    for (std::size_t y = outRows.first; y <= outRows.second; ++y)
        packBits(blurred.ptr<std::uint8_t>(int(y - rows.first)) + (outCols.first - cols.first),
                 outCols.second - outCols.first + 1, out, base + y * nx + outCols.first);
    return true;
}

// One majority step: a voxel is set when more than half of the voxels of
// its 3x3x3 block (3D) or 3x3 square in the plane are set, voxels outside
// the volume counting as clear. Slice by slice in z over a rolling window
// of unpacked slices. False when cancelled.
bool majorityStep(const Mask* source, Mask* target, int applicationType, vorl::Progress* progress, double from,
                  double to)
{
    const std::size_t* d = source->dimensions();
    const std::size_t nx = d[0], ny = d[1], nz = d[2], n = nx * ny;
    // The axes the neighbourhood spans: 3D all; XY x, y; ZX x, z; YZ y, z.
    const bool alongX = applicationType != 3, alongY = applicationType != 2, alongZ = applicationType != 1;
    // 13 is half of 27 rounded down and 4 half of 9, so 14 set voxels of a block or 5 of a square
    // are enough.
    const int half = applicationType == 0 ? 13 : 4;  // set when the count exceeds it
    // `target` may be a recycled mask holding an older result. That does no harm, because the loop
    // writes all n bits of each slice.
    target->setDimensions(d);
    target->worldEmbedding = source->worldEmbedding;
    const detail::BitWord* in = detail::words(source);
    detail::BitWord* out = detail::words(target);
    if (!in || !out)
        return false;
    std::vector<std::uint8_t> window(3 * n, 0), sum(n), rows(n);
    // Slice k lives in place k mod 3, so loading slice z + 1 overwrites slice z - 2, which is no
    // longer needed.
    auto slice = [&](std::size_t k) { return window.data() + (k % 3) * n; };
    unpackBits(in, 0, n, slice(0));
    for (std::size_t z = 0; z < nz; ++z) {
        if (canceled(progress))
            return false;
        if (z + 1 < nz)
            unpackBits(in, (z + 1) * n, n, slice(z + 1));
        else
            std::fill_n(slice(z + 1), n, std::uint8_t(0));
        const std::uint8_t* mid = slice(z);
        if (alongZ) {
            // z + 2 and z - 1 share a place in the window, and adding avoids an unsigned
            // underflow.
            const std::uint8_t* below = z > 0 ? slice(z + 2) : nullptr;  // (z - 1) mod 3
            const std::uint8_t* above = slice(z + 1);
            // The neighbourhood count is built axis by axis, at most 3 after z, 9 after y and 27
            // after x, so a byte holds the sums.
            for (std::size_t i = 0; i < n; ++i)
                sum[i] = std::uint8_t(mid[i] + above[i] + (below ? below[i] : 0));
        } else {
            std::copy_n(mid, n, sum.data());
        }
        if (alongY) {
            for (std::size_t y = 0; y < ny; ++y) {
                const std::uint8_t* c = sum.data() + y * nx;
                const std::uint8_t* up = y > 0 ? c - nx : nullptr;
                const std::uint8_t* down = y + 1 < ny ? c + nx : nullptr;
                std::uint8_t* r = rows.data() + y * nx;
                for (std::size_t x = 0; x < nx; ++x)
                    r[x] = std::uint8_t(c[x] + (up ? up[x] : 0) + (down ? down[x] : 0));
            }
        } else {
            // Without a y pass the z sums already are the row sums. Swapping the buffers avoids a
            // copy, and the old content of `rows` is overwritten below.
            rows.swap(sum);
        }
        // The x sums, compared with the half, into `sum` as the slice's bytes.
        for (std::size_t y = 0; y < ny; ++y) {
            const std::uint8_t* r = rows.data() + y * nx;
            std::uint8_t* o = sum.data() + y * nx;
            for (std::size_t x = 0; x < nx; ++x) {
                // The sums are read from `rows` and the votes go to `sum`: writing in place would
                // destroy r[x - 1] before its right neighbour has used it.
                int count = r[x];
                if (alongX)
                    count += (x > 0 ? r[x - 1] : 0) + (x + 1 < nx ? r[x + 1] : 0);
                o[x] = count > half;
            }
        }
        packBits(sum.data(), n, out, z * n);
        if (progress)
            progress->report(from + (to - from) * double(z + 1) / double(nz));
    }
    return true;
}

// n majority steps. Repeated majority votes end in a fixed mask or in two
// masks taking turns, so once a step gives the mask of one or two steps
// before, the result of the remaining steps is known without running them.
MaskPtr iterateMajority(const Mask* source, long long n, int applicationType, vorl::Progress* progress)
{
    const std::size_t* d = source->dimensions();
    const std::size_t voxels = d[0] * d[1] * d[2], whole = voxels / detail::bitsPerWord,
                      rest = voxels % detail::bitsPerWord;
    auto same = [&](const Mask* a, const Mask* b) {
        const detail::BitWord* u = detail::words(a);
        const detail::BitWord* v = detail::words(b);
        if (!u || !v || !std::equal(u, u + whole, v))
            return false;
        // The last word may have bits beyond the final voxel. They are masked out, as a difference
        // there would hide that two masks are equal.
        return rest == 0 || ((u[whole] ^ v[whole]) & detail::lowBits(rest)) == 0;
    };
    MaskPtr last, beforeLast, spare;  // the results of the latest two steps
    for (long long i = 0; i < n; ++i) {
        MaskPtr next = spare ? std::move(spare) : MaskPtr(new Mask);
        const Mask* input = last ? last.get() : source;
        const double s = 1.0 / double(n);
        if (!majorityStep(input, next.get(), applicationType, progress, double(i) * s, double(i + 1) * s))
            return nullptr;
        // The step changed nothing, so the remaining steps would not change anything either.
        if (same(next.get(), input))
            return next;
        // The masks now alternate and n - 1 - i steps remain. An even number ends on `next`, an
        // odd one on `last`: with n = 10 and i = 4 five steps remain, so the result is `last`.
        if (beforeLast && same(next.get(), beforeLast.get()))
            return (n - 1 - i) % 2 == 0 ? next : last;
        // The oldest result becomes the next step's buffer. The order matters: each pointer has to
        // be passed on before it is overwritten.
        spare = std::move(beforeLast);
        beforeLast = std::move(last);
        last = std::move(next);
    }
    return last;
}

}  // namespace

MaskPtr smoothMask(const Mask* source, int kernelSize, int plane, const std::atomic<bool>& cancel,
                   const std::function<void(int)>& percent)
{
    if (!source || source->isEmpty() || plane < 0 || plane > 3)
        return nullptr;
    // The kernel needs a centre voxel, so its size is made odd: 0 and 1 give 1, 2 and 3 give 3, 4
    // gives 3 and 6 gives 5.
    int k = std::max(1, kernelSize);
    if (k % 2 == 0)
        k = k < 4 ? k + 1 : k - 1;
    vorl::GaussianFilter filter;
    filter.setKernelSize(k);
    const std::size_t* d = source->dimensions();
    const std::vector<int> planes = plane == 3 ? std::vector<int>{0, 1, 2} : std::vector<int>{plane};
    // Counts the slices of all passes, so that `percent` rises steadily across them. For 10x20x30
    // and plane 3 the total is 60, and the first z slice reports (30 + 0 + 1) * 100 / 60 = 51.
    std::size_t total = 0;
    for (int p : planes)
        total += d[p];
    std::size_t done = 0;
    // The const is cast away only so that the first pass can treat the source like a pass result.
    // `current` is read but not written until a new mask has replaced it.
    MaskPtr current = MaskPtr::share(const_cast<Mask*>(source));
    for (int p : planes) {
        // Each pass reads the previous pass's result, so the directions add up.
        MaskPtr next = maskOnGridOf(current.get());
        if (!next)
            return nullptr;
        cv::Mat bytes, blurred;
        for (std::size_t j = 0; j < d[p]; ++j) {
            if (cancel.load())
                return nullptr;
            // Only slices normal to z are one contiguous run of bits, which the faster path
            // requires; the other two directions go through filterSlice.
            const bool filtered = p == 2 ? smoothXYSlice(current.get(), next.get(), j, filter, bytes, blurred)
                                         : ops::filterSlice(current.get(), next.get(), filter, int(j), p);
            if (!filtered)
                return nullptr;
            if (percent)
                percent(int((done + j + 1) * 100 / total));
        }
        done += d[p];
        current = std::move(next);
    }
    if (cancel.load())
        return nullptr;
    // At least one pass has run by now, so this writes to a new mask and not to the caller's
    // source.
    current->setMinMaxValue(0, 1);
    return current;
}

MaskPtr runLogicalOperation(LogicalOperation op, const vorl::ImageDataset* first, const vorl::ImageDataset* second,
                            const vorl::ImageDataset* input, vorl::Progress* progress, std::string& error)
{
    error.clear();
    if (!input || input->isEmpty())
        return nullptr;
    MaskPtr result(new Mask);
    try {
        switch (op) {
        case LogicalOperation::Empty: {
            // The empty result is a single voxel, not a clear mask of the full volume, and it sits
            // on the middle voxel of the input: (50, 25, 10) for 100x50x21.
            const std::size_t one[3] = {1, 1, 1};
            result->setDimensions(one);
            result->worldEmbedding = input->worldEmbedding;
            const std::size_t* s = input->dimensions();
            const vorl::DatasetCoordinates centre(int(s[0] / 2), int(s[1] / 2), int(s[2] / 2), 0, 0);
            result->worldEmbedding.setDatasetOrigin(input->worldEmbedding.voxelToWorld(centre));
            result->setMinMaxValue(0, 1);
            break;
        }
        case LogicalOperation::Fill:
            result = maskOnGridOf(input);
            if (!result)
                return nullptr;
            ops::fillWithByte(result.get(), 1);
            result->setMinMaxValue(0, 1);
            break;
        case LogicalOperation::Not:
            if (!first)
                return nullptr;
            ops::maskNot(first, input, result.get(), progress, 0, 1);
            break;
        case LogicalOperation::Or:
        case LogicalOperation::And:
        case LogicalOperation::Difference:
            if (!first || !second)
                return nullptr;
            if (op == LogicalOperation::Or)
                ops::maskOr(first, second, result.get(), progress, 0, 1);
            else if (op == LogicalOperation::And)
                ops::maskAnd(first, second, result.get(), progress, 0, 1);
            else
                ops::maskDifference(first, second, result.get(), progress, 0, 1);
            break;
        }
    } catch (const std::invalid_argument& e) {
        // The mask operations report unsuitable inputs by exception; the text is passed on to the
        // caller, and `error` stays empty on a cancel.
        error = e.what();
        return nullptr;
    } catch (const std::bad_alloc&) {
        error = "Not enough memory for the result mask.";
        return nullptr;
    }
    if (canceled(progress))
        return nullptr;
    return result;
}

}  // namespace segtools
