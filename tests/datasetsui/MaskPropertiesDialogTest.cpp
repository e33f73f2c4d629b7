/*
 * Drives the mask properties dialog against a small case built in memory and checks what it shows,
 * stores and reports. The fixture fills an image, a mask resource and a record with two
 * structures, then hands the dialog a tree item that points at the first. The tests act through
 * the dialog's widgets or applyProperties and read the result back from the record, the tree item
 * and the signals. The last test also writes the record to a project file and has a separate
 * Python reader list the masks found there.
 */
#include "datasetsui/MaskPropertiesDialog.h"

#include "support/HeldDataset.h"

#include "datasetops/OpsDispatch.h"
#include "kernel/CRMaterial.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/KRVXMLWriter.h"
#include "project/MedicalCaseRecordWriter.h"
#include "project/StartupRegistrations.h"
#include "materials/HistogramWidget.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/KRV_TaskManager.h"
#include "tools/thresholds/ThresholdEstimator.h"
#include "trees/TreeWidgetAttribute.h"
#include "trees/TreeWidgetItem.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Error = KRVStandardStructurePropertiesDialog::StructurePropertiesError;

// The six structure columns as the trees have them.
struct Columns {
    // The column number passed to each attribute is its position in the name list, and the values
    // given to a tree item must follow the same order.
    Columns()
    {
        const char* names[] = {"TW_ATT_VIS", "TW_ATT_NAME", "TW_ATT_COLOR", "TW_ATT_TRANS", "TW_ATT_CLIP", "TW_ATT_SIZE"};
        for (qint16 c = 0; c < 6; ++c) {
            owned.push_back(std::make_unique<TreeWidgetAttribute>(QMap<QAbstractItemView*, QAbstractItemDelegate*>(),
                                                                  c, QString::fromLatin1(names[c]), false,
                                                                  QVector<QVariant>(), QVariant(), -1, 0));
            set.all.append(owned.back().get());
        }
    }
    // Owns the attributes; the set below holds plain pointers to them, so this vector has to live
    // as long as any item that uses the set.
    std::vector<std::unique_ptr<TreeWidgetAttribute>> owned;
    TreeWidgetAttributeSet set;
};

// A 6 x 5 x 4 CT-like image (value = 10 x + y + 100 z) and a mask whose
// set voxels are the box [1, 3] x [1, 2] x [1, 2]; the mask lives in the
// resource manager as the program keeps it. Two masks, "Liver" (shown) and
// "Spleen", are structures of the record.
class MaskDialogTest : public ::testing::Test {
protected:
    // Image and mask come first, then the resource, the record and the tree item. The dialog gets
    // the record and the resource manager before setStructure, so both are in place when the
    // structure is shown.
    void SetUp() override
    {
        auto* pixels = vorl::test::volume<unsigned short>(6, 5, 4);
        auto* bits = vorl::test::volume<unsigned char>(6, 5, 4);
        for (std::size_t z = 0; z < 4; ++z)
            for (std::size_t y = 0; y < 5; ++y)
                for (std::size_t x = 0; x < 6; ++x) {
                    // x runs fastest, then y, then z. Voxel (1, 1, 1) is index (1 * 5 + 1) * 6 + 1
                    // = 37 and holds 10 + 1 + 100 = 111.
                    const std::size_t i = (z * 5 + y) * 6 + x;
                    pixels->blocks[0].voxels[i] = static_cast<unsigned short>(10 * x + y + 100 * z);
                    // The condition is stored as 1 or 0, which sets 3 * 2 * 2 = 12 voxels. The
                    // range test repeats these bounds in its own loop, so change both together.
                    bits->blocks[0].voxels[i] = x >= 1 && x <= 3 && y >= 1 && y <= 2 && z >= 1 && z <= 2;
                }
        image = vorl::test::HeldDataset(pixels);
        mask = vorl::test::HeldDataset(bits);
        auto* resource = new KRV_ResourceMask(QStringLiteral("liver.mhd"), mask.get());
        resources.addResource(resource);
        // This id is the link between record and voxels: each mask entry stores it, and pointing
        // an entry at another id gives its structure another mask.
        maskId = resource->id();

        // Both structures refer to the same mask resource and differ in name alone. Liver has to
        // stay first, because the tree item and liver() take index 0 and the saved project is read
        // in that order.
        for (const char* name : {"Liver", "Spleen"}) {
            auto* structure = new kernel::CRSegmentedStructure(name);
            kernel::getName(structure)->setValue(name);
            kernel::getClipping(structure)->setValue("0");
            auto* entry = new kernel::CRSegmentationMask();
            // The entry's default children are created before the id is written through getDbId.
            entry->createDefaultChildren(true);
            kernel::getDbId(entry)->setValue(maskId);
            kernel::getMaskList(structure)->getEntries()->addChild(entry);
            kernel::getStructures(&record)->getEntries()->addChild(structure);
            structures.push_back(structure);
        }
        // Values in the order of the columns: 2 for TW_ATT_VIS, the name, the colour, 2 for
        // TW_ATT_TRANS, 0 for TW_ATT_CLIP and an empty size. The 0 agrees with the clipping "0"
        // stored in the structure.
        item = std::make_unique<TreeWidgetItem>(
            QList<QVariant>{2, QStringLiteral("Liver"), QStringLiteral("200,40,40,255"), 2, 0, QString()}, &columns.set,
            nullptr);
        item->setCategory(TreeWidgetItem::Mask);
        item->setStructure(structures[0]);
        // 64 equal bins from 0 to 400. These limits are the range that the tests expect wherever
        // no material has narrowed it.
        source.setHistogram(std::vector<double>(64, 1.0), 0.0, 400.0, vorl::ModalityLUT());
        dialog.setCaseRecord(&record);
        dialog.setResourceManager(&resources);
        dialog.setStructure(item.get(), image.get(), &source);
    }

    kernel::CRSegmentedStructure* liver() { return structures[0]; }
    // Looks a button up by its Qt object name and gives null when there is none. The object names
    // used in the tests are therefore something the dialog has to keep.
    QPushButton* button(const char* name) { return dialog.findChild<QPushButton*>(name); }
    // Finds the button by its visible text, so it depends on the label being exactly "OK". Returns
    // null when no button carries it.
    QPushButton* okButton()
    {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK"))
                return b;
        return nullptr;
    }
    // The interval now selected in the dialog's own histogram, low value first, as a pair that can
    // be compared in one step.
    std::pair<double, double> selected() const
    {
        return {dialog.histogram()->getLowValue(), dialog.histogram()->getHighValue()};
    }

    // Members are destroyed in reverse order of declaration. The dialog is last, so it goes before
    // the item, histogram, record and resource manager it was given pointers to, and the item goes
    // before the columns it uses.
    Columns columns;
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    kernel::MedicalCaseRecord record;
    vorl::test::HeldDataset image;
    vorl::test::HeldDataset mask;
    int maskId = -1;
    // Plain pointers for quick access; the structures themselves are added to the record in SetUp
    // and are not deleted here.
    std::vector<kernel::CRSegmentedStructure*> structures;
    std::unique_ptr<TreeWidgetItem> item;
    HistogramWidget source;
    MaskPropertiesDialog dialog;
};

}  // namespace

// Without a material the full histogram range is selected. The test creates one through the button
// and then checks each range button against a value worked out independently of the dialog.
TEST_F(MaskDialogTest, RangeButtonsTakeTheValuesUnderTheMaskAndTheEstimatorsInterval)
{
    EXPECT_FALSE(dialog.materialEnabled());
    EXPECT_EQ(button("resetMaterialPushButton")->text(), "Create Material");
    EXPECT_EQ(selected(), std::make_pair(0.0, 400.0));
    button("resetMaterialPushButton")->click();
    EXPECT_EQ(button("resetMaterialPushButton")->text(), "Delete Material");

    // Brute force over the mask for the full range.
    double low = 1e300, high = -1e300;
    // Visits the voxels set in the mask and applies the image formula directly. The smallest value
    // is at (1, 1, 1), 10 + 1 + 100 = 111, the largest at (3, 2, 2), 30 + 2 + 200 = 232.
    for (std::size_t z = 1; z <= 2; ++z)
        for (std::size_t y = 1; y <= 2; ++y)
            for (std::size_t x = 1; x <= 3; ++x) {
                low = std::min(low, double(10 * x + y + 100 * z));
                high = std::max(high, double(10 * x + y + 100 * z));
            }
    button("boundingBoxPushButton")->click();
    EXPECT_EQ(selected(), std::make_pair(low, high));
    // The literal numbers guard the loop above as well: a wrong bound there could not pass
    // unnoticed.
    EXPECT_EQ(selected(), std::make_pair(111.0, 232.0));

    // A second estimator gets the same image and mask, so the check is that the button passes the
    // right data and shows the result, not that the interval itself is a good one.
    ThresholdEstimator estimator;
    estimator.setImageDataset(image.get());
    estimator.setMaskDataset(mask.get());
    const std::pair<double, double> expected = estimator.estimate(false);
    button("estimateThresholdPushButton")->click();
    EXPECT_EQ(selected(), expected);
}

// Follows one material through its life: created and stored, shown again on reopening, deleted.
// The name rules are checked at the end on the same dialog.
TEST_F(MaskDialogTest, CreateAndDeleteMaterialAndTheResultsOfOk)
{
    QSignalSpy modified(&dialog, &KRVStandardStructurePropertiesDialog::datasetModified);
    int changedMask = 0;
    // Adds 1 for Liver and 100 for another structure, so a total of 1 proves both that the signal
    // came once and that it carried the right structure.
    QObject::connect(&dialog, &MaskPropertiesDialog::maskStructureChanged,
                     [&](kernel::CRSegmentedStructure* s) { changedMask += s == liver() ? 1 : 100; });
    // Applying without an edit has to report Unchanged and must not announce a changed mask.
    EXPECT_EQ(dialog.applyProperties(KRVStandardStructurePropertiesDialog::ChangeAll),
              KRVStandardStructurePropertiesDialog::Unchanged);
    EXPECT_EQ(changedMask, 0);

    // Does here what a press on the material button does: with no material present it creates one,
    // and the range set next becomes its minimum and maximum.
    dialog.resetMaterial();
    dialog.histogram()->setValue(120.0, 230.0);
    ASSERT_NE(okButton(), nullptr);
    okButton()->click();
    // One press of OK gives one signal of each kind, even though both the material and its range
    // are new.
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(changedMask, 1);
    ASSERT_TRUE(kernel::hasBaseMaterial(liver()));
    kernel::CRMaterial* material = kernel::getBaseMaterial(liver());
    EXPECT_EQ(kernel::getOriginMaterial(material)->getValue(), "specialMaterial_custom");
    EXPECT_EQ(kernel::getMin(material)->getValue(), 120.0);
    EXPECT_EQ(kernel::getMax(material)->getValue(), 230.0);

    // Reopened, the material shows; two presses leave it, one deletes it.
    dialog.setStructure(item.get(), image.get(), &source);
    EXPECT_TRUE(dialog.materialEnabled());
    EXPECT_EQ(selected(), std::make_pair(120.0, 230.0));
    dialog.resetMaterial();
    dialog.resetMaterial();
    // The first call removed the material and the second made a new one, which starts from the
    // full range; the earlier 120 to 230 is not brought back.
    EXPECT_EQ(selected(), std::make_pair(0.0, 400.0));
    dialog.resetMaterial();
    // NoError means that something was stored, in contrast to Unchanged. Here the stored change is
    // the removal of the base material.
    EXPECT_EQ(dialog.applyProperties(KRVStandardStructurePropertiesDialog::ChangeAll),
              KRVStandardStructurePropertiesDialog::NoError);
    EXPECT_FALSE(kernel::hasBaseMaterial(liver()));

    // Another mask's name is refused; the mask's own name is no change.
    dialog.setStructure(item.get(), image.get(), &source);
    // findChild without a name returns the first line edit it meets, so these checks rely on that
    // being the name field.
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("Spleen"));
    EXPECT_EQ(dialog.applyProperties(KRVStandardStructurePropertiesDialog::ChangeAll),
              KRVStandardStructurePropertiesDialog::MaskNameNotUnique);
    // Pins the numeric value too, so inserting an enumerator ahead of this one fails here.
    EXPECT_EQ(int(KRVStandardStructurePropertiesDialog::MaskNameNotUnique), 4);
    // A blank name is refused as such; the stored one stays.
    for (const char* blank : {"", "  "}) {
        dialog.findChild<QLineEdit*>()->setText(QString::fromLatin1(blank));
        EXPECT_EQ(dialog.applyProperties(KRVStandardStructurePropertiesDialog::ChangeAll),
                  KRVStandardStructurePropertiesDialog::NameEmpty) << '"' << blank << '"';
        EXPECT_EQ(kernel::getName(liver())->getValue(), "Liver");
    }
    // The mask's own name has to be left out of the uniqueness check, otherwise a dialog opened
    // and confirmed without edits would be refused.
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("Liver"));
    EXPECT_EQ(dialog.applyProperties(KRVStandardStructurePropertiesDialog::ChangeAll),
              KRVStandardStructurePropertiesDialog::Unchanged);
    EXPECT_EQ(int(KRVStandardStructurePropertiesDialog::Unchanged), 10);
}

// The clip box does not wait for OK: checking it changes the clipping from "0" to "2" in both the
// structure and the tree column. OK must still emit the modified signal, although the value has
// already been written.
TEST_F(MaskDialogTest, AClipOnlyChangeIsWrittenAtOnceAndStillMarksTheProjectModified)
{
    QSignalSpy modified(&dialog, &KRVStandardStructurePropertiesDialog::datasetModified);
    dialog.clipBox()->setChecked(true);
    EXPECT_EQ(kernel::getClipping(liver())->getValue(), "2");
    EXPECT_EQ(item->attribute(QStringLiteral("TW_ATT_CLIP")).toInt(), 2);
    okButton()->click();
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(kernel::getClipping(liver())->getValue(), "2");
}

TEST_F(MaskDialogTest, MissingPartsGiveErrorsAndEmptyMasksLeaveTheRange)
{
    // An empty mask has no values to show: the range stays.
    auto* empty = vorl::test::volume<unsigned char>(6, 5, 4);
    vorl::test::HeldDataset held(empty);
    auto* resource = new KRV_ResourceMask(QStringLiteral("empty.mhd"), held.get());
    resources.addResource(resource);
    // Only Liver's entry is pointed at the empty mask; Spleen keeps the one from SetUp.
    kernel::getDbId(liver()->getMask())->setValue(resource->id());
    dialog.resetMaterial();
    // A range unlike the 0 to 400 default, so that a reset to the full range would show up as a
    // failure too.
    dialog.histogram()->setValue(50.0, 60.0);
    button("boundingBoxPushButton")->click();
    EXPECT_EQ(selected(), std::make_pair(50.0, 60.0));
    // A mask id without mask resource: nothing either.
    kernel::getDbId(liver()->getMask())->setValue(9999);
    button("boundingBoxPushButton")->click();
    button("estimateThresholdPushButton")->click();
    EXPECT_EQ(selected(), std::make_pair(50.0, 60.0));

    using D = KRVStandardStructurePropertiesDialog;
    // The order of these steps shows which check comes first. With only the manager gone the
    // answer is NoResourceManager; with the record gone as well it is NoCaseRecord, so the record
    // is tested before the manager.
    dialog.setResourceManager(nullptr);
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NoResourceManager);
    dialog.setCaseRecord(nullptr);
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NoCaseRecord);
    dialog.setCaseRecord(&record);
    dialog.setResourceManager(&resources);
    // An item of the wrong category leaves the dialog with no structure at all; the one set in
    // SetUp is not kept.
    item->setCategory(TreeWidgetItem::Mesh);
    dialog.setStructure(item.get(), image.get(), &source);
    EXPECT_FALSE(dialog.hasStructure());
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NoStructure);
}

// The dialog as the user sees it on the Material page of a mask with a base
// material, saved as mask_properties_dialog.png under QV_SCREENSHOT_DIR (or
// the working folder); the material buttons read as the state says.
TEST_F(MaskDialogTest, MaterialPagePicture)
{
    dialog.resetMaterial();
    button("boundingBoxPushButton")->click();
    dialog.show();
    auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // The page indexes used below depend on this count and on Material being the third page.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), "Material");
    tabs->setCurrentIndex(2);
    // Runs the event loop for a moment, so that showing the window and changing the page are
    // processed before the picture is taken.
    QTest::qWait(50);
    const QImage shot = dialog.grab().toImage();
    const QString folder =
        qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR") ? qgetenv("QV_SCREENSHOT_DIR") : QDir::currentPath();
    EXPECT_TRUE(shot.save(QDir(folder).filePath("mask_properties_dialog.png")));
    // isVisible is true only if the parents are visible too, so this also proves that the button
    // sits on the page now open.
    EXPECT_TRUE(button("boundingBoxPushButton")->isVisible());
    EXPECT_EQ(button("resetMaterialPushButton")->text(), "Delete Material");
    tabs->setCurrentIndex(0);
    QTest::qWait(20);
    EXPECT_TRUE(dialog.clipBox()->isVisible());
    EXPECT_TRUE(dialog.grab().toImage().save(QDir(folder).filePath("mask_properties_display.png")));
}

namespace {

// Name, clipping and base material of every mask structure of a saved
// project, as lxml reads the file.
QJsonArray masksReadWithLxml(const QString& file)
{
    // The file is read by a library other than the project's own code, so an error shared by
    // writer and reader cannot hide. value() looks at direct children only, which keeps a nested
    // material's attributes from being taken for the structure's; an absent attribute becomes
    // null, an empty one an empty string. The keys origin, min and max exist only when a material
    // was found, and the order is that of the document.
    const char* script = R"PY(
import json, sys
from lxml import etree
tree = etree.parse(sys.argv[1])
def value(group, key):
    found = group.xpath('attribute[@name=$k]', k=key)
    return (found[0].text or '') if found else None
result = []
for structure in tree.iter('group'):
    if structure.get('type') != 'PRSegmentedStructure':
        continue
    materials = [g for g in structure.iter('group') if g.get('type') == 'PRMaterial']
    entry = {'name': value(structure, 'Name'), 'clipping': value(structure, 'Clipping')}
    if materials:
        entry.update({'origin': value(materials[0], 'OriginMaterial'), 'min': value(materials[0], 'Min'),
                      'max': value(materials[0], 'Max')})
    result.append(entry)
print(json.dumps(result))
)PY";
    QProcess python;
    // With -c the interpreter puts the file name in sys.argv[1]. A python3 found through the
    // search path is used only if the fixed location has none.
    python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", QStringList{"-c", script, file});
    // EXPECT is used because ASSERT cannot be used in a function that returns a value. If the
    // script fails and prints nothing, the result is an empty array and the caller's size check
    // stops the test.
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

}  // namespace

TEST_F(MaskDialogTest, ClippingAndBaseMaterialReachTheSavedProject)
{
    kernel::registerStartupRegistrations();
    dialog.clipBox()->setChecked(true);
    dialog.resetMaterial();
    button("boundingBoxPushButton")->click();
    okButton()->click();

    QTemporaryDir dir;
    const QString file = dir.filePath("masks.qvnm");
    {
        kernel::XMLStatus status;
        std::string document;
        ASSERT_TRUE(kernel::MedicalCaseRecordWriter::writeDocument(status, document, &record));
        // The stream is closed at the end of this block, so the whole document is on disk before
        // Python opens it.
        std::ofstream out(file.toStdString(), std::ios::binary);
        out << document;
    }
    const QJsonArray masks = masksReadWithLxml(file);
    // Ends the test here if the count is wrong, before the entries are indexed.
    ASSERT_EQ(masks.size(), 2);
    const QJsonObject liverSaved = masks[0].toObject();
    EXPECT_EQ(liverSaved["name"].toString(), "Liver");
    EXPECT_EQ(liverSaved["clipping"].toString(), "2");
    EXPECT_EQ(liverSaved["origin"].toString(), "specialMaterial_custom");
    // Compared as numbers, so the way the writer formats 111 does not matter.
    EXPECT_EQ(liverSaved["min"].toString().toDouble(), 111.0);
    EXPECT_EQ(liverSaved["max"].toString().toDouble(), 232.0);
    // Spleen shares Liver's mask resource, yet the material must belong to the edited structure
    // alone.
    EXPECT_FALSE(masks[1].toObject().contains("origin"));
}
