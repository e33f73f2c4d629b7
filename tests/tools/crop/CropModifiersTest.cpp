// The crop case modifiers on a small project: images and masks cut to the
// box, masks left empty reported, each resource handled once, and the saved
// result read back by VTK's MetaImage reader.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <vtkImageData.h>
#include <vtkMetaImageReader.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include "../TypedVolumes.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITGenericAttribute.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/ThreadProgress.h"
#include "tools/crop/CropModifiers.h"

using datasetops_test::at;
using datasetops_test::bitAt;
using datasetops_test::makeVolume;

namespace {

using Image = vorl::TImageDataset<std::int16_t, 3>;
using Mask = vorl::TImageDataset<bool, 3>;

kernel::InformationTreeNode* child(kernel::InformationTreeNode* parent, kernel::InformationTreeNode* node, int dbId = -2)
{
    parent->setChild(node);
    if (dbId != -2) {
        node->setChild(new kernel::ITSLongAttribute("DB_ID"));
        static_cast<kernel::ITSLongAttribute*>(node->findByPath("DB_ID"))->getValue() = dbId;
    }
    return node;
}

class RecordingThreadProgress : public ThreadProgress {
public:
    QList<double> values;
    void update(double v) override { values << v; }
};

const vorl::DatasetWorldEmbedding grid(vorl::WorldCoordinates(10, 20, 30, 0), vorl::WorldCoordinates(0.5, 1, 2, 0));

// A project: one int16 image 12 x 10 x 8 (value x + 12y + 120z), mask A
// inside the box, mask B wholly outside it, mask C overlapping the box but
// clear inside it, mask D on a grid shifted by (2, 1, 0) voxels, a mesh and
// an annotation, and a second node naming the image again.
struct Project {
    KRV_ResourceManager resources{nullptr, nullptr};
    kernel::InformationTreeNode root{"root"};
    KRV_ResourceImage* image = nullptr;
    KRV_ResourceMask *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    KRV_ResourceMesh* mesh = nullptr;
    kernel::CRAnnotationLeaf* leaf = nullptr;
    vorl::ImageDatasetPtr original, originalD;

    Project()
    {
        auto img = makeVolume<std::int16_t>(12, 10, 8);
        for (int z = 0; z < 8; ++z)
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 12; ++x)
                    at(img.get(), x, y, z) = std::int16_t(x + 12 * y + 120 * z);
        img->worldEmbedding = grid;
        original = vorl::ImageDatasetPtr::share(img.get());
        image = new KRV_ResourceImage("/p/image.mhd", img.get());
        auto maskA = makeVolume<bool>(12, 10, 8), maskB = makeVolume<bool>(12, 10, 8), maskC = makeVolume<bool>(12, 10, 8);
        auto maskD = makeVolume<bool>(6, 6, 8);
        for (auto* m : {maskA.get(), maskB.get(), maskC.get()})
            m->worldEmbedding = grid;
        maskD->worldEmbedding = grid;
        maskD->worldEmbedding.setDatasetOrigin(grid.voxelToWorld(vorl::DatasetCoordinates(2, 1, 0, 0, 0)));
        for (int z = 2; z <= 5; ++z)
            for (int y = 3; y <= 6; ++y)
                for (int x = 4; x <= 8; ++x)
                    datasetops_test::setBit(maskA.get(), x, y, z, (x + y + z) % 2 == 0);
        datasetops_test::setBit(maskB.get(), 0, 0, 7, true);   // outside the box
        datasetops_test::setBit(maskC.get(), 11, 9, 3, true);  // extent overlaps, content outside
        datasetops_test::setBit(maskD.get(), 3, 3, 3, true);   // (5, 4, 3) on the image grid
        datasetops_test::setBit(maskD.get(), 0, 0, 0, true);   // (2, 1, 0): outside
        originalD = vorl::ImageDatasetPtr::share(maskD.get());
        a = new KRV_ResourceMask("/p/a.mhd", maskA.get());
        b = new KRV_ResourceMask("/p/b.mhd", maskB.get());
        c = new KRV_ResourceMask("/p/c.mhd", maskC.get());
        d = new KRV_ResourceMask("/p/d.mhd", maskD.get());
        vtkNew<vtkPolyData> poly;
        mesh = new KRV_ResourceMesh("/p/mesh.vtk", poly);
        for (KRV_Resource* r : std::initializer_list<KRV_Resource*>{image, a, b, c, d, mesh})
            resources.addResource(r);
        auto* series = child(&root, new kernel::InformationTreeNode("series"));
        child(series, new kernel::InformationTreeNode("image"), image->id());
        child(series, new kernel::InformationTreeNode("imageAgain"), image->id());
        auto* structures = child(&root, new kernel::InformationTreeNode("structures"));
        child(structures, new kernel::InformationTreeNode("a"), a->id());
        child(structures, new kernel::InformationTreeNode("b"), b->id());
        child(structures, new kernel::InformationTreeNode("c"), c->id());
        child(structures, new kernel::InformationTreeNode("d"), d->id());
        child(structures, new kernel::InformationTreeNode("mesh"), mesh->id());
        leaf = static_cast<kernel::CRAnnotationLeaf*>(child(&root, new kernel::CRAnnotationLeaf("note")));
        leaf->deleteChild("DB_ID");
        child(&root, new kernel::CRViewportState("state"));
    }
};

const vorl::DatasetBoundingBox cropBox(vorl::DatasetCoordinates(3, 2, 1, 1, 1), vorl::DatasetCoordinates(9, 7, 6, 1, 1));

}  // namespace

TEST(CropModifiers, BoundingBoxModifierCutsImageAndMasksAndReportsEmptyMasks)
{
    Project p;
    auto modifier = std::make_shared<DatasetBoundingBoxModifier>(cropBox, grid);
    RecordingThreadProgress progress;
    modifier->setProgress(&progress);
    modifier->apply(&p.root, &p.resources);
    ASSERT_FALSE(modifier->failed());

    // The image equals original[1:7, 2:8, 3:10] (z, y, x), cut once although
    // two nodes name it.
    auto* cut = static_cast<Image*>(p.image->dataset());
    ASSERT_EQ(modifier->resultDataset, cut);
    ASSERT_EQ(cut->extent[0], 7u);
    ASSERT_EQ(cut->extent[1], 6u);
    ASSERT_EQ(cut->extent[2], 6u);
    auto* before = static_cast<Image*>(p.original.get());
    for (int z = 0; z < 6; ++z)
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(at(cut, x, y, z), at(before, x + 3, y + 2, z + 1));
    const vorl::WorldCoordinates o = cut->worldEmbedding.getDatasetOrigin();
    EXPECT_DOUBLE_EQ(o[0], 11.5);
    EXPECT_DOUBLE_EQ(o[1], 22);
    EXPECT_DOUBLE_EQ(o[2], 32);

    // Mask A is cut alike; B (outside) and C (no content inside) are
    // reported and left as they were; D is cut by the box shifted to its
    // own origin.
    // (Mask resources keep their masks cropped to content: A's content
    // 4..8 x 3..6 x 2..5 lies inside the box.)
    auto* maskA = static_cast<Mask*>(p.a->dataset());
    ASSERT_EQ(maskA->extent[0], 5u);
    ASSERT_EQ(maskA->extent[2], 4u);
    const vorl::DatasetCoordinates aAt = grid.worldToVoxel(maskA->worldEmbedding.getDatasetOrigin());
    EXPECT_EQ(aAt, vorl::DatasetCoordinates(4, 3, 2, 0, 0));
    for (int z = 2; z <= 5; ++z)
        for (int y = 3; y <= 6; ++y)
            for (int x = 4; x <= 8; ++x)
                ASSERT_EQ(bitAt(maskA, x - 4, y - 3, z - 2), (x + y + z) % 2 == 0);
    EXPECT_EQ(modifier->removedMaskIds, (QList<int>{p.b->id(), p.c->id()}));
    EXPECT_EQ(p.b->dataset()->dimensions()[0], 12u);
    auto* maskD = static_cast<Mask*>(p.d->dataset());
    ASSERT_NE(maskD, p.originalD.get());
    // The box in D's indices is 1..7 x 1..6 x 1..6: its voxel (3, 3, 3)
    // stays, (0, 0, 0) goes; the content is that one voxel at (5, 4, 3).
    EXPECT_EQ(maskD->extent[0] * maskD->extent[1] * maskD->extent[2], 1u);
    EXPECT_TRUE(bitAt(maskD, 0, 0, 0));
    EXPECT_EQ(grid.worldToVoxel(maskD->worldEmbedding.getDatasetOrigin()), vorl::DatasetCoordinates(5, 4, 3, 0, 0));
    // Meshes and annotations stay; the progress ends at 1 of the counted nodes.
    EXPECT_TRUE(p.resources.getResource(p.mesh->id()));
    EXPECT_TRUE(p.root.findByPath("note"));
    ASSERT_FALSE(progress.values.isEmpty());
    EXPECT_LT(progress.values.last(), 1.0);  // the annotation is counted but not walked
}

TEST(CropModifiers, SavedResultReadsBackWithNewDimensionsAndOrigin)
{
    Project p;
    DatasetBoundingBoxModifier modifier(cropBox, grid);
    modifier.apply(&p.root, &p.resources);
    QTemporaryDir dir;
    QStringList lines;
    ASSERT_TRUE(p.image->save(dir.filePath("image.mhd"), "", {}, nullptr, &lines)) << lines.join("\n").toStdString();
    ASSERT_TRUE(p.a->save(dir.filePath("a.mhd"), "", {}, nullptr, &lines)) << lines.join("\n").toStdString();
    struct Case {
        const char* name;
        int dims[3];
        double origin[3];
    };
    for (const Case& c : {Case{"image.mhd", {7, 6, 6}, {11.5, 22, 32}}, Case{"a.mhd", {5, 4, 4}, {12, 23, 34}}}) {
        vtkNew<vtkMetaImageReader> reader;
        reader->SetFileName(dir.filePath(c.name).toLocal8Bit().constData());
        reader->Update();
        int dims[3];
        reader->GetOutput()->GetDimensions(dims);
        double origin[3];
        reader->GetOutput()->GetOrigin(origin);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(dims[a], c.dims[a]) << c.name;
            EXPECT_DOUBLE_EQ(origin[a], c.origin[a]) << c.name;
        }
    }
}

TEST(CropModifiers, CropMaskModifierInstallsNewDatasetInSourceOnly)
{
    Project p;
    // A second series of another size keeps its own voxels, cut to the region.
    auto other = makeVolume<std::int16_t>(20, 20, 20);
    other->worldEmbedding = grid;
    for (std::size_t i = 0; i < 8000; ++i)
        other->blocks[0].voxels[i] = 5;
    auto* second = new KRV_ResourceImage("/p/other.mhd", other.get());
    p.resources.addResource(second);
    child(&p.root, new kernel::InformationTreeNode("second"), second->id());

    auto made = makeVolume<std::int16_t>(4, 3, 2);
    made->worldEmbedding = grid;
    made->worldEmbedding.setDatasetOrigin(grid.voxelToWorld(vorl::DatasetCoordinates(4, 3, 2, 0, 0)));
    vorl::ImageDatasetPtr fresh = vorl::ImageDatasetPtr::share(made.get());
    DatasetCropMaskModifier modifier(fresh, grid, p.original.get());
    modifier.apply(&p.root, &p.resources);
    EXPECT_EQ(p.image->dataset(), fresh.get());
    EXPECT_EQ(modifier.resultDataset, fresh.get());
    EXPECT_EQ(modifier.boundingBox().lower[0], 4);
    EXPECT_EQ(modifier.boundingBox().upper[0], 7);
    ASSERT_NE(second->dataset(), fresh.get());
    EXPECT_EQ(second->dataset()->dimensions()[0], 4u);
    EXPECT_EQ(static_cast<Image*>(second->dataset())->blocks[0].voxels[0], 5);
    // Mask A keeps content in 4..7 x 3..5 x 2..3.
    EXPECT_FALSE(modifier.removedMaskIds.contains(p.a->id()));
    EXPECT_TRUE(modifier.removedMaskIds.contains(p.b->id()));
}

namespace {

// A dataset of no voxel type the crop can make: cutting it fails.
class UncuttableDataset : public vorl::ImageDataset {
public:
    vorl::TypeID type_id() const override { return vorl::TYPE_NONE; }
    bool isEmpty() const override { return false; }
    const std::size_t* dimensions() const override { return extent; }
    std::size_t extent[3] = {12, 10, 8};
};

}  // namespace

TEST(CropModifiers, FailureLeavesTheCaseAsItWas)
{
    Project p;
    auto* odd = new UncuttableDataset();
    vorl::ImageDatasetPtr held(odd);
    odd->worldEmbedding = grid;
    auto* resource = new KRV_ResourceImage("/p/odd.mhd", odd);
    p.resources.addResource(resource);
    child(&p.root, new kernel::InformationTreeNode("zz_odd"), resource->id());  // walked last
    vorl::ImageDatasetPtr maskBefore = vorl::ImageDatasetPtr::share(p.a->dataset());
    DatasetBoundingBoxModifier modifier(cropBox, grid);
    modifier.apply(&p.root, &p.resources);
    EXPECT_TRUE(modifier.failed());
    EXPECT_EQ(p.image->dataset(), p.original.get());  // made, but never installed
    EXPECT_EQ(p.a->dataset(), maskBefore.get());
    EXPECT_EQ(modifier.resultDataset, nullptr);
    EXPECT_TRUE(modifier.removedMaskIds.isEmpty());
}

TEST(CropModifiers, BadNodesAndEmptyResourcesAreSkipped)
{
    KRV_ResourceManager resources(nullptr, nullptr);
    kernel::InformationTreeNode root("root");
    auto* odd = child(&root, new kernel::InformationTreeNode("textId"));
    odd->setChild(new kernel::ITStringAttribute("DB_ID"));
    child(&root, new kernel::InformationTreeNode("dangling"), 999);
    auto* empty = new KRV_ResourceImage("/p/empty.mhd", nullptr);
    resources.addResource(empty);
    child(&root, new kernel::InformationTreeNode("empty"), empty->id());
    DatasetBoundingBoxModifier modifier(cropBox, grid);
    RecordingThreadProgress progress;
    modifier.setProgress(&progress);
    modifier.apply(&root, &resources);
    EXPECT_EQ(modifier.resultDataset, nullptr);
    EXPECT_TRUE(modifier.removedMaskIds.isEmpty());
    modifier.apply(nullptr, &resources);
}
