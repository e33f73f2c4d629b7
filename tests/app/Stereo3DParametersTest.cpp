/*
 * Covers the stereo settings object: the table from stereo type to texts, VTK mode and colour
 * masks, loading and saving through QSettings, comparison, and the guard that keeps stereo off
 * after a failed start. The guard's answer is held outside the single object, so the tests that
 * load settings first prepare the stored values and then call rereadFailedStartGuard.
 */
#include "AppTestEnvironment.h"

#include "app/services/Stereo3DParameters.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using P = Stereo3DParameters;

TEST(Stereo3DParameters, TypeTable)
{
    struct Row {
        int type;
        const char* text;
        const char* name;
        int vtk, left, right;
    };
    // The last two rows lie outside the valid types 0 to 4 and must fall back to the interlaced
    // row. Masks are set only for the two types with VTK mode 7, and each pair shares no bit: 4
    // with 3, and 2 with 5.
    const Row rows[] = {
        {0, "interlaced", "Interlaced", 3, 0, 0},
        {1, "redblue", "Red Blue Anaglyph", 2, 0, 0},
        {2, "redcyan", "Red Cyan Anaglyph", 7, 4, 3},
        {3, "greenmagenta", "Green Magenta Anaglyph", 7, 2, 5},
        {4, "crystaleyes", "Independent Pictures (Quad Buffer)", 1, 0, 0},
        {-1, "interlaced", "Interlaced", 3, 0, 0},
        {5, "interlaced", "Interlaced", 3, 0, 0},
    };
    for (const Row& r : rows) {
        const auto t = P::StereoType(r.type);
        EXPECT_EQ(P::settingsText(t).toStdString(), r.text) << r.type;
        EXPECT_EQ(P::stereoTypeName(t).toStdString(), r.name) << r.type;
        EXPECT_EQ(P::vtkStereoType(t), r.vtk) << r.type;
        EXPECT_EQ(P::leftColorMaskFor(t), r.left) << r.type;
        EXPECT_EQ(P::rightColorMaskFor(t), r.right) << r.type;
    }
}

TEST(Stereo3DParameters, SettingsRoundTripAndClamps)
{
    apptest::clearSettings();
    // Without this, an answer remembered from an earlier test could decide the result.
    P::rereadFailedStartGuard();
    QSettings settings;
    P fresh;
    fresh.loadSettings(settings);
    EXPECT_EQ(fresh.stereoType(), P::RedCyanAnaglyph);
    EXPECT_DOUBLE_EQ(fresh.anaglyphSaturation(), 0.65);
    EXPECT_FALSE(fresh.isEyeInversion());
    EXPECT_FALSE(fresh.isEnabled());
    EXPECT_EQ(fresh, P());

    struct Stored {
        QVariant type, saturation;
        int expectedType;
        double expectedSaturation;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Saturation is clamped to 0 to 1, so 1.7 gives 1.0 and -0.2 gives 0.0, while text that is no
    // number gives the default 0.65. An unknown type text gives interlaced (0), although a missing
    // key gives red cyan.
    const Stored cases[] = {
        {"RedCyan", 1.7, 0, 1.0},      // only the exact text counts
        {"greenmagenta", -0.2, 3, 0.0},
        {"crystaleyes", "nan", 4, 0.0},  // no NaN survives the clamp
        {"", "abc", 0, 0.65},
        {"redblue", nan, 1, 0.0},
    };
    for (const Stored& c : cases) {
        settings.setValue("stereo3d/stereo_type", c.type);
        settings.setValue("stereo3d/anaglyph_saturation", c.saturation);
        P p;
        p.loadSettings(settings);
        EXPECT_EQ(int(p.stereoType()), c.expectedType) << c.type.toString().toStdString();
        EXPECT_DOUBLE_EQ(p.anaglyphSaturation(), c.expectedSaturation) << c.saturation.toString().toStdString();
    }

    // All three values differ from the defaults, so a load that read nothing could not pass.
    P saved;
    saved.setStereoType(P::GreenMagentaAnaglyph);
    saved.setAnaglyphSaturation(0.3);
    saved.setEyeInversion(true);
    saved.saveSettings(settings);
    EXPECT_EQ(settings.value("stereo3d/stereo_type").toString().toStdString(), "greenmagenta");
    P loaded;
    loaded.loadSettings(settings);
    EXPECT_EQ(loaded.stereoType(), P::GreenMagentaAnaglyph);
    EXPECT_DOUBLE_EQ(loaded.anaglyphSaturation(), 0.3);
    EXPECT_TRUE(loaded.isEyeInversion());
    apptest::clearSettings();
}

TEST(Stereo3DParameters, ComparisonToleratesRoundingOnlyInSaturation)
{
    P a, b;
    // The tolerance lies between the two steps: a difference of 1e-14 counts as equal, 1e-9 does
    // not.
    b.setAnaglyphSaturation(0.65 + 1e-14);
    EXPECT_EQ(a, b);
    b.setAnaglyphSaturation(0.65 + 1e-9);
    EXPECT_NE(a, b);
    P masks;
    // Only the masks change here, so they count in the comparison even when the stereo type is the
    // same.
    masks.setColorMasks(2, 5);
    EXPECT_NE(a, masks);
    P on;
    on.setEnabled(true);
    EXPECT_NE(a, on);
    P eyes;
    eyes.setEyeInversion(true);
    EXPECT_NE(a, eyes);
}

TEST(Stereo3DParameters, FailedStartKeepsStereoOff)
{
    apptest::clearSettings();
    QSettings settings;
    settings.setValue("stereo3d/enabled_failed", true);
    P::rereadFailedStartGuard();
    P p;
    // Stereo is switched on before loading, so the load itself must turn it off because of the
    // stored flag.
    p.setEnabled(true);
    p.loadSettings(settings);
    EXPECT_FALSE(p.isEnabled());
    // The answer is remembered for the run.
    settings.remove("stereo3d/enabled_failed");
    P again;
    again.setEnabled(true);
    again.loadSettings(settings);
    EXPECT_FALSE(again.isEnabled());
    // Only this call looks at the stored flag again. With the flag gone, loading leaves the
    // enabled state as it was set.
    P::rereadFailedStartGuard();
    again.setEnabled(true);
    again.loadSettings(settings);
    EXPECT_TRUE(again.isEnabled());
    // Leaves no stored stereo values behind for tests that run later.
    apptest::clearSettings();
}
