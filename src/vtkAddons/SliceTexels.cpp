/*
 * Turns one axis-aligned slice of an image into grey or RGBA texels. The fill functions check the
 * layout and pick a kernel for the voxel type; the kernel gets a start pointer and strides from
 * sliceWalk and maps each voxel in walkSlice. Voxel types of up to two bytes go through a table
 * over all their values, built once per fill, and the others are mapped one by one. A colour table
 * must be finished after its last insert and before it is used.
 */
#include "vtkAddons/SliceTexels.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include <vtkImageData.h>
#include <vtkType.h>

namespace krv {

void SliceColourTable::clear()
{
    entries.clear();
    dense.clear();
    denseFirst = 0;
}

void SliceColourTable::insert(int key, std::uint32_t rgba)
{
    entries.insert(key, rgba);
}

// Keys 3 and 10 give a dense table of 8 entries starting at 3, with 0 in the gaps. Once dense is
// filled, lookups no longer consult the hash, so a key inserted later stays unseen until this runs
// again. The span is computed in long long because the distance between two int keys can overflow
// an int.
void SliceColourTable::finish()
{
    dense.clear();
    denseFirst = 0;
    if (entries.isEmpty())
        return;
    long long lo = std::numeric_limits<long long>::max();
    long long hi = std::numeric_limits<long long>::min();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        lo = std::min<long long>(lo, it.key());
        hi = std::max<long long>(hi, it.key());
    }
    if (hi - lo + 1 > denseSpanLimit)
        return;
    denseFirst = lo;
    dense.assign(std::size_t(hi - lo + 1), 0u);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        dense[std::size_t(it.key() - lo)] = it.value();
}

std::uint32_t SliceColourTable::lookupKey(long long key) const
{
    if (!dense.empty()) {
        const long long i = key - denseFirst;
        return i >= 0 && i < (long long)dense.size() ? dense[std::size_t(i)] : 0u;
    }
    // Without this test the cast to int could wrap a large label onto an existing key: 4294967299
    // would become 3.
    if (key < std::numeric_limits<int>::min() || key > std::numeric_limits<int>::max())
        return 0u;
    return entries.value(int(key), 0u);
}

// The bounds are open and one beyond the int range, so -2147483648.5 still truncates to the
// smallest int. NaN fails the comparison and never reaches the cast.
std::uint32_t SliceColourTable::lookup(double value) const
{
    // Truncation toward zero; anything that is no int has no colour.
    if (!(value > double(std::numeric_limits<int>::min()) - 1.0 &&
          value < double(std::numeric_limits<int>::max()) + 1.0))
        return 0u;
    return lookupKey((long long)value);
}

unsigned char greyTexel(double value, double low, double high)
{
    if (!(high - low > 0.0))
        return 0;
    // With low 0 and high 200, the value 50 gives 63.75 and so 63.
    const double t = (value - low) * (255.0 / (high - low));
    if (!(t > 0.0))
        return 0;  // NaN too
    if (t >= 255.0)
        return 255;
    return (unsigned char)t;
}

namespace {

// Start of the slice and the element steps along s and t, in elements of T.
template <typename T>
struct SliceWalk {
    const T* origin = nullptr;
    std::ptrdiff_t sStep = 0;
    std::ptrdiff_t tStep = 0;
};

// Computes strides from the dimensions and component count; of several components the first is
// read. For 10 x 20 x 30 voxels with one component, sliceAxis 1, sliceIndex 4, s0 2, t0 3 and step
// 2, the start is element 2 + 40 + 600 = 642, sStep is 2 and tStep is 400.
template <typename T>
SliceWalk<T> sliceWalk(vtkImageData* image, const SliceTexelLayout& l)
{
    SliceWalk<T> w;
    int dims[3];
    image->GetDimensions(dims);
    const std::ptrdiff_t comps = image->GetNumberOfScalarComponents();
    const std::ptrdiff_t inc[3] = {comps, comps * dims[0], comps * std::ptrdiff_t(dims[0]) * dims[1]};
    int sAxis = 0, tAxis = 1;
    if (l.sliceAxis == 0) {
        sAxis = 1;
        tAxis = 2;
    } else if (l.sliceAxis == 1) {
        sAxis = 0;
        tAxis = 2;
    }
    int start[3] = {0, 0, 0};
    start[l.sliceAxis] = l.sliceIndex;
    start[sAxis] = l.s0;
    start[tAxis] = l.t0;
    const T* base = static_cast<const T*>(image->GetScalarPointer());
    w.origin = base + start[0] * inc[0] + start[1] * inc[1] + start[2] * inc[2];
    w.sStep = inc[sAxis] * l.step;
    w.tStep = inc[tAxis] * l.step;
    return w;
}

template <typename Out, typename T, typename Map>
void walkSlice(const SliceWalk<T>& w, const SliceTexelLayout& l, Out* out, Map map)
{
    for (int j = 0; j < l.rows; ++j) {
        const T* p = w.origin + w.tStep * j;
        // Rows start rowStride texels apart, and texels past the columns are left as they were.
        Out* row = out + std::ptrdiff_t(j) * l.rowStride;
        if (w.sStep == 1) {
            for (int i = 0; i < l.columns; ++i)
                row[i] = map(p[i]);
        } else {
            for (int i = 0; i < l.columns; ++i, p += w.sStep)
                row[i] = map(*p);
        }
    }
}

template <typename T>
constexpr bool smallIntegerV = std::is_integral<T>::value && sizeof(T) <= 2;

template <typename T>
void greyKernel(vtkImageData* image, const SliceTexelLayout& l, double low, double high, unsigned char* texels)
{
    const SliceWalk<T> w = sliceWalk<T>(image, l);
    if constexpr (smallIntegerV<T>) {
        // One table entry per possible value: the same rule, computed once.
        constexpr int count = 1 << (8 * sizeof(T));
        // Shifts signed values to table indices from 0: for a signed 8-bit type first is -128, so
        // -3 is found at index 125.
        constexpr long long first = std::is_signed<T>::value ? -(count / 2) : 0;
        unsigned char table[count];
        for (int i = 0; i < count; ++i)
            table[i] = greyTexel(double(first + i), low, high);
        walkSlice(w, l, texels, [&](T v) { return table[(long long)v - first]; });
    } else {
        walkSlice(w, l, texels, [&](T v) { return greyTexel(double(v), low, high); });
    }
}

template <typename T>
void colourKernel(vtkImageData* image, const SliceTexelLayout& l, const SliceColourTable& table,
                  std::uint32_t* texels)
{
    const SliceWalk<T> w = sliceWalk<T>(image, l);
    if constexpr (smallIntegerV<T>) {
        constexpr int count = 1 << (8 * sizeof(T));
        constexpr long long first = std::is_signed<T>::value ? -(count / 2) : 0;
        std::vector<std::uint32_t> byValue(count);
        for (int i = 0; i < count; ++i)
            byValue[std::size_t(i)] = table.lookupKey(first + i);
        const std::uint32_t* lut = byValue.data();
        walkSlice(w, l, texels, [&](T v) { return lut[(long long)v - first]; });
    } else if constexpr (std::is_integral<T>::value) {
        walkSlice(w, l, texels, [&](T v) {
            // An unsigned 64-bit value above the long long range would turn negative in the cast
            // and could hit a negative key.
            if constexpr (sizeof(T) >= sizeof(long long) && std::is_unsigned<T>::value)
                if (v > T(std::numeric_limits<long long>::max()))
                    return 0u;
            return table.lookupKey((long long)v);
        });
    } else {
        walkSlice(w, l, texels, [&](T v) { return table.lookup(double(v)); });
    }
}

// The slice index, starts and counts must already lie within the image; the walk takes them as
// given.
bool usable(vtkImageData* image, const SliceTexelLayout& l)
{
    return image && image->GetScalarPointer() && l.columns > 0 && l.rows > 0 && l.step > 0 &&
           l.sliceAxis >= 0 && l.sliceAxis <= 2;
}

}  // namespace

void fillGreySliceTexels(vtkImageData* image, const SliceTexelLayout& layout, double low, double high,
                         unsigned char* texels)
{
    if (!usable(image, layout))
        return;
    if (!(high - low > 0.0)) {
        for (int j = 0; j < layout.rows; ++j)
            std::memset(texels + std::ptrdiff_t(j) * layout.rowStride, 0, std::size_t(layout.columns));
        return;
    }
    switch (image->GetScalarType()) {
        // The macro makes one case per VTK scalar type, with VTK_TT as the voxel type; other types
        // leave the texels untouched.
        vtkTemplateMacro(greyKernel<VTK_TT>(image, layout, low, high, texels));
    default:
        break;
    }
}

void fillColourSliceTexels(vtkImageData* image, const SliceTexelLayout& layout, const SliceColourTable& table,
                           std::uint32_t* texels)
{
    if (!usable(image, layout))
        return;
    switch (image->GetScalarType()) {
        vtkTemplateMacro(colourKernel<VTK_TT>(image, layout, table, texels));
    default:
        break;
    }
}

}  // namespace krv
