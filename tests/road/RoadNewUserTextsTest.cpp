// Texts a new user reads whole, in the English the program starts with:
// the tool buttons' two-line names, the datasets' sizes and the masks'
// voxel counts in the side column's lists, and the labels of the tool
// panels opened on the road. Where a text must stay cut, its tooltip holds
// it whole.

#include "RoadNewUserFixture.h"

#include "datasetsui/DatasetsControlsPanel.h"
#include "tools/components/ui/ConnectedComponentsRegistration.h"
#include "tools/crop/CropTool.h"

#include <QHeaderView>
#include <QCheckBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTreeWidget>

using namespace road;

namespace {

// The visible labels and buttons below `root` whose text the widget cuts
// and whose tooltip does not hold it whole, described.
QStringList cutTexts(QWidget* root)
{
    QStringList cut;
    const auto note = [&cut](QWidget* w, const QString& text) {
        if (!w->toolTip().contains(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified())
            && !w->toolTip().contains(text))
            cut << QString("%1 \"%2\" (%3 px)").arg(w->objectName(), text).arg(w->width());
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString text = label->text();
            if (text.isEmpty() || Qt::mightBeRichText(text) || !label->pixmap(Qt::ReturnByValue).isNull())
                continue;
            const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                : label->sizeHint().width() <= label->width();
            if (!fits)
                note(label, text);
        } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
            if (tool->text().trimmed().isEmpty() || tool->toolButtonStyle() != Qt::ToolButtonTextUnderIcon)
                continue;
            // Qt cuts each line of a name under an icon to the button's width.
            for (const QString& line : tool->text().split(QLatin1Char('\n')))
                if (tool->fontMetrics().horizontalAdvance(line) > tool->width() - 6)
                    note(tool, tool->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            // The room the style leaves the text, its padding taken off.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QStyle::SubElement contents = qobject_cast<QCheckBox*>(button)      ? QStyle::SE_CheckBoxContents
                                                : qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                                                      : QStyle::SE_PushButtonContents;
            const int room = button->style()->subElementRect(contents, &option, button).width();
            const int needs = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
            if (needs > room)
                note(button, QString("%1\" needs %2, has %3").arg(button->text()).arg(needs).arg(room));
        }
    }
    return cut;
}

// The cells of a column that their column cuts.
QStringList cutCells(QAbstractItemView* view, int column)
{
    QStringList cut;
    QAbstractItemModel* model = view->model();
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex cell = model->index(r, column, parent);
            const int needs = view->sizeHintForIndex(cell).width();
            const int has = view->visualRect(cell).width();
            if (!cell.data().toString().isEmpty() && needs > has)
                cut << QString("\"%1\" needs %2 px, has %3").arg(cell.data().toString()).arg(needs).arg(has);
            walk(model->index(r, 0, parent));
        }
    };
    walk(QModelIndex());
    return cut;
}

}  // namespace

TEST(RoadNewUserTexts, NamesSizesAndLabelsShowWhole)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    AsTheProgramStarts program;
    Road r;
    MainWindow& w = *r.window;
    MainWindowForm& f = *w.form();
    ToolRegistry::instance().registerTools({&registerConnectedComponentsTool, &registerCropTool});
    ASSERT_TRUE(r.open(writeVolume(r.dir)));

    // The dataset's size in the Datasets list.
    auto* datasets = f.datasetsControlsPanel->findChild<QTreeWidget*>(QStringLiteral("datasetsTreeWidget"));
    ASSERT_TRUE(datasets);
    ASSERT_GT(datasets->topLevelItemCount(), 0);
    EXPECT_EQ(datasets->topLevelItem(0)->text(1), QStringLiteral("160 x 160 x 160"));
    EXPECT_EQ(cutCells(datasets, 1).join("; ").toStdString(), "") << "the size column";
    EXPECT_EQ(cutCells(datasets, 2).join("; ").toStdString(), "") << "the type column";

    // A mask of some 200,000 voxels: its count whole in the Segmentations list.
    ASSERT_NO_FATAL_FAILURE(maskTheBone(r));
    TreeWidgetWrapper* trees = w.treeWrapper();
    w.treeWrapper()->waitForSizeCounts();
    // The voxel count is the list's last column.
    const int sizeColumn = trees->viewForCategory(1)->model()->columnCount() - 1;
    EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(10), [&] {
        return cutCells(trees->viewForCategory(1), sizeColumn).isEmpty();
    })) << cutCells(trees->viewForCategory(1), sizeColumn).join("; ").toStdString();
    r.settle(300);
    keepScreen(&w, "n6-lists");

    // Every section's tool buttons, each section opened by its header.
    krv::ToolPanel* tools = w.findChild<krv::ToolPanel*>();
    ASSERT_TRUE(tools);
    for (krv::ToolPanel::SectionPanel* section : tools->sections()) {
        if (!section->isVisible())
            continue;
        if (!section->toolButtons().first()->isVisible())
            clickWidget(section->header(), QPoint(10, section->header()->height() / 2));
        ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5),
                                            [&] { return section->toolButtons().first()->isVisible(); }));
        QTest::qWait(100);
        EXPECT_EQ(cutTexts(section).join("; ").toStdString(), "") << "section " << section->group();
        if (section->toolButtons().contains(tools->button(31)))
            keepScreen(&w, "n6-segmentation-tools");
    }

    // The panels of the tools on the road, the mask chosen where they take one.
    r.select(1, structures(w, 1).first());
    // Crop and the arrow annotation: labels once cut, and a key
    // shown in place of its English.
    const QRegularExpression key(QStringLiteral("^\\w*[a-z][A-Z]\\w*$|XXX"));
    for (int id : {27, 29, 31, 34, 0, 23}) {
        SCOPED_TRACE(id);
        ToolWidget* panel = r.startTool(id);
        ASSERT_TRUE(panel);
        r.settle(200);
        if (id == 23) {
            // The arrow's two ends set with Shift and a click in the axial view: their
            // coordinates fill the rows beside the captions.
            r.axialDrag({{40, 60}}, 80, Qt::ShiftModifier);
            r.axialDrag({{120, 100}}, 80, Qt::ShiftModifier);
            r.settle(200);
            for (const char* row : {"labelPosition", "labelPosition2"}) {
                auto* shown = panel->findChild<QLabel*>(QLatin1String(row));
                ASSERT_TRUE(shown);
                EXPECT_TRUE(shown->text().contains(QLatin1Char(','))) << row << ": " << shown->text().toStdString();
            }
        }
        EXPECT_EQ(cutTexts(panel).join("; ").toStdString(), "");
        for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
            EXPECT_FALSE(b->isVisible() && key.match(b->text()).hasMatch()) << "a key for a text: " << b->text().toStdString();
        for (QLabel* l : panel->findChildren<QLabel*>())
            EXPECT_FALSE(l->isVisible() && key.match(l->text()).hasMatch()) << "a key for a text: " << l->text().toStdString();
        keepScreen(&w, QString("n6-tool-%1").arg(id).toLatin1().constData());
        if (panel->cancelButton() && panel->cancelButton()->isEnabled())
            click(panel->cancelButton());
        r.closeTool();
        r.idle();
    }
}
