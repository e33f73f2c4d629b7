#include "datasetsui/MeshPropertiesDialog.h"

#include "support/HeldDataset.h"

#include "datasetsui/MeshSurfaceModes.h"
#include "pictures/TextureImageDatabase.h"

#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_TaskManager.h"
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

namespace {

using D = KRVStandardStructurePropertiesDialog;

QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 9 & 255, y * 5 & 255, (x + y) & 255, 255));
    return image;
}

// One mesh "Bone" in the record, shown through a tree item with the six
// structure columns; the stored appearance is set per test before
// setStructure.
class MeshDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* names[] = {"TW_ATT_VIS", "TW_ATT_NAME", "TW_ATT_COLOR", "TW_ATT_TRANS", "TW_ATT_CLIP", "TW_ATT_SIZE"};
        for (qint16 c = 0; c < 6; ++c) {
            owned.push_back(std::make_unique<TreeWidgetAttribute>(QMap<QAbstractItemView*, QAbstractItemDelegate*>(),
                                                                  c, QString::fromLatin1(names[c]), false,
                                                                  QVector<QVariant>(), QVariant(), -1, 0));
            columns.all.append(owned.back().get());
        }
        for (const char* name : {"Bone", "Skin"}) {
            auto* structure = new kernel::CRSegmentedStructure(name);
            kernel::getName(structure)->setValue(name);
            auto* entry = new kernel::CRSegmentationMesh();
            entry->createDefaultChildren(true);
            // An id without resource: the mesh counts for names, has no colours.
            kernel::getDbId(entry)->setValue(1000 + long(structures.size()));
            kernel::getMeshList(structure)->getEntries()->addChild(entry);
            kernel::getStructures(&record)->getEntries()->addChild(structure);
            structures.push_back(structure);
        }
        mesh = bone()->getMesh(0);
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(kernel::getTextureMethod(mesh), nullptr);
        ASSERT_NE(kernel::getTextureScale(mesh), nullptr);
        kernel::getTextureScale(mesh)->setValue(1.0);
        item = std::make_unique<TreeWidgetItem>(
            QList<QVariant>{2, QStringLiteral("Bone"), QStringLiteral("240,230,200,255"), 1, 0, QString()}, &columns,
            nullptr);
        item->setCategory(TreeWidgetItem::Mesh);
        item->setStructure(bone());
        textures.setTextureCaseRecord(&record);
        dialog.setCaseRecord(&record);
        previous = KRV_FileDialog::setBackend([this](const KRV_FileDialog::Request&) { return QStringList{chosen}; });
    }
    void TearDown() override { KRV_FileDialog::setBackend(previous); }

    kernel::CRSegmentedStructure* bone() { return structures[0]; }
    void show() { dialog.setStructure(item.get(), image.get()); }
    void chooseMode(QComboBox* box, int value)
    {
        for (int i = 0; i < box->count(); ++i)
            if (box->itemData(i, Qt::UserRole).toInt() == value)
                box->setCurrentIndex(i);
    }
    QComboBox* colorBox() { return dialog.colorSlot().modeBox; }
    QComboBox* normalBox() { return dialog.normalSlot().modeBox; }

    std::vector<std::unique_ptr<TreeWidgetAttribute>> owned;
    TreeWidgetAttributeSet columns;
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    kernel::MedicalCaseRecord record;
    std::vector<kernel::CRSegmentedStructure*> structures;
    kernel::CRSegmentationMesh* mesh = nullptr;
    std::unique_ptr<TreeWidgetItem> item;
    vorl::test::HeldDataset image{vorl::test::volume<unsigned char>(2, 2, 2)};
    TextureImageDatabase textures{&resources};
    MeshPropertiesDialog dialog{&resources, &textures};
    QTemporaryDir dir;
    QString chosen;
    KRV_FileDialog::Backend previous;
};

}  // namespace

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
    EXPECT_FALSE(model->flags(model->index(int(krv::ColorTextureMode::VertexColors), 0)) & Qt::ItemIsEnabled);
    chooseMode(normalBox(), 1);
    EXPECT_TRUE(dialog.scaleSlider()->isEnabled());
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NormalMapMissing);
    EXPECT_EQ(int(D::NormalMapMissing), 9);
    EXPECT_EQ(kernel::getNormalMapMethod(mesh)->getValue(), 0u);
}

TEST_F(MeshDialogTest, TheScaleIsWrittenOnlyWhenTheUserMovesIt)
{
    struct Case {
        double stored;
        int shown;
    } cases[] = {{2.5, 2}, {0.5, 1}, {350.0, 300}, {std::numeric_limits<double>::quiet_NaN(), 1}, {0.0, 1}};
    for (const Case& c : cases) {
        kernel::getTextureScale(mesh)->setValue(c.stored);
        show();
        EXPECT_EQ(dialog.scaleBox()->value(), c.shown) << c.stored;
        EXPECT_EQ(dialog.scaleSlider()->value(), c.shown) << c.stored;
        EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::Unchanged) << c.stored;
        const double after = kernel::getTextureScale(mesh)->getValue();
        EXPECT_TRUE(after == c.stored || (std::isnan(after) && std::isnan(c.stored))) << c.stored;
    }
    kernel::getTextureScale(mesh)->setValue(2.5);
    show();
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
    dialog.choosePicture(0);
    EXPECT_TRUE(dialog.colorSlot().pending);
    EXPECT_EQ(dialog.colorSlot().nameLabel->text(), "marble");
    // The file goes away before OK: what was chosen is what is stored.
    ASSERT_TRUE(QFile::remove(chosen));
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NoError);
    const std::string hash = kernel::getTextureFileHash(mesh)->getValue();
    EXPECT_EQ(hash, TextureImageDatabase::pixelHash(picture.convertToFormat(QImage::Format_ARGB32)));
    EXPECT_EQ(textures.textureImage(hash), picture);
    EXPECT_EQ(kernel::getTextureMethod(mesh)->getValue(), unsigned(toStoredColorTextureMode(2)));

    // Choosing the same picture again keeps one texture used once.
    show();
    ASSERT_TRUE(picture.save(chosen));
    dialog.choosePicture(0);
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NoError);
    EXPECT_EQ(kernel::getTextureFileHash(mesh)->getValue(), hash);
    EXPECT_EQ(kernel::getTimesOfUsage(textures.findTexture(hash))->getValue(), 1u);

    // Cancelled choice changes nothing.
    chosen.clear();
    show();
    dialog.choosePicture(0);
    EXPECT_FALSE(dialog.colorSlot().pending);
}

TEST_F(MeshDialogTest, WireframeAppliesAtOnceAndNamesMustBeUnique)
{
    show();
    dialog.wireframeBox()->setChecked(true);
    EXPECT_TRUE(kernel::getWireframe(bone())->getValue());
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("Skin"));
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::MeshNameNotUnique);
    EXPECT_EQ(int(D::MeshNameNotUnique), 5);
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("Bone"));
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NoError);
    item->setCategory(TreeWidgetItem::Mask);
    dialog.setStructure(item.get(), image.get());
    EXPECT_FALSE(dialog.hasStructure());
    EXPECT_EQ(dialog.applyProperties(D::ChangeAll), D::NoStructure);
}
