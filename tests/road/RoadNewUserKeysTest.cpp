// The keys and clicks a new user tries on the panels: Ctrl+click takes
// several masks in the Segmentations list, Return answers the question the
// program then asks, and Escape closes a tool as its Cancel does. The
// question is the program's own box, not a recorded one.

#include "RoadNewUserFixture.h"

#include "widgets/KRV_MessageBox.h"

using namespace road;

namespace {

// A click on a structure's row in its list, with the keys held.
void clickRow(Road& r, int category, kernel::CRSegmentedStructure* s, Qt::KeyboardModifiers keys)
{
    TreeWidgetWrapper* trees = r.window->treeWrapper();
    TreeWidgetView* view = trees->viewForCategory(category);
    const QModelIndex name = trees->structureIndexMap(category).value(s).siblingAtColumn(1);
    ASSERT_TRUE(view && name.isValid());
    view->scrollTo(name);
    const QRect cell = view->visualRect(name);
    ASSERT_FALSE(cell.isEmpty()) << "the structure's row is not shown";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, keys,
                      QPoint(cell.left() + std::min(12, cell.width() / 2), cell.center().y()));
}

}  // namespace

TEST(RoadNewUserKeys, CtrlClickTakesSeveralMasksReturnAnswersAndEscapeClosesATool)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    for (const double lower : {boneLower, 400.0, 500.0})
        r.thresholdMask(lower, boneUpper);
    const QList<kernel::CRSegmentedStructure*> masks = structures(w, 1);
    ASSERT_EQ(masks.size(), 3);
    r.openStructurePanel(1);

    // A click on the first, Ctrl+click on the third: both are selected.
    TreeWidgetWrapper* trees = w.treeWrapper();
    r.select(1, masks[0]);
    clickRow(r, 1, masks[2], Qt::ControlModifier);
    const auto both = QList<kernel::CRSegmentedStructure*>{masks[0], masks[2]};
    EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] {
        QList<kernel::CRSegmentedStructure*> selected = trees->selectedStructures(1);
        std::sort(selected.begin(), selected.end(), [&](auto* a, auto* b) { return masks.indexOf(a) < masks.indexOf(b); });
        return selected == both;
    })) << "Ctrl+click adds a mask to the selection";
    // Ctrl+click on a selected one takes it out again.
    clickRow(r, 1, masks[2], Qt::ControlModifier);
    EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] {
        return trees->selectedStructures(1) == QList<kernel::CRSegmentedStructure*>{masks[0]};
    }));
    clickRow(r, 1, masks[2], Qt::ControlModifier);
    keepScreen(&w, "k1-two-masks-selected");

    // The Delete key in the list, and Return on the question the program
    // asks: both go.
    {
        const krv::MessageBoxPresenter::Presenter recorded = krv::MessageBoxPresenter::setPresenter({});
        KRV_MessageBox::installAsPresenter();
        vorl::test::ModalAnswer answers(20000);
        QString asked;
        answers.then([&](QWidget* modal) {
            if (auto* box = qobject_cast<KRV_MessageBox*>(modal))
                asked = box->text();
            typeKey(modal, Qt::Key_Return);
            // A box Return does not answer is closed, so the test goes on.
            QTimer::singleShot(2000, modal, [modal] {
                if (modal->isVisible())
                    static_cast<QDialog*>(modal)->reject();
            });
        });
        QWidget* list = trees->viewForCategory(1);
        list->setFocus(Qt::MouseFocusReason);  // where the clicks left it
        typeKey(list, Qt::Key_Delete);
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }, 20000));
        krv::MessageBoxPresenter::setPresenter(recorded);
        EXPECT_EQ(asked, QStringLiteral("Do you want to delete the selected segmentations?"));
    }
    ASSERT_TRUE(r.idle());
    EXPECT_EQ(structures(w, 1), QList<kernel::CRSegmentedStructure*>{masks[1]}) << "Return said yes";

    // Escape closes the tool that is open, its panel and its button with it.
    ToolWidget* panel = r.startTool(29);
    ASSERT_TRUE(panel && r.activeTool<ThresholdTool>());
    QPointer<ToolWidget> shown = panel;
    typeKey(&w, Qt::Key_Escape);
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return w.tools()->activeTool() == nullptr; }, 5000))
        << "Escape closed the tool";
    EXPECT_TRUE(!shown || !shown->isVisible()) << "its panel went with it";
    for (krv::ToolPanel* tools : w.findChildren<krv::ToolPanel*>())
        if (QToolButton* b = tools->button(29))
            EXPECT_FALSE(b->isChecked()) << "its button is up again";
}
