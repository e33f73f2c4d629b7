/*
 * Exercises a proxy that stacks the top-level rows of several item models into one list while each
 * row keeps its own children. The helpers build small source models with predictable texts and
 * read the joined first column back. The first test follows one proxy through insertion, index
 * mapping, source changes, an edit and the loss of a source, so its later steps depend on the rows
 * left by earlier ones. The second covers sources of unequal width and a proxy whose counts were
 * not read beforehand.
 */
#include "TreeTestSupport.h"

#include "trees/RowsJoinerProxy.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>

namespace {

// The caller owns the model. Texts are prefix, row, dot, column, so source("b", 2) holds "b1.0" in
// row 1, with "b1child" under column 0. Zero rows still leave the given columns.
std::unique_ptr<QStandardItemModel> source(const QString& prefix, int rows, int columns = 2)
{
    auto model = std::make_unique<QStandardItemModel>(0, columns);
    for (int r = 0; r < rows; ++r) {
        QList<QStandardItem*> row;
        for (int c = 0; c < columns; ++c)
            row << new QStandardItem(QStringLiteral("%1%2.%3").arg(prefix).arg(r).arg(c));
        row.first()->appendRow(new QStandardItem(QStringLiteral("%1%2child").arg(prefix).arg(r)));
        model->appendRow(row);
    }
    return model;
}

QStringList column0(const QAbstractItemModel& model)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.index(r, 0).data().toString();
    return texts;
}

TEST(RowsJoinerProxy, JoinsTopLevelRowsAndKeepsChildren)
{
    // The proxy is declared before its sources, so those still alive at the end are destroyed
    // first, while the proxy and its fatal tester are watching.
    RowsJoinerProxy proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_EQ(proxy.columnCount(), 0);
    EXPECT_FALSE(proxy.index(0, 0).isValid());

    auto a = source("a", 3);
    auto empty = source("e", 0);
    auto b = source("b", 2);
    proxy.insertSourceModel(a.get(), -1);
    proxy.insertSourceModel(b.get(), 99);
    // The empty model sits between the two others but adds no rows, and the null one changes
    // nothing.
    proxy.insertSourceModel(empty.get(), 1);
    proxy.insertSourceModel(nullptr, 0);
    EXPECT_EQ(column0(proxy), QStringList({"a0.0", "a1.0", "a2.0", "b0.0", "b1.0"}));
    // Row 4 less the three rows of the first source is row 1 of the second.
    const QModelIndex b1 = proxy.index(4, 1);
    EXPECT_EQ(proxy.mapToSource(b1), b->index(1, 1));
    EXPECT_EQ(proxy.mapFromSource(b->index(1, 1)), b1);
    const QModelIndex child = proxy.index(0, 0, proxy.index(4, 0));
    EXPECT_EQ(child.row(), 0) << "no offset below the top level";
    EXPECT_EQ(child.data().toString(), "b1child");
    EXPECT_EQ(proxy.parent(child), proxy.index(4, 0));

    // Rows appended to the first source push the second one's down.
    QSignalSpy inserted(&proxy, &QAbstractItemModel::rowsInserted);
    a->appendRow(new QStandardItem("a3.0"));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 3);
    EXPECT_EQ(column0(proxy), QStringList({"a0.0", "a1.0", "a2.0", "a3.0", "b0.0", "b1.0"}));
    a->removeRow(0);
    EXPECT_EQ(column0(proxy), QStringList({"a1.0", "a2.0", "a3.0", "b0.0", "b1.0"}));
    b->item(1, 0)->child(0)->setText("renamed");
    EXPECT_EQ(proxy.index(0, 0, proxy.index(4, 0)).data().toString(), "renamed");

    // Edits go through to the source.
    EXPECT_TRUE(proxy.setData(proxy.index(3, 1), "edited"));
    EXPECT_EQ(b->item(0, 1)->text(), "edited");

    // A destroyed source resets the proxy and leaves.
    a.reset();
    EXPECT_EQ(column0(proxy), QStringList({"b0.0", "b1.0"}));
}

TEST(RowsJoinerProxy, WiderSourcesAndCountsNeverAsked)
{
    RowsJoinerProxy proxy;
    auto narrow = source("n", 2, 2);
    auto wide = source("w", 1, 4);
    proxy.insertSourceModel(narrow.get(), -1);
    proxy.insertSourceModel(wide.get(), 0);
    EXPECT_EQ(proxy.columnCount(), 4);
    EXPECT_EQ(column0(proxy), QStringList({"w0.0", "n0.0", "n1.0"}));
    EXPECT_FALSE(proxy.index(1, 3).isValid()) << "the narrow source has no column 3";
    EXPECT_TRUE(proxy.index(0, 3).isValid());

    RowsJoinerProxy fresh;
    auto s = source("s", 1);
    fresh.insertSourceModel(s.get(), -1);
    s->appendRow(new QStandardItem("s1.0"));
    EXPECT_EQ(fresh.rowCount(), 2);
}

}  // namespace
