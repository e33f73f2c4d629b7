#pragma once

#include "trees/TreeWidgetAttribute.h"

#include <QApplication>
#include <QColor>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QModelIndex;
class TreeWidgetItem;
class TreeWidgetModel;
namespace kernel {
class CRSegmentedStructure;
class CRSegmentedStructureGroup;
class InformationTreeNode;
class MedicalCaseRecord;
}

namespace treetest {

QApplication& application();

// The six structure tree columns as the tree wrapper makes them.
struct Columns {
    Columns();
    ~Columns();
    TreeWidgetAttributeSet set;
    std::vector<std::unique_ptr<TreeWidgetAttribute>> owned;
    TreeWidgetAttribute* byName(const QString& name) const;
};

// Record building: groups below a group (or the "Masks"/"Meshes" top group),
// structures in the record's list with a link in a group.
kernel::CRSegmentedStructureGroup* maskTop(kernel::MedicalCaseRecord& record);
kernel::CRSegmentedStructureGroup* meshTop(kernel::MedicalCaseRecord& record);
kernel::CRSegmentedStructureGroup* addGroup(kernel::InformationTreeNode* parentGroup, const std::string& name);
kernel::CRSegmentedStructure* addStructure(kernel::MedicalCaseRecord& record, kernel::InformationTreeNode* group,
                                           const std::string& name, const QColor& color = Qt::red,
                                           const std::string& type = "Mask", long dbId = 1);
// A new structure as the program makes one, by a case layer over the
// model's record, and the row the model gives it below parent's group.
TreeWidgetItem* addStructureRow(TreeWidgetModel& model, const QString& name, const QModelIndex& parent,
                                const QColor& color);
// A copy node joining the model's record through a case layer, and its row
// at the top.
TreeWidgetItem* addCopyRow(TreeWidgetModel& model, kernel::CRSegmentedStructure* copy);
// A further link to a structure from another group.
void linkStructure(kernel::InformationTreeNode* group, kernel::CRSegmentedStructure* structure,
                   const std::string& key);
// Link keys of a group's "Structures" entries, in entry order.
std::vector<std::string> linkKeys(kernel::InformationTreeNode* group);
std::vector<std::string> groupKeys(kernel::InformationTreeNode* group);
QString text(kernel::InformationTreeNode* node, const char* key);

}  // namespace treetest
