/*
 * Checks how the mesh properties dialog turns stored appearance values into widgets and back. Each
 * test prepares the record, opens the dialog with show(), edits through its widgets and compares
 * the result of applyProperties with what the record then holds. The cases centre on what must not
 * be written: incomplete texture settings, a scale nobody moved and names that are blank or taken.
 */
#include "MeshDialogFixture.h"

#include "datasetsui/MeshPropertiesDialog.h"

#include "datasetsui/MeshSurfaceModes.h"
#include "pictures/TextureImageDatabase.h"

#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "resources/KRV_ResourceManager.h"
#include "tasks/KRV_TaskManager.h"
#include "trees/TreeWidgetAttribute.h"
#include "trees/TreeWidgetItem.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/SurfaceColorModes.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using meshdialogtest::MeshDialogTest;

namespace {

using D = KRVStandardStructurePropertiesDialog;

// An opaque picture whose colours vary with the position, so swapped or shifted pixels would show.
// At the 16 x 8 used below nothing wraps: red reaches 15 * 9 = 135 and green 7 * 5 = 35.
QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 9 & 255, y * 5 & 255, (x + y) & 255, 255));
    return image;
}

}  // namespace

// The general page's rows of the base dialog are labelled, as the mask
// dialog's are.
TEST_F(MeshDialogTest, TheGeneralRowsAreLabelled)
{
    show();
    for (const char* name : {"labelVisibility", "labelColor", "labelTransparency", "descriptionLanguageLabel"}) {
        const QLabel* label = dialog.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_FALSE(label->text().isEmpty()) << name;
    }
}

// A mode that needs a picture cannot be applied without one. Both refusals are checked with the
// stored method afterwards, which must be the same as before.
TEST_F(MeshDialogTest, StoredModesOpenAsViewportModesAndMissingPicturesRefuseOk)
{
    kernel::getTextureMethod(mesh)->setValue(2);
    show();
    EXPECT_EQ(colorBox()->currentData(Qt::UserRole).toInt(), int(krv::ColorTextureMode::TextureUV));
    // No texture picture for a texture mode: 8, and the mode is not stored.
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::TextureMissing);
    EXPECT_EQ(int(D::TextureMissing), 8);
    EXPECT_EQ(kernel::getTextureMethod(mesh)->getValue(), 2u);

    kernel::getTextureMethod(mesh)->setValue(0);
    show();
    EXPECT_FALSE(dialog.scaleSlider()->isEnabled());
    EXPECT_FALSE(dialog.colorSlot().loadButton->isEnabled());
    EXPECT_FALSE(dialog.normalSlot().loadButton->isEnabled());
    // Without a mesh resource there are no vertex colours to choose.
    auto* model = colorBox()->model();
    // The mode number serves as the row here, so the combo box has to list its entries in the
    // order of the enumeration.
    EXPECT_FALSE(model->flags(model->index(int(krv::ColorTextureMode::VertexColors), 0)) & Qt::ItemIsEnabled);
    chooseMode(normalBox(), 1);
    EXPECT_TRUE(dialog.scaleSlider()->isEnabled());
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NormalMapMissing);
    EXPECT_EQ(int(D::NormalMapMissing), 9);
    EXPECT_EQ(kernel::getNormalMapMethod(mesh)->getValue(), 0u);
}

TEST_F(MeshDialogTest, TheScaleIsWrittenOnlyWhenTheUserMovesIt)
{
    // The widgets hold whole numbers from 1 to 300: 2.5 is cut to 2, 0.5 and 0 are raised to 1,
    // 350 is lowered to 300, and a value that is not a number shows as 1.
    struct Case {
        double stored;
        int shown;
    } cases[] = {{2.5, 2}, {0.5, 1}, {350.0, 300}, {std::numeric_limits<double>::quiet_NaN(), 1}, {0.0, 1}};
    for (const Case& c : cases) {
        kernel::getTextureScale(mesh)->setValue(c.stored);
        show();
        EXPECT_EQ(dialog.scaleBox()->value(), c.shown) << c.stored;
        EXPECT_EQ(dialog.scaleSlider()->value(), c.shown) << c.stored;
        // What is shown differs from what is stored in these cases, so writing the widget's value
        // back would alter the record without an edit.
        EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::Unchanged) << c.stored;
        const double after = kernel::getTextureScale(mesh)->getValue();
        // NaN is unequal to itself, so that case needs its own test.
        EXPECT_TRUE(after == c.stored || (std::isnan(after) && std::isnan(c.stored))) << c.stored;
    }
    kernel::getTextureScale(mesh)->setValue(2.5);
    show();
    // Moving one of the two widgets has to carry the other along; after that the whole number
    // replaces the stored 2.5.
    dialog.scaleBox()->setValue(7);
    EXPECT_EQ(dialog.scaleSlider()->value(), 7);
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NoError);
    EXPECT_EQ(kernel::getTextureScale(mesh)->getValue(), 7.0);
}

TEST_F(MeshDialogTest, TheChosenPictureIsStoredEvenIfItsFileChangesAndTheSameOneIsKept)
{
    show();
    chooseMode(colorBox(), int(krv::ColorTextureMode::TextureTriplanar));
    const QImage picture = pattern(16, 8);
    chosen = dir.filePath(QStringLiteral("marble.png"));
    ASSERT_TRUE(picture.save(chosen));
    // Slot 0 is the colour texture. The picture is read now and held as pending until the
    // properties are applied.
    dialog.choosePicture(0);
    EXPECT_TRUE(dialog.colorSlot().pending);
    EXPECT_EQ(dialog.colorSlot().nameLabel->text(), "marble");
    // The file goes away before OK: what was chosen is what is stored.
    ASSERT_TRUE(QFile::remove(chosen));
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NoError);
    const std::string hash = kernel::getTextureFileHash(mesh)->getValue();
    // The hash is taken from the pixels in ARGB32, not from the bytes of the file, so it can be
    // computed here from the picture in memory.
    EXPECT_EQ(hash, TextureImageDatabase::pixelHash(picture.convertToFormat(QImage::Format_ARGB32)));
    EXPECT_EQ(textures.textureImage(hash), picture);
    // The number in the combo box and the one in the record are different scales; the conversion
    // function links them.
    EXPECT_EQ(kernel::getTextureMethod(mesh)->getValue(), unsigned(toStoredColorTextureMode(2)));

    // Choosing the same picture again keeps one texture used once.
    show();
    // Saved anew because the file was removed above.
    ASSERT_TRUE(picture.save(chosen));
    dialog.choosePicture(0);
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NoError);
    EXPECT_EQ(kernel::getTextureFileHash(mesh)->getValue(), hash);
    // Replacing a texture by itself must not count as a second use.
    EXPECT_EQ(kernel::getTimesOfUsage(textures.findTexture(hash))->getValue(), 1u);

    // Cancelled choice changes nothing.
    chosen.clear();
    show();
    dialog.choosePicture(0);
    EXPECT_FALSE(dialog.colorSlot().pending);
}

// Covers the edit that skips OK, the name rules, and the refusal of an item that is not a mesh.
TEST_F(MeshDialogTest, WireframeAppliesAtOnceAndNamesMustBeUnique)
{
    show();
    dialog.wireframeBox()->setChecked(true);
    EXPECT_TRUE(kernel::getWireframe(bone())->getValue());
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("Skin"));
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::MeshNameNotUnique);
    EXPECT_EQ(int(D::MeshNameNotUnique), 5);
    for (const char* blank : {"", " \t"}) {
        dialog.findChild<QLineEdit*>()->setText(QString::fromLatin1(blank));
        EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NameEmpty) << '"' << blank << '"';
        EXPECT_EQ(kernel::getName(bone())->getValue(), "Bone");
    }
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("Bone"));
    // The name is back to the stored one, yet the answer is NoError and not Unchanged: the
    // wireframe switch was written at once and still counts as a change.
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NoError);
    item->setCategory(TreeWidgetItem::Mask);
    dialog.setStructure(item.get(), image.get());
    EXPECT_FALSE(dialog.hasStructure());
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NoStructure);
}
