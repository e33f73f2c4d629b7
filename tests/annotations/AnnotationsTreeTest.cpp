// The annotations tree on a case record: rows and actors built from saved
// annotations, group values, edits reaching record and actors, rewriting,
// focusing, clearing, file import and export, and free-plane alignment.
#include "annotations/AnnotationFile.h"
#include "annotations/AnnotationGeometry.h"
#include "annotations/AnnotationsData.h"
#include "annotations/AnnotationsTreeItem.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "annotations/AnnotationsTreeWrapper.h"

#include "actors/AnnotationActor.h"
#include "caselayer/CaseLayer.h"
#include "dataset/ImageDataset.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "structuretrees/KRVStandardTreeWidget.h"
#include "structuretrees/TreeItemCreationInteraction.h"
#include "support/HeldDataset.h"
#include "support/RecordStoreOf.h"
#include "trees/TreeWidgetItem.h"

#include "AnnotationCaseRecord.h"

#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <vtkProp.h>

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>

namespace {

using kernel::CRAnnotation;
using kernel::CRAnnotationLeaf;
using namespace annotationstest;

// Tracks the actors the wrapper announces, as the panel's viewports would.
struct Views {
    // Has to be built before the record is set, or the actors made for saved annotations are
    // announced with nobody counting. The lambdas keep this, so the object must not be moved.
    explicit Views(AnnotationsTreeWrapper& wrapper)
    {
        QObject::connect(&wrapper, &AnnotationsTreeWrapper::actorCreated, [this](vtkProp* a, int view) {
            // The insertion fails if the same actor is announced twice for one view.
            EXPECT_TRUE(shown[view].insert(a).second);
            ++created;
        });
        QObject::connect(&wrapper, &AnnotationsTreeWrapper::actorDeleted, [this](vtkProp* a, int view) {
            // erase() returns 1 only for an actor announced earlier for this very view, so a
            // deletion sent for the wrong view or sent twice is caught.
            EXPECT_EQ(shown[view].erase(a), 1u);
            ++deleted;
        });
    }
    // Adds up the views, so one annotation flagged for all four viewports counts 4, not 1.
    int count() const
    {
        int n = 0;
        for (const auto& [view, actors] : shown)
            n += int(actors.size());
        return n;
    }
    // Keyed by view index, 0 to 2 for the slice views and 3 for the 3D view. Reading a view that
    // got no actor creates an empty set, which gives size 0.
    std::map<int, std::set<vtkProp*>> shown;
    int created = 0, deleted = 0;
};

// The tree with the case layer that makes its annotations, over the
// record the tree shows.
struct Tree {
    Tree() : wrapper(&widget)
    {
        // Question and error message go to members instead of message boxes, which would stop the
        // test run until someone clicked. Tests set answer to choose yes or no.
        wrapper.askQuestion = [this](const QString&, const QString&) { return answer; };
        wrapper.reportError = [this](const QString& text) { errors << text; };
        layer.setRecordStore(&store);
        wrapper.setCaseLayer(&layer);
    }
    // Without child this is a top-level row, with it a row one level below. The top row has to
    // exist when child is given; a missing row otherwise comes back as null.
    AnnotationsTreeItem* item(int top, int child = -1)
    {
        QTreeWidgetItem* i = widget.topLevelItem(top);
        return dynamic_cast<AnnotationsTreeItem*>(child < 0 ? i : i->child(child));
    }
    KRV_ResourceManager layerResources{nullptr, nullptr};
    krv::CaseLayer layer{&layerResources};
    AnnotationsTreeWidget widget;
    AnnotationsTreeWrapper wrapper;
    // Asks the wrapper at each call, so the layer works on the record the tree shows at that
    // moment, also after setCaseRecord() has changed it.
    RecordStoreOf store{[this] { return wrapper.caseRecord(); }};
    bool answer = true;
    QStringList errors;
};

TEST(AnnotationsTree, SavedAnnotationsAreRebuiltInGroupsWithOneActorPerFlaggedViewport)
{
    kernel::MedicalCaseRecord record;
    CRAnnotation* root = kernel::getAnnotationRoot(&record);
    // The flags are one per viewport. "top" appears in views 0 and 3 and "a" in view 1, while the
    // other two get no actor, which gives the sizes 1, 1, 0 and 1 checked below.
    addLeaf(root, "top", "Distance", {{1, 0, 0, 1}});
    CRAnnotation* group = addGroup(root, "group");
    addLeaf(group, "a", "Angle", {{0, 1, 0, 0}});
    addLeaf(group, "none", "Text", {{0, 0, 0, 0}});
    addLeaf(group, "undefined", "Nonsense", {{1, 1, 1, 1}});
    Tree tree;
    Views views(tree.wrapper);
    tree.wrapper.setCaseRecord(&record);

    ASSERT_EQ(tree.widget.topLevelItemCount(), 2);
    EXPECT_EQ(tree.item(0)->text(1), "top");
    EXPECT_EQ(tree.item(1)->text(1), "group");
    ASSERT_EQ(tree.item(1)->childCount(), 3);
    EXPECT_EQ(tree.item(0)->data(4, Qt::DisplayRole).toString(), "Distance");
    EXPECT_EQ(tree.item(1, 0)->data(4, Qt::EditRole).toString(), "Angle");
    // A group has no kind of its own, so its kind column stays empty.
    EXPECT_TRUE(tree.item(1)->data(4, Qt::DisplayRole).toString().isEmpty());
    EXPECT_EQ(views.shown[0].size(), 1u);
    EXPECT_EQ(views.shown[1].size(), 1u);
    EXPECT_EQ(views.shown[2].size(), 0u);
    EXPECT_EQ(views.shown[3].size(), 1u);
    // The actor announced for a view and the one the row hands out must be the same object, or
    // later edits through the row would not reach what is drawn.
    EXPECT_EQ(views.shown[0].count(tree.item(0)->actor(0)), 1u);
    EXPECT_STREQ(tree.item(0)->actor(3)->GetClassName(), "DistanceActor");
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(tree.item(1, 1)->actor(v), nullptr);  // no flag
        EXPECT_EQ(tree.item(1, 2)->actor(v), nullptr);  // no kind
    }

    // A new record drops every actor first; no record leaves the tree empty.
    tree.wrapper.removeAllActors();
    EXPECT_EQ(views.count(), 0);
    tree.wrapper.setCaseRecord(nullptr);
    EXPECT_EQ(tree.widget.topLevelItemCount(), 0);
}

TEST(AnnotationsTree, GroupsShowTheCommonValueOfTheirLeavesOrMixed)
{
    struct Leaf {
        std::array<int, 4> color;
        double transparency;
        bool visible;
    };
    struct Case {
        const char* what;
        std::vector<Leaf> leaves;
        // What the group should answer. An empty group gives -1 here and for the transparency,
        // with an invalid colour. Differing leaves give the same transparency and colour but a
        // partial tick.
        int checkState;
        QColor color;
        double transparency;
    };
    const QColor red(255, 0, 0, 255);
    // In the third case the transparencies are about 5e-15 apart and count as equal. The final
    // check allows only some 4e-16, so the group has to show the first leaf's 0.5 and not the
    // second value or a mean. In the last case, one step of alpha and 0.0001 of transparency are
    // enough to differ.
    const Case cases[] = {
        {"empty", {}, -1, QColor(), -1},
        {"alike", {{{{255, 0, 0, 255}}, 0.5, true}, {{{255, 0, 0, 255}}, 0.5, true}}, Qt::Checked, red, 0.5},
        {"within 1e-12", {{{{255, 0, 0, 255}}, 0.5, false}, {{{255, 0, 0, 255}}, 0.5 * (1 + 1e-14), false}},
         Qt::Unchecked, red, 0.5},
        {"differ", {{{{255, 0, 0, 255}}, 0.5, true}, {{{255, 0, 0, 254}}, 0.5001, false}}, Qt::PartiallyChecked,
         QColor(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kernel::MedicalCaseRecord record;
        CRAnnotation* group = addGroup(kernel::getAnnotationRoot(&record), "g");
        // A sub-group without leaves has no value to add. If it counted, the two alike cases would
        // come out as mixed.
        addGroup(group, "empty sub-group");
        // The entry count supplies the name. The sub-group already takes one place, so the leaves
        // are called "l1" and "l2" and do not clash.
        for (const Leaf& l : c.leaves)
            addLeaf(group, "l" + std::to_string(entries(group)->getChildCount()), "Distance", {{1, 0, 0, 1}}, l.color,
                    l.transparency)
                ->getChild<kernel::ITBoolAttribute>("Visibility")
                ->setValue(l.visible);
        Tree tree;
        tree.wrapper.setCaseRecord(&record);
        AnnotationsTreeItem* g = tree.item(0);
        EXPECT_EQ(g->data(0, Qt::CheckStateRole).toInt(), c.checkState);
        EXPECT_EQ(g->data(2, Qt::DecorationRole).value<QColor>(), c.color);
        EXPECT_DOUBLE_EQ(g->data(3, Qt::DisplayRole).toDouble(), c.transparency);
    }
}

// The kind column cuts no kind name, in either language and after the
// language or the font changed under an open tree: a cut name ("Di…ce") the
// user cannot read.
TEST(AnnotationsTree, TheKindColumnShowsEveryKindNameWhole)
{
    // Used both as name and as kind, so a failure message can name the kind by the row's index.
    const char* const kinds[] = {"Distance",    "Angle",         "Point",       "Text", "Image",  "Arrow",
                                 "EllipseArea", "RectangleArea", "PolygonArea", "Path", "AnyArea"};
    kernel::MedicalCaseRecord record;
    CRAnnotation* group = addGroup(kernel::getAnnotationRoot(&record), "g");
    for (const char* kind : kinds)
        addLeaf(group, kind, kind);
    Tree tree;
    tree.wrapper.setCaseRecord(&record);
    ASSERT_EQ(tree.item(0)->childCount(), int(std::size(kinds)));
    // Reads width, font and texts anew at each call, so it can be run after each change. A name
    // passes if eliding it to the drawn width leaves it as it was.
    const auto expectWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        const int width = tree.widget.columnWidth(4);
        // As the kind column's delegate draws it: 4 pixels in, cut 5 before the end.
        const QFontMetrics metrics(tree.widget.font());
        for (int i = 0; i < tree.item(0)->childCount(); ++i) {
            const QString shown = tree.item(0, i)->data(4, Qt::DisplayRole).toString();
            EXPECT_FALSE(shown.isEmpty()) << kinds[i];
            EXPECT_EQ(metrics.elidedText(shown, Qt::ElideMiddle, width - 5).toStdString(), shown.toStdString())
                << kinds[i] << " in a column " << width << " pixels wide";
        }
    };
    for (const char* language : {"en", "de"}) {
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(":/lang/KRV-Quorvane_%1.qm").arg(QLatin1String(language))));
        QCoreApplication::installTranslator(&catalogue);
        tree.widget.retranslate();  // as the panel does on a language change
        expectWhole(language);
        QFont larger = tree.widget.font();
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        // Nothing else is called after this, so the tree has to widen its kind column by itself
        // when its font grows by half.
        tree.widget.setFont(larger);
        expectWhole((std::string(language) + ", larger font").c_str());
        // A default font drops the enlarged one, so the next language starts again from the normal
        // size.
        tree.widget.setFont(QFont());
        // Only one catalogue is installed at a time, otherwise the second round could still find
        // texts of the first.
        QCoreApplication::removeTranslator(&catalogue);
    }
}

TEST(AnnotationsTree, GroupEditsReachEveryLeafBelowAndTheirActors)
{
    kernel::MedicalCaseRecord record;
    CRAnnotation* group = addGroup(kernel::getAnnotationRoot(&record), "g");
    CRAnnotationLeaf* first = addLeaf(group, "a", "Distance");
    CRAnnotation* sub = addGroup(group, "sub");
    CRAnnotationLeaf* nested = addLeaf(sub, "b", "Path");
    Tree tree;
    tree.wrapper.setCaseRecord(&record);
    AnnotationsTreeItem* g = tree.item(0);
    // Row 1 of the group is the sub-group. Its only child, two levels below the edited row, is the
    // leaf wanted here.
    AnnotationsTreeItem* nestedItem = tree.item(0, 1);
    nestedItem = dynamic_cast<AnnotationsTreeItem*>(nestedItem->child(0));
    ASSERT_NE(nestedItem, nullptr);

    g->setData(0, Qt::CheckStateRole, Qt::Unchecked);
    g->setData(2, Qt::DecorationRole, QColor(0, 128, 255, 200));
    g->setData(3, Qt::EditRole, 0.25);
    // A string is no colour and must be ignored. The leaves are expected to keep the 0, 128, 255,
    // 200 set two lines before.
    g->setData(2, Qt::DecorationRole, QStringLiteral("no colour"));
    for (CRAnnotationLeaf* leaf : {first, nested}) {
        EXPECT_FALSE(leaf->getChild<kernel::ITBoolAttribute>("Visibility")->getValue());
        EXPECT_EQ(leaf->getChild<kernel::ITVec4iAttribute>("Color")->getValue(), (std::array<int, 4>{{0, 128, 255, 200}}));
        EXPECT_EQ(leaf->getChild<kernel::ITDoubleAttribute>("Transparency")->getValue(), 0.25);
    }
    for (AnnotationsTreeItem* item : {tree.item(0, 0), nestedItem})
        for (int v = 0; v < 4; ++v) {
            // Checked first, because the visibility check below would otherwise go through a null
            // pointer.
            ASSERT_NE(item->actor(v), nullptr);
            EXPECT_FALSE(item->actor(v)->GetVisibility()) << v;
        }
    // The group reads its state back from its leaves, which now agree on being hidden.
    EXPECT_EQ(g->data(0, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    tree.item(0, 0)->setData(1, Qt::EditRole, QStringLiteral("renamed"));
    EXPECT_EQ(kernel::getName(first)->getValue(), "renamed");
}

// Row names in tree order, "name(children)".
QString rowOutline(QTreeWidgetItem* parent)
{
    QString text;
    for (int i = 0; i < parent->childCount(); ++i) {
        auto* item = dynamic_cast<AnnotationsTreeItem*>(parent->child(i));
        // A row of another class prints "?", so it shows up as a difference from the record and is
        // not skipped.
        text += (i ? "," : "") + (item ? item->text(1) : QStringLiteral("?"));
        // Groups get brackets even when empty, so "N()" is a group and "N" a leaf.
        if (item && item->isGroup())
            text += "(" + rowOutline(item) + ")";
    }
    return text;
}

// The record's names in list order, as rowOutline writes the rows.
QString recordOutline(CRAnnotation* group)
{
    QString text;
    for (int i = 0, n = int(entries(group)->getChildCount()); i < n; ++i) {
        // Leaves and groups both pass this cast. The result is used without a null check, so the
        // list must hold nothing but annotations.
        auto* child = dynamic_cast<CRAnnotation*>(entries(group)->childAt(i));
        text += (i ? "," : "") + QString::fromStdString(kernel::getName(child)->getValue());
        if (child->isGroup())
            text += "(" + recordOutline(child) + ")";
    }
    return text;
}

// The tree's own edits are the case layer's: made through it, rows follow
// its signals alone (with its signals held back, a gesture changes the
// record but no row), and a change the layer makes for anyone else reaches
// the rows the same way.
TEST(AnnotationsTree, GesturesReachTheRecordThroughTheLayerAndRowsFollowOnlyItsSignals)
{
    kernel::MedicalCaseRecord record;
    CRAnnotation* root = kernel::getAnnotationRoot(&record);
    CRAnnotation* group = addGroup(root, "G");
    CRAnnotationLeaf* a = addLeaf(group, "a", "Distance");
    CRAnnotationLeaf* c = addLeaf(root, "c", "Distance");
    Tree tree;
    Views views(tree.wrapper);
    tree.wrapper.setCaseRecord(&record);
    QSignalSpy rearranged(&tree.wrapper, &KRVStandardTreeWrapper::itemRearranged);
    QSignalSpy modified(&tree.wrapper, &KRVStandardTreeWrapper::itemPropertiesChanged);
    // True when rows and record have the same names in the same order and nesting. Both outlines
    // are built anew at each call.
    const auto inStep = [&] { return rowOutline(tree.widget.invisibleRootItem()) == recordOutline(root); };

    // Cut c, paste onto a: c goes to the front of G.
    tree.wrapper.processTreeAction(KRVStandardTreeWidget::ACTION_CUT);  // nothing current: nothing cut
    EXPECT_FALSE(tree.widget.hasCutItem());
    // The outline starts as "G(a),c", so top row 1 is c. Pasting with the leaf a current puts c
    // into a's group, ahead of a, and not under a itself.
    tree.widget.setCurrentItem(tree.item(1));
    tree.wrapper.processTreeAction(KRVStandardTreeWidget::ACTION_CUT);
    tree.widget.setCurrentItem(tree.item(0, 0));
    tree.wrapper.processTreeAction(KRVStandardTreeWidget::ACTION_PASTE);
    EXPECT_EQ(recordOutline(root), "G(c,a)");
    EXPECT_TRUE(inStep());
    // Cutting alone moves nothing. The whole cut and paste is announced as one rearrangement.
    EXPECT_EQ(rearranged.count(), 1);

    // A rename typed into the row, and one by the layer for someone else.
    tree.item(0, 1)->setData(1, Qt::EditRole, QStringLiteral("typed"));
    EXPECT_EQ(kernel::getName(a)->getValue(), "typed");
    EXPECT_GE(modified.count(), 1) << "the window's title shows the edit";
    // The layer's edits return an error text, and an empty one means success.
    ASSERT_EQ(tree.layer.renameTreeEntry(krv::CaseLayer::AnnotationTree, group, "H"), "");
    EXPECT_EQ(tree.item(0)->text(1), "H");

    // Made and moved by the layer: the rows follow.
    kernel::CRTreeElement* made = tree.layer.addTreeEntry(krv::CaseLayer::AnnotationTree, nullptr, "N", true);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(tree.layer.moveTreeEntry(krv::CaseLayer::AnnotationTree, a, made, 0), "");
    EXPECT_EQ(recordOutline(root), "H(c),N(typed)");
    EXPECT_TRUE(inStep());

    // Removed: the row and its actors go.
    const int shown = views.count();
    tree.widget.setCurrentItem(tree.item(1, 0));
    tree.wrapper.deleteCurrentItem();
    EXPECT_EQ(recordOutline(root), "H(c),N()");
    EXPECT_TRUE(inStep());
    EXPECT_EQ(views.count(), shown - 4);
    EXPECT_EQ(tree.widget.currentItem(), nullptr);

    // The layer's signals held back: the record changes, the rows do not.
    tree.layer.blockSignals(true);
    // Builds by hand what a drag of row c carries, then drops it on N. This takes the same way
    // through the tree as a drop with the mouse.
    std::unique_ptr<QMimeData> payload(tree.widget.mimeData({tree.item(0, 0)}));
    tree.widget.dropMimeData(tree.item(1), 0, payload.get(), Qt::MoveAction);
    tree.layer.blockSignals(false);
    EXPECT_EQ(recordOutline(root), "H(),N(c)");
    EXPECT_EQ(rowOutline(tree.widget.invisibleRootItem()), "H(c),N()");
    // The row left behind still refers to the moved leaf: the move put the same object into
    // another list and made no copy.
    EXPECT_EQ(tree.item(0, 0)->leaf(), c);
}

// The tree's Rename opens the name editor on a row, and what is typed
// there becomes the record's name through the layer.
TEST(AnnotationsTree, RenameOpensTheNameEditorAndTheTypedNameReachesTheRecord)
{
    kernel::MedicalCaseRecord record;
    CRAnnotation* group = addGroup(kernel::getAnnotationRoot(&record), "G");
    Tree tree;
    tree.wrapper.setCaseRecord(&record);
    tree.widget.resize(300, 200);
    tree.widget.show();
    // The editor has to take key presses, so the tree must really be on screen before Rename is
    // triggered.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree.widget));
    tree.widget.setCurrentItem(tree.item(0));
    tree.widget.action(AnnotationsTreeWidget::Rename)->trigger();
    // The editor exists only while a name is being edited, and findChild also looks inside the
    // tree's inner widgets.
    auto* editor = tree.widget.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "no name editor";
    editor->setText(QStringLiteral("Findings"));
    // Return commits the edit. Setting the text alone would leave the name "G" in the record.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(kernel::getName(group)->getValue(), "Findings");
    EXPECT_EQ(tree.item(0)->text(1), "Findings");
}

// What the user declines, what the layer refuses and an edit without a
// layer change neither the record nor the rows.
TEST(AnnotationsTree, ADeclinedOrRefusedGestureChangesNothing)
{
    kernel::MedicalCaseRecord record;
    CRAnnotation* root = kernel::getAnnotationRoot(&record);
    CRAnnotation* group = addGroup(root, "G");
    CRAnnotation* inner = addGroup(group, "inner");
    CRAnnotationLeaf* a = addLeaf(inner, "a", "Distance");
    Tree tree;
    Views views(tree.wrapper);
    tree.wrapper.setCaseRecord(&record);
    QSignalSpy modified(&tree.wrapper, &KRVStandardTreeWrapper::itemPropertiesChanged);
    QSignalSpy rearranged(&tree.wrapper, &KRVStandardTreeWrapper::itemRearranged);
    const QString before = recordOutline(root);
    const int actors = views.count();
    // Compares names, rows and actors with the state at the start. The signal counts are never
    // reset, so each call also covers the steps before it.
    const auto unchanged = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(recordOutline(root), before);
        EXPECT_EQ(rowOutline(tree.widget.invisibleRootItem()), before);
        EXPECT_EQ(views.count(), actors);
        EXPECT_EQ(modified.count(), 0);
        EXPECT_EQ(rearranged.count(), 0);
    };

    // With the question answered by no, both deleting the group and clearing the tree must stop
    // before the layer is called.
    tree.answer = false;
    tree.widget.setCurrentItem(tree.item(0));
    tree.wrapper.deleteCurrentItem();
    tree.wrapper.clearEntries(true);
    unchanged("declined");

    // The group dropped into its own sub-group.
    AnnotationsTreeItem* innerRow = dynamic_cast<AnnotationsTreeItem*>(tree.item(0)->child(0));
    // This drop would make the group its own ancestor and cut both groups off from the root.
    std::unique_ptr<QMimeData> payload(tree.widget.mimeData({tree.item(0)}));
    tree.widget.dropMimeData(innerRow, 0, payload.get(), Qt::MoveAction);
    // The same move asked of the layer directly returns an error text, which shows that the layer
    // itself refuses it and not just the tree.
    ASSERT_EQ(tree.layer.moveTreeEntry(krv::CaseLayer::AnnotationTree, group, inner, 0).isEmpty(), false);
    unchanged("into itself");

    // A colour that is none, and an edit the layer's record does not hold.
    auto* leafRow = dynamic_cast<AnnotationsTreeItem*>(innerRow->child(0));
    leafRow->setData(2, Qt::DecorationRole, QStringLiteral("no colour"));
    kernel::MedicalCaseRecord other;
    RecordStoreOf otherStore{[&other] { return &other; }};
    // The layer now looks at a different record, in which this leaf does not occur, so it has to
    // refuse the rename, the untick and the deletion. The row must survive, as it is used again
    // below.
    tree.layer.setRecordStore(&otherStore);
    leafRow->setData(1, Qt::EditRole, QStringLiteral("x"));
    leafRow->setData(0, Qt::CheckStateRole, Qt::Unchecked);
    tree.wrapper.deleteItem(leafRow);
    tree.layer.setRecordStore(&tree.store);
    // No layer at all: the tree only shows.
    tree.wrapper.setCaseLayer(nullptr);
    leafRow->setData(1, Qt::EditRole, QStringLiteral("x"));
    // Yes is the answer from here on, so only the missing layer can keep clearEntries() from
    // emptying the tree.
    tree.answer = true;
    tree.wrapper.clearEntries(true);
    unchanged("refused");
    // The outlines hold names only. Colour and visibility have to be read from the leaf to show
    // that the refused edits left no trace.
    EXPECT_TRUE(a->getChild<kernel::ITBoolAttribute>("Visibility")->getValue());
    EXPECT_EQ(a->getChild<kernel::ITVec4iAttribute>("Color")->getValue(), (std::array<int, 4>{{255, 0, 0, 255}}));
}

// Data as a drawing tool would hand it over. All points are filled in whatever the type, and the
// three area points form a triangle with sides 4 and 3 at a right angle.
AnnotationsData toolRecord(AnnotationType type, std::array<bool, 4> viewports)
{
    AnnotationsData d;
    d.type = type;
    d.name = QStringLiteral("measure");
    d.color = QColor(10, 20, 30);
    d.viewports = viewports;
    d.startPoint = {{1, 2, 3}};
    d.endPoint = {{4, 5, 6}};
    d.areaPoints = {{{0, 0, 0}}, {{4, 0, 0}}, {{4, 3, 0}}};
    return d;
}

TEST(AnnotationsTree, RewritingReplacesActorsAndAreaPointsAndKeepsThePicture)
{
    kernel::MedicalCaseRecord record;
    Tree tree;
    Views views(tree.wrapper);
    tree.wrapper.setCaseRecord(&record);
    TreeItemCreationInteraction interaction;
    // The proposed name and colour are taken without a dialog, which would wait for input.
    interaction.skipDialog = true;
    interaction.caseRecordProvider = [&] { return &record; };
    const AnnotationsData polygon = toolRecord(PolygonArea, {{true, true, true, true}});
    QString name = polygon.name;
    QColor color = polygon.color;
    ASSERT_TRUE(interaction.askForNewItem(TreeWidgetItem::Annotation, false, name, color).accepted);
    // The layer adds the annotation and returns its leaf. The row is made from the layer's signal,
    // so the test looks it up afterwards by that leaf.
    AnnotationsTreeItem* item = tree.wrapper.itemOf(tree.layer.addAnnotation(polygon, name, color, nullptr));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(views.count(), 4);
    // Names follow the project's numbering.
    EXPECT_EQ(item->text(1), "measure 1");
    EXPECT_EQ(item->color(), QColor(10, 20, 30));

    // Views 0 and 2 are switched off and the three area points become four, so leftovers of the
    // old state would be noticed.
    AnnotationsData replacement = toolRecord(PolygonArea, {{false, true, false, true}});
    replacement.areaPoints = {{{1, 1, 0}}, {{5, 1, 0}}, {{5, 4, 0}}, {{1, 4, 0}}};
    replacement.imageResourceId = 17;  // as read from a file: no path
    ASSERT_EQ(tree.layer.rewriteAnnotation(item->leaf(), replacement), "");
    EXPECT_EQ(views.count(), 2);
    EXPECT_EQ(item->actor(0), nullptr);
    // All four old actors go, including those of views 1 and 3, which stay in use and get new
    // ones. That leaves 2 of the 6 made in total.
    EXPECT_EQ(views.deleted, 4);
    const AnnotationsData stored = annotationsDataFromCaseRecord(*item->leaf());
    EXPECT_EQ(stored.areaPoints, replacement.areaPoints);
    EXPECT_EQ(stored.imageResourceId, 17);
    EXPECT_EQ(stored.viewports, replacement.viewports);

    // Deleting the row takes its actors and its entry in the record along.
    tree.wrapper.deleteItem(item);
    EXPECT_EQ(views.count(), 0);
    EXPECT_EQ(entries(kernel::getAnnotationRoot(&record))->getChildCount(), 0u);
}

TEST(AnnotationsTree, FocusSendsTheUnionOfThe3DBoundsAndClearingAsksFirst)
{
    kernel::MedicalCaseRecord record;
    CRAnnotation* root = kernel::getAnnotationRoot(&record);
    CRAnnotation* group = addGroup(root, "g");
    // Each leaf gets one point moved outside the other's range: -5 in x comes from "a", 20 in y
    // and 7 in z from "b". Only the union of both has all three.
    addLeaf(group, "a", "Distance")->getChild<kernel::ITVec3dAttribute>("AnnotationStart")->setValue({{-5, 0, 0}});
    addLeaf(group, "b", "Distance")->getChild<kernel::ITVec3dAttribute>("AnnotationEnd")->setValue({{3, 20, 7}});
    CRAnnotation* flat = addGroup(root, "2D only");
    addLeaf(flat, "c", "Distance", {{1, 1, 1, 0}});
    Tree tree;
    Views views(tree.wrapper);
    tree.wrapper.setCaseRecord(&record);
    std::vector<std::array<double, 6>> sent;
    QObject::connect(&tree.wrapper, &AnnotationsTreeWrapper::focusAnnotation, [&](double* b) {
        // The six numbers are copied at once, since the pointer need not stay valid after the
        // signal.
        sent.push_back({{b[0], b[1], b[2], b[3], b[4], b[5]}});
    });
    tree.widget.setCurrentItem(tree.item(0));
    tree.wrapper.focusItem();
    ASSERT_EQ(sent.size(), 1u);
    // The union of the lengths' own points, not of their actors' boxes,
    // which hold the labels and arrowheads too (their centre moved the
    // slice views off the slice a length was drawn in).
    const std::array<double, 6> own{{-5, 10, 0, 20, 0, 7}};
    EXPECT_EQ(sent[0], own);
    double a[6];
    std::copy_n(tree.item(0, 1)->actor(3)->GetBounds(), 6, a);
    // This length runs only 3 along x, so a wider box shows that the actor's bounds would have
    // been the wrong ones to send.
    EXPECT_GT(a[1] - a[0], 3.0) << "the actor's box is wider than the length";

    tree.widget.setCurrentItem(tree.item(1));
    // The only leaf of this group has no flag for the 3D view, so there is nothing to frame and no
    // signal is sent.
    tree.wrapper.focusItem();
    EXPECT_EQ(sent.size(), 1u);

    tree.answer = false;
    tree.wrapper.clearEntries(true);
    EXPECT_EQ(tree.widget.topLevelItemCount(), 2);
    // Nothing was removed: two leaves in four views and one in three make 4 + 4 + 3 = 11.
    EXPECT_EQ(views.count(), 11);
    tree.answer = true;
    tree.wrapper.clearEntries(true);
    EXPECT_EQ(tree.widget.topLevelItemCount(), 0);
    EXPECT_EQ(views.count(), 0);
    EXPECT_EQ(entries(root)->getChildCount(), 0u);
    EXPECT_EQ(tree.wrapper.createItem(nullptr, "x"), nullptr);
}

// A point annotation has no points to measure: its actor frames it.
TEST(AnnotationsTree, APointIsFocusedByItsActor)
{
    kernel::MedicalCaseRecord record;
    CRAnnotation* root = kernel::getAnnotationRoot(&record);
    addLeaf(addGroup(root, "marks"), "p", "Point")
        ->getChild<kernel::ITVec3dAttribute>("AnnotationStart")
        ->setValue({{2, 2, 2}});
    Tree tree;
    Views views(tree.wrapper);
    tree.wrapper.setCaseRecord(&record);
    std::vector<std::array<double, 6>> sent;
    QObject::connect(&tree.wrapper, &AnnotationsTreeWrapper::focusAnnotation, [&](double* b) {
        sent.push_back({{b[0], b[1], b[2], b[3], b[4], b[5]}});
    });
    tree.widget.setCurrentItem(tree.item(0));
    tree.wrapper.focusItem();
    ASSERT_EQ(sent.size(), 1u);
    // Guards the next line, which reads the bounds through this actor.
    ASSERT_TRUE(tree.item(0, 0)->actor(3));
    const double* p = tree.item(0, 0)->actor(3)->GetBounds();
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(sent[0][std::size_t(k)], p[k]) << k;
}

// An unreadable file gives an empty array, and two of those would compare equal. Each write or
// export is therefore asserted before its bytes are compared.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AnnotationsTree, ExportedImportedIntoANewProjectAndExportedAgainGivesTheSameBytes)
{
    QTemporaryDir dir;
    KRV_ResourceManager firstResources(nullptr, nullptr);
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(QColor(0, 200, 0, 255));
    AnnotationsData image = toolRecord(Image, {{true, false, false, true}});
    image.name = QStringLiteral("photo 1");
    // These characters have a meaning in XML, so the caption survives only if writing escapes them
    // and reading turns them back.
    image.text = QStringLiteral("caption <1> & \"2\"");
    // The id is valid in this resource manager only. The importing side has a manager of its own
    // and must give the picture an id there.
    image.imageResourceId = firstResources.addPictureResource(picture)->id();
    image.descriptions = {{"en", "english"}};
    AnnotationsData polygon = toolRecord(PolygonArea, {{false, false, true, false}});
    polygon.name = QStringLiteral("outline 1");
    // As the area tool stores it: its caption is what its points measure.
    polygon.text = measurementText(polygon);
    ASSERT_TRUE(writeAnnotationFile({image, polygon}, dir.filePath("source.ann"), &firstResources));

    kernel::MedicalCaseRecord record;
    KRV_ResourceManager resources(nullptr, nullptr);
    Tree tree;
    // Given before the import, so the picture read from the file has a place to be registered.
    tree.wrapper.setResourceManager(&resources);
    tree.wrapper.setCaseRecord(&record);
    // The result is the number of annotations added. Rows follow the order in the file: the image
    // is row 0, the outline row 1.
    ASSERT_EQ(tree.wrapper.importFile(dir.filePath("source.ann")), 2);
    ASSERT_EQ(tree.widget.topLevelItemCount(), 2);
    // The picture travels with the leaf's id, so it survives a save.
    const AnnotationsData stored = annotationsDataFromCaseRecord(*tree.item(0)->leaf());
    ASSERT_GE(stored.imageResourceId, 0);
    EXPECT_NE(std::dynamic_pointer_cast<KRV_ResourceThumbnail>(resources.getResource(stored.imageResourceId)), nullptr);

    QByteArray exported;
    for (int i = 0; i < 2; ++i) {
        tree.widget.setCurrentItem(tree.item(i));
        const QString path = dir.filePath(QStringLiteral("out%1.ann").arg(i));
        // Export writes the current annotation alone. The comparison therefore uses the two source
        // annotations written to files of their own, not the joint source file. Equal bytes also
        // mean that the first import kept the names.
        ASSERT_TRUE(tree.wrapper.exportCurrentItem(path));
        exported += bytesOf(path);
    }
    QByteArray single0, single1;
    ASSERT_TRUE(writeAnnotationFile({image}, dir.filePath("s0.ann"), &firstResources));
    ASSERT_TRUE(writeAnnotationFile({polygon}, dir.filePath("s1.ann"), &firstResources));
    EXPECT_EQ(exported.toStdString(), (bytesOf(dir.filePath("s0.ann")) + bytesOf(dir.filePath("s1.ann"))).toStdString());

    // Importing again gives new names; a group as current item exports nothing.
    ASSERT_EQ(tree.wrapper.importFile(dir.filePath("source.ann")), 2);
    QStringList names;
    // Returning true lets the walk go on to the next item.
    tree.wrapper.forEachItem([&](AnnotationsTreeItem* item) {
        names << item->text(1);
        return true;
    });
    // Four distinct names among the rows, so the second import renamed both of its annotations
    // instead of doubling the first two.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 4);
    // A file that cannot be read gives -1, which a caller can tell apart from a count of added
    // annotations.
    EXPECT_EQ(tree.wrapper.importFile(dir.filePath("missing.ann")), -1);
    // A file of another kind adds nothing and says why.
    QFile other(dir.filePath("other.ann"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // The root element is not the one the importer accepts, although it encloses something that
    // looks like an annotation.
    other.write("<Annotaions><Annotation><Name>x</Name></Annotation></Annotaions>");
    other.close();
    QString error;
    EXPECT_EQ(tree.wrapper.importFile(other.fileName(), &error), -1);
    EXPECT_TRUE(error.contains("holds no annotations")) << error.toStdString();
    EXPECT_EQ(tree.widget.topLevelItemCount(), 4);
}

TEST(AnnotationsTree, AligningFreePlaneOneSendsTheChangedStatesOnlyForKindsThatSpanAPlane)
{
    kernel::MedicalCaseRecord record;
    CRAnnotation* root = kernel::getAnnotationRoot(&record);
    CRAnnotationLeaf* distance = addLeaf(root, "d", "Distance");
    CRAnnotationLeaf* path = addLeaf(root, "p", "Path");
    CRAnnotationLeaf* collinear = addLeaf(root, "c", "Angle");
    // Puts the angle's third point on the line through its other two, so the three points span no
    // plane.
    collinear->getChild<kernel::ITVec3dAttribute>("AnnotationAngle")->setValue({{20, 10, 4}});
    Tree tree;
    tree.wrapper.setCaseRecord(&record);
    vorl::test::HeldDataset dataset(vorl::test::volume<short>(4, 4, 4));
    QVector<krv::ViewportState> states(4);
    // The first index picks the free plane, the second the coordinate. Only plane 1 is given
    // points here; plane 2 keeps its defaults, which the last check relies on.
    states[3].freePlanePoint1[0][0] = 100;
    states[3].freePlanePoint2[0][1] = 100;
    std::vector<QVector<krv::ViewportState>> sent;
    QObject::connect(&tree.widget, &AnnotationsTreeWidget::animateViews,
                     [&](QVector<krv::ViewportState> s, krv::Interpolation i) {
                         EXPECT_EQ(i.mode, 0);
                         EXPECT_EQ(i.duration, 200);
                         sent.push_back(s);
                     });
    QStringList refused;
    QObject::connect(&tree.widget, &AnnotationsTreeWidget::alignmentRefused,
                     [&](const QString& reason) { refused << reason; });
    // The wrapper shows the refusal to the user.
    QStringList shown;
    // Replaces the handler set by Tree, so refusals are collected here and no longer in errors.
    tree.wrapper.reportError = [&](const QString& text) { shown << text; };
    tree.widget.alignFreePlane(distance, 0);
    EXPECT_TRUE(sent.empty());  // no sources yet
    // Alignment needs both the current viewport states and the dataset. They are fetched through
    // these functions when asked for, not stored in the tree.
    tree.widget.setAlignmentProviders([&] { return states; }, [&] { return dataset.get(); });
    for (CRAnnotationLeaf* leaf : {path, collinear})
        tree.widget.alignFreePlane(leaf, 0);
    EXPECT_TRUE(sent.empty());
    // Two refusals for two unsuitable leaves, so the earlier call without providers did nothing
    // and reported nothing.
    ASSERT_EQ(refused.size(), 2);
    EXPECT_TRUE(refused[0].contains("gives no plane to align to")) << refused[0].toStdString();
    EXPECT_TRUE(refused[1].contains("coincide or lie on one line")) << refused[1].toStdString();
    // Each reason sent by the tree reaches the user once, in the same order and wording.
    EXPECT_EQ(shown, refused);
    tree.widget.setCurrentItem(tree.item(0));
    // The menu action takes the leaf from the current row, unlike the direct calls above, which
    // name it.
    tree.widget.action(AnnotationsTreeWidget::AlignPlane1)->trigger();
    EXPECT_EQ(refused.size(), 2);
    ASSERT_EQ(sent.size(), 1u);
    const krv::ViewportState& s = sent[0][3];
    // The middle between the plane's two points must be the middle of the measured length, here
    // (5, 2.5, 1), so the aligned plane is centred on the annotation.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR((s.freePlanePoint1[0][k] + s.freePlanePoint2[0][k]) / 2, (std::array<double, 3>{{5, 2.5, 1}}[k]), 1e-9);
    EXPECT_EQ(s.freePlanePoint1[1][0], 0.0);  // plane 2 untouched
}

}  // namespace
