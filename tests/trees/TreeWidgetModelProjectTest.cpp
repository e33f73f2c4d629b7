#include "TreeTestSupport.h"

#include "trees/TreeWidgetModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include "app/services/TreeItemAttributes.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/MedicalCaseRecordWriter.h"
#include "project/StartupRegistrations.h"
#include "project/XMLStatus.h"

using namespace treetest;

namespace {

// Names of the model's rows, depth first, as the record lists them: groups
// first, then structures, at every level.
void collect(TreeWidgetModel& model, const QModelIndex& parent, QStringList& out)
{
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex child = model.index(r, 1, parent);
        out << child.data().toString();
        collect(model, child.siblingAtColumn(0), out);
    }
}

bool save(kernel::MedicalCaseRecord* record, const QString& path)
{
    kernel::XMLStatus status;
    std::string text;
    if (!kernel::MedicalCaseRecordWriter::writeDocument(status, text, record))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.data(), static_cast<qint64>(text.size())) ==
                                                  static_cast<qint64>(text.size());
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// 200 masks in ten groups of two nested groups each, saved and opened again:
// the model lists them in record order; a drag of one group onto another,
// saved and reopened, keeps the new order, and the file shows it.
TEST(TreeWidgetModelProject, SavedProjectReopensInRecordOrderAndKeepsAMovedGroup)
{
    application();
    kernel::registerStartupRegistrations();
    Columns columns;
    QTemporaryDir dir;
    const QString first = dir.filePath("first.qvnm");
    const QString second = dir.filePath("second.qvnm");
    QStringList expected;
    {
        kernel::MedicalCaseRecord record;
        int n = 0;
        for (int g = 0; g < 10; ++g) {
            const std::string group = "Group" + std::to_string(g);
            auto* outer = addGroup(maskTop(record), group);
            expected << QString::fromStdString(group);
            for (int s = 0; s < 2; ++s) {
                const std::string inner = group + "_" + std::to_string(s);
                auto* nested = addGroup(outer, inner);
                expected << QString::fromStdString(inner);
                for (int k = 0; k < 6; ++k, ++n) {
                    const std::string name = "Mask" + std::to_string(n);
                    addStructure(record, nested, name, QColor(n % 256, 0, 0), "Mask", n + 1);
                    expected << QString::fromStdString(name);
                }
            }
            for (int k = 0; k < 8; ++k, ++n) {
                const std::string name = "Mask" + std::to_string(n);
                addStructure(record, outer, name, QColor(0, n % 256, 0), "Mask", n + 1);
                expected << QString::fromStdString(name);
            }
        }
        ASSERT_EQ(n, 200);
        ASSERT_TRUE(save(&record, first));
    }

    kernel::MedicalCaseRecordModule module;
    ASSERT_TRUE(module.openCaseRecord(first));
    // Resource ids come with the loaded resources, as opening a project
    // assigns them.
    auto loadResources = [](kernel::MedicalCaseRecordModule& m) {
        for (int n = 0; n < 200; ++n)
            m.assignResourceIdToCaseRecord(n + 1, QStringLiteral("Mask%1.vti").arg(n));
    };
    loadResources(module);
    TreeWidgetModel model(&columns.set, TreeWidgetItem::Mask);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setCaseRecordModule(&module);
    QStringList shown;
    collect(model, QModelIndex(), shown);
    ASSERT_EQ(shown, expected);

    // Group0 goes into Group9 (to its end), Mask199 onto Mask0 (before it).
    std::unique_ptr<QMimeData> group(model.mimeData({model.index(0, 0)}));
    ASSERT_TRUE(model.dropMimeData(group.get(), Qt::MoveAction, -1, -1, model.index(9, 0)));
    const QModelIndex group9 = model.index(8, 0);
    const QModelIndex mask199 = model.index(model.rowCount(group9) - 2, 0, group9);
    ASSERT_EQ(mask199.siblingAtColumn(1).data().toString(), "Mask199");
    const QModelIndex group0 = model.index(model.rowCount(group9) - 1, 0, group9);
    const QModelIndex group0_0 = model.index(0, 0, group0);
    const QModelIndex mask0 = model.index(0, 0, group0_0);
    ASSERT_EQ(mask0.siblingAtColumn(1).data().toString(), "Mask0");
    std::unique_ptr<QMimeData> mask(model.mimeData({mask199}));
    ASSERT_TRUE(model.dropMimeData(mask.get(), Qt::MoveAction, -1, -1, mask0));
    QStringList moved;
    collect(model, QModelIndex(), moved);
    ASSERT_TRUE(save(module.caseRecord(), second));

    kernel::MedicalCaseRecordModule reopened;
    ASSERT_TRUE(reopened.openCaseRecord(second));
    loadResources(reopened);
    TreeWidgetModel again(&columns.set, TreeWidgetItem::Mask);
    again.setCaseRecordModule(&reopened);
    QStringList reread;
    collect(again, QModelIndex(), reread);
    // Reopening lists groups before structures: the moved group comes after
    // Group9's own groups, before its masks; Mask199 leads Group0_0.
    QStringList block = expected.mid(0, expected.indexOf("Group1"));
    block.insert(block.indexOf("Mask0"), "Mask199");
    QStringList withGroup = expected.mid(block.size() - 1);
    withGroup.removeAll("Mask199");
    const int at192 = withGroup.indexOf("Mask192");
    for (int i = 0; i < block.size(); ++i)
        withGroup.insert(at192 + i, block.at(i));
    EXPECT_EQ(reread, withGroup);
    EXPECT_EQ(reread.size(), moved.size());

    // The file itself: Group0 after Group9's own groups, Mask199 before Mask0.
    const QByteArray text = contents(second);
    auto at = [&](const char* what) { return text.indexOf(QByteArray("\"") + what + "\""); };
    EXPECT_GT(at("Group0"), at("Group9_1"));
    EXPECT_LT(at("Mask199"), at("Mask0")) << "the link entry moved before Mask0's";
    EXPECT_NE(contents(first), text);
}

}  // namespace
