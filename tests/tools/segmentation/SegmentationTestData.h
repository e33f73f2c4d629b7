#pragma once

// Small volumes and mask conversions shared by the segmentation tool tests.
#include <cstdint>
#include <random>

#include <QByteArray>

#include "dataset/TImageDataset.h"
#include "support/HeldDataset.h"
#include "tools/segmentation/MaskKernels.h"

namespace segtest {

using segtools::Mask;

inline std::size_t voxels(const vorl::ImageDataset* d)
{
    const std::size_t* s = d->dimensions();
    return s[0] * s[1] * s[2];
}

// A mask of the given size with each voxel set with probability p.
inline Mask* randomMask(std::size_t x, std::size_t y, std::size_t z, double p, unsigned seed)
{
    Mask* m = vorl::test::volume<bool>(x, y, z);
    std::mt19937 gen(seed);
    std::bernoulli_distribution on(p);
    for (std::size_t i = 0; i < x * y * z; ++i)
        m->blocks[0].voxels[i] = on(gen);
    m->setMinMaxValue(0, 1);
    return m;
}

// A solid box [lo, hi) inside a mask of the given size.
inline Mask* boxMask(const std::size_t size[3], const std::size_t lo[3], const std::size_t hi[3])
{
    Mask* m = vorl::test::volume<bool>(size[0], size[1], size[2]);
    for (std::size_t z = lo[2]; z < hi[2]; ++z)
        for (std::size_t y = lo[1]; y < hi[1]; ++y)
            for (std::size_t x = lo[0]; x < hi[0]; ++x)
                m->blocks[0].voxels[x + size[0] * (y + size[1] * z)] = true;
    return m;
}

inline QByteArray maskBytes(const vorl::ImageDataset* d)
{
    const auto* m = static_cast<const Mask*>(d);
    QByteArray out(int(voxels(d)), '\0');
    for (int i = 0; i < out.size(); ++i)
        out[i] = m->blocks[0].voxels[std::size_t(i)] ? 1 : 0;
    return out;
}

template <typename T>
QByteArray rawBytes(const vorl::TImageDataset<T, 3>* d)
{
    return QByteArray(reinterpret_cast<const char*>(d->blocks[0].voxels.data()), int(voxels(d) * sizeof(T)));
}

inline int countSet(const vorl::ImageDataset* d)
{
    return maskBytes(d).count('\1');
}

}  // namespace segtest
