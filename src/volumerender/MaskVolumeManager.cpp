/*
 * Colours a volume by its masks, writing one RGBA voxel for each source voxel. compute prepares
 * the dataset's colours, turns each visible mask that can be placed into a Layer, and then works
 * slice by slice on several threads. In a slice, paintLayerSlice adds the masks to the
 * Accumulators, addDatasetColour adds the dataset's own colour, and a last pass divides the sums
 * by their weight. Masks must go first, because their weight decides whether the dataset's colour
 * is used at all. Apart from an error message, the throughput is changed only after the slices are
 * finished and no cancel has come in.
 */
#include "volumerender/MaskVolumeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include <QCoreApplication>
#include <vtkColorTransferFunction.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>

#include "core/ParallelFor.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "volumerender/MaskPlacement.h"
#include "vtkAddons/VolumeTransferFunction.h"
#include "vtkAddons/vtkKrvTransferFunctions.h"

namespace krv {

namespace {

// One mask ready for painting. The pointer is borrowed from the input's mask list, which has to
// outlive it. The colour is already scaled by the layer's alpha fraction, so a channel is never
// larger than alpha.
struct Layer {
    const vorl::ImageDataset* mask = nullptr;
    std::int64_t offset[3] = {0, 0, 0};
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    // Amount added to a voxel's opacity for each layer that covers it; kept apart from alpha,
    // which only weights the colours.
    int opacityStep = 0;
};

struct Rgba16 {
    std::uint16_t r = 0, g = 0, b = 0, a = 0;
};

// Colour of one value through the functions: weights a*a*channel/255 and a.
Rgba16 colourOf(vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity, double v)
{
    Rgba16 e;
    // Voxels that are NaN or infinite stay fully transparent.
    if (!std::isfinite(v))
        return e;
    double rgb[3] = {0, 0, 0};
    color->GetColor(v, rgb);
    double o = opacity->GetValue(v) * 255.0;
    // Written as a negation so that a NaN opacity is caught along with zero and negative ones.
    if (!(o > 0))
        return e;
    const int a = static_cast<int>(std::min(o, 255.0));
    // The final division by the weight a removes one of the two factors, leaving the colour dimmed
    // by its opacity: for a = 128 and a channel of 1.0 this stores 16384 / 255 = 64, which later
    // becomes 64 * 255 / 128 = 127.
    const int w = a * a;
    auto channel = [w](double c) {
        // clamp lets NaN through, and casting NaN to an integer is undefined, so it is replaced by
        // 0 first.
        c = std::clamp(std::isfinite(c) ? c : 0.0, 0.0, 1.0);
        return static_cast<std::uint16_t>(static_cast<int>(w * c / 255.0));
    };
    e.r = channel(rgb[0]);
    e.g = channel(rgb[1]);
    e.b = channel(rgb[2]);
    e.a = static_cast<std::uint16_t>(a);
    return e;
}

bool volumeStopped(const std::atomic<bool>& cancelled)
{
    return cancelled.load(std::memory_order_relaxed);
}

// Whether voxel i of a mask of type M (read through its bit twin) is set.
template <typename M>
struct MaskReader {
    // Untyped, so M has to match the type the buffer really holds; for bool that means packed
    // words, not single elements.
    const void* data;
    bool operator()(std::size_t i) const
    {
        if constexpr (std::is_same<M, bool>::value) {
            const auto* w = static_cast<const vorl::detail::BitWord*>(data);
            return (w[i / vorl::detail::bitsPerWord] >> (i % vorl::detail::bitsPerWord)) & 1u;
        } else {
            return static_cast<const M*>(data)[i] != M(0);
        }
    }
};

// Start of the voxel storage, or null for an unknown type or a dataset without blocks. For bool it
// points to packed words, which is why such data is read through MaskReader.
const void* voxelData(const vorl::ImageDataset* d)
{
    return ImageDatasetOps::dispatchVoxelType(d->type_id(), static_cast<const void*>(nullptr), [&](auto tag) {
        using T = typename decltype(tag)::type;
        const auto* typed = static_cast<const vorl::TImageDataset<T, 3>*>(d);
        if (typed->blocks.empty())
            return static_cast<const void*>(nullptr);
        if constexpr (std::is_same<T, bool>::value)
            return static_cast<const void*>(vorl::detail::bitWords(typed->blocks[0].voxels));
        else
            return static_cast<const void*>(typed->blocks[0].voxels.data());
    });
}

// Running sums for a single slice. Each part owns one and reuses it, so clear has to run before
// every slice. A slice of 512 x 512 takes 9 bytes per pixel, about 2.4 MB for each part.
struct Accumulators {
    std::vector<std::uint16_t> r, g, b, weight;
    std::vector<std::uint8_t> opacity;
    explicit Accumulators(std::size_t n) : r(n), g(n), b(n), weight(n), opacity(n) {}
    void clear()
    {
        std::fill(r.begin(), r.end(), 0);
        std::fill(g.begin(), g.end(), 0);
        std::fill(b.begin(), b.end(), 0);
        std::fill(weight.begin(), weight.end(), 0);
        std::fill(opacity.begin(), opacity.end(), 0);
    }
};

// Adds one layer's share of target slice z. Mask coordinates are target coordinates minus the
// layer's offset, and slices or rows outside the mask are left untouched.
void paintLayerSlice(const Layer& layer, std::int64_t z, const std::size_t* dims, Accumulators& acc)
{
    const std::size_t* md = layer.mask->dimensions();
    const std::int64_t mz = z - layer.offset[2];
    if (mz < 0 || mz >= static_cast<std::int64_t>(md[2]))
        return;
    const void* data = voxelData(layer.mask);
    if (!data)
        return;
    const std::int64_t x0 = std::max<std::int64_t>(0, -layer.offset[0]);
    // For a mask 8 wide at offset 4 in a volume 10 wide, x runs from 0 to 5 and lands on target
    // columns 4 to 9.
    const std::int64_t x1 = std::min<std::int64_t>(md[0], static_cast<std::int64_t>(dims[0]) - layer.offset[0]);
    const std::int64_t y0 = std::max<std::int64_t>(0, -layer.offset[1]);
    const std::int64_t y1 = std::min<std::int64_t>(md[1], static_cast<std::int64_t>(dims[1]) - layer.offset[1]);
    if (x1 <= x0 || y1 <= y0)
        return;
    ImageDatasetOps::dispatchVoxelType(layer.mask->type_id(), false, [&](auto tag) {
        using M = ImageDatasetOps::BitTwin<typename decltype(tag)::type>;
        const MaskReader<M> read{data};
        for (std::int64_t y = y0; y < y1; ++y) {
            const std::size_t maskRow = (static_cast<std::size_t>(mz) * md[1] + static_cast<std::size_t>(y)) * md[0];
            const std::size_t slot = static_cast<std::size_t>(y + layer.offset[1]) * dims[0];
            for (std::int64_t x = x0; x < x1; ++x) {
                if (!read(maskRow + static_cast<std::size_t>(x)))
                    continue;
                const std::size_t i = slot + static_cast<std::size_t>(x + layer.offset[0]);
                // Keeps the 16-bit sums from wrapping: 257 opaque layers reach exactly 65535 and a
                // further one adds no colour. As no channel exceeds alpha, testing the weight
                // covers the colour sums too.
                if (acc.weight[i] + layer.alpha <= 65535) {
                    acc.r[i] = static_cast<std::uint16_t>(acc.r[i] + layer.red);
                    acc.g[i] = static_cast<std::uint16_t>(acc.g[i] + layer.green);
                    acc.b[i] = static_cast<std::uint16_t>(acc.b[i] + layer.blue);
                    acc.weight[i] = static_cast<std::uint16_t>(acc.weight[i] + layer.alpha);
                }
                // The sum is formed as an int and capped before it is narrowed, so it saturates at
                // 255 and cannot wrap round.
                if (acc.opacity[i] < 255)
                    acc.opacity[i] = static_cast<std::uint8_t>(std::min(acc.opacity[i] + layer.opacityStep, 255));
            }
        }
        return true;
    });
}

// Dataset opacity as faint context: halved, so that it never reaches the
// full opacity that the render module keeps for opaque masks.
Rgba16 faint(Rgba16 e)
{
    // The channels are weighted by a: halved with it, the colour stays.
    e.r = static_cast<std::uint16_t>(e.r / 2);
    e.g = static_cast<std::uint16_t>(e.g / 2);
    e.b = static_cast<std::uint16_t>(e.b / 2);
    e.a = static_cast<std::uint16_t>(e.a / 2);
    return e;
}

// Adds the dataset's colour to one pixel. Without `blend` it is used only where no mask has left
// any weight.
void addDatasetColour(Accumulators& acc, std::size_t i, Rgba16 e, bool blend, bool context)
{
    if (!blend && acc.weight[i] != 0)
        return;
    if (context)
        e = faint(e);
    if (acc.weight[i] + e.a <= 65535) {
        acc.r[i] = static_cast<std::uint16_t>(acc.r[i] + e.r);
        acc.g[i] = static_cast<std::uint16_t>(acc.g[i] + e.g);
        acc.b[i] = static_cast<std::uint16_t>(acc.b[i] + e.b);
        acc.weight[i] = static_cast<std::uint16_t>(acc.weight[i] + e.a);
    }
    // Only a fully opaque dataset colour may bring a pixel to 255; partial sums stop at 254, so a
    // mask's 64 plus 200 gives 254. A pixel that a mask has already made opaque stays at 255.
    if (e.a == 255)
        acc.opacity[i] = 255;
    else if (acc.opacity[i] < 255)
        acc.opacity[i] = static_cast<std::uint8_t>(std::min(acc.opacity[i] + e.a, 254));
}

// Limits tables to integers of 8 and 16 bits, at most 65536 entries. Bool is left out because its
// voxels are packed bits and are read another way.
template <typename T>
constexpr bool hasTable()
{
    return std::is_integral<T>::value && !std::is_same<T, bool>::value && sizeof(T) <= 2;
}

// Moves signed values up so that the lowest gets index 0: for 8-bit signed voxels -128 maps to 0
// and 127 to 255.
template <typename T>
std::size_t tableIndex(T v)
{
    if constexpr (std::is_signed<T>::value)
        return static_cast<std::size_t>(static_cast<long>(v) - static_cast<long>(std::numeric_limits<T>::lowest()));
    else
        return static_cast<std::size_t>(v);
}

}  // namespace

MaskVolumeManager::MaskVolumeManager(QObject* parent) : AbstractVolumeManager(parent)
{
    // New returns an object that already carries one reference; Take adopts it without adding a
    // second, which would leak.
    transferFunction = vtkSmartPointer<VolumeTransferFunction>::Take(VolumeTransferFunction::New());
    transferFunction->setKind(0);
    transferFunction->setKindParameter(0);
    // The output's fourth byte is turned straight into opacity, 0 to 255 becoming 0 to 1.
    transferFunction->scalarOpacity()->AddPoint(0, 0);
    transferFunction->scalarOpacity()->AddPoint(255, 1);
    transferFunction->colorTransferFunction()->AddRGBPoint(0, 1, 1, 1);
    transferFunction->colorTransferFunction()->AddRGBPoint(255, 1, 1, 1);
    transferFunction->setAmbient(1);
    transferFunction->setDiffuse(0.7);
    transferFunction->setSpecular(0.5);
    transferFunction->setSpecularPower(10);
    transferFunction->setInterpolationLinear();
    // Makes VTK treat the four components as one colour with opacity instead of as four separate
    // channels.
    transferFunction->setIndependentComponents(false);
}

MaskVolumeManager::~MaskVolumeManager() = default;

// An early return leaves the volume as the previous stage set it, so rendering goes on without
// mask colours.
void MaskVolumeManager::compute(const Input& input, Throughput& throughput)
{
    if (!input.maskVolumeEnabled || !throughput.source || isCancelled())
        return;
    const vorl::ImageDataset* source = throughput.source.get();
    const std::size_t* dims = source->dimensions();
    const void* sourceData = voxelData(source);
    // A volume that has voxels but no readable buffer, for example of an unknown type, cannot be
    // coloured.
    if (!sourceData && !source->isEmpty())
        return;

    vorl::DatasetPtr<vorl::TImageDataset<std::uint32_t, 3>> output;
    try {
        // Takes the same path as a real allocation failure.
        if (refuseOutput)
            throw std::bad_alloc();
        output = vorl::makeDataset<vorl::TImageDataset<std::uint32_t, 3>>();
        output->setDimensionsForOverwrite(dims);
    } catch (const std::bad_alloc&) {
        throughput.message = QCoreApplication::translate(
            "krv::MaskVolumeManager", "Not enough memory to colour the volume by its masks; it is shown without them.");
        return;
    }
    output->rgba = true;
    output->worldEmbedding = source->worldEmbedding;

    VolumeTransferFunction* tf = input.transferFunction;
    const bool include = input.includeDataset && tf;
    std::array<std::array<double, 2>, 4> ranges{};

    // The dataset's colours: a table for 8- and 16-bit voxels, otherwise the
    // functions per voxel on private copies (VTK's functions are not meant
    // for concurrent evaluation).
    std::vector<Rgba16> table;
    const int type = source->type_id();
    const bool tabled = include && ImageDatasetOps::dispatchVoxelType(type, false, [](auto tag) {
                            return hasTable<typename decltype(tag)::type>();
                        });
    if (tabled) {
        ImageDatasetOps::visitVoxelType(type, [&](auto tag) {
            using T = typename decltype(tag)::type;
            if constexpr (hasTable<T>()) {
                // 256 entries for 8-bit and 65536 for 16-bit voxels, all transparent black until
                // they are filled.
                table.resize(std::size_t(1) << (8 * sizeof(T)));
                const double lo = static_cast<double>(std::numeric_limits<T>::lowest());
                const double hi = static_cast<double>(std::numeric_limits<T>::max());
                // Only values in the input dataset's range are worked out. A source value outside
                // it, such as a background set by clipping, keeps its zero entry and is
                // transparent.
                double mn = input.dataset ? input.dataset->getMinValue() : lo;
                double mx = input.dataset ? input.dataset->getMaxValue() : hi;
                // If the dataset's range is unusable, the type's full range is tabled instead.
                if (!std::isfinite(mn) || !std::isfinite(mx) || mn > mx) {
                    mn = lo;
                    mx = hi;
                }
                // Rounds inwards to whole values and clamps to the type, so the cast to T in the
                // loop cannot overflow.
                const long from = static_cast<long>(std::clamp(std::ceil(mn), lo, hi));
                const long to = static_cast<long>(std::clamp(std::floor(mx), lo, hi));
                for (long v = from; v <= to; ++v)
                    table[tableIndex(static_cast<T>(v))] =
                        colourOf(tf->colorTransferFunction(), tf->scalarOpacity(), static_cast<double>(v));
            }
        });
    }

    std::vector<Layer> layers;
    for (const MaskEntry& entry : input.masks) {
        if (!entry.visible || !entry.mask || entry.mask->isEmpty())
            continue;
        // The offset is found against the source volume, whose grid the output shares.
        const MaskPlacement p = placeMask(entry.mask.get(), source);
        if (!p.placed)
            continue;
        Layer l;
        l.mask = entry.mask.get();
        std::copy(p.offset, p.offset + 3, l.offset);
        const QColor c = entry.color.isValid() ? entry.color : QColor(255, 255, 255);
        int num = 1, den = 1;
        // The two transparency levels scale colour and alpha alike, to a third or two thirds. Full
        // red at level 1 is stored as red 85 and alpha 85; on its own it comes out as 85 * 255 /
        // 85 = 255, so it keeps its full colour and only the opacity drops, to 32.
        if (entry.transparency == 1) {
            den = 3;
            l.alpha = 85;
            l.opacityStep = 32;
        } else if (entry.transparency == 2) {
            num = 2;
            den = 3;
            l.alpha = 170;
            l.opacityStep = 64;
        } else {
            l.alpha = 255;
            l.opacityStep = 255;
        }
        l.red = static_cast<std::uint8_t>(c.red() * num / den);
        l.green = static_cast<std::uint8_t>(c.green() * num / den);
        l.blue = static_cast<std::uint8_t>(c.blue() * num / den);
        // Only the upper bounds are tracked; the lower ones stay at 0.
        ranges[0][1] = std::max<double>(ranges[0][1], l.red);
        ranges[1][1] = std::max<double>(ranges[1][1], l.green);
        ranges[2][1] = std::max<double>(ranges[2][1], l.blue);
        ranges[3][1] = std::max<double>(ranges[3][1], l.alpha);
        layers.push_back(l);
    }
    const bool hasMasks = !layers.empty();
    // The dataset is faded only when at least one mask is really drawn; otherwise the picture
    // would go dim with nothing to stand out from it.
    const bool context = input.datasetAsContext && hasMasks && include;

    const unsigned parts = static_cast<unsigned>(std::max(1, input.threads));
    const std::size_t sliceSize = dims[0] * dims[1];
    const std::size_t slices = source->isEmpty() ? 0 : dims[2];
    std::vector<vtkSmartPointer<vtkColorTransferFunction>> colours(parts);
    std::vector<vtkSmartPointer<vtkPiecewiseFunction>> opacities(parts);
    if (include && !tabled) {
        // Each part evaluates only the pair of functions at its own index, so no two threads share
        // one.
        for (unsigned k = 0; k < parts; ++k) {
            colours[k] = vtkSmartPointer<vtkKrvColorTransferFunction>::New();
            colours[k]->DeepCopy(tf->colorTransferFunction());
            opacities[k] = vtkSmartPointer<vtkKrvPiecewiseFunction>::New();
            opacities[k]->DeepCopy(tf->scalarOpacity());
        }
    }
    // The 32-bit voxels are written as single bytes, which fixes the order red, green, blue,
    // opacity in memory whatever the machine's byte order.
    auto* out = reinterpret_cast<std::uint8_t*>(output->blocks.empty() ? nullptr : output->blocks[0].voxels.data());
    const bool blend = input.blendDatasetWithMasks;

    vorl::parallelPieces(parts, parts, [&](std::size_t part) {
        Accumulators acc(sliceSize);
        // Slices are dealt out in turn, and each part writes only to its own, so the output needs
        // no lock.
        for (std::size_t z = part; z < slices; z += parts) {
            if (volumeStopped(cancelled))
                return;
            acc.clear();
            for (const Layer& layer : layers)
                paintLayerSlice(layer, static_cast<std::int64_t>(z), dims, acc);
            if (volumeStopped(cancelled))
                return;
            if (include) {
                ImageDatasetOps::visitVoxelType(type, [&](auto tag) {
                    using T = typename decltype(tag)::type;
                    const std::size_t base = z * sliceSize;
                    for (std::size_t i = 0; i < sliceSize; ++i) {
                        // Colouring through VTK's functions is slow: a cancel
                        // is noticed within the slice too.
                        if (i % 1024 == 0 && volumeStopped(cancelled))
                            return;
                        // addDatasetColour would refuse this pixel as well; testing here saves the
                        // costly colour evaluation.
                        if (!blend && acc.weight[i] != 0)
                            continue;
                        if constexpr (std::is_same<T, bool>::value) {
                            const bool v = MaskReader<bool>{sourceData}(base + i);
                            addDatasetColour(acc, i, colourOf(colours[part], opacities[part], v ? 1.0 : 0.0), blend, context);
                        } else if constexpr (hasTable<T>()) {
                            const T v = static_cast<const T*>(sourceData)[base + i];
                            addDatasetColour(acc, i, table[tableIndex(v)], blend, context);
                        } else {
                            const T v = static_cast<const T*>(sourceData)[base + i];
                            addDatasetColour(acc, i,
                                             colourOf(colours[part], opacities[part], static_cast<double>(v)), blend, context);
                        }
                    }
                });
            }
            // The return inside the visitor leaves only the visitor, so the flag is tested again
            // before a half-coloured slice is written.
            if (volumeStopped(cancelled))
                return;
            std::uint8_t* o = out + z * sliceSize * 4;
            for (std::size_t i = 0; i < sliceSize; ++i, o += 4) {
                const unsigned w = acc.weight[i];
                // Nothing coloured this pixel: it becomes transparent, and the division by zero is
                // avoided.
                if (w == 0) {
                    o[0] = o[1] = o[2] = o[3] = 0;
                } else {
                    // Weighted average of what was added. Opaque red over a one-third green layer
                    // has weight 255 + 85 = 340, giving red 255 * 255 / 340 = 191 and green 85 *
                    // 255 / 340 = 63. Since no sum exceeds the weight, the result fits a byte.
                    o[0] = static_cast<std::uint8_t>(acc.r[i] * 255u / w);
                    o[1] = static_cast<std::uint8_t>(acc.g[i] * 255u / w);
                    o[2] = static_cast<std::uint8_t>(acc.b[i] * 255u / w);
                    o[3] = acc.opacity[i];
                }
            }
        }
    });
    // Parts may have left slices unwritten after a cancel, so the output is dropped here instead
    // of being published.
    if (isCancelled())
        return;

    throughput.current = vorl::ImageDatasetPtr(output.release());
    throughput.transferFunction = transferFunction;
    throughput.componentRanges = ranges;
    // When only the dataset's colours were drawn, the ranges collected from the layers say nothing
    // about the output and are marked as not valid.
    throughput.rangesValid = hasMasks || !include;
    throughput.faintDataset = context;
    if (throughput.rangesValid && include) {
        // Raises the upper bounds by the dataset's colour and opacity, sampled at the source's
        // lowest and highest values and scaled from 0..1 to 0..255.
        const double mn = source->getMinValue();
        const double mx = source->getMaxValue();
        for (double v : {mn, mx}) {
            if (!std::isfinite(v))
                continue;
            double rgb[3];
            tf->colorTransferFunction()->GetColor(v, rgb);
            for (int c = 0; c < 3; ++c)
                throughput.componentRanges[c][1] = std::max(throughput.componentRanges[c][1], rgb[c] * 255);
            throughput.componentRanges[3][1] =
                std::max(throughput.componentRanges[3][1], tf->scalarOpacity()->GetValue(v) * 255);
        }
    }
}

}  // namespace krv

#include "moc_MaskVolumeManager.cpp"
