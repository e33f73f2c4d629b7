/*
 * Tests Material and MultiMaterial, the tree items whose values live in case record nodes and are
 * rendered through transfer functions. Most tests set values on an item, call
 * updateTransferFunction, and read the resulting opacity and colour nodes back; edits do not count
 * as rendered until that call. Others follow the node itself: into and out of a group's list, into
 * a structure as its base material, and through writing and reading the record as XML. Items given
 * a parent are created with new and joined to that group, while free-standing ones sit on the
 * stack with a null parent.
 */
#include "volumerender/ui/Material.h"
#include "volumerender/ui/MultiMaterial.h"

#include "kernel/CRMaterial.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/KRVXMLReader.h"
#include "project/KRVXMLWriter.h"
#include "project/StartupRegistrations.h"
#include "trees/TreeWidgetAttribute.h"
#include "trees/TreeWidgetItem.h"
#include "vtkAddons/VolumeTransferFunction.h"

#include <gtest/gtest.h>

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Nodes = std::vector<std::array<double, 2>>;
using ColorNodes = std::vector<std::array<double, 4>>;

// Reads the nodes in the function's own order, so comparisons check order as well as values. VTK
// fills four numbers per node, hence the buffer size; only position and opacity are kept, not
// midpoint and sharpness.
Nodes opacityNodes(VolumeTransferFunction* tf)
{
    Nodes out;
    vtkPiecewiseFunction* f = tf->scalarOpacity();
    for (int i = 0; i < f->GetSize(); ++i) {
        double n[4];
        f->GetNodeValue(i, n);
        out.push_back({n[0], n[1]});
    }
    return out;
}

// The colour counterpart needs room for six numbers per node: position, red, green, blue, midpoint
// and sharpness. The last two are dropped.
ColorNodes colorNodes(VolumeTransferFunction* tf)
{
    ColorNodes out;
    vtkColorTransferFunction* f = tf->colorTransferFunction();
    for (int i = 0; i < f->GetSize(); ++i) {
        double n[6];
        f->GetNodeValue(i, n);
        out.push_back({n[0], n[1], n[2], n[3]});
    }
    return out;
}

// Returns the list that holds the nodes of a group's direct materials, so tests can check
// membership in the record apart from the items.
kernel::ITListDataContainer* materialsOf(kernel::InformationTreeNode* group)
{
    return kernel::getMaterials(group)->getEntries();
}

}  // namespace

// A new material writes its defaults into a fresh node; once rebuilt it
// shows the default tent in white.
TEST(Material, NewMaterialHasDefaultsAndTheDefaultTent)
{
    Material m;
    EXPECT_EQ(m.name(), "New Material");
    EXPECT_EQ(m.color(), QColor(255, 255, 255, 255));
    EXPECT_DOUBLE_EQ(m.opacity(), 1.0);
    EXPECT_EQ(m.checkState(), 2);
    EXPECT_EQ(m.lowerThreshold(), 0.0);
    EXPECT_EQ(m.upperThreshold(), 1.0);
    EXPECT_EQ(m.shape(), 0);
    EXPECT_TRUE(m.crKey().isEmpty());
    EXPECT_EQ(m.transferFunction()->getKind(), 1);
    m.updateTransferFunction();
    // With no control points the tent rises from the lower threshold to the midpoint and falls to
    // the upper one: thresholds 0 and 1 put the peak at 0.5, with the material's opacity as its
    // height.
    EXPECT_EQ(opacityNodes(m.transferFunction()), (Nodes{{0, 0}, {0.5, 1.0}, {1, 0}}));
    EXPECT_EQ(colorNodes(m.transferFunction()), (ColorNodes{{0, 1, 1, 1}, {0.5, 1, 1, 1}, {1, 1, 1, 1}}));
    EXPECT_TRUE(m.contains(0.0));
    EXPECT_TRUE(m.contains(1.0));
    // Both thresholds belong to the material, so 1.0 is inside and the next value tried is not.
    EXPECT_FALSE(m.contains(1.0000001));
}

// Control points scale by the opacity; without colour points the colour
// follows the opacity nodes; a hidden material keeps only its colour points.
TEST(Material, ControlPointsVisibilityAndColour)
{
    Material m("Bone", 0, 100, nullptr);
    m.setColor(QColor(255, 0, 0));
    m.setOpacity(0.5);
    m.addOpacityPoint(10, 0.5);
    m.addOpacityPoint(20, 1.0);
    m.updateTransferFunction();
    // Each point's alpha is multiplied by the material's opacity: 0.5 x 0.5 = 0.25 and 1.0 x 0.5 =
    // 0.5. The thresholds 0 and 100 add no nodes once there are control points.
    EXPECT_EQ(opacityNodes(m.transferFunction()), (Nodes{{10, 0.25}, {20, 0.5}}));
    EXPECT_EQ(colorNodes(m.transferFunction()), (ColorNodes{{10, 1, 0, 0}, {20, 1, 0, 0}}));

    // One colour point is enough to replace the material's own red: after the rebuild blue at 15
    // is the only colour node.
    m.addColorPoint(15, QColor(0, 0, 255));
    m.uncheck();
    m.updateTransferFunction();
    EXPECT_TRUE(opacityNodes(m.transferFunction()).empty());
    EXPECT_EQ(colorNodes(m.transferFunction()), (ColorNodes{{15, 0, 0, 1}}));
}

// Points from a preset or project may be unsorted or not numbers: the
// rendering takes the finite ones in value order and leaves the rest out.
TEST(Material, UnsortedAndNotANumberPointsRenderSafely)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Material m("Odd", 0, 100, nullptr);
    m.addOpacityPoint(30, 1.0);
    m.addOpacityPoint(nan, 1.0);
    m.addOpacityPoint(10, 0.5);
    m.addOpacityPoint(20, nan);
    m.addOpacityPoint(inf, 0.5);
    m.addColorPoint(40, 1, 1, 1);
    m.addColorPoint(nan, 1, 0, 0);
    m.addColorPoint(5, 0, nan, 0);
    m.addColorPoint(0, 0, 0, 0);
    m.updateTransferFunction();
    // Of the five points, 30 and 10 remain and come out sorted. A point is dropped if either
    // number is unusable: nan and inf as positions, and 20 because its alpha is nan.
    EXPECT_EQ(opacityNodes(m.transferFunction()), (Nodes{{10, 0.5}, {30, 1.0}}));
    // The point at 5 goes because a single channel, green, is nan; black at 0 is a valid colour
    // and stays.
    EXPECT_EQ(colorNodes(m.transferFunction()), (ColorNodes{{0, 0, 0, 0}, {40, 1, 1, 1}}));

    // Thresholds that are not numbers give no tent rather than NaN nodes.
    Material tent("Tent", nan, 100, nullptr);
    tent.updateTransferFunction();
    EXPECT_TRUE(opacityNodes(tent.transferFunction()).empty());
}

TEST(Material, DetectShapeFromFreePoints)
{
    struct Case {
        Nodes points;
        int stored;
        int expected;
    };
    // The first and the last two rows use the same points with stored shapes 0, 3 and 7. Stored 3
    // is returned as it is, while 0 and 7 lead to detection from the points, which gives 2. The
    // other rows store 0, so their results come from the points alone: moving the peak from 50 to
    // 99 changes the answer from 2 to 1.
    const std::vector<Case> cases = {
        {{{0, 0}, {50, 1}, {100, 0}}, 0, 2},
        {{{0, 0}, {99, 1}, {100, 0}}, 0, 1},
        {{{0, 0.5}, {100, 0.5}}, 0, 4},
        {{{0, 0}, {100, 1}}, 0, 1},
        {{{50, 1}}, 0, 2},
        {{{0, 0}, {50, 1}, {60, 1}, {100, 0}}, 0, 3},
        {{{0, 0}, {0.5, 1}, {99.5, 1}, {100, 0}}, 0, 4},
        {{{0, 0}, {50, 1}, {100, 0}}, 3, 3},
        {{{0, 0}, {50, 1}, {100, 0}}, 7, 2},
    };
    // A new material for each case keeps points from piling up between rows.
    for (const Case& c : cases) {
        Material m("Shape", 0, 100, nullptr);
        m.setShape(c.stored);
        for (const auto& p : c.points)
            m.addOpacityPoint(p[0], p[1]);
        EXPECT_EQ(m.detectShape(), c.expected) << c.points.size() << " points, stored " << c.stored;
    }
}

TEST(Material, MaxOpacityPointAndPointAccess)
{
    Material m("Peak", 0, 100, nullptr);
    // The outputs start with values that the empty case must overwrite, so an early return that
    // left them alone would show.
    int index = 5;
    double value = 1;
    double alpha = 1;
    m.maxOpacityPoint(index, value, alpha);
    // Without points the index is -1 and both numbers are zero; callers have to check the index
    // before using it.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(alpha, 0.0);
    m.addOpacityPoint(10, 0.8);
    m.addOpacityPoint(20, 0.8);
    m.addOpacityPoint(30, 0.2);
    m.maxOpacityPoint(index, value, alpha);
    // Points 0 and 1 both have alpha 0.8; on a tie the first one wins.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(value, 10.0);
    m.setOpacityPointAlpha(2, 0.9);
    // Index 7 does not exist among three points, and the call is ignored: no point is added, and
    // the 0.9 at index 2 remains the maximum.
    m.setOpacityPointAlpha(7, 1.0);
    m.maxOpacityPoint(index, value, alpha);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(m.opacityPointCount(), 3);
    EXPECT_EQ(m.opacityPoint(1), std::make_pair(20.0, 0.8));
    m.clearOpacityPoints();
    EXPECT_EQ(m.opacityPointCount(), 0);
}

// The copying constructor leaves the colour points behind; copyFrom takes
// both lists and sets the origin to the source's cr key.
TEST(Material, CopyingConstructorAndCopyFrom)
{
    MultiMaterial root(nullptr, "root");
    // The source gets a parent because joining a group gives it a cr key. With an empty key the
    // later origin check could not tell a copied key from a missing one.
    auto* sourceItem = new Material("Skin", -100, 200, &root);
    Material& source = *sourceItem;
    source.setColor(QColor(10, 20, 30, 40));
    source.setOpacity(0.3);
    source.setShape(2);
    source.addOpacityPoint(0, 1);
    source.addColorPoint(0, 1, 0, 0);
    source.setOriginPresetIdentifier("preset-7");

    Material copy(&source, nullptr);
    EXPECT_EQ(copy.name(), "Skin");
    EXPECT_EQ(copy.color(), QColor(10, 20, 30, 40));
    EXPECT_DOUBLE_EQ(copy.opacity(), 0.3);
    EXPECT_EQ(copy.shape(), 2);
    EXPECT_EQ(copy.opacityPointCount(), 1);
    // The source has one colour point, so zero here shows that it was left out, not that there was
    // nothing to copy.
    EXPECT_EQ(copy.colorPointCount(), 0);
    // A copy without a parent keeps the source's key, as there is no list in which the two could
    // clash.
    EXPECT_EQ(copy.crKey(), source.crKey());
    EXPECT_EQ(copy.originPresetIdentifier(), "preset-7");

    Material target("Other", 0, 1, nullptr);
    // Unchecked beforehand, since the source is checked: the state 0 found afterwards shows that
    // copyFrom leaves the target's visibility alone.
    target.uncheck();
    target.copyFrom(&source, false);
    EXPECT_EQ(target.colorPointCount(), 1);
    EXPECT_EQ(target.opacityPointCount(), 1);
    EXPECT_EQ(target.lowerThreshold(), -100.0);
    EXPECT_EQ(target.originMaterial(), source.crKey());
    EXPECT_EQ(target.checkState(), 0);
    // The source carries "preset-7", yet copyFrom does not pass it on, unlike the copying
    // constructor.
    EXPECT_TRUE(target.originPresetIdentifier().isEmpty());
}

// Items and case record move together: a member's node sits in the group's
// list while it is a member, and a copy with the same cr key in the same
// group neither replaces nor deletes its source's node.
TEST(MultiMaterial, MembersKeepTheCaseRecordInStep)
{
    kernel::CRMaterialGroup* node = new kernel::CRMaterialGroup("root");
    MultiMaterial root(node, nullptr);
    auto* a = new Material("A", 0, 10, &root);
    ASSERT_FALSE(a->crKey().isEmpty());
    // Members are found in the list by their cr key, so the key must be unique within the group.
    EXPECT_EQ(materialsOf(node)->findByPath(a->crKey().toStdString()), a->node());
    EXPECT_EQ(a->depth(), 1);

    auto* copy = new Material(a, &root);
    // The copy starts from the same key but must receive another on joining the list; otherwise
    // two nodes would share one path and the lookup of the original could fail.
    EXPECT_NE(copy->crKey(), a->crKey());
    EXPECT_EQ(materialsOf(node)->getChildCount(), 2u);
    EXPECT_EQ(materialsOf(node)->findByPath(a->crKey().toStdString()), a->node());

    ASSERT_TRUE(root.removeChild(copy));
    EXPECT_EQ(materialsOf(node)->getChildCount(), 1u);
    // Removal only detaches the node: it has no parent any more but still belongs to the copy and
    // can be used. The removed item is deleted here by the test, as the group no longer holds it.
    EXPECT_EQ(copy->node()->getParent(), nullptr);
    delete copy;

    auto* sub = new MultiMaterial(&root, "Sub");
    // Sub-groups are kept in a list of their own, apart from the materials, and are found by name.
    EXPECT_EQ(kernel::getMaterialGroups(node)->getEntries()->findByPath("Sub"), sub->node());
    // The children are A and Sub; the removed copy no longer counts.
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_EQ(root.member(5), nullptr);
}

// The group composes its visible members; it contains what any member does.
TEST(MultiMaterial, ComposesVisibleMembersOnly)
{
    MultiMaterial root(nullptr, "root");
    // A group without members contains nothing, and after an update it still has a function, only
    // without nodes, so callers get no null pointer.
    EXPECT_FALSE(root.contains(0));
    root.updateTransferFunction();
    ASSERT_NE(root.transferFunction(), nullptr);
    EXPECT_EQ(root.transferFunction()->scalarOpacity()->GetSize(), 0);

    auto* low = new Material("Low", 0, 10, &root);
    auto* high = new Material("High", 100, 110, &root);
    low->setColor(QColor(255, 0, 0));
    high->setColor(QColor(0, 0, 255));
    root.updateTransferFunction();
    EXPECT_TRUE(root.contains(105));
    // 50 lies between the two ranges 0 to 10 and 100 to 110. The group must ask each member
    // instead of spanning from the lowest to the highest threshold.
    EXPECT_FALSE(root.contains(50));
    // 5 and 105 are the midpoints of the two ranges, where the default tents reach full opacity.
    EXPECT_NEAR(root.transferFunction()->scalarOpacity()->GetValue(5), 1.0, 1e-6);
    EXPECT_NEAR(root.transferFunction()->scalarOpacity()->GetValue(105), 1.0, 1e-6);

    high->uncheck();
    // Unchecking a member does not count as a new composition; the group has to be rebuilt before
    // its function is read.
    root.updateTransferFunction();
    EXPECT_NEAR(root.transferFunction()->scalarOpacity()->GetValue(105), 0.0, 1e-6);
    EXPECT_NEAR(root.transferFunction()->scalarOpacity()->GetValue(5), 1.0, 1e-6);
}

// What the tree models read and write through the item, column by column.
TEST(Material, ItemDataAndEdits)
{
    MultiMaterial root(nullptr, "root");
    auto* m = new Material("Fat", -100, -50, &root);
    m->setColor(QColor(1, 2, 3));
    EXPECT_EQ(m->data(0, Qt::CheckStateRole).toInt(), 2);
    EXPECT_EQ(m->data(1, Qt::DisplayRole).toString(), "Fat");
    EXPECT_EQ(m->data(2, Qt::DecorationRole).value<QColor>(), QColor(1, 2, 3));
    EXPECT_DOUBLE_EQ(m->data(3, Qt::DisplayRole).toDouble(), 1.0);
    // The user role gives back the item itself, which lets a model get from an index to the item.
    EXPECT_EQ(m->data(2, Qt::UserRole).value<AbstractTreeItem*>(), m);
    EXPECT_FALSE(m->data(0, Qt::DisplayRole).isValid());
    EXPECT_TRUE(m->flags(0) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m->flags(0) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(1) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->isSelectableColumn(1));
    EXPECT_FALSE(m->isSelectableColumn(0));

    // An empty name is refused with false, and the old name stays.
    EXPECT_FALSE(m->setData(1, QString(), Qt::EditRole));
    EXPECT_EQ(m->name(), "Fat");
    EXPECT_TRUE(m->setData(1, QString("Fett"), Qt::EditRole));
    EXPECT_TRUE(m->setData(2, QColor(9, 8, 7), Qt::EditRole));
    EXPECT_TRUE(m->setData(3, 0.25, Qt::EditRole));
    EXPECT_TRUE(m->setData(0, 0, Qt::CheckStateRole));
    // Names are written under the edit role only; the same column under the display role is
    // refused, so "Fett" remains.
    EXPECT_FALSE(m->setData(1, QString("x"), Qt::DisplayRole));
    EXPECT_EQ(m->name(), "Fett");
    EXPECT_EQ(m->color(), QColor(9, 8, 7));
    EXPECT_DOUBLE_EQ(m->opacity(), 0.25);
    EXPECT_EQ(m->checkState(), 0);

    // A group has no colour of its own: reading gives an invalid one and writing is refused.
    EXPECT_FALSE(root.data(2, Qt::DisplayRole).value<QColor>().isValid());
    EXPECT_FALSE(root.setData(2, QColor(1, 1, 1), Qt::EditRole));
    EXPECT_EQ(root.kind(), AbstractMaterial::GroupKind);
    EXPECT_EQ(m->kind(), AbstractMaterial::MaterialKind);
    EXPECT_EQ(m->category(), 3);
}

// The material becomes a structure's "BaseMaterial", also through the
// trees' interface; the older link is taken out, not deleted; a node that a
// material list holds is not moved.
TEST(Material, LinksAsBaseMaterial)
{
    kernel::CRSegmentedStructure structure("s");
    Material first("First", 0, 1, nullptr);
    BaseMaterialLink* link = &first;
    link->linkAsBaseMaterial(&structure);
    EXPECT_EQ(kernel::getBaseMaterial(&structure), first.node());
    // Linking renames the node to the key under which the structure looks up its base material.
    EXPECT_EQ(first.crKey(), "BaseMaterial");
    // Linking the same material again must leave it in place; taking out the older link without
    // checking would remove the very node being linked.
    link->linkAsBaseMaterial(&structure);
    EXPECT_EQ(kernel::getBaseMaterial(&structure), first.node());

    // The structure tree's item hands its structure to the material.
    Material second("Second", 0, 1, nullptr);
    TreeWidgetAttributeSet columns;
    TreeWidgetItem item(&columns, nullptr);
    item.setStructure(&structure);
    item.linkMaterial(&second);
    EXPECT_EQ(kernel::getBaseMaterial(&structure), second.node());
    // The first material still uses its node, so replacing the link must detach that node and not
    // destroy it.
    EXPECT_EQ(first.node()->getParent(), nullptr);

    MultiMaterial root(nullptr, "root");
    auto* listed = new Material("Listed", 0, 1, &root);
    // The key is remembered because a successful link would change it to "BaseMaterial". Here the
    // node already sits in the root's list, so the call has no effect on the structure or the key.
    const QString key = listed->crKey();
    listed->linkAsBaseMaterial(&structure);
    EXPECT_EQ(kernel::getBaseMaterial(&structure), second.node());
    EXPECT_EQ(listed->crKey(), key);
    // The structure goes first here; the link's item must not delete it twice.
    structure.takeChild("BaseMaterial");
}

// A group with a sub-group, saved and opened again: the sub-group and its
// material come back as items and still render.
TEST(MultiMaterial, MaterialGroupsSurviveSaveAndReload)
{
    kernel::registerStartupRegistrations();
    // The text is declared outside the block, and everything else from the first half is destroyed
    // at its end. The second half can therefore draw only on what was written.
    std::string text;
    {
        // The record is declared before the root item so that it is destroyed after it; the items
        // work on nodes that the record holds.
        kernel::MedicalCaseRecord record;
        MultiMaterial root(kernel::getMaterialRoot(&record), nullptr);
        auto* plain = new Material("Plain", 0, 10, &root);
        // The points are added at 3, 2, 1 on purpose: after reloading they must come back in this
        // order, which shows that storage does not sort them even though rendering does.
        plain->addOpacityPoint(3, 0.0);
        plain->addOpacityPoint(2, 0.5);
        plain->addOpacityPoint(1, 0.0);
        auto* sub = new MultiMaterial(&root, "Vessels");
        auto* inner = new MultiMaterial(sub, "Small");
        new Material("Artery", 200, 300, inner);
        kernel::XMLStatus status;
        ASSERT_TRUE(kernel::KRVXMLWriter::WriteToString(status, text, &record, nullptr));
    }
    kernel::KRVXMLReader reader("memory");
    ASSERT_TRUE(reader.ParseFile(text));
    std::unique_ptr<kernel::MedicalCaseRecord> record = reader.GetCaseRecord();
    ASSERT_TRUE(record);
    MultiMaterial root(kernel::getMaterialRoot(record.get()), nullptr);
    ASSERT_EQ(root.childCount(), 2);
    // Reloaded materials come before sub-groups, so member 0 is Plain and member 1 is Vessels. The
    // casts also check that each node came back as the right kind of item.
    auto* plain = dynamic_cast<Material*>(root.member(0));
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->opacityPointCount(), 3);
    EXPECT_EQ(plain->opacityPoint(0), std::make_pair(3.0, 0.0));
    EXPECT_EQ(plain->opacityPoint(1), std::make_pair(2.0, 0.5));
    auto* sub = dynamic_cast<MultiMaterial*>(root.member(1));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->name(), "Vessels");
    ASSERT_EQ(sub->childCount(), 1);
    auto* inner = dynamic_cast<MultiMaterial*>(sub->member(0));
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->childCount(), 1);
    EXPECT_EQ(inner->member(0)->name(), "Artery");
    // The depth counts steps from the root: Vessels is at 1 and Small at 2.
    EXPECT_EQ(inner->depth(), 2);
    root.updateTransferFunction();
    // Artery spans 200 to 300 without control points, so its tent peaks at 250. The value passes
    // through two nested groups to reach the root, and Plain, ending at 10, adds nothing there.
    EXPECT_NEAR(root.transferFunction()->scalarOpacity()->GetValue(250), 1.0, 1e-6);
}
