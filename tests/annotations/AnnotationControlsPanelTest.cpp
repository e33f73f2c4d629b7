// The annotations panel: actors reach the viewports while their toggle is
// on, the action enable rules, and the main window's operations.
#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationViewport.h"
#include "annotations/AnnotationsData.h"
#include "annotations/AnnotationsTreeItem.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "annotations/AnnotationsTreeWrapper.h"

#include "caselayer/CaseLayer.h"
#include "caselayer/CaseResultHost.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "viewport/TransitionRecords.h"
#include "resources/KRV_ResourceManager.h"
#include "support/RecordStoreOf.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <vtkProp.h>

#include <gtest/gtest.h>

#include "AnnotationCaseRecord.h"

#include <set>

namespace {

using kernel::CRAnnotation;
using kernel::CRAnnotationLeaf;
using namespace annotationstest;

// Stands in for a viewport and records which actors it holds. The set keeps plain addresses:
// adding an actor twice counts once, removing an absent one does nothing, and no reference is held
// that would keep an actor alive.
struct FakeViewport : AnnotationViewport {
    explicit FakeViewport(int kind) : kind(kind) {}
    int viewType() const override { return kind; }
    int lineWidth() const override { return 3; }
    void addActor(vtkProp* a) override { actors.insert(a); }
    void removeActor(vtkProp* a) override { actors.erase(a); }
    void update() override { ++updates; }
    int kind;
    std::set<vtkProp*> actors;
    int updates = 0;
};

// The panel over a record, with the case layer that changes it as the
// window's does.
struct Panel {
    // Targets, resources and case layer are all in place before the connections are made. The
    // record is not handed to the panel here, so a test can fill root first and then call
    // setCaseRecord.
    Panel()
    {
        layer.setRecordStore(&store);
        for (int i = 0; i < 4; ++i)
            panel.setViewportTarget(i, &views[i]);
        panel.setResourceManager(&resources);
        panel.setCaseLayer(&layer);
        panel.createConnections();
        root = kernel::getAnnotationRoot(&record);
    }
    // Without a child index this gives the top-level row. A row that is missing or of another
    // class gives null, but with a child index the top row has to exist, because it is
    // dereferenced unchecked.
    AnnotationsTreeItem* item(int top, int child = -1)
    {
        QTreeWidgetItem* i = panel.treeWidget()->topLevelItem(top);
        return dynamic_cast<AnnotationsTreeItem*>(child < 0 ? i : i->child(child));
    }
    int rows() const
    {
        int n = 0;
        // Counts the row and returns true in one expression, so that the walk goes on over the
        // whole tree.
        panel.treeWrapper()->forEachItem([&](AnnotationsTreeItem*) { return ++n > 0; });
        return n;
    }
    // Adds up over the viewports, so an annotation shown in three of them counts as three.
    int actors() const
    {
        std::size_t n = 0;
        for (const FakeViewport& v : views)
            n += v.actors.size();
        return int(n);
    }
    kernel::MedicalCaseRecord record;
    KRV_ResourceManager resources{nullptr, nullptr};
    // Looks the record up when it is called, through this, so a Panel must not be copied or moved.
    RecordStoreOf store{[this] { return &record; }};
    // Needs resources to be declared above it, since its address is taken here. The panel comes
    // below the layer and is therefore destroyed before it.
    krv::CaseLayer layer{&resources};
    AnnotationControlsPanel panel;
    // The first three have kind 1 and react to the 2D toggle, the last has kind 2 and reacts to
    // the 3D toggle.
    FakeViewport views[4] = {FakeViewport(1), FakeViewport(1), FakeViewport(1), FakeViewport(2)};
    CRAnnotation* root = nullptr;
};

// The window's part while a tool's annotation is applied: the panel's
// current annotation, and the user's answers.
struct PanelHost : krv::CaseResultHost {
    // Keeps a reference, so the panel has to outlive the host.
    explicit PanelHost(AnnotationControlsPanel& panel) : panel(panel) {}
    // The questions about structures all get a refusal, because these tests apply annotations
    // only.
    kernel::CRSegmentedStructure* takeSelectedStructure(int) override { return nullptr; }
    Overwrite askOverwrite(int, kernel::CRSegmentedStructure*) override { return Overwrite::Cancel; }
    bool askNewStructure(int, NewStructure&) override { return false; }
    kernel::CRAnnotation* currentAnnotation() override { return panel.currentAnnotation(); }
    Overwrite askOverwriteAnnotation(kernel::CRAnnotationLeaf*) override { return answer; }
    // The parameter hides the member of the same name: the colour goes into the caller's answer,
    // while the member holds the reply to the overwrite question.
    bool askNewAnnotation(NewAnnotation& answer) override
    {
        // Set even when declining, so a caller that ignored the return value would show up through
        // this colour.
        answer.color = QColor(7, 8, 9);
        return !decline;
    }
    void notePictureSize(const QSize&, const QSize&) override {}

    AnnotationControlsPanel& panel;
    Overwrite answer = Overwrite::No;
    bool decline = false;
};

TEST(AnnotationsPanel, ActorsEnterTheViewportsAndTheToggleOfOneKindMovesOnlyItsViews)
{
    Panel p;
    CRAnnotation* group = addGroup(p.root, "g");
    addLeaf(group, "d", "Distance", {{1, 1, 0, 1}});
    addLeaf(p.root, "a", "Arrow", {{1, 1, 0, 1}});
    int modified = 0;
    QObject::connect(&p.panel, &AnnotationControlsPanel::caserecordModified, [&] { ++modified; });
    p.panel.setCaseRecord(&p.record);
    EXPECT_EQ(p.views[0].actors.size(), 2u);
    EXPECT_EQ(p.views[1].actors.size(), 2u);
    EXPECT_EQ(p.views[2].actors.size(), 0u);
    EXPECT_EQ(p.views[3].actors.size(), 2u);
    // Equals the actors placed: two leaves in three viewports each.
    EXPECT_EQ(modified, 6);
    EXPECT_TRUE(p.panel.hasAnnotations());

    p.panel.set2DVisible(false);
    EXPECT_FALSE(p.panel.is2DVisible());
    // The third view never held an actor, so only the first two can show the effect of the toggle.
    EXPECT_TRUE(p.views[0].actors.empty() && p.views[1].actors.empty());
    EXPECT_EQ(p.views[3].actors.size(), 2u);
    // New actors while 2D is off stay out of the slice views.
    AnnotationsData d;
    d.type = Point;
    // Wanted in the first view and the 3D view. With 2D off only the latter gets its actor now,
    // going from 2 to 3.
    d.viewports = {{true, false, false, true}};
    ASSERT_TRUE(p.layer.addAnnotation(d, "p", QColor(1, 2, 3), nullptr));
    EXPECT_TRUE(p.views[0].actors.empty());
    EXPECT_EQ(p.views[3].actors.size(), 3u);
    p.panel.set2DVisible(true);
    // The actor held back while 2D was off arrives with the toggle, beside the two that were there
    // before.
    EXPECT_EQ(p.views[0].actors.size(), 3u);
    p.panel.set3DVisible(false);
    EXPECT_TRUE(p.views[3].actors.empty());
    EXPECT_EQ(p.views[0].actors.size(), 3u);

    // Closing the case takes every actor out.
    p.panel.set3DVisible(true);
    // 3D was switched on again just before, so the last view has actors that can be removed. They
    // are taken out while the panel still has its record.
    p.panel.removeAllActors();
    p.panel.setCaseRecord(nullptr);
    for (const FakeViewport& v : p.views)
        EXPECT_TRUE(v.actors.empty());
    EXPECT_FALSE(p.panel.hasAnnotations());
}

TEST(AnnotationsPanel, ActionsAreEnabledByTheCurrentItem)
{
    Panel p;
    addLeaf(addGroup(p.root, "g"), "leaf", "Distance", {{1, 1, 0, 1}});
    using A = AnnotationsTreeWidget;
    // Checked in full for each case, so an action enabled by mistake fails as well as one left
    // disabled. Paste is in none of the expected sets, since nothing has been cut.
    const A::AnnotationAction all[] = {A::NewGroup, A::Import, A::Clear,  A::Delete,     A::Cut,    A::Rename,
                                       A::Focus,    A::Paste,  A::Export, A::Properties, A::AlignPlane1, A::AlignPlane2};
    struct Case {
        const char* what;
        int top, child;  // the current item; -1: none
        std::set<A::AnnotationAction> enabled;
    };
    const std::set<A::AnnotationAction> anyItem = {A::NewGroup, A::Import, A::Clear, A::Delete, A::Cut, A::Rename, A::Focus};
    std::set<A::AnnotationAction> leafActions = anyItem;
    // A leaf allows all that a group does, plus what needs the data of a single annotation.
    leafActions.insert({A::Export, A::Properties, A::AlignPlane1, A::AlignPlane2});
    const Case cases[] = {
        {"no current item", -1, -1, {A::NewGroup, A::Import, A::Clear}},
        {"group", 0, -1, anyItem},
        {"leaf", 0, 0, leafActions},
    };
    p.panel.setCaseRecord(&p.record);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.top < 0)
            p.panel.clearSelection();
        else
            p.panel.treeWidget()->setCurrentItem(p.item(c.top, c.child));
        for (A::AnnotationAction a : all)
            EXPECT_EQ(p.panel.treeWidget()->action(a)->isEnabled(), c.enabled.count(a) == 1) << a;
    }
    // The buttons follow their actions.
    EXPECT_TRUE(p.panel.findChild<QToolButton*>("toolButtonExport")->isEnabled());
    p.panel.clearSelection();
    EXPECT_FALSE(p.panel.findChild<QToolButton*>("toolButtonExport")->isEnabled());
    // Without annotations even Clear is off.
    kernel::MedicalCaseRecord empty;
    p.panel.setCaseRecord(&empty);
    p.panel.updateButtonStatus();
    EXPECT_FALSE(p.panel.treeWidget()->action(A::Clear)->isEnabled());
}

TEST(AnnotationsPanel, AnswersAboutTheCurrentAnnotationAndStoresToolResults)
{
    Panel p;
    CRAnnotation* group = addGroup(p.root, "g");
    CRAnnotationLeaf* distance = addLeaf(group, "first", "Distance", {{1, 1, 0, 1}});
    CRAnnotationLeaf* angle = addLeaf(group, "second", "Angle", {{1, 1, 0, 1}});
    p.panel.setCaseRecord(&p.record);

    // Both start with values the call has to replace: without a current row it returns false, yet
    // still resets the type from Path to NoAnnotation.
    AnnotationType type = Path;
    bool isGroup = true;
    EXPECT_FALSE(p.panel.currentAnnotationType(type, isGroup));
    EXPECT_EQ(type, NoAnnotation);
    p.panel.selectAnnotation("second");
    EXPECT_TRUE(p.panel.currentAnnotationType(type, isGroup));
    EXPECT_EQ(type, Angle);
    EXPECT_FALSE(isGroup);
    EXPECT_TRUE(p.panel.isCurrentAnnotationOfType(Angle));
    EXPECT_EQ(p.panel.currentAnnotationName(), "second");
    EXPECT_EQ(p.panel.currentAnnotation(), angle);
    p.panel.treeWidget()->setCurrentItem(p.item(0));
    // A group is a valid current row, so the call succeeds; only isGroup tells it apart from a
    // leaf without a known type.
    EXPECT_TRUE(p.panel.currentAnnotationType(type, isGroup));
    EXPECT_EQ(type, NoAnnotation);
    EXPECT_TRUE(isGroup);
    EXPECT_TRUE(p.panel.currentAnnotationName().isEmpty());

    QList<CRAnnotationLeaf*> leaves;
    p.panel.collectAnnotations(leaves);
    // Leaves come in tree order, groups themselves are not in the list.
    EXPECT_EQ(leaves, (QList<CRAnnotationLeaf*>{distance, angle}));
    leaves.clear();
    p.panel.collectAnnotations(leaves, Angle);
    EXPECT_EQ(leaves, (QList<CRAnnotationLeaf*>{angle}));

    // Replacing the current leaf rewrites it in place.
    p.panel.selectAnnotation("first");
    AnnotationsData d;
    d.type = Distance;
    d.startPoint = {{7, 7, 7}};
    // The leaf was in views 0, 1 and 3 and is now wanted in view 3 only, so its actor has to leave
    // view 0.
    d.viewports = {{false, false, false, true}};
    // An empty string means success.
    EXPECT_EQ(p.layer.rewriteAnnotation(distance, d), "");
    EXPECT_EQ(distance->getChild<kernel::ITVec3dAttribute>("AnnotationStart")->getValue(),
              (std::array<double, 3>{{7, 7, 7}}));
    EXPECT_EQ(p.views[0].actors.count(p.item(0, 0)->actor(0)), 0u);
    EXPECT_EQ(p.views[3].actors.count(p.item(0, 0)->actor(3)), 1u) << "the row follows the rewritten record";

    StructureColoring coloring;
    // The group's colour reaches the leaf that has no entry of its own, while an entry for a leaf
    // wins over that of its group: distance becomes 1, 2, 3 and angle 4, 5, 6.
    coloring.colors = {{group, QColor(1, 2, 3)}, {angle, QColor(4, 5, 6)}};
    p.layer.recolourAnnotations(coloring);
    EXPECT_EQ(distance->getChild<kernel::ITVec4iAttribute>("Color")->getValue(), (std::array<int, 4>{{1, 2, 3, 255}}));
    EXPECT_EQ(angle->getChild<kernel::ITVec4iAttribute>("Color")->getValue(), (std::array<int, 4>{{4, 5, 6, 255}}));
    // The colour swatch of a row is the decoration of column 2.
    EXPECT_EQ(p.item(0, 1)->data(2, Qt::DecorationRole).value<QColor>(), QColor(4, 5, 6));
}

// A tool's annotation on each road: the rows change only through the case
// layer's signals, in the group of the current row, and a declined road
// leaves rows, actors and record as they were.
TEST(AnnotationsPanel, ToolResultsReachTheRowsThroughTheCaseLayer)
{
    using Overwrite = krv::CaseResultHost::Overwrite;
    const struct {
        const char* name;
        AnnotationType type;
        // Matters only when the tool's annotation has the type of the current leaf. The first road
        // answers Yes and still expects a new row, because a Point does not replace a Distance.
        Overwrite answer;
        // Turns down the dialog for a new annotation, which is the only way a road ends without
        // any change.
        bool decline;
        int rowsAdded;
        bool rewritten;
    } roads[] = {
        {"another kind: new", Point, Overwrite::Yes, false, 1, false},
        {"overwrite yes", Distance, Overwrite::Yes, false, 0, true},
        {"overwrite no", Distance, Overwrite::No, false, 1, false},
        {"new cancelled", Point, Overwrite::No, true, 0, false},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.name);
        Panel p;
        CRAnnotation* group = addGroup(p.root, "g");
        CRAnnotationLeaf* first = addLeaf(group, "first", "Distance", {{1, 1, 0, 1}});
        addLeaf(p.root, "second", "Arrow", {{1, 1, 0, 1}});
        p.panel.setCaseRecord(&p.record);
        p.panel.selectAnnotation("first");
        // Held, so that a new actor cannot take its address.
        const vtkSmartPointer<vtkProp> firstActor = p.item(0, 0)->actor(3);
        // The serialised tree reveals any change to the record, also one that no row displays.
        const std::string before = p.root->serialize();
        const int rows = p.rows();
        const int actors = p.actors();
        PanelHost host(p.panel);
        host.answer = r.answer;
        host.decline = r.decline;
        AnnotationsData d;
        d.type = r.type;
        d.text = QStringLiteral("note");
        d.startPoint = {{5, 5, 5}};
        d.viewports = {{true, true, false, true}};
        // The results are examined right after this call, so the rows must be up to date when it
        // returns.
        p.layer.applyResults({ToolResult(AnnotationResult{d, QImage()})}, host);

        EXPECT_EQ(p.rows(), rows + r.rowsAdded);
        // The tool's annotation asks for three viewports, so each added row brings three actors. A
        // rewritten leaf was in the same three before, so its road leaves the total alone.
        EXPECT_EQ(p.actors(), actors + 3 * r.rowsAdded);
        // The group held one leaf before. The annotation "second" lies outside it and must not
        // attract the new row.
        EXPECT_EQ(p.item(0)->childCount(), 1 + r.rowsAdded) << "new rows go into the current row's group";
        if (r.rowsAdded) {
            AnnotationsTreeItem* added = p.item(0, 1);
            ASSERT_TRUE(added && added->leaf());
            // The data carries no name; the new row is expected to show the tool's text in its
            // name column.
            EXPECT_EQ(added->text(1), "note");
            // The colour given by the host's answer, not one from the tool's data.
            EXPECT_EQ(added->color(), QColor(7, 8, 9));
            EXPECT_EQ(p.views[3].actors.count(added->actor(3)), 1u);
        }
        // Compares addresses in both directions: a rewrite must replace the actor, and every other
        // road must leave the very same one in place.
        EXPECT_EQ(p.item(0, 0)->actor(3).Get() != firstActor.Get(), r.rewritten) << "a rewritten row gets actors of its record";
        EXPECT_EQ(first->getChild<kernel::ITVec3dAttribute>("AnnotationStart")->getValue(),
                  (r.rewritten ? std::array<double, 3>{{5, 5, 5}} : std::array<double, 3>{{0, 0, 0}}));
        if (r.decline)
            EXPECT_EQ(p.root->serialize(), before);
    }
}

// Snapshots read every leaf's appearance and put it back: a leaf missing
// from the map is hidden, the others take colour, visibility and
// transparency into the record and the actors.
TEST(AnnotationsPanel, AppearancesRoundTripAndHideWhatTheMapLacks)
{
    Panel p;
    CRAnnotation* group = addGroup(p.root, "g");
    CRAnnotationLeaf* first = addLeaf(group, "first", "Distance", {{1, 1, 0, 1}}, {{255, 0, 0, 255}}, 0.75);
    // Components outside 0 to 255 and a low alpha, to see how the panel reads them: 400 becomes
    // 255, -3 becomes 0, and alpha 17 is read as 255.
    CRAnnotationLeaf* second = addLeaf(p.root, "second", "Arrow", {{1, 1, 0, 1}}, {{400, 8, -3, 17}}, 1.0);
    p.panel.setCaseRecord(&p.record);

    const krv::AnnotationAppearances stored = p.panel.annotationAppearances();
    ASSERT_EQ(stored.size(), 2);
    ASSERT_TRUE(stored.contains(first->getKey()) && stored.contains(second->getKey()));
    const krv::AnnotationAppearance a = stored[first->getKey()];
    EXPECT_EQ(a.id, first->getKey());
    EXPECT_EQ(a.color, QColor(255, 0, 0, 255));
    EXPECT_TRUE(a.visible);
    EXPECT_DOUBLE_EQ(a.transparency, 0.75);
    EXPECT_EQ(stored[second->getKey()].color, QColor(255, 8, 0, 255)) << "components clamped, full alpha";

    krv::AnnotationAppearances changed;
    // Only the first leaf is in this map, so the second has to end up hidden although nothing
    // names it.
    changed.insert(first->getKey(), krv::AnnotationAppearance{first->getKey(), QColor(10, 20, 30), 0.25, false});
    p.panel.applyAnnotationAppearances(changed);
    EXPECT_EQ(first->getChild<kernel::ITVec4iAttribute>("Color")->getValue(), (std::array<int, 4>{{10, 20, 30, 255}}));
    EXPECT_FALSE(first->getChild<kernel::ITBoolAttribute>("Visibility")->getValue());
    EXPECT_DOUBLE_EQ(first->getChild<kernel::ITDoubleAttribute>("Transparency")->getValue(), 0.25);
    EXPECT_FALSE(second->getChild<kernel::ITBoolAttribute>("Visibility")->getValue()) << "not in the map";
    // The first leaf is a child of the group, the second is itself a top-level row, hence the two
    // ways to reach them.
    for (int top : {0, 1}) {
        AnnotationsTreeItem* leafItem = top == 0 ? p.item(0, 0) : p.item(1);
        // One slice view and the 3D view. The actor must exist and be hidden; a missing actor
        // would not count as hidden.
        for (int view : {0, 3})
            ASSERT_TRUE(leafItem->actor(view) && !leafItem->actor(view)->GetVisibility()) << top << view;
    }

    // Also brings back the second leaf, which was hidden only for lack of an entry. The comparison
    // uses the colours as the panel reads them, since the stored components of that leaf were
    // clamped.
    p.panel.applyAnnotationAppearances(stored);
    const krv::AnnotationAppearances back = p.panel.annotationAppearances();
    for (const std::string& key : {first->getKey(), second->getKey()}) {
        EXPECT_EQ(back[key].color, stored[key].color);
        EXPECT_EQ(back[key].visible, stored[key].visible);
        EXPECT_DOUBLE_EQ(back[key].transparency, stored[key].transparency);
    }
    EXPECT_TRUE(p.item(0, 0)->actor(3)->GetVisibility());

    // An empty map hides every leaf; it does not mean that nothing is to be changed.
    p.panel.applyAnnotationAppearances({});
    for (const krv::AnnotationAppearance& hidden : p.panel.annotationAppearances())
        EXPECT_FALSE(hidden.visible);
}

// Edits of the tree that draw nothing still change the project: closing
// it afterwards must offer to save them.
TEST(AnnotationsPanel, GroupsMadeRenamedOrDeletedInTheTreeMarkTheCaseModified)
{
    Panel p;
    addGroup(p.root, "g");
    p.panel.setCaseRecord(&p.record);
    // Answers yes in place of a message box, which would block the test when the group is deleted.
    p.panel.treeWrapper()->askQuestion = [](const QString&, const QString&) { return true; };
    int modified = 0;
    QObject::connect(&p.panel, &AnnotationControlsPanel::caserecordModified, [&] { ++modified; });
    using A = AnnotationsTreeWidget;

    // New Group asks for the name in a dialog, which the user accepts.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    // Without a current row the new group is made at the top level, where the count below expects
    // it.
    p.panel.clearSelection();
    p.panel.treeWidget()->action(A::NewGroup)->trigger();
    ASSERT_EQ(p.panel.treeWidget()->topLevelItemCount(), 2);
    // Asks only that the signal came, since an edit may emit it more than once.
    EXPECT_GT(modified, 0) << "new group";
    int before = modified;

    p.panel.resize(300, 400);
    p.panel.show();
    // Renaming opens a line edit inside the tree and the key press goes to that widget, so the
    // window is on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.panel));
    p.panel.treeWidget()->setCurrentItem(p.item(0));
    p.panel.treeWidget()->action(A::Rename)->trigger();
    auto* editor = p.panel.treeWidget()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Findings"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(p.item(0)->text(1), "Findings");
    EXPECT_GT(modified, before) << "renamed";
    // Taken afresh before each edit, so that signals from an earlier step cannot satisfy the next
    // check.
    before = modified;

    p.panel.treeWidget()->setCurrentItem(p.item(1));
    p.panel.treeWrapper()->deleteCurrentItem();
    ASSERT_EQ(p.panel.treeWidget()->topLevelItemCount(), 1);
    EXPECT_GT(modified, before) << "empty group deleted";
}

}  // namespace
