// A tool's panel in the window's side column, too tall for it: the wheel
// over the panel scrolls it, also where the pointer rests on a combo box,
// spin box or slider that has no focus, which keep their values; a click
// in the panel leaves it where it was scrolled to.
#include "FirstUseFrames.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace firstuse;

namespace {

QScrollArea* scrollAreaOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            return area;
    return nullptr;
}

// The value a control shows, whatever its kind.
QString valueOf(QWidget* w)
{
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return s->text();
    if (auto* s = qobject_cast<QAbstractSlider*>(w))
        return QString::number(s->value());
    return QString();
}

}  // namespace

TEST(ToolPanelWheel, ScrollsThePanelAndLeavesUnfocusedControlsAlone)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    r.window->resize(1600, 640);
    ASSERT_TRUE(r.open(writeVolume(r.dir), MainWindow::OpenProject | MainWindow::OpenImage));
    r.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(r.window.get()));
    ToolWidget* panel = r.startTool(27);  // drawing: a panel of many controls
    ASSERT_TRUE(panel);
    settle(500);
    QScrollArea* area = scrollAreaOf(panel);
    ASSERT_TRUE(area);
    QScrollBar* bar = area->verticalScrollBar();
    keep(screenOf(*r.window), "firstuse-panel-top");
    ASSERT_GT(bar->maximum(), 0) << "the panel fits; the test needs it to scroll";

    // Every visible value control of the panel, from the top down: the
    // wheel over it moves the panel, not the value.
    QList<QWidget*> controls;
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() &&
            (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w)))
            controls << w;
    ASSERT_FALSE(controls.isEmpty());
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        bar->setValue(0);
        area->ensureWidgetVisible(control);
        settle(100);
        const int before = bar->value();
        const QString value = valueOf(control);
        const QPoint at = control->rect().center();
        QTest::mouseMove(control, at);
        turnWheel(control, at, -120);
        turnWheel(control, at, -120);
        EXPECT_EQ(valueOf(control), value) << "the wheel changed an unfocused control";
        if (before < bar->maximum())
            EXPECT_GT(bar->value(), before) << "the wheel did not scroll the panel, max " << bar->maximum();
        EXPECT_FALSE(control->hasFocus()) << "the wheel gave the control the focus";
    }

    // Clicked into, a spin box takes the wheel.
    for (QWidget* control : controls)
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
            area->ensureWidgetVisible(spin);
            settle(100);
            QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(6, spin->height() / 2));
            ASSERT_TRUE(mainwindowtest::waitFor([&] { return spin->hasFocus(); }, 2000));
            const QString value = valueOf(spin);
            turnWheel(spin, spin->rect().center(), 120);
            EXPECT_NE(valueOf(spin), value) << "a focused spin box ignored the wheel";
            turnWheel(spin, spin->rect().center(), -120);
            EXPECT_EQ(valueOf(spin), value);
            spin->clearFocus();
            break;
        }

    // Scrolled halfway, a click on a check box or button keeps the place.
    bar->setValue(bar->maximum() / 2);
    settle(100);
    const int place = bar->value();
    QAbstractButton* target = nullptr;
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && b != panel->applyButton() && b != panel->cancelButton() &&
            b->isCheckable() && area->viewport()->rect().contains(b->mapTo(area->viewport(), b->rect().center())))
            target = b;
    ASSERT_TRUE(target) << "no check box in view halfway down";
    {
        QTest::mouseClick(target, Qt::LeftButton);
        settle(300);
        EXPECT_EQ(bar->value(), place) << "a click moved the panel's scroll place";
        QTest::mouseClick(target, Qt::LeftButton);
    }
    keep(screenOf(*r.window), "firstuse-panel-scrolled");
}
