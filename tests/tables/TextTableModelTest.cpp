/*
 * Checks a text table model whose column count is fixed at construction, reading it back through
 * the same index, data and header calls a view would make. Each test builds its own model, fills
 * it with setHeader and appendRow, and compares what comes out, so the tests share no state.
 * Signal receivers run directly inside the model call that emits, so no event loop is needed.
 */
#include "tables/TextTableModel.h"

#include <gtest/gtest.h>

namespace {

// An invalid QVariant also converts to an empty string, so this comparison alone cannot tell a
// missing cell from an empty one.
QStringList rowTexts(const TextTableModel& model, int row)
{
    QStringList texts;
    for (int c = 0; c < model.columnCount(); ++c)
        texts.append(model.data(model.index(row, c)).toString());
    return texts;
}

TEST(TextTableModel, RowsAndHeaderHoldExactlyColumnCountTexts)
{
    struct Case {
        QStringList given;
        QStringList expected;
    };
    const Case cases[] = {
        {{}, {"", "", ""}},
        {{"a"}, {"a", "", ""}},
        {{"a", "b", "c"}, {"a", "b", "c"}},
        {{"a", "b", "c", "d", "e"}, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        TextTableModel model(3);
        model.setHeader(c.given);
        model.appendRow(c.given);
        // Stops the test here if no row was added, since the cell reads below need row 0.
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(rowTexts(model, 0), c.expected) << c.given.join(',').toStdString();
        for (int s = 0; s < 3; ++s) {
            const QVariant label = model.headerData(s, Qt::Horizontal, Qt::DisplayRole);
            ASSERT_TRUE(label.isValid());  // empty labels are texts, not invalid
            EXPECT_EQ(label.toString(), c.expected[s]);
        }
    }
}

TEST(TextTableModel, OnlyDisplayRoleInsideTheTableAndHorizontalHeaderGiveTexts)
{
    TextTableModel model(2);
    model.setHeader({"Name", "Value"});
    model.appendRow({"Count:", "3"});
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "3");
    for (int role : {Qt::DecorationRole, Qt::EditRole, Qt::ToolTipRole}) {
        EXPECT_FALSE(model.data(model.index(0, 0), role).isValid()) << role;
        EXPECT_FALSE(model.headerData(0, Qt::Horizontal, role).isValid()) << role;
    }
    EXPECT_FALSE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    // With two columns the valid sections are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.data(model.index(1, 0)).isValid());
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST(TextTableModel, ClearEmptiesRowsAndHeaderAndTellsViews)
{
    TextTableModel model(2);
    // The count doubles as the next expected row: three appends must announce 0, 1 and 2, one row
    // each. No row is -1, so an unsent removal shows.
    int inserted = 0, removedFirst = -1, removedLast = -1;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex& parent, int first, int last) {
                         EXPECT_FALSE(parent.isValid());
                         EXPECT_EQ(first, inserted);
                         EXPECT_EQ(last, inserted);
                         ++inserted;
                     });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) {
        removedFirst = first;
        removedLast = last;
    });
    model.setHeader({"Name", "Value"});
    for (int i = 0; i < 3; ++i)
        model.appendRow({QString::number(i)});
    EXPECT_EQ(inserted, 3);
    model.clear();
    // Only the last removal is kept, so 0 to 2 means one signal covered all three rows; removing
    // them singly would leave first equal to last.
    EXPECT_EQ(removedFirst, 0);
    EXPECT_EQ(removedLast, 2);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 2);
    // Cleared labels are invalid, unlike the empty texts that pad a short header.
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).isValid());
    model.clear();  // an empty model clears without a bad removal range
    model.setHeader({"Again"});
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Again");
}

}  // namespace
