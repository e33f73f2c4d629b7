/*
 * Drives the material properties dialog the way a user would and checks what reaches the material.
 * The fixture fills a case record with two materials and opens the dialog on the first; a derived
 * class opens up the dialog's editors and its apply step. Edits may reach the material before OK
 * is pressed, so the tests check both the result code of applying and that Cancel brings the
 * earlier state back. The ranges page is a special case, because visiting it shows a hidden
 * material for a while.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

#include "kernel/CaseRecordAccessors.h"
#include "kernel/MedicalCaseRecord.h"
#include "materials/TFController.h"
#include "materialsui/MaterialPropertiesDialog.h"
#include "structuretrees/TransparencyLevelWidget.h"
#include "support/QtAppEnvironment.h"
#include "volumerender/ui/Material.h"
#include "volumerender/ui/MultiMaterial.h"

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new vorltest::QtAppEnvironment("test_materialsui"));

// Reaches the shared dialog's editors as a user would change them.
class Probe : public MaterialPropertiesDialog {
public:
    // The accessors hand out the dialog's own widgets, so a test changes the same state as a user
    // would.
    QLineEdit* nameEdit() const { return m_nameEdit; }
    TransparencyLevelWidget* levels() const { return m_transparency; }
    QCheckBox* visibilityBox() const { return m_visibility; }
    QTabWidget* tabs() const { return m_tabs; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    // Applies without closing the dialog and returns the result code, which a click on OK does not
    // give to the caller.
    StructurePropertiesError apply(ChangeType p) { return applyProperties(p); }
};

class PropertiesDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        material = new Material("Bone", 200, 1000, &root);
        // Its name serves as the one already taken in the name test.
        other = new Material("Vessel", 100, 200, &root);
        material->setOpacity(0.5);
        material->addOpacityPoint(200, 0);
        material->addOpacityPoint(600, 1);
        material->addOpacityPoint(1000, 0);
        material->updateTransferFunction();
        // The material is complete before the dialog gets it, so the values set above are the ones
        // Cancel has to bring back. The record comes before the material.
        dialog.setCaseRecord(&record);
        dialog.setMaterial(material, nullptr);
    }
    // Reverse destruction takes the dialog away first, then root, then the record they both work
    // on. Keep this order.
    kernel::MedicalCaseRecord record;
    // Both materials are created with this as their parent; the fixture does not delete them
    // itself.
    MultiMaterial root{kernel::getMaterialRoot(&record), nullptr};
    Material* material = nullptr;
    Material* other = nullptr;
    Probe dialog;
};

TEST_F(PropertiesDialog, OpacityLevels)
{
    // The pairs sit on either side of each border: 0.34 is still level 0 and 0.35 is level 1, 0.67
    // is level 1 and 0.68 is level 2.
    const struct {
        double opacity;
        int level;
    } cases[] = {{0.0, 0}, {0.34, 0}, {0.35, 1}, {0.5, 1}, {0.67, 1}, {0.68, 2}, {1.0, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(MaterialPropertiesDialog::levelOfOpacity(c.opacity), c.level) << c.opacity;
    // The division is done in float and then widened. A plain double 0.33 differs in the last
    // digits and would fail the comparison.
    EXPECT_DOUBLE_EQ(MaterialPropertiesDialog::opacityOfLevel(0), double(33.0f / 100.0f));
    EXPECT_DOUBLE_EQ(MaterialPropertiesDialog::opacityOfLevel(1), double(66.0f / 100.0f));
    EXPECT_DOUBLE_EQ(MaterialPropertiesDialog::opacityOfLevel(2), 1.0);
    EXPECT_EQ(dialog.levels()->level(), 1);
}

TEST_F(PropertiesDialog, CancelRestoresExactly)
{
    dialog.levels()->setLevel(2);
    // Applying first puts the new opacity into the material, so Cancel has to undo a change
    // already made rather than just drop a pending one.
    dialog.apply(KRVStandardStructurePropertiesDialog::ChangeTransparency);
    EXPECT_DOUBLE_EQ(material->opacity(), 1.0);
    // A range edit in the editor goes straight into the material.
    dialog.controller()->setThreshold(300, 900);
    // Three points become two, so Cancel must bring back the number of points as well as their
    // values.
    material->clearOpacityPoints();
    material->addOpacityPoint(300, 0);
    material->addOpacityPoint(900, 1);
    material->setThresholds(300, 900);
    // The points were changed behind the dialog's back, so it has to be told.
    dialog.markTransferFunctionAsChanged();
    dialog.cancelButton()->click();
    EXPECT_DOUBLE_EQ(material->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(material->lowerThreshold(), 200);
    EXPECT_DOUBLE_EQ(material->upperThreshold(), 1000);
    // Stops here on a wrong count, because the next line reads the point at index 1.
    ASSERT_EQ(material->opacityPointCount(), 3);
    EXPECT_EQ(material->opacityPoint(1), std::make_pair(600.0, 1.0));
}

TEST_F(PropertiesDialog, NamesAndResults)
{
    // Nothing has been edited yet, which is reported as its own result and not as success.
    EXPECT_EQ(dialog.apply(KRVStandardStructurePropertiesDialog::ChangeAll),
              KRVStandardStructurePropertiesDialog::Unchanged);
    dialog.nameEdit()->setText("Vessel");
    EXPECT_EQ(dialog.apply(KRVStandardStructurePropertiesDialog::ChangeAll),
              KRVStandardStructurePropertiesDialog::MaterialNameNotUnique);
    EXPECT_EQ(material->name(), "Bone");
    // A name made only of spaces counts as empty, and a refused name leaves the old one in place.
    for (const char* blank : {"", "   "}) {
        dialog.nameEdit()->setText(QString::fromLatin1(blank));
        EXPECT_EQ(dialog.apply(KRVStandardStructurePropertiesDialog::ChangeAll),
                  KRVStandardStructurePropertiesDialog::NameEmpty) << '"' << blank << '"';
        EXPECT_EQ(material->name(), "Bone");
    }
    dialog.nameEdit()->setText("Vessel");
    // The same clash through the OK button must end in a message for the user, with the material
    // still unchanged.
    dialog.okButton()->click();
    EXPECT_TRUE(dialog.isMessageShown() || !dialog.lastMessage().isEmpty());
    EXPECT_EQ(material->name(), "Bone");
    dialog.nameEdit()->setText("Cortical Bone");
    EXPECT_EQ(dialog.apply(KRVStandardStructurePropertiesDialog::ChangeAll),
              KRVStandardStructurePropertiesDialog::NoError);
    EXPECT_EQ(material->name(), "Cortical Bone");

    // A second dialog starts without the name edits above, so only the mark below can account for
    // its result.
    Probe fresh;
    fresh.setCaseRecord(&record);
    fresh.setMaterial(other, nullptr);
    fresh.markTransferFunctionAsChanged();  // a shape change alone counts
    EXPECT_EQ(fresh.apply(KRVStandardStructurePropertiesDialog::ChangeAll),
              KRVStandardStructurePropertiesDialog::NoError);

    Probe empty;
    // The case record is checked before the material: with neither set, the missing record is the
    // one reported.
    EXPECT_EQ(empty.apply(KRVStandardStructurePropertiesDialog::ChangeAll),
              KRVStandardStructurePropertiesDialog::NoCaseRecord);
    empty.setCaseRecord(&record);
    EXPECT_EQ(empty.apply(KRVStandardStructurePropertiesDialog::ChangeAll),
              KRVStandardStructurePropertiesDialog::NoStructure);
}

TEST_F(PropertiesDialog, RangesTabShowsAHiddenMaterial)
{
    material->uncheck();
    dialog.setMaterial(material, nullptr);
    // The spy starts after setMaterial, so it counts only what the page changes cause.
    QSignalSpy changed(&dialog, &MaterialPropertiesDialog::materialVisibilityChanged);
    dialog.tabs()->setCurrentWidget(dialog.rangesPage());
    // The material is fully checked while the page is open and goes back to 0 on leaving, which
    // makes at least the two signals expected below.
    EXPECT_EQ(material->checkState(), 2);
    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))
        dialog.grab().save(QString::fromLocal8Bit(dir) + "/material_properties_ranges.png");
    dialog.tabs()->setCurrentIndex(0);
    EXPECT_EQ(material->checkState(), 0);
    EXPECT_GE(changed.count(), 2);
    dialog.tabs()->setCurrentWidget(dialog.rangesPage());
    // Showing the material for the page is not an edit, so applying from there reports no change.
    EXPECT_EQ(dialog.apply(KRVStandardStructurePropertiesDialog::ChangeAll),
              KRVStandardStructurePropertiesDialog::Unchanged);
    EXPECT_EQ(material->checkState(), 0);  // OK with the box unchecked leaves it hidden
}

TEST_F(PropertiesDialog, TheDisplayRowsAreNamed)
{
    for (const char* name : {"labelVisibility", "labelColor", "labelTransparency"}) {
        // The labels are found by object name, so renaming one in the dialog breaks this test.
        auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_FALSE(label->text().isEmpty()) << name;
    }
    EXPECT_EQ(dialog.okButton()->text(), "OK");
    EXPECT_EQ(dialog.cancelButton()->text(), "Cancel");
}

}  // namespace
