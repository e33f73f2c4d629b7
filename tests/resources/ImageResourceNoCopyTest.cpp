// A DICOM load through the image resource keeps the volume the reader made:
// it makes no more volume-sized allocations than the reader alone does.
// Allocations are seen through the address sanitizer's hooks, so the test
// runs in the sanitizer build only.
#include "ResourceTestSupport.h"

#include "dicom/DcmReadImage.h"
#include "dicom/DcmReadSeries.h"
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

void onMalloc(const volatile void*, std::size_t size)
{
    if (counting.load(std::memory_order_relaxed) && size >= kVolumeBytes)
        volumeSized.fetch_add(1, std::memory_order_relaxed);
}
void onFree(const volatile void*) {}
#endif

// Volume-sized allocations made while `work` runs.
int volumeSizedAllocations(const std::function<void()>& work)
{
#ifdef QV_TEST_ASAN
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    EXPECT_TRUE(installed);
    volumeSized = 0;
    counting = true;
    work();
    counting = false;
    return volumeSized.load();
#else
    work();
    return -1;
#endif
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

TEST(ImageResourceNoCopy, DicomLoadsHoldTheReadersVolume)
{
#ifndef QV_TEST_ASAN
    GTEST_SKIP() << "needs the address sanitizer's allocation hooks";
#endif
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
