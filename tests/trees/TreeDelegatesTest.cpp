/*
 * Drives the item delegates of the tree views without a user: cells are painted into an image and
 * checked by pixel, mouse and key events are built by hand, and the results are read back from the
 * model or the editor. The colour, transparency and checkbox tests use a bare one-cell model. The
 * name tests and the final picture build a case record, put a tree model on top of it and hand the
 * delegates indexes from that model.
 */
#include "TreeTestSupport.h"

#include "trees/NameDelegate.h"
#include "trees/TreeWidgetCheckboxDelegate.h"
#include "trees/TreeWidgetColorDelegate.h"
#include "trees/TreeWidgetModel.h"
#include "trees/TreeWidgetNameDelegate.h"
#include "trees/TreeWidgetTransparencyDelegate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>

#include "app/services/TreeItemAttributes.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/MedicalCaseRecord.h"

using namespace treetest;

namespace {

// Paints one cell of the given value into a white 40 x 20 picture.
QImage paintCell(QStyledItemDelegate& delegate, const QVariant& value, int role, bool selected = false)
{
    // The role is a parameter because the colour delegate is given display text and the checkbox
    // delegate a check state. Blue as highlight makes a painted selection stand out from the white
    // ground.
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), value, role);
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 40, 20);
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    option.palette.setColor(QPalette::Highlight, Qt::blue);
    delegate.paint(&painter, option, model.index(0, 0));
    // The painter must let go of the image before it is returned.
    painter.end();
    return image;
}

TEST(TreeDelegates, ColourSwatchIsFilledOrCrossed)
{
    application();
    TreeWidgetColorDelegate delegate;
    // The crossed cases are the text a group of mixed colours reports, a text with too few
    // components, and a component above 255.
    const struct {
        const char* text;
        bool filled;
    } cases[] = {{"255,0,0,255", true}, {"0,128,0", true}, {"-2,-2,-2", false}, {"1,2", false}, {"300,0,0", false}};
    for (const auto& c : cases) {
        const QImage image = paintCell(delegate, QString(c.text), Qt::DisplayRole);
        // The swatch spans (3,5)..(33,15); its middle is filled, or crossed
        // with a white middle-left point.
        const QRgb middleLeft = image.pixel(8, 10);
        // The diagonals of the swatch pass x = 8 at about y = 6.7 and y = 13.3, so the pixel at y
        // = 10 stays white under a cross and is coloured only by a fill. The centre, (18,10), lies
        // on both diagonals.
        EXPECT_EQ(middleLeft != qRgb(255, 255, 255), c.filled) << c.text;
        if (c.filled) {
            EXPECT_EQ(QColor(image.pixel(18, 10)), colorFromVariant(QString(c.text))) << c.text;
        } else {
            EXPECT_NE(image.pixel(18, 10), qRgb(255, 255, 255)) << c.text << ": the cross meets in the middle";
        }
    }
}

TEST(TreeDelegates, ClicksWriteLevelsAndColours)
{
    application();
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, "1,2,3", Qt::EditRole);
    QStyleOptionViewItem option;
    option.rect = QRect(10, 0, 60, 16);
    option.state = QStyle::State_Enabled;
    TreeWidgetTransparencyDelegate transparency;
    // Each level takes 16 pixels from the cell's left edge, so offset 31 gives 31 / 16 + 1 = 2.
    // Offset 48 is still inside the 60-pixel cell but past the third level, and nothing is
    // written.
    const struct {
        int x;
        QVariant written;
    } clicks[] = {{0, 1}, {15, 1}, {16, 2}, {31, 2}, {32, 3}, {47, 3}, {48, QVariant()}};
    for (const auto& c : clicks) {
        // Emptying the cell first keeps the level of the previous click from passing as the result
        // of this one.
        model.setData(index, QVariant(), Qt::EditRole);
        // The rectangle starts at x = 10, so the event position includes that offset; a delegate
        // measuring from the view's edge would fail here.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(option.rect.left() + c.x, 8), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        transparency.editorEvent(&release, &model, option, index);
        EXPECT_EQ(index.data(Qt::EditRole), c.written) << c.x;
    }
    // The click at x = 12 is 2 pixels into the cell and would hit level 1, so only the missing
    // editable flag can make the delegate decline it. The same event is used again for the colour
    // delegate below.
    model.item(0)->setEditable(false);
    model.setData(index, QVariant(), Qt::EditRole);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(12, 8), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(transparency.editorEvent(&release, &model, option, index));
    model.item(0)->setEditable(true);

    // A value of 0 gives no valid size, while 4 gives three steps of 16 pixels, the same strip the
    // clicks above were measured on.
    model.setData(index, 0, Qt::DisplayRole);
    EXPECT_FALSE(transparency.sizeHint(option, index).isValid());
    model.setData(index, 4, Qt::DisplayRole);
    EXPECT_EQ(transparency.sizeHint(option, index), QSize(48, 16));

    TreeWidgetColorDelegate colour;
    QColor offered;
    // The chooser takes the place of a dialog: it records the colour it is offered and answers
    // with a fixed one, which shows both that the cell's text was parsed and that the answer is
    // written back as text.
    colour.setColorChooser([&](const QColor& start, const QString&) {
        offered = start;
        return QColor(9, 8, 7);
    });
    model.setData(index, "1,2,3", Qt::EditRole);
    EXPECT_TRUE(colour.editorEvent(&release, &model, option, index));
    EXPECT_EQ(offered, QColor(1, 2, 3));
    EXPECT_EQ(index.data(Qt::EditRole).toString(), "9,8,7");
    // An invalid colour stands for a cancelled choice, so the text from the previous click has to
    // survive.
    colour.setColorChooser([](const QColor&, const QString&) { return QColor(); });
    EXPECT_TRUE(colour.editorEvent(&release, &model, option, index)) << "a cancelled choice is still handled";
    EXPECT_EQ(index.data(Qt::EditRole).toString(), "9,8,7");
}

TEST(TreeDelegates, CheckStatesOutsideTheirRangePaintNothing)
{
    application();
    TreeWidgetCheckboxDelegate delegate(":/images/vis_lvl%1.png");
    // These are the values just below and just above the range 0 to 2. The cell is painted as
    // selected, so a white pixel shows that even the highlight is left out.
    for (int state : {-1, 3}) {
        const QImage image = paintCell(delegate, state, Qt::CheckStateRole, true);
        EXPECT_EQ(image.pixel(20, 10), qRgb(255, 255, 255)) << state;
    }
    for (int state : {0, 1, 2}) {
        // The picture is checked on its own because the highlight alone would satisfy the pixel
        // test in the next line, even if the picture could not be loaded.
        EXPECT_FALSE(QPixmap(QStringLiteral(":/images/vis_lvl%1.png").arg(state)).isNull()) << state;
        EXPECT_NE(paintCell(delegate, state, Qt::CheckStateRole, true).pixel(39, 1), qRgb(255, 255, 255));
    }
}

TEST(TreeDelegates, NamesMustBeUniqueInTheRecord)
{
    application();
    kernel::MedicalCaseRecord record;
    auto* group = addGroup(maskTop(record), "Abdomen");
    addStructure(record, group, "Liver");
    // This structure belongs to the mesh tree, so its name remains free for a mask; the "Bone"
    // case below relies on that.
    addStructure(record, meshTop(record), "Bone", Qt::white, "Mesh", 3);
    Columns columns;
    TreeWidgetModel model(&columns.set, TreeWidgetItem::Mask);
    model.setCaseRecord(&record);
    // Names are in column 1, but children hang under the parent's column 0, hence the two
    // different columns.
    const QModelIndex liver = model.index(0, 1, model.index(0, 0));
    ASSERT_EQ(liver.data().toString(), "Liver");

    TreeWidgetNameDelegate delegate;
    delegate.setElementKind(5);
    QLineEdit editor;
    editor.setText("Anything");
    // This has to run before the record is set, since from then on names are compared with those
    // in use.
    EXPECT_TRUE(delegate.isNameAcceptable(&editor, false)) << "no record: everything goes";
    delegate.setCaseRecord(&record);
    // Filling the editor from the liver's index ties the check to that item, which is why its own
    // name "Liver" is accepted below although the record already holds it.
    delegate.setEditorData(&editor, liver);
    const struct {
        const char* name;
        bool group;
        bool accepted;
    } cases[] = {{"Liver", false, true}, {"", false, false}, {"Kidney", false, true},
                 {"Abdomen", true, false}, {"Bone", false, true}};
    for (const auto& c : cases) {
        editor.setText(c.name);
        EXPECT_EQ(delegate.isNameAcceptable(&editor, c.group), c.accepted) << c.name;
    }
    // Return on a refused name keeps the editor open with the warning.
    editor.setText("");
    bool closed = false;
    QObject::connect(&delegate, &QAbstractItemDelegate::closeEditor, [&] { closed = true; });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // A true result means the key was consumed by the filter and does not reach the line edit.
    EXPECT_TRUE(delegate.eventFilter(&editor, &enter));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(delegate.isWarningShown());
    // Escape has to close the editor even while the refused empty name is still in it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(delegate.eventFilter(&editor, &escape));
    EXPECT_TRUE(closed);
}

// A blank name is refused for being blank, a taken one for being taken:
// the warning says which.
TEST(TreeDelegates, TheWarningNamesWhyANameIsRefused)
{
    application();
    kernel::MedicalCaseRecord record;
    addStructure(record, maskTop(record), "Liver");
    addStructure(record, maskTop(record), "Spleen");
    Columns columns;
    TreeWidgetModel model(&columns.set, TreeWidgetItem::Mask);
    model.setCaseRecord(&record);
    TreeWidgetNameDelegate delegate;
    delegate.setElementKind(5);
    delegate.setCaseRecord(&record);
    QLineEdit editor;
    // The editor is opened on "Liver", so "Spleen" is the name of another item and counts as
    // taken. The assertion after it makes sure that row 0 really is the liver.
    delegate.setEditorData(&editor, model.index(0, 1));
    ASSERT_EQ(model.index(0, 1).data().toString(), "Liver");
    const struct {
        const char* name;
        const char* warning;
    } cases[] = {{"", "Accepting not possible. The name must not be empty."},
                 {"  \t", "Accepting not possible. The name must not be empty."},
                 {"Spleen", "Accepting not possible. The name is not unique."}};
    for (const auto& c : cases) {
        editor.setText(c.name);
        EXPECT_FALSE(delegate.isNameAcceptable(&editor, false)) << '"' << c.name << '"';
        // The text is read right after the check, because the check decides which reason it gives.
        // Spaces and a tab count as empty, just like no text at all.
        EXPECT_EQ(delegate.warningText(), c.warning) << '"' << c.name << '"';
    }
}

// A mask tree with every delegate, drawn to build/…/trees_delegates.png for
// a look: a red swatch, a crossed one for a mixed group, the transparency
// strip with its ringed level, and the visibility pictures.
TEST(TreeDelegates, TreeViewScreenshot)
{
    application();
    kernel::MedicalCaseRecord record;
    auto* organs = addGroup(maskTop(record), "Organs (mixed colours)");
    addStructure(record, organs, "Liver", QColor(255, 0, 0, 255));
    addStructure(record, organs, "Spleen", QColor(0, 90, 255, 255));
    addStructure(record, maskTop(record), "Heart with a rather long name in the middle", QColor(200, 120, 40));
    Columns columns;
    TreeWidgetModel model(&columns.set, TreeWidgetItem::Mask);
    model.setCaseRecord(&record);
    QTreeView view;
    view.setModel(&model);
    // A view does not take ownership of the delegates set on its columns, so each gets the view as
    // parent and is deleted with it. One checkbox delegate serves both columns 0 and 4.
    auto* name = new TreeWidgetNameDelegate(&view);
    auto* colour = new TreeWidgetColorDelegate(&view);
    auto* transparency = new TreeWidgetTransparencyDelegate(&view);
    auto* visibility = new TreeWidgetCheckboxDelegate(":/images/vis_lvl%1.png", &view);
    view.setItemDelegateForColumn(0, visibility);
    view.setItemDelegateForColumn(1, name);
    view.setItemDelegateForColumn(2, colour);
    view.setItemDelegateForColumn(3, transparency);
    view.setItemDelegateForColumn(4, visibility);
    // The six widths add up to 410, which fits into the view's 440 pixels.
    const int widths[] = {40, 200, 30, 60, 30, 50};
    for (int c = 0; c < 6; ++c)
        view.setColumnWidth(c, widths[c]);
    view.resize(440, 140);
    view.expandAll();
    // Top-level row 1 is the heart, after the group in row 0. It gets level 2 and visibility 0 so
    // that the picture shows more than default states.
    ASSERT_TRUE(model.setData(model.index(1, 3), 2, Qt::EditRole));
    ASSERT_TRUE(model.setData(model.index(1, 0), 0, Qt::CheckStateRole));
    view.selectionModel()->select(model.index(0, 0, model.index(0, 0)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.show();
    // Pending events are handled before the grab so that the shown view has been laid out.
    QCoreApplication::processEvents();
    const QImage shot = view.grab().toImage();
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("../trees_delegates.png");
    ASSERT_TRUE(shot.save(path));
    // The red and blue children give their group the mixed-colour text, which the first test
    // expects to be painted as a cross.
    EXPECT_EQ(model.index(0, 2).data().toString(), "-2,-2,-2");
}

}  // namespace
