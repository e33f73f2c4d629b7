// Numbers a new user types into a tool's panel: clicked into, all selected
// and typed over, the field shows what is typed while it is typed, and the
// tool takes the whole number when the user presses Enter.

#include "RoadNewUserFixture.h"

#include "tools/crop/CropTool.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

using namespace road;

namespace {

// Selects all of a field's text with the keys and types `digits` over it,
// checking after each key that the field shows what was typed so far.
void typeOver(QAbstractSpinBox* field, const QString& digits)
{
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(6, field->height() / 2));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return field->hasFocus(); }, 2000));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    for (int i = 0; i < digits.size(); ++i) {
        QTest::keyClicks(field, digits.mid(i, 1));
        QTest::qWait(50);
        EXPECT_TRUE(field->text().trimmed().startsWith(digits.left(i + 1)))
            << "typed \"" << digits.left(i + 1).toStdString() << "\", the field shows \""
            << field->text().toStdString() << "\"";
    }
    QTest::keyClick(field, Qt::Key_Return);
    QTest::qWait(100);
}

// The panel's button of that text.
template <class Button>
Button* buttonOf(QWidget* panel, const QString& text)
{
    for (Button* b : panel->findChildren<Button*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

}  // namespace

TEST(RoadNewUserFields, TypedNumbersStayAsTyped)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    AsTheProgramStarts program;
    Road r;
    ToolRegistry::instance().registerTools({&registerCropTool});
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    r.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(r.window.get()));

    // The crop's box: the whole dataset, then its Z range typed as 20 to 50.
    {
        ToolWidget* panel = r.startTool(0);
        ASSERT_TRUE(panel);
        QToolButton* full = buttonOf<QToolButton>(panel, QStringLiteral("Full Dataset"));
        ASSERT_TRUE(full);
        click(full);
        const QList<QSpinBox*> spins = panel->findChildren<QSpinBox*>();
        ASSERT_EQ(spins.size(), 6);
        QSpinBox* zMin = spins[4];
        QSpinBox* zMax = spins[5];
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return zMax->isEnabled(); }));
        EXPECT_EQ(zMax->value(), N - 1);
        // The minimum first, so that the maximum's first digit alone lies
        // below it.
        ASSERT_NO_FATAL_FAILURE(typeOver(zMin, QStringLiteral("20")));
        ASSERT_NO_FATAL_FAILURE(typeOver(zMax, QStringLiteral("50")));
        EXPECT_EQ(zMin->value(), 20);
        EXPECT_EQ(zMax->value(), 50);
        auto* crop = r.activeTool<CropTool>();
        ASSERT_TRUE(crop);
        EXPECT_EQ(crop->upperCorner()[2], 50) << "the tool's box";
        EXPECT_EQ(crop->lowerCorner()[2], 20);
        EXPECT_EQ(crop->upperCorner()[0], N - 1) << "the other rows keep the full dataset";
        r.settle(300);
        const QImage field = onScreen(zMax);
        int dark = 0;
        for (int y = 0; y < field.height(); ++y)
            for (int x = 0; x < field.width() / 2; ++x)
                dark += qGray(field.pixel(x, y)) < 100;
        EXPECT_GT(dark, 10) << "the field on screen shows its number";
        keepScreen(r.window.get(), "fields-crop-z-typed");
        click(panel->cancelButton());
        r.closeTool();
        r.idle();
    }

    // The threshold's lower bound below zero, all selected and typed over:
    // the minus sign goes with the digits.
    {
        ToolWidget* panel = r.startTool(29);
        ASSERT_TRUE(panel);
        r.settle(200);
        auto* low = panel->findChild<QDoubleSpinBox*>(QStringLiteral("thresholdLow"));
        ASSERT_TRUE(low);
        ASSERT_TRUE(low->isVisible());
        if (low->value() >= 0) {
            ASSERT_NO_FATAL_FAILURE(typeOver(low, QStringLiteral("-200")));
            ASSERT_DOUBLE_EQ(low->value(), -200.0) << "a negative start for the next step";
        }
        ASSERT_NO_FATAL_FAILURE(typeOver(low, QStringLiteral("300")));
        EXPECT_DOUBLE_EQ(low->value(), 300.0) << "the field shows " << low->text().toStdString();
        keepScreen(r.window.get(), "fields-threshold-typed");
        r.closeTool();
        r.idle();
    }

    // Region growing's range after Reset, only its lower bound typed: the
    // bound takes the typed value, the upper one is not pulled down to it.
    {
        ToolWidget* panel = r.startTool(31);
        ASSERT_TRUE(panel);
        r.settle(200);
        QPushButton* reset = buttonOf<QPushButton>(panel, QStringLiteral("Reset"));
        ASSERT_TRUE(reset);
        click(reset);
        auto* low = panel->findChild<QDoubleSpinBox*>(QStringLiteral("thresholdLow"));
        auto* high = panel->findChild<QDoubleSpinBox*>(QStringLiteral("thresholdHigh"));
        ASSERT_TRUE(low && high);
        const double typed = high->value() + 100 <= high->maximum() ? high->value() + 100 : low->value() + 1;
        const QString digits = QString::number(typed, 'f', 0);
        ASSERT_NO_FATAL_FAILURE(typeOver(low, digits));
        EXPECT_DOUBLE_EQ(low->value(), digits.toDouble()) << "the field shows " << low->text().toStdString();
        EXPECT_GE(high->value(), low->value());
        keepScreen(r.window.get(), "fields-growing-low-typed");
        r.closeTool();
        r.idle();
    }
}
