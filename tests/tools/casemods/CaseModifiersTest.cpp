// The world-embedding modifier and the flip modifiers over a whole case.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include <vtkMassProperties.h>
#include <vtkPolyData.h>

#include "CaseFixture.h"
#include "tasks/ThreadProgress.h"
#include "tools/casemods/CaseDatasetFlipModifier.h"
#include "tools/casemods/CaseRecordFlipWalker.h"
#include "tools/casemods/CaseWorldEmbeddingFlipModifier.h"
#include "tools/casemods/CaseWorldEmbeddingModifier.h"

namespace {

using Voxel = std::tuple<int, int, int>;

// The image-grid voxels the mask covers with content.
std::set<Voxel> maskVoxels(const vorl::ImageDataset* mask, const vorl::DatasetWorldEmbedding& grid)
{
    // Each set voxel goes from the mask's own grid to world and from there to the given grid, so
    // masks with different origins can be compared. In the fixture, local voxel (2, 1, 0) becomes
    // grid voxel (4, 2, 0).
    std::set<Voxel> out;
    // The cast is unchecked: the dataset has to be a bool volume.
    const auto* m = static_cast<const vorl::TImageDataset<bool, 3>*>(mask);
    const std::size_t* n = m->dimensions();
    for (std::size_t z = 0; z < n[2]; ++z)
        for (std::size_t y = 0; y < n[1]; ++y)
            for (std::size_t x = 0; x < n[0]; ++x)
                if (m->blocks.front().voxels[x + n[0] * (y + n[1] * z)]) {
                    const vorl::DatasetCoordinates v = grid.worldToVoxel(
                        m->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(int(x), int(y), int(z), 0, 0)));
                    out.insert({v[0], v[1], v[2]});
                }
    return out;
}

double massVolume(vtkPolyData* poly, const double m[16])
{
    (void)m;
    // Measures the polygons in their own coordinates, without the node's placement, which is why
    // callers pass null for m.
    vtkNew<vtkMassProperties> mass;
    mass->SetInputData(poly);
    mass->Update();
    return mass->GetVolume();
}

// Keeps every reported value in order, so a test can look at the last one or see that none came.
class RecordingProgress : public ThreadProgress {
public:
    QList<double> values;
    void update(double v) override { values << v; }
};

vorl::DatasetWorldEmbedding rotatedEmbedding()
{
    // Origin away from 0, anisotropic spacing, 90 degrees about z.
    vorl::TransformationMatrix o;
    // The determinant is 0 * 0 - (-1 * 1) = 1: a pure rotation, so it never calls for reversed
    // polygons.
    o(0, 0) = 0, o(0, 1) = -1, o(1, 0) = 1, o(1, 1) = 0;
    return vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(5, -3, 2, 0), vorl::WorldCoordinates(0.5, 0.8, 2.0, 0), o);
}

// A second series on a 3 mm grid of its own at `origin`, under a node of its
// own; the resource keeps the dataset, which is returned.
vorl::ImageDataset* addOtherSeries(casetest::Case& c, vorl::ImageDataset* other, const vorl::WorldCoordinates& origin)
{
    other->worldEmbedding = vorl::DatasetWorldEmbedding(origin, vorl::WorldCoordinates(3, 3, 3, 0));
    auto* otherImage = new KRV_ResourceImage("/d/img2.mhd", other);
    // Released only after the resource has been made from it, so the returned pointer stays valid
    // while the case lives.
    other->UnRegister();
    c.resources.addResource(otherImage);
    auto* otherNode = new kernel::InformationTreeNode("g_other");
    c.data->setChild(otherNode);
    casetest::setDbId(otherNode, otherImage->id());
    return other;
}

}  // namespace

TEST(CaseDatasetFlip, EveryAxisMirrorsVoxelsMasksMeshesAndAnnotationsAndTwiceRestores)
{
    // The same size twice, in the two integer types the fixture and the modifier take.
    const std::size_t n[3] = {10, 4, 3};
    const std::uint64_t dims[3] = {10, 4, 3};
    for (const vorl::DatasetWorldEmbedding& e : {vorl::DatasetWorldEmbedding(), rotatedEmbedding()})
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(testing::Message() << "axis " << axis);
            // A fresh case for each of the six pairs of placement and axis, so no run sees the
            // flips of another.
            casetest::Case c(n, e);
            // A copy of the voxels, because the flip works inside the same dataset object.
            const std::vector<unsigned char> before(
                static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(c.image->dataset())->blocks.front().voxels.begin(),
                static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(c.image->dataset())->blocks.front().voxels.end());
            const std::set<Voxel> maskBefore = maskVoxels(c.mask->dataset(), e);
            const double volumeBefore = c.meshVolume();
            const double massBefore = massVolume(c.mesh->polyData(), nullptr);
            const auto startBefore = c.point("AnnotationStart");
            const krv::ViewportState viewBefore = c.storedView();
            // The fixture's mesh must start with outward windings, or the comparison of signs
            // below would prove nothing.
            ASSERT_GT(volumeBefore, 0.0);

            CaseDatasetFlipModifier flip(e, dims, axis);
            RecordingProgress progress;
            flip.setProgress(&progress);
            flip.apply(&c.root, &c.resources);
            ASSERT_TRUE(flip.failureText().isEmpty());
            ASSERT_EQ(flip.getResultDataset(), c.image->dataset());
            const auto* after = static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(c.image->dataset());
            // The image keeps its placement; the flip moves its voxels within the grid.
            EXPECT_TRUE(after->worldEmbedding == e);
            for (std::size_t z = 0; z < n[2]; ++z)
                for (std::size_t y = 0; y < n[1]; ++y)
                    for (std::size_t x = 0; x < n[0]; ++x) {
                        std::size_t p[3] = {x, y, z};
                        // The voxel now at p must come from the mirrored index: on axis 0 with 10
                        // columns, column 2 is compared with the former column 7.
                        p[axis] = n[axis] - 1 - p[axis];
                        ASSERT_EQ(after->blocks.front().voxels[x + 10 * (y + 4 * z)], before[p[0] + 10 * (p[1] + 4 * p[2])]);
                    }
            // The same mirroring for the mask's content. On axis 0, (2, 1, 0) becomes (7, 1, 0)
            // and (4, 2, 0) becomes (5, 2, 0).
            std::set<Voxel> mirrored;
            for (Voxel v : maskBefore) {
                int p[3] = {std::get<0>(v), std::get<1>(v), std::get<2>(v)};
                p[axis] = int(n[axis]) - 1 - p[axis];
                mirrored.insert({p[0], p[1], p[2]});
            }
            EXPECT_EQ(maskVoxels(c.mask->dataset(), e), mirrored);
            // The mesh is mirrored with the grid and stays outward.
            vorl::TransformationMatrix reflection;
            ASSERT_TRUE(CaseRecordFlipWalker::reflection(e, dims, axis, reflection));
            // A negative determinant turns windings inside out.
            EXPECT_LT(reflection.determinant(), 0.0);
            // The reflected placement alone would give the negative volume. The sign holds only if
            // the polygons were reversed as well.
            EXPECT_NEAR(c.meshVolume(), volumeBefore, 1e-9);
            EXPECT_NEAR(massVolume(c.mesh->polyData(), nullptr), massBefore, 1e-9);
            // The annotation point moved with the reflection; views stay.
            double start[3] = {startBefore[0], startBefore[1], startBefore[2]};
            // The expected point is worked out with the same reflection the record walk uses, so
            // this checks that it was applied exactly once.
            CaseRecordWalker::transformPoint(reflection, start);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(c.point("AnnotationStart")[i], start[i], 1e-9);
            EXPECT_EQ(c.storedView().camPos, viewBefore.camPos);
            EXPECT_DOUBLE_EQ(progress.values.last(), 1.0);

            // Mirroring on the same axis twice is the identity, so every item must come back to
            // its first state, within rounding where doubles are involved.
            CaseDatasetFlipModifier again(e, dims, axis);
            again.apply(&c.root, &c.resources);
            const auto* twice = static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(c.image->dataset());
            EXPECT_TRUE(std::equal(before.begin(), before.end(), twice->blocks.front().voxels.begin()));
            EXPECT_EQ(maskVoxels(c.mask->dataset(), e), maskBefore);
            EXPECT_NEAR(c.meshVolume(), volumeBefore, 1e-9);
            // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix, so this expects the
            // identity.
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(c.worldMatrix(c.meshNode)[i], i % 5 == 0 ? 1.0 : 0.0, 1e-9);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(c.point("AnnotationStart")[i], startBefore[i], 1e-9);
        }
}

TEST(CaseDatasetFlip, MaskOfWidthThreeOnColumnTwoLandsOnColumnFive)
{
    const std::size_t n[3] = {10, 4, 3};
    const std::uint64_t dims[3] = {10, 4, 3};
    casetest::Case c(n, vorl::DatasetWorldEmbedding());
    CaseDatasetFlipModifier flip(vorl::DatasetWorldEmbedding(), dims, 0);
    flip.apply(&c.root, &c.resources);
    // The mask covers columns 2 to 4 of 10. Mirrored, they are 9 - 4 = 5 to 9 - 2 = 7, and the
    // origin goes to the lowest of them.
    EXPECT_DOUBLE_EQ(c.mask->dataset()->worldEmbedding.getDatasetOrigin()[0], 5.0);
    // Content at local x 0 and 2 swaps: (2,0) -> (0,0) is now (2,1)'s mirror.
    const auto* m = static_cast<vorl::TImageDataset<bool, 3>*>(c.mask->dataset());
    // Inside the mask, local x becomes 2 - x while the row stays: index 2 is (2, 0, 0), and index
    // 3 is (0, 1, 0).
    EXPECT_TRUE(m->blocks.front().voxels[2]);  // former (0, 0, 0)
    EXPECT_TRUE(m->blocks.front().voxels[3]);  // former (2, 1, 0)
}

TEST(CaseWorldEmbedding, MovesEveryItemToTheNewPlacementOnce)
{
    const std::size_t n[3] = {6, 4, 3};
    const vorl::DatasetWorldEmbedding before(vorl::WorldCoordinates(10, 20, 30, 0), vorl::WorldCoordinates(1, 1, 2, 0));
    // A turn and a shift, same spacing: an alignment.
    vorl::DatasetWorldEmbedding after = rotatedEmbedding();
    // With equal spacing the change from before to after is rigid, so lengths are kept.
    after.setVoxelSpacing(before.getVoxelSpacing());
    casetest::Case c(n, before);
    // A second series on a grid of its own, and a second node naming the mesh.
    vorl::ImageDataset* other = addOtherSeries(c, vorl::test::volume<std::int16_t>(2, 2, 2),
                                               vorl::WorldCoordinates(11, 21, 31, 0));
    // Two nodes name one mesh resource. Each node has a placement of its own to move, but the
    // polygon data is shared and must not be handled twice.
    auto* secondMesh = new kernel::CRSegmentationMesh("h_mesh");
    c.data->setChild(secondMesh);
    casetest::setDbId(secondMesh, c.mesh->id());

    // Taken before apply, which changes these embeddings in place.
    const vorl::WorldCoordinates maskOrigin = c.mask->dataset()->worldEmbedding.getDatasetOrigin();
    const vorl::WorldCoordinates otherCorner = other->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(1, 1, 1, 0, 0));
    // Holds the number of cells, to be compared after the move.
    const vtkIdType firstCell = c.mesh->polyData()->GetCellData() ? c.mesh->polyData()->GetNumberOfCells() : 0;
    vorl::TransformationMatrix t;
    // The expected change of world coordinates, worked out apart from the modifier; every check
    // below uses it.
    ASSERT_TRUE(CaseRecordWalker::caseTransform(before, after, t));

    CaseWorldEmbeddingModifier modifier(before, after);
    RecordingProgress progress;
    modifier.setProgress(&progress);
    modifier.apply(&c.root, &c.resources);
    ASSERT_TRUE(modifier.failureText().isEmpty());
    EXPECT_EQ(modifier.getResultDataset(), c.image->dataset());
    EXPECT_TRUE(c.image->dataset()->worldEmbedding == after);
    // The mask keeps its offset within the grid.
    vorl::WorldCoordinates movedOrigin = maskOrigin;
    // Transforms the point in place, which is why a copy of the old origin is passed.
    t.transform(movedOrigin);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(c.mask->dataset()->worldEmbedding.getDatasetOrigin()[i], movedOrigin[i], 1e-9);
    EXPECT_TRUE(c.mask->dataset()->worldEmbedding.getOrientation() == after.getOrientation());
    // The other series keeps its spacing and moves rigidly with the case.
    vorl::WorldCoordinates movedCorner = otherCorner;
    t.transform(movedCorner);
    const vorl::WorldCoordinates corner = other->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(1, 1, 1, 0, 0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(corner[i], movedCorner[i], 1e-9);
        EXPECT_NEAR(other->worldEmbedding.getVoxelSpacing()[i], 3.0, 1e-9);
    }
    // Both mesh nodes moved; the rotation has determinant > 0, so the
    // polygons are the same.
    for (kernel::InformationTreeNode* node : {static_cast<kernel::InformationTreeNode*>(c.meshNode),
                                              static_cast<kernel::InformationTreeNode*>(secondMesh)})
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(c.worldMatrix(node)[4 * r + k], t(r, k), 1e-12);
    EXPECT_EQ(c.mesh->polyData()->GetNumberOfCells(), firstCell);
    // The stored camera moves as points, its view-up as a unit direction.
    const krv::ViewportState view = c.storedView();
    // The camera values the fixture stored in the view node.
    double pos[3] = {1, -10, 0.5}, focal[3] = {1, 1, 0.5}, up[3] = {0, 0, 1};
    CaseRecordWalker::transformPoint(t, pos);
    CaseRecordWalker::transformPoint(t, focal);
    CaseRecordWalker::transformDirection(t, up);
    const double upLength = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(view.camPos[i], pos[i], 1e-9);
        EXPECT_NEAR(view.lookAt[i], focal[i], 1e-9);
        // Divided by its length, because the stored view-up has to stay a unit vector even if the
        // transformation scales.
        EXPECT_NEAR(view.up[i], up[i] / upLength, 1e-9);
    }
    // Counted nodes: image, mask, mesh twice, other image, leaf, view; the
    // appearance is handled but not counted, so the last report is capped.
    EXPECT_DOUBLE_EQ(progress.values.last(), 1.0);

    // The captured current view moves the same way.
    krv::ViewportState current;
    current.camPos = {{1, -10, 0.5}};
    current.lookAt = {{1, 1, 0.5}};
    current.up = {{0, 0, 1}};
    // The view on screen is not part of the record, so apply does not reach it; it has to be
    // adjusted by this separate call after apply.
    modifier.adjustViewportState(current);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(current.camPos[i], pos[i], 1e-9);
    CaseWorldEmbeddingFlipModifier flip(before, after);
    krv::ViewportState untouched = current;
    // The flip variant leaves the current view alone, although it was made from the same two
    // placements.
    flip.adjustViewportState(untouched);
    EXPECT_EQ(untouched.camPos, current.camPos);
}

TEST(CaseWorldEmbedding, OtherGridsKeepTheirSpacingWhenThePlacementRescales)
{
    const std::size_t n[3] = {4, 4, 2};
    casetest::Case c(n, vorl::DatasetWorldEmbedding());
    vorl::ImageDataset* other =
        addOtherSeries(c, vorl::test::volume<float>(2, 2, 2), vorl::WorldCoordinates(1, 1, 1, 0));
    // Here the two placements differ in spacing, so the case transformation also scales, unlike in
    // the test above.
    CaseWorldEmbeddingModifier modifier(vorl::DatasetWorldEmbedding(), rotatedEmbedding());
    modifier.apply(&c.root, &c.resources);
    vorl::TransformationMatrix t;
    ASSERT_TRUE(CaseRecordWalker::caseTransform(vorl::DatasetWorldEmbedding(), rotatedEmbedding(), t));
    vorl::WorldCoordinates origin(1, 1, 1, 0);
    t.transform(origin);
    for (int i = 0; i < 3; ++i) {
        // The scaling must not leak into a grid of its own: the spacing stays 3 mm.
        EXPECT_NEAR(other->worldEmbedding.getVoxelSpacing()[i], 3.0, 1e-12);
        // The origin is moved as a point by the full transformation, scaling included.
        EXPECT_NEAR(other->worldEmbedding.getDatasetOrigin()[i], origin[i], 1e-12);
        // Only the turn reaches the orientation. The other series began unrotated, so it ends with
        // exactly the new placement's orientation.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(other->worldEmbedding.getOrientation()(i, k), rotatedEmbedding().getOrientation()(i, k), 1e-12);
    }
}

TEST(CaseWorldEmbedding, SingularOldPlacementChangesNothingAndSaysSo)
{
    const std::size_t n[3] = {4, 4, 2};
    casetest::Case c(n, vorl::DatasetWorldEmbedding());
    vorl::DatasetWorldEmbedding singular;
    // A spacing of 0 along y squashes the grid flat. World positions can then not be taken back to
    // voxels, and no transformation from old to new exists.
    singular.setVoxelSpacing(vorl::WorldCoordinates(1, 0, 1, 0));
    c.image->dataset()->worldEmbedding = singular;
    const auto startBefore = c.point("AnnotationStart");
    CaseWorldEmbeddingModifier modifier(singular, rotatedEmbedding());
    modifier.apply(&c.root, &c.resources);
    // The failure shows in the text and in the null result dataset, and neither the image nor the
    // record may be half changed.
    EXPECT_FALSE(modifier.failureText().isEmpty());
    EXPECT_EQ(modifier.getResultDataset(), nullptr);
    EXPECT_TRUE(c.image->dataset()->worldEmbedding == singular);
    EXPECT_EQ(c.point("AnnotationStart"), startBefore);
    krv::ViewportState state;
    state.camPos = {{1, 2, 3}};
    // After a failed apply there is no transformation, so the view must come back as it was.
    modifier.adjustViewportState(state);
    EXPECT_EQ(state.camPos, (krv::ViewportState::Vec3{{1, 2, 3}}));
}

TEST(CaseWorldEmbedding, EmptyRecordAndOpenMeshes)
{
    KRV_ResourceManager resources(nullptr, nullptr);
    kernel::InformationTreeNode root("root");
    CaseWorldEmbeddingModifier modifier(vorl::DatasetWorldEmbedding(), rotatedEmbedding());
    RecordingProgress progress;
    modifier.setProgress(&progress);
    modifier.apply(&root, &resources);
    // With no nodes to handle nothing is reported, not even a final 1.0; a caller cannot count on
    // a last value for an empty record.
    EXPECT_TRUE(progress.values.isEmpty());
    EXPECT_EQ(modifier.getResultDataset(), nullptr);

    // An open mesh (one triangle) under a mirroring change: reversed, no crash.
    vtkSmartPointer<vtkPolyData> poly = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(0, 0, 0);
    points->InsertNextPoint(1, 0, 0);
    points->InsertNextPoint(0, 1, 0);
    poly->SetPoints(points);
    vtkNew<vtkCellArray> cells;
    // The corner order is what gets checked afterwards. An open mesh encloses no volume whose sign
    // could tell its orientation.
    const vtkIdType tri[3] = {0, 1, 2};
    cells->InsertNextCell(3, tri);
    poly->SetPolys(cells);
    auto* mesh = new KRV_ResourceMesh("/d/open.vtk", poly);
    resources.addResource(mesh);
    auto* node = new kernel::CRSegmentationMesh("mesh");
    root.setChild(node);
    casetest::setDbId(node, mesh->id());
    vorl::DatasetWorldEmbedding mirrored;
    vorl::TransformationMatrix o;
    // Negates one axis and leaves the others, so the determinant is -1 and the change from the
    // default placement is a mirroring.
    o(0, 0) = -1;
    mirrored.setOrientation(o);
    CaseWorldEmbeddingFlipModifier flip(vorl::DatasetWorldEmbedding(), mirrored);
    flip.apply(&root, &resources);
    vtkNew<vtkIdList> ids;
    mesh->polyData()->GetCellPoints(0, ids);
    ASSERT_EQ(ids->GetNumberOfIds(), 3);
    // The corners 0, 1, 2 have become 2, 1, 0: the winding is reversed along with the mirrored
    // placement.
    EXPECT_EQ(ids->GetId(0), 2);
    EXPECT_EQ(ids->GetId(2), 0);
}
