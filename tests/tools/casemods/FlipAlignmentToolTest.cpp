// The flip and alignment tools: their embeddings, results and panels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include "CaseFixture.h"
#include "datasetops/OrientationSnapping.h"
#include "tools/casemods/AlignmentTool.h"
#include "tools/casemods/AlignmentToolParameterWidget.h"
#include "tools/casemods/CaseDatasetFlipModifier.h"
#include "tools/bases/CaseModifierToolOutput.h"
#include "tools/casemods/CaseWorldEmbeddingFlipModifier.h"
#include "tools/casemods/FlipTool.h"
#include "tools/casemods/FlipToolWidget.h"
#include "tools/framework/ToolView.h"

namespace {

using vorl::test::HeldDataset;

// Uses EXPECT rather than ASSERT because a fatal assertion can only stand in a function returning
// void. A result of another type is recorded as a failure and a default object comes back, so the
// callers assert on the modifier before they use it.
CaseModificationResult outputOf(const OwnerResult& result)
{
    const CaseModificationResult* output = result.as<CaseModificationResult>();
    EXPECT_NE(output, nullptr);
    return output ? *output : CaseModificationResult();
}

// An alignment tool looking through a chosen camera.
class CameraAlignmentTool : public AlignmentTool {
public:
    // The camera the tool is made to see: p is handed out as the position, f as the focal point
    // and w as the view-up. It starts at the origin looking along +y with +z up. The fields are
    // public so that a test can turn the camera between two calls on the same tool.
    double p[3] = {0, 0, 0}, f[3] = {0, 1, 0}, w[3] = {0, 0, 1};
    // Returned as the answer to whether there is a camera at all. The three vectors are copied out
    // even when this is false, so a caller has to go by the return value and not by the arrays.
    bool has = true;

protected:
    bool currentCamera(double position[3], double focal[3], double up[3]) override
    {
        std::copy(p, p + 3, position);
        std::copy(f, f + 3, focal);
        std::copy(w, w + 3, up);
        return has;
    }
};

// Compares all nine elements by absolute difference. The checks are non-fatal, so one run lists
// each wrong element with its row and column instead of stopping at the first.
void expectOrientation(const vorl::DatasetWorldEmbedding& e, const double want[3][3], double tolerance)
{
    const vorl::TransformationMatrix o = e.getOrientation();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(o(r, c), want[r][c], tolerance) << r << "," << c;
}

}  // namespace

// Covers the flip that leaves the voxels alone and changes only the embedding, first on a plain
// grid along x, then on a rotated one along z.
TEST(FlipTool, WorldSpaceFlipMirrorsTheOriginAndOneOrientationRowKeepingTheExtent)
{
    HeldDataset volume(vorl::test::volume<std::int16_t>(10, 4, 3));
    FlipTool tool;
    tool.setInputDataset(volume.get());
    tool.setFlipWorldSpace(true);
    tool.computeFlippedEmbedding();
    const vorl::DatasetWorldEmbedding& flipped = tool.getFlippedEmbedding();
    // Columns 0..9 swap places within x = 0..9, as in a data flip.
    EXPECT_DOUBLE_EQ(flipped.getDatasetOrigin()[0], 9.0);
    // With ten columns one unit apart, voxel 0 moves to 9 and the x axis runs backwards, so voxel
    // 9 lands at 9 - 9 * 1 = 0. The grid still covers 0..9.
    EXPECT_DOUBLE_EQ(flipped.getOrientation()(0, 0), -1.0);
    EXPECT_DOUBLE_EQ(flipped.voxelToWorld(vorl::DatasetCoordinates(9, 0, 0, 0, 0))[0], 0.0);

    // Along z of a rotated grid only row 2 and the origin change; a second
    // flip restores the first.
    volume->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(3, 4, 5, 0), vorl::WorldCoordinates(0.5, 0.5, 2, 0),
                                                         vorl::Vector3D(0, 1, 0), vorl::Vector3D(-1, 0, 0));
    // A copy, because the dataset's own embedding is overwritten below with the flipped one and
    // the original is still needed for the last comparisons.
    const vorl::DatasetWorldEmbedding original = volume->worldEmbedding;
    tool.setFlippingPlane(2);
    tool.computeFlippedEmbedding();
    // Held by value so that later calls on the tool cannot change what the modifier is compared
    // with.
    const vorl::DatasetWorldEmbedding once = tool.getFlippedEmbedding();
    // The factor is -1 on row 2 and 1 elsewhere. Zero elements of that row may come out as -0,
    // which EXPECT_DOUBLE_EQ treats as equal to 0.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(once.getOrientation()(r, c), (r == 2 ? -1 : 1) * original.getOrientation()(r, c));
    EXPECT_FALSE(once.getDatasetOrigin() == original.getDatasetOrigin());
    // The result has to carry both embeddings: the old one as it stands in the dataset and the new
    // one as computed above.
    CaseModificationResult output = outputOf(tool.ownerResult());
    auto* modifier = dynamic_cast<CaseWorldEmbeddingFlipModifier*>(output.modifier.get());
    ASSERT_TRUE(modifier);
    EXPECT_TRUE(modifier->oldEmbedding == original);
    EXPECT_TRUE(modifier->newEmbedding == once);
    EXPECT_EQ(output.message, "Flipping Data ...");
    // The tool computes from the embedding the dataset has at the time of the call, not from its
    // previous result. Storing the flipped one here is what makes the next computation a second
    // flip.
    volume->worldEmbedding = once;
    tool.computeFlippedEmbedding();
    // The origin goes through additions that may round, hence the tolerance. The orientation only
    // changes sign twice, which is exact, so it is compared with ==.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(tool.getFlippedEmbedding().getDatasetOrigin()[i], original.getDatasetOrigin()[i], 1e-12);
    EXPECT_TRUE(tool.getFlippedEmbedding().getOrientation() == original.getOrientation());
}

// Drives the tool through its panel: the plane box writes to the tool, and the apply button sends
// the result out by signal.
TEST(FlipTool, DefaultApplyFlipsDataAlongXAndBadPlanesAreIgnored)
{
    HeldDataset volume(vorl::test::volume<std::uint8_t>(4, 3, 2));
    FlipTool tool;
    tool.setInputDataset(volume.get());
    // The spy has to be connected before the click, as it records only the signals sent after its
    // construction.
    QSignalSpy applied(&tool, &Tool::ownerResultClicked);
    FlipToolWidget widget(&tool);
    EXPECT_EQ(widget.planeBox()->currentIndex(), 0);
    EXPECT_FALSE(widget.worldSpaceBox()->isChecked());
    // The panel is never shown, so isVisible() would be false in any case. isVisibleTo() tells
    // whether the label would appear along with its parent.
    EXPECT_FALSE(widget.statusLabel()->isVisibleTo(&widget));
    // The planes are 0, 1 and 2. Values just outside on either side leave the current plane as it
    // was and are not clamped: 3 does not become 2.
    tool.setFlippingPlane(3);
    tool.setFlippingPlane(-1);
    EXPECT_EQ(tool.getFlippingPlane(), 0);
    widget.planeBox()->setCurrentIndex(1);
    EXPECT_EQ(tool.getFlippingPlane(), 1);
    // Back to x, since the modifier's flip axis is expected to be 0 below.
    widget.planeBox()->setCurrentIndex(0);
    widget.applyControl()->click();
    // A successful apply locks the panel. The panel without a dataset, further down, stays enabled
    // after its click because no result went out.
    EXPECT_FALSE(widget.isEnabled());
    ASSERT_EQ(applied.count(), 1);
    // Row 0 of the spy is the first emission and column 0 its first argument, which Qt stores as a
    // QVariant.
    CaseModificationResult output = outputOf(applied[0][0].value<OwnerResult>());
    auto* modifier = dynamic_cast<CaseDatasetFlipModifier*>(output.modifier.get());
    ASSERT_TRUE(modifier);
    EXPECT_EQ(modifier->flipAxis, 0);
    EXPECT_EQ(modifier->flipDimensions[0], 4u);
    EXPECT_FALSE(tool.showsToolDisplayIn(1));

    // Without a dataset nothing is handed over and the panel says why.
    FlipTool empty;
    FlipToolWidget emptyWidget(&empty);
    EXPECT_TRUE(empty.ownerResult().isEmpty());
    EXPECT_TRUE(emptyWidget.statusLabel()->isVisibleTo(&emptyWidget));
    emptyWidget.applyControl()->click();
    EXPECT_TRUE(emptyWidget.isEnabled());
}

// Calls the static computation directly, so neither a tool nor a view is needed.
TEST(AlignmentTool, CameraCases)
{
    // With the identity as the starting orientation, each expected matrix is the camera's rotation
    // itself.
    const vorl::DatasetWorldEmbedding identity;
    struct Case {
        const char* name;
        double p[3], f[3], w[3];
        bool paraxial;
        double want[3][3];
    };
    // In the kept case the view direction is (-s10, c10, 0), about (-0.174, 0.985, 0). Row 1 of
    // the expected matrix times it gives s10² + c10² = 1 and row 0 gives -c10 * s10 + s10 * c10 =
    // 0, so the view direction becomes +y.
    const double c10 = std::cos(10 * M_PI / 180), s10 = std::sin(10 * M_PI / 180);
    const Case cases[] = {
        {"along +y", {0, 0, 0}, {0, 5, 0}, {0, 0, 1}, true, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"along +y free", {0, 0, 0}, {0, 5, 0}, {0, 0, 1}, false, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        // From above, up +y: the former -z becomes +y, the former +y +z.
        {"from above", {0, 0, 9}, {0, 0, 0}, {0, 1, 0}, false, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
        // A skew up: only its part orthogonal to the view direction counts.
        {"skew up", {0, 0, 0}, {0, 2, 0}, {0, 3, 3}, false, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        // Turned 10 degrees about z: paraxial snaps it away.
        {"10 degrees snapped", {0, 0, 0}, {-s10, c10, 0}, {0, 0, 1}, true, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"10 degrees kept", {0, 0, 0}, {-s10, c10, 0}, {0, 0, 1}, false, {{c10, s10, 0}, {-s10, c10, 0}, {0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorl::DatasetWorldEmbedding aligned;
        ASSERT_TRUE(AlignmentTool::computeAlignedEmbedding(identity, c.p, c.f, c.w, c.paraxial, aligned, nullptr));
        expectOrientation(aligned, c.want, 1e-12);
        // A determinant of 1 rules out a mirrored result, which would swap left and right in the
        // image.
        EXPECT_NEAR(aligned.getOrientation().determinant(), 1.0, 1e-12);
    }

    // A left-handed grid stays left-handed after snapping.
    vorl::TransformationMatrix mirrored;
    // Negating one diagonal element turns the grid left-handed, with determinant -1.
    mirrored(0, 0) = -1;
    const vorl::DatasetWorldEmbedding left(vorl::WorldCoordinates(1, 2, 3, 0), vorl::WorldCoordinates(1, 1, 1, 0), mirrored);
    const double p[3] = {0, 0, 0}, f[3] = {-s10, c10, 0}, w[3] = {0, 0, 1};
    vorl::DatasetWorldEmbedding aligned;
    ASSERT_TRUE(AlignmentTool::computeAlignedEmbedding(left, p, f, w, true, aligned, nullptr));
    EXPECT_NEAR(aligned.getOrientation().determinant(), -1.0, 1e-12);
    // Aligning turns the axes only; the origin stays at (1, 2, 3).
    EXPECT_EQ(aligned.getDatasetOrigin(), left.getDatasetOrigin());

    // No direction: refused with a reason.
    QString error;
    // Used as focal point and as view-up at once. Seen from the origin the two are parallel, so
    // nothing of the up vector is left orthogonal to the view direction. The last call fails for
    // another reason: its focal point equals the position, so there is no view direction.
    const double along[3] = {0, 7, 0};
    EXPECT_FALSE(AlignmentTool::computeAlignedEmbedding(identity, p, along, along, true, aligned, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(AlignmentTool::computeAlignedEmbedding(identity, p, p, w, true, aligned, &error));
}

// Follows one alignment from the button through the modifier and the dataset to the saved file.
TEST(AlignmentTool, ApplyHandsAModifierWhoseSavedHeaderShowsTheNewOrientation)
{
    const std::size_t n[3] = {4, 3, 2};
    // Declared before the tool and the panel, so it is destroyed after them and the dataset they
    // point to outlives them.
    casetest::Case c(n, vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(2, 3, 4, 0), vorl::WorldCoordinates(1, 1, 1, 0)));
    CameraAlignmentTool tool;
    tool.setInputDataset(c.image->dataset());
    AlignmentToolParameterWidget widget(&tool);
    EXPECT_TRUE(widget.paraxialBox()->isChecked());
    widget.paraxialBox()->setChecked(false);
    EXPECT_FALSE(tool.isParaxial());
    // From above with up +y.
    tool.p[2] = 9, tool.f[1] = 0, tool.w[1] = 1, tool.w[2] = 0;
    QSignalSpy applied(&tool, &Tool::ownerResultClicked);
    widget.applyControl()->click();
    ASSERT_EQ(applied.count(), 1);
    CaseModificationResult output = outputOf(applied[0][0].value<OwnerResult>());
    ASSERT_TRUE(output.modifier);
    EXPECT_EQ(output.message, "Aligning Structures ...");
    // The owner's part is played here: the tool only hands over the modifier, and the dataset is
    // checked after apply() has run.
    output.modifier->apply(&c.root, &c.resources);
    const double want[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    expectOrientation(c.image->dataset()->worldEmbedding, want, 1e-12);

    QTemporaryDir dir;
    const QString file = dir.filePath("aligned.mhd");
    QStringList messages;
    ASSERT_TRUE(c.image->save(file, "mhd", {}, nullptr, &messages)) << messages.join("\n").toStdString();
    QFile header(file);
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    // simplified() trims the ends and reduces each run of white space to one space, so splitting
    // at single spaces gives no empty entries.
    QString matrixLine;
    for (const QByteArray& line : header.readAll().split('\n'))
        if (line.startsWith("TransformMatrix"))
            matrixLine = QString::fromLatin1(line).section('=', 1).simplified();
    // Element (i, j) of the orientation at position 3i + j, as the
    // program's MetaImage reader takes it back.
    const QStringList values = matrixLine.split(' ');
    // Fatal, because the loop below indexes up to element 8.
    ASSERT_EQ(values.size(), 9) << matrixLine.toStdString();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(values[3 * row + col].toDouble(), want[row][col], 1e-9) << matrixLine.toStdString();

    // No 3D view, and a view-up along the view direction: nothing, and a reason.
    QSignalSpy errors(&tool, &Tool::showErrorMessage);
    tool.has = false;
    EXPECT_TRUE(tool.ownerResult().isEmpty());
    tool.has = true;
    // The camera still looks from (0, 0, 9) to the origin, along -z. An up of +z is antiparallel
    // to that and has no orthogonal part.
    tool.w[0] = 0, tool.w[1] = 0, tool.w[2] = 1;
    EXPECT_TRUE(tool.ownerResult().isEmpty());
    // One message for each of the two refusals, the missing camera and the unusable view-up.
    EXPECT_EQ(errors.count(), 2);
    EXPECT_TRUE(widget.statusLabel()->isVisibleTo(&widget));
    AlignmentTool plain;
    plain.setInputDataset(c.image->dataset());
    // The pointer takes ownership of the view. Declared after the tool, it is also destroyed
    // first.
    std::unique_ptr<ToolView> view(plain.createView(1));
    EXPECT_TRUE(plain.ownerResult().isEmpty());
}
