#include "tools/crop/SeedComponent.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>

#include "core/Progress.h"
#include "datasetops/CopyConvert.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelBoundingBox.h"

namespace krv::crop {

namespace {

using ImageDatasetOps::detail::BitWord;

inline bool test(const BitWord* w, std::size_t i) { return (w[i >> 6] >> (i & 63)) & 1u; }
inline void set(BitWord* w, std::size_t i) { w[i >> 6] |= BitWord(1) << (i & 63); }
inline void clear(BitWord* w, std::size_t i) { w[i >> 6] &= ~(BitWord(1) << (i & 63)); }

}  // namespace

vorl::ImageDatasetPtr extractSeedComponent(const vorl::DatasetCoordinates& seed, const vorl::ImageDataset* mask,
                                           bool keepComponent, vorl::Progress* progress)
{
    if (!mask || mask->type_id() != vorl::TYPE_BOOL || mask->isEmpty() ||
        !ImageDatasetOps::isInsideVoxelBox(seed, mask))
        return nullptr;
    const std::size_t* d = mask->dimensions();
    const std::size_t X = d[0], Y = d[1], Z = d[2], XY = X * Y;
    const std::size_t seedIndex = (std::size_t(seed[2]) * Y + std::size_t(seed[1])) * X + std::size_t(seed[0]);
    if (!test(ImageDatasetOps::detail::words(mask), seedIndex))
        return nullptr;

    vorl::ImageDatasetPtr remainder(ImageDatasetOps::copyConvert(mask, nullptr, nullptr, 0.0, 1.0));
    vorl::ImageDatasetPtr component(new vorl::TImageDataset<bool, 3>());
    if (!remainder)
        return nullptr;
    ImageDatasetOps::detail::typed<bool>(component.get())->setDimensions(d);
    component->worldEmbedding = mask->worldEmbedding;
    component->setMinMaxValue(0.0, 1.0);
    remainder->setMinMaxValue(0.0, 1.0);
    BitWord* rest = ImageDatasetOps::detail::words(remainder.get());
    BitWord* piece = ImageDatasetOps::detail::words(component.get());

    long far = 0;
    for (int a = 0; a < 3; ++a)
        far = std::max({far, long(seed[a]), long(d[a]) - long(seed[a])});
    ProgressStepper stepper(progress, 0.0, 1.0, double(std::max(far, 1L)));

    // Claimed at queueing: the remainder's bit is cleared and the
    // component's set before the voxel enters the queue.
    // Queued as packed coordinates (21 bits per axis) when the grid allows,
    // so that no division is needed per voxel; else as linear indices.
    const bool packed = X < (1u << 21) && Y < (1u << 21) && Z < (1u << 21);
    std::deque<std::uint64_t> queue;
    auto claim = [&](std::size_t i, std::size_t x, std::size_t y, std::size_t z) {
        if (test(rest, i)) {
            clear(rest, i);
            set(piece, i);
            queue.push_back(packed ? (std::uint64_t(x) | (std::uint64_t(y) << 21) | (std::uint64_t(z) << 42)) : i);
        }
    };
    claim(seedIndex, std::size_t(seed[0]), std::size_t(seed[1]), std::size_t(seed[2]));
    long reached = 0;
    const long sx = seed[0], sy = seed[1], sz = seed[2];
    bool cancelled = false;
    std::size_t pops = 0;
    while (!queue.empty()) {
        if ((++pops & 4095) == 0 && stepper.isCanceled()) {
            cancelled = true;
            break;
        }
        const std::uint64_t front = queue.front();
        queue.pop_front();
        std::size_t i, x, y, z;
        if (packed) {
            x = std::size_t(front & 0x1FFFFF), y = std::size_t((front >> 21) & 0x1FFFFF), z = std::size_t(front >> 42);
            i = (z * Y + y) * X + x;
        } else {
            i = std::size_t(front);
            z = i / XY;
            const std::size_t r = i - z * XY;
            y = r / X;
            x = r - y * X;
        }
        if (x + 1 < X)
            claim(i + 1, x + 1, y, z);
        if (x > 0)
            claim(i - 1, x - 1, y, z);
        if (y + 1 < Y)
            claim(i + X, x, y + 1, z);
        if (y > 0)
            claim(i - X, x, y - 1, z);
        if (z + 1 < Z)
            claim(i + XY, x, y, z + 1);
        if (z > 0)
            claim(i - XY, x, y, z - 1);
        const long D = std::max({std::labs(long(x) - sx), std::labs(long(y) - sy), std::labs(long(z) - sz)});
        if (D > reached) {
            reached = D;
            stepper.step();
        }
    }
    if (cancelled || stepper.isCanceled())
        return nullptr;
    return keepComponent ? component : remainder;
}

}  // namespace krv::crop
