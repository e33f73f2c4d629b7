#pragma once

#include <cstddef>

#include "dataset/TImageDataset.h"

namespace vorl::test {

// Holds the creator's reference of a dataset and releases it.
class HeldDataset {
public:
    explicit HeldDataset(vorl::ImageDataset* d = nullptr) : p(d) {}
    ~HeldDataset()
    {
        if (p)
            p->UnRegister();
    }
    HeldDataset(const HeldDataset&) = delete;
    HeldDataset& operator=(const HeldDataset&) = delete;
    vorl::ImageDataset* get() const { return p; }
    vorl::ImageDataset* operator->() const { return p; }
    void reset(vorl::ImageDataset* d)
    {
        if (p)
            p->UnRegister();
        p = d;
    }

private:
    vorl::ImageDataset* p;
};

// A new zero-filled dataset of x * y * z voxels, owned by the caller.
template <typename T>
vorl::TImageDataset<T, 3>* volume(std::size_t x, std::size_t y, std::size_t z)
{
    auto* d = new vorl::TImageDataset<T, 3>();
    const std::size_t dims[3] = {x, y, z};
    d->setDimensions(dims);
    return d;
}

}  // namespace vorl::test
