// A DICOM load through the image resource keeps the volume the reader made:
// it makes no more volume-sized allocations than the reader alone does, and
// the memory a load holds at its peak stays near one volume. Allocations are
// seen through the address sanitizer's hooks, so these tests run in the
// sanitizer build only.
#include "ResourceTestSupport.h"

#include "dicom/DcmReadImage.h"
#include "dicom/DcmReadSeries.h"
#include "core/ParallelFor.h"
#include "resources/KRV_ResourceImage.h"
#include "support/DicomFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_TEST_ASAN 1
#endif

#ifdef QV_TEST_ASAN
// From the sanitizer runtime (its header does not ship with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

using restest::q;
using vorl::test::TempDir;

namespace {

constexpr unsigned kSide = 256;
constexpr unsigned kSlices = 8;
constexpr std::size_t kVolumeBytes = std::size_t(kSide) * kSide * kSlices * sizeof(short);

#ifdef QV_TEST_ASAN
std::atomic<bool> counting{false};
std::atomic<int> volumeSized{0};
// Bytes allocated and not yet freed since counting began, and their peak.
std::atomic<long long> live{0};
std::atomic<long long> peak{0};

void onMalloc(const volatile void*, std::size_t size)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    if (size >= kVolumeBytes)
        volumeSized.fetch_add(1, std::memory_order_relaxed);
    const long long now = live.fetch_add((long long)size, std::memory_order_relaxed) + (long long)size;
    long long high = peak.load(std::memory_order_relaxed);
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
}
void onFree(const volatile void* p)
{
    if (counting.load(std::memory_order_relaxed))
        live.fetch_sub((long long)__sanitizer_get_allocated_size(p), std::memory_order_relaxed);
}
#endif

// Runs `work` while allocations are counted: the volume-sized ones and the
// peak of the bytes held (-1 each without the sanitizer).
void countAllocations(const std::function<void()>& work, int& volumeSizedCount, long long& peakBytes)
{
#ifdef QV_TEST_ASAN
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    EXPECT_TRUE(installed);
    volumeSized = 0;
    live = 0;
    peak = 0;
    counting = true;
    work();
    counting = false;
    volumeSizedCount = volumeSized.load();
    peakBytes = peak.load();
#else
    work();
    volumeSizedCount = -1;
    peakBytes = -1;
#endif
}

int volumeSizedAllocations(const std::function<void()>& work)
{
    int count = 0;
    long long bytes = 0;
    countAllocations(work, count, bytes);
    return count;
}

vorl::test::dicom::DicomImageFixture sliceSpec(int z, unsigned frames)
{
    vorl::test::dicom::DicomImageFixture spec;
    spec.rows = kSide;
    spec.columns = kSide;
    spec.frames = frames;
    spec.numberOfFrames = frames > 1;
    spec.isSigned = true;
    spec.position[2] = z;
    spec.instanceNumber = z;
    return spec;
}

#ifdef QV_TEST_ASAN  // the allocation hooks are the address sanitizer's
TEST(ImageResourceNoCopy, DicomLoadsHoldTheReadersVolume)
{
    TempDir dir;
    QStringList series;
    for (unsigned z = 0; z < kSlices; ++z) {
        const std::string path = dir.file("s" + std::to_string(z) + ".dcm");
        ASSERT_EQ(vorl::test::dicom::writeImage(sliceSpec(int(z), 1), path), "");
        series << q(path);
    }
    const std::string frames = dir.file("frames.dcm");
    ASSERT_EQ(vorl::test::dicom::writeImage(sliceSpec(0, kSlices), frames), "");

    struct Case {
        const char* name;
        std::function<bool()> reader;    // the DICOM reader alone
        std::function<bool()> resource;  // the same file through the resource
    };
    const Case cases[] = {
        {"series", [&] { return krv::DcmReadSeries().load(series, nullptr).ok; },
         [&] { return KRV_ResourceImage("x", nullptr).load(series.join(';'), "", nullptr); }},
        {"multi-frame file",
         [&] {
             std::shared_ptr<DcmDataset> header;
             return krv::DcmReadImage().loadFile(&header, q(frames)).ok;
         },
         [&] { return KRV_ResourceImage("x", nullptr).load(q(frames), "dcm-single", nullptr); }},
        {"stream",
         [&] {
             std::ifstream in(frames, std::ios::binary);
             std::shared_ptr<DcmDataset> header;
             return krv::DcmReadImage().loadStream(&header, in).ok;
         },
         [&] {
             std::ifstream in(frames, std::ios::binary);
             return KRV_ResourceImage("x", nullptr).loadFromStream("f.dcm", "dcm", &in, nullptr, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool readerOk = false, resourceOk = false;
        const int byReader = volumeSizedAllocations([&] { readerOk = c.reader(); });
        const int byResource = volumeSizedAllocations([&] { resourceOk = c.resource(); });
        ASSERT_TRUE(readerOk);
        ASSERT_TRUE(resourceOk);
        EXPECT_GE(byReader, 1);
        EXPECT_EQ(byResource, byReader);
    }
}
#endif

// Every slice read into the one volume, the modality table applied in it:
// at no point does a load hold much more than the volume it returns.
#ifdef QV_TEST_ASAN  // the allocation hooks are the address sanitizer's
TEST(ImageResourceNoCopy, DicomLoadsPeakNearOneVolume)
{
    constexpr unsigned side = 512, slices = 8;
    constexpr double volumeBytes = double(side) * side * slices * sizeof(short);
    auto spec = [&](int z, unsigned frames, bool rescale) {
        vorl::test::dicom::DicomImageFixture s = sliceSpec(z, frames);
        s.rows = s.columns = side;
        // CT values that stay int16 once the table is applied.
        s.values.resize(s.sampleCount());
        for (std::size_t i = 0; i < s.values.size(); ++i)
            s.values[i] = static_cast<long long>(i % 3000) - 1000;
        s.rescale = rescale;
        s.intercept = rescale ? -1024.0 : 0.0;
        return s;
    };
    TempDir dir;
    QStringList series, rescaled, compressed;
    for (unsigned z = 0; z < slices; ++z) {
        for (bool rescale : {false, true}) {
            const std::string path = dir.file((rescale ? "r" : "s") + std::to_string(z) + ".dcm");
            ASSERT_EQ(vorl::test::dicom::writeImage(spec(int(z), 1, rescale), path), "");
            (rescale ? rescaled : series) << q(path);
        }
    }
    // Each file being decoded holds a few slices' worth besides the volume.
    constexpr unsigned compressedSlices = 2 * slices;
    for (unsigned z = 0; z < compressedSlices; ++z) {
        const std::string path = dir.file("c" + std::to_string(z) + ".dcm");
        ASSERT_EQ(vorl::test::dicom::writeImage(spec(int(z), 1, false), path, vorl::test::dicom::Codec::Rle), "");
        compressed << q(path);
    }
    const std::string frames = dir.file("frames.dcm");
    ASSERT_EQ(vorl::test::dicom::writeImage(spec(0, slices, true), frames), "");

    const struct {
        const char* name;
        std::function<vorl::ImageDatasetPtr()> load;
    } cases[] = {
        {"series reader", [&] { return krv::DcmReadSeries().load(series, nullptr).dataset; }},
        {"rescaled series through the resource",
         [&] {
             KRV_ResourceImage image("x", nullptr);
             return image.loadImage(rescaled.join(';'), "dcm-seq", nullptr).dataset;
         }},
        {"multi-frame file",
         [&] {
             std::shared_ptr<DcmDataset> header;
             return krv::DcmReadImage().loadFile(&header, q(frames)).dataset;
         }},
        {"rescaled multi-frame file through the resource",
         [&] {
             KRV_ResourceImage image("x", nullptr);
             return image.loadImage(q(frames), "dcm-single", nullptr).dataset;
         }},
    };
    // The toolkit's dictionary and other one-time set-up are not the load's.
    ASSERT_TRUE(cases[0].load());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vorl::ImageDatasetPtr volume;
        int volumeSizedCount = 0;
        long long peakBytes = 0;
        countAllocations([&] { volume = c.load(); }, volumeSizedCount, peakBytes);
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->type_id(), vorl::TYPE_INT16);
        EXPECT_EQ(volume->dimensions()[2], slices);
        EXPECT_EQ(volumeSizedCount, 1);
        EXPECT_LE(double(peakBytes), 1.15 * volumeBytes) << peakBytes / volumeBytes << " volumes";
    }

    // Compressed files are decoded one after the other here, each dropped
    // once its voxels are in the volume.
    vorl::ThreadStartLimit sequential(0);
    vorl::ImageDatasetPtr volume;
    int volumeSizedCount = 0;
    long long peakBytes = 0;
    countAllocations([&] { volume = krv::DcmReadSeries().load(compressed, nullptr).dataset; }, volumeSizedCount,
                     peakBytes);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->dimensions()[2], compressedSlices);
    const double sliceBytes = volumeBytes / slices;
    EXPECT_LE(double(peakBytes), (compressedSlices + 6) * sliceBytes) << peakBytes / sliceBytes << " slices";
}
#endif

TEST(ImageResourceNoCopy, LoadResultHoldsTheResourcesDataset)
{
    TempDir dir;
    const std::string path = dir.file("one.dcm");
    ASSERT_EQ(vorl::test::dicom::writeImage(sliceSpec(0, 2), path), "");
    KRV_ResourceImage image("x", nullptr);
    const vorl::ReadResult read = image.loadImage(q(path), "", nullptr);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.dataset.get(), image.dataset());

    // A missing file fails with the resource's own lines as the text.
    KRV_ResourceImage missing("x", nullptr);
    const vorl::ReadResult failed = missing.loadImage(q(dir.file("none.dcm")), "dcm-single", nullptr);
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.dataset);
    EXPECT_EQ(QString::fromStdString(failed.message), missing.messages.join('\n'));
    EXPECT_TRUE(failed.message.find("FAILED to read DICOM data from file") != std::string::npos) << failed.message;
}

}  // namespace
