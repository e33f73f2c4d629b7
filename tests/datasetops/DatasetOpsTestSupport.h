/*
 * Shared helpers for the dataset operation tests: a progress object that records reports and can
 * cancel itself, a handle that releases its reference when destroyed, and functions that build a
 * volume and reach its voxels by coordinate. Voxels lie with x running fastest, then y, then z.
 * Coordinates are not range-checked, so callers must stay inside the extent.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Progress.h"
#include "dataset/TImageDataset.h"

namespace datasetops_test {

// Records every report; cancels itself after `cancelAfter` reports (or at
// once with 0).
class RecordingProgress : public vorl::Progress {
public:
    explicit RecordingProgress(int cancelAfter = -1) : cancelAfter(cancelAfter)
    {
        if (cancelAfter == 0)
            cancel();
    }
    void report(double fraction) override
    {
        values.push_back(fraction);
        // The value is stored first, so the cancelling report is in the list too.
        if (cancelAfter > 0 && int(values.size()) >= cancelAfter)
            cancel();
    }
    std::vector<double> values;
    int cancelAfter;
};

// Owning handle for datasets made with new (reference count 1).
template <typename D = vorl::ImageDataset>
struct Ref {
    D* p = nullptr;
    Ref() = default;
    explicit Ref(D* d) : p(d) {}
    // Emptying the source leaves one owner, so UnRegister runs once.
    Ref(Ref&& other) noexcept : p(other.p) { other.p = nullptr; }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref()
    {
        if (p)
            p->UnRegister();
    }
    D* operator->() const { return p; }
    D* get() const { return p; }
};

template <typename T>
Ref<vorl::TImageDataset<T, 3>> makeVolume(std::size_t x, std::size_t y, std::size_t z)
{
    Ref<vorl::TImageDataset<T, 3>> r(new vorl::TImageDataset<T, 3>());
    const std::size_t dims[3] = {x, y, z};
    r->setDimensions(dims);
    return r;
}

template <typename T>
T& at(vorl::TImageDataset<T, 3>* d, std::size_t x, std::size_t y, std::size_t z)
{
    return d->blocks[0].voxels[x + d->extent[0] * (y + d->extent[1] * z)];
}
// vector<bool> can't hand out a bool&, so masks need this reader and setBit instead of at.
inline bool bitAt(const vorl::TImageDataset<bool, 3>* d, std::size_t x, std::size_t y, std::size_t z)
{
    return d->blocks[0].voxels[x + d->extent[0] * (y + d->extent[1] * z)];
}
inline void setBit(vorl::TImageDataset<bool, 3>* d, std::size_t x, std::size_t y, std::size_t z, bool v)
{
    d->blocks[0].voxels[x + d->extent[0] * (y + d->extent[1] * z)] = v;
}

}  // namespace datasetops_test
