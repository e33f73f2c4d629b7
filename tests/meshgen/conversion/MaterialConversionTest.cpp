/*
 * Checks that a material's threshold range, given in rescaled CT units, becomes a boolean mask
 * over the stored voxel values. The fixture hands one small CT volume and a task manager to the
 * conversion, and its signal handler copies the result into a Delivery that the tests compare with
 * a mask worked out voxel by voxel. Results arrive while events are processed, so a test that
 * expects one calls waitFor before it looks.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "dataset/TImageDataset.h"
#include "meshgen/conversion/MaterialConversion.h"
#include "tasks/KRV_TaskManager.h"
#include "support/HeldDataset.h"
#include "tools/framework/ToolResult.h"
#include "volumerender/ui/Material.h"

namespace {

using Ct = vorl::TImageDataset<std::uint16_t, 3>;
using BoolMask = vorl::TImageDataset<bool, 3>;

// Runs the event loop until done holds or ms has passed. The condition is asked once more at the
// end, so one that came true in the last round still counts.
bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

struct Delivery {
    int count = 0;
    ToolResult result;
    std::vector<bool> voxels;
    std::shared_ptr<Material> material;
};

} // namespace

class MaterialConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        input.reset(vorl::test::volume<std::uint16_t>(33, 17, 9));
        auto* ct = static_cast<Ct*>(input.get());
        // A stored value s stands for s * 1 - 1024, so the thresholds 200 and 3000 correspond to
        // stored 1224 and 4024.
        ct->modalityLut.set(1.0, -1024.0);
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> values(0, 5000);
        for (auto& v : ct->blocks.front().voxels)
            v = static_cast<std::uint16_t>(values(rng));
        // These four values straddle both ends of that stored range: 1224 and 4024 belong to the
        // mask, 1223 and 4025 do not, so an open or shifted bound shows.
        ct->blocks.front().voxels[0] = 1223;
        ct->blocks.front().voxels[1] = 1224;
        ct->blocks.front().voxels[2] = 4024;
        ct->blocks.front().voxels[3] = 4025;
        conversion.SetInputDataset(input.get());
        conversion.SetTaskManager(&tasks);
        QObject::connect(&conversion, &MaterialConversion::conversionMaterialToMaskFinished,
                         [this](QList<ToolResult>* results) {
                             ++delivery.count;
                             ASSERT_EQ(results->size(), 1);
                             delivery.result = results->front();
                             // The receiver copies what it keeps.
                             const MaskResult* result = results->front().as<MaskResult>();
                             ASSERT_NE(result, nullptr);
                             const auto* mask = dynamic_cast<const BoolMask*>(result->mask.get());
                             ASSERT_NE(mask, nullptr);
                             delivery.voxels.assign(mask->blocks.front().voxels.begin(),
                                                    mask->blocks.front().voxels.end());
                             delivery.material = result->material;
                         });
    }

    // lo and hi are stored values, both inclusive. The order is that of the voxel buffer, so the
    // result compares directly with delivery.voxels.
    std::vector<bool> expectedMask(int lo, int hi) const
    {
        const auto& v = static_cast<const Ct*>(input.get())->blocks.front().voxels;
        std::vector<bool> out;
        for (std::uint16_t x : v)
            out.push_back(x >= lo && x <= hi);
        return out;
    }

    // The conversion is given raw pointers to the dataset and the task manager. Members are
    // destroyed in reverse order, so declaring it after both makes it go first.
    vorl::test::HeldDataset input;
    KRV_TaskManager tasks;
    MaterialConversion conversion;
    Delivery delivery;
};

TEST_F(MaterialConversionTest, CtMaterialBecomesTheMaskOfTheUnmappedRange)
{
    Material bone(QStringLiteral("Bone"), 200.0, 3000.0, nullptr);
    conversion.convertMaterial(&bone, QModelIndex());
    ASSERT_TRUE(waitFor([&] { return delivery.count == 1; }));
    EXPECT_FALSE(conversion.isConverting());
    ASSERT_NE(delivery.result.as<MaskResult>(), nullptr);
    EXPECT_EQ(delivery.result.as<MaskResult>()->materialMode, MaskMaterialMode::Link);
    EXPECT_EQ(delivery.voxels, expectedMask(1224, 4024));

    // The result's material is a copy of its own.
    ASSERT_NE(delivery.material.get(), nullptr);
    EXPECT_NE(delivery.material.get(), &bone);
    EXPECT_EQ(delivery.material->name(), QStringLiteral("Bone"));
    EXPECT_EQ(delivery.material->lowerThreshold(), 200.0);
    delivery.material->setThresholds(0.0, 1.0);
    EXPECT_EQ(bone.upperThreshold(), 3000.0);
}

TEST_F(MaterialConversionTest, OnlyTheLastOfTwoConversionsDelivers)
{
    Material bone(QStringLiteral("Bone"), 200.0, 3000.0, nullptr);
    Material soft(QStringLiteral("Soft"), -100.0, 100.0, nullptr);
    conversion.convertMaterial(&bone, QModelIndex());
    conversion.convertMaterial(&soft, QModelIndex());
    // Asking for at least one delivery, not exactly one, lets a wrong second one end the wait and
    // fail the count below instead of timing out.
    ASSERT_TRUE(waitFor([&] { return delivery.count >= 1 && !conversion.isConverting() && tasks.isIdle(); }));
    // The condition never holds, so this just processes events for 100 ms, in which a late result
    // of the first conversion could still arrive.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(delivery.count, 1);
    // -100 + 1024 = 924 and 100 + 1024 = 1124.
    EXPECT_EQ(delivery.voxels, expectedMask(924, 1124));
    EXPECT_EQ(delivery.material->name(), QStringLiteral("Soft"));
}

TEST_F(MaterialConversionTest, MissingPiecesStartNothing)
{
    Material bone(QStringLiteral("Bone"), 200.0, 3000.0, nullptr);
    conversion.convertMaterial(nullptr, QModelIndex());
    EXPECT_FALSE(conversion.isConverting());
    // No materials controller: the selection cannot be asked.
    conversion.computeSegmentation();
    EXPECT_FALSE(conversion.isConverting());
    conversion.SetInputDataset(nullptr);
    conversion.convertMaterial(&bone, QModelIndex());
    EXPECT_FALSE(conversion.isConverting());
    EXPECT_TRUE(tasks.isIdle());
    EXPECT_EQ(delivery.count, 0);
}
