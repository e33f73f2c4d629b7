/*
 * Checks the three widgets that deal with a 4x4 world matrix: the editable grid, the read-only
 * table and the dialog that builds a rotation, translation or scaling. The grid holds its matrix
 * at full precision beside spin boxes that show it rounded; program calls write the matrix and the
 * boxes, while a user edit reads the matrix back from the boxes. The dialog computes its matrix
 * only on OK, announces it with changeAccepted and then resets its fields. Matrices are compared
 * element by element with near(), and signals are counted with QSignalSpy.
 */
#include "ProjectUiTestEnvironment.h"

#include "core/Vector3D.h"
#include "projectui/WorldMatrixManipulation.h"
#include "projectui/WorldMatrixViewWidget.h"
#include "projectui/WorldMatrixWidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

vorl::TransformationMatrix sample()
{
    // A 30 degree turn about z, spacing 2, 3, 4 and an origin.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    vorl::TransformationMatrix m;
    // Each column is an axis direction times its spacing, with the origin in the last column. The
    // first is about (1.732, 1, 0), whose length is 2. The 5.125 has one decimal more than the
    // fields keep, so rounding shows.
    const double rows[4][4] = {{2 * c, -3 * s, 0, 10}, {2 * s, 3 * c, 0, -20}, {0, 0, 4, 5.125}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            m(r, col) = rows[r][col];
    return m;
}

// Compares each element by absolute difference. Passing 0.0 as eps asks for equal values, which is
// how the tests prove that nothing was rounded.
bool near(const vorl::TransformationMatrix& a, const vorl::TransformationMatrix& b, double eps = 1e-9)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a(r, c) - b(r, c)) > eps)
                return false;
    return true;
}

}  // namespace

TEST(WorldMatrixWidget, StartsWithIdentityBehindZeroFieldsAndEmitsOncePerOperation)
{
    WorldMatrixWidget widget;
    EXPECT_TRUE(near(widget.matrix(), vorl::TransformationMatrix()));
    // Counts through the grid row by row: i = 7 is row 1, column 3. The fields show 0 even on the
    // diagonal, although the matrix behind them is the identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(widget.spinBox(i / 4, i % 4)->value(), 0.0);
    EXPECT_EQ(widget.spinBox(0, 0)->property("MatrixSpin").toString(), "Content");
    EXPECT_EQ(widget.property("LayoutType").toString(), "ContentEntry");

    QSignalSpy changed(&widget, &WorldMatrixWidget::entryChanged);
    // The cases share one widget and run in this order. The reset leaves 0 at (1, 3), so 7.5 is a
    // real change there; a spin box does not signal when it is set to the value it already has.
    struct Case {
        const char* what;
        std::function<void()> run;
        int emitted;
    } cases[] = {
        {"setMatrix", [&] { widget.setMatrix(sample()); }, 0},
        {"applyManipulation", [&] { widget.applyManipulation(vorl::TransformationMatrix()); }, 1},
        {"resetToIdentity", [&] { widget.resetToIdentity(); }, 1},
        {"correctDatasetPositioning", [&] { widget.correctDatasetPositioning(); }, 1},
        {"user edit", [&] { widget.spinBox(1, 3)->setValue(7.5); }, 1},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a count covers one operation and not the sum so far.
        changed.clear();
        c.run();
        EXPECT_EQ(changed.count(), c.emitted) << c.what;
    }
    EXPECT_EQ(widget.matrix()(1, 3), 7.5);
}

TEST(WorldMatrixWidget, ProgramValuesKeepFullPrecisionUntilAUserEditRoundsAllFields)
{
    WorldMatrixWidget widget;
    vorl::TransformationMatrix m = sample();
    // A spin box clamps what lies outside its range, so the maximum has to rise to 2500 before the
    // value is set, or the field would show less than the matrix holds.
    m(0, 3) = 2500.0;
    widget.setMatrix(m);
    EXPECT_TRUE(near(widget.matrix(), m, 0.0)) << "no rounding by setMatrix";
    EXPECT_EQ(widget.spinBox(0, 3)->minimum(), -1000.0);
    EXPECT_EQ(widget.spinBox(0, 3)->maximum(), 2500.0);
    EXPECT_EQ(widget.spinBox(0, 3)->value(), 2500.0);
    widget.resetToIdentity();
    EXPECT_EQ(widget.spinBox(0, 3)->maximum(), 2500.0) << "the range only widens";

    widget.setMatrix(m);
    // Editing one field reads all sixteen back, so the other elements lose their hidden decimals
    // too.
    widget.spinBox(3, 3)->setValue(2.0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Two decimals, halves away from zero: 5.125 gives 512.5, then 513, then 5.13, and
            // 1.7320508 becomes 1.73. The edited element is the exception and is exactly 2.
            const double expected = r == 3 && c == 3 ? 2.0 : std::round(m(r, c) * 100.0) / 100.0;
            EXPECT_DOUBLE_EQ(widget.matrix()(r, c), expected) << r << "," << c;
        }
}

TEST(WorldMatrixWidget, ManipulationActsAfterTheMappingAndAlignmentSnapsOrientationOnly)
{
    WorldMatrixWidget widget;
    widget.setMatrix(sample());
    vorl::TransformationMatrix move;
    move.makeTranslation(vorl::Vector3D(1, 2, 3));
    // The manipulation is multiplied from the left, in world coordinates, so x goes from 10 to 11.
    // From the right, the step would first be turned and scaled: 1.732 * 1 - 1.5 * 2 is about
    // -1.27, and x would end near 8.73.
    widget.applyManipulation(move);
    vorl::TransformationMatrix expected = sample();
    expected(0, 3) += 1, expected(1, 3) += 2, expected(2, 3) += 3;
    EXPECT_TRUE(near(widget.matrix(), expected));

    // A scaling about the world origin scales the translation column too.
    widget.setMatrix(sample());
    vorl::TransformationMatrix scale;
    scale.makeScaling(vorl::Vector3D(2, 2, 2));
    // The origin's x of 10 doubles to 20 and the z spacing of 4 to 8.
    widget.applyManipulation(scale);
    EXPECT_DOUBLE_EQ(widget.matrix()(0, 3), 20.0);
    EXPECT_DOUBLE_EQ(widget.matrix()(2, 2), 8.0);

    // 30 degrees snaps back to the axes; spacing and origin stay.
    widget.setMatrix(sample());
    widget.correctDatasetPositioning();
    vorl::TransformationMatrix aligned;
    // Starts from the identity, so only the spacings and the origin are filled in. The first
    // column, about (1.732, 1, 0), lies nearest to x and becomes (2, 0, 0) with its length kept.
    aligned(0, 0) = 2, aligned(1, 1) = 3, aligned(2, 2) = 4;
    aligned(0, 3) = 10, aligned(1, 3) = -20, aligned(2, 3) = 5.125;
    EXPECT_TRUE(near(widget.matrix(), aligned, 1e-9));
}

TEST(WorldMatrixWidget, NonFiniteAndSingularMatricesLeaveUsableFields)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double parsedHuge = std::strtod("1e400", nullptr);  // overflows to inf
    struct Case {
        const char* what;
        double value;
    } cases[] = {{"NaN", nan}, {"inf", inf}, {"-inf", -inf}, {"1e400", parsedHuge}};
    for (const Case& c : cases) {
        // A new widget for each value, because ranges only widen and one case could otherwise hide
        // what the next does.
        WorldMatrixWidget widget;
        vorl::TransformationMatrix m;
        // One bad element in an otherwise plain identity.
        m(0, 1) = c.value;
        widget.setMatrix(m);
        const QDoubleSpinBox* field = widget.spinBox(0, 1);
        EXPECT_TRUE(std::isfinite(field->minimum()) && std::isfinite(field->maximum())) << c.what;
        EXPECT_TRUE(std::isfinite(field->value())) << c.what;
        // The matrix keeps a NaN as it is while its field shows something finite. For the
        // infinities this checks only that they did not turn into NaN.
        EXPECT_EQ(std::isnan(widget.matrix()(0, 1)), std::isnan(c.value)) << c.what << ": kept in the matrix";
        // Alignment of a broken matrix must not crash; it still emits once.
        QSignalSpy changed(&widget, &WorldMatrixWidget::entryChanged);
        widget.correctDatasetPositioning();
        EXPECT_EQ(changed.count(), 1) << c.what;
    }
    WorldMatrixWidget singular;
    // Starts as the identity; clearing three diagonal elements leaves three columns of length 0.
    // They have no direction to snap to, and dividing by their length would put NaN into the
    // fields.
    vorl::TransformationMatrix zero;
    for (int r = 0; r < 3; ++r)
        zero(r, r) = 0.0;
    singular.setMatrix(zero);
    singular.correctDatasetPositioning();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(singular.spinBox(i / 4, i % 4)->value()));
}

TEST(WorldMatrixViewWidget, ShowsThreeDecimalsInEqualColumnsInTheInterfaceLanguage)
{
    WorldMatrixViewWidget view(nullptr);
    QTableWidget* table = view.table();
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->item(0, 0), nullptr) << "no text before the first matrix";
    vorl::TransformationMatrix m;
    view.setMatrix(m);
    EXPECT_EQ(table->item(0, 0)->text(), "1.000");
    EXPECT_EQ(table->item(0, 0)->toolTip(), "1.000");
    EXPECT_FALSE(table->item(0, 0)->flags() & Qt::ItemIsEditable);
    const int narrow = table->columnWidth(0);
    const QFontMetrics metrics(table->font());
    // A column is as wide as its text in the table's font plus 15 pixels.
    EXPECT_EQ(narrow, metrics.horizontalAdvance("1.000") + 15);

    // Rounds to -12345.679 and gets a group separator, so this one element becomes the longest
    // text and sets the width of all four columns.
    m(1, 3) = -12345.6789;
    view.setMatrix(m);
    const int wide = metrics.horizontalAdvance("-12,345.679") + 15;
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(table->columnWidth(c), wide) << "one long element widens every column";
    EXPECT_EQ(table->item(1, 3)->text(), "-12,345.679");
    // The table is exactly as large as its cells, with no room left over for headers or scroll
    // bars.
    EXPECT_EQ(table->size().width(), wide * 4);
    EXPECT_EQ(table->size().height(), table->rowHeight(0) * 4);

    // The matrix is set again after the switch so that its texts are formatted in German, where
    // point and comma change places. The scope returns to English when the test ends, also after a
    // failed check.
    projectuitest::LanguageScope german(krv::German);
    view.setMatrix(m);
    EXPECT_EQ(table->item(0, 0)->text(), "1,000");
    EXPECT_EQ(table->item(1, 3)->text(), "-12.345,679");
}

namespace {

// Finds the box by its object name, so renaming it in the dialog breaks this at run time and not
// when compiling. Apply is the dialog's OK and Abort its Cancel.
void clickButton(WorldMatrixManipulation& dialog, QDialogButtonBox::StandardButton which)
{
    dialog.findChild<QDialogButtonBox*>("buttonBox")->button(which)->click();
}

// Returns null when no spin box has that name; the callers use the result unchecked.
QDoubleSpinBox* field(WorldMatrixManipulation& dialog, const char* name)
{
    return dialog.findChild<QDoubleSpinBox*>(name);
}

}  // namespace

TEST(WorldMatrixManipulation, ComputesEachModeAndResetsItsFieldsAfterOk)
{
    WorldMatrixManipulation dialog;
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(near(dialog.getMatrix(), vorl::TransformationMatrix()));
    EXPECT_EQ(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Apply)->text(), "OK");
    QSignalSpy accepted(&dialog, &WorldMatrixManipulation::changeAccepted);
    // Repeats the dialog's own arithmetic with its shortened pi, because the cosine is compared
    // for equality below. It comes to about 1.8e-9, where a full pi would give about 6e-17. The
    // sine differs from 1 by far less than 1e-12.
    const double a = 90.0 * 3.14159265 / 180.0;
    // The mode goes to showManipulation() and also picks the expected title. enter() runs after
    // the dialog is shown and check() after OK, since the matrix is computed only then.
    struct Case {
        const char* what;
        int mode;
        std::function<void()> enter;
        std::function<void(const vorl::TransformationMatrix&)> check;
    } cases[] = {
        {"rotation about X", 0, [&] { field(dialog, "RotationAngle")->setValue(90); },
         [&](const vorl::TransformationMatrix& m) {
             EXPECT_EQ(m(1, 1), std::cos(a));
             EXPECT_NE(m(1, 1), 0.0) << "pi is taken as 3.14159265";
             EXPECT_NEAR(m(1, 2), -1.0, 1e-12);
             EXPECT_NEAR(m(2, 1), 1.0, 1e-12);
         }},
        {"rotation about Y turns the other way", 0,
         [&] {
             field(dialog, "RotationAngle")->setValue(90);
             dialog.findChild<QComboBox*>("RotationAxis")->setCurrentIndex(1);
         },
         [&](const vorl::TransformationMatrix& m) {
             // A right-handed turn of 90 degrees about Y has +1 here and -1 at (2, 0); the dialog
             // gives the opposite signs, unlike its turn about X.
             EXPECT_NEAR(m(0, 2), -1.0, 1e-12);
             EXPECT_NEAR(m(2, 0), 1.0, 1e-12);
         }},
        {"rotation about Z turns the other way", 0,
         [&] {
             field(dialog, "RotationAngle")->setValue(90);
             dialog.findChild<QComboBox*>("RotationAxis")->setCurrentIndex(2);
         },
         [&](const vorl::TransformationMatrix& m) {
             // Also opposite to the right-handed turn, which has -1 here.
             EXPECT_NEAR(m(0, 1), 1.0, 1e-12);
             EXPECT_NEAR(m(1, 0), -1.0, 1e-12);
         }},
        {"translation", 1,
         [&] {
             field(dialog, "TranslationX")->setValue(10);
             field(dialog, "TranslationZ")->setValue(-5);
         },
         [&](const vorl::TransformationMatrix& m) {
             vorl::TransformationMatrix e;
             // TranslationY was not entered, so its element stays 0.
             e(0, 3) = 10, e(2, 3) = -5;
             EXPECT_TRUE(near(m, e, 0.0));
         }},
        {"scaling by 0 gives a singular matrix", 2,
         [&] {
             field(dialog, "ScalingX")->setValue(0);
             field(dialog, "ScalingY")->setValue(2.5);
         },
         [&](const vorl::TransformationMatrix& m) {
             EXPECT_EQ(m(0, 0), 0.0);
             EXPECT_EQ(m(1, 1), 2.5);
             // ScalingZ was left at its reset value of 1, not 0, so an axis nobody touches keeps
             // its size.
             EXPECT_EQ(m(2, 2), 1.0);
         }},
    };
    static const char* const titles[] = {"Rotation", "Translation", "Scaling"};
    // All cases use the same dialog, so fields that a case leaves alone rely on the reset done by
    // the OK before it.
    for (const Case& c : cases) {
        accepted.clear();
        dialog.showManipulation(c.mode);
        EXPECT_TRUE(dialog.isVisible()) << c.what;
        EXPECT_EQ(dialog.title(), titles[c.mode]) << c.what;
        c.enter();
        clickButton(dialog, QDialogButtonBox::Apply);
        EXPECT_FALSE(dialog.isVisible()) << c.what;
        EXPECT_EQ(accepted.count(), 1) << c.what;
        c.check(dialog.getMatrix());
    }
    // Fields are back at their reset values after OK.
    EXPECT_EQ(field(dialog, "RotationAngle")->value(), 0.0);
    EXPECT_EQ(dialog.findChild<QComboBox*>("RotationAxis")->currentIndex(), 0);
    EXPECT_EQ(field(dialog, "TranslationX")->value(), 0.0);
    EXPECT_EQ(field(dialog, "ScalingX")->value(), 1.0);
}

TEST(WorldMatrixManipulation, CancelKeepsTheMatrixAndUnknownModesShowNothing)
{
    WorldMatrixManipulation dialog;
    dialog.showManipulation(1);
    field(dialog, "TranslationY")->setValue(4);
    clickButton(dialog, QDialogButtonBox::Apply);
    // A shift of 4 along y and not the identity, so that keeping the matrix can be told from
    // resetting it.
    const vorl::TransformationMatrix before = dialog.getMatrix();
    QSignalSpy accepted(&dialog, &WorldMatrixManipulation::changeAccepted);

    dialog.showManipulation(2);
    field(dialog, "ScalingZ")->setValue(3);
    clickButton(dialog, QDialogButtonBox::Abort);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(near(dialog.getMatrix(), before, 0.0));
    EXPECT_EQ(field(dialog, "ScalingZ")->value(), 1.0) << "Cancel resets the fields";

    // Modes run from 0 to 2. With 7 the title stays as the last call left it, and none of the
    // three frames is shown.
    dialog.showManipulation(7);
    EXPECT_EQ(dialog.title(), "Scaling") << "no title for an unknown mode";
    // isHidden() tells whether the frame itself was hidden; isVisible() would also be false just
    // because its parent is not shown.
    for (const char* frame : {"scalingFrame", "rotationFrame", "translationFrame"})
        EXPECT_TRUE(dialog.findChild<QWidget*>(frame)->isHidden()) << frame;
    clickButton(dialog, QDialogButtonBox::Apply);
    EXPECT_TRUE(near(dialog.getMatrix(), before, 0.0)) << "an unknown mode keeps the last matrix";

    // Escape hides without computing and keeps the fields.
    dialog.showManipulation(0);
    // Any value but the reset value of 0 will do: it has to survive reject(), where Cancel would
    // have cleared it.
    field(dialog, "RotationAngle")->setValue(33);
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(field(dialog, "RotationAngle")->value(), 33.0);
}
