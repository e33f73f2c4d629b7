/*
 * Checks how appearance records are blended, stored and applied. The first test calls the blend
 * functions on maps keyed by id, with a start, a target and a fraction. Others fill kernel nodes
 * by hand, read them into plain records and write records back, for the snapshot lists as well as
 * for a live structure whose texture images are counted. The transition test drives the control
 * through its animation's clock and watches its signals, so the spies must be in place before the
 * first transition starts.
 */
#include "kernel/CRAnnotationAppearance.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITListDataContainer.h"
#include "renderwidget/AppearanceTransitionControl.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "RenderWidgetTestApp.h"

namespace {

using krv::AnnotationAppearance;
using krv::StructureAppearance;

// Sets just the fields the tests vary and leaves the others at their defaults, so two such records
// differ in id, colour and visibility alone.
StructureAppearance structure(const char* id, QColor color, int visibility = 1)
{
    StructureAppearance s;
    s.id = id;
    s.color = color;
    s.visibility = visibility;
    return s;
}

TEST(AppearanceTransition, BlendsColoursSwitchesFlagsAndSkipsNewKeys)
{
    krv::StructureAppearances from{{"a", structure("a", Qt::red, 1)}};
    StructureAppearance target = structure("a", Qt::blue, 0);
    target.worldMatrix[3] = 10;  // moves 10 along x
    krv::StructureAppearances to{{"a", target}, {"new", structure("new", Qt::green)}};
    // The key "new" has no start record to blend from, so it is left out while the blend is under
    // way and one entry remains.
    const auto half = krv::interpolateStructures(from, to, 0.5);
    ASSERT_EQ(half.size(), 1);
    const QColor c = half["a"].color;
    // Halfway from 255 to 0 is 127.5, so the tolerance of 1 lets either rounding pass.
    EXPECT_NEAR(c.red(), 128, 1);
    EXPECT_EQ(c.green(), 0);
    EXPECT_NEAR(c.blue(), 128, 1);
    EXPECT_EQ(c.alpha(), 255);
    EXPECT_EQ(half["a"].visibility, 0);  // at once
    EXPECT_NEAR(half["a"].worldMatrix[3], 5, 1e-9);
    // At fraction 1 the whole target comes back, "new" included.
    EXPECT_EQ(krv::interpolateStructures(from, to, 1.0).size(), 2);
    // A fraction below 0 counts as 0; without the clamp, -3 would extrapolate past the start
    // colour.
    EXPECT_EQ(krv::interpolateStructures(from, to, -3).begin()->color, QColor(Qt::red));

    krv::AnnotationAppearances aFrom{{"n", {"n", Qt::black, 0.0, true}}};
    krv::AnnotationAppearances aTo{{"n", {"n", Qt::white, 1.0, false}}};
    const auto a = krv::interpolateAnnotations(aFrom, aTo, 0.25);
    EXPECT_NEAR(a["n"].transparency, 0.25, 1e-12);
    EXPECT_FALSE(a["n"].visible);
    // The tolerance covers a colour kept in 8-bit channels, whose steps are about 0.004.
    EXPECT_NEAR(a["n"].color.redF(), 0.25, 0.01);
}

TEST(AppearanceTransition, StoredEntriesWithBadValuesAreClampedNeverNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Bad {
        std::array<int, 4> color;
        const char* transparency;
        double matrix0;
        double textureScale;
        QColor expectedColor;
        int expectedTransparency;
    };
    // In the first row 300 and -5 are clamped to 255 and 0, and the stored alpha of 7 is dropped:
    // the expected colours are opaque, and QColor compares alpha too. Text that is no number gives
    // transparency 0.
    const Bad cases[] = {
        {{300, -5, 128, 7}, "12", 1.0, 2.0, QColor(255, 0, 128), 12},
        {{0, 0, 0, 0}, "abc", nan, nan, QColor(0, 0, 0), 0},
        {{10, 20, 30, 255}, "", 0.0, -1.0, QColor(10, 20, 30), 0},  // singular matrix
        {{10, 20, 30, 255}, "7", std::numeric_limits<double>::infinity(), 0.0, QColor(10, 20, 30), 7},
    };
    for (const Bad& b : cases) {
        kernel::CRStructureAppearance node("entry");
        node.getChild<kernel::ITVec4iAttribute>("Color")->setValue(b.color);
        node.getChild<kernel::ITStringAttribute>("Transparency")->setValue(b.transparency);
        node.getChild<kernel::ITDoubleAttribute>("TextureScale")->setValue(b.textureScale);
        // An identity matrix except for its first element, so a 0 there makes the determinant 0
        // while each element by itself is still finite.
        kernel::ITVec16dAttribute::ValueType m{b.matrix0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        node.getChild<kernel::ITVec16dAttribute>("WorldMatrix")->setValue(m);
        const StructureAppearance r = krv::readStoredStructureAppearance(node);
        EXPECT_EQ(r.color, b.expectedColor);
        EXPECT_EQ(r.transparency, b.expectedTransparency);
        // Checks the rule and not the fallback value: a scale must be finite and above 0, whatever
        // replaces NaN, -1 or 0.
        EXPECT_TRUE(std::isfinite(r.textureScale) && r.textureScale > 0);
        for (double v : r.worldMatrix)
            EXPECT_TRUE(std::isfinite(v));
        // Rows with a matrix that can't be used must read back 1 here, so neither the zero nor the
        // infinity gets through.
        if (!(std::isfinite(b.matrix0) && b.matrix0 != 0))
            EXPECT_EQ(r.worldMatrix[0], 1.0);
        // Blending towards a read record never gives NaN either.
        krv::StructureAppearances from{{"x", structure("x", Qt::red)}}, to{{"x", r}};
        // The node was given no id, so the record gets the one that matches its map key.
        to["x"].id = "x";
        const auto blend = krv::interpolateStructures(from, to, 0.5);
        for (double v : blend["x"].worldMatrix)
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(AppearanceTransition, SnapshotListsRoundTripAndLaterEntriesWin)
{
    kernel::CRSnapshot snapshot("snap");
    auto* structures = snapshot.getChild<kernel::InformationTreeNode>("StructureAppearances");
    auto* annotations = snapshot.getChild<kernel::InformationTreeNode>("AnnotationAppearances");
    ASSERT_NE(structures, nullptr);
    ASSERT_NE(annotations, nullptr);
    StructureAppearance s = structure("liver", QColor(1, 2, 3), 1);
    s.wireframe = true;
    s.textureFileHash = "abc";
    s.worldMatrix[7] = -4;
    krv::writeStructureAppearances({{"liver", s}, {"bone", structure("bone", Qt::white)}}, *structures);
    const auto back = krv::readStructureAppearances(*structures);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back["liver"].color, QColor(1, 2, 3));
    EXPECT_TRUE(back["liver"].wireframe);
    EXPECT_EQ(back["liver"].textureFileHash, "abc");
    // Element 7 is the shift along y, as element 3 is the one along x. The exact comparison
    // demands that storing loses no digits.
    EXPECT_EQ(back["liver"].worldMatrix[7], -4);

    krv::writeAnnotationAppearances({{"n", {"n", Qt::yellow, 0.5, true}}}, *annotations);
    // Writes the same key a second time into the list that already holds it. Reading must give one
    // record per key, with the values written last.
    krv::writeAnnotationAppearances({{"n", {"n", Qt::cyan, 0.25, false}}}, *annotations);
    const auto notes = krv::readAnnotationAppearances(*annotations);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes["n"].color, QColor(Qt::cyan));
    EXPECT_DOUBLE_EQ(notes["n"].transparency, 0.25);
}

TEST(AppearanceTransition, ReplacedTransitionStillAppliesItsTargetOnce)
{
    renderwidgettest::app();
    krv::AppearanceTransitionControl control;
    QSignalSpy applied(&control, &krv::AppearanceTransitionControl::applyStructureAppearance);
    QSignalSpy finished(&control, &krv::AppearanceTransitionControl::animationStepFinished);
    krv::StructureAppearances from{{"a", structure("a", Qt::red)}};
    krv::StructureAppearances to{{"a", structure("a", Qt::blue)}, {"b", structure("b", Qt::green)}};
    control.startTransition(from, to, {}, {}, {0, 400});
    // Replaces the first transition before its clock has moved. The first one has to finish inside
    // this call, which is why its signal is counted straight afterwards.
    control.startTransition(to, from, {}, {}, {1, 3});
    ASSERT_EQ(finished.count(), 1);
    // The stopped one applied its full target, "b" included.
    bool sawFullTarget = false;
    // In the first transition "b" is a new key that blended steps leave out, so a call containing
    // it shows that the end state was applied and not just a step.
    for (const auto& call : applied)
        sawFullTarget |= call.at(0).value<krv::StructureAppearances>().contains("b");
    EXPECT_TRUE(sawFullTarget);
    auto* stepped = control.animation();
    ASSERT_NE(stepped, nullptr);
    // Sets the animation's time by hand, so the test needs no event loop and doesn't depend on
    // real time.
    stepped->setCurrentTime(1);
    stepped->setCurrentTime(2);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(applied.last().at(0).value<krv::StructureAppearances>()["a"].color, QColor(Qt::red));
}

// The picture store's use counts, as a map.
struct CountedImages : krv::TextureImageUses {
    // A missing hash starts at 0, so a release without a matching retain shows up as -1.
    std::map<std::string, int> uses;
    void retainImage(const std::string& hash) override { ++uses[hash]; }
    void releaseImage(const std::string& hash) override { --uses[hash]; }
};

TEST(AppearanceTransition, LiveStructuresKeepTextureUseCounts)
{
    kernel::CRSegmentedStructure structure("s");
    structure.getChild<kernel::ITStringAttribute>("Id")->setValue("liver");
    structure.getChild<kernel::ITVec4iAttribute>("Color")->setValue({10, 20, 30, 255});
    structure.getChild<kernel::ITStringAttribute>("Visibility")->setValue("1");
    auto* meshes = structure.getChild<kernel::InformationTreeNode>("Meshes");
    ASSERT_NE(meshes, nullptr);
    meshes->getEntries()->insertAt(new kernel::CRSegmentationMesh("m"), 0);
    kernel::CRSegmentationMesh* mesh = structure.getMesh(0);
    ASSERT_NE(mesh, nullptr);
    mesh->getChild<kernel::ITStringAttribute>("TextureFileHash")->setValue("wood");
    mesh->getChild<kernel::ITUIntAttribute>("TextureMethod")->setValue(2);  // stored: UV texture

    CountedImages images;
    // Reading also takes a use of the mesh's texture, so the record holds one from here on.
    StructureAppearance read = krv::readStructureAppearance(structure, images);
    EXPECT_EQ(read.id, "liver");
    EXPECT_EQ(read.color, QColor(10, 20, 30));
    EXPECT_EQ(read.visibility, 1);
    EXPECT_EQ(read.textureMethod, 3);  // the views' UV texture
    EXPECT_EQ(images.uses["wood"], 1);

    // The same hash written back: retained and released, the count unchanged.
    krv::writeStructureAppearance(read, structure, images);
    EXPECT_EQ(images.uses["wood"], 1);
    // Writing maps the method back from the views' 3 to the stored 2; saving 3 unchanged would
    // alter the stored meaning on each round trip.
    EXPECT_EQ(mesh->getChild<kernel::ITUIntAttribute>("TextureMethod")->getValue(), 2u);
    // Another texture: the old one loses its use, the new one gains one.
    read.textureFileHash = "stone";
    krv::writeStructureAppearance(read, structure, images);
    EXPECT_EQ(images.uses["wood"], 0);
    EXPECT_EQ(images.uses["stone"], 1);
    EXPECT_EQ(mesh->getChild<kernel::ITStringAttribute>("TextureFileHash")->getValue(), "stone");
}

}  // namespace
