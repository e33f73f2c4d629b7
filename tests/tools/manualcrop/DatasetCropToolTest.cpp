// The dataset crop tool: Apply's case modifier cuts the dataset to the
// region's box with the background outside the region (and outside the
// range), cuts the masks with it and reports emptied ones; a region cut to
// nothing hands over nothing; the saved result reads back in VTK.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPixmap>
#include <QProgressBar>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>

#include <vtkImageData.h>
#include <vtkMetaImageReader.h>
#include <vtkNew.h>

#include <cmath>
#include <functional>
#include <memory>

#include "../TypedVolumes.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/InformationTreeNode.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tools/bases/CaseModifierToolOutput.h"
#include "tools/framework/ToolInfo.h"
#include "tools/manualcrop/ManualCropToolImplementation.h"
#include "tools/manualcrop/ManualDatasetCropTool.h"

namespace dataset_crop_test {

using datasetops_test::bitAt;
using datasetops_test::makeVolume;

// Three different sizes, so that swapped axes show up as wrong dimensions or values.
constexpr int NX = 12, NY = 10, NZ = 8;
using Image = vorl::TImageDataset<std::int16_t, 3>;
using Mask = vorl::TImageDataset<bool, 3>;

// Origin (10, 20, 30) with voxels of 0.5 by 1 by 2, so voxel (2, 3, 1) lies at (11, 23, 32).
const vorl::DatasetWorldEmbedding grid(vorl::WorldCoordinates(10, 20, 30, 0), vorl::WorldCoordinates(0.5, 1, 2, 0));

// Runs the event loop until the engine is idle and no preview is queued, then once more for events
// posted at the very end. It gives up after 20 seconds, so a stuck engine ends in failed checks
// and not in a hang. Call it after each step that starts work, before looking at the result.
void settle(krv::ManualCropToolImplementation* engine)
{
    QElapsedTimer t;
    t.start();
    while ((engine->isBusy() || engine->preview()->queued() > 0) && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

// A crop region made by an outline's mask: the voxels where keep is true.
void cropTo(krv::ManualCropToolImplementation* engine, std::function<bool(int, int, int)> keep)
{
    const std::size_t* d = engine->inputDataset()->dimensions();
    const int nx = int(d[0]), ny = int(d[1]), nz = int(d[2]);
    // The engine calls this to get the mask, so everything it needs is captured by value and it
    // depends on no local of this function.
    engine->cropBySketch([keep, nx, ny, nz](vorl::Progress*) {
        auto m = makeVolume<bool>(nx, ny, nz);
        for (int z = 0; z < nz; ++z)
            for (int y = 0; y < ny; ++y)
                for (int x = 0; x < nx; ++x)
                    datasetops_test::setBit(m.get(), x, y, z, keep(x, y, z));
        return vorl::ImageDatasetPtr::share(m.get());
    });
    settle(engine);
}

// A project of one int16 image (value x + y + z + 100) with mask A inside
// the region's box and mask B wholly outside it.
struct Project {
    KRV_ResourceManager resources{nullptr, nullptr};
    kernel::InformationTreeNode root{"root"};
    KRV_ResourceImage* image = nullptr;
    KRV_ResourceMask *a = nullptr, *b = nullptr;
    vorl::ImageDatasetPtr original;

    Project()
    {
        auto img = makeVolume<std::int16_t>(NX, NY, NZ);
        for (int z = 0; z < NZ; ++z)
            for (int y = 0; y < NY; ++y)
                for (int x = 0; x < NX; ++x)
                    datasetops_test::at(img.get(), x, y, z) = std::int16_t(x + y + z + 100);
        img->worldEmbedding = grid;
        // The largest index sum is 11 + 9 + 7 = 27, so the brightest voxel is 127, the same as 12
        // + 10 + 8 + 97.
        img->setMinMaxValue(100, NX + NY + NZ + 97);
        // Holds on to the uncut dataset after the image resource has been given another one, so
        // the test can tell the two apart.
        original = vorl::ImageDatasetPtr::share(img.get());
        image = new KRV_ResourceImage("/p/image.mhd", img.get());
        auto maskA = makeVolume<bool>(NX, NY, NZ), maskB = makeVolume<bool>(NX, NY, NZ);
        maskA->worldEmbedding = maskB->worldEmbedding = grid;
        datasetops_test::setBit(maskA.get(), 4, 4, 3, true);
        datasetops_test::setBit(maskB.get(), 0, 0, 0, true);
        a = new KRV_ResourceMask("/p/a.mhd", maskA.get());
        b = new KRV_ResourceMask("/p/b.mhd", maskB.get());
        for (KRV_Resource* r : std::initializer_list<KRV_Resource*>{image, a, b})
            resources.addResource(r);
        int n = 0;
        // Gives each resource a tree node whose DB_ID holds the resource's id, which ties the tree
        // to the resource manager; the modifier's apply is handed both. getValue() returns a
        // reference, so the assignment writes into the attribute just added.
        for (KRV_Resource* r : std::initializer_list<KRV_Resource*>{image, a, b}) {
            auto* node = new kernel::InformationTreeNode("node" + std::to_string(n++));
            root.setChild(node);
            node->setChild(new kernel::ITSLongAttribute("DB_ID"));
            static_cast<kernel::ITSLongAttribute*>(node->findByPath("DB_ID"))->getValue() = r->id();
        }
    }
};

// Gives a default result if the owner result holds no CaseModificationResult, so callers check the
// modifier and need no pointer test.
CaseModificationResult outputOf(const OwnerResult& result)
{
    const CaseModificationResult* output = result.as<CaseModificationResult>();
    return output ? *output : CaseModificationResult();
}

// Follows one crop from the panel to the file: background value, region and range go in, the
// modifier is applied to the project, and the cut image, both masks and the saved file are
// compared with values worked out from the old grid.
TEST(DatasetCropTool, ApplyCutsTheDatasetToTheRegionsBoxAndTheMasksWithIt)
{
    krv::ManualDatasetCropToolInfo info;
    EXPECT_EQ(info.identifier(), "man_crop");
    EXPECT_EQ(info.group(), 0);

    Project p;
    krv::ManualDatasetCropTool tool;
    std::unique_ptr<ToolWidget> panel(tool.createWidget(nullptr));
    tool.setInputDataset(p.original.get());
    settle(tool.engine());
    auto* panelBox = static_cast<krv::ManualDatasetCropToolParameterWidget*>(panel.get())->backgroundBox();
    EXPECT_EQ(panelBox->value(), 100.0);  // the darkest voxel
    // The limits of the image's 16-bit voxel type.
    EXPECT_EQ(panelBox->minimum(), -32768.0);
    EXPECT_EQ(panelBox->maximum(), 32767.0);
    // 7 lies outside the image's values of 100 to 127, so a background voxel cannot be mistaken
    // for a kept one.
    panelBox->setValue(7);

    // A wedge in x 2..8, y 3..7, z 1..5: x - 2 >= y - 3 inside the box.
    const auto inRegion = [](int x, int y, int z) {
        return x >= 2 && x <= 8 && y >= 3 && y <= 7 && z >= 1 && z <= 5 && x - 2 >= y - 3;
    };
    cropTo(tool.engine(), inRegion);
    // The upper limit cuts into the wedge: its far corner (8, 7, 5) has the value 120 and must
    // become background although it is in the region.
    tool.engine()->setThreshold({100, 115});
    settle(tool.engine());
    EXPECT_TRUE(panel->applyButton()->isEnabled());
    panel->resize(260, 380);
    // isVisible() is true only for a widget whose window is shown, so the panel has to be shown
    // before the two checks below.
    panel->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->applyButton()->isVisible());
    EXPECT_FALSE(panel->progressBar()->isVisible());
    // The picture is written only on request, when the variable names a directory.
    if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR"))
        EXPECT_TRUE(panel->grab().toImage().save(
            QDir(qEnvironmentVariable("QV_SCREENSHOT_DIR")).filePath("dataset_crop_panel.png")));

    CaseModificationResult output = outputOf(tool.ownerResult());
    ASSERT_TRUE(output.modifier);
    EXPECT_EQ(output.message, "Trimming Structures ...");
    output.modifier->apply(&p.root, &p.resources);
    const auto* cut = dynamic_cast<const Image*>(p.image->dataset());
    ASSERT_TRUE(cut);
    // Applying must put a new dataset in place and not cut the old one where it is.
    ASSERT_NE(cut, p.original.get());
    const std::size_t* d = cut->dimensions();
    // Both ends of the box count: 8 - 2 + 1 = 7, 7 - 3 + 1 = 5 and 5 - 1 + 1 = 5.
    EXPECT_EQ(d[0], 7u);
    EXPECT_EQ(d[1], 5u);
    EXPECT_EQ(d[2], 5u);
    const vorl::WorldCoordinates origin = cut->worldEmbedding.getDatasetOrigin();
    // The origin moves with the box's lower corner (2, 3, 1): 10 + 2 * 0.5 = 11, 20 + 3 * 1 = 23
    // and 30 + 1 * 2 = 32.
    EXPECT_DOUBLE_EQ(origin[0], 11);
    EXPECT_DOUBLE_EQ(origin[1], 23);
    EXPECT_DOUBLE_EQ(origin[2], 32);
    int kept = 0, background = 0;
    for (int z = 0; z < 5; ++z)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                // Adding the lower corner leads back to the old grid. Cut voxel (0, 4, 0) was (2,
                // 7, 1), where 0 >= 4 fails, so it must hold the background; (0, 0, 0) was (2, 3,
                // 1) and keeps its 106.
                const int v = x + 2 + y + 3 + z + 1 + 100;
                const bool keep = inRegion(x + 2, y + 3, z + 1) && v <= 115;
                const int got = cut->blocks[0].voxels[(std::size_t(z) * 5 + y) * 7 + x];
                EXPECT_EQ(got, keep ? v : 7) << x << "," << y << "," << z;
                (keep ? kept : background) += 1;
            }
    // Makes sure the loop met a fair number of both kinds, so that neither branch passes for lack
    // of voxels.
    EXPECT_GT(kept, 20);
    EXPECT_GT(background, 20);
    // Mask A keeps its voxel at (4, 4, 3) of the old grid; B is emptied.
    const auto* maskA = dynamic_cast<const Mask*>(p.a->dataset());
    ASSERT_TRUE(maskA);
    // The cut mask has a grid of its own, so its origin is turned back into old voxel indices
    // first. They sum to 11, whereas the image's corner (2, 3, 1) sums to 6: the mask is not
    // simply cut to the image's box. The bit is then read relative to that origin.
    const vorl::DatasetCoordinates voxelA = grid.worldToVoxel(maskA->worldEmbedding.getDatasetOrigin());
    EXPECT_EQ(voxelA[0] + voxelA[1] + voxelA[2], 4 + 4 + 3);
    EXPECT_TRUE(bitAt(maskA, std::size_t(4 - voxelA[0]), std::size_t(4 - voxelA[1]), std::size_t(3 - voxelA[2])));
    EXPECT_FALSE(output.modifier->removedMaskIds.contains(p.a->id()));
    EXPECT_TRUE(output.modifier->removedMaskIds.contains(p.b->id()));

    // The saved dataset has the box's size and origin for VTK's reader.
    QTemporaryDir dir;
    // Collects the messages of the save, which are printed if it fails.
    QStringList lines;
    ASSERT_TRUE(p.image->save(dir.filePath("image.mhd"), "", {}, nullptr, &lines)) << lines.join("\n").toStdString();
    vtkNew<vtkMetaImageReader> reader;
    reader->SetFileName(dir.filePath("image.mhd").toLocal8Bit().constData());
    reader->Update();
    int dims[3];
    double o[3];
    reader->GetOutput()->GetDimensions(dims);
    reader->GetOutput()->GetOrigin(o);
    EXPECT_EQ(dims[0], 7);
    EXPECT_EQ(dims[1], 5);
    EXPECT_EQ(dims[2], 5);
    EXPECT_DOUBLE_EQ(o[0], 11);
    EXPECT_DOUBLE_EQ(o[1], 23);
    EXPECT_DOUBLE_EQ(o[2], 32);
    // The background voxel (0, 4, 0) from above, read through the file to show that voxel values
    // and their order survive, not only the header.
    EXPECT_EQ(*static_cast<std::int16_t*>(reader->GetOutput()->GetScalarPointer(0, 4, 0)), 7);
}

TEST(DatasetCropTool, ARegionCutToNothingHandsOverNothing)
{
    Project p;
    krv::ManualDatasetCropTool empty;
    EXPECT_TRUE(empty.ownerResult().isEmpty());  // no dataset yet

    krv::ManualDatasetCropTool tool;
    std::unique_ptr<ToolWidget> panel(tool.createWidget(nullptr));
    tool.setInputDataset(p.original.get());
    settle(tool.engine());
    // No edit: the whole dataset, an equal copy.
    CaseModificationResult whole = outputOf(tool.ownerResult());
    ASSERT_TRUE(whole.modifier);
    cropTo(tool.engine(), [](int, int, int) { return false; });
    // An empty region is still a step in the history, after the starting state at index 0; that is
    // why undo can bring the region back.
    EXPECT_EQ(tool.engine()->history().currentIndex(), 1);
    EXPECT_TRUE(tool.ownerResult().isEmpty());
    EXPECT_FALSE(panel->applyButton()->isEnabled());
    // Undo brings the region, and Apply, back.
    tool.engine()->undo();
    // The button is looked at only once the engine has worked through the undo.
    settle(tool.engine());
    EXPECT_TRUE(panel->applyButton()->isEnabled());
    EXPECT_FALSE(tool.ownerResult().isEmpty());
}

TEST(DatasetCropTool, TheBackgroundIsAWholeNumberWithinTheVoxelType)
{
    auto img = tools_test::makeTyped(vorl::TYPE_FLOAT, 4, 4, 4, [](int x, int, int) { return 2.6 + x; });
    img->setMinMaxValue(2.6, 5.6);
    krv::ManualDatasetCropTool tool;
    tool.setInputDataset(img.get());
    settle(tool.engine());
    // The default is the darkest value, 2.6, rounded to the nearest whole number; cutting off the
    // fraction would give 2.
    EXPECT_EQ(tool.engine()->finalBackground(), 3.0);
    struct Case {
        double typed, stored;
    };
    // The order matters. 1e300 is held to the largest float, which is whole already; -7.4 goes to
    // the nearest whole number, where rounding down would give -8; NAN is ignored and leaves the
    // -7 of the case before it.
    for (const Case& c : {Case{1e300, std::floor(3.4028234663852886e38)}, Case{-7.4, -7}, Case{NAN, -7}}) {
        tool.engine()->setFinalBackgroundValue(c.typed);
        EXPECT_EQ(tool.engine()->finalBackground(), c.stored) << c.typed;
    }
    // Only the column x = 1 is dropped. Voxels remain at x = 0 and x = 3, so the box keeps its
    // full size and index 1 below is still voxel (1, 0, 0), now background.
    cropTo(tool.engine(), [](int x, int, int) { return x != 1; });
    vorl::ImageDatasetPtr cut = tool.engine()->computeCroppedDataset();
    ASSERT_TRUE(cut);
    using FloatImage = vorl::TImageDataset<float, 3>;
    EXPECT_EQ(static_cast<FloatImage*>(cut.get())->blocks[0].voxels[1], -7.0f);
}

}  // namespace dataset_crop_test
