/*
 * Checks the import of mask files, from a MetaImage on disk to structures in the mask tree and
 * mask resources in the manager. The fixture joins a whole import window with a MaskImportControl;
 * tests write small label volumes, set options through QSettings, import, and compare names,
 * voxels, sizes and resource counts. What went wrong is read from the arguments of errorOccured:
 * severity first, the message third, the detail fourth. Other tests swap the free memory query,
 * set a reference image, or attach the task manager to see loading run beside the event loop and
 * be cancelled.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <vector>

#include "dataset/TImageDataset.h"
#include "datasetops/LabelRegions.h"
#include "ImportWindow.h"
#include "importui/MaskImportControl.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "pictures/TextureImageDatabase.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/KRV_TaskManager.h"
#include "structuretrees/StructureTreeTestSupport.h"
#include "structuretrees/TreeWidgetView.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "support/HeldDataset.h"
#include "support/ModalAnswer.h"
#include "trees/TreeWidgetItem.h"
#include "trees/TreeWidgetModel.h"
#include "widgets/MemoryQuestion.h"

namespace {

// The three extents differ, so a mix-up of axes shows up as wrong voxels. One volume has 6 x 5 x 4
// = 120 of them.
constexpr int nx = 6, ny = 5, nz = 4;

// A MetaImage of nx x ny x nz voxels of type T (element type `met`).
template <typename T>
void writeMask(const QString& path, const char* met, const std::vector<T>& voxels, double spacing = 1.0)
{
    // Makes two files side by side: "labels.mhd" holds the text header, which names "labels.raw"
    // for the voxels. Both are closed on return, before a test imports them.
    QFile header(path);
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    // The one spacing is used for the three axes. The element type is taken as given, so it must
    // fit T: MET_SHORT for 16 bit integers, MET_UCHAR for bytes.
    header.write(QStringLiteral("ObjectType = Image\nNDims = 3\nDimSize = %1 %2 %3\nElementSpacing = %4 %4 %4\n"
                                "ElementType = %5\nElementDataFile = %6.raw\n")
                     .arg(nx).arg(ny).arg(nz).arg(spacing).arg(met).arg(QFileInfo(path).completeBaseName())
                     .toLatin1());
    QFile raw(QFileInfo(path).path() + "/" + QFileInfo(path).completeBaseName() + ".raw");
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // The header promises 120 voxels, so the vector must hold just as many; 16 bit labels make 240
    // bytes.
    raw.write(reinterpret_cast<const char*>(voxels.data()), qint64(voxels.size() * sizeof(T)));
}

// Label (x + 2 y + 3 z) % labels + 1 where x < 4, else 0.
std::vector<std::int16_t> labelVolume(int labels)
{
    // x runs fastest, then y, then z, the order in which the raw file is read. With 8 labels the
    // voxel (1, 2, 3) gets (1 + 4 + 9) % 8 + 1 = 7. With 1 label the 80 voxels below x = 4 are 1
    // and the other 40 are 0.
    std::vector<std::int16_t> v(nx * ny * nz);
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                v[(z * ny + y) * nx + x] = x < 4 ? std::int16_t((x + 2 * y + 3 * z) % labels + 1) : 0;
    return v;
}

// The window is a base class, so it is built before the control that is given its trees and
// resources, and is still there when the control goes.
class MaskImportControlTest : public ::testing::Test, protected importtest::ImportWindow {
protected:
    void SetUp() override
    {
        // Settings outlast a test, so they are emptied first; a value that a test does not set is
        // then the control's default.
        QSettings().clear();
        QSettings().setValue("import/masks", true);
        // The case is passed as a function, so the control can ask for the current record instead
        // of keeping one.
        control = std::make_unique<krv::MaskImportControl>(
            wrapper.get(), [this] { return module.caseRecord(); }, &resources, nullptr, nullptr);
    }
    void TearDown() override { control.reset(); }
    QList<kernel::CRSegmentedStructure*> structures() { return structuresOf(TreeWidgetItem::Mask); }
    KRV_ResourceMask* maskOf(kernel::CRSegmentedStructure* s)
    {
        // The database id of the structure's mask is the key of its resource. The cast gives null
        // for a resource of another kind, and the pointer is good only while the manager keeps the
        // resource.
        auto r = resources.getResource(int(kernel::getDbId(s->getMask())->getValue()));
        return qobject_cast<KRV_ResourceMask*>(r.get());
    }
    bool import(const QString& file)
    {
        // The second member is the file format, which stays empty for masks.
        return control->importFiles({{dir.filePath(file), QString()}}, wrapper->rootIndex(TreeWidgetItem::Mask));
    }

    QTemporaryDir dir;
    std::unique_ptr<krv::MaskImportControl> control;
};

}  // namespace

// Each label's mask equals the comparison of the label image with that label.
TEST_F(MaskImportControlTest, LabelImagesSplitIntoOneMaskPerLabelInLabelOrder)
{
    const std::vector<std::int16_t> labels = labelVolume(8);
    writeMask(dir.filePath("labels.mhd"), "MET_SHORT", labels);
    // The volume has 8 labels, so this limit leaves out labels 6 to 8 and brings the warning
    // checked at the end.
    QSettings().setValue("import/max_multi_segmentation", 5);
    QSignalSpy errors(control.get(), &krv::StructureImporter::errorOccured);
    ASSERT_TRUE(import("labels.mhd"));
    const auto added = structures();
    ASSERT_EQ(added.size(), 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(kernel::getName(added[k])->getValue(), "Label " + std::to_string(k + 1));
        KRV_ResourceMask* mask = maskOf(added[k]);
        ASSERT_TRUE(mask && mask->dataset());
        // The cast is unchecked and rests on split masks being stored as three-dimensional bool
        // datasets.
        const auto* d = static_cast<const vorl::TImageDataset<bool, 3>*>(mask->dataset());
        const std::size_t* e = d->dimensions();
        // A split mask may cover only the box of its label. At spacing 1 its origin is the offset
        // of that box in whole voxels.
        const vorl::WorldCoordinates& origin = d->worldEmbedding.getDatasetOrigin();
        std::size_t set = 0;
        for (int z = 0; z < nz; ++z)
            for (int y = 0; y < ny; ++y)
                for (int x = 0; x < nx; ++x) {
                    const bool expected = labels[(z * ny + y) * nx + x] == k + 1;
                    // Moves the image position into the mask's own box. With an origin of (1, 0,
                    // 0), image voxel x = 3 is mask voxel x = 2.
                    const int mx = x - int(origin[0]), my = y - int(origin[1]), mz = z - int(origin[2]);
                    const bool inside = mx >= 0 && my >= 0 && mz >= 0 && mx < int(e[0]) && my < int(e[1]) && mz < int(e[2]);
                    // Outside the box the voxel counts as unset, and the && keeps the index from
                    // being formed into the voxel array there.
                    const bool got = inside && d->blocks.front().voxels[(mz * e[1] + my) * e[0] + mx];
                    ASSERT_EQ(got, expected) << "label " << k + 1 << " at " << x << "," << y << "," << z;
                    set += expected;
                }
        // The size equals the number of set voxels, since a voxel at spacing 1 has volume 1.
        EXPECT_DOUBLE_EQ(kernel::getOriginalStructureSize(added[k])->getValue(), double(set));
    }
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].toString(), "Warning");
    EXPECT_TRUE(errors[0][2].toString().startsWith("Only 5 of the 8 labels"));
    EXPECT_EQ(resources.getResources(KrvResourceType::Mask).size(), 5);
}

TEST_F(MaskImportControlTest, TwoValuedAndUnsplitMasksStayWhole)
{
    // Besides the background there is a single value, so there is nothing to split and the
    // structure is named after the file, not after a label.
    std::vector<std::uint8_t> binary(nx * ny * nz, 0);
    binary[7] = 1;
    binary[8] = 1;
    writeMask(dir.filePath("binary.mhd"), "MET_UCHAR", binary);
    writeMask(dir.filePath("labels.mhd"), "MET_SHORT", labelVolume(3));
    ASSERT_TRUE(import("binary.mhd"));
    // With splitting off, even three labels stay in one mask.
    QSettings().setValue("import/multi_segmentation", false);
    ASSERT_TRUE(import("labels.mhd"));
    const auto added = structures();
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(kernel::getName(added[0])->getValue(), "binary 1");
    EXPECT_EQ(kernel::getName(added[1])->getValue(), "labels 1");
    EXPECT_EQ(maskOf(added[1])->dataset()->type_id(), 4);
    EXPECT_DOUBLE_EQ(kernel::getOriginalStructureSize(added[0])->getValue(), 2.0);
}

TEST_F(MaskImportControlTest, MasksAreCheckedAgainstTheLoadedImage)
{
    // Content inside a 4 x 5 x 4 image, the mask one column wider.
    writeMask(dir.filePath("wide.mhd"), "MET_SHORT", labelVolume(1));
    writeMask(dir.filePath("coarse.mhd"), "MET_SHORT", labelVolume(1), 2.0);
    // The control is given a plain pointer to this image, which therefore has to live through both
    // imports.
    vorl::test::HeldDataset image(vorl::test::volume<std::int16_t>(4, 5, 4));
    // As a loaded MetaImage has it (time spacing 0): the embeddings compare all four.
    image->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(1, 1, 1, 0));
    control->setReferenceDataset(image.get());
    QSignalSpy errors(control.get(), &krv::StructureImporter::errorOccured);
    // The message is built only on failure, and names the reported detail if there is one.
    ASSERT_TRUE(import("wide.mhd")) << (errors.isEmpty() ? std::string() : errors[0][3].toString().toStdString());
    auto added = structures();
    ASSERT_EQ(added.size(), 1);
    const std::size_t* e = maskOf(added[0])->dataset()->dimensions();
    // Columns 4 and 5 of the mask are empty, so they can be cut to fit the image without losing a
    // voxel: 4 x 5 x 4 = 80 remain.
    EXPECT_EQ(e[0], 4u);
    EXPECT_DOUBLE_EQ(kernel::getOriginalStructureSize(added[0])->getValue(), 4.0 * 5 * 4);

    // A spacing of 2 against the image's 1 cannot be mended by cutting. The file is refused, and
    // the mask imported before stays as it was.
    EXPECT_FALSE(import("coarse.mhd"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].toString(), "Critical");
    EXPECT_EQ(errors[0][3].toString(), "Segmentation is not compatible with current dataset.");
    EXPECT_EQ(structures().size(), 1);
    EXPECT_EQ(resources.getResources(KrvResourceType::Mask).size(), 1);
}

// A million labels: the first 255 become masks, the rest are named in a
// warning; nothing else is registered.
TEST_F(MaskImportControlTest, AMillionLabelsStopAtTheLimitWithAWarning)
{
    QFile header(dir.filePath("many.mhd"));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.write("ObjectType = Image\nNDims = 3\nDimSize = 100 100 100\nElementSpacing = 1 1 1\n"
                 "ElementType = MET_INT\nElementDataFile = many.raw\n");
    // Closed by hand, as the import runs in this same scope and needs the text on disk.
    header.close();
    // Each voxel gets its own label, starting at 1, so there is no background and the volume holds
    // 1000000 labels of one voxel.
    std::vector<std::int32_t> v(1000000);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::int32_t(i + 1);
    QFile raw(dir.filePath("many.raw"));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(reinterpret_cast<const char*>(v.data()), qint64(v.size() * sizeof(std::int32_t)));
    raw.close();
    QSignalSpy errors(control.get(), &krv::StructureImporter::errorOccured);
    ASSERT_TRUE(import("many.mhd"));
    const auto added = structures();
    // No limit is set in this test, so 255 is the default.
    ASSERT_EQ(added.size(), 255);
    EXPECT_EQ(kernel::getName(added[0])->getValue(), "Label 1");
    EXPECT_EQ(kernel::getName(added[254])->getValue(), "Label 255");
    EXPECT_EQ(resources.getResources(KrvResourceType::Mask).size(), 255);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0][2].toString().startsWith("Only 255 of the 1000000 labels")) << errors[0][2].toString().toStdString();
}

// Label masks are measured against free memory before they are made: too
// many for it are made only when the user says yes to a question that names
// the count and the sizes; no refusal is reported as an empty file.
TEST_F(MaskImportControlTest, LabelMasksBeyondFreeMemoryAreMadeOnlyWhenTheUserAgrees)
{
    writeMask(dir.filePath("labels.mhd"), "MET_SHORT", labelVolume(8));
    struct Case {
        std::uint64_t freeBytes;
        int answer;
        int questions;
        int masks;
    };
    // Each label's box is 4 x 5 x 4 voxels: 8 labels need about 2000 bytes.
    const Case cases[] = {{10000, QDialogButtonBox::No, 0, 8},
                          {0, QDialogButtonBox::No, 0, 8},  // unknown: not asked
                          {100, QDialogButtonBox::No, 1, 0},
                          {2400, QDialogButtonBox::No, 1, 0},  // fits, but leaves too little
                          {100, QDialogButtonBox::Yes, 1, 8}};
    // A lambda without captures can read a static variable but not a local one, so each case can
    // change the answer of the query.
    static std::uint64_t freeBytes = 0;
    krv::setAvailableMemoryQuery([] { return freeBytes; });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeBytes << " bytes free, answer " << c.answer);
        freeBytes = c.freeBytes;
        QString asked;
        vorl::test::ModalAnswer answers;
        // A handler is set only where a question is due; the count of answers below then has to be
        // 0 or 1 to match.
        if (c.questions)
            answers.then([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                // The text is copied before the click, which closes the box.
                asked = box->text();
                box->button(QMessageBox::StandardButton(c.answer))->click();
            });
        // Structures of earlier cases stay in the tree, so each case is judged by what it adds.
        const int before = structures().size();
        QSignalSpy errors(control.get(), &krv::StructureImporter::errorOccured);
        import("labels.mhd");
        EXPECT_EQ(structures().size() - before, c.masks);
        EXPECT_EQ(errors.size(), 0);
        EXPECT_EQ(answers.answered(), c.questions);
        if (c.questions)
            EXPECT_TRUE(asked.startsWith("The 8 label masks of 'labels.mhd' need about 0.0 GiB of memory;"))
                << asked.toStdString();
    }
    // The query is shared by the whole process, so the default is put back. The 24 masks are those
    // of the three cases that went through, 8 each.
    krv::setAvailableMemoryQuery(nullptr);
    EXPECT_EQ(resources.getResources(KrvResourceType::Mask).size(), 24) << "a refused file leaves nothing";
}

// The estimate counts each label's box, not the whole image.
TEST_F(MaskImportControlTest, LabelMaskBytesCountTheBoxesOfTheLabelsTaken)
{
    // Box corners are inclusive: 0 to 9 on three axes is 1000 voxels, equal corners are 1, and 0
    // to 99 is 1000000.
    std::vector<ImageDatasetOps::LabelRegion> labels(3);
    labels[0].box = vorl::DatasetBoundingBox({0, 0, 0, 0, 0}, {9, 9, 9, 0, 0});
    labels[1].box = vorl::DatasetBoundingBox({2, 3, 4, 0, 0}, {2, 3, 4, 0, 0});
    labels[2].box = vorl::DatasetBoundingBox({0, 0, 0, 0, 0}, {99, 99, 99, 0, 0});
    // The second argument is how many labels are taken from the front of the list. One label of
    // 1000 voxels gives the cost of a voxel, which the sums 1001 and 1001001 are then multiplied
    // by.
    const double perVoxel = krv::MaskImportControl::labelMaskBytes(labels, 1) / 1000.0;
    EXPECT_GE(perVoxel, 3.0);  // the mask's bit and its images in the three slice views
    EXPECT_DOUBLE_EQ(krv::MaskImportControl::labelMaskBytes(labels, 2), 1001 * perVoxel);
    EXPECT_DOUBLE_EQ(krv::MaskImportControl::labelMaskBytes(labels, 3), 1001001 * perVoxel);
    // A count beyond the list adds nothing: 7 gives the same as 3.
    EXPECT_DOUBLE_EQ(krv::MaskImportControl::labelMaskBytes(labels, 7), 1001001 * perVoxel);
}

// With a task manager the masks are loaded as a task that can be cancelled,
// while the event loop goes on; a cancelled load adds nothing.
TEST_F(MaskImportControlTest, FilesAreLoadedAsACancelableTask)
{
    std::vector<std::uint8_t> binary(nx * ny * nz, 0);
    binary[7] = 1;
    writeMask(dir.filePath("binary.mhd"), "MET_UCHAR", binary);
    control->setTaskManager(&tasks);
    bool ticked = false;
    // This fires only if events are processed before import returns, as nothing else here runs the
    // event loop.
    QTimer::singleShot(0, [&] { ticked = true; });
    QSignalSpy started(&tasks, &KRV_TaskManagerInterface::taskStarted);
    ASSERT_TRUE(import("binary.mhd"));
    EXPECT_TRUE(ticked) << "the event loop did not run while the file was loaded";
    EXPECT_EQ(started.size(), 1);
    ASSERT_EQ(structures().size(), 1);
    // A task may have built the resource, but it must end up in the control's thread to be used
    // there.
    EXPECT_EQ(maskOf(structures()[0])->thread(), control->thread());
    EXPECT_DOUBLE_EQ(kernel::getOriginalStructureSize(structures()[0])->getValue(), 1.0);

    QObject::connect(&tasks, &KRV_TaskManagerInterface::taskStarted, &tasks, &KRV_TaskManager::cancelTasks,
                     Qt::QueuedConnection);
    // The queued connection delivers the cancel from the event loop, after taskStarted has been
    // sent, so it meets a task already begun. The structure and resource counted below are from
    // the first import.
    EXPECT_FALSE(import("binary.mhd"));
    EXPECT_EQ(structures().size(), 1);
    EXPECT_EQ(resources.getResources(KrvResourceType::Mask).size(), 1);
}
