/*
 * Exercises the scrolling panel that shows one project as a five-line label, from opening and
 * saving to eliding and the context menu. Project fills a case record, and the panel gets it
 * either through FakeHost when projectOpened() runs or directly through showProjectEntry(). The
 * tests then read the result back as label text, as signals counted by a QSignalSpy, or as pixels
 * of a grabbed picture. The text depends on the panel's width, so tests that check its wording or
 * elision first show the panel and let the event loop run.
 */
#include "ProjectUiTestEnvironment.h"

#include "kernel/CRProjectData.h"
#include "kernel/CRShortDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/MedicalCaseRecordModule.h"
#include "projectui/ProjectScrollTable.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The panel's host, answering as the test says.
struct FakeHost : ProjectPanelHost {
    // Not owned. The tests declare the Project first, then the host, then the panel, so that
    // destruction runs the other way and the panel goes before the record it shows.
    kernel::MedicalCaseRecord* record = nullptr;
    bool hasDataset = true;
    bool saveResult = true;
    int saves = 0;
    ProjectMenuEntries entries;
    kernel::MedicalCaseRecord* panelCaseRecord() const override { return record; }
    bool hasCurrentImageDataset() const override { return hasDataset; }
    bool saveCase() override
    {
        ++saves;
        return saveResult;
    }
    ProjectMenuEntries projectMenuEntries() const override { return entries; }
};

struct Project {
    Project(const QString& name = "Knee study")
    {
        // The reset comes before the data pointer is fetched, so that name and abstract are
        // written into the record that record() hands to the panel.
        module.resetCaseRecord();
        kernel::CRProjectData* data = module.caseRecord()->getProjectData();
        kernel::getProjectName(data)->setValue(name.toStdString());
        // The line feed is deliberate: copied as it stands, it would add a sixth line to the
        // label.
        kernel::getProjectAbstract(data)->setDescription("Left knee\nsagittal", "en");
    }
    kernel::MedicalCaseRecord* record() { return module.caseRecord(); }
    kernel::MedicalCaseRecordModule module;
};

}  // namespace

TEST(ProjectScrollTable, WithoutAnEntryNothingIsModifiedAndNothingIsEmitted)
{
    ProjectScrollTable panel;
    QSignalSpy modified(&panel, &ProjectScrollTable::projectModified);
    // This panel has neither a host nor an entry, so each of the three calls has to return without
    // touching the flag or emitting.
    panel.setProjectModified(true);
    panel.resetModifiedFlag();
    panel.saveProject();
    EXPECT_EQ(modified.count(), 0);
    EXPECT_FALSE(panel.isProjectModified());
    EXPECT_EQ(panel.projectEntryText(), "");

    // Double-clicking asks for the properties also without a project.
    QSignalSpy properties(&panel, &ProjectScrollTable::openProperties);
    // A scroll area gets its mouse events through the viewport, so the click goes there and not to
    // the panel itself.
    QTest::mouseDClick(panel.viewport(), Qt::LeftButton);
    EXPECT_EQ(properties.count(), 1);
}

TEST(ProjectScrollTable, ShowsFiveLinesFollowsTheModifiedFlagAndSaves)
{
    Project project;
    FakeHost host;
    host.record = project.record();
    ProjectScrollTable panel(nullptr, &host);
    panel.resize(600, 96);
    QSignalSpy modified(&panel, &ProjectScrollTable::projectModified);
    // Starts as a text the label never has. Finding it empty later proves that the slot ran, and
    // ran while the label was still empty.
    QString labelWhenSignalled = "unset";
    // A lambda connected without a receiver runs inside the emit, so it reads the label at the
    // very moment of the signal and not after projectOpened() has finished.
    QObject::connect(&panel, &ProjectScrollTable::projectModified,
                     [&] { labelWhenSignalled = panel.projectLabelText(); });
    panel.projectOpened();
    ASSERT_TRUE(panel.hasProjectEntry());
    // An ASSERT, because at(0) on the next line would reach past the end of an empty spy.
    ASSERT_EQ(modified.count(), 1);
    EXPECT_EQ(modified.at(0).at(0).toBool(), false);
    EXPECT_EQ(labelWhenSignalled, "") << "emitted before the label has text";
    EXPECT_EQ(panel.entryWidget()->property("LayoutType").toString(), "SelectedEntry");
    // Showing the panel and running the event loop delivers the pending layout and resize events,
    // which settle the width the lines are fitted to.
    panel.show();
    QApplication::processEvents();
    const QStringList lines = panel.projectLabelText().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "Knee study");
    EXPECT_EQ(lines[1], "Left knee sagittal") << "line feeds become blanks";
    EXPECT_EQ(lines[3], "") << "no author: an empty line";
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(panel.entryWidget()->label()->toolTip(), panel.projectLabelText());

    // From here the spy counts one signal for setProjectModified(), none for the failed save and
    // one for the save that succeeds. That makes 2, and the one at index 1 carries false. A signal
    // from the failed save would make it 3.
    modified.clear();
    panel.setProjectModified();
    EXPECT_TRUE(panel.isProjectModified());
    host.saveResult = false;
    panel.saveProject();
    EXPECT_TRUE(panel.isProjectModified()) << "a failed save changes nothing";
    host.saveResult = true;
    panel.saveProject();
    EXPECT_FALSE(panel.isProjectModified());
    ASSERT_EQ(modified.count(), 2);
    EXPECT_EQ(modified.at(1).at(0).toBool(), false);

    // Again for the case shown (a later load ending in it): the entry and its
    // unsaved mark stay.
    QProjectWidget* entry = panel.entryWidget();
    panel.setProjectModified();
    // Cleared after the modification, so that the count of 0 below speaks for projectOpened()
    // alone.
    modified.clear();
    panel.projectOpened();
    EXPECT_EQ(panel.entryWidget(), entry);
    EXPECT_TRUE(panel.isProjectModified());
    EXPECT_EQ(modified.count(), 0);
    panel.resetModifiedFlag();

    // Without a current dataset, projectOpened keeps the shown entry.
    QProjectWidget* shown = panel.entryWidget();
    host.hasDataset = false;
    panel.projectOpened();
    EXPECT_EQ(panel.entryWidget(), shown);
    // Removal works although the host still reports no dataset: only opening depends on that
    // answer.
    panel.removeProjectEntry();
    EXPECT_FALSE(panel.hasProjectEntry());
}

TEST(ProjectScrollTable, LongNamesEndInAnEllipsisThatWideningShortens)
{
    // With 10000 extra letters the name fits neither 300 nor 700 pixels. Both texts are therefore
    // elided, and the longer one really comes from the wider panel.
    const QString name = "A project name far too long to fit into the panel " + QString(10000, 'x');
    Project project(name);
    ProjectScrollTable panel;
    panel.resize(300, 96);
    panel.showProjectEntry(project.record());
    panel.show();
    QApplication::processEvents();
    const QString narrow = panel.projectLabelText().section('\n', 0, 0);
    // The ellipsis is the single character U+2026, not three full stops.
    EXPECT_TRUE(narrow.endsWith(QChar(0x2026))) << narrow.toStdString();
    const QFontMetrics metrics(panel.entryWidget()->label()->font());
    // The elided line has to leave 10 pixels of the entry's width free; in an entry 300 wide it
    // may take up to 290.
    EXPECT_LE(metrics.horizontalAdvance(narrow), panel.entryWidget()->width() - 10);
    panel.resize(700, 96);
    // The new size reaches the entry and its label through layout events, so the text is read only
    // after they have run.
    QApplication::processEvents();
    const QString wide = panel.projectLabelText().section('\n', 0, 0);
    EXPECT_GT(wide.size(), narrow.size()) << "the resize shows more of the name";
}

TEST(ProjectScrollTable, ContextMenuListsTheProjectMenusOwnActionsInOrder)
{
    // The actions and the submenu live on the stack and are declared before the built menu, which
    // is destroyed first. A QMenu does not own actions that are merely added to it, so nothing is
    // deleted twice.
    QMenu recent("Recent Files");
    QAction collection("Project Collection ..."), open("Open ..."), save("Save Project"),
        saveAs("Save Project As ..."), exportProject("Export Project ..."), properties("Properties ..."),
        close("Close Project");
    ProjectPanelHost::ProjectMenuEntries entries{&collection, &open, &recent, &save, &saveAs,
                                                 &exportProject, &properties, &close};
    // The caller owns the returned menu, hence the unique_ptr. The function is static and needs no
    // panel.
    std::unique_ptr<QMenu> menu(ProjectScrollTable::buildContextMenu(entries));
    QStringList shown;
    // A submenu appears in actions() as its menu action, whose text is the menu's title, so
    // "Recent Files" is listed like the others.
    for (QAction* action : menu->actions())
        shown << (action->isSeparator() ? QString("-") : action->text());
    EXPECT_EQ(shown, (QStringList{"Project Collection ...", "-", "Open ...", "Recent Files", "-", "Save Project",
                                  "Save Project As ...", "Export Project ...", "-", "Properties ...", "-",
                                  "Close Project"}));
    // Index 2 because the collection is 0 and the first separator 1. Comparing pointers shows that
    // triggering the entry triggers the original action, which a copy with the same text would
    // not.
    EXPECT_EQ(menu->actions()[2], &open) << "the menu's own action objects";
}

TEST(ProjectScrollTable, PictureOfALongNameHasTextInBothHalvesOfEachOfTheFiveLineBands)
{
    Project project("Longitudinal follow-up of the left knee after cruciate ligament reconstruction, "
                    "series three of four");
    kernel::CRProjectData* data = project.record()->getProjectData();
    kernel::getProjectAuthor(data)->setValue("Dr. A. Example");
    // Letters reaching below the baseline and above the x-height, so both
    // halves of the last band hold ink when it is shown whole.
    kernel::getProjectOrganisation(data)->setValue("Orthopaedic Research Unit, Kjøpsvik gGmbH");
    QWidget frame;
    // Declared after its parent, so it is destroyed first and leaves the frame's child list. The
    // other way round, the frame would delete an object on the stack.
    ProjectScrollTable panel(&frame);
    const int height = panel.fittingHeight();
    EXPECT_GE(height, 96);
    // Five lines plus 22 pixels, but at least 96. A line spacing of 16 asks for 102; a spacing of
    // 14 asks for only 92, and there the 96 decides.
    EXPECT_GE(height, QFontMetrics(panel.font()).lineSpacing() * 5 + 22);
    frame.resize(320, height);
    panel.setGeometry(0, 0, 320, height);
    // Fixed black on white, so that the grey threshold used below separates text from background
    // whatever the style's palette.
    panel.setStyleSheet("QLabel { color: black; background: white; } QWidget { background: white; }");
    panel.showProjectEntry(project.record());
    frame.show();
    QApplication::processEvents();
    const QString first = panel.projectLabelText().section('\n', 0, 0);
    EXPECT_TRUE(first.endsWith(QChar(0x2026)));
    // The panel as shown, so that clipping by the panel counts.
    QLabel* label = panel.entryWidget()->label();
    const QImage picture = frame.grab().toImage();
    projectuitest::saveScreenshot(frame.grab(), "project_panel_long_name");
    const QFontMetrics metrics(label->font());
    const int spacing = metrics.lineSpacing();
    // The part of the label that the panel lets through. The viewport's geometry is in panel
    // coordinates, which match those of the frame only because the panel sits at 0, 0.
    const QRect shown = QRect(label->mapTo(&frame, QPoint(0, 0)), label->size()) & panel.viewport()->geometry();
    EXPECT_GE(shown.height(), spacing * 5) << "the label is cut by the panel";
    // Five bands of one line spacing each, from the label's text top.
    const int top = label->mapTo(&frame, QPoint(0, 0)).y() + (label->height() - spacing * 5) / 2;
    for (int line = 0; line < 5; ++line) {
        const int bandTop = top + line * spacing;
        for (int half = 0; half < 2; ++half) {
            int dark = 0;
            // Integer division leaves no gap between the halves: with a spacing of 17, the upper
            // half has rows 0 to 7 and the lower rows 8 to 16.
            for (int y = bandTop + half * spacing / 2; y < bandTop + (half + 1) * spacing / 2; ++y)
                for (int x = shown.left(); x <= shown.right(); ++x)
                    if (shown.contains(x, y) && qGray(picture.pixel(x, y)) < 128)
                        ++dark;
            // Asking for more than 10 dark pixels keeps a few stray ones from passing as text. A
            // line cut through the middle fails in its lower half.
            EXPECT_GT(dark, 10) << "line band " << line << (half ? " lower" : " upper") << " half";
        }
    }
}

// The label is elided again only when what it shows changed (a tick of an
// animation modifies the project sixty times a second), but then always:
// each change below followed by a modification shows in the label as a
// freshly made entry text.
TEST(ProjectScrollTable, EveryModificationShowsWhatChangedSinceTheLast)
{
    Project project;
    ProjectScrollTable panel;
    panel.showProjectEntry(project.record());
    panel.resize(600, 96);
    panel.show();
    QApplication::processEvents();
    QLabel* label = panel.entryWidget()->label();
    kernel::CRProjectData* data = project.record()->getProjectData();
    // The changes build on each other: the long name is still set when the font grows and the
    // panel narrows.
    struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"nothing", [] {}},
        {"a name too long to show", [&] { kernel::getProjectName(data)->setValue(std::string(300, 'n')); }},
        {"the author", [&] { kernel::getProjectAuthor(data)->setValue("Dr. Example"); }},
        {"a much larger font", [&] { label->setFont(QFont(label->font().family(), 40)); }},
        {"a narrower panel",
         [&] {
             panel.resize(200, 96);
             QApplication::processEvents();
         }},
        {"the label written over", [&] { label->setText("other"), label->setToolTip("other"); }},
    };
    for (const Change& change : changes) {
        change.make();
        // The flag is set from the first round on and never reset here, so the label has to be
        // refreshed even when the project already counts as modified.
        panel.setProjectModified();
        EXPECT_EQ(label->text(), panel.projectEntryText()) << change.what;
        EXPECT_EQ(label->toolTip(), label->text()) << change.what;
    }
    // Makes sure that the comparisons above were not between texts lacking the changes: name and
    // author are both still there after the last round.
    EXPECT_TRUE(label->text().startsWith("nnn")) << label->text().toStdString();
    EXPECT_TRUE(label->text().contains("Dr.")) << label->text().toStdString();
}
