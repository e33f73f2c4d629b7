/*
 * Tests the window from which presets of the materials collection are imported into a case. The
 * fixture builds a controller on an empty record and opens the assistant on it; the tests then
 * pick tabs and rows in the assistant and read the outcome from the case's model or from the
 * collection. They cover which tabs a modality brings up, how presets are fitted to a dataset's
 * range, and how presets are imported, removed and restored. Stored settings are wiped around each
 * test, so no test sees what another one left.
 */
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

#include "kernel/CaseRecordAccessors.h"
#include "kernel/MedicalCaseRecord.h"
#include "materials/MaterialItemView.h"
#include "materials/MaterialItemsModel.h"
#include "materials/MaterialsCollection.h"
#include "materials/MaterialsController.h"
#include "materialsui/MaterialsAssistant.h"
#include "materialsui/MaterialsAssistantTab.h"
#include "project/StartupRegistrations.h"
#include "support/HeldDataset.h"
#include "support/ModalAnswer.h"
#include "volumerender/ui/CollectionMaterial.h"

namespace {

class Assistant : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings().clear();
        kernel::registerStartupRegistrations();
        // The controller finds its buttons by these keys. The panel is their parent and deletes
        // them.
        for (int k : {0, 2, 3, 5, 6})
            buttons.insert(k, new QToolButton(&panel));
        controller = std::make_unique<MaterialsController>(&view, buttons);
        // The view, the material root and the record are set up in this order before the assistant
        // is built on the finished controller.
        controller->setupView();
        controller->setMaterialRoot(kernel::getMaterialRoot(&record), "CT");
        controller->setCaseRecord(&record);
        assistant = std::make_unique<MaterialsAssistant>(nullptr, controller.get());
    }
    void TearDown() override
    {
        // The assistant goes first, while its controller still exists, and the settings are wiped
        // after it so that nothing it may store on closing remains.
        assistant.reset();
        QSettings().clear();
    }
    QStringList tabTitles() const
    {
        QStringList t;
        for (int i = 0; i < assistant->tabs()->count(); ++i)
            t << assistant->tabs()->tabText(i);
        return t;
    }
    // Gives -1 when there is no such tab, so check the result before using it as an index.
    int tabOf(const QString& title) const { return tabTitles().indexOf(title); }
    // Searches the rows the tab displays, not the collection behind them, because the two can
    // differ once presets are fitted to a range. Returns null when no row has the name.
    CollectionMaterial* shown(int tab, const QString& name) const
    {
        QAbstractItemModel* m = assistant->tab(tab)->view()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (auto* c = dynamic_cast<CollectionMaterial*>(materialsmodel::materialItemFromIndex(m->index(r, 0))))
                if (c->name() == name)
                    return c;
        return nullptr;
    }
    // Makes the tab current and adds the rows to the selection in the order given. Rows that were
    // selected before stay selected.
    void select(int tab, std::initializer_list<int> rows)
    {
        assistant->tabs()->setCurrentIndex(tab);
        QTreeView* v = assistant->tab(tab)->view();
        for (int r : rows)
            v->selectionModel()->select(v->model()->index(r, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    int projectMaterials() const { return controller->caseModel()->rowCount(QModelIndex()); }

    kernel::MedicalCaseRecord record;
    QWidget panel;
    QMap<int, QToolButton*> buttons;
    MaterialItemView view;
    std::unique_ptr<MaterialsController> controller;
    std::unique_ptr<MaterialsAssistant> assistant;
};

TEST_F(Assistant, TabsFollowTheModality)
{
    const struct {
        QString modality;
        QString current;
        bool hasUs;
    } cases[] = {{"CT", "CT", true}, {"US", "US", true}, {"", "General", true}, {"MR", "MR", true}};
    // One assistant runs through all the cases, so each modality also has to replace the current
    // tab of the one before.
    for (const auto& c : cases) {
        // An empty modality has its own category, whose underscore is shown as a space in the tab
        // title.
        controller->collection()->ensureCategory(c.modality.isEmpty() ? "No_Modality" : c.modality);
        assistant->setModality(c.modality);
        const QStringList titles = tabTitles();
        EXPECT_EQ(titles.first(), "General") << c.modality.toStdString();
        EXPECT_TRUE(titles.contains("CT"));
        EXPECT_EQ(titles.contains("US"), c.hasUs);
        if (c.modality.isEmpty()) {
            // The empty "No_Modality" category is the current modality's.
            EXPECT_EQ(assistant->tabs()->tabText(assistant->tabs()->currentIndex()), "No Modality");
        } else {
            EXPECT_EQ(assistant->tabs()->tabText(assistant->tabs()->currentIndex()), c.current);
        }
    }
    // A user category without presets has no tab unless it is the modality.
    controller->collection()->ensureCategory("Mine");
    assistant->setModality("CT");
    EXPECT_FALSE(tabTitles().contains("Mine"));
    // Nothing is selected yet, so there is nothing to import.
    EXPECT_FALSE(assistant->importButton()->isEnabled());
    EXPECT_EQ(assistant->importButton()->text(), "Import");
}

TEST_F(Assistant, PresetsAreFittedToTheDatasetRange)
{
    assistant->setModality("CT");
    vorl::ImageDatasetPtr d(vorl::test::volume<std::uint8_t>(2, 2, 2));
    // The fit uses this range: the upper end of the bones preset, 3071, lies above it and is cut
    // to 255.
    d->setMinMaxValue(0, 255);
    assistant->setDatasetRange(d.get());
    const int ct = tabOf("CT");
    // A missing tab would give -1, which must not be used as an index below.
    ASSERT_GE(ct, 0);
    CollectionMaterial* bones = shown(ct, "Bones");
    ASSERT_TRUE(bones);
    EXPECT_DOUBLE_EQ(bones->lowerThreshold(), 176);
    EXPECT_DOUBLE_EQ(bones->upperThreshold(), 255);
    // The collection itself keeps its values.
    EXPECT_DOUBLE_EQ(controller->collection()->preset(bones->materialKey())->upperThreshold(), 3071);
    CollectionMaterial* fat = shown(ct, "Fat");
    ASSERT_TRUE(fat);
    // Fat lies below 0: it does not meet the range and stays as it is.
    EXPECT_DOUBLE_EQ(fat->lowerThreshold(), controller->collection()->preset(fat->materialKey())->lowerThreshold());
}

TEST_F(Assistant, DoubleClickKeepsOpenImportCloses)
{
    assistant->setModality("CT");
    assistant->show();
    const int ct = tabOf("CT");
    // Counted beforehand, so the checks below depend only on what this test adds.
    const int before = projectMaterials();
    assistant->tabs()->setCurrentIndex(ct);
    QTreeView* v = assistant->tab(ct)->view();
    // The signal is emitted directly in place of a real double click. It imports row 0 at once,
    // without the Import button.
    emit v->doubleClicked(v->model()->index(0, 0));
    EXPECT_EQ(projectMaterials(), before + 1);
    EXPECT_TRUE(assistant->isVisible());

    select(ct, {1, 2});
    EXPECT_TRUE(assistant->importButton()->isEnabled());
    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))
        assistant->grab().save(QString::fromLocal8Bit(dir) + "/materials_collection.png");
    assistant->importButton()->click();
    // One material from the double click and two from the selected rows make three.
    EXPECT_EQ(projectMaterials(), before + 3);
    EXPECT_FALSE(assistant->isVisible());
    // Closing also resets the assistant: the selection is gone and the first tab is current again.
    EXPECT_FALSE(assistant->importButton()->isEnabled());
    EXPECT_EQ(assistant->tabs()->currentIndex(), 0);
}

TEST_F(Assistant, RemovalRowsHighestFirst)
{
    assistant->setModality("CT");
    const int ct = tabOf("CT");
    // The rows are picked out of order, so the order of the requests must come from sorting.
    // Removing the highest first matters because each removal moves the rows below it up: taking
    // row 0 first would turn row 4 into row 3.
    select(ct, {2, 4, 0});
    MaterialsAssistantTab* t = assistant->tab(ct);
    QSignalSpy rows(t, &MaterialsAssistantTab::deleteRequested);
    // Only the order is checked here: the request is answered No.
    vorl::test::ModalAnswer answers;
    // The answer has to be prepared before the click, because the click opens a modal question and
    // returns only once it is closed.
    answers.click(QDialogButtonBox::No);
    t->removeButton()->click();
    // After a No no request goes out, and the selection stays for the second attempt.
    EXPECT_EQ(rows.count(), 0);

    // Answered Yes, the presets leave the collection, highest row first.
    QStringList names;
    // The names are read now, since these rows are gone after the removal.
    for (int r : {4, 2, 0})
        names << materialsmodel::materialItemFromIndex(t->view()->model()->index(r, 0))->name();
    vorl::test::ModalAnswer yes;
    yes.click(QDialogButtonBox::Yes);
    t->removeButton()->click();
    // Stops on a wrong count, because the lines below read three entries.
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.at(0).at(0).toInt(), 4);
    EXPECT_EQ(rows.at(1).at(0).toInt(), 2);
    EXPECT_EQ(rows.at(2).at(0).toInt(), 0);
    // The category starts with five presets, so two remain, and restoring must bring back five.
    EXPECT_EQ(t->view()->model()->rowCount(), 2);
    for (const QString& n : names)
        EXPECT_FALSE(shown(ct, n)) << n.toStdString();
    // The built-in category keeps its tab, and the restore button brings them back.
    EXPECT_EQ(assistant->tabs()->currentIndex(), ct);
    ASSERT_TRUE(t->restoreButton());
    t->restoreButton()->click();
    EXPECT_EQ(assistant->tab(ct)->view()->model()->rowCount(), 5);
}

}  // namespace
