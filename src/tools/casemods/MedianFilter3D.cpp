/*
 * Checks that source and target fit together, then picks the typed median kernel for the voxel
 * type and logs the time of a completed run.
 */
#include "tools/casemods/MedianFilter3D.h"

#include <chrono>

#include <QDebug>

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"

bool medianFilter3DSupports(int typeId)
{
    return typeId >= vorl::TYPE_INT8 && typeId <= vorl::TYPE_DOUBLE;
}

MedianRun medianFilter3D(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t kernelSize,
                         vorl::Progress* progress, unsigned threads)
{
    if (!source || !target || kernelSize % 2 == 0)
        return MedianRun::Refused;
    const int type = source->type_id();
    if (!medianFilter3DSupports(type) || target->type_id() != type)
        return MedianRun::Refused;
    const std::size_t* a = source->dimensions();
    const std::size_t* b = target->dimensions();
    // Emptiness must match too: the kernel tests only the source for blocks before it takes the
    // first block of both.
    if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || source->isEmpty() != target->isEmpty())
        return MedianRun::Refused;
    const auto start = std::chrono::steady_clock::now();
    // Stays Refused unless a typed kernel runs.
    MedianRun run = MedianRun::Refused;
    ImageDatasetOps::visitVoxelType(type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        // Keeps the kernel from being instantiated for bool, which the visitor's generic lambda
        // would otherwise require.
        if constexpr (!std::is_same<T, bool>::value)
            run = casemods::detail::medianFilter3DTyped<T>(source, target, kernelSize, progress, threads);
    });
    if (run == MedianRun::Completed) {
        // Whole seconds, rounded down: 1.9 s is logged as 1.
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
        qDebug() << "smoothing finished in: " << qint64(seconds) << " seconds";
    }
    return run;
}
