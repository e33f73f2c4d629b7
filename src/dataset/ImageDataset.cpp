#include "dataset/ImageDataset.h"

namespace vorl {

ImageDataset::ImageDataset()
{
    Register();
}

ImageDataset::~ImageDataset() = default;

void ImageDataset::Register() const
{
    std::lock_guard<std::mutex> lock(mutex);
    ++refCount;
}

void ImageDataset::UnRegister() const
{
    std::int32_t count;
    {
        std::lock_guard<std::mutex> lock(mutex);
        count = --refCount;
    }
    // Only the thread whose decrement reached 0 sees 0 here; surplus calls
    // that drive the count below 0 never delete.
    if (count == 0)
        delete this;
}

int ImageDataset::GetRefCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return refCount;
}

double ImageDataset::getMinValue() const
{
    double min, max;
    cachedRange(min, max);
    return min;
}

double ImageDataset::getMaxValue() const
{
    double min, max;
    cachedRange(min, max);
    return max;
}

void ImageDataset::setMinMaxValue(double min, double max)
{
    std::lock_guard<std::mutex> lock(mutex);
    minValue = min;
    maxValue = max;
}

void ImageDataset::cachedRange(double& min, double& max) const
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        min = minValue;
        max = maxValue;
    }
    if (!(min > max))
        return;
    // Scan without the lock; concurrent readers may both scan and store the
    // same result.
    computeMinMaxValue(this, min, max);
    std::lock_guard<std::mutex> lock(mutex);
    minValue = min;
    maxValue = max;
}

bool ImageDataset::voxelCount(const std::size_t extent[3], std::size_t& count)
{
    std::size_t xy = 0;
    std::size_t xyz = 0;
    if (__builtin_mul_overflow(extent[0], extent[1], &xy) ||
        __builtin_mul_overflow(xy, extent[2], &xyz))
        return false;
    count = xyz;
    return true;
}

}  // namespace vorl
