/*
 * Drives the materials controller with its tree view, buttons, combo box and delegates over a case
 * record, and follows materials from presets and edits into the record, out to XML and back. A
 * test attaches the controller to a material root, changes things through the controller or
 * directly on its model, and reads the outcome from the model, the composed transfer function or
 * the saved document. Where a test chooses the preset import, it does so before setting the root,
 * because attaching is when presets arrive. A null root detaches the controller again before the
 * nodes it worked on go away.
 */
#include "materials/GeneralColorDelegate.h"
#include "materials/GeneralOpacityDelegate.h"
#include "materials/MaterialItemView.h"
#include "materials/MaterialItemsModel.h"
#include "materials/MaterialsComboBox.h"
#include "materials/MaterialsController.h"
#include "materials/OpacityIndicator.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/KRVXMLReader.h"
#include "project/KRVXMLWriter.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/MedicalCaseRecordWriter.h"
#include "project/StartupRegistrations.h"
#include "volumerender/ui/Material.h"
#include "volumerender/ui/MultiMaterial.h"
#include "vtkAddons/VolumeTransferFunction.h"

#include "support/HeldDataset.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QStyleOptionViewItem>
#include <QSettings>
#include <QSignalSpy>
#include <QToolButton>

#include <vtkPiecewiseFunction.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>

namespace {

// Every material of a saved project as lxml reads it, in document order:
// name, range, colour, origin preset and how many material groups hold it
// (the material root is one).
QJsonArray materialsReadWithLxml(const QString& file)
{
    // Reading with lxml keeps this check apart from the project's own reader: a mistake shared by
    // writer and reader would cancel out in a round trip. The lookup covers only direct attribute
    // children of a group, so a value belonging to a nested group is not picked up. A missing
    // attribute becomes null, an empty one an empty string.
    const char* script = R"PY(
import json, sys
from lxml import etree
tree = etree.parse(sys.argv[1])
def value(group, key):
    found = group.xpath('attribute[@name=$k]', k=key)
    return found[0].text or '' if found else None
result = []
for material in tree.iter('group'):
    if material.get('type') != 'PRMaterial':
        continue
    holders = [g for g in material.iterancestors('group') if g.get('type') == 'PRMaterialGroup']
    result.append({'name': value(material, 'Name'), 'min': value(material, 'Min'), 'max': value(material, 'Max'),
                   'color': value(material, 'Color'), 'origin': value(material, 'OriginPresetIdentifier'),
                   'depth': len(holders)})
print(json.dumps(result))
)PY";
    QProcess python;
    // Debian's interpreter, which has python3-lxml, before any other on the path.
    python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", QStringList{"-c", script, file});
    // The ASSERT macros need a void function, so EXPECT is used and the code runs on after a
    // failure. If the interpreter does not start or prints nothing, parsing the empty output gives
    // an empty array, and the caller's comparison of names fails too.
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

class MaterialsControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the controller exists, so that its preset collection cannot load
        // leftovers of an earlier run.
        QSettings().clear();
        kernel::registerStartupRegistrations();
        // Ids 1 and 4 get no button, so looking them up in the map gives null. The panel owns the
        // buttons as their Qt parent, and nothing here deletes them by hand.
        for (int k : {0, 2, 3, 5, 6})
            buttons.insert(k, new QToolButton(&panel));
        controller = std::make_unique<MaterialsController>(&view, buttons);
        controller->setupView();
    }
    void TearDown() override { QSettings().clear(); }

    // Stored values run from 0 to 4095. Slope 1 and intercept -1024 turn them into -1024 to 3071
    // (4095 - 1024), the range the tests expect in modality units. Callers hold the returned
    // pointer in a local, because datasetChanged is handed only the raw address.
    vorl::ImageDatasetPtr ctDataset()
    {
        vorl::ImageDatasetPtr d(vorl::test::volume<std::int16_t>(4, 4, 4));
        d->setMinMaxValue(0, 4095);
        d->modalityLut.set(1, -1024);
        return d;
    }

    kernel::InformationTreeNode* root() { return kernel::getMaterialRoot(&record); }

    // Declared first: the controller's items wrap its nodes.
    kernel::MedicalCaseRecord record;
    QWidget panel;
    QMap<int, QToolButton*> buttons;
    MaterialItemView view;
    // Declared last and therefore destroyed first: it was given pointers to the view and the
    // buttons, which must still exist at that moment.
    std::unique_ptr<MaterialsController> controller;
};

TEST_F(MaterialsControllerTest, ComboModelListsCustomAndFullFirst)
{
    // Without imported presets the case part starts empty, so the combo model has the two special
    // entries and the one material added below, three rows in all.
    controller->setImportPresets(false);
    controller->setMaterialRoot(root(), "CT");
    controller->addEmptyMaterial();
    QAbstractItemModel* m = controller->comboBoxModel();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(0, 1).data().toString(), "Custom");
    EXPECT_EQ(m->index(1, 1).data().toString(), "Full");
    EXPECT_EQ(m->index(2, 1).data().toString(), "Material 1");
    controller->setMaterialRoot(nullptr, QString());
}

TEST_F(MaterialsControllerTest, NewMaterialsAreNumberedCaseInsensitively)
{
    controller->setImportPresets(false);
    controller->setMaterialRoot(root(), "");
    // An empty modality is replaced by the same fallback name that the collection uses for
    // categories.
    EXPECT_EQ(controller->modality(), "No_Modality");
    controller->addEmptyMaterial();
    controller->addEmptyMaterial();
    // The names are now "Material 1" and "material 2". A case-sensitive search would take number 2
    // as free and hand it out again, so the expected "Material 3" shows that case is ignored.
    materialsmodel::materialFromIndex(controller->caseModel()->index(1, 0))->setName("material 2");
    controller->addEmptyMaterial();
    EXPECT_EQ(controller->caseModel()->index(2, 1).data().toString(), "Material 3");
    Material* first = materialsmodel::materialFromIndex(controller->caseModel()->index(0, 0));
    Material* third = materialsmodel::materialFromIndex(controller->caseModel()->index(2, 0));
    EXPECT_NE(first->crKey(), "specialMaterial_custom");
    EXPECT_NE(first->crKey(), third->crKey());
    controller->setMaterialRoot(nullptr, QString());
}

TEST_F(MaterialsControllerTest, DatasetRangeSetsSpecialMaterialsAndClipsTheComposedFunction)
{
    controller->setImportPresets(true);
    controller->setMaterialRoot(root(), "CT");
    vorl::ImageDatasetPtr d = ctDataset();
    // Stays null until the signal arrives, so the assertion below tells a missing emission from a
    // wrong range. The connection is made after the root is set, which keeps an emission caused by
    // attaching out of the check.
    VolumeTransferFunction* composed = nullptr;
    QObject::connect(controller.get(), &MaterialsController::transferFunctionChanged,
                     [&composed](VolumeTransferFunction* f) { composed = f; });
    controller->datasetChanged(d.get());
    // Both special materials take the converted range of the dataset, not the stored values 0 to
    // 4095.
    for (int r = 0; r < 2; ++r) {
        Material* m = materialsmodel::materialFromIndex(controller->specialModel()->index(r, 0));
        EXPECT_DOUBLE_EQ(m->lowerThreshold(), -1024);
        EXPECT_DOUBLE_EQ(m->upperThreshold(), 3071);
    }
    ASSERT_TRUE(composed);
    double range[2];
    // The ends are checked as bounds and not as exact values: the composed function may be
    // narrower than the dataset but must not reach beyond it.
    composed->scalarOpacity()->GetRange(range);
    EXPECT_GE(range[0], -1024);
    EXPECT_LE(range[1], 3071);
    controller->setMaterialRoot(nullptr, QString());
}

TEST_F(MaterialsControllerTest, ToolMaterialReplacesTheSelectedOneButKeepsItsNameAndVisibility)
{
    controller->setImportPresets(false);
    controller->setMaterialRoot(root(), "CT");
    controller->addEmptyMaterial();
    Material* selected = materialsmodel::materialFromIndex(controller->caseModel()->index(0, 0));
    // Hidden before the replacement, so that the check state of 0 afterwards proves that
    // visibility stays with the tree entry while range and colour come from the tool.
    selected->uncheck();
    view.selectionModel()->select(controller->caseModel()->index(0, 1), QItemSelectionModel::Select);
    Material tool(QStringLiteral("Sketch"), 100, 200, nullptr);
    tool.setColor(QColor(10, 20, 30));
    tool.addOpacityPoint(150, 1);
    // The question is asked by signal and answered through the pointer, so the handler must run
    // during the emission. A connection to a lambda without a context object is direct and does
    // exactly that; a queued one would answer too late.
    QObject::connect(controller.get(), &MaterialsController::requestOverwriteConfirm, [](bool* ok, QString) { *ok = true; });
    EXPECT_TRUE(controller->takeMaterialFromTool(&tool));
    EXPECT_EQ(selected->name(), "Material 1");
    EXPECT_EQ(selected->checkState(), 0);
    EXPECT_DOUBLE_EQ(selected->lowerThreshold(), 100);
    EXPECT_EQ(selected->color(), QColor(10, 20, 30));
    // Nothing selected and the naming cancelled: nothing changes.
    view.selectionModel()->clear();
    EXPECT_FALSE(controller->takeMaterialFromTool(&tool));
    EXPECT_EQ(controller->caseModel()->rowCount(), 1);
    controller->setMaterialRoot(nullptr, QString());
}

TEST_F(MaterialsControllerTest, AGroupMadeInTheTreeComesBackWithTheRoot)
{
    controller->setImportPresets(false);
    controller->setMaterialRoot(root(), "CT");
    // An invalid parent index puts the group at the top level, where it becomes row 0 and the
    // parent of the material added next.
    controller->addMaterialGroup(QModelIndex());
    Material* inside = materialsmodel::addMaterial(controller->caseModel(), controller->caseModel()->index(0, 0));
    ASSERT_TRUE(inside);
    inside->setName("Inner");
    // Detaching and attaching the same root means that the group and its member have to come back
    // from the record's nodes.
    controller->setMaterialRoot(nullptr, QString());
    controller->setMaterialRoot(root(), "CT");
    ASSERT_EQ(controller->caseModel()->rowCount(), 1);
    const QModelIndex group = controller->caseModel()->index(0, 0);
    // The list reaches into groups but names only materials: the group itself does not appear in
    // it.
    EXPECT_EQ(materialsmodel::allMaterialNames(controller->caseModel()), QStringList({"Inner"}));
    Material* again = materialsmodel::materialFromIndex(controller->caseModel()->index(0, 0, group));
    ASSERT_TRUE(again);
    // Despite the function's name, the lookup is given a crKey. It descends into groups, so the
    // parent of the index found is the group, and an unknown key gives an invalid index.
    EXPECT_EQ(materialsmodel::findMaterialIndexByName(again->crKey(), controller->caseModel()).parent(), group);
    EXPECT_FALSE(materialsmodel::findMaterialIndexByName("no such key", controller->caseModel()).isValid());
    controller->setMaterialRoot(nullptr, QString());
}

TEST_F(MaterialsControllerTest, ViewActionsAndButtonsFollowTheSelection)
{
    controller->setImportPresets(false);
    controller->setMaterialRoot(root(), "CT");
    // In an empty tree there is nothing to clear, while making a new material and importing need
    // no selection.
    view.updateActions();
    EXPECT_FALSE(view.clearAction()->isEnabled());
    EXPECT_TRUE(view.newAction()->isEnabled());
    EXPECT_TRUE(view.importAction()->isEnabled());
    controller->addEmptyMaterial();
    view.setCurrentIndex(controller->caseModel()->index(0, 1));
    // Both updates are called directly, so the expectations do not depend on which selection
    // signals would otherwise trigger them.
    view.updateActions();
    controller->updateButtons();
    EXPECT_TRUE(view.renameAction()->isEnabled());
    EXPECT_TRUE(buttons.value(2)->isEnabled());
    // Answering No changes nothing; Yes deletes.
    view.confirm = [](const QString&, const QString&) { return false; };
    view.triggerDeleteAction();
    view.triggerClearAction();
    EXPECT_EQ(controller->caseModel()->rowCount(), 1);
    // The callback takes the place of a question to the user, so no modal dialog can block the
    // run. It is consulted at each trigger, and replacing it changes the next answer.
    view.confirm = [](const QString&, const QString&) { return true; };
    view.triggerClearAction();
    EXPECT_EQ(controller->caseModel()->rowCount(), 0);
    controller->setMaterialRoot(nullptr, QString());
}

TEST_F(MaterialsControllerTest, ComboBoxFullThenHandMovedRangeBecomesCustom)
{
    controller->setImportPresets(false);
    controller->setMaterialRoot(root(), "CT");
    vorl::ImageDatasetPtr d = ctDataset();
    controller->datasetChanged(d.get());
    MaterialsComboBox box;
    box.setMaterialsModel(controller->comboBoxModel());
    QSignalSpy low(&box, &MaterialsComboBox::lowValueChangedModality);
    QSignalSpy high(&box, &MaterialsComboBox::highValueChangedModality);
    // A signal spy can record only argument types known to the meta-type system, and it looks them
    // up when it is constructed. The registration therefore has to come before the spy on
    // materialSelected.
    qRegisterMetaType<const Material*>("const Material*");
    QSignalSpy selected(&box, &MaterialsComboBox::materialSelected);
    ASSERT_TRUE(selected.isValid());
    ASSERT_TRUE(box.selectByCrKey("specialMaterial_full"));
    // Choosing the full material sends its range out through both modality signals. This is
    // asserted first because last() must not be called on an empty list.
    ASSERT_FALSE(low.isEmpty());
    EXPECT_DOUBLE_EQ(low.last().at(0).toDouble(), -1024);
    EXPECT_DOUBLE_EQ(high.last().at(0).toDouble(), 3071);
    // The limit moved by hand goes to the custom material, which becomes the current one, while
    // its upper limit stays at 3071.
    box.OnLowValueChangedModality(100);
    EXPECT_EQ(box.currentMaterial(), box.customMaterial());
    EXPECT_DOUBLE_EQ(box.customMaterial()->lowerThreshold(), 100);
    EXPECT_DOUBLE_EQ(box.customMaterial()->upperThreshold(), 3071);
    // A lower limit of 4000 lies above the upper limit of 3071, so the upper one is raised to 4000
    // too and the range does not invert.
    box.OnLowValueChangedModality(4000);
    EXPECT_DOUBLE_EQ(box.customMaterial()->upperThreshold(), 4000);
    // Neither the selection by key nor the moved limits emitted materialSelected, so listeners do
    // not hear of such changes made from code.
    EXPECT_TRUE(selected.isEmpty());
    // With no mask material to show, the box goes back to the full material.
    box.setSelectedMaterialFromMaskMaterial(nullptr);
    EXPECT_EQ(box.currentMaterial()->crKey(), "specialMaterial_full");
    controller->setMaterialRoot(nullptr, QString());
}

TEST_F(MaterialsControllerTest, MaterialsAndGroupsMadeInTheTreeSurviveSaveAndReopen)
{
    controller->setImportPresets(true);
    controller->setMaterialRoot(root(), "CT");
    // The count doubles as a row offset: with 5 presets in rows 0 to 4, the new material lands in
    // row 5 and the group in row 6, which is presets + 1.
    const int presets = controller->caseModel()->rowCount();
    ASSERT_EQ(presets, 5);
    controller->addEmptyMaterial();
    controller->addMaterialGroup(QModelIndex());
    Material* inner =
        materialsmodel::addMaterial(controller->caseModel(), controller->caseModel()->index(presets + 1, 0));
    ASSERT_TRUE(inner);
    inner->setName("Inner");
    inner->setThresholds(5, 6);
    std::string text;
    kernel::XMLStatus status;
    // Written while the controller is still attached, so the text holds the tree as edited,
    // including the nested material.
    ASSERT_TRUE(kernel::KRVXMLWriter::WriteToString(status, text, &record, nullptr));
    controller->setMaterialRoot(nullptr, QString());

    kernel::KRVXMLReader reader("memory");
    // The argument is the document text itself, not a path.
    ASSERT_TRUE(reader.ParseFile(text));
    std::unique_ptr<kernel::MedicalCaseRecord> reopened = reader.GetCaseRecord();
    ASSERT_TRUE(reopened);
    // Switched off before the reopened root is attached, so that the five presets found afterwards
    // can only have come from the document.
    controller->setImportPresets(false);
    controller->setMaterialRoot(kernel::getMaterialRoot(reopened.get()), "CT");
    EXPECT_EQ(materialsmodel::allMaterialNames(controller->caseModel()),
              QStringList({"Bones", "Skin", "Vessels", "Soft Tissue", "Fat", "Material 1", "Inner"}));
    const QModelIndex group = controller->caseModel()->index(presets + 1, 0);
    Material* back = materialsmodel::materialFromIndex(controller->caseModel()->index(0, 0, group));
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->upperThreshold(), 6);
    EXPECT_EQ(materialsmodel::materialFromIndex(controller->caseModel()->index(0, 0))->originPresetIdentifier(),
              "presetMaterial_bone");
    // The reopened record is a local and dies when this test returns, earlier than the fixture's
    // controller. The controller has to let go of its nodes here, or it would be left with items
    // wrapping destroyed ones.
    controller->setMaterialRoot(nullptr, QString());
}

TEST_F(MaterialsControllerTest, AProjectsMaterialsSurviveSavingToAFileAndReopeningIt)
{
    controller->setImportPresets(true);
    controller->setMaterialRoot(root(), "CT");
    const int presets = controller->caseModel()->rowCount();
    ASSERT_EQ(presets, 5);
    controller->addEmptyMaterial();
    Material* liver = materialsmodel::materialFromIndex(controller->caseModel()->index(presets, 0));
    ASSERT_TRUE(liver);
    liver->setName("Liver");
    // The fractional limit here and the negative one below would expose a writer or reader that
    // rounds or loses the sign.
    liver->setThresholds(120.5, 180);
    liver->setColor(QColor(200, 40, 30));
    controller->addMaterialGroup(QModelIndex());
    Material* inner =
        materialsmodel::addMaterial(controller->caseModel(), controller->caseModel()->index(presets + 1, 0));
    ASSERT_TRUE(inner);
    inner->setName("Inner");
    inner->setThresholds(-5, 6);

    // The directory and the file in it are removed when this object goes out of scope, so all
    // reading has to happen within the test.
    QTemporaryDir dir;
    const QString file = dir.filePath("materials.qvnm");
    {
        kernel::XMLStatus status;
        std::string document;
        ASSERT_TRUE(kernel::MedicalCaseRecordWriter::writeDocument(status, document, &record));
        // The stream lives only in this block, so its destructor flushes and closes the file
        // before another process reads it. Binary mode keeps the bytes as the writer produced
        // them.
        std::ofstream out(file.toStdString(), std::ios::binary);
        out << document;
    }
    controller->setMaterialRoot(nullptr, QString());

    // The file itself: each material once, with its range, colour, origin and group.
    const QJsonArray saved = materialsReadWithLxml(file);
    QStringList names;
    QMap<QString, QJsonObject> byName;
    for (const QJsonValue& m : saved) {
        names << m.toObject().value("name").toString();
        // The map keeps one object per name, so a material written twice would go unnoticed here.
        // The list of names keeps repeats and reveals them in the comparison below.
        byName.insert(names.last(), m.toObject());
    }
    const QStringList expectedNames{"Bones", "Skin", "Vessels", "Soft Tissue", "Fat", "Liver", "Inner"};
    // Both lists are sorted because the order within the XML is not at issue here. The order is
    // checked after reopening, against the unsorted list.
    QStringList sortedExpected = expectedNames;
    sortedExpected.sort();
    names.sort();
    EXPECT_EQ(names, sortedExpected);
    const QJsonObject bones = byName.value("Bones"), savedLiver = byName.value("Liver"), savedInner = byName.value("Inner");
    EXPECT_EQ(bones.value("origin").toString(), "presetMaterial_bone");
    EXPECT_EQ(bones.value("depth").toInt(), 1);
    EXPECT_DOUBLE_EQ(savedLiver.value("min").toString().toDouble(), 120.5);
    EXPECT_DOUBLE_EQ(savedLiver.value("max").toString().toDouble(), 180);
    // Only the first component is compared, which leaves the separator and the remaining
    // components open.
    EXPECT_TRUE(savedLiver.value("color").toString().startsWith("200")) << savedLiver.value("color").toString().toStdString();
    EXPECT_EQ(savedLiver.value("depth").toInt(), 1);
    EXPECT_DOUBLE_EQ(savedInner.value("min").toString().toDouble(), -5);
    EXPECT_DOUBLE_EQ(savedInner.value("max").toString().toDouble(), 6);
    EXPECT_EQ(savedInner.value("depth").toInt(), 2) << "the inner material is written inside its group";

    // Reopened through the project module, the tree shows the same materials.
    kernel::MedicalCaseRecordModule reopened;
    // Filled by the error signal while the project is being opened, so that a failed assertion
    // prints the module's own message.
    QString openError;
    QObject::connect(&reopened, &kernel::MedicalCaseRecordModule::errorOccured,
                     [&](const QString& message, const QString& details) { openError = message + " " + details; });
    ASSERT_TRUE(reopened.openCaseRecord(file)) << openError.toStdString();
    controller->setImportPresets(false);
    controller->setMaterialRoot(kernel::getMaterialRoot(reopened.caseRecord()), "CT");
    QAbstractItemModel* tree = controller->caseModel();
    EXPECT_EQ(materialsmodel::allMaterialNames(tree), expectedNames);
    // Five presets, Liver and the group make 7 rows at the top level; Inner is counted under the
    // group.
    ASSERT_EQ(tree->rowCount(), presets + 2);
    Material* liverBack = materialsmodel::materialFromIndex(tree->index(presets, 0));
    ASSERT_TRUE(liverBack);
    EXPECT_EQ(liverBack->name(), "Liver");
    EXPECT_DOUBLE_EQ(liverBack->lowerThreshold(), 120.5);
    EXPECT_DOUBLE_EQ(liverBack->upperThreshold(), 180);
    EXPECT_EQ(liverBack->color(), QColor(200, 40, 30));
    const QModelIndex group = tree->index(presets + 1, 0);
    EXPECT_FALSE(materialsmodel::materialFromIndex(group)) << "the group comes back as a group";
    ASSERT_EQ(tree->rowCount(group), 1);
    Material* innerBack = materialsmodel::materialFromIndex(tree->index(0, 0, group));
    ASSERT_TRUE(innerBack);
    EXPECT_EQ(innerBack->name(), "Inner");
    EXPECT_DOUBLE_EQ(innerBack->lowerThreshold(), -5);
    EXPECT_EQ(materialsmodel::materialFromIndex(tree->index(0, 0))->originPresetIdentifier(), "presetMaterial_bone");
    // The module holding the reopened record is a local too, so the controller is detached before
    // it is destroyed.
    controller->setMaterialRoot(nullptr, QString());
}

TEST_F(MaterialsControllerTest, BadPresetsAndBadDatasetsGiveAFiniteComposedFunction)
{
    // A user preset with unsorted, duplicate and NaN points, filed under a
    // modality nobody knows.
    const double nan = std::nan("");
    QSettings s;
    s.setValue("materials_collection/categories", QStringList({"ZZ"}));
    s.setValue("materials_collection/ZZ/material_keys", QStringList({"odd"}));
    s.setValue("/custom_materials/odd/name", "Odd");
    // NaN compares false with every number, so plain sorting or clamping does not get rid of it.
    // It appears here as a lower limit and in the points below once as a position and once as an
    // opacity.
    s.setValue("/custom_materials/odd/range", QPointF(nan, 50));
    s.setValue("/custom_materials/odd/control_points_opacity",
               QVariantList{QPointF(40, 1), QPointF(10, 0.5), QPointF(10, 0.7), QPointF(nan, 1), QPointF(30, nan)});
    s.sync();
    // The fixture's controller was built before these settings existed, so a new one is needed to
    // load them. The move then destroys the old one. The import switch is left alone, and the
    // single row expected below shows that presets are imported by default.
    auto fresh = std::make_unique<MaterialsController>(&view, buttons);
    controller = std::move(fresh);
    VolumeTransferFunction* composed = nullptr;
    QObject::connect(controller.get(), &MaterialsController::transferFunctionChanged,
                     [&composed](VolumeTransferFunction* f) { composed = f; });
    controller->setMaterialRoot(root(), "ZZ");
    ASSERT_EQ(controller->caseModel()->rowCount(), 1);
    // Checked so that its malformed points cannot be passed over merely because the material is
    // hidden.
    materialsmodel::materialFromIndex(controller->caseModel()->index(0, 0))->check();

    // A float volume with NaN and infinite voxels, and one constant volume.
    auto f = vorl::test::volume<float>(4, 4, 4);
    vorl::ImageDatasetPtr noisy(f);
    f->blocks[0].voxels[0] = float(nan);
    f->blocks[0].voxels[1] = std::numeric_limits<float>::infinity();
    f->blocks[0].voxels[2] = 20;
    vorl::ImageDatasetPtr constant(vorl::test::volume<std::int16_t>(3, 3, 3));
    for (const vorl::ImageDatasetPtr& d : {noisy, constant}) {
        // Reset for each dataset, so that the pointer left by the first one cannot pass for an
        // emission caused by the second.
        composed = nullptr;
        controller->datasetChanged(d.get());
        ASSERT_TRUE(composed);
        vtkPiecewiseFunction* opacity = composed->scalarOpacity();
        for (int i = 0; i < opacity->GetSize(); ++i) {
            // VTK fills in four numbers per node: position, value, midpoint and sharpness. The
            // first two are the ones tested for being finite.
            double node[4];
            opacity->GetNodeValue(i, node);
            EXPECT_TRUE(std::isfinite(node[0]) && std::isfinite(node[1])) << i;
        }
    }
    controller->setMaterialRoot(nullptr, QString());
}

TEST_F(MaterialsControllerTest, LibraryCopiesGetUniqueNamesAndRememberTheirPreset)
{
    controller->setImportPresets(true);
    controller->setMaterialRoot(root(), "CT");
    controller->setCaseRecord(&record);
    QAbstractItemModel* ct = controller->collection()->categoryModels().value("CT");
    // The import has already put a Bones into the tree, so the copy needs another name. It is
    // appended after the five presets, as row 5.
    controller->copyMaterialFromLibrary(ct->index(0, 0));
    ASSERT_EQ(controller->caseModel()->rowCount(), 6);
    Material* copy = materialsmodel::materialFromIndex(controller->caseModel()->index(5, 0));
    EXPECT_NE(copy->name(), "Bones");
    EXPECT_TRUE(copy->name().startsWith("Bones")) << copy->name().toStdString();
    // The origin is kept as a key, so the renamed copy can still be traced to its preset.
    EXPECT_EQ(copy->originPresetIdentifier(), "presetMaterial_bone");
    // Detached for the call at the end, which has no expectation of its own: it passes if it
    // returns without a case to work on.
    controller->setCaseRecord(nullptr);
    controller->setMaterialRoot(nullptr, QString());
    // Without a case no modality preset can be made.
    controller->createModalityPresetMaterial(QModelIndex());
}

TEST_F(MaterialsControllerTest, DelegatesEditMaterialsButNotGroups)
{
    controller->setImportPresets(false);
    controller->setMaterialRoot(root(), "CT");
    controller->addEmptyMaterial();
    controller->addMaterialGroup(QModelIndex());
    MaterialItemsModel* m = controller->caseModel();
    QStyleOptionViewItem option;
    // The opacity follows from where the click falls across the 48 pixel wide cell. At x = 40 the
    // fraction is 40 / 48 = 0.83, which gives 1.0; at x = 10 it is 0.21, which gives 0.33.
    option.rect = QRect(0, 0, 48, 16);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(40, 8), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    GeneralOpacityDelegate opacity;
    ASSERT_TRUE(opacity.editorEvent(&release, m, option, m->index(0, 3)));
    EXPECT_DOUBLE_EQ(materialsmodel::materialFromIndex(m->index(0, 0))->opacity(), 1.0);
    QMouseEvent left(QEvent::MouseButtonRelease, QPointF(10, 8), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    opacity.editorEvent(&left, m, option, m->index(0, 3));
    EXPECT_NEAR(materialsmodel::materialFromIndex(m->index(0, 0))->opacity(), 0.33, 1e-6);
    GeneralColorDelegate color;
    int dialogs = 0;
    // Returns a fixed colour in place of a dialog and counts the calls, so the group case can show
    // that the user is not even asked.
    color.chooseColor = [&dialogs](const QColor&) {
        ++dialogs;
        return QColor(1, 2, 3);
    };
    EXPECT_FALSE(color.editorEvent(&release, m, option, m->index(1, 2))) << "a group has no colour";
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(color.editorEvent(&release, m, option, m->index(0, 2)));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(materialsmodel::materialFromIndex(m->index(0, 0))->color(), QColor(1, 2, 3));
    controller->setMaterialRoot(nullptr, QString());
}

TEST(OpacityIndicator, LevelsAndClicks)
{
    EXPECT_EQ(OpacityIndicator(0.5f).level(), 1);
    // 0.6605 is below two thirds and yet counts as level 2, so the boundary to level 1 lies
    // somewhere between 0.5 and this value.
    EXPECT_EQ(OpacityIndicator(0.6605f).level(), 2);
    EXPECT_EQ(OpacityIndicator(0.1f).level(), 0);
    // Takes the click's fraction of the width and returns an opacity, unlike level(), which
    // returns an index. These are the two click positions of the delegate test.
    EXPECT_FLOAT_EQ(OpacityIndicator::levelValue(40.0 / 48.0), 1.0f);
    EXPECT_FLOAT_EQ(OpacityIndicator::levelValue(10.0 / 48.0), 0.33f);
}

}  // namespace
