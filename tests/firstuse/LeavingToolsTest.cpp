// Every tool of the tool panel, started from its button with points placed
// on the axial slice (and its preview shown where it has one), is left by
// each way a person leaves a tool: another section's header, another tool's
// button, closing the case, closing the window. None of them may take the
// program down; under AddressSanitizer a freed actor touched on the way out
// ends the run here. The window is usable afterwards and shows the image.
#include "FirstUseFrames.h"

#include "app/services/MessageBoxPresenter.h"

#include <QRadioButton>

#include <vtkPropCollection.h>

#include <gtest/gtest.h>

using namespace firstuse;
using namespace firstuse::smallcut;

namespace {

enum class Leave { OtherSection, OtherTool, CloseCase, CloseWindow };

struct Way {
    Leave leave;
    const char* name;
    const char* lastShot;  // the window at the end, kept as a picture
};
constexpr Way ways[] = {{Leave::OtherSection, "another section", "leaving-all-done-section"},
                        {Leave::OtherTool, "another tool", "leaving-all-done-tool"},
                        {Leave::CloseCase, "closing the case", "leaving-all-done-case"},
                        {Leave::CloseWindow, "closing the window", "leaving-all-done-window"}};

struct PanelTool {
    int id;
    QString name;
    int group;
};

QList<PanelTool> panelTools(MainWindow& w)
{
    QList<PanelTool> tools;
    for (krv::ToolPanel* panel : w.findChildren<krv::ToolPanel*>())
        for (krv::ToolPanel::SectionPanel* s : panel->sections())
            for (QToolButton* b : s->toolButtons())
                tools.append({b->property("Tool").toInt(), b->text(), s->group()});
    return tools;
}

krv::ToolPanel::SectionPanel* sectionOf(MainWindow& w, int group)
{
    for (krv::ToolPanel* panel : w.findChildren<krv::ToolPanel*>())
        for (krv::ToolPanel::SectionPanel* s : panel->sections())
            if (s->group() == group)
                return s;
    return nullptr;
}

// Starts a tool from its button as a person does, opening its section
// first; the tool's panel, or null when the tool did not start (its button
// disabled, or it asks for something the case does not hold).
ToolWidget* start(Road& r, int id, bool& started)
{
    MainWindow& w = *r.window;
    started = false;
    QToolButton* button = nullptr;
    krv::ToolPanel::SectionPanel* section = nullptr;
    for (krv::ToolPanel* tools : w.findChildren<krv::ToolPanel*>())
        for (krv::ToolPanel::SectionPanel* s : tools->sections())
            for (QToolButton* b : s->toolButtons())
                if (b->property("Tool").toInt() == id)
                    button = b, section = s;
    if (!button || !section)
        return nullptr;
    if (!button->isVisible())
        clickWidget(section->header(), QPoint(10, section->header()->height() / 2));
    if (!vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return button->isVisible(); }) ||
        !button->isEnabled())
        return nullptr;
    click(button);
    started = vorl::test::becomesTrue(std::chrono::seconds(5), [&] { return w.tools()->activeTool() != nullptr; });
    r.idle();
    for (ToolWidget* panel : w.findChildren<ToolWidget*>())
        if (panel->isVisible())
            return panel;
    return nullptr;
}

// The section whose header reads `title`.
krv::ToolPanel::SectionPanel* sectionTitled(MainWindow& w, const QString& title)
{
    for (krv::ToolPanel* tools : w.findChildren<krv::ToolPanel*>())
        for (krv::ToolPanel::SectionPanel* s : tools->sections())
            for (QLabel* l : s->header()->findChildren<QLabel*>())
                if (l->text().simplified() == title)
                    return s;
    return nullptr;
}

// Shift clicks on two points of the axial slice, a plain drag between them
// (a brush's stroke, an outline's line); a tool with shapes draws a
// rectangle, as in the fault first seen.
void chooseRectangle(MainWindow& w)
{
    for (QRadioButton* b : w.findChildren<QRadioButton*>())
        if (b->isVisible() && QString(b->text()).remove(QLatin1Char('&')) == QLatin1String("Rectangle")) {
            // On its round mark: the button is as wide as its column.
            clickIndicator(b);
            EXPECT_TRUE(b->isChecked()) << "\"Rectangle\" chosen";
        }
}

// The corners of the figure placed, in the scene's voxels of the axial
// slice through the cut's middle.
constexpr int from[2] = {centre - 12, centre - 12}, to[2] = {centre + 12, centre + 12};

void shiftClickCorners(Road& r)
{
    QWidget* widget = r.window->viewContainer()->renderWidget();
    for (const QPoint& p : {r.axialWidgetPoint(from[0], from[1], centre), r.axialWidgetPoint(to[0], to[1], centre)}) {
        QTest::mouseMove(widget, p);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::ShiftModifier, p);
        QTest::qWait(150);
    }
}

void placePoints(Road& r)
{
    chooseRectangle(*r.window);
    shiftClickCorners(r);
    r.axialDrag({{double(centre - 8), double(centre)}, {double(centre), double(centre + 4)},
                 {double(centre + 8), double(centre)}},
                centre, Qt::NoModifier);
}

// The props the slice and 3D views draw: a tool's figures, handles and
// previews that stay after it is gone show as more.
int shownProps(Road& r)
{
    int n = 0;
    for (vtkRenderer* renderer : {r.axial()->renderer(), r.axial()->overlayRenderer(), r.renderer3D()})
        n += renderer ? renderer->GetViewProps()->GetNumberOfItems() : 0;
    return n;
}

// Every tool left by one way; each way is a test of its own so that the
// four run beside each other. The steps of a row settle on shorter quiet
// than the end of the test does.
void leaveEveryTool(const Way& way)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    // Unsaved work is dropped on closing; every other box is answered Ok.
    const krv::MessageBoxPresenter::Presenter previous =
        krv::MessageBoxPresenter::setPresenter([](const krv::MessageBoxRequest& request) {
            return int(request.title == QLatin1String("Close Project") ? QDialogButtonBox::Discard
                                                                          : QDialogButtonBox::Ok);
        });
    const QString volume = writeSmallVolume(r.dir);
    ASSERT_TRUE(r.open(volume));
    const QList<PanelTool> tools = panelTools(*r.window);
    ASSERT_GE(tools.size(), 10) << "the tool panel's buttons";
    int left = 0;

    for (const PanelTool& tool : tools) {
        SCOPED_TRACE(tool.name.toStdString() + " (" + std::to_string(tool.id) + "), left by " + way.name);
        MainWindow* w = r.window.get();
        if (!w->currentDataset())
            ASSERT_TRUE(r.open(volume));
        const int propsBefore = shownProps(r);
        bool started = false;
        start(r, tool.id, started);
        if (!started)
            continue;  // a tool that asks for a mask first: nothing to leave
        ++left;
        placePoints(r);
        r.settle(200, 5000);
        const bool area = tool.id == 11;
        if (area && way.leave == Leave::OtherSection)
            keep(screenOf(*w), "leaving-area-rectangle-placed");

        switch (way.leave) {
        case Leave::OtherSection: {
            // The header's expand button of the first section other than the tool's.
            krv::ToolPanel::SectionPanel* other = nullptr;
            for (const PanelTool& t : tools)
                if (!other && t.group != tool.group)
                    other = sectionOf(*w, t.group);
            ASSERT_TRUE(other);
            click(other->expandButton());
            EXPECT_TRUE(mainwindowtest::waitFor([&] { return !w->tools()->activeTool(); }, 20000))
                << "the tool closed with its section";
            // Back to all sections closed for the next tool's start.
            click(other->expandButton());
            break;
        }
        case Leave::OtherTool: {
            // The distance measurement, or the area measurement when that is the one left.
            bool nextStarted = false;
            start(r, tool.id == 9 ? 11 : 9, nextStarted);
            EXPECT_TRUE(nextStarted) << "the other tool started";
            r.closeTool();
            break;
        }
        case Leave::CloseCase:
            // The project panel's close button (the menu's entry does the
            // same). Where the window keeps it disabled while the tool
            // runs, the tool stays as it was until its button closes it.
            if (!w->form()->closeProjectButton->isEnabled()) {
                EXPECT_TRUE(w->tools()->activeTool() && w->currentDataset());
                r.closeTool();
            }
            click(w->form()->closeProjectButton);
            EXPECT_TRUE(mainwindowtest::waitFor([&] { return !w->currentDataset(); }, 60000))
                << "the case closed";
            r.idle();
            EXPECT_FALSE(w->tools()->activeTool());
            break;
        case Leave::CloseWindow:
            w->close();
            QTest::qWait(200);
            r.window.reset();
            r.makeWindow();
            break;
        }
        r.settle(200, 5000);
        if (way.leave == Leave::OtherSection || way.leave == Leave::OtherTool) {
            // The slice still shows the tissue, drawn afresh, and nothing
            // of the tool is left in the views.
            EXPECT_GT(greyShare(r.axialFrame()), 0.2) << "the axial slice after leaving";
            EXPECT_EQ(shownProps(r), propsBefore) << "the tool's figures left behind";
        }
    }
    EXPECT_GE(left, 10) << "tools started and left " << way.name;
    // The window at the end takes a case again and shows it.
    if (!r.window->currentDataset())
        ASSERT_TRUE(r.open(volume));
    r.settle();
    const QImage last = r.axialFrame();
    keep(screenOf(*r.window), way.lastShot);
    EXPECT_GT(greyShare(last), 0.2);
    krv::MessageBoxPresenter::setPresenter(previous);
}

}  // namespace

TEST(LeavingToolsForAnotherSection, EveryToolLeftKeepsTheProgramAlive)
{
    leaveEveryTool(ways[0]);
}

TEST(LeavingToolsForAnotherTool, EveryToolLeftKeepsTheProgramAlive)
{
    leaveEveryTool(ways[1]);
}

TEST(LeavingToolsByClosingTheCase, EveryToolLeftKeepsTheProgramAlive)
{
    leaveEveryTool(ways[2]);
}

TEST(LeavingToolsByClosingTheWindow, EveryToolLeftKeepsTheProgramAlive)
{
    leaveEveryTool(ways[3]);
}

// The crash first seen, with its picture: the rectangle of the area
// measurement is drawn, and after a click on the "Annotation" header the
// tool is closed and the window goes on showing the slice.
TEST(LeavingTools, AreaRectangleLeftForTheAnnotationSection)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ASSERT_TRUE(r.open(writeSmallVolume(r.dir)));
    MainWindow& w = *r.window;
    r.settle();
    const QImage before = r.axialFrame();
    bool started = false;
    ToolWidget* panel = start(r, 11, started);
    ASSERT_TRUE(started && panel) << "the area measurement";
    chooseRectangle(w);
    shiftClickCorners(r);
    r.settle();
    const QImage drawn = r.axialFrame();
    keep(screenOf(w), "leaving-area-drawn");
    const QPoint a = r.axialPixel(from[0], from[1], centre), b = r.axialPixel(to[0], to[1], centre);
    const QRect box = QRect(a, b).normalized().adjusted(-30, -30, 30, 30);
    EXPECT_GT(changedPixels(before, drawn, box), 100) << "the rectangle is drawn";

    krv::ToolPanel::SectionPanel* annotation = sectionTitled(w, QStringLiteral("Annotation"));
    ASSERT_TRUE(annotation) << "the \"Annotation\" section";
    click(annotation->expandButton());
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return !w.tools()->activeTool(); }, 20000));
    r.settle();
    const QImage left = r.axialFrame();
    keep(screenOf(w), "leaving-area-annotation-opened");
    EXPECT_GT(greyShare(left), 0.2) << "the slice still shown";
}
