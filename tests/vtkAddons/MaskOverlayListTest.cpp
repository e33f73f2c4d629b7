/*
 * Checks the list that draws segmentation masks over a slice view, one overlay with its own actor
 * per mask dataset. Small box masks are built in memory, added with an axis, a slice and the
 * view's embedding, and then looked up by dataset pointer to inspect the actor's slice,
 * visibility, scalar range or texture bytes. Most of the state under test is shared: the switch
 * for all masks, the aligned-plane flag and the order of the overlays decide together what is
 * drawn and what a pick returns. Other cases cover ownership of the voxels and the conversion from
 * view slice to mask slice.
 */
#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include "support/HeldDataset.h"
#include "vtkAddons/MaskOverlayList.h"
#include "vtkAddons/VORLImageActor.h"

using krv::MaskOverlayList;
using vorl::test::HeldDataset;

namespace {

// A mask of 10 x 10 x 4 voxels with `value` in the box [x0, x1] x [y0, y1] on every slice.
template <typename T = unsigned char>
vorl::TImageDataset<T, 3>* boxMask(int x0, int x1, int y0, int y1, T value = 1)
{
    // The caller takes over the returned dataset by wrapping it in a HeldDataset. Both box ends
    // are inclusive, and x runs fastest: voxel (3, 2, 1) is at (1 * 10 + 2) * 10 + 3 = 123.
    auto* m = vorl::test::volume<T>(10, 10, 4);
    for (int z = 0; z < 4; ++z)
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                m->blocks.front().voxels[std::size_t((z * 10 + y) * 10 + x)] = value;
    return m;
}

// Serves as the view's embedding in the calls below, so a view slice number is also its world
// position in mm.
const vorl::DatasetWorldEmbedding identity;

}  // namespace

TEST(MaskOverlayList, OneOverlayPerMaskAndReAddingMovesItsSlice)
{
    HeldDataset mask(boxMask(0, 3, 0, 3));
    auto list = vtkSmartPointer<MaskOverlayList>::New();
    list->addOverlay(mask.get(), 2, 1, identity);
    // The same mask again, now at slice 3: the existing entry must move and no second one may
    // appear.
    list->addOverlay(mask.get(), 2, 3, identity);
    ASSERT_EQ(list->getOverlays().size(), 1);
    EXPECT_EQ(list->findOverlay(mask.get())->actor->getSliceIndex(), 3);
    EXPECT_TRUE(list->findOverlay(mask.get())->actor->isColorMode());
    EXPECT_FALSE(list->containsOverlay(nullptr));

    // A default-constructed dataset has no voxels to show, so adding it leaves the list as it was.
    HeldDataset empty(new vorl::TImageDataset<unsigned char, 3>());
    list->addOverlay(empty.get(), 2, 0, identity);
    EXPECT_EQ(list->getOverlays().size(), 1);
}

TEST(MaskOverlayList, AllZeroMaskGetsTheUnitRange)
{
    HeldDataset mask(vorl::test::volume<short>(4, 4, 4));
    auto list = vtkSmartPointer<MaskOverlayList>::New();
    list->addOverlay(mask.get(), 2, 0, identity);
    double range[2];
    list->findOverlay(mask.get())->actor->getScalarRange(range);
    // The voxels alone would give a range from 0 to 0, which has no width to map colours over; 0
    // to 1 is expected instead.
    EXPECT_EQ(range[0], 0.0);
    EXPECT_EQ(range[1], 1.0);
}

TEST(MaskOverlayList, OverlaysKeepTheirMasksAliveUntilRemoved)
{
    auto* raw = boxMask<short>(2, 5, 2, 5, 3);
    HeldDataset mask(raw);
    auto list = vtkSmartPointer<MaskOverlayList>::New();
    list->addOverlay(raw, 2, 0, identity);
    // More than the holder's own reference: the overlay must have taken one.
    EXPECT_GT(raw->GetRefCount(), 1);
    // The owner lets go first (tool teardown, case close): the overlay still
    // reads valid voxels, which ASan would report otherwise.
    mask.reset(nullptr);
    // From here only the overlay's reference keeps raw valid. It still serves as the key for the
    // lookups.
    auto* actor = list->findOverlay(raw)->actor.Get();
    QMap<int, QColor> colours;
    colours[3] = Qt::red;
    list->setOverlayColors(raw, colours, 1.0);
    actor->updateTexture();
    const auto* t = static_cast<const unsigned char*>(actor->textureImage()->GetScalarPointer());
    // Texel (3, 3), inside the box of label 3, must be red. The row length is 16 although the mask
    // is 10 wide, so the texture is larger than the slice and an index based on 10 would hit the
    // wrong texel.
    EXPECT_EQ(t[(3 * 16 + 3) * 4], 255);
    // This may free the dataset and the actor, so neither raw nor actor is dereferenced
    // afterwards.
    list->removeOverlay(raw);
    EXPECT_TRUE(list->getOverlays().isEmpty());
}

TEST(MaskOverlayList, VisibilityFollowsMaskAndSwitches)
{
    HeldDataset a(boxMask(0, 3, 0, 3)), b(boxMask(2, 6, 2, 6));
    auto list = vtkSmartPointer<MaskOverlayList>::New();
    list->addOverlay(a.get(), 2, 0, identity);
    list->setOverlaysShown(false);
    // A mask added while all overlays are hidden stays hidden.
    list->addOverlay(b.get(), 2, 0, identity);
    EXPECT_FALSE(list->findOverlay(b.get())->actor->GetVisibility());
    list->setOverlaysShown(true);
    EXPECT_TRUE(list->findOverlay(b.get())->actor->GetVisibility());
    list->setOverlayVisible(a.get(), false);
    EXPECT_FALSE(list->findOverlay(a.get())->actor->GetVisibility());
    // An overlay shows only if its own switch, the common switch and the aligned plane all allow
    // it. b has the first two on, so the plane alone hides it here and brings it back below.
    list->setAlignedPlane(false);
    EXPECT_FALSE(list->findOverlay(b.get())->actor->GetVisibility());
    list->setAlignedPlane(true);
    EXPECT_TRUE(list->findOverlay(b.get())->actor->GetVisibility());
}

TEST(MaskOverlayList, AToolsPreviewIsShownWhileTheMasksAreHidden)
{
    HeldDataset mask(boxMask(0, 3, 0, 3)), preview(boxMask(2, 6, 2, 6));
    auto list = vtkSmartPointer<MaskOverlayList>::New();
    list->addOverlay(mask.get(), 2, 0, identity);
    list->setOverlaysShown(false);
    // The last argument, false, exempts this overlay from the common switch, which is already off
    // at this point.
    list->addOverlay(preview.get(), 2, 0, identity, false);
    EXPECT_TRUE(list->findOverlay(preview.get())->actor->GetVisibility());
    EXPECT_FALSE(list->findOverlay(mask.get())->actor->GetVisibility());
    // Switching off again with the preview already in the list must not catch it either.
    list->setOverlaysShown(false);
    EXPECT_TRUE(list->findOverlay(preview.get())->actor->GetVisibility());
    // Re-added through the masks' path, it keeps what it is.
    list->addOverlay(preview.get(), 2, 1, identity);
    EXPECT_TRUE(list->findOverlay(preview.get())->actor->GetVisibility());
    // Its own switch and a free plane still hide it.
    list->setOverlayVisible(preview.get(), false);
    EXPECT_FALSE(list->findOverlay(preview.get())->actor->GetVisibility());
    list->setOverlayVisible(preview.get(), true);
    list->setAlignedPlane(false);
    EXPECT_FALSE(list->findOverlay(preview.get())->actor->GetVisibility());
    list->setAlignedPlane(true);
    EXPECT_TRUE(list->findOverlay(preview.get())->actor->GetVisibility());
    EXPECT_FALSE(list->findOverlay(mask.get())->actor->GetVisibility());
}

TEST(MaskOverlayList, PickingFollowsDrawingOrderAndSwitches)
{
    HeldDataset first(boxMask(0, 4, 0, 4)), second(boxMask(3, 8, 3, 8));
    auto list = vtkSmartPointer<MaskOverlayList>::New();
    list->addOverlay(first.get(), 2, 0, identity);
    list->addOverlay(second.get(), 2, 0, identity);
    // The first point lies near voxel (4, 4), in both boxes; the second only in the box from 3 to
    // 8; the third in neither.
    const double overlap[3] = {3.8, 4.1, 1}, onlySecond[3] = {7, 7, 1}, none[3] = {9, 0, 1};
    // Where masks overlap, the one added first wins.
    EXPECT_EQ(list->pickMaskAtWorldPos(overlap, false), first.get());
    EXPECT_EQ(list->pickMaskAtWorldPos(onlySecond, false), second.get());
    EXPECT_EQ(list->pickMaskAtWorldPos(none, false), nullptr);

    list->setOverlayVisible(first.get(), false);
    EXPECT_EQ(list->pickMaskAtWorldPos(overlap, false), second.get());
    // With true as last argument the pick ignores visibility, both the overlay's own switch and,
    // further down, the common one.
    EXPECT_EQ(list->pickMaskAtWorldPos(overlap, true), first.get());
    list->setOverlaysShown(false);
    EXPECT_EQ(list->pickMaskAtWorldPos(onlySecond, false), nullptr);
    EXPECT_EQ(list->pickMaskAtWorldPos(onlySecond, true), second.get());
}

TEST(MaskOverlayList, ReorderingFollowsTheGivenOrderAndDropsTheRest)
{
    HeldDataset a(boxMask(0, 1, 0, 1)), b(boxMask(2, 3, 2, 3)), c(boxMask(4, 5, 4, 5));
    auto list = vtkSmartPointer<MaskOverlayList>::New();
    for (auto* d : {a.get(), b.get(), c.get()})
        list->addOverlay(d, 2, 0, identity);
    // Taken while c is listed, so the later comparison shows that dropping the overlay gave its
    // reference back.
    const int before = c->GetRefCount();
    // b is named twice and c not at all: the duplicate must not create a second entry, and c must
    // go.
    list->setOverlayOrder({b.get(), a.get(), b.get()});
    ASSERT_EQ(list->getOverlays().size(), 2);
    EXPECT_EQ(list->getOverlays()[0]->dataset, b.get());
    EXPECT_EQ(list->getOverlays()[1]->dataset, a.get());
    EXPECT_FALSE(list->containsOverlay(c.get()));
    EXPECT_LT(c->GetRefCount(), before);
    list->setOverlayOrder({});
    EXPECT_TRUE(list->getOverlays().isEmpty());
}

TEST(MaskOverlayList, SliceFollowsTheWorldPositionInTheMasksOwnGrid)
{
    // The view's voxels are 1 mm apart from origin 0; the mask's 2 mm from 4 mm.
    auto* m = boxMask(0, 3, 0, 3);
    m->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(0, 0, 4, 0), vorl::WorldCoordinates(1, 1, 2, 0));
    HeldDataset mask(m);
    auto list = vtkSmartPointer<MaskOverlayList>::New();
    // View slice 8 is at 8 mm, and (8 - 4) / 2 = 2 in the mask's grid.
    list->addOverlay(m, 2, 8, identity);
    EXPECT_EQ(list->findOverlay(m)->actor->getSliceIndex(), 2);
    // 100 mm would be slice 48 of the mask, so the index is held at 3, the last of its four
    // slices.
    list->setSlice(2, 100, identity);
    EXPECT_EQ(list->findOverlay(m)->actor->getSliceIndex(), 3);
}

TEST(MaskOverlayList, UpdatingABoolMaskShowsItsNewVoxels)
{
    auto* m = vorl::test::volume<bool>(4, 4, 1);
    HeldDataset mask(m);
    auto list = vtkSmartPointer<MaskOverlayList>::New();
    list->addOverlay(m, 2, 0, identity);
    QMap<int, QColor> colours;
    colours[1] = Qt::blue;
    list->setOverlayColors(m, colours, 1.0);
    // Written straight into the voxels after the overlay was made, so the list learns of it only
    // through updateOverlay().
    m->blocks.front().voxels[5] = true;
    list->updateOverlay(m);
    auto* actor = list->findOverlay(m)->actor.Get();
    actor->updateTexture();
    const auto* t = static_cast<const unsigned char*>(actor->textureImage()->GetScalarPointer());
    // Voxel 5 of a 4 x 4 slice is (1, 1); offset 2 in its texel is blue. The slice is 4 wide and
    // so is the texture row. Texel (0, 0) below stays without blue, as its voxel is unset.
    EXPECT_EQ(t[(1 * 4 + 1) * 4 + 2], 255);
    EXPECT_EQ(t[2], 0);
}
