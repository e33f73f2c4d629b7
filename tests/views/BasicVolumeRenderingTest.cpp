// The 3D view's own volume rendering makes its CPU ray caster only once a
// volume is to be drawn: a start, whose main window replaces this rendering,
// must not pay for the ray caster's tables.
#include <cstdint>

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumeCollection.h>
#include <vtkVolumeMapper.h>

#include "support/HeldDataset.h"
#include "views/BasicVolumeRendering.h"

using vorl::test::HeldDataset;

namespace {

// Every volume the renderer draws has a mapper reading the image.
void expectDrawable(vtkRenderer* renderer, const char* step)
{
    vtkVolumeCollection* volumes = renderer->GetVolumes();
    volumes->InitTraversal();
    while (vtkVolume* v = volumes->GetNextVolume())
        EXPECT_NE(v->GetMapper(), nullptr) << step;
}

}  // namespace

TEST(BasicVolumeRendering, MakesItsRayCasterWhenAVolumeIsFirstShown)
{
    struct Case {
        const char* order;
        bool datasetFirst, rendererFirst;
    };
    for (const Case& c : {Case{"dataset, renderer, shown", true, true}, Case{"renderer, shown, dataset", false, true},
                          Case{"shown, renderer, dataset", false, false}}) {
        HeldDataset d(vorl::test::volume<std::int16_t>(6, 5, 4));
        vtkNew<vtkRenderer> renderer;
        krv::BasicVolumeRendering rendering;
        rendering.recreateMapper();
        rendering.removeClippingPlanes();
        EXPECT_EQ(rendering.volume()->GetMapper(), nullptr) << c.order;
        EXPECT_EQ(rendering.clippingPlaneCount(), 0);

        if (c.datasetFirst)
            rendering.setInputDataset(d.get());
        if (c.rendererFirst)
            rendering.setRenderer(renderer);
        rendering.setVolumeVisible(true);
        expectDrawable(renderer, c.order);
        if (!c.rendererFirst)
            rendering.setRenderer(renderer);
        expectDrawable(renderer, c.order);
        if (!c.datasetFirst)
            rendering.setInputDataset(d.get());

        EXPECT_EQ(renderer->GetVolumes()->GetNumberOfItems(), 1) << c.order;
        vtkVolumeMapper* mapper = vtkVolumeMapper::SafeDownCast(rendering.volume()->GetMapper());
        ASSERT_NE(mapper, nullptr) << c.order;
        EXPECT_NE(mapper->GetInput(), nullptr) << c.order;
    }
}

TEST(BasicVolumeRendering, AHiddenVolumeWithoutDatasetHasNoRayCaster)
{
    vtkNew<vtkRenderer> renderer;
    krv::BasicVolumeRendering rendering;
    rendering.setRenderer(renderer);
    rendering.setInputDataset(nullptr);
    rendering.setVolumeVisible(false);
    EXPECT_EQ(rendering.volume()->GetMapper(), nullptr);
    EXPECT_EQ(renderer->GetVolumes()->GetNumberOfItems(), 0);
}
