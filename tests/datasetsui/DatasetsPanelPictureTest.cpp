#include "datasetsui/DatasetsControlsPanel.h"
#include "datasetsui/DatasetsTreeWidget.h"
#include "datasetsui/DatasetsTreeWrapper.h"

#include "support/HeldDataset.h"

#include "LayeredDatasetsPanel.h"

#include "kernel/MedicalCaseRecord.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>

namespace {

// Pixels in a cell that differ clearly from the cell's own background (its
// corner pixel): the ink of its text.
int inkIn(const QImage& image, const QRect& cell)
{
    const QRect inside = cell.intersected(image.rect()).adjusted(1, 1, -1, -1);
    if (inside.isEmpty())
        return 0;
    const int background = qGray(image.pixel(inside.topLeft()));
    int ink = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += std::abs(qGray(image.pixel(x, y)) - background) > 60 ? 1 : 0;
    return ink;
}

}  // namespace

// The panel as the side bar shows it, saved as datasets_panel.png under
// QV_SCREENSHOT_DIR (or the working folder): the dataset row has text in
// its size and type columns, the group row none.
TEST(DatasetsPanelPicture, SizeAndTypeColumnsShowTheDatasetOnly)
{
    LayeredDatasetsPanel shown;
    DatasetsControlsPanel& panel = shown.panel;
    panel.createConnections();
    kernel::MedicalCaseRecord& record = shown.record;
    panel.setCaseRecord(&record);
    panel.treeWrapper()->createGroup(nullptr, "Follow-up series");
    vorl::test::HeldDataset volume(vorl::test::volume<unsigned short>(512, 384, 20));
    panel.setDataset(volume.get(), "Head CT");
    panel.resize(400, 148);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTest::qWait(50);

    const QImage shot = panel.grab().toImage();
    const QString folder =
        qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR") ? qgetenv("QV_SCREENSHOT_DIR") : QDir::currentPath();
    EXPECT_TRUE(shot.save(QDir(folder).filePath("datasets_panel.png")));

    DatasetsTreeWidget* tree = panel.treeWidget();
    const QPoint offset = tree->viewport()->mapTo(&panel, QPoint(0, 0));
    auto cell = [&](int row, int column) {
        return tree->visualItemRect(tree->topLevelItem(row)).translated(offset) &
               QRect(tree->columnViewportPosition(column) + offset.x(), 0, tree->columnWidth(column), 100000);
    };
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "512 x 384 x 20");
    EXPECT_EQ(tree->topLevelItem(0)->text(2), "Uint16");
    for (int column = 0; column < 3; ++column)
        EXPECT_GT(inkIn(shot, cell(0, column)), 20) << "dataset column " << column;
    EXPECT_GT(inkIn(shot, cell(1, 0)), 20);
    for (int column : {1, 2})
        EXPECT_EQ(inkIn(shot, cell(1, column)), 0) << "group column " << column;
}
