// The tool panel over the stub table: sections, arrangement, accordion,
// click order and its signals, and the stored expanded states.
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include "StubTools.h"
#include "tools/framework/SectionHeaderFrame.h"
#include "tools/framework/ToolPanel.h"
#include "tools/framework/ToolSet.h"

using namespace frameworktest;
using krv::ToolPanel;

// gtest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of the Qt
// types, which matters when Qt is built with one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << l.join(", ").toStdString();
}
QT_END_NAMESPACE

namespace {

// WithApp comes first among the bases, so the application exists before the panel, a widget, is
// constructed as a member.
struct PanelFixture : WithApp, ::testing::Test {
    ToolSet set{nullptr, nullptr};
    ToolPanel panel;
    // Log of the panel's signals; the tests compare it to check their sequence, not just their
    // number.
    QStringList order;

    PanelFixture()
    {
        app();
        panel.resize(300, 1400);
        panel.initialize(&set, 1);
        QObject::connect(&panel, &ToolPanel::lockToolButtons, [this](bool v) { order << (v ? "lock" : "unlock"); });
        QObject::connect(&panel, &ToolPanel::activeToolClosing, [this] { order << "closing"; });
        QObject::connect(&panel, &ToolPanel::activeToolChanged,
                         [this](std::shared_ptr<Tool> t, ToolWidget* w) {
                             // A missing tool is logged as -1, so it cannot be confused with id 0.
                             order << QStringLiteral("changed %1").arg(t ? t->getToolId() : -1);
                             EXPECT_TRUE(w);
                         });
    }
    ToolPanel::SectionPanel* section(int group)
    {
        for (ToolPanel::SectionPanel* s : panel.sections())
            if (s->group() == group)
                return s;
        // Null for an unknown group. The tests use the result unchecked, so they must ask for a
        // group from 0 to 6.
        return nullptr;
    }
    // Goes through the real button, so its checked state changes as it would for a user.
    void click(int id) { panel.button(id)->click(); }
};

// Counts rows by the highest one in use, because QGridLayout::rowCount does not shrink after a
// rearrangement. Eight buttons in three columns occupy rows 0 to 2, which gives 3; an empty grid
// gives 0.
int rows(QGridLayout* g)
{
    int r = 0;
    for (int i = 0; i < g->count(); ++i) {
        int row, col, rs, cs;
        g->getItemPosition(i, &row, &col, &rs, &cs);
        r = std::max(r, row + 1);
    }
    return r;
}

}  // namespace

TEST_F(PanelFixture, SectionsFollowTheGroupsAndStartInThreeColumns)
{
    QStringList titles;
    for (ToolPanel::SectionPanel* s : panel.sections())
        titles << s->titleLabel()->text();
    EXPECT_EQ(titles, (QStringList{"Dataset", "Materials", "Annotation", "Segmentation", "3D-Model", "Measurement",
                                   "Analysis"}));
    EXPECT_EQ(panel.toolIds().size(), 41);
    ToolPanel::SectionPanel* dataset = section(0);
    EXPECT_EQ(dataset->toolButtons().size(), 8);
    EXPECT_EQ(rows(dataset->buttonLayout()), 3);
    // 3 rows of 97 pixels, where a row is 10 more than the button height of 87.
    EXPECT_EQ(dataset->buttonPanel()->minimumHeight(), 291);
    EXPECT_EQ(section(3)->toolButtons().size(), 10);
    QToolButton* b = panel.button(29);
    EXPECT_EQ(b->property("Tool").toInt(), 29);
    EXPECT_EQ(qobject_cast<ToolPanel::SectionPanel*>(b->property("Panel").value<QObject*>()), section(3));
    EXPECT_EQ(b->property("ButtonType").toString(), "ToolButton");
    EXPECT_EQ(b->text(), "Stub 29");
    EXPECT_EQ(b->height(), 87);
}

TEST_F(PanelFixture, ArrangementColumnsFollowTheWidth)
{
    // Group 3 has 10 buttons. The widths fit one column per full 85 pixels, with at least one
    // column: 340 gives 4 and so 3 rows, 3 * 97 = 291, while 84 and 0 still give one column with
    // 10 rows.
    struct Case {
        int width, columns, minHeight;
    } cases[] = {{255, 3, 4 * 97}, {340, 4, 291}, {170, 2, 5 * 97}, {84, 1, 10 * 97}, {0, 1, 10 * 97}};
    ToolPanel::SectionPanel* seg = section(3);
    for (const Case& c : cases) {
        seg->buttonPanel()->setFixedWidth(c.width);
        seg->arrangeButtons();
        int maxCol = 0;
        for (int i = 0; i < seg->buttonLayout()->count(); ++i) {
            int row, col, rs, cs;
            seg->buttonLayout()->getItemPosition(i, &row, &col, &rs, &cs);
            maxCol = std::max(maxCol, col);
            // Buttons fill row by row: with 3 columns, item 7 sits in row 2.
            EXPECT_EQ(row, i / c.columns) << c.width;
        }
        EXPECT_EQ(maxCol + 1, c.columns) << c.width;
        EXPECT_EQ(seg->buttonPanel()->minimumHeight(), c.minHeight) << c.width;
    }
}

TEST_F(PanelFixture, ClickOrderOpensSwitchesAndClosesTools)
{
    section(0)->expandAction()->setChecked(true);
    // The log is cleared so that the signals from expanding do not mix with those of the click.
    order.clear();  // expanding closed (no) tools on its own
    click(2);
    // The buttons are locked before the change and unlocked after it.
    EXPECT_EQ(order, (QStringList{"lock", "changed 2", "unlock"}));
    ASSERT_TRUE(panel.activeTool());
    EXPECT_TRUE(section(0)->paramWidget());
    EXPECT_TRUE(section(0)->activityIndicator()->isVisibleTo(&panel));
    // Tool 2 waits for loading, so the indicator stays on until this signal. isVisibleTo is used
    // because the panel itself is not shown.
    emit panel.activeTool()->finishedLoading();
    EXPECT_FALSE(section(0)->activityIndicator()->isVisibleTo(&panel));

    order.clear();
    click(4);
    // The old tool is announced as closing before the new one is reported.
    EXPECT_EQ(order, (QStringList{"lock", "closing", "changed 4", "unlock"}));
    EXPECT_FALSE(panel.button(2)->isChecked());
    EXPECT_TRUE(panel.button(4)->isChecked());

    order.clear();
    click(4);  // its own button again closes it
    // Closing without a successor sends no "changed" entry.
    EXPECT_EQ(order, (QStringList{"lock", "closing", "unlock"}));
    EXPECT_FALSE(panel.activeTool());
    EXPECT_FALSE(section(0)->paramWidget());
    EXPECT_TRUE(section(0)->expandAction()->isChecked());
}

TEST_F(PanelFixture, ExpandingASectionCollapsesTheOthersAndClosesTheTool)
{
    section(0)->expandAction()->setChecked(true);
    EXPECT_FALSE(section(0)->buttonPanel()->isHidden());
    click(3);
    ASSERT_TRUE(panel.activeTool());
    order.clear();
    // Opening section 2 has to close the tool of section 0 and collapse that section, since one
    // section is open at a time.
    section(2)->expandAction()->trigger();
    EXPECT_TRUE(order.contains("closing"));
    EXPECT_FALSE(panel.activeTool());
    EXPECT_FALSE(section(0)->expandAction()->isChecked());
    EXPECT_TRUE(section(0)->buttonPanel()->isHidden());
    EXPECT_TRUE(section(2)->expandAction()->isChecked());
    EXPECT_FALSE(section(2)->buttonPanel()->isHidden());
    // The header frame toggles the same way.
    emit section(3)->header()->leftMBClicked();
    EXPECT_TRUE(section(3)->expandAction()->isChecked());
    EXPECT_FALSE(section(2)->expandAction()->isChecked());
}

TEST_F(PanelFixture, CloseRequestOfTheWidgetClosesTheToolButKeepsTheSection)
{
    section(2)->expandAction()->setChecked(true);
    // The stub for id 22 does not wait for loading, so the indicator is already off right after
    // the click.
    click(22);  // an annotation tool: shown at once
    ASSERT_TRUE(panel.activeTool());
    auto* w = qobject_cast<ToolWidget*>(section(2)->paramWidget());
    ASSERT_TRUE(w);
    EXPECT_FALSE(section(2)->activityIndicator()->isVisibleTo(&panel));
    order.clear();
    // Cancel in the tool's own widget takes the same lock, closing, unlock path as a second click
    // on its button, and the section stays open.
    w->cancelButton()->click();
    EXPECT_EQ(order, (QStringList{"lock", "closing", "unlock"}));
    EXPECT_FALSE(panel.activeTool());
    EXPECT_TRUE(section(2)->expandAction()->isChecked());
    EXPECT_FALSE(panel.button(22)->isChecked());
}

TEST_F(PanelFixture, AToolThatCannotBeMadeLeavesTheButtonUnchecked)
{
    // The factory yields no tool. The click must still unlock the buttons, or the panel would stay
    // blocked.
    ToolRegistry::instance().registerTool(9, [] { return nullptr; });
    section(5)->expandAction()->setChecked(true);
    order.clear();
    click(9);
    EXPECT_FALSE(panel.activeTool());
    EXPECT_FALSE(panel.button(9)->isChecked());
    EXPECT_EQ(order, (QStringList{"lock", "unlock"}));
    // Puts the stub for id 9 back into the shared registry for the tests that follow.
    ToolRegistry::instance().registerTools({&registerStubTools});
}

TEST_F(PanelFixture, ExpandedStatesSurviveTheIniStoreUnderControlCharacterKeys)
{
    QTemporaryDir dir;
    // QSettings takes format, path and names from these process-wide defaults when it is
    // constructed, so they must be set before the panel saves. The temporary directory keeps the
    // test off the user's own settings.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    QCoreApplication::setOrganizationName("QuorvaneTest");
    QCoreApplication::setApplicationName("toolpanel");
    section(3)->expandAction()->setChecked(true);
    panel.saveSettings();
    {
        QSettings s;
        s.sync();
        // The key ends in the character whose code is the group number, not in a digit: group 3 is
        // stored under "tools/show_" followed by U+0003.
        for (int g = 0; g <= 6; ++g)
            EXPECT_EQ(s.value(QStringLiteral("tools/show_") + QChar(ushort(g))).toBool(), g == 3) << g;
    }
    // A second panel reads them back from the file.
    ToolPanel other;
    other.initialize(&set, 1);
    other.loadSettings();
    for (ToolPanel::SectionPanel* s : other.sections())
        EXPECT_EQ(s->expandAction()->isChecked(), s->group() == 3) << s->group();
    // Before initialize nothing is read or written.
    ToolPanel fresh;
    fresh.saveSettings();
    fresh.loadSettings();
}

TEST_F(PanelFixture, IconsFollowTheStyleAndTextsAreRetranslated)
{
    // Only id 40 keeps the identifier with pictures ("unknown").
    EXPECT_FALSE(panel.button(40)->icon().isNull());
    // Style 3 leaves all buttons without a picture, and going back to style 2 must bring the
    // picture of id 40 back.
    panel.updateIcons(3);
    for (int id : panel.toolIds())
        EXPECT_TRUE(panel.button(id)->icon().isNull()) << id;
    panel.updateIcons(2);
    EXPECT_FALSE(panel.button(40)->icon().isNull());

    section(0)->expandAction()->setChecked(true);
    // A tool has to be open, so that the texts of its widget are covered as well as those of the
    // panel.
    click(1);
    auto* w = qobject_cast<ToolWidget*>(section(0)->paramWidget());
    ASSERT_TRUE(w);
    // The three texts are spoiled on purpose; retranslating must restore each from its source.
    w->applyButton()->setText("x");
    panel.button(5)->setText("y");
    section(4)->titleLabel()->setText("z");
    panel.retranslateUi();
    EXPECT_EQ(w->applyButton()->text(), "Apply");
    EXPECT_EQ(panel.button(5)->text(), "Stub 5");
    EXPECT_EQ(section(4)->titleLabel()->text(), "3D-Model");
}

// QV_SCREENSHOT_DIR, when set, receives a picture of the panel.
TEST_F(PanelFixture, Screenshot)
{
    const char* dir = std::getenv("QV_SCREENSHOT_DIR");
    panel.resize(300, 900);
    panel.show();
    section(3)->expandAction()->setChecked(true);
    panel.updateSectionLayout();
    click(29);
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    const QImage picture = panel.grab().toImage();
    // The picture is measured in device pixels, so the logical size is scaled; at a ratio of 2,
    // 300 by 900 becomes 600 by 1800.
    EXPECT_EQ(picture.size(), panel.size() * panel.devicePixelRatioF());
    // Without the variable the panel is still drawn and measured, but no file is written.
    if (dir) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(dir) + "/toolpanel.png"));
    }
}
