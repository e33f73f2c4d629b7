/*
 * Checks how new structures and groups get their name, colour and import options, and how the
 * dialog and the transparency widget behind this behave. The fixture joins a real case record
 * module, tree wrapper and case layer, so names and colours added to the case are what later
 * proposals must avoid. No dialog waits for a user: runDialog is replaced by a function that fills
 * in the fields and clicks a button, or skipDialog takes the proposal as it is. askForNewItem()
 * proposes without creating, so a test that needs a name to be taken must add the mask itself.
 */
#include "StructureTreeTestSupport.h"
#include "support/RecordStoreOf.h"

#include "structuretrees/CreateStructureOrGroupDialog.h"
#include "structuretrees/TransparencyLevelWidget.h"
#include "structuretrees/TreeItemCreationInteraction.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/services/ColorManager.h"
#include "caselayer/CaseLayer.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "structuretrees/TreeWidgetView.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"
#include "trees/TreeWidgetModel.h"

#include <cmath>
#include <limits>

using namespace structuretest;

namespace {

// A case record whose masks the creation checks names against.
class CreationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kernel::registerStartupRegistrations();
        // The views and the wrapper are joined to a fresh record, so no names are left over from
        // another test.
        module.resetCaseRecord();
        maskView.setCategory(TreeWidgetItem::Mask);
        meshView.setCategory(TreeWidgetItem::Mesh);
        wrapper = std::make_unique<TreeWidgetWrapper>(QList<TreeWidgetView*>{&maskView, &meshView}, &commands);
        wrapper->setCaseRecordModule(&module);
        layer.setRecordStore(&store);
        wrapper->setCaseLayer(&layer);
        // Asked anew at each use, so the interaction follows the module's current record and keeps
        // no pointer to an old one.
        ask.caseRecordProvider = [this] { return module.caseRecord(); };
    }
    // The wrapper was given pointers to the views, the commands, the module and the layer, so it
    // goes while they still exist.
    void TearDown() override { wrapper.reset(); }

    // A mask structure as the window creates one: a row and its mask entry.
    void addMask(const QString& name)
    {
        TreeWidgetItem* item = wrapper->addItem(name, wrapper->rootIndex(1), Qt::red);
        ASSERT_NE(item, nullptr);
        // Counts up from 1, so two masks added in one test do not share an id.
        kernel::getDbId(item->structure()->getMask())->setValue(++lastResourceId);
    }
    long lastResourceId = 0;
    static QDialogButtonBox* buttons(QWidget* dialog) { return dialog->findChild<QDialogButtonBox*>(); }
    // Types a name and clicks a button of the dialog; answers its result.
    static int answer(QWidget* dialog, const QString& name, QDialogButtonBox::StandardButton button)
    {
        // A null string leaves the proposed name in the field, while an empty but non-null one
        // clears it. The blank-name checks rely on that difference.
        if (!name.isNull())
            dialog->findChild<QLineEdit*>("name")->setText(name);
        buttons(dialog)->button(button)->click();
        // The click is handled before this line, so the result is final. A dialog that refused and
        // stayed open still has QDialog's initial result, which equals Rejected. The argument must
        // really be a QDialog.
        return static_cast<QDialog*>(dialog)->result();
    }

    // First member, because the tree views below are widgets and need the application to exist.
    QApplication& app = application();
    kernel::MedicalCaseRecordModule module;
    // Looks the record up through the module at each call, so it stays right after
    // resetCaseRecord().
    RecordStoreOf store{[this] { return module.caseRecord(); }};
    krv::CaseLayer layer{nullptr};
    FakeCommands commands;
    TreeWidgetView maskView;
    TreeWidgetView meshView;
    std::unique_ptr<TreeWidgetWrapper> wrapper;
    TreeItemCreationInteraction ask;
};

TEST_F(CreationTest, DefaultNamesAreProposedUniqueAndColoursAreValid)
{
    // The category and the group flag decide the wording, and the number starts at 1 because the
    // case holds no entries yet.
    struct Case {
        int category;
        bool group;
        const char* expected;
    } cases[] = {{1, false, "Mask 1"}, {1, true, "Mask Group 1"}, {2, false, "Mesh 1"},
                 {2, true, "Mesh Group 1"}, {3, false, "Material 1"}, {4, true, "Annotation Group 1"}};
    // The proposal is accepted without opening a dialog, so runDialog need not be set.
    ask.skipDialog = true;
    for (const Case& c : cases) {
        QString name;
        QColor color;
        EXPECT_TRUE(ask.askForNewItem(c.category, c.group, name, color).accepted);
        EXPECT_EQ(name, c.expected) << c.category << c.group;
        EXPECT_TRUE(color.isValid());
    }
    // Takes "Mask Group 1" and, next, "Mask 1", so that both proposals have to move on to 2.
    wrapper->addGroupItem("Mask Group 1", wrapper->rootIndex(1), Qt::black);
    addMask("Mask 1");
    QString name;
    QColor color(Qt::blue);
    ask.askForNewItem(1, true, name, color);
    EXPECT_EQ(name, "Mask Group 2");
    EXPECT_EQ(color, QColor(Qt::blue)) << "a given colour stays";
    // Emptied so that the next call proposes a mask name and does not start from the group's.
    name.clear();
    ask.askForNewItem(1, false, name, color);
    EXPECT_EQ(name, "Mask 2");
}

TEST_F(CreationTest, ANewMaskTakesNoColourAMaskOfTheCaseHasAlready)
{
    // A case opened from a file holds masks in the colours the sequence
    // would give next, and one in a colour chosen by hand.
    const int next = ColorManager::getColorIndex();
    QList<QColor> taken;
    // Offsets 0, 1 and 3 from the next colour leave a gap at 2, which the first new mask should
    // find.
    for (int i : {0, 1, 3})
        taken << ColorManager::getIndexedColor(next + i);
    for (int i = 0; i < taken.size(); ++i) {
        TreeWidgetItem* item = wrapper->addItem(QStringLiteral("Opened %1").arg(i), wrapper->rootIndex(1), taken[i]);
        ASSERT_NE(item, nullptr);
    }
    ASSERT_EQ(kernel::structureColors(module.caseRecord()), taken);
    ask.skipDialog = true;
    QList<QColor> given;
    for (int n = 0; n < 3; ++n) {
        QString name;
        QColor color;
        ASSERT_TRUE(ask.askForNewItem(1, false, name, color).accepted);
        EXPECT_FALSE(taken.contains(color)) << "mask " << n << " took a colour in use";
        // The new colours are not added to the case here, so a repeat can be avoided only by the
        // colour sequence moving on.
        EXPECT_FALSE(given.contains(color)) << "mask " << n << " repeats a new one";
        given << color;
    }
    // The first call passes over 0 and 1 and takes 2, the second passes over 3 and takes 4, and
    // the third takes 5.
    EXPECT_EQ(given, (QList<QColor>{ColorManager::getIndexedColor(next + 2), ColorManager::getIndexedColor(next + 4),
                                    ColorManager::getIndexedColor(next + 5)}));
}

TEST_F(CreationTest, ATypedFreeNameStaysAsTypedAndATakenOneIsNumbered)
{
    // Names that end in a number or consist of one are kept when they are free, with nothing cut
    // off or counted up.
    struct Case {
        const char* typed;
        const char* expected;
    } cases[] = {{"Blobs", "Blobs"}, {"Big Blob 3", "Big Blob 3"}, {"2024", "2024"}};
    for (const Case& c : cases) {
        ask.runDialog = [&](QWidget* d) { return answer(d, c.typed, QDialogButtonBox::Ok); };
        QString name;
        QColor color;
        ASSERT_TRUE(ask.askForNewItem(1, false, name, color).accepted) << c.typed;
        EXPECT_EQ(name, c.expected);
        // Puts the name into the case, so the later names are checked against a record that is no
        // longer empty.
        addMask(name);
    }
    // A name the dialog took that another entry took meanwhile is numbered.
    ask.runDialog = [&](QWidget* d) {
        // The dialog's own check passes, since no Kidney exists yet. The mask is added before the
        // function returns, so the name must be checked once more after the dialog.
        answer(d, "Kidney", QDialogButtonBox::Ok);
        addMask("Kidney");
        return int(QDialog::Accepted);
    };
    QString name;
    QColor color;
    ASSERT_TRUE(ask.askForNewItem(1, false, name, color).accepted);
    // Numbering an unnumbered name begins at 1, not at 2.
    EXPECT_EQ(name, "Kidney 1");
}

TEST_F(CreationTest, ApplyToAllRemembersTheNameAndNeverRepeatsOne)
{
    ask.offerApplyToAll = true;
    int dialogs = 0;
    ask.runDialog = [&](QWidget* d) {
        ++dialogs;
        // The button for applying a choice to later items appears because offerApplyToAll is set.
        EXPECT_NE(buttons(d)->button(QDialogButtonBox::SaveAll), nullptr);
        return answer(d, "Liver", QDialogButtonBox::SaveAll);
    };
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        QString name;
        QColor color;
        ASSERT_TRUE(ask.askForNewItem(1, false, name, color).accepted);
        names << name;
        addMask(name);  // the caller creates it
    }
    // The second and third calls go by the remembered name and open no dialog.
    EXPECT_EQ(dialogs, 1);
    // The typed name as typed; the ones after it numbered on.
    EXPECT_EQ(names, QStringList({"Liver", "Liver 1", "Liver 2"}));
    EXPECT_TRUE(ask.applyToAllChosen());
    TreeItemCreationInteraction copy(ask);
    EXPECT_FALSE(copy.applyToAllChosen()) << "copies start without the memory";
    EXPECT_TRUE(copy.rememberedName().isEmpty());
}

TEST_F(CreationTest, ScaleAndCentringRowsFollowTheirSettingsAndCancelChangesNothing)
{
    QString name;
    QColor color;
    // Neither setting has been given yet, so the dialog must have no row for scale or centring.
    ask.runDialog = [&](QWidget* d) {
        EXPECT_EQ(d->findChild<QDoubleSpinBox*>(), nullptr);
        EXPECT_EQ(d->findChild<QCheckBox*>(), nullptr);
        return answer(d, QString(), QDialogButtonBox::Ok);
    };
    ask.scaleFactor = 2.5;
    EXPECT_EQ(ask.askForNewItem(2, false, name, color).scaleFactor, 2.5) << "not asked: unchanged";

    // From this setting the dialog takes its maximum of 100.0, and the default of 1.0 replaces an
    // unusable factor at the end of the test.
    ask.scaleFactorSetting = {"import/mesh_scale_factor", 1.0, 0.01, 100.0, 0.1, 2};
    ask.centerMeshesSetting = {"import/mesh_centered", false};
    ask.runDialog = [&](QWidget* d) {
        auto* scale = d->findChild<QDoubleSpinBox*>("scaleFactor");
        // The field starts from the factor held by the interaction, 2.5, and not from the
        // setting's default of 1.0.
        EXPECT_DOUBLE_EQ(scale->value(), 2.5);
        EXPECT_DOUBLE_EQ(scale->maximum(), 100.0);
        scale->setValue(4.0);
        d->findChild<QCheckBox*>("centerMeshes")->setChecked(true);
        // Both fields have been changed by now, so cancelling must throw away real edits.
        return answer(d, QString(), QDialogButtonBox::Cancel);
    };
    name.clear();
    TreeItemCreationResult cancelled = ask.askForNewItem(2, false, name, color);
    EXPECT_FALSE(cancelled.accepted);
    // The name is filled in even after a cancel, so a caller has to look at accepted and not at
    // whether there is a name.
    EXPECT_EQ(name, "Mesh 1") << "the unique proposal stays";
    EXPECT_EQ(ask.scaleFactor, 2.5);
    EXPECT_FALSE(ask.centerMeshes);
    EXPECT_FALSE(ask.applyToAllChosen());

    ask.runDialog = [&](QWidget* d) {
        d->findChild<QDoubleSpinBox*>("scaleFactor")->setValue(4.0);
        d->findChild<QCheckBox*>("centerMeshes")->setChecked(true);
        return answer(d, QString(), QDialogButtonBox::Ok);
    };
    TreeItemCreationResult accepted = ask.askForNewItem(2, false, name, color);
    EXPECT_TRUE(accepted.accepted);
    EXPECT_EQ(accepted.scaleFactor, 4.0);
    EXPECT_TRUE(accepted.centerMeshes);
    EXPECT_EQ(ask.scaleFactor, 4.0) << "the next call starts from the choice";

    // A damaged stored factor is no number: the default stands in.
    ask.skipDialog = true;
    // NaN compares false with everything, so a plain range check would not notice it.
    ask.scaleFactor = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ask.askForNewItem(2, false, name, color).scaleFactor, 1.0);
}

TEST_F(CreationTest, DialogTitlesRowsAndTheNameCheck)
{
    struct Title {
        int kind;
        bool group;
        const char* text;
    } titles[] = {{2, true, "Create new 3D model group"}, {0, false, "Create new structure"},
                  {1, false, "Create new segmentation"}, {4, true, "Create new annotation group"}};
    for (const Title& t : titles)
        EXPECT_EQ(CreateStructureOrGroupDialog::builtTitle(t.kind, t.group), t.text);

    CreateStructureOrGroupDialog::Settings group;
    group.kind = 2;
    group.isGroup = true;
    CreateStructureOrGroupDialog groupDialog(module.caseRecord(), group);
    EXPECT_EQ(groupDialog.title(), "Create new 3D model group");
    // isHidden() tells whether the field itself was hidden; isVisible() would be false for any
    // child here, as the dialog has not been shown.
    EXPECT_TRUE(groupDialog.findChild<QWidget*>("color")->isHidden());
    CreateStructureOrGroupDialog::Settings titled;
    // A given title takes the place of the one built from kind and group.
    titled.title = "Import meshes";
    EXPECT_EQ(CreateStructureOrGroupDialog(module.caseRecord(), titled).title(), "Import meshes");

    addMask("Liver");
    CreateStructureOrGroupDialog::Settings mask;
    mask.name = "Liver";
    // With 5 the name is checked against the masks of the record, where "Liver" has just been
    // added; 0, used further down, turns the check off.
    mask.nameKind = 5;
    mask.offerSaveAll = true;
    CreateStructureOrGroupDialog repeated(module.caseRecord(), mask);
    EXPECT_EQ(answer(&repeated, QString(), QDialogButtonBox::Ok), QDialog::Rejected);
    // Rejected alone does not prove a refusal, because an unfinished dialog has the same result.
    // The warning and its text do.
    EXPECT_TRUE(repeated.isWarningShown()) << "stays open with the tool tip";
    EXPECT_EQ(repeated.refusal(), "Accepting not possible. The name is not unique.");
    // Spaces count as empty, and the same dialog can be answered again after a refusal.
    for (const char* blank : {"", "   "}) {
        EXPECT_EQ(answer(&repeated, blank, QDialogButtonBox::Ok), QDialog::Rejected) << '"' << blank << '"';
        EXPECT_EQ(repeated.refusal(), "Accepting not possible. The name must not be empty.");
    }
    // Accepts like Ok. The caller tells the two apart by clickedButton().
    EXPECT_EQ(answer(&repeated, "Spleen", QDialogButtonBox::SaveAll), QDialog::Accepted);
    EXPECT_EQ(repeated.clickedButton(), QDialogButtonBox::SaveAll);

    mask.nameKind = 0;
    CreateStructureOrGroupDialog unchecked(module.caseRecord(), mask);
    EXPECT_EQ(answer(&unchecked, QString(), QDialogButtonBox::Ok), QDialog::Accepted) << "no test wanted";
    // Without a record the dialog refuses, even though nameKind is still 0 here and asks for no
    // check.
    CreateStructureOrGroupDialog noRecord(nullptr, mask);
    EXPECT_EQ(answer(&noRecord, "Anything", QDialogButtonBox::Ok), QDialog::Rejected);
}

TEST(TransparencyLevelWidget, LevelsClicksAndFloatComparison)
{
    application();
    // The levels 0 and 1 stand for float values, and 0.33f widened to double is not 0.33, so the
    // exact comparison needs the same conversion. Levels above 2 give a value of -1.0 but show as
    // level 0.
    struct Case {
        unsigned level;
        double value;
        int shown;
    } cases[] = {{0, double(0.33f), 0}, {1, double(0.66f), 1}, {2, 1.0, 2}, {3, -1.0, 0}, {7, -1.0, 0}};
    for (const Case& c : cases) {
        TransparencyLevelWidget w(nullptr, c.level);
        EXPECT_EQ(w.value(), c.value) << c.level;
        EXPECT_EQ(w.level(), c.shown) << c.level;
    }
    TransparencyLevelWidget w(nullptr, 1);
    w.setLevel(5);
    // A level out of range is ignored by setLevel(), and the old one stays.
    EXPECT_EQ(w.level(), 1);
    QSignalSpy changed(&w, &TransparencyLevelWidget::transparencyChanged);
    // The clicks follow one another on the same widget, each starting from the level the last one
    // left. The signal carries the level plus one, and -1 stands for no signal. Clicking at 20
    // reports 2 although level 1 was set already; 47 still hits the last level, while 48 and 60
    // miss and change nothing.
    struct Click {
        int x;
        int level, signal;
    } clicks[] = {{20, 1, 2}, {47, 2, 3}, {0, 0, 1}, {48, 0, -1}, {60, 0, -1}};
    for (const Click& c : clicks) {
        // Forgets the signals of the click before, so first() can only be this click's.
        changed.clear();
        QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(c.x, 8));
        EXPECT_EQ(w.level(), c.level) << c.x;
        EXPECT_EQ(changed.isEmpty() ? -1 : changed.first().first().toInt(), c.signal) << c.x;
    }
}

// The widget schedules no repaint of its own: painting it once leaves no
// update pending, while a level change asks for one.
TEST(TransparencyLevelWidget, RepaintsOnlyWhenTheLevelChanges)
{
    application();
    TransparencyLevelWidget w(nullptr, 1);
    w.resize(60, 20);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    int paints = 0;
    // Counts the paint events that reach the widget and returns false, so the widget still
    // receives them and paints as usual.
    struct Counter : QObject {
        int* n;
        bool eventFilter(QObject*, QEvent* e) override
        {
            *n += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    // Set before the filter is installed, since the first event to arrive already writes through
    // this pointer.
    counter.n = &paints;
    w.installEventFilter(&counter);
    QTest::qWait(200);
    // The first paint may come before or after the filter is in place, so none or one is right. A
    // widget that scheduled its own repaint would collect many in 200 ms.
    EXPECT_LE(paints, 1) << "no endless repaint";
    paints = 0;
    w.setLevel(2);
    QTest::qWait(100);
    // At least one, because the number of paint events for one update is up to the platform.
    EXPECT_GE(paints, 1);
    paints = 0;
    // Level 2 is set already, so this call must return without asking for an update.
    w.setLevel(2);
    QTest::qWait(100);
    EXPECT_EQ(paints, 0) << "same level, no repaint";
}

}  // namespace
