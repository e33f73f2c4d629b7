/*
 * Tests the opacity curve of a material from its calculation to its drawing. The first tests feed
 * a range, shape and peak straight into the point builder and the histogram bins. The next ones go
 * through a controller joined to an editor, a material and a dataset, and read the result back
 * from the material's points. The last ones look at the editor itself, at its drawn curve and its
 * shape list. Shapes are passed as plain numbers throughout, and 4 is the rectangle.
 */
#include "materials/TFController.h"
#include "materials/TFOverlay.h"
#include "materials/TFShape.h"
#include "materials/TFWidget.h"
#include "volumerender/ui/Material.h"
#include "vtkAddons/VolumeTransferFunction.h"

#include "support/HeldDataset.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>

#include <vtkPiecewiseFunction.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

using tfshape::Points;

TEST(TFShape, ControlPointsOfEachShape)
{
    struct Case {
        const char* what;
        double lo, hi;
        int shape;
        double center;
        Points want;
    };
    const double a = 0.8;
    // An end that lies inside the data range falls to 0, while an end on the data limit does not:
    // the rectangle keeps the full 0.8 there, and gain and triangle keep 0.003. The trapezoid's
    // top runs between the midpoints on either side of its centre: (0 + 40) / 2 = 20 and (40 +
    // 100) / 2 = 70. Shape numbers without a rule give no points.
    const std::vector<Case> cases = {
        {"rectangle inside", 0, 100, 4, 0, {{0, 0}, {1, a}, {99, a}, {100, 0}}},
        {"rectangle over the whole range", -1000, 3000, 4, 0, {{-1000, a}, {3000, a}}},
        {"gain over the whole range", -1000, 3000, 1, 0, {{-1000, 0.003}, {3000, a}}},
        {"gain inside", 0, 100, 1, 0, {{0, 0}, {99, a}, {100, 0}}},
        {"triangle", 0, 100, 2, 40, {{0, 0}, {40, a}, {100, 0}}},
        {"triangle touching the ends", -1000, 3000, 2, 0, {{-1000, 0.003}, {0, a}, {3000, 0.003}}},
        {"trapezoid", 0, 100, 3, 40, {{0, 0}, {20, a}, {70, a}, {100, 0}}},
        {"other", 0, 100, 0, 0, {}},
        {"unknown", 0, 100, 7, 0, {}},
    };
    for (const Case& c : cases) {
        // The data limits are the same for all cases, so only the range -1000..3000 touches them.
        tfshape::Input in;
        in.lo = c.lo;
        in.hi = c.hi;
        in.shape = c.shape;
        in.peak = a;
        in.dmin = -1000;
        in.dmax = 3000;
        in.center = c.center;
        EXPECT_EQ(tfshape::build(in), c.want) << c.what;
    }
}

TEST(TFShape, WeightedCentreFollowsTheHistogramAndClampsBins)
{
    // Equal weights put the centre in the middle, give or take one bin. With a single filled bin
    // below, the result must be exactly that bin's centre.
    tfshape::Bins flat{std::vector<double>(100, 1.0), 0, 100, 1, 0};
    EXPECT_NEAR(flat.weightedCenter(0, 100, [](double) { return 1.0; }), 50, 1.0);
    std::vector<double> one(100, 0.0);
    one[30] = 10;
    tfshape::Bins peak{one, 0, 100, 1, 0};
    EXPECT_DOUBLE_EQ(peak.weightedCenter(0, 100, [](double) { return 1.0; }), peak.centre(30));
    // The "Full Dataset" range reads no bin outside the weights (the
    // sanitizer build would stop here otherwise).
    const double big = 3.4028234663852886e38;
    // Far values are clamped to the ends. The upper result is 100, one past the last weight at
    // index 99, so a sum over the bins must not read at that index.
    EXPECT_EQ(peak.bin(-big), 0);
    EXPECT_EQ(peak.bin(big), 100);
    EXPECT_DOUBLE_EQ(peak.weightedSum(-big, big, [](double) { return 1.0; }), 10.0);
    // Converting NaN to an integer is undefined in C++, so it needs a fixed answer of its own.
    EXPECT_EQ(peak.bin(std::nan("")), 0);
    // Without weights there is no sum to divide by, and the midpoint (10 + 20) / 2 = 15 is used
    // instead.
    tfshape::Bins empty{{}, 0, 100, 1, 0};
    EXPECT_DOUBLE_EQ(empty.weightedCenter(10, 20, [](double) { return 1.0; }), 15.0);
}

// An editor with its controller on a dataset 0..4000 whose table maps it to
// -1000..3000.
struct Fixture {
    // The order of these members matters: the spy needs a constructed controller.
    vorl::test::HeldDataset dataset{vorl::test::volume<std::int16_t>(20, 20, 10)};
    TFWidget editor{false};
    TFController controller;
    Material material{QStringLiteral("m"), 0, 100, nullptr};
    QSignalSpy changed{&controller, &TFController::transferFunctionChanged};

    Fixture()
    {
        auto* typed = static_cast<vorl::TImageDataset<std::int16_t, 3>*>(dataset.get());
        auto& v = typed->blocks[0].voxels;
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = std::int16_t(i % 4001);
        // Range and table are set before updateDataset hands the dataset to the controller. With
        // slope 1 and intercept -1000, stored 0 becomes -1000 and stored 4000 becomes 3000.
        dataset->setMinMaxValue(0, 4000);
        dataset->modalityLut.set(1, -1000);
        editor.setupConnections();
        controller.setTFWidget(&editor);
        controller.setMaterial(&material);
        controller.updateDataset(dataset.get());
    }
    // Copies the points in order, so that a test can compare the whole curve at once.
    Points points() const
    {
        Points out;
        for (int i = 0; i < material.opacityPointCount(); ++i)
            out.push_back(material.opacityPoint(i));
        return out;
    }
};

TEST(TFController, RangeAndShapeFromTheEditorRebuildThePoints)
{
    Fixture f;
    f.material.clearOpacityPoints();
    // The rebuild replaces this point but takes its opacity of 0.8 as the peak of the new shape.
    f.material.addOpacityPoint(0, 0.8);
    f.controller.setCurrentShape(4);
    f.controller.setThreshold(0, 100);
    EXPECT_EQ(f.points(), (Points{{0, 0}, {1, 0.8}, {99, 0.8}, {100, 0}}));
    EXPECT_EQ(f.material.shape(), 4);
    EXPECT_DOUBLE_EQ(f.material.lowerThreshold(), 0);
    EXPECT_FALSE(f.changed.isEmpty());
    // lo = hi still builds the shape.
    f.controller.setThreshold(50, 50);
    EXPECT_EQ(f.material.opacityPointCount(), 4);
    EXPECT_DOUBLE_EQ(f.material.lowerThreshold(), 50);
}

TEST(TFController, AMaterialWithoutPointsTakesTheBaseTransparency)
{
    Fixture f;
    f.material.clearOpacityPoints();
    // With no points there is no old peak to carry over, so the 40 percent set here becomes the
    // peak of 0.4.
    f.editor.baseTransparency()->setValue(40);
    f.controller.setCurrentShape(4);
    f.controller.setThreshold(0, 100);
    int index = -1;
    double value = 0, alpha = 0;
    f.material.maxOpacityPoint(index, value, alpha);
    EXPECT_DOUBLE_EQ(alpha, 0.4) << "not stuck at 0";
}

TEST(TFController, BaseTransparencyScalesVisiblePoints)
{
    Fixture f;
    f.material.clearOpacityPoints();
    f.material.addOpacityPoint(0, 0);
    f.material.addOpacityPoint(10, 0.25);
    f.material.addOpacityPoint(20, 0.5);
    f.material.addOpacityPoint(30, 1e-9);
    // The highest point, 0.5, is brought to 0.8, a factor of 1.6, so 0.25 becomes 0.4. A point at
    // exactly 0 stays invisible, while the tiny 1e-9 is lifted to a floor of 1e-4.
    f.controller.setCurrentOpacity(0.8);
    EXPECT_EQ(f.points(), (Points{{0, 0}, {10, 0.4}, {20, 0.8}, {30, 1e-4}}));
}

TEST(TFWidget, PictureShowsTheOpacityCurveOverTheBars)
{
    Fixture f;
    f.editor.resize(432, 150);
    f.controller.setCurrentShape(3);
    f.controller.setThreshold(500, 2500);
    f.editor.baseTransparency()->setValue(90);
    // The owner shows the rebuilt function again, as the properties dialog does.
    f.controller.update();
    f.editor.show();
    QApplication::processEvents();
    const QImage picture = f.editor.grab().toImage();
#ifdef VORL_TEST_PICTURE_DIR
    QDir().mkpath(QStringLiteral(VORL_TEST_PICTURE_DIR));
    picture.save(QStringLiteral(VORL_TEST_PICTURE_DIR "/transfer_function_editor.png"));
#endif
    const QImage overlay = f.editor.overlay()->grab().toImage();
    int curve = 0;
    for (int y = 0; y < overlay.height(); ++y)
        for (int x = 0; x < overlay.width(); ++x) {
            // Counts yellowish pixels: enough red and green with little blue. The limits are wide
            // enough to accept softened line edges.
            const QColor c = overlay.pixelColor(x, y);
            curve += (c.red() > 120 && c.green() > 90 && c.blue() < 60) ? 1 : 0;
        }
    EXPECT_GT(curve, 20) << "the trapezoid is drawn";
}

TEST(TFWidget, OtherCannotBeChosenAndShowsForShapeZero)
{
    TFWidget editor(true);
    auto* model = qobject_cast<QStandardItemModel*>(editor.shapeComboBox()->model());
    ASSERT_TRUE(model);
    // The entry is disabled for the user only: a material with shape 0 still selects it from code,
    // as the end of the test shows. List positions equal shape numbers, so entries must not be
    // reordered.
    EXPECT_FALSE(model->item(0)->isEnabled());
    EXPECT_EQ(model->item(4)->text(), "Rectangle");
    Material m(QStringLiteral("m"), 0, 1, nullptr);
    m.setShape(0);
    editor.setMaterial(&m);
    EXPECT_EQ(editor.currentShape(), 0);
}

}  // namespace
