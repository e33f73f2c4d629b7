/*
 * Tests how TransferFunctionManager turns window and level into a greyscale ramp, and which
 * transfer function it sends out. The ramp tests read the two opacity nodes directly from the
 * manager's function. The publishing test collects the functions carried by the
 * transferFunctionChanged signal while sources are switched on and off, and compares both their
 * identity and the number of signals.
 */
#include "volumerender/TransferFunctionManager.h"

#include "vtkAddons/VolumeTransferFunction.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include <limits>
#include <vector>

namespace {

// Records each published function in order. It holds smart pointers, so a function stays alive and
// its address stays comparable after the manager has moved on to another.
struct Published {
    explicit Published(TransferFunctionManager& m)
    {
        // The lambda captures this, so the recorder must not be copied or moved, and it must exist
        // for as long as the manager can emit.
        QObject::connect(&m, &TransferFunctionManager::transferFunctionChanged,
                         [this](VolumeTransferFunctionPtr tf) { functions.push_back(tf); });
    }
    VolumeTransferFunction* last() const { return functions.empty() ? nullptr : functions.back().Get(); }
    std::vector<VolumeTransferFunctionPtr> functions;
};

// Returns only the positions of the ramp's ends. The function must have at least two nodes.
void nodes(VolumeTransferFunction* tf, double& x0, double& x1)
{
    double a[4], b[4];
    tf->scalarOpacity()->GetNodeValue(0, a);
    tf->scalarOpacity()->GetNodeValue(1, b);
    x0 = a[0];
    x1 = b[0];
}

}  // namespace

// The window as the ramp ends up, over ranges, texture limits and data kinds.
TEST(TransferFunctionManager, WindowLevelTable)
{
    struct Case {
        double rangeMin, rangeMax;
        bool integerData;
        int textureLimit;
        double window, level;
        double x0, x1;
    };
    // Narrow windows are widened around their level. Over a range of 100000 with limit 4096 one
    // texture step is about 24.4, so a window of 10 becomes 25 wide, from -12.5 to 12.5. With
    // limit 16384 a step is about 6.1 and 10 stays. The limit 999999999 gives the same as 4096.
    // Integer data keeps at least one whole value, so window 0 at 500 gives 499.5 to 500.5.
    const std::vector<Case> cases = {
        {0, 1000, true, 0, 0, 500, 499.5, 500.5},
        {0, 100000, true, 4096, 10, 0, -12.5, 12.5},
        {0, 100000, true, 16384, 10, 0, -5, 5},
        {0, 100000, true, 999999999, 10, 0, -12.5, 12.5},
        {0, 1000, true, 4096, 200, 300, 200, 400},
        // Float data keeps windows narrower than one whole value.
        {0, 1, false, 4096, 0.01, 0.5, 0.495, 0.505},
        {0, 4096, false, 4096, 0.25, 100, 99.5, 100.5},
        {0, 1, false, 4096, 0, 0.5, 0.5 - 0.5 / 4096, 0.5 + 0.5 / 4096},
    };
    for (const Case& c : cases) {
        TransferFunctionManager m;
        const double range[2] = {c.rangeMin, c.rangeMax};
        m.setScalarRange(range, c.integerData);
        m.setTextureLimit(c.textureLimit);
        m.setWindowLevel(c.window, c.level);
        double x0 = 0, x1 = 0;
        nodes(m.greyscaleTransferFunction(), x0, x1);
        EXPECT_NEAR(x0, c.x0, 1e-9) << c.rangeMax << " " << c.window << " limit " << c.textureLimit;
        EXPECT_NEAR(x1, c.x1, 1e-9) << c.rangeMax << " " << c.window << " limit " << c.textureLimit;
        double window = 0, level = 0;
        // The manager reports the window in effect and not the one asked for: in the second row 10
        // goes in and 25 comes back.
        m.windowLevel(window, level);
        EXPECT_NEAR(window, c.x1 - c.x0, 1e-9);
    }
}

// Inverted ramps fall; a move far past the old nodes keeps both in place;
// values that are not numbers change nothing.
TEST(TransferFunctionManager, InvertedAndFarMoves)
{
    TransferFunctionManager m;
    const double range[2] = {0, 10000};
    m.setScalarRange(range);
    m.setInverted(true);
    m.setWindowLevel(100, 5000);
    VolumeTransferFunction* grey = m.greyscaleTransferFunction();
    double n0[4], n1[4];
    grey->scalarOpacity()->GetNodeValue(0, n0);
    grey->scalarOpacity()->GetNodeValue(1, n1);
    // Window 100 around level 5000 puts the ends at 4950 and 5050; inversion swaps the opacities
    // and leaves the positions alone.
    EXPECT_EQ(n0[0], 4950.0);
    EXPECT_EQ(n0[1], 1.0);
    EXPECT_EQ(n1[0], 5050.0);
    EXPECT_EQ(n1[1], 0.0);
    double c0[6], c1[6];
    grey->colorTransferFunction()->GetNodeValue(0, c0);
    grey->colorTransferFunction()->GetNodeValue(1, c1);
    EXPECT_EQ(c0[1], 1.0);
    EXPECT_EQ(c1[1], 0.0);

    // The same function object is read again without fetching it anew, so the ramp must be
    // rewritten in place.
    m.setInverted(false);
    grey->scalarOpacity()->GetNodeValue(0, n0);
    EXPECT_EQ(n0[0], 4950.0);
    EXPECT_EQ(n0[1], 0.0);

    // One bad number rejects the whole call. The second call has a usable window of 10, yet the
    // window stays at 100.
    m.setWindowLevel(std::numeric_limits<double>::quiet_NaN(), 10);
    m.setWindowLevel(10, std::numeric_limits<double>::infinity());
    double window = 0, level = 0;
    m.windowLevel(window, level);
    EXPECT_EQ(window, 100.0);
    EXPECT_EQ(level, 5000.0);
}

// Which function goes out: preview over materials over greyscale, the
// composition of both, and the invisible one when all are off.
TEST(TransferFunctionManager, PublishesTheChosenSource)
{
    TransferFunctionManager m;
    Published published(m);
    // No source is enabled yet, so the invisible function goes out; it is recognised by its single
    // node and zero opacity.
    m.publish();
    ASSERT_NE(published.last(), nullptr);
    EXPECT_EQ(published.last()->scalarOpacity()->GetSize(), 1);
    EXPECT_EQ(published.last()->scalarOpacity()->GetValue(500), 0.0);

    m.setWindowLevel(100, 50);
    // Moving the window while the greyscale source is off must not send a signal; the count is
    // still that of the first publish.
    EXPECT_EQ(published.functions.size(), 1u);
    m.setSourceEnabled(TransferFunctionManager::Greyscale, true);
    EXPECT_EQ(published.last(), m.greyscaleTransferFunction());
    // Enabling a source that is already on changes nothing and sends nothing, so the count stays
    // at 2.
    m.setSourceEnabled(TransferFunctionManager::Greyscale, true);
    EXPECT_EQ(published.functions.size(), 2u);

    auto material = VolumeTransferFunctionPtr::New();
    material->scalarOpacity()->AddPoint(1000, 0);
    material->scalarOpacity()->AddPoint(1100, 1);
    // Set to nearest first, so that the linear interpolation found later must come from the
    // manager.
    material->setInterpolationNearest();
    m.setMaterialTransferFunction(material);
    EXPECT_EQ(material->getKindParameter(), 2);
    m.setSourceEnabled(TransferFunctionManager::MaterialSource, true);
    VolumeTransferFunction* composed = published.last();
    // With both sources on, a third function goes out, so neither input is overwritten by the
    // composition. It has more nodes than either two-node ramp.
    EXPECT_NE(composed, material.Get());
    EXPECT_NE(composed, m.greyscaleTransferFunction());
    EXPECT_TRUE(material->isInterpolationLinear());
    EXPECT_GT(composed->scalarOpacity()->GetSize(), 2);

    auto mask = VolumeTransferFunctionPtr::New();
    m.setMaskTransferFunction(mask, 0);
    EXPECT_FALSE(mask->isInterpolationLinear());
    m.setSourceEnabled(TransferFunctionManager::MaskPreview, true);
    EXPECT_EQ(published.last(), mask.Get());
    m.setSourceEnabled(TransferFunctionManager::MaskPreview, false);
    // Ending the preview brings back the same composed object, not an equal new one.
    EXPECT_EQ(published.last(), composed);

    m.setSourceEnabled(TransferFunctionManager::Greyscale, false);
    // With only one source left there is nothing to compose, and the material function itself goes
    // out.
    EXPECT_EQ(published.last(), material.Get());
    // The material source is still enabled but has no function now, so the manager falls back to
    // the invisible one instead of publishing null.
    m.setMaterialTransferFunction(nullptr);
    EXPECT_EQ(published.last()->scalarOpacity()->GetSize(), 1);
    // A number that names no source is ignored and does not read back as enabled.
    m.setSourceEnabled(7, true);
    EXPECT_FALSE(m.isSourceEnabled(7));
}
