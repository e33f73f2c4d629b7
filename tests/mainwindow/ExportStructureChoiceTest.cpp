// Which structures the window hands to an export: the selected ones, all of
// the tree where none is selected, never one without data.
#include <gtest/gtest.h>

#include "ToolWindow.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "mainwindow/ExportStructureChoice.h"

namespace {

QList<kernel::InformationTreeNode*> nodes(const QList<TreeWidgetItem*>& items)
{
    QList<kernel::InformationTreeNode*> out;
    for (TreeWidgetItem* item : items)
        out << static_cast<kernel::InformationTreeNode*>(item->structure());
    return out;
}

}  // namespace

TEST(ExportStructureChoice, SelectedOrAllAndNeverOneWithoutData)
{
    ToolWindow w;
    ASSERT_TRUE(w.opened);
    TreeWidgetItem* liver = w.addStructure(TreeWidgetItem::Mask, "Liver", Qt::red);
    TreeWidgetItem* spleen = w.addStructure(TreeWidgetItem::Mask, "Spleen", Qt::blue);
    TreeWidgetItem* hollow = w.addStructure(TreeWidgetItem::Mask, "Hollow", Qt::green);
    ASSERT_TRUE(liver && spleen && hollow);
    kernel::getMaskList(hollow->structure())->getEntries()->deleteChildren();
    ExportStructureChoice choice(w.trees(), nullptr);

    // Nothing selected: every mask with data, in tree order, and no warning.
    w.trees()->clearSelection();
    QStringList warnings;
    EXPECT_EQ(choice.collectExportStructures(2, &warnings), nodes({liver, spleen}));
    EXPECT_TRUE(warnings.isEmpty());

    // The selection, less the one without data, which the warning names.
    w.select({spleen, hollow});
    EXPECT_EQ(choice.collectExportStructures(2, &warnings), nodes({spleen}));
    EXPECT_EQ(warnings, QStringList{"Hollow: It is not possible to export an empty segmentation."});

    // No mesh here, and no other kind.
    EXPECT_TRUE(choice.collectExportStructures(3, nullptr).isEmpty());
    EXPECT_TRUE(choice.collectExportStructures(5, nullptr).isEmpty());
}
