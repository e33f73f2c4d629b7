// The region edits: a click against scipy's 6-connected labelling of the
// thresholded mask, the outline intersection with its content box, and the
// clip box edits that must leave the region alone without a valid box.
#include <gtest/gtest.h>

#include <vtkBoxRepresentation.h>
#include <vtkNew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <set>
#include <string>

#include "../TypedVolumes.h"
#include "datasetops/VoxelAccess.h"
#include "support/DisplayRequirement.h"
#include "tools/crop/ClipBox.h"
#include "tools/manualcrop/CropEdits.h"

namespace mc = krv::manualcrop;

namespace {

// Edge of the cubic test volume. The Python script in scipyComponent spells out the same 16, so
// the two must change together.
constexpr int N = 16;

// Sets the voxels whose weighted sum leaves a remainder of 0 to 5: (0, 0, 0) is set, (1, 0, 0)
// gives 7 and is clear, (2, 0, 0) gives 14 % 11 = 3 and is set. The script repeats this formula
// and the one of imageAt, and a change here alone would compare two different volumes.
bool maskAt(int x, int y, int z) { return (x * 7 + y * 13 + z * 5) % 11 < 6; }
int imageAt(int x, int y, int z) { return (x + 2 * y + 3 * z) % 17; }

// Packs f into a mask of one bit per voxel, x running fastest: (1, 2, 3) lands on bit (3 * 16 + 2)
// * 16 + 1 = 801. f is a plain function pointer, so only lambdas without captures fit.
vorl::ImageDatasetPtr boolVolume(bool (*f)(int, int, int))
{
    auto* m = new vorl::TImageDataset<bool, 3>();
    const std::size_t d[3] = {N, N, N};
    m->setDimensions(d);
    vorl::ImageDatasetPtr p(m);
    auto* w = ImageDatasetOps::detail::words(p.get());
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                ImageDatasetOps::detail::setBit(w, std::size_t((z * N + y) * N + x), f(x, y, z));
    p->setMinMaxValue(0.0, 1.0);
    return p;
}

// Reads the mask back as flat indices, the numbering the script prints. It walks N * N * N bits,
// so it needs a mask on the full grid; an edit shrinks the step's box, not the mask's volume.
std::set<int> setIndices(const vorl::ImageDataset* m)
{
    std::set<int> s;
    const auto* w = ImageDatasetOps::detail::words(m);
    for (int i = 0; i < N * N * N; ++i)
        if (ImageDatasetOps::detail::bitAt(w, std::size_t(i)))
            s.insert(i);
    return s;
}

// The upper corner is inclusive, hence N - 1; the two coordinates beyond z stay 0.
mc::UndoStep wholeStep(vorl::ImageDatasetPtr mask)
{
    return {std::move(mask), vorl::DatasetBoundingBox({0, 0, 0, 0, 0}, {N - 1, N - 1, N - 1, 0, 0})};
}

// Flat indices (z, y, x order) of the labelled component holding the seed,
// from scipy.ndimage.label (6-connected by default in 3D).
std::set<int> scipyComponent(int sx, int sy, int sz, bool& ok)
{
    // The shell gets this text between single quotes, so the script itself may use double quotes
    // only. Label 0 is the background and prints no index.
    const std::string script =
        "import numpy as np\nfrom scipy import ndimage\n"
        "z, y, x = np.mgrid[0:16, 0:16, 0:16]\n"
        "m = ((x * 7 + y * 13 + z * 5) % 11 < 6) & ((x + 2 * y + 3 * z) % 17 >= 3) & ((x + 2 * y + 3 * z) % 17 <= 12)\n"
        "lab, n = ndimage.label(m)\n"
        "l = lab[" + std::to_string(sz) + "," + std::to_string(sy) + "," + std::to_string(sx) + "]\n"
        "for i in np.flatnonzero(lab.ravel() == l) if l else []: print(i)\n"
        "print(\"end\")\n";
    FILE* f = popen(("/usr/bin/python3 -c '" + script + "' 2>/dev/null").c_str(), "r");
    std::set<int> out;
    ok = false;
    char line[64];
    while (f && std::fgets(line, sizeof line, f)) {
        // The closing "end" tells a finished run with an empty component from one that never got
        // that far, such as a missing Python or scipy, whose error text is thrown away.
        if (std::string(line).rfind("end", 0) == 0)
            ok = true;
        else
            out.insert(std::atoi(line));
    }
    if (f)
        pclose(f);
    return out;
}

}  // namespace

// Both directions of the click start from the voxels that are set and in range: keeping must leave
// the seed's component, erasing must leave the others. Set voxels outside the range are gone in
// either case.
TEST(CropEdits, ClickKeepsOrErasesTheScipyComponentWithinRange)
{
    auto image = tools_test::makeTyped(vorl::TYPE_INT16, N, N, N, [](int x, int y, int z) { return imageAt(x, y, z); });
    const mc::UndoStep step = wholeStep(boolVolume(maskAt));
    const krv::crop::Threshold range{3.0, 12.0};
    std::set<int> inRange;
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                if (maskAt(x, y, z) && imageAt(x, y, z) >= 3 && imageAt(x, y, z) <= 12)
                    inRange.insert((z * N + y) * N + x);
    int checked = 0;
    std::size_t largest = 0;
    for (int seed : inRange) {
        // Each seed starts a Python process, so only multiples of 199 are tried, at most 21 of the
        // 4096 indices; the count after the loop makes sure enough of them were usable.
        if (seed % 199 != 0)
            continue;
        // Undoes the flat index: 597 gives x = 597 % 16 = 5, y = 37 % 16 = 5 and z = 597 / 256 =
        // 2.
        const int sx = seed % N, sy = (seed / N) % N, sz = seed / (N * N);
        bool ok = false;
        const std::set<int> want = scipyComponent(sx, sy, sz, ok);
        VORL_NEEDS(ok, "python3 with scipy is missing");
        const auto kept = mc::componentCropStep(image.get(), step, range, {sx, sy, sz, 0, 0}, true, nullptr);
        const auto erased = mc::componentCropStep(image.get(), step, range, {sx, sy, sz, 0, 0}, false, nullptr);
        ASSERT_TRUE(kept && erased);
        EXPECT_EQ(setIndices(kept->mask.get()), want) << "seed " << seed;
        std::set<int> rest;
        for (int i : inRange)
            if (!want.count(i))
                rest.insert(i);
        EXPECT_EQ(setIndices(erased->mask.get()), rest) << "seed " << seed;
        ++checked;
        largest = std::max(largest, want.size());
    }
    EXPECT_GE(checked, 4);
    // The pattern must make parts that are neither single voxels nor everything.
    EXPECT_GT(largest, 1u);
    EXPECT_LT(largest, inRange.size());
    // A click on a clear voxel or outside the range does nothing.
    for (int z = 0; z < N; ++z)
        if (!maskAt(0, 0, z)) {
            // Reached at z = 2, where 2 * 5 = 10 is the first remainder above 5.
            EXPECT_FALSE(mc::componentCropStep(image.get(), step, range, {0, 0, z, 0, 0}, true, nullptr));
            break;
        }
    // x = N is one past the last voxel, so this click misses the volume altogether.
    EXPECT_FALSE(mc::componentCropStep(image.get(), step, range, {N, 0, 0, 0, 0}, true, nullptr));
}

TEST(CropEdits, OutlineIntersectsAndShrinksTheBox)
{
    const mc::UndoStep step = wholeStep(boolVolume(maskAt));
    // The step takes the outline as a callable that delivers its mask, so the mask is made inside
    // the edit; this one ignores the progress object.
    const auto keepSlab = [](vorl::Progress*) {
        return boolVolume([](int x, int y, int z) { return x >= 4 && x <= 9 && y >= 2 && y <= 12 && z >= 5 && z <= 7; });
    };
    const auto result = mc::sketchCropStep(keepSlab, step, nullptr);
    ASSERT_TRUE(result);
    std::set<int> want;
    for (int i : setIndices(step.mask.get())) {
        const int x = i % N, y = (i / N) % N, z = i / (N * N);
        if (x >= 4 && x <= 9 && y >= 2 && y <= 12 && z >= 5 && z <= 7)
            want.insert(i);
    }
    EXPECT_EQ(setIndices(result->mask.get()), want);
    // The edit must write to a new mask, since the step it started from still holds the old one
    // and undo relies on it being unchanged.
    EXPECT_NE(result->mask.get(), step.mask.get());
    // The expected box is found by brute force from the remaining voxels, one axis at a time, with
    // both ends inclusive.
    for (int a = 0; a < 3; ++a) {
        int lo = N, hi = -1;
        for (int i : want) {
            const int c[3] = {i % N, (i / N) % N, i / (N * N)};
            lo = std::min(lo, c[a]), hi = std::max(hi, c[a]);
        }
        EXPECT_EQ(result->boundingBox.lower[a], lo) << a;
        EXPECT_EQ(result->boundingBox.upper[a], hi) << a;
    }
    // A cancelled or failed outline leaves no step.
    EXPECT_FALSE(mc::sketchCropStep([](vorl::Progress*) { return vorl::ImageDatasetPtr(); }, step, nullptr));
}

TEST(CropEdits, ClipBoxCropAndCutOutNeedAValidBox)
{
    const mc::UndoStep step = wholeStep(boolVolume(maskAt));
    EXPECT_FALSE(mc::clipBoxCropStep(step, krv::crop::ClipBox(), false, nullptr));
    EXPECT_FALSE(mc::clipBoxCropStep(step, krv::crop::ClipBox(), true, nullptr));
    vtkNew<vtkBoxRepresentation> rep;
    // PlaceWidget scales the bounds about their centre by this factor, which is 0.5 by default;
    // 1.0 takes them as given.
    rep->SetPlaceFactor(1.0);
    double bounds[6] = {3.2, 9.7, 2.4, 11.1, 5.6, 8.3};
    rep->PlaceWidget(bounds);
    // Built with the mask's embedding, so that isInside can be asked with voxel indices below.
    const krv::crop::ClipBox clip(rep, step.mask->worldEmbedding);
    ASSERT_TRUE(clip.isValid());
    for (bool cutOut : {false, true}) {
        const auto result = mc::clipBoxCropStep(step, clip, cutOut, nullptr);
        ASSERT_TRUE(result);
        std::set<int> want;
        for (int i : setIndices(step.mask.get()))
            if (clip.isInside(i % N, (i / N) % N, i / (N * N)) != cutOut)
                want.insert(i);
        EXPECT_EQ(setIndices(result->mask.get()), want) << "cut out " << cutOut;
    }
}

// A pool run that cannot allocate reports it and leaves no step; one that
// finds nothing to do leaves no step and no message.
TEST(CropEdits, FailedAllocationBecomesAMessage)
{
    const mc::UndoStep step = wholeStep(boolVolume(maskAt));
    // The return type has to be written out: from a body that only throws, the compiler would
    // deduce void.
    const auto throwing = [](vorl::Progress*) -> vorl::ImageDatasetPtr { throw std::bad_alloc(); };
    const mc::EditOutcome failed = mc::runEdit([&] { return mc::sketchCropStep(throwing, step, nullptr); });
    EXPECT_FALSE(failed.step);
    EXPECT_FALSE(failed.error.empty());
    const mc::EditOutcome nothing =
        mc::runEdit([&] { return mc::clipBoxCropStep(step, krv::crop::ClipBox(), false, nullptr); });
    EXPECT_FALSE(nothing.step);
    EXPECT_TRUE(nothing.error.empty());
    // An outline equal to the mask removes nothing, yet it still counts as an edit and gives a
    // step, unlike the invalid box above.
    const auto same = [](vorl::Progress*) { return boolVolume(maskAt); };
    const mc::EditOutcome done = mc::runEdit([&] { return mc::sketchCropStep(same, step, nullptr); });
    ASSERT_TRUE(done.step);
    EXPECT_EQ(setIndices(done.step->mask.get()), setIndices(step.mask.get()));
}
