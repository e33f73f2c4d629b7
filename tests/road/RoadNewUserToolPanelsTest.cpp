// A tool's panel as a new user meets it in the side bar: once the tool is
// started its Apply and Cancel are in view without scrolling, at the
// window's size in the road and on a 1366 x 768 screen, and they stay in
// view, the bar not sent back to its top, while the user clicks the
// panel's own controls.

#include "RoadNewUserFixture.h"

#include "mainwindow/RightControlPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

using namespace road;

namespace {

// Whether the whole of a widget lies inside the side bar's visible part.
bool inView(krv::RightControlPanel* bar, QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return false;
    QWidget* port = bar->scrollArea()->viewport();
    const QRect shown(widget->mapTo(port, QPoint(0, 0)), widget->size());
    return port->rect().contains(shown);
}

}  // namespace

TEST(RoadNewUserToolPanels, ApplyAndCancelAreInViewWhenAToolOpensAndStayWhileItsPanelIsUsed)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    krv::RightControlPanel* bar = w.toolSideBar();
    ASSERT_TRUE(bar);
    struct Screen {
        int width, height;
        const char* name;
    } const screens[] = {{1600, 1000, "road"}, {1366, 768, "1366x768"}};
    // Threshold and interactive region growing: a short panel and a tall one.
    for (const Screen& s : screens)
        for (int tool : {29, 31}) {
            SCOPED_TRACE(std::string(s.name) + ", tool " + std::to_string(tool));
            w.resize(s.width, s.height);
            r.settle(200);
            ToolWidget* panel = r.startTool(tool);
            ASSERT_TRUE(panel);
            ASSERT_TRUE(panel->applyButton() && panel->cancelButton());
            EXPECT_TRUE(mainwindowtest::waitFor([&] {
                return inView(bar, panel->applyButton()) && inView(bar, panel->cancelButton());
            }, 3000)) << "Apply and Cancel are in view without scrolling";
            keepScreen(&w, (std::string("t1-") + s.name + "-" + std::to_string(tool)).c_str());

            // A click on a control of the panel does not send the bar back to
            // its top; it may follow the panel's Apply and Cancel as the
            // panel grows.
            QAbstractButton* control = nullptr;
            for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->isEnabled() && b != panel->applyButton() && b != panel->cancelButton()
                    && (qobject_cast<QCheckBox*>(b) || qobject_cast<QPushButton*>(b)))
                    control = b;
            if (control && inView(bar, control)) {
                const int before = bar->scrollArea()->verticalScrollBar()->value();
                QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(6, control->height() / 2));
                r.settle(200);
                if (before > 0)
                    EXPECT_GT(bar->scrollArea()->verticalScrollBar()->value(), 0)
                        << "the bar went back to its top after a click on " << nameOf(control);
                EXPECT_TRUE(inView(bar, panel->cancelButton())) << "Cancel stays in view";
            }
            r.closeTool();
        }
}

// In English and in German, every tool button's label fits its button: Qt
// cuts a line wider than the button in its middle ("Kompo…nten").
TEST(RoadNewUserToolPanels, EveryToolButtonLabelFitsItsButtonInEitherLanguage)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    for (const krv::Language language : {krv::English, krv::German}) {
        SCOPED_TRACE(language == krv::German ? "German" : "English");
        AsTheProgramStarts program;
        ASSERT_TRUE(program.language->setLanguage(language));
        Road r;
        ASSERT_TRUE(r.open(writeVolume(r.dir)));
        int seen = 0;
        // Each section opened in turn, its buttons laid out at their width.
        for (QToolButton* header : r.window->findChildren<QToolButton*>(QStringLiteral("expandButton"))) {
            if (!header->isVisible() || !header->isEnabled())
                continue;
            if (!header->defaultAction() || !header->defaultAction()->isChecked())
                click(header);
            r.settle(200);
            for (QToolButton* b : r.window->findChildren<QToolButton*>()) {
                if (b->property("ButtonType").toString() != QLatin1String("ToolButton") || !b->isVisible())
                    continue;
                ++seen;
                // The style cuts each line wider than the button less its frame.
                const int room = b->width() - 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
                for (const QString& line : b->text().split(QLatin1Char('\n')))
                    EXPECT_LE(b->fontMetrics().horizontalAdvance(line), room) << "cut: \"" << line.toStdString() << "\"";
            }
        }
        keepScreen(r.window.get(), language == krv::German ? "t2-tool-buttons-de" : "t2-tool-buttons-en");
        EXPECT_GE(seen, 10);
    }
}
