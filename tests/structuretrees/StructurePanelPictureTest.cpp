/*
 * Renders the structure panel with a mask view and a mesh view and compares the picture with the
 * record. Rows are added through one TreeWidgetWrapper that serves both views, then the panel is
 * shown, grabbed into an image and saved. Swatch colours and transparency rings are read from the
 * pixels, sizes from the model. Afterwards colours are changed in the record alone and updateItems
 * has to bring them to the screen, which a second picture proves. The application, the module's
 * record and the case layer must be in place before rows are added.
 */
#include "StructureTreeTestSupport.h"
#include "support/StructurePanelPixels.h"
#include "support/RecordStoreOf.h"

#include "structuretrees/TreeWidgetView.h"
#include "structuretrees/TreeWidgetWrapper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include "caselayer/CaseLayer.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "trees/TreeWidgetItem.h"
#include "trees/TreeWidgetModel.h"

using namespace structuretest;

namespace {

// The panel as the window shows it: masks with visibility, name, colour,
// transparency, clipping and size; meshes without the clipping column. The
// picture lands in QV_SCREENSHOT_DIR (or the working folder) as
// structure_trees_panel.png; the swatches and transparency marks are checked
// by their pixels.
TEST(StructurePanelPicture, SwatchesAndTransparencyMarksShowTheRecord)
{
    application();
    kernel::registerStartupRegistrations();
    kernel::MedicalCaseRecordModule module;
    // Gives the module its record before the wrapper and the store come to use it.
    module.resetCaseRecord();
    FakeCommands commands;
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* masks = new TreeWidgetView(&panel);
    auto* meshes = new TreeWidgetView(&panel);
    masks->setCategory(TreeWidgetItem::Mask);
    meshes->setCategory(TreeWidgetItem::Mesh);
    for (TreeWidgetView* view : {masks, meshes}) {
        // As the window's form sets them up.
        view->setHeaderHidden(true);
        view->setIndentation(15);
        view->setAlternatingRowColors(true);
    }
    layout->addWidget(masks);
    layout->addWidget(meshes);
    // Declared after the panel and the commands, so it is destroyed before the views and the
    // command object it points to.
    TreeWidgetWrapper wrapper({masks, meshes}, &commands);
    wrapper.setCaseRecordModule(&module);
    // Asks the module for its record instead of holding a pointer of its own, so layer and wrapper
    // work on the same one.
    RecordStoreOf store([&] { return module.caseRecord(); });
    krv::CaseLayer layer(nullptr);
    layer.setRecordStore(&store);
    wrapper.setCaseLayer(&layer);
    wrapper.disableTreeManipulation();

    // The three levels differ, so a ring drawn in a fixed place would fail. Kidney goes into the
    // group to cover a nested row. Spleen's size is 2 to the power of 24 plus 1, which a float
    // cannot hold: stored as one it would come back as 16777216.
    struct Row {
        const char* name;
        QColor color;
        const char* level;
        bool inGroup;
        double size;
    } rows[] = {{"Liver", QColor(220, 40, 40), "3", false, 1500},
                {"Spleen", QColor(40, 60, 220), "1", false, 16777217},
                {"Kidney", QColor(30, 180, 60), "2", true, 2048}};
    // Category 1 is the masks and 2 the meshes, matching the order in which the views were passed
    // to the wrapper.
    TreeWidgetModel* maskModel = wrapper.modelForCategory(1);
    TreeWidgetItem* group = wrapper.addGroupItem("Abdomen", wrapper.rootIndex(1), Qt::black);
    QList<TreeWidgetItem*> items;
    for (const Row& r : rows) {
        TreeWidgetItem* item =
            wrapper.addItem(r.name, r.inGroup ? wrapper.indexOfItem(group) : wrapper.rootIndex(1), r.color);
        ASSERT_NE(item, nullptr);
        // Column 3 is the transparency. The level is set through the model, as text, and not
        // written to the record directly.
        ASSERT_TRUE(maskModel->setData(wrapper.indexOfItem(item).siblingAtColumn(3), QString(r.level)));
        maskModel->setOriginalStructureSize(r.size, item->structure());
        items << item;
    }
    TreeWidgetItem* bone = wrapper.addItem("Bone", wrapper.rootIndex(2), QColor(240, 230, 200));
    wrapper.modelForCategory(2)->setOriginalStructureSize(20000, bone->structure());
    // Kidney lies inside the group and has no visible cells to check while that is closed.
    masks->expandAll();
    panel.resize(340, 300);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    wrapper.adjustColumnWidths();
    // Lets the event loop run, so that the new column widths are laid out before the picture is
    // taken.
    QTest::qWait(50);

    const QImage shot = panel.grab().toImage();
    const QString folder = qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR") ? qgetenv("QV_SCREENSHOT_DIR") : QDir::currentPath();
    EXPECT_TRUE(shot.save(QDir(folder).filePath("structure_trees_panel.png")));

    for (int i = 0; i < items.size(); ++i) {
        const QModelIndex index = wrapper.indexOfItem(items[i]);
        // visualRect counts from the corner of the view's viewport, but the picture shows the
        // whole panel, so each rectangle is shifted by this offset.
        const QPoint offset = masks->viewport()->mapTo(&panel, QPoint(0, 0));
        const QRect swatch = masks->visualRect(index.siblingAtColumn(2)).translated(offset);
        EXPECT_EQ(vorl::test::swatchColour(shot, swatch), rows[i].color) << rows[i].name;
        // The ring around square `level` of the transparency strip.
        const QRect strip = masks->visualRect(index.siblingAtColumn(3)).translated(offset);
        EXPECT_EQ(vorl::test::ringedLevel(shot, strip), QString(rows[i].level).toInt()) << rows[i].name;
        EXPECT_EQ(index.siblingAtColumn(5).data().toDouble(), rows[i].size);
    }
    // Column 4 is clipping, which only the masks show.
    EXPECT_FALSE(masks->isColumnHidden(4));
    EXPECT_TRUE(meshes->isColumnHidden(4));

    // A refresh of every structure at once (a snapshot tick) repaints the
    // rows whose record colours changed, inside the group too, and leaves
    // the unchanged row as it was. The picture after it lands beside the
    // first as structure_trees_refreshed.png.
    const QColor refreshed[] = {QColor(250, 200, 0), rows[1].color, QColor(120, 0, 160)};
    QList<kernel::CRSegmentedStructure*> structures;
    for (int i = 0; i < items.size(); ++i) {
        const QColor& c = refreshed[i];
        // Writes to the record only, as red, green, blue and alpha. The rows are brought up to
        // date by updateItems below.
        kernel::getColor(items[i]->structure())->setValue({c.red(), c.green(), c.blue(), 255});
        structures << items[i]->structure();
    }
    wrapper.updateItems(structures);
    QTest::qWait(50);
    const QImage after = panel.grab().toImage();
    EXPECT_TRUE(after.save(QDir(folder).filePath("structure_trees_refreshed.png")));
    for (int i = 0; i < items.size(); ++i) {
        // Index and rectangle are fetched again, so the check holds even if the refresh has moved
        // rows.
        const QModelIndex index = wrapper.indexOfItem(items[i]);
        const QPoint offset = masks->viewport()->mapTo(&panel, QPoint(0, 0));
        const QRect swatch = masks->visualRect(index.siblingAtColumn(2)).translated(offset);
        EXPECT_EQ(vorl::test::swatchColour(after, swatch), refreshed[i]) << rows[i].name;
        // A refresh of the colours must not lose the size, which was set separately on the model.
        EXPECT_EQ(index.siblingAtColumn(5).data().toDouble(), rows[i].size) << rows[i].name;
    }
}

}  // namespace
