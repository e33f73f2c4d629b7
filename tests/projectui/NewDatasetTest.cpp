/*
 * Drives the new-dataset dialog and the creator that derives its geometry from masks and meshes,
 * checking widget state, settings and the resulting voxels. Dialog tests set child widgets found
 * by object name, then read validity, status text or the accepted dataset. Creator tests write
 * import settings first, derive an embedding from resources, and either apply the default size
 * directly or let a queued answer operate the modal dialog. Settings are shared by the whole
 * process, so tests that depend on them clear or replace them before calling the creator. Expected
 * mesh sizes rest on an extent of box length plus one.
 */
#include "ProjectUiTestEnvironment.h"

#include "dataset/ImageDataset.h"
#include "dataset/TImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "projectui/NewDatasetCreator.h"
#include "projectui/NewDatasetDialog.h"
#include "projectui/NewDatasetFill.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "support/ModalAnswer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using projectuitest::RecordedBoxes;

namespace {

// Looks the field up by object name. findChild gives null for an unknown name and callers
// dereference the result directly, so these names have to stay in step with the dialog.
QLineEdit* edit(QWidget* w, const QString& name)
{
    return w->findChild<QLineEdit*>(name);
}
// Axis runs from 0 to 2, giving the object names dimension0, dimension1 and dimension2.
QSpinBox* count(QWidget* w, int axis)
{
    return w->findChild<QSpinBox*>(QString("dimension%1").arg(axis));
}
// The name has to equal the item text, including case. findText returns -1 otherwise, and setting
// that index would leave the combo box with no selection.
void chooseType(QWidget* w, const QString& name)
{
    QComboBox* type = w->findChild<QComboBox*>("typeCombo");
    type->setCurrentIndex(type->findText(name));
}
// Goes through the real button, so nothing happens while Ok is disabled; calling accept() on the
// dialog would bypass that state.
void clickOk(QWidget* w)
{
    w->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
}
// Compares the complete style sheet text, so a field counts as red only while it carries exactly
// the dialog's invalid style and nothing more.
bool isRed(const QLineEdit* e)
{
    return e->styleSheet() == krv::NewDatasetDialog::invalidStyle;
}

// A mesh of two points spanning the box.
KRV_ResourceMesh* boxMesh(double x0, double x1, double y0, double y1, double z0, double z1)
{
    // Two opposite corners are enough because bounds come from the points; no cells are added. The
    // caller owns the returned resource, and the tests put it straight into a unique_ptr.
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(x0, y0, z0);
    points->InsertNextPoint(x1, y1, z1);
    vtkNew<vtkPolyData> poly;
    poly->SetPoints(points);
    return new KRV_ResourceMesh("box.vtp", poly);
}

// Builds a cube of n voxels per axis with the given origin and spacing. Only the geometry is set
// up here, no voxel is written. The caller owns the returned resource.
KRV_ResourceMask* mask(std::size_t n, double ox, double oy, double oz, double sx, double sy, double sz)
{
    const std::size_t dims[3] = {n, n, n};
    vorl::ImageDatasetPtr d = ImageDatasetOps::createHeldDataset(vorl::TYPE_BOOL, dims);
    d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(sx, sy, sz, 1));
    d->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(ox, oy, oz, 0));
    return new KRV_ResourceMask("mask.mhd", d.get());
}

// Starts from empty settings, writes the given keys, and clears everything again when it goes out
// of scope. It has to be a named variable that outlives the calls reading the settings, since a
// temporary would wipe them at the end of its own statement.
struct Settings {
    explicit Settings(std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        projectuitest::clearSettings();
        QSettings s;
        for (const auto& [key, value] : values)
            s.setValue(QLatin1String(key), value);
    }
    ~Settings() { projectuitest::clearSettings(); }
};

}  // namespace

TEST(NewDatasetDialog, FieldsAreRedAndOkDisabledExactlyWhileInvalid)
{
    krv::NewDatasetDialog dialog;
    EXPECT_EQ(dialog.title(), "Create Dataset");
    EXPECT_EQ(dialog.name(), "Dataset 1");
    EXPECT_EQ(dialog.findChild<QComboBox*>("typeCombo")->currentText(), "int8");
    EXPECT_EQ(dialog.findChild<QComboBox*>("typeCombo")->count(), 7);
    EXPECT_EQ(count(&dialog, 0)->maximum(), 2147483647);
    EXPECT_TRUE(dialog.isOkEnabled());
    // Each row breaks or keeps one rule: the value has to fit the chosen type, a spacing has to be
    // a number above zero however small, and a name may be a blank but not empty.
    struct Case {
        const char* type;
        const char* field;
        QString text;
        bool valid;
    } cases[] = {
        {"uint8", "valueEdit", "255", true},     {"uint8", "valueEdit", "256", false},
        {"uint8", "valueEdit", "-1", false},     {"int8", "valueEdit", "-128", true},
        {"int8", "valueEdit", "-129", false},    {"float", "valueEdit", "1e30", true},
        {"float", "valueEdit", "abc", false},    {"int16", "spacing0", "0", false},
        {"int16", "spacing1", "-2", false},      {"int16", "spacing2", "x", false},
        {"int16", "spacing0", "1e-300", true},   {"int16", "spacing1", "0.25", true},
        {"int16", "nameEdit", "", false},        {"int16", "nameEdit", " ", true},
        {"int16", "nameEdit", QString(10000, 'n'), true},
    };
    for (const Case& c : cases) {
        // The type is chosen before the text is entered, because the same value can be valid for
        // one type and not for another: -1 fails for uint8, while -128 passes for int8.
        chooseType(&dialog, c.type);
        QLineEdit* field = edit(&dialog, c.field);
        const QString old = field->text();
        field->setText(c.text);
        EXPECT_EQ(isRed(field), !c.valid) << c.type << " " << c.field << " " << c.text.left(20).toStdString();
        EXPECT_EQ(dialog.isOkEnabled(), c.valid) << c.type << " " << c.field << " " << c.text.left(20).toStdString();
        // Puts the earlier text back so the next row starts with every field valid. A leftover bad
        // field would keep Ok disabled and spoil the expectation for later valid rows.
        field->setText(old);
    }
}

TEST(NewDatasetDialog, StatusLineGivesTheByteCountInIecUnits)
{
    krv::NewDatasetDialog dialog;
    chooseType(&dialog, "uint8");
    // The default of 256 voxels per axis gives 256 * 256 * 256 = 16777216 bytes at one byte each,
    // which is 16 MiB. Float takes four bytes, hence 64 MiB, and cutting the last axis to 4 leaves
    // 256 * 256 * 4 * 4 bytes, or 1 MiB.
    EXPECT_EQ(dialog.statusText(), "Dataset size: 16.00 MiB");
    chooseType(&dialog, "float");
    EXPECT_EQ(dialog.statusText(), "Dataset size: 64.00 MiB");
    count(&dialog, 2)->setValue(4);
    EXPECT_EQ(dialog.statusText(), "Dataset size: 1.00 MiB");
    for (int a = 0; a < 3; ++a)
        count(&dialog, a)->setValue(2147483647);
    // The true size is about 4e28 bytes, while 64 bits end near 1.8e19. A wrapped product could
    // look like a small, acceptable size.
    EXPECT_EQ(dialog.statusText(), "Dataset size: too large") << "no wrap-around past 64 bits";
}

TEST(NewDatasetDialog, RefusesVolumesBeyondSixtyFourBitsOrFreeMemoryBeforeAllocating)
{
    RecordedBoxes boxes;
    // Replaces the memory query with a fixed 1 MiB so the outcome does not depend on the machine.
    // The query is static and outlives each dialog, so the stub is taken away again after the
    // loop. For comparison, 256 cubed as float needs 64 MiB.
    krv::NewDatasetDialog::setAvailableMemoryQuery([]() -> unsigned long long { return 1ull << 20; });
    struct Case {
        const char* what;
        int n;
    } cases[] = {{"2147483647 cubed", 2147483647}, {"16 MiB with 1 MiB free", 256}};
    for (const Case& c : cases) {
        krv::NewDatasetDialog dialog;
        chooseType(&dialog, "float");
        for (int a = 0; a < 3; ++a)
            count(&dialog, a)->setValue(c.n);
        // Empties the record just before accepting, so the count of one below belongs to this call
        // alone.
        boxes.requests.clear();
        // Calls accept() directly, so the refusal is tested in the dialog's own acceptance path
        // and not through the state of the Ok button.
        dialog.accept();
        EXPECT_EQ(dialog.dataset(), nullptr) << c.what;
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.what;
        ASSERT_EQ(boxes.requests.size(), 1) << c.what;
        EXPECT_EQ(boxes.requests[0].iconType, "Warning");
    }
    krv::NewDatasetDialog::setAvailableMemoryQuery(nullptr);
    // The product is 2^3 * 2^40 * 2^20 * 2^10 = 2^73. With zero bytes free the memory limit is
    // broken too, so this also fixes the precedence: overflow is reported first.
    EXPECT_EQ(krv::newdataset::checkSize(8, 1ull << 40, 1ull << 20, 1ull << 10, 0),
              krv::newdataset::SizeCheck::Overflows);
    // Four bytes times 512 cubed is exactly 2^29. One byte less of free memory is refused, and
    // exactly that amount fits, so the limit is inclusive.
    EXPECT_EQ(krv::newdataset::checkSize(4, 512, 512, 512, (1ull << 29) - 1),
              krv::newdataset::SizeCheck::ExceedsMemory);
    EXPECT_EQ(krv::newdataset::checkSize(4, 512, 512, 512, 1ull << 29), krv::newdataset::SizeCheck::Fits);
}

TEST(NewDatasetDialog, AcceptFillsEveryVoxelAndKeepsTheSpacing)
{
    krv::NewDatasetDialog dialog;
    // The type has to be set first: -300 lies outside int8, the type a new dialog starts with.
    chooseType(&dialog, "int16");
    edit(&dialog, "valueEdit")->setText("-300");
    const int dims[3] = {5, 4, 3};
    const char* sizes[3] = {"0.5", "1.25", "3"};
    for (int a = 0; a < 3; ++a) {
        count(&dialog, a)->setValue(dims[a]);
        edit(&dialog, QString("spacing%1").arg(a))->setText(sizes[a]);
    }
    dialog.accept();
    ASSERT_TRUE(dialog.dataset());
    // The cast is unchecked and right only for an int16 volume of three dimensions; the type_id
    // comparison that follows confirms the voxel type it relies on.
    const auto* d = static_cast<const vorl::TImageDataset<short, 3>*>(dialog.dataset());
    EXPECT_EQ(d->type_id(), vorl::TYPE_INT16);
    const auto& voxels = d->blocks.at(0).voxels;
    // 5 * 4 * 3 = 60 voxels, all held in the first block. Comparing the size as well as the count
    // of matches shows that no voxel was left unfilled.
    ASSERT_EQ(voxels.size(), 60u);
    EXPECT_EQ(std::count(voxels.begin(), voxels.end(), short(-300)), 60);
    EXPECT_DOUBLE_EQ(d->worldEmbedding.getVoxelSpacing()[1], 1.25);
    EXPECT_DOUBLE_EQ(d->worldEmbedding.getDatasetOrigin()[0], 0.0);
}

TEST(NewDatasetDialog, CoupledCountsAndSizesShareTheExtentOfEachAxis)
{
    krv::NewDatasetDialog dialog;
    for (int a = 0; a < 3; ++a)
        count(&dialog, a)->setValue(50);
    // Counts are set to 50 before the coupling starts, so the sizes are still 1 and each axis has
    // an extent of 50. From here on, editing a count or a size recomputes its partner on the same
    // axis.
    dialog.enableGeometryEditing();
    count(&dialog, 0)->setValue(100);
    EXPECT_EQ(edit(&dialog, "spacing0")->text(), "0.500000000000");
    EXPECT_EQ(edit(&dialog, "spacing1")->text(), "1.000000000000");
    // The coupling works in both directions: an extent of 50 divided by a size of 2 gives 25
    // voxels, and the other axes keep their counts.
    edit(&dialog, "spacing2")->setText("2");
    EXPECT_EQ(count(&dialog, 2)->value(), 25);
    EXPECT_EQ(count(&dialog, 0)->value(), 100);
    // No count can be derived from a size of zero, so the partner keeps its last value and only
    // the field's own validity changes.
    edit(&dialog, "spacing1")->setText("0");
    EXPECT_EQ(count(&dialog, 1)->value(), 50) << "a size of 0 leaves the count";
    EXPECT_TRUE(isRed(edit(&dialog, "spacing1")));

    // With sizes that are not 1 the extent, not the count, is the reference.
    krv::NewDatasetDialog mesh;
    vorl::DatasetWorldEmbedding e;
    e.setVoxelSpacing(vorl::WorldCoordinates(2.02, 1.02, 0.42, 1));
    // The preset locks the fields until geometry editing is enabled. The extent on the first axis
    // is 2.02 * 50 = 101, so 100 voxels give 1.01; using the count alone as reference would give
    // 0.5.
    mesh.presetGeometry(e, 50, 50, 50, 0.0);
    EXPECT_FALSE(count(&mesh, 0)->isEnabled());
    mesh.enableGeometryEditing();
    EXPECT_TRUE(count(&mesh, 0)->isEnabled());
    count(&mesh, 0)->setValue(100);
    EXPECT_EQ(edit(&mesh, "spacing0")->text(), "1.010000000000");
}

TEST(NewDatasetCreator, ImportSettingsAreClampedAsDocumented)
{
    // Size type 0 reads the sizes as voxel counts and 1 as spacings. Counts end up at 3 or 1000
    // when out of range, spacings at 0.000001 or 100. Type and size type names are matched with
    // their exact case, and an unknown one falls back to index 0.
    struct Case {
        const char* what;
        std::initializer_list<std::pair<const char*, QVariant>> settings;
        int datatype, sizeType;
        double size0;
    } cases[] = {
        {"defaults", {}, 0, 0, 50.0},
        {"float by name", {{"import/default_datatype", "float"}}, 8, 0, 50.0},
        {"other case is unknown", {{"import/default_datatype", "Float"}}, 0, 0, 50.0},
        {"empty type", {{"import/default_datatype", ""}}, 0, 0, 50.0},
        {"count too large", {{"import/default_size_voxel_x", "5000"}}, 0, 0, 1000.0},
        {"count garbage", {{"import/default_size_voxel_x", "abc"}}, 0, 0, 3.0},
        {"spacing nan", {{"import/default_size_type", "Spacing"}, {"import/default_size_spacing_x", "nan"}}, 0, 1,
         100.0},
        {"spacing negative", {{"import/default_size_type", "Spacing"}, {"import/default_size_spacing_x", "-5"}}, 0,
         1, 0.000001},
        {"spacing empty", {{"import/default_size_type", "Spacing"}, {"import/default_size_spacing_x", ""}}, 0, 1,
         0.000001},
        {"lower-case size type", {{"import/default_size_type", "spacing"}}, 0, 0, 50.0},
    };
    for (const Case& c : cases) {
        // Lives for one iteration, so keys of one row cannot leak into the next.
        Settings settings(c.settings);
        const StructureImportDefaults d = NewDatasetCreator::readStructureImportDefaults();
        EXPECT_EQ(d.datatypeIndex, c.datatype) << c.what;
        EXPECT_EQ(d.sizeType, c.sizeType) << c.what;
        EXPECT_DOUBLE_EQ(d.sizes[0], c.size0) << c.what;
    }
    // Whatever a huge text reads as, the result stays inside the range.
    for (const char* text : {"1e999", "-1e999", "inf"}) {
        Settings settings({{"import/mesh_scale_factor", text}});
        const double v = NewDatasetCreator::readClampedDoubleSetting("import/mesh_scale_factor", 1.0, 0.0, 1e6);
        // Both comparisons are false for NaN, so this also rejects a result that is not a number.
        EXPECT_TRUE(v >= 0.0 && v <= 1e6) << text;
    }
}

TEST(NewDatasetCreator, MeshOnlyGeometryFollowsTheImportDefaults)
{
    std::unique_ptr<KRV_ResourceMesh> mesh(boxMesh(0, 100, 0, 50, 0, 20));
    const QList<KRV_Resource*> list{mesh.get()};
    // Box lengths of 100, 50 and 20 give extents of 101, 51 and 21. Fifty voxels then measure 101
    // / 50 = 2.02 on the first axis, and a spacing of 1 needs 101 voxels. In the cubic row every
    // axis takes the largest spacing, 2, and the largest count: 101 / 2 = 50.5 becomes 51.
    struct Case {
        const char* what;
        std::initializer_list<std::pair<const char*, QVariant>> settings;
        int counts[3];
        double sizes[3];
    } cases[] = {
        {"count 50", {}, {50, 50, 50}, {2.02, 1.02, 0.42}},
        {"spacing 1", {{"import/default_size_type", "Spacing"}}, {101, 51, 21}, {1, 1, 1}},
        {"spacing cubic",
         {{"import/default_size_type", "Spacing"},
          {"import/default_size_spacing_x", 0.5},
          {"import/default_size_spacing_z", 2.0},
          {"import/mesh_cubic_dataset", true}},
         {51, 51, 51},
         {2, 2, 2}},
    };
    for (const Case& c : cases) {
        Settings settings(c.settings);
        StructureEmbedding e;
        // Deriving comes first because it fills in the extent that applyDefaultDatasetSize then
        // divides into counts and sizes.
        ASSERT_TRUE(NewDatasetCreator::deriveStructureEmbedding(list, e)) << c.what;
        EXPECT_FALSE(e.fromMask);
        EXPECT_TRUE(e.hasMesh);
        NewDatasetCreator::applyDefaultDatasetSize(NewDatasetCreator::readStructureImportDefaults(), e);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(e.dimensions[a], c.counts[a]) << c.what << " axis " << a;
            EXPECT_NEAR(e.embedding.getVoxelSpacing()[a], c.sizes[a], 1e-12) << c.what << " axis " << a;
        }
    }
    // Narrow and huge meshes stay within 3 ... 1000 voxels.
    std::unique_ptr<KRV_ResourceMesh> thin(boxMesh(0, 1.2, 0, 5000, 0, 10));
    // At the default spacing of 1 the extents are 2.2 and 5001, so the first count is raised to 3
    // and the second is cut to 1000.
    Settings spacing({{"import/default_size_type", "Spacing"}});
    StructureEmbedding e;
    ASSERT_TRUE(NewDatasetCreator::deriveStructureEmbedding({thin.get()}, e));
    NewDatasetCreator::applyDefaultDatasetSize(NewDatasetCreator::readStructureImportDefaults(), e);
    EXPECT_EQ(e.dimensions[0], 3);
    EXPECT_EQ(e.dimensions[1], 1000);
}

TEST(NewDatasetCreator, EditedMeshGeometryIsKeptOnAcceptance)
{
    // Without stored settings the import defaults apply, which is where the 50 voxels and the 2.02
    // spacing expected in the dialog come from.
    projectuitest::clearSettings();
    std::unique_ptr<KRV_ResourceMesh> mesh(boxMesh(0, 100, 0, 50, 0, 20));
    NewDatasetCreator creator(nullptr);
    NewDatasetResult result;
    {
        vorl::test::ModalAnswer answers;
        // The answer has to be queued before the creator is called, because that call does not
        // return until the modal dialog is closed.
        answers.then([](QWidget* modal) {
            EXPECT_EQ(edit(modal, "spacing0")->text(), "2.020000000000");
            EXPECT_TRUE(count(modal, 0)->isEnabled()) << "meshes alone leave the geometry editable";
            // Changing the count lets the coupling compute 101 / 100 = 1.01 for the first axis.
            // The second axis is not touched and has to keep its 51 / 50 = 1.02 in the result.
            count(modal, 0)->setValue(100);
            edit(modal, "nameEdit")->setText("Meshes");
            clickOk(modal);
        });
        result = creator.createDatasetForStructures({mesh.get()});
    }
    ASSERT_TRUE(result.dataset);
    EXPECT_EQ(result.name, "Meshes");
    EXPECT_EQ(result.dataset->dimensions()[0], 100u);
    EXPECT_NEAR(result.dataset->worldEmbedding.getVoxelSpacing()[0], 1.01, 1e-12)
        << "100 voxels cover the 101 mm of the mesh";
    EXPECT_NEAR(result.dataset->worldEmbedding.getVoxelSpacing()[1], 1.02, 1e-12);
}

TEST(NewDatasetCreator, MasksLockTheGeometryAndPlaceTheDatasetAtTheLowestOrigin)
{
    projectuitest::clearSettings();
    std::unique_ptr<KRV_ResourceMask> a(mask(10, 10, 10, 10, 0.5, 0.5, 1.0));
    std::unique_ptr<KRV_ResourceMask> b(mask(10, 5, 12, 10, 0.5, 0.5, 1.0));
    NewDatasetCreator creator(nullptr);
    NewDatasetResult result;
    {
        vorl::test::ModalAnswer answers;
        answers.then([](QWidget* modal) {
            // A mask brings its own voxel grid, so counts and sizes are shown but cannot be
            // edited.
            EXPECT_FALSE(count(modal, 0)->isEnabled());
            EXPECT_FALSE(edit(modal, "spacing0")->isEnabled());
            EXPECT_EQ(edit(modal, "spacing0")->text(), "0.500000000000");
            clickOk(modal);
        });
        result = creator.createDatasetForStructures({a.get(), b.get()});
    }
    ASSERT_TRUE(result.dataset);
    const vorl::DatasetWorldEmbedding& e = result.dataset->worldEmbedding;
    // The minimum is taken per axis: x comes from the second mask and y from the first, so the
    // corner (5, 10, 10) is the origin of neither.
    EXPECT_DOUBLE_EQ(e.getDatasetOrigin()[0], 5.0);
    EXPECT_DOUBLE_EQ(e.getDatasetOrigin()[1], 10.0);
    EXPECT_DOUBLE_EQ(e.getDatasetOrigin()[2], 10.0);
    EXPECT_DOUBLE_EQ(e.getVoxelSpacing()[0], 0.5);
    // Both masks fit: x from 5 to 10 + 10 * 0.5, y from 10 to 12 + 10 * 0.5.
    EXPECT_EQ(result.dataset->dimensions()[0], 20u);
    EXPECT_EQ(result.dataset->dimensions()[1], 14u);
    EXPECT_EQ(result.dataset->dimensions()[2], 10u);
}

TEST(NewDatasetCreator, ListsWithNothingThatCountsGiveANullResultWithoutADialog)
{
    projectuitest::clearSettings();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each resource fails in its own way: no dataset at all, coordinates that are not numbers, no
    // points, and an extent far too large to count in voxels.
    std::unique_ptr<KRV_ResourceMask> emptyMask(new KRV_ResourceMask("empty.mhd", nullptr));
    std::unique_ptr<KRV_ResourceMesh> nanMesh(boxMesh(nan, nan, nan, nan, nan, nan));
    std::unique_ptr<KRV_ResourceMesh> noPoints(new KRV_ResourceMesh("none.vtp", vtkNew<vtkPolyData>().GetPointer()));
    std::unique_ptr<KRV_ResourceMesh> far(boxMesh(0, 1e300, 0, 1, 0, 1));
    NewDatasetCreator creator(nullptr);
    const QList<QList<KRV_Resource*>> lists{
        {}, {emptyMask.get()}, {nanMesh.get()}, {noPoints.get()}, {emptyMask.get(), nanMesh.get()}, {far.get()}};
    for (const auto& list : lists) {
        // Both entry points have to refuse the same lists. No modal answer is queued, as neither
        // call is expected to get as far as a dialog.
        EXPECT_FALSE(creator.createDatasetForStructures(list).dataset);
        EXPECT_FALSE(creator.createDefaultDatasetForStructures(list).dataset);
    }
    // The scale multiplies the length of 1e4 by 1e6, so a mesh of ordinary size becomes too large
    // only through this setting.
    Settings scale({{"import/mesh_scale_factor", 1000000.0}});
    std::unique_ptr<KRV_ResourceMesh> big(boxMesh(0, 1e4, 0, 1, 0, 1));
    StructureEmbedding e;
    EXPECT_FALSE(NewDatasetCreator::deriveStructureEmbedding({big.get()}, e)) << "1e10 voxels cannot be addressed";
}

TEST(NewDatasetCreator, DefaultDatasetUsesTheSettingsTypeAndIsNamedDataset)
{
    Settings settings({{"import/default_datatype", "uint16_t"}, {"import/default_size_voxel_x", 10},
                       {"import/default_size_voxel_y", 10}, {"import/default_size_voxel_z", 10}});
    std::unique_ptr<KRV_ResourceMesh> mesh(boxMesh(0, 100, 0, 50, 0, 20));
    NewDatasetCreator creator(nullptr);
    const NewDatasetResult result = creator.createDefaultDatasetForStructures({mesh.get()});
    ASSERT_TRUE(result.dataset);
    EXPECT_EQ(result.name, "Dataset");
    EXPECT_EQ(result.dataset->type_id(), vorl::TYPE_UINT16);
    EXPECT_EQ(result.dataset->dimensions()[2], 10u);
    // The type is unsigned, so a maximum of zero means that every voxel is zero.
    EXPECT_EQ(result.dataset->getMaxValue(), 0.0);
    // The extent of 100 + 1 spread over 10 voxels gives 10.1.
    EXPECT_NEAR(result.dataset->worldEmbedding.getVoxelSpacing()[0], 10.1, 1e-12);
}

TEST(NewDatasetDialog, PictureWithAnInvalidSizeShowsTheFieldRed)
{
    krv::NewDatasetDialog dialog;
    edit(&dialog, "spacing1")->setText("0");
    dialog.show();
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    projectuitest::saveScreenshot(dialog.grab(), "create_dataset_invalid_size");
    QLineEdit* field = edit(&dialog, "spacing1");
    const QImage picture = field->grab().toImage();
    // Samples three pixels from the right edge at half height, clear of the short text, so the
    // pixel shows the background. This proves the style is really painted, where the other tests
    // compare only the style sheet string.
    const QColor middle = picture.pixelColor(picture.width() - 3, picture.height() / 2);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
    EXPECT_LT(middle.blue(), 60);
    EXPECT_FALSE(dialog.isOkEnabled());
}
